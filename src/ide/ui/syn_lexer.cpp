#include "ide/ui/syn_lexer.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace {

using Sci = QsciScintillaBase;
constexpr int kLineEndStyle = tkNull;

// The style's font: the editor's font with the attribute's bold, italic and underline.
QFont styledFont(const QFont& base, TFontStyles style)
{
    QFont f(base);
    f.setBold(style.contains(fsBold));
    f.setItalic(style.contains(fsItalic));
    f.setUnderline(style.contains(fsUnderline));
    f.setStrikeOut(style.contains(fsStrikeOut));
    return f;
}

bool drawsFixedPitch(const QFont& font)
{
    const QFontMetricsF fm(font);
    return fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'))
        && fm.horizontalAdvance(QLatin1Char(' ')) == fm.horizontalAdvance(QLatin1Char('W'));
}

// What the editor control makes of a font: its family name and size, nothing else.
QFont asDrawn(const QString& family, const QFont& font)
{
    QFont f;
    f.setFamily(family);
    if (font.pointSizeF() > 0)
        f.setPointSizeF(font.pointSizeF());
    return f;
}

int normalRange(long value)
{
    return value >= rsAnsi && value <= rsUnknown ? int(value) : int(rsUnknown);
}

} // namespace

QColor SynLexer::toQColor(TColor color)
{
    return QColor(colorRed(color), colorGreen(color), colorBlue(color));
}

QFont SynLexer::fixedPitchFont(const QFont& font)
{
    if (drawsFixedPitch(asDrawn(font.family(), font)))
        return font;
    QFont out(font);
    out.setFamily(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    return out;
}

SynLexer::SynLexer(TSynGeneralSyn* syn, QObject* parent)
    : QsciLexerCustom(parent), syn_(syn), editorFont_(QsciLexer::defaultFont())
{
    if (syn_)
        listener_ = syn_->AddChangeListener([this](TSynChange change) { onChange(change); });
    applyWordChars();
}

SynLexer::~SynLexer()
{
    if (syn_ && listener_)
        syn_->RemoveChangeListener(listener_);
}

const char* SynLexer::language() const
{
    return "General";
}

QString SynLexer::description(int style) const
{
    style = kindOfStyle(style);
    if (!syn_ || style == kLineEndStyle)
        return {};
    if (TSynHighlighterAttributes* a = syn_->AttributeOfKind(style))
        return a->Name();
    return {};
}

const char* SynLexer::wordCharacters() const
{
    return wordChars_.constData();
}

QColor SynLexer::textAreaBackground() const
{
    if (syn_) {
        const TSynHighlighterAttributes* space = syn_->DefaultAttributeOf(4);
        if (space && space->Background() != clNone)
            return toQColor(space->Background());
    }
    return editorPaper_;
}

QColor SynLexer::defaultColor(int style) const
{
    const TSynHighlighterAttributes* a = syn_ ? syn_->AttributeOfKind(kindOfStyle(style)) : nullptr;
    return a && a->Foreground() != clNone ? toQColor(a->Foreground()) : editorInk_;
}

QColor SynLexer::defaultPaper(int style) const
{
    const TSynHighlighterAttributes* a = syn_ ? syn_->AttributeOfKind(kindOfStyle(style)) : nullptr;
    return a && a->Background() != clNone ? toQColor(a->Background()) : textAreaBackground();
}

QFont SynLexer::defaultFont(int style) const
{
    const TSynHighlighterAttributes* a = syn_ ? syn_->AttributeOfKind(kindOfStyle(style)) : nullptr;
    return a ? styledFont(editorFont_, a->Style()) : editorFont_;
}

void SynLexer::setEditor(QsciScintilla* editor)
{
    QsciLexerCustom::setEditor(editor);
    disconnect(editedLines_);
    direct_ = nullptr;
    directPtr_ = 0;
    if (editor) {
        editedLines_ = connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                               [this](int position, int type) { styleEditedLongLine(position, type); });
        direct_ = reinterpret_cast<DirectFunction>(editor->SendScintillaPtrResult(Sci::SCI_GETDIRECTFUNCTION));
        directPtr_ = reinterpret_cast<long>(editor->SendScintillaPtrResult(Sci::SCI_GETDIRECTPOINTER));
        if (!directPtr_)
            direct_ = nullptr;
    }
}

void SynLexer::styleEditedLongLine(long position, int type)
{
    if (!(type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) || !syn_ || !editor() || editor()->lexer() != this)
        return;
    const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    const long start = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = send(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // Only a line whose lines above are styled: its range starts from the state they left.
    if (end - start < kLongLine || send(Sci::SCI_GETENDSTYLED) < start)
        return;
    // Through the lines the editor draws and styles after an edit: styling more later would
    // make it check its layout of the long line byte by byte.
    const long lines = send(Sci::SCI_GETLINECOUNT);
    const long top = send(Sci::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(send(Sci::SCI_GETFIRSTVISIBLELINE)));
    const long last = std::max(line + 2, top + send(Sci::SCI_LINESONSCREEN) + 2);
    const long to = last + 1 < lines ? send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(last + 1))
                                     : send(Sci::SCI_GETLENGTH);
    styleText(int(start), int(to));
}

