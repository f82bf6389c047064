/*
 * A fixture creates the three utility windows before each test and deletes them afterwards. It
 * also resets the palette-mode flag and the palette, so no test inherits another's state. The
 * helpers drive the windows as a user would: doubleClickInTree waits for a folder node to settle
 * before double-clicking it. whileModal runs an action that opens a modal dialog, checks it while
 * it is shown, then closes it. saveScreenshot writes a PNG only when KESTRUNE_SCREENSHOTS names a
 * folder.
 */
#include "support/graphics_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTest>
#include <QTimer>

namespace testsupport {

void GraphicsWindowsTest::SetUp()
{
    FUtil_Map = new TFUtil_Map();
    FVer_Map = new TFVer_Map();
    FUtil_Fpg = new TFUtil_Fpg();
    // The utilities build their controls when first opened; the tests drive them as opened.
    if (mapUtilityOpened)
        FUtil_Map->ensureBuilt();
    FUtil_Fpg->ensureBuilt();
}

void GraphicsWindowsTest::TearDown()
{
    // The windows are deleted in the reverse order of their creation.
    delete FUtil_Fpg;
    FUtil_Fpg = nullptr;
    delete FVer_Map;
    FVer_Map = nullptr;
    delete FUtil_Map;
    FUtil_Map = nullptr;
    Modo_Paleta = false;
    Paleta = {};
}

void doubleClickAt(QWidget* w, QPoint pos)
{
    // Sends press, release, double-click and release in the order a real double click arrives.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}

void doubleClickInTree(FolderTree* tree, const QString& path)
{
    QWidget* window = tree->window();
    if (!window->isVisible())
        window->show();
    tree->setPath(path);
    // The model loads folders in the background and sorts them when loaded: wait until the node
    // stays in one place.
    QRect last;
    int steady = 0;
    QElapsedTimer t;
    t.start();
    // Polls every 30 ms. steady counts consecutive polls where the node's rectangle is valid,
    // unchanged and centred inside the viewport. Three in a row end the wait, as does a 10-second
    // limit.
    while (steady < 3 && t.elapsed() < 10000) {
        QTest::qWait(30);
        tree->setPath(path);
        const QModelIndex i = tree->Model->index(path);
        const QRect r = i.isValid() ? tree->visualRect(i) : QRect();
        steady = r.isValid() && r == last && tree->viewport()->rect().contains(r.center()) ? steady + 1 : 0;
        last = r;
    }
    ASSERT_GE(steady, 3) << "the tree does not show " << path.toStdString();
    doubleClickAt(tree->viewport(), last.center());
    // The expected value is the cleaned form of path, so a trailing slash in path is not counted
    // as a difference.
    ASSERT_EQ(tree->Path(), QDir::cleanPath(path));
}

void whileModal(QDialog* dialog, const std::function<void()>& action, const std::function<void()>& check)
{
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    // The timer fires inside the event loop that the modal dialog runs. It calls check once, only
    // when the dialog is the active modal widget. It then rejects the dialog so the action can
    // return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (seen || !dialog->isVisible() || QApplication::activeModalWidget() != dialog)
            return;
        seen = true;
        check();
        dialog->reject();
    });
    timer.start();
    QTimer fallback;
    fallback.setSingleShot(true);
    // If the dialog never becomes active modal, the dialog is rejected after five seconds so the
    // action cannot hang. Using dialog as the context object drops the connection if the dialog is
    // destroyed first.
    QObject::connect(&fallback, &QTimer::timeout, dialog, [dialog] { dialog->reject(); });
    fallback.start(5000);
    action();
    EXPECT_TRUE(seen) << "the window was not shown modally";
}

void saveScreenshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("KESTRUNE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Pending events are handled first so that layout and painting have settled before the grab.
    QApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace testsupport
