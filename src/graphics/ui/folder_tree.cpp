#include "graphics/ui/folder_tree.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/window_frame.h"

#include <QDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The shortest time between two refreshes of the folders that changed.
constexpr int kRefreshMs = 333;

// A folder's icon or a file's, by kind only: the model asks on its reader thread for every entry
// it reads, and the provider's own answer looks each file's type up in the MIME database.
class KindIcons final : public QFileIconProvider {
public:
    KindIcons() : folder_(QFileIconProvider::icon(Folder)), file_(QFileIconProvider::icon(File)) {}
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? folder_ : file_; }
    QString type(const QFileInfo& info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }

private:
    const QIcon folder_;
    const QIcon file_;
};

} // namespace

FolderTree::FolderTree(const QStringList& mask, QWidget* parent)
    : QTreeView(parent), mask_(mask), icons_(std::make_unique<KindIcons>())
{
    Model = new QFileSystemModel(this);
    // The model's own provider knows only the icon theme's names; this one falls back on the
    // style's folder and file icons.
    Model->setIconProvider(icons_.get());
    // The model's own watcher re-reads a folder at every change in it, shown or not: the tree
    // watches for it.
    Model->setOption(QFileSystemModel::DontWatchForChanges);
    // Folders on the start folder's way load, sort and gain entries after the first showing: the
    // start folder is put back in place once per pass of the event loop, until all of them are read.
    startAgain_.setSingleShot(true);
    startAgain_.setInterval(0);
    connect(&startAgain_, &QTimer::timeout, this, [this] {
        if (keepStartInView_ && currentIndex() == Model->index(start_))
            showStart();
        if (startWay_.isEmpty())
            keepStartInView_ = false;
    });
    connect(Model, &QFileSystemModel::directoryLoaded, this, &FolderTree::directoryLoaded);
    connect(Model, &QFileSystemModel::layoutChanged, this, [this] { keepStartAgain(); });
    connect(Model, &QFileSystemModel::rowsInserted, this, [this] { keepStartAgain(); });
    connect(this, &QTreeView::expanded, this, &FolderTree::folderExpanded);
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        expanded_.remove(QDir::cleanPath(Model->filePath(i)));
        watchShownFolders();
    });
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &FolderTree::refreshChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderTree::folderChanged);
    // Dragging the scroll bar takes the tree over as a click does.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { keepStartInView_ = false; });
    header()->hide();
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

FolderTree::~FolderTree()
{
    // The model asks the provider for icons until it is gone.
    delete Model;
    Model = nullptr;
}

void FolderTree::showEvent(QShowEvent* event)
{
    const bool first = !populated_;
    populate();
    QTreeView::showEvent(event);
    shown_ = true;
    // Nothing was watched while hidden: what is on view is read again.
    if (!first) {
        for (const QString& f : shownFolders())
            changed_.insert(f);
        refreshChanged();
    }
    watchShownFolders();
}

void FolderTree::hideEvent(QHideEvent* event)
{
    shown_ = false;
    watchShownFolders();
    changed_.clear();
    refresh_.stop();
    startAgain_.stop();
    QTreeView::hideEvent(event);
}

