#include "ide/ui/editor_window.h"

#include "ide/core/bracket_match.h"
#include "ide/core/source_text.h"
#include "ide/core/syn_general.h"
#include "ide/core/word_lists.h"
#include "ide/ui/character_count.h"
#include "ide/ui/main_window.h"
#include "ide/ui/process_panel.h"
#include "ide/ui/syn_lexer.h"
#include "platform/ui/window_frame.h"
#include "platform/core/error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

// Bookmark n shows as marker kFirstBookmarkMarker + n: its digit in the bookmark margin.
constexpr int kFirstBookmarkMarker = 1;
constexpr int kBookmarkMargin = 1;
// Scintilla's CARETSTYLE_OVERSTRIKE_BLOCK: a block caret in overwrite mode.
constexpr int kCaretOverstrikeBlock = 16;

int keyCode(const QKeySequence& seq) { return seq.isEmpty() ? 0 : seq[0].toCombined(); }

// Takes key away from whichever command has it.
void unbindKey(QsciCommandSet* set, int key)
{
    if (!key)
        return;
    while (QsciCommand* cmd = set->boundTo(key)) {
        if (cmd->key() == key)
            cmd->setKey(0);
        if (cmd->alternateKey() == key)
            cmd->setAlternateKey(0);
    }
}

// Binds key to command, taking it from whichever command had it.
void bind(QsciCommandSet* set, QsciCommand::Command command, int key, int alternate = -1)
{
    unbindKey(set, key);
    if (alternate > 0)
        unbindKey(set, alternate);
    QsciCommand* cmd = set->find(command);
    if (!cmd)
        return;
    cmd->setKey(key);
    if (alternate >= 0)
        cmd->setAlternateKey(alternate);
}

// Ctrl+Shift+digit arrives as the shifted symbol on most layouts.
int shiftedDigit(int key)
{
    switch (key) {
    case Qt::Key_ParenRight: return 0;
    case Qt::Key_Exclam: return 1;
    case Qt::Key_At: return 2;
    case Qt::Key_NumberSign: return 3;
    case Qt::Key_Dollar: return 4;
    case Qt::Key_Percent: return 5;
    case Qt::Key_AsciiCircum: return 6;
    case Qt::Key_Ampersand: return 7;
    case Qt::Key_Asterisk: return 8;
    case Qt::Key_ParenLeft: return 9;
    default:
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return key - Qt::Key_0;
        return -1;
    }
}

// The editor control of a source window: undo and redo go through the window, which takes a
// trim made on leaving a line together with the edit before it.
class SourceEditor final : public QsciScintilla {
public:
    SourceEditor(QWidget* parent, THija* window) : QsciScintilla(parent), window_(window) {}
    void undo() override { window_->undoStep(); }
    void redo() override { window_->redoStep(); }

private:
    THija* window_;
};

} // namespace

