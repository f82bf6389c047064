#pragma once
// The frame of the graphics utilities. Their folder tree shows folders and the files that match a
// mask, sorted by name, read-only, refreshed by the model's own file-system watcher.
#include <QSize>
#include <QStringList>
#include <QTreeView>

class QFileSystemModel;

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    // mask: name filters such as "*.map" (letter case ignored); the tree starts at the desktop.
    FolderTree(const QStringList& mask, QWidget* parent);

    // Full path of the selected node; empty when none is selected.
    QString Path();
    // Selects the node of a path and scrolls it into view, expanding its folders.
    void setPath(const QString& path);
    // The folder the tree starts at: the XDG desktop folder, or the home folder without one.
    static QString startFolder();

    QFileSystemModel* Model = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The model reads the file system from the first showing (or use) on, not at program start.
    void populate();
    QStringList mask_;
    bool populated_ = false;
};

class QDialog;
class QMenuBar;

// A utility window's frame: a menu bar (named barName) above a client area of the given size in
// the original pixels, scaled to the font. Returns the client area.
QWidget* setUpUtilityFrame(QDialog* window, QMenuBar*& bar, const QString& barName, QSize clientPixels);
// Makes it a centred tool window of its caption, sized to the client area and the menu bar.
void finishUtilityFrame(QDialog* window, QWidget* client, QMenuBar* bar, const QString& caption);
