#pragma once
// An editor window: MDI child of the main window holding one editor control for one file.
#include "platform/core/file_state.h"
#include "platform/core/text_codec.h"

#include <QMdiSubWindow>

#include <memory>
#include <optional>
#include <vector>

class QsciScintilla;
class SynLexer;
class TFMain;
class TSynGeneralSyn;

class THija : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit THija(TFMain* owner, const QString& caption);
    ~THija() override;

    QsciScintilla* Codigo = nullptr;
    // This window's own highlighter and the lexer that colours Codigo with it.
    TSynGeneralSyn* Reservadas = nullptr;
    SynLexer* Lexer = nullptr;

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // Reads the file into the editor: modified mark clear, caret and top line at line 1.
    // Throws platform::Error when the file cannot be read.
    void loadFile(const QString& path);
    // Writes every line to path and clears the modified mark; throws on failure (mark kept).
    // newFile: the path is not the window's own file (Save as), so the new-file encoding rule
    // applies when the text does not fit the encoding read.
    void saveToFile(const QString& path, bool newFile = false);
    // Save to the window's own file (its caption). When another program changed or replaced the
    // file since this window read or wrote it, the user is asked first; false when the answer
    // was No (nothing written, modified mark kept). Throws as saveToFile does.
    bool saveOwnFile();
    // Text for a file begun with New (written with CR LF).
    void setNewText(const QString& text);

    bool isModified() const;
    void setModified(bool modified);

    // Undo and redo of the editor: a trim made when the caret left an edited line is one step
    // with that edit.
    void undoStep();
    void redoStep();

    // The close query: whether the window may close (asks about unsaved changes).
    bool FormCloseQuery();

    // The editor's text as UTF-8 bytes.
    QByteArray textBytes() const;

    // Gives up the editor's own binding of every key the main menu uses.
    static void releaseKeys(QsciScintilla* editor, const QList<QKeySequence>& keys);
    // The editor options and key map of source windows.
    static void configureEditor(QsciScintilla* editor);

signals:
    void activated(THija* self);
    void keyReleased(THija* self);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleEditorKey(QKeyEvent* event);
    // The parts of handleEditorKey: undo and redo, bookmarks, the Ctrl+Shift commands.
    bool undoRedoKey(int keyWithModifiers);
    void goToBookmark(int n);
    void toggleBookmark(int n);
    bool controlShiftKey(int key);
    void indentBlock(bool indent);
    void smartTab();
    void updateGutterWidth();
    void trimLine(int line);
    void forgetUndoSteps();
    // The line of bookmark n, or -1 when it is not set.
    int bookmarkLine(int n) const;
    // The position of the bracket matching the one at (or just before) the caret, or -1.
    long matchingBracketAtCaret();

    std::unique_ptr<TSynGeneralSyn> reservadas_;
    TFMain* owner_;
    QWidget* codigoViewport_ = nullptr;
    bool crlf_ = true;
    platform::TextEncoding encoding_ = platform::TextEncoding::Windows1252;
    bool encodingChosen_ = false;
    bool oneEmptyLine_ = false;
    // The file this window last read or wrote, as it was then.
    QString diskPath_;
    std::optional<platform::FileState> diskState_;
    int lastCaretLine_ = 0;
    int editedLine_ = -1;
    bool editedSinceMove_ = false;
    bool trimming_ = false;
    // Per undo step of the editor, oldest first: whether it is a trim; stepsDone_ are applied.
    std::vector<bool> trimSteps_;
    std::size_t stepsDone_ = 0;
    int gutterDigits_ = 0;
};