THija::THija(TFMain* owner, const QString& caption) : QMdiSubWindow(nullptr), owner_(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("New 1  "));
    setWindowIcon(programIcon());
    Codigo = new SourceEditor(this, this);
    setWidget(Codigo);
    configureEditor(Codigo);
    keepCharacterIndex(Codigo);
    reservadas_ = std::make_unique<TSynGeneralSyn>();
    Reservadas = reservadas_.get();
    SetUpReservadas(*Reservadas);
    Lexer = attachHighlighter(Codigo, Reservadas);
    Lexer->setEditorFont(Codigo->font());
    if (owner_)
        releaseKeys(Codigo, owner_->menuShortcuts());
    Codigo->installEventFilter(this);
    codigoViewport_ = Codigo->viewport();
    codigoViewport_->installEventFilter(this);
    setCaption(caption);

    connect(Codigo, &QsciScintilla::linesChanged, this, [this] { updateGutterWidth(); });
    connect(Lexer, &SynLexer::editorFontChanged, this, [this] {
        gutterDigits_ = 0;
        updateGutterWidth();
    });
    // An edit happens on the caret's line; when it also moves the caret to another line (Enter),
    // that line is edited too. A line the caret leaves is trimmed when it was edited. Undo and
    // redo edit no line: they leave nothing to trim.
    connect(Codigo, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                if (!(type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT)))
                    return;
                if (type & (QsciScintillaBase::SC_PERFORMED_UNDO | QsciScintillaBase::SC_PERFORMED_REDO)) {
                    editedLine_ = -1;
                    editedSinceMove_ = false;
                    if (type & QsciScintillaBase::SC_LASTSTEPINUNDOREDO) {
                        if (type & QsciScintillaBase::SC_PERFORMED_UNDO)
                            stepsDone_ = stepsDone_ > 0 ? stepsDone_ - 1 : 0;
                        else
                            stepsDone_ = std::min(stepsDone_ + 1, trimSteps_.size());
                    }
                    return;
                }
                // An edit ends what could be redone; a new undo step records whether it is a trim.
                trimSteps_.resize(stepsDone_);
                if (type & QsciScintillaBase::SC_STARTACTION) {
                    trimSteps_.push_back(trimming_);
                    ++stepsDone_;
                }
                if (trimming_)
                    return;
                editedLine_ = lastCaretLine_;
                editedSinceMove_ = true;
            });
    connect(Codigo, &QsciScintilla::cursorPositionChanged, this,
            platform::guarded([this](int line, int) {
                if (line != lastCaretLine_) {
                    const int leaving = lastCaretLine_;
                    const bool trim = editedLine_ == leaving;
                    editedLine_ = editedSinceMove_ ? line : -1;
                    lastCaretLine_ = line;
                    if (trim)
                        trimLine(leaving);
                }
                editedSinceMove_ = false;
            }));
    QScrollBar* vbar = Codigo->verticalScrollBar();
    connect(vbar, &QScrollBar::sliderMoved, this, [vbar](int value) {
        QToolTip::showText(QCursor::pos(), QString::number(value + 1), vbar);
    });
    updateGutterWidth();
}

THija::~THija()
{
    // The editor and its lexer go first; the highlighter they borrow after them.
    Codigo->removeEventFilter(this);
    codigoViewport_->removeEventFilter(this);
    QsciScintilla* editor = Codigo;
    Codigo = nullptr;
    delete editor;
}