void FolderTree::mousePressEvent(QMouseEvent* event)
{
    keepStartInView_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event)
{
    keepStartInView_ = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event)
{
    keepStartInView_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::populate()
{
    if (populated_)
        return;
    populated_ = true;
    Model->setReadOnly(true);
    Model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    Model->setNameFilters(mask_);
    Model->setNameFilterDisables(false);
    Model->setRootPath(QStringLiteral("/"));
    setModel(Model);
    setRootIndex(Model->index(QStringLiteral("/")));
    for (int c = 1; c < Model->columnCount(); ++c)
        hideColumn(c);
    sortByColumn(0, Qt::AscendingOrder);
    start_ = QDir::cleanPath(startFolder());
    QStringList way;
    for (QString f = start_;; f = QFileInfo(f).path()) {
        way.prepend(f);
        if (QFileInfo(f).isRoot())
            break;
    }
    // The way's folders are read whole first, from the root down, before the model asks about
    // single entries in them (which also report the folder as loaded).
    for (const QString& f : way) {
        startWay_.insert(f);
        Model->fetchMore(Model->index(f));
    }
    keepStartInView_ = true;
    showStart();
}

void FolderTree::showStart()
{
    const QModelIndex i = Model->index(start_);
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    expand(i);
    scrollTo(i, QAbstractItemView::PositionAtTop);
}

void FolderTree::keepStartAgain()
{
    if (keepStartInView_ && shown_)
        startAgain_.start();
}

void FolderTree::directoryLoaded(const QString& folder)
{
    const QString loaded = QDir::cleanPath(folder);
    loaded_.insert(loaded);
    if (startWay_.remove(loaded))
        keepStartAgain();
}

QStringList FolderTree::shownFolders() const
{
    QStringList out{QStringLiteral("/")};
    const QModelIndex root = rootIndex();
    for (const QString& f : expanded_) {
        QModelIndex i = Model->index(f);
        bool onView = i.isValid();
        for (; onView && i.isValid() && i != root; i = i.parent())
            onView = isExpanded(i);
        if (onView && f != out.first())
            out << f;
    }
    return out;
}

void FolderTree::watchShownFolders()
{
    const QStringList watched = watcher_.directories();
    QSet<QString> wanted;
    if (shown_) {
        for (const QString& f : shownFolders())
            if (QFileInfo(f).isDir())
                wanted.insert(f);
    }
    QStringList drop, add;
    for (const QString& f : watched)
        if (!wanted.contains(f))
            drop << f;
    for (const QString& f : std::as_const(wanted))
        if (!watched.contains(f))
            add << f;
    if (!drop.isEmpty())
        watcher_.removePaths(drop);
    if (!add.isEmpty())
        watcher_.addPaths(add);
}

void FolderTree::folderExpanded(const QModelIndex& index)
{
    const QString f = QDir::cleanPath(Model->filePath(index));
    expanded_.insert(f);
    if (!shown_)
        return;
    // A folder read before was not watched while it was closed.
    if (loaded_.contains(f))
        folderChanged(f);
    watchShownFolders();
}

void FolderTree::folderChanged(const QString& folder)
{
    if (!shown_)
        return;
    changed_.insert(QDir::cleanPath(folder));
    if (!refresh_.isActive())
        refresh_.start();
}

void FolderTree::refreshChanged()
{
    refresh_.stop();
    const QSet<QString> changed = std::exchange(changed_, {});
    if (!shown_)
        return;
    const QStringList shown = shownFolders();
    for (const QString& f : changed)
        if (shown.contains(f) && QFileInfo(f).isDir())
            relist(f);
    // A folder removed is no longer watched, one made again under its name is.
    watchShownFolders();
}

void FolderTree::relist(const QString& folder)
{
    // The model reads again the folder that was its root path when another root path is set.
    if (Model->rootPath() != folder)
        Model->setRootPath(folder);
    Model->setRootPath(QString());
    Model->fetchMore(Model->index(folder));
}

QString FolderTree::startFolder()
{
    return platform::desktopFolder();
}

QString FolderTree::Path()
{
    if (!populated_)
        return QDir::cleanPath(startFolder());
    const QModelIndex i = currentIndex();
    return i.isValid() ? Model->filePath(i) : QString();
}

void FolderTree::setPath(const QString& path)
{
    populate();
    const QModelIndex i = Model->index(path);
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i, QAbstractItemView::PositionAtCenter);
}

QWidget* setUpUtilityFrame(QDialog* window, QMenuBar*& bar, const QString& barName, QSize clientPixels)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar = new QMenuBar(window);
    bar->setObjectName(barName);
    layout->setMenuBar(bar);
    auto* client = new QWidget(window);
    client->setObjectName(QStringLiteral("Cliente"));
    client->setFixedSize(scaled(clientPixels));
    layout->addWidget(client);
    return client;
}

void finishUtilityFrame(QDialog* window, QWidget* client, QMenuBar* bar, const QString& caption)
{
    setUpToolWindow(window, caption, client->width(), client->height() + bar->sizeHint().height());
    centreOnScreen(window);
}