long SynLexer::send(unsigned int message, unsigned long wParam, long lParam) const
{
    if (direct_)
        return direct_(directPtr_, message, wParam, lParam);
    return editor()->SendScintilla(message, wParam, lParam);
}

void SynLexer::setEditorFont(const QFont& font)
{
    editorFont_ = fixedPitchFont(font);
    applyStyles();
    emit editorFontChanged();
}

void SynLexer::setEditorBackground(const QColor& color)
{
    editorPaper_ = color;
    applyStyles();
}

void SynLexer::setEditorForeground(const QColor& color)
{
    editorInk_ = color;
    applyStyles();
}

void SynLexer::onChange(TSynChange change)
{
    switch (change) {
    case TSynChange::Attributes: applyStyles(); break;
    case TSynChange::Scanning: recolourAll(); break;
    case TSynChange::WordChars: applyWordChars(); break;
    case TSynChange::Destroyed:
        syn_ = nullptr;
        listener_ = 0;
        break;
    }
}

void SynLexer::applyStyles()
{
    // Only values that differ reach the editor, each through the lexer's own change signals.
    auto apply = [this](int style, const QColor& ink, const QColor& paper, const QFont& font) {
        if (color(style) != ink)
            setColor(ink, style);
        if (this->paper(style) != paper)
            setPaper(paper, style);
        if (this->font(style) != font)
            setFont(font, style);
    };
    for (int s = 0; s < TokenKindCount; ++s)
        if (s != kLineEndStyle)
            for (int style : {s, s + kTwinStyles})
                apply(style, defaultColor(s), defaultPaper(s), defaultFont(s));
    const QColor area = textAreaBackground();
    apply(kLineEndStyle, editorInk_, area, editorFont_);
    apply(kLineEndStyle + kTwinStyles, editorInk_, area, editorFont_);
    apply(Sci::STYLE_DEFAULT, editorInk_, area, editorFont_);
    setDefaultColor(editorInk_);
    setDefaultPaper(area);
    setDefaultFont(editorFont_);
    if (QsciScintilla* ed = editor())
        ed->setMarginsFont(editorFont_);
}

void SynLexer::applyWordChars()
{
    wordChars_.clear();
    if (syn_) {
        const std::bitset<256> set = syn_->WordCharSet();
        for (int c = 1; c < 256; ++c)   // a NUL cannot be passed to the editor
            if (set.test(std::size_t(c)))
                wordChars_ += char(c);
    }
    if (editor())
        editor()->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, wordChars_.constData());
}

void SynLexer::recolourAll()
{
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    // Everything counts as unstyled again; the editor asks for the lines it draws.
    send(Sci::SCI_STARTSTYLING, 0, 0);
    ed->viewport()->update();
}

int SynLexer::scanLine(const char* text, int length, int line, int range, char* styles)
{
    TSynGeneralSyn& syn = *syn_;
    syn.RestoreRange(std::uintptr_t(range));
    syn.ScanLineKinds(text, length, line, reinterpret_cast<std::uint8_t*>(styles));
    return normalRange(long(syn.CurrentRange()));
}

bool SynLexer::recordRange(long line, int range)
{
    // The range after each line is kept as its line state, stored so that "no comment open"
    // is 0: only lines that end inside a comment (or that changed) cost a write. Lines at or
    // past the editor's count of lines with a state hold 0 and need no read either.
    const long state = lineStateOf(range);
    const long old = line < statedLines_ ? send(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line)) : 0;
    if (old == state)
        return false;
    send(Sci::SCI_SETLINESTATE, static_cast<unsigned long>(line), state);
    statedLines_ = std::max(statedLines_, line + 1);
    return true;
}

int SynLexer::lineStateOf(int range)
{
    return range ^ rsUnknown;
}

int SynLexer::rangeOfLineState(long state)
{
    return normalRange(state ^ rsUnknown);
}

int SynLexer::rangeAfterLine(int line) const
{
    return editor() ? rangeOfLineState(send(Sci::SCI_GETLINESTATE, static_cast<unsigned long>(line))) : int(rsUnknown);
}

