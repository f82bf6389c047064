#include "graphics/ui/folder_tree.h"

#include "platform/ui/window_frame.h"

#include <QDialog>
#include <QDir>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

FolderTree::FolderTree(const QStringList& mask, QWidget* parent)
    : QTreeView(parent), mask_(mask), icons_(std::make_unique<QFileIconProvider>())
{
    Model = new QFileSystemModel(this);
    // The model's own provider knows only the icon theme's names; this one falls back on the
    // style's folder and file icons.
    Model->setIconProvider(icons_.get());
    // Folders on the start folder's way load, sort and gain entries after the first showing: the
    // start folder is put back in place once per pass of the event loop.
    startAgain_.setSingleShot(true);
    startAgain_.setInterval(0);
    connect(&startAgain_, &QTimer::timeout, this, [this] {
        if (keepStartInView_ && currentIndex() == Model->index(start_))
            showStart();
    });
    connect(Model, &QFileSystemModel::directoryLoaded, this, &FolderTree::directoryLoaded);
    connect(Model, &QFileSystemModel::layoutChanged, this, [this] { keepStartAgain(); });
    connect(Model, &QFileSystemModel::rowsInserted, this, [this] { keepStartAgain(); });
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
    populate();
    QTreeView::showEvent(event);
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
    if (keepStartInView_)
        startAgain_.start();
}

void FolderTree::directoryLoaded(const QString& folder)
{
    const QString loaded = QDir::cleanPath(folder);
    if (loaded == start_ || start_.startsWith(loaded == QLatin1String("/") ? loaded : loaded + QLatin1Char('/')))
        keepStartAgain();
}

QString FolderTree::startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

QString FolderTree::Path()
{
    populate();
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
