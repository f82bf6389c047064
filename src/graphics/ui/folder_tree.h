#pragma once
// The frame of the graphics utilities. Their folder tree shows folders and the files that match a
// mask, sorted by name, read-only. It watches the folders it shows only while it is shown itself,
// and folds a burst of changes in them into a few refreshes a second.
#include <QFileSystemWatcher>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <memory>

class QFileIconProvider;
class QFileSystemModel;

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    // mask: name filters such as "*.map" (letter case ignored); the tree starts at the desktop
    // folder, selected, expanded and scrolled into view. Folders and files carry the desktop's
    // folder and file icons, or the style's standard ones where the icon theme has none.
    FolderTree(const QStringList& mask, QWidget* parent);
    ~FolderTree() override;

    // Full path of the selected node; empty when none is selected.
    QString Path();
    // Selects the node of a path and scrolls it into view, expanding its folders.
    void setPath(const QString& path);
    // The folder the tree starts at: the XDG desktop folder, or the home folder without one.
    static QString startFolder();
    // The folders watched for changes now: the shown ones while the tree is shown, none otherwise.
    QStringList watchedFolders() const { return watcher_.directories(); }

    QFileSystemModel* Model = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The model reads the file system from the first showing (or use) on, not at program start.
    void populate();
    // Shows the start folder expanded at the top of the view, again as the folders on its way
    // load and sort, until it has been placed with all of them loaded or the user takes the tree
    // over.
    void showStart();
    void keepStartAgain();
    void directoryLoaded(const QString& folder);

    // The folders whose entries are on view: the root and every expanded folder under expanded
    // folders.
    QStringList shownFolders() const;
    void watchShownFolders();
    void folderExpanded(const QModelIndex& index);
    void folderChanged(const QString& folder);
    void refreshChanged();
    // Makes the model read a folder it has read before again.
    void relist(const QString& folder);

    QStringList mask_;
    bool populated_ = false;
    bool shown_ = false;
    QString start_;
    bool keepStartInView_ = false;
    QSet<QString> startWay_;   // folders from the root to the start folder not loaded yet
    QTimer startAgain_;
    QSet<QString> expanded_;
    QSet<QString> loaded_;
    QSet<QString> changed_;
    QFileSystemWatcher watcher_;
    QTimer refresh_;
    std::unique_ptr<QFileIconProvider> icons_;
};

class QDialog;
class QMenuBar;

// A utility window's frame: a menu bar (named barName) above a client area of the given size in
// the original pixels, scaled to the font. Returns the client area.
QWidget* setUpUtilityFrame(QDialog* window, QMenuBar*& bar, const QString& barName, QSize clientPixels);
// Makes it a centred tool window of its caption, sized to the client area and the menu bar.
void finishUtilityFrame(QDialog* window, QWidget* client, QMenuBar* bar, const QString& caption);