void SynLexer::styleText(int start, int end)
{
    if (!editor() || !syn_)
        return;
    const long docLength = send(Sci::SCI_GETLENGTH);
    const long lineCount = send(Sci::SCI_GETLINECOUNT);
    start = int(std::clamp<long>(start, 0, docLength));
    end = int(std::clamp<long>(end, 0, docLength));
    if (end <= start)
        return;

    // Whole lines: from the start of the first line to the end of the line holding end - 1.
    long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const long from = send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lastLine = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end - 1));
    const long to = lastLine + 1 < lineCount
                        ? send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(lastLine + 1))
                        : docLength;

    int range = line == 0 ? int(rsUnknown) : rangeAfterLine(int(line - 1));
    statedLines_ = send(Sci::SCI_GETMAXLINESTATE);
    // A changed line state tells the editor's listeners nothing they use (every text change
    // reaches them on its own): none is told while the states are recorded.
    const long eventMask = send(Sci::SCI_GETMODEVENTMASK);
    send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask & ~long(Sci::SC_MOD_CHANGELINESTATE)));
    if (styles_.size() < std::size_t(to - from))
        styles_.resize(std::size_t(to - from));
    const char* text = reinterpret_cast<const char*>(
        send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));

    // All lines of the range in one scan, which gives the range after each line end.
    const long rangeLines = lastLine - line + 1;
    if (lineRanges_.size() < std::size_t(rangeLines))
        lineRanges_.resize(std::size_t(rangeLines));
    syn_->RestoreRange(std::uintptr_t(range));
    const int ends = syn_->ScanLinesKinds(text, int(to - from), reinterpret_cast<std::uint8_t*>(styles_.data()),
                                          lineRanges_.data(), int(rangeLines));
    const long first = line;
    const long endLine = first + std::min<long>(ends, rangeLines);
    for (; line < endLine && line < statedLines_; ++line)
        recordRange(line, lineRanges_[std::size_t(line - first)]);
    // Further down no line has a state yet: only lines that end inside a comment get one.
    for (; line < endLine; ++line) {
        const std::uint8_t lineRange = lineRanges_[std::size_t(line - first)];
        if (lineRange != rsUnknown)
            recordRange(line, lineRange);
    }
    if (line < lineCount && send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) < to) {
        // The last line of the document, without a line end.
        recordRange(line, normalRange(long(syn_->CurrentRange())));
        ++line;
    }
    // Lines below keep their old styles and states only as unstyled text: the editor asks for
    // them (from the end styled on) before it draws them, and their range then starts from the
    // state recorded here.
    const long pos = to;
    send(Sci::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    if (to - from >= kLongLine)
        pieceLongLines(first, lastLine, from, to, text);

    send(Sci::SCI_STARTSTYLING, static_cast<unsigned long>(from), 0);
    send(Sci::SCI_SETSTYLINGEX, static_cast<unsigned long>(pos - from), reinterpret_cast<long>(styles_.data()));
}

// The lines of [firstLine, lastLine] (the range [from, to), text its bytes) that are long, found
// from line starts taken at a stride that grows over short lines, so a range of short lines costs
// few look-ups.
void SynLexer::pieceLongLines(long firstLine, long lastLine, long from, long to, const char* text)
{
    auto lineStart = [&](long line) {
        return line > lastLine ? to : send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    };
    long line = firstLine;
    long start = from;
    long stride = 1;
    while (line <= lastLine) {
        const long next = std::min(line + stride, lastLine + 1);
        const long end = lineStart(next);
        if (end - start < kLongLine) {
            line = next;
            start = end;
            stride *= 2;
        } else if (next - line > 1) {
            stride = std::max(1L, (next - line) / 4);
        } else {
            pieceLine(text, start - from, end - from);
            line = next;
            start = end;
        }
    }
}

// Styles the line [start, end) of the styled text (offsets into it, line end included) in
// pieces: every run of one kind that is longer than a piece is cut where a word begins and at the
// latest after kPiece bytes (on a character boundary), the pieces alternating between the kind
// and its twin. The line end takes the style of the byte before it.
void SynLexer::pieceLine(const char* text, long start, long end)
{
    // The editor control caches the measures of pieces shorter than 30 bytes.
    constexpr long kPiece = 28;
    char* const styles = styles_.data();
    long contentEnd = end;
    while (contentEnd > start && (text[contentEnd - 1] == '\n' || text[contentEnd - 1] == '\r'))
        --contentEnd;
    auto blank = [&](long p) { return text[p] == ' ' || text[p] == '\t'; };
    for (long run = start; run < contentEnd;) {
        const char kind = styles[run];
        long runEnd = run + 1;
        while (runEnd < contentEnd && styles[runEnd] == kind)
            ++runEnd;
        if (runEnd - run > kPiece) {
            bool twin = false;
            for (long piece = run; piece < runEnd;) {
                long p = piece + 1;
                const long limit = std::min(runEnd, piece + kPiece);
                while (p < limit && !(blank(p - 1) && !blank(p)))
                    ++p;
                if (p == limit && p < runEnd)
                    while (p > piece + 1 && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80)
                        --p;
                if (twin)
                    std::fill(styles + piece, styles + p, char(kind + kTwinStyles));
                twin = !twin;
                piece = p;
            }
        }
        run = runEnd;
    }
    if (contentEnd > start)
        std::fill(styles + contentEnd, styles + end, styles[contentEnd - 1]);
}

SynLexer* attachedLexer(QsciScintilla* editor)
{
    return editor ? qobject_cast<SynLexer*>(editor->lexer()) : nullptr;
}

SynLexer* attachHighlighter(QsciScintilla* editor, TSynGeneralSyn* syn)
{
    SynLexer* old = attachedLexer(editor);
    auto* lexer = new SynLexer(syn, editor);
    if (old) {
        lexer->setEditorFont(old->editorFont());
        lexer->setEditorBackground(old->editorBackground());
        lexer->setEditorForeground(old->editorForeground());
    }
    editor->setLexer(lexer);
    delete old;
    lexer->applyStyles();
    lexer->applyWordChars();
    return lexer;
}
