#pragma once
// The folder tree of the graphics utilities: folders and the files that match a mask, sorted by
// name, read-only, refreshed by the model's own file-system watcher.
#include <QStringList>
#include <QTreeView>

class QFileSystemModel;

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    // mask: name filters such as "*.map" (letter case ignored); the tree starts at the desktop.
    FolderTree(const QStringList& mask, QWidget* parent);

    // Full path of the selected node; empty when none is selected.
    QString Path() const;
    // Selects the node of a path and scrolls it into view, expanding its folders.
    void setPath(const QString& path);
    // The folder the tree starts at: the XDG desktop folder, or the home folder without one.
    static QString startFolder();

    QFileSystemModel* Model = nullptr;
};