void THija::configureEditor(QsciScintilla* e)
{
    e->setUtf8(true);
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    e->setFont(font);
    e->setPaper(Qt::white);
    e->setColor(Qt::black);
    // Gutter with line numbers, silver.
    e->setMarginType(0, QsciScintilla::NumberMargin);
    e->setMarginLineNumbers(0, true);
    e->setMarginsBackgroundColor(QColor(0xC0, 0xC0, 0xC0));
    e->setMarginsFont(font);
    // The bookmark margin: each set bookmark shows its digit, white on navy.
    const QFontMetrics fm(font);
    const QSize tile(fm.horizontalAdvance(QLatin1Char('0')) + 4, fm.height());
    int mask = 0;
    for (int n = 0; n < 10; ++n) {
        const int marker = kFirstBookmarkMarker + n;
        QImage img(tile, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(0x00, 0x00, 0x80));
        p.setPen(Qt::white);
        p.setFont(font);
        p.drawText(img.rect(), Qt::AlignCenter, QString::number(n));
        p.end();
        e->markerDefine(img, marker);
        mask |= 1 << marker;
    }
    e->setMarginType(kBookmarkMargin, QsciScintilla::SymbolMargin);
    e->setMarginMarkerMask(kBookmarkMargin, mask);
    e->setMarginWidth(kBookmarkMargin, tile.width() + 2);
    e->setMarginSensitivity(kBookmarkMargin, false);
    e->setMarginMarkerMask(0, 0);
    e->setMarginWidth(2, 0);
    e->setAutoIndent(true);
    e->setTabWidth(8);
    e->setIndentationsUseTabs(false);
    e->setEdgeMode(QsciScintilla::EdgeLine);
    e->setEdgeColumn(80);
    e->setEdgeColor(QColor(0xC0, 0xC0, 0xC0));
    e->setCaretLineVisible(false);
    e->setBraceMatching(QsciScintilla::NoBraceMatch);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                     QsciScintillaBase::CARETSTYLE_LINE | kCaretOverstrikeBlock);
    // The caret may go past the end of a line.
    e->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                     QsciScintillaBase::SCVS_RECTANGULARSELECTION
                         | QsciScintillaBase::SCVS_USERACCESSIBLE);
    e->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1024 * 8);
    e->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    e->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    // Laid-out lines are kept for the caret's line and the page, not only the caret's: on a caret
    // line alone, the line below a long line would push out its layout at every paint. More short
    // pieces keep their measures (see SynLexer).
    e->SendScintilla(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_PAGE);
    e->SendScintilla(QsciScintillaBase::SCI_SETPOSITIONCACHE, 4096UL);

    QsciCommandSet* set = e->standardCommands();
    bind(set, QsciCommand::LineDelete, (Qt::CTRL | Qt::Key_Y).toCombined(), 0);
    bind(set, QsciCommand::DeleteLineRight, (Qt::CTRL | Qt::SHIFT | Qt::Key_Y).toCombined(), 0);
    bind(set, QsciCommand::Redo, (Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined(),
         (Qt::SHIFT | Qt::ALT | Qt::Key_Backspace).toCombined());
    bind(set, QsciCommand::Undo, (Qt::ALT | Qt::Key_Backspace).toCombined(), 0);
    bind(set, QsciCommand::Newline, Qt::Key_Return, (Qt::CTRL | Qt::Key_M).toCombined());
    bind(set, QsciCommand::StutteredPageUp, (Qt::CTRL | Qt::Key_PageUp).toCombined(), 0);
    bind(set, QsciCommand::StutteredPageDown, (Qt::CTRL | Qt::Key_PageDown).toCombined(), 0);
    // Keys the window handles itself (selection modes, block indent, bracket jump).
    for (int k : {Qt::Key_N, Qt::Key_C, Qt::Key_L, Qt::Key_I, Qt::Key_U, Qt::Key_B})
        unbindKey(set, Qt::CTRL | Qt::SHIFT | k);
}

void THija::releaseKeys(QsciScintilla* editor, const QList<QKeySequence>& keys)
{
    for (const QKeySequence& seq : keys)
        unbindKey(editor->standardCommands(), keyCode(seq));
}

void THija::updateGutterWidth()
{
    int digits = QString::number(Codigo->lines()).size();
    if (digits < 2)
        digits = 2;
    if (digits == gutterDigits_)
        return;
    gutterDigits_ = digits;
    Codigo->setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void THija::trimLine(int line)
{
    if (line < 0 || line >= Codigo->lines())
        return;
    const QByteArray bytes = Codigo->text(line).toUtf8();
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    qsizetype trimmed = end;
    while (trimmed > 0 && (bytes[trimmed - 1] == ' ' || bytes[trimmed - 1] == '\t'))
        --trimmed;
    if (trimmed == end)
        return;
    const long start = Codigo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    trimming_ = true;
    Codigo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, start + trimmed, end - trimmed);
    trimming_ = false;
}

void THija::undoStep()
{
    const bool trim = stepsDone_ > 0 && trimSteps_[stepsDone_ - 1];
    Codigo->QsciScintilla::undo();
    if (trim)
        Codigo->QsciScintilla::undo();
}

void THija::redoStep()
{
    Codigo->QsciScintilla::redo();
    if (stepsDone_ < trimSteps_.size() && trimSteps_[stepsDone_])
        Codigo->QsciScintilla::redo();
}

void THija::forgetUndoSteps()
{
    Codigo->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    trimSteps_.clear();
    stepsDone_ = 0;
}

