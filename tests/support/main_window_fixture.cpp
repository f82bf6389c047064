#include "support/main_window_fixture.h"

#include "app/program.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

namespace testsupport {

void MainWindowTest::start(const QByteArray* configBytes)
{
    if (configBytes)
        dir.write(QStringLiteral("Config.ini"), *configBytes);
    // Without the tool set the start-up shows its notice and the folder browser: answer both
    // (OK, cancel) and forget them, unless the test watches the start-up itself.
    if (!watchStartup) {
        prompts.answer(platform::ButtonOk);
        dialogs.cancel();
    }
    createWindows(configPath());
    main = FMain;
    ASSERT_NE(main, nullptr);
    if (!watchStartup) {
        prompts.shown.clear();
        prompts.answers.clear();
        dialogs.calls.clear();
        dialogs.answers.clear();
    }
}

void MainWindowTest::TearDown()
{
    if (main) {
        // Editor windows go with the main window, without their close queries.
        destroyWindows();
        main = nullptr;
    }
}

QString MainWindowTest::source(const QString& name, const QByteArray& bytes)
{
    return dir.write(name, bytes);
}

THija* MainWindowTest::unnamedEditor(const QString& caption)
{
    auto* h = new THija(main, caption);
    main->Mdi->addSubWindow(h);
    h->showMaximized();
    main->AnyadirVentana(caption);
    return h;
}

QStringList MainWindowTest::projectItems() const
{
    QStringList out;
    for (QAction* a : main->Pryecto->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : captionOf(a));
    return out;
}

QStringList MainWindowTest::windowItems() const
{
    QStringList out;
    for (QAction* a : main->Ventana1->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : captionOf(a));
    return out;
}

void MainWindowTest::activate()
{
    main->show();
    main->activateWindow();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
}

} // namespace testsupport
