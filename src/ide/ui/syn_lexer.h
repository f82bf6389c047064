#pragma once
// The editor control's side of the highlighter: a QScintilla lexer over TSynGeneralSyn.
//
// Style numbers are the token kinds (0 to 12; 11 and 12 both drawn with the symbol attribute).
// On a very long line (kLongLine bytes or more) the editor control measures and lays out the
// whole line whenever its styles change, and it measures a run of one style in pieces it does not
// cache: there the runs are styled in short pieces, word by word, alternating between a kind and
// its twin (kind + kTwinStyles, drawn alike), so equal words are measured once; and the line end
// takes the style of the byte before it, so restyling the line with the same styles keeps the
// control's layout of it. kindOfStyle gives the kind of either. An edit of a long line styles it
// at once, from the editor's notice of the edit: the editor then lays the line out once, with its
// new styles, to scroll to the caret, and draws from that layout.
// Each styled range is scanned into one style buffer handed to the editor in one call; the range
// state after each line is kept with the line (SCI_SETLINESTATE), so a comment opened or closed
// on one line recolours the lines below it: when a line ends in another state than before,
// colouring goes on past the requested range until a line ends as it did. Attribute changes
// repaint every editor that uses the highlighter; changes of the comment styles, the
// preprocessor switch or the word lists recolour them. The editor's word characters are the
// highlighter's word set.
//
// Use: attachHighlighter(editor, &syn) once the editor exists (UTF-8 mode); then the editor's
// font and background go through the returned lexer (setEditorFont, setEditorBackground), since
// with a lexer set the editor's own setFont / setPaper have no effect.
#include "ide/core/syn_general.h"

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <vector>

class QsciScintilla;
class SynLexer;

SynLexer* attachHighlighter(QsciScintilla* editor, TSynGeneralSyn* syn);

class SynLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    // The highlighter is borrowed; when it is destroyed first, the lexer stops colouring.
    explicit SynLexer(TSynGeneralSyn* syn, QObject* parent = nullptr);
    ~SynLexer() override;

    TSynGeneralSyn* highlighter() const { return syn_; }

    // The editor's own font and colours: attributes without a colour of their own (clNone)
    // draw in the editor's text colour on the editor's background, unless the space attribute
    // has a background, which then paints the whole text area. The font (fixedPitchFont of the
    // one given) reaches every style, the line-number margin's included.
    void setEditorFont(const QFont& font);
    QFont editorFont() const { return editorFont_; }
    void setEditorBackground(const QColor& color);
    QColor editorBackground() const { return editorPaper_; }
    void setEditorForeground(const QColor& color);
    QColor editorForeground() const { return editorInk_; }

    // The background of the text area as drawn now.
    QColor textAreaBackground() const;

    // The range state after a line, as kept with the line (4 also for lines not coloured yet).
    int rangeAfterLine(int line) const;
    // A line's state holds the range with "no comment open" as 0: range XOR 4.
    static int lineStateOf(int range);
    static int rangeOfLineState(long state);

    using QsciLexer::defaultColor;
    using QsciLexer::defaultFont;
    using QsciLexer::defaultPaper;
    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;
    const char* wordCharacters() const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void setEditor(QsciScintilla* editor) override;

    static QColor toQColor(TColor color);

    // Lines of at least this many bytes are styled in pieces (see above).
    static constexpr long kLongLine = 16384;
    static constexpr int kTwinStyles = 16;
    // The token kind a style number stands for.
    static int kindOfStyle(long style) { return style >= kTwinStyles && style < kTwinStyles + TokenKindCount ? int(style) - kTwinStyles : int(style); }

signals:
    // The editor font changed (the margin's with it).
    void editorFontChanged();

public:
    // The font as the editor control draws it, fixed pitch: the control takes a style's family
    // by name alone (no style hint), so the family is judged as this machine resolves that name;
    // one it draws proportionally gives way to the system's fixed font, size and style kept.
    static QFont fixedPitchFont(const QFont& font);

private:
    friend SynLexer* attachHighlighter(QsciScintilla* editor, TSynGeneralSyn* syn);
    void onChange(TSynChange change);
    void applyStyles();
    void applyWordChars();
    void recolourAll();
    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    int scanLine(const char* text, int length, int line, int range, char* styles);
    bool recordRange(long line, int range);
    void pieceLongLines(long firstLine, long lastLine, long from, long to, const char* text);
    void pieceLine(const char* text, long start, long end);
    void styleEditedLongLine(long position, int type);

    TSynGeneralSyn* syn_ = nullptr;
    int listener_ = 0;
    QFont editorFont_;
    QColor editorPaper_ = Qt::white;
    QColor editorInk_ = Qt::black;
    QByteArray wordChars_;
    std::vector<char> styles_;
    std::vector<std::uint8_t> lineRanges_;
    long statedLines_ = 0;   // SCI_GETMAXLINESTATE while a range is coloured
    // Direct access to the editor's message function (set when an editor is attached).
    using DirectFunction = long (*)(long, unsigned int, unsigned long, long);
    DirectFunction direct_ = nullptr;
    long directPtr_ = 0;
    QMetaObject::Connection editedLines_;
};

// Makes a new lexer over syn the lexer of editor (owned by the editor) and returns it. An earlier
// SynLexer of the editor is replaced and deleted.
SynLexer* attachHighlighter(QsciScintilla* editor, TSynGeneralSyn* syn);
// The SynLexer of an editor, or nullptr.
SynLexer* attachedLexer(QsciScintilla* editor);