void THija::smartTab()
{
    const long pos = Codigo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const int line = int(Codigo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos));
    const long virt = Codigo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    const int col = static_cast<int>(columnAt(Codigo, pos) + virt);
    // The nearest line above that is not blank gives the word starts to move to.
    int above = line - 1;
    while (above >= 0 && Codigo->text(above).trimmed().isEmpty())
        --above;
    const QString text = above >= 0 ? Codigo->text(above) : QString();
    int target = -1;
    for (int c = col + 1; c < text.size() && target < 0; ++c) {
        const QChar ch = text[c];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            break;
        if (!ch.isSpace() && text[c - 1].isSpace())
            target = c;
    }
    if (target < 0)
        target = (col / 8 + 1) * 8;
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, 0L);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, 0L);
    Codigo->insert(QString(target - col, QLatin1Char(' ')));
    Codigo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, pos + (target - col));
}

bool THija::handleEditorKey(QKeyEvent* ev)
{
    const Qt::KeyboardModifiers mods = ev->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier
                                                          | Qt::AltModifier | Qt::MetaModifier);
    const int key = ev->key();
    if (undoRedoKey(key | int(mods)))
        return true;
    if (mods == Qt::NoModifier && key == Qt::Key_Tab && !Codigo->hasSelectedText()) {
        smartTab();
        return true;
    }
    if (mods == Qt::ControlModifier && key >= Qt::Key_0 && key <= Qt::Key_9) {
        goToBookmark(key - Qt::Key_0);
        return true;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (const int digit = shiftedDigit(key); digit >= 0) {
            toggleBookmark(digit);
            return true;
        }
        return controlShiftKey(key);
    }
    return false;
}

bool THija::undoRedoKey(int keyWithModifiers)
{
    // The editor's own undo and redo keys take the window's steps too.
    QsciCommand* cmd = Codigo->standardCommands()->boundTo(keyWithModifiers);
    if (!cmd)
        return false;
    if (cmd->command() == QsciCommand::Undo) {
        undoStep();
        return true;
    }
    if (cmd->command() == QsciCommand::Redo) {
        redoStep();
        return true;
    }
    return false;
}

void THija::goToBookmark(int n)
{
    // Each bookmark keeps its marker handle in a property of the editor.
    if (!Codigo->property(QByteArray("bookmark") + QByteArray::number(n)).isValid())
        return;
    const int l = bookmarkLine(n);
    if (l >= 0) {
        Codigo->setCursorPosition(l, 0);
        Codigo->ensureLineVisible(l);
    }
}

void THija::toggleBookmark(int n)
{
    int line, index;
    Codigo->getCursorPosition(&line, &index);
    // Set on the line that holds it, the bookmark is cleared; elsewhere it moves there.
    const bool clear = bookmarkLine(n) == line;
    const QByteArray name = QByteArray("bookmark") + QByteArray::number(n);
    const QVariant old = Codigo->property(name);
    if (old.isValid())
        Codigo->markerDeleteHandle(old.toInt());
    Codigo->setProperty(name, clear ? QVariant() : QVariant(Codigo->markerAdd(line, kFirstBookmarkMarker + n)));
}

bool THija::controlShiftKey(int key)
{
    switch (key) {
    case Qt::Key_N:
        Codigo->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_STREAM);
        return true;
    case Qt::Key_C:
        Codigo->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_RECTANGLE);
        return true;
    case Qt::Key_L:
        Codigo->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, QsciScintillaBase::SC_SEL_LINES);
        return true;
    case Qt::Key_I:
    case Qt::Key_U:
        indentBlock(key == Qt::Key_I);
        return true;
    case Qt::Key_B: {
        const long match = matchingBracketAtCaret();
        if (match >= 0)
            Codigo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, match);
        return true;
    }
    default:
        return false;
    }
}

