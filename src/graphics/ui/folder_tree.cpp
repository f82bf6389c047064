#include "graphics/ui/folder_tree.h"

#include "platform/ui/window_frame.h"

#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenuBar>
#include <QStandardPaths>
#include <QVBoxLayout>

FolderTree::FolderTree(const QStringList& mask, QWidget* parent) : QTreeView(parent), mask_(mask)
{
    Model = new QFileSystemModel(this);
    header()->hide();
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FolderTree::showEvent(QShowEvent* event)
{
    populate();
    QTreeView::showEvent(event);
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
    setPath(startFolder());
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
