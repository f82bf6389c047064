#include "graphics/ui/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>

FolderTree::FolderTree(const QStringList& mask, QWidget* parent) : QTreeView(parent)
{
    Model = new QFileSystemModel(this);
    Model->setReadOnly(true);
    Model->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    Model->setNameFilters(mask);
    Model->setNameFilterDisables(false);
    Model->setRootPath(QStringLiteral("/"));
    setModel(Model);
    setRootIndex(Model->index(QStringLiteral("/")));
    for (int c = 1; c < Model->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setPath(startFolder());
}

QString FolderTree::startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

QString FolderTree::Path() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? Model->filePath(i) : QString();
}

void FolderTree::setPath(const QString& path)
{
    const QModelIndex i = Model->index(path);
    if (!i.isValid())
        return;
    setCurrentIndex(i);
    scrollTo(i, QAbstractItemView::PositionAtCenter);
}