void THija::indentBlock(bool indent)
{
    int l1, i1, l2, i2;
    if (Codigo->hasSelectedText()) {
        Codigo->getSelection(&l1, &i1, &l2, &i2);
        if (i2 == 0 && l2 > l1)
            --l2;
    } else {
        Codigo->getCursorPosition(&l1, &i1);
        l2 = l1;
    }
    Codigo->beginUndoAction();
    for (int l = l1; l <= l2; ++l) {
        if (indent)
            Codigo->indent(l);
        else
            Codigo->unindent(l);
    }
    Codigo->endUndoAction();
}

int THija::bookmarkLine(int n) const
{
    const QVariant handle = Codigo->property(QByteArray("bookmark") + QByteArray::number(n));
    if (!handle.isValid())
        return -1;
    return static_cast<int>(Codigo->SendScintilla(QsciScintillaBase::SCI_MARKERLINEFROMHANDLE, handle.toInt()));
}

long THija::matchingBracketAtCaret()
{
    const long length = Codigo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long pos = Codigo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const char* text = reinterpret_cast<const char*>(
        Codigo->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    long styledTo = Codigo->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    // Symbols and other text are code; styles are made as far as the search goes.
    auto isCode = [&](long p) {
        if (p >= styledTo) {
            Codigo->SendScintilla(QsciScintillaBase::SCI_COLOURISE, styledTo, std::min(length, p + 65536));
            styledTo = std::max(p + 1, Codigo->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED));
        }
        const int kind = SynLexer::kindOfStyle(Codigo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, p));
        return kind == tkSymbol || kind == tkUnknown;
    };
    return matchingBracket(text, length, pos, isCode);
}

bool THija::eventFilter(QObject* watched, QEvent* event)
{
    // Files dropped on the editor go to the main window, as drops on its frame do.
    if (Codigo && watched == codigoViewport_
        && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove
            || event->type() == QEvent::Drop)) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData() && drop->mimeData()->hasUrls()) {
            drop->acceptProposedAction();
            if (event->type() == QEvent::Drop && owner_) {
                QStringList paths;
                for (const QUrl& url : drop->mimeData()->urls())
                    if (url.isLocalFile())
                        paths << url.toLocalFile();
                platform::guardedCall([&] { owner_->SoltarArchivos(paths); });
            }
            return true;
        }
    }
    if (Codigo && watched == Codigo) {
        if (event->type() == QEvent::KeyPress) {
            bool handled = false;
            platform::guardedCall([&] { handled = handleEditorKey(static_cast<QKeyEvent*>(event)); });
            if (handled)
                return true;
        } else if (event->type() == QEvent::KeyRelease) {
            platform::guardedCall([&] { emit keyReleased(this); });
        } else if (event->type() == QEvent::FocusIn) {
            platform::guardedCall([&] { emit activated(this); });
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

void THija::loadFile(const QString& path)
{
    SourceText src = readSourceFile(path);
    crlf_ = src.crlf;
    encoding_ = src.encoding;
    encodingChosen_ = true;
    oneEmptyLine_ = src.oneEmptyLine;
    diskPath_ = path;
    diskState_ = src.disk;
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE,
                          crlf_ ? QsciScintillaBase::SC_EOL_CRLF : QsciScintillaBase::SC_EOL_LF);
    // The loaded text is not an undoable edit: collecting it would copy the whole file again.
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    // The character index is built once over the loaded text, not line by line while it loads.
    releaseCharacterIndex(Codigo);
    // The bytes go into the editor as they are, copied once, and nobody is told of each change:
    // the editor's own listeners (its accessibility among them, which would decode the whole
    // text) learn of the new text as a whole.
    const long eventMask = Codigo->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    Codigo->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    // The text and style buffers get room for typing, and their gap goes to the start, where the
    // caret is: a first key does not grow or shift the whole text (a blank is loaded in front of
    // the text and taken out again, which leaves the gap there).
    const unsigned long size = static_cast<unsigned long>(src.utf8.size());
    Codigo->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, size + size / 16 + 65536);
    Codigo->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1UL, " ");
    Codigo->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, size, src.utf8.constData());
    Codigo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 0UL, 1L);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    processTextReplaced(Codigo);
    updateGutterWidth();
    keepCharacterIndex(Codigo);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    forgetUndoSteps();
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    // The caret goes to the start without scrolling to it, which would lay out the first line
    // before it is coloured (a very long line twice).
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0UL);
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
    editedLine_ = -1;
    lastCaretLine_ = 0;
}

