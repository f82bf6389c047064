// The folder trees of the MAP and FPG utilities: icons that tell folders from files, the start
// folder shown open when the window first shows, and the file-system changes they follow: none
// while their window is closed, a burst folded into a few refreshes while it is shown.
#include "support/graphics_windows.h"
#include "support/scoped_home.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QScrollBar>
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

// The names the tree lists in a folder, and the names on disk that its mask shows.
QStringList listed(FolderTree* tree, const QString& folder)
{
    QStringList out;
    const QModelIndex parent = tree->Model->index(folder);
    for (int r = 0; r < tree->Model->rowCount(parent); ++r)
        out << tree->Model->index(r, 0, parent).data().toString();
    out.sort();
    return out;
}

QStringList onDisk(const QString& folder, const QString& suffix)
{
    QStringList out = QDir(folder).entryList({QStringLiteral("*.") + suffix}, QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    out.sort();
    return out;
}

// Files made and removed in a folder, a few every 10 ms: files made in a round are removed in the
// next; ends with the last round's files and one new folder in place.
void churn(const QString& folder, const QString& suffix, int rounds)
{
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 4; ++k) {
            QFile::remove(QStringLiteral("%1/r%2_%3.%4").arg(folder).arg(r - 1).arg(k).arg(suffix));
            QFile f(QStringLiteral("%1/r%2_%3.%4").arg(folder).arg(r).arg(k).arg(suffix));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QTest::qWait(10);
    }
    QDir().mkpath(folder + QStringLiteral("/nueva"));
}

// Counts what a tree's model does: rows added and removed, folders read, sorts.
struct ModelWork {
    explicit ModelWork(QFileSystemModel* m)
    {
        const auto count = [this] { ++events; };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &guard, count);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &guard, count);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &guard, count);
        QObject::connect(m, &QFileSystemModel::directoryLoaded, &guard, [this](const QString& f) {
            ++events;
            folders << QDir::cleanPath(f);
        });
    }
    QObject guard;
    int events = 0;
    QStringList folders;   // read, in order
};

// Waits until check holds once.
bool becomes(const std::function<bool()>& check)
{
    QElapsedTimer t;
    t.start();
    while (!check()) {
        if (t.elapsed() > 10000)
            return false;
        QTest::qWait(30);
    }
    return true;
}

class FolderTrees : public GraphicsWindowsTest {
protected:
    const TreeCase cases[2] = {
        {"MAP utility", [] { return FUtil_Map->Ficheros; }, "dibujo.map"},
        {"FPG utility", [] { return FUtil_Fpg->Ficheros; }, "graficos.fpg"},
    };
};

// The trees started at a home of their own without a desktop folder.
class FolderTreesAtHome : public FolderTrees {
protected:
    // Shows the case's tree and waits until it lists the start folder as it is on disk.
    FolderTree* showListed(const TreeCase& c)
    {
        FolderTree* tree = c.tree();
        tree->window()->show();
        EXPECT_TRUE(listsAsOnDisk(c));
        return tree;
    }
    bool listsAsOnDisk(const TreeCase& c)
    {
        return holdsSteadily([&] { return listed(c.tree(), start) == onDisk(start, suffix(c)); });
    }
    static QString suffix(const TreeCase& c) { return QFileInfo(QString::fromLatin1(c.file)).suffix(); }

    const ScopedHome home{ScopedHome::NoDesktop};
    const QString start = QDir::cleanPath(home.start());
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

TEST_F(FolderTreesAtHome, ClosedTreeFollowsNoChangeAndShowsTheFoldersAsTheyAreWhenOpenedAgain)
{
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile kept(start + QLatin1Char('/') + QString::fromLatin1(c.file));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        FolderTree* tree = showListed(c);
        EXPECT_TRUE(tree->watchedFolders().contains(start));
        tree->window()->close();
        QTest::qWait(50);

        ModelWork work(tree->Model);
        churn(start, suffix(c), 40);
        QTest::qWait(600);
        EXPECT_TRUE(tree->watchedFolders().isEmpty()) << tree->watchedFolders().join(' ').toStdString();
        EXPECT_EQ(work.events, 0);

        tree->window()->show();
        EXPECT_TRUE(listsAsOnDisk(c)) << listed(tree, start).join(' ').toStdString();
        tree->window()->close();
    }
}

TEST_F(FolderTreesAtHome, ShownTreeFoldsABurstOfChangesIntoAFewRefreshes)
{
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderTree* tree = showListed(c);
        ModelWork work(tree->Model);
        QElapsedTimer t;
        t.start();
        churn(start, suffix(c), 100);   // 400 files made and removed in a second or more
        const qint64 ms = t.elapsed();
        EXPECT_TRUE(listsAsOnDisk(c)) << listed(tree, start).join(' ').toStdString();
        // At most four refreshes a second, one more at the start and one after the burst.
        EXPECT_LE(work.folders.count(start), ms / 250 + 2) << "in " << ms << " ms";
        tree->window()->close();
        QDir(start + QStringLiteral("/nueva")).removeRecursively();
    }
}

TEST_F(FolderTreesAtHome, StartFolderOnceInViewIsNotPutBackWhenItsFolderChanges)
{
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FolderTree* tree = c.tree();
        tree->window()->show();
        // Once in view, not steadily: the churn of /tmp around the start folder may move it.
        ASSERT_TRUE(becomes([&] {
            const QModelIndex i = tree->Model->index(start);
            return i.isValid() && tree->viewport()->rect().contains(tree->visualRect(i));
        }));
        QTest::qWait(300);
        QScrollBar* bar = tree->verticalScrollBar();
        ASSERT_GT(bar->value(), 0) << "the start folder shows without scrolling";
        bar->setValue(0);
        churn(start, suffix(c), 10);
        QTest::qWait(600);
        EXPECT_EQ(bar->value(), 0);
        tree->window()->close();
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
