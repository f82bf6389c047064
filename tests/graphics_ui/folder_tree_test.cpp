// The folder trees of the MAP and FPG utilities: icons that tell folders from files, and the
// start folder shown open when the window first shows.
#include "support/graphics_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QTest>

#include <functional>

namespace {

using namespace testsupport;

struct TreeCase {
    const char* name;
    std::function<FolderTree*()> tree;
    const char* file;   // a file the tree's mask shows
};

// Waits until check holds on several polls in a row (the model loads and sorts in the background).
bool holdsSteadily(const std::function<bool()>& check)
{
    int steady = 0;
    QElapsedTimer t;
    t.start();
    while (steady < 3 && t.elapsed() < 10000) {
        QTest::qWait(30);
        steady = check() ? steady + 1 : 0;
    }
    return steady >= 3;
}

class FolderTrees : public GraphicsWindowsTest {
protected:
    const TreeCase cases[2] = {
        {"MAP utility", [] { return FUtil_Map->Ficheros; }, "dibujo.map"},
        {"FPG utility", [] { return FUtil_Fpg->Ficheros; }, "graficos.fpg"},
    };
};

TEST_F(FolderTrees, OpenAtTheStartFolderExpandedAndInView)
{
    const QString start = QDir::cleanPath(FolderTree::startFolder());
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderTree* tree = c.tree();
        tree->window()->show();
        EXPECT_TRUE(holdsSteadily([&] {
            const QModelIndex i = tree->Model->index(start);
            return i.isValid() && tree->currentIndex() == i && tree->isExpanded(i)
                && tree->viewport()->rect().contains(tree->visualRect(i));
        })) << start.toStdString() << " expanded: " << tree->isExpanded(tree->Model->index(start));
        EXPECT_EQ(tree->Path(), start);
        tree->window()->hide();
    }
}

TEST_F(FolderTrees, FoldersAndFilesCarryTheirIcons)
{
    const QString folder = dir.file(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QString::fromLatin1(c.file), QByteArray("x"));
        FolderTree* tree = c.tree();
        tree->window()->show();
        tree->setPath(path);
        const auto iconOf = [&](const QString& p) {
            return tree->Model->index(p).data(Qt::DecorationRole).value<QIcon>();
        };
        EXPECT_TRUE(holdsSteadily([&] { return !iconOf(folder).isNull() && !iconOf(path).isNull(); }))
            << "folder icon " << !iconOf(folder).isNull() << ", file icon " << !iconOf(path).isNull();
        // A folder does not look like a file.
        EXPECT_NE(iconOf(folder).pixmap(16).toImage(), iconOf(path).pixmap(16).toImage());
        tree->window()->hide();
    }
}

} // namespace