void THija::setNewText(const QString& text)
{
    crlf_ = true;
    encodingChosen_ = false;
    oneEmptyLine_ = false;
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, QsciScintillaBase::SC_EOL_CRLF);
    // A final line end adds no empty line, as in a file read from disk.
    QString body = text;
    if (body.endsWith(QLatin1String("\r\n")))
        body.chop(2);
    else if (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
        body.chop(1);
    Codigo->setText(body);
    Codigo->SendScintilla(QsciScintillaBase::SCI_CONVERTEOLS, QsciScintillaBase::SC_EOL_CRLF);
    forgetUndoSteps();
    Codigo->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
    Codigo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0L);
    editedLine_ = -1;
    lastCaretLine_ = 0;
}

QByteArray THija::textBytes() const
{
    const long len = Codigo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // SCI_GETTEXT writes a terminating NUL: give it room, then drop it.
    QByteArray out(len + 1, Qt::Uninitialized);
    Codigo->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(len + 1), out.data());
    out.truncate(len);
    return out;
}

void THija::saveToFile(const QString& path, bool newFile)
{
    const QByteArray utf8 = textBytes();
    platform::TextEncoding enc = encoding_;
    // A file of its own keeps its encoding (and refuses what it cannot hold); a new one takes
    // Windows-1252 unless the text needs UTF-8.
    if (!encodingChosen_ || (newFile && enc == platform::TextEncoding::Windows1252))
        enc = platform::encodingForNewText(QString::fromUtf8(utf8));
    diskState_ = writeSourceFile(path, utf8, crlf_, enc, oneEmptyLine_);
    diskPath_ = path;
    encoding_ = enc;
    encodingChosen_ = true;
    setModified(false);
}

bool THija::saveOwnFile()
{
    const QString path = caption();
    if (path == diskPath_ && platform::changedSince(diskState_, platform::fileStateOf(path))
        && platform::messageBox(changedOnDiskQuestion(path), platform::PromptIcon::Question,
                                platform::ButtonYes | platform::ButtonNo)
               != platform::ButtonYes)
        return false;
    saveToFile(path);
    return true;
}

bool THija::isModified() const { return Codigo->isModified(); }

void THija::setModified(bool modified)
{
    if (modified)
        Codigo->setModified(true);
    else
        Codigo->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

bool THija::FormCloseQuery()
{
    if (!isModified())
        return true;
    const int answer = platform::messageBox(
        QStringLiteral("Guardar cambios en ") + captionFileName(caption()) + QStringLiteral("?"),
        platform::PromptIcon::Question,
        platform::ButtonYes | platform::ButtonNo | platform::ButtonCancel);
    if (answer == platform::ButtonNo)
        return true;
    if (answer != platform::ButtonYes)
        return false;
    // A failed write, or a No to overwriting a file changed on disk, keeps the window open.
    if (captionIsNamed(caption())) {
        bool saved = false;
        return platform::guardedCall([&] { saved = saveOwnFile(); }) && saved;
    }
    if (!owner_)
        return false;
    owner_->DGuardarFileName.clear();
    const auto chosen = owner_->askSavePath();
    // A cancelled save dialog keeps the window open.
    if (!chosen)
        return false;
    return platform::guardedCall([&] { saveToFile(*chosen); });
}

void THija::closeEvent(QCloseEvent* event)
{
    bool mayClose = false;
    platform::guardedCall([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    if (owner_)
        platform::guardedCall([&] { owner_->editorClosed(this); });
    QMdiSubWindow::closeEvent(event);
}
