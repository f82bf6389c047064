#include "ide/ui/character_count.h"

#include "ide/ui/editor_accessible.h"
#include "platform/core/text_codec.h"

#include <QVariant>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using Sci = QsciScintillaBase;
using DirectFunction = long (*)(long, unsigned int, unsigned long, long);

// Spans shorter than this are counted by the editor control itself.
constexpr long kShortSpan = 4096;

// The editor control's own message function, reached through its direct-call interface (not
// through SendScintilla, which is answered below).
long send(const QsciScintillaBase* e, unsigned int msg, unsigned long wParam = 0, long lParam = 0)
{
    static const auto direct = reinterpret_cast<DirectFunction>(e->SendScintillaPtrResult(Sci::SCI_GETDIRECTFUNCTION));
    return direct(reinterpret_cast<long>(e->SendScintillaPtrResult(Sci::SCI_GETDIRECTPOINTER)), msg, wParam, lParam);
}

// Counts answered from the index for the editor control's own calls.
long answeredCounts = 0;

// Set on an editor whose text holds no byte above 0x7F: there every byte is one character.
constexpr const char* kAsciiText = "kestruneAsciiText";

bool isAscii(const char* p, long size) { return platform::asciiPrefix(p, size) == size; }

// Whether test(bytes, size) holds for the bytes [from, to) on either side of the text's gap, read
// where the editor keeps them, its gap not moved; bytes that cannot be reached count as holding.
template <typename Test>
bool eitherSideOfGap(const QsciScintillaBase* e, long from, long to, Test test)
{
    const long gap = send(e, Sci::SCI_GETGAPPOSITION, 0, 0);
    for (const auto& [a, b] : {std::pair(from, std::min(to, gap)), std::pair(std::max(from, gap), to)}) {
        if (b <= a)
            continue;
        const auto* p = reinterpret_cast<const char*>(
            send(e, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
        if (!p || test(p, b - a))
            return true;
    }
    return false;
}

bool textIsAscii(const QsciScintillaBase* editor)
{
    const long length = send(editor, Sci::SCI_GETLENGTH, 0, 0);
    return !eitherSideOfGap(editor, 0, length, [](const char* p, long size) { return !isAscii(p, size); });
}

void allocateIndex(QsciScintillaBase* editor)
{
    editor->setProperty(kAsciiText, QVariant());
    if (!(editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32))
        editor->SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
}

// Builds the index of an all-ASCII editor when the first text with another byte has gone in,
// so the index holds that insert and follows every change after it.
class FirstNonAsciiWatch final : public QObject {
public:
    static constexpr const char* kName = "kestruneFirstNonAsciiWatch";

    explicit FirstNonAsciiWatch(QsciScintillaBase* editor) : QObject(editor)
    {
        setObjectName(QLatin1String(kName));
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [editor](int, int type, const char* text, int length) {
                    // Only the notice of a done insert carries its text here; the index is
                    // built over the text with it.
                    if ((type & Sci::SC_MOD_INSERTTEXT) && editor->property(kAsciiText).toBool()
                        && (!text || !isAscii(text, length)))
                        allocateIndex(editor);
                });
    }
};

bool hasCharacterIndex(const QsciScintillaBase* e)
{
    return send(e, Sci::SCI_GETLINECHARACTERINDEX, 0, 0) & Sci::SC_LINECHARACTERINDEX_UTF32;
}

bool isTrailByte(const QsciScintillaBase* e, long pos)
{
    return (send(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(pos), 0) & 0xC0) == 0x80;
}

// The characters from the start of `line` to pos, a position on it up to its line end that is no
// trail byte: counted from whichever end of the line is nearer, the line's own count coming
// from the index.
long charactersFromLineStart(const QsciScintillaBase* e, long line, long pos)
{
    const long start = send(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    const long lines = send(e, Sci::SCI_GETLINECOUNT, 0, 0);
    const long next = line + 1 < lines ? send(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1), 0)
                                       : send(e, Sci::SCI_GETLENGTH, 0, 0);
    if (pos - start <= next - pos)
        return send(e, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos);
    const long lineCharacters =
        send(e, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line + 1), Sci::SC_LINECHARACTERINDEX_UTF32)
        - send(e, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Sci::SC_LINECHARACTERINDEX_UTF32);
    return lineCharacters - send(e, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(pos), next);
}

// Whether the bytes [from, to) hold a tab.
bool holdsTab(const QsciScintillaBase* e, long from, long to)
{
    return eitherSideOfGap(e, from, to,
                           [](const char* p, long size) { return std::memchr(p, '\t', std::size_t(size)) != nullptr; });
}

// SCI_COUNTCHARACTERS from 0 to pos from the index, or -1 when the editor control counts.
long countFromStart(const QsciScintillaBase* e, long pos)
{
    const long length = send(e, Sci::SCI_GETLENGTH, 0, 0);
    if (pos <= 0 || pos > length)
        return -1;
    if (e->property(kAsciiText).toBool())
        return pos;
    if (!hasCharacterIndex(e))
        return -1;
    const long line = send(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos), 0);
    const long start = send(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    const long before = send(e, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), Sci::SC_LINECHARACTERINDEX_UTF32);
    // A count to the middle of a character ends before it; only the count from the line start
    // takes that into account.
    if (pos - start < kShortSpan || isTrailByte(e, pos)
        || pos > send(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line), 0))
        return before + send(e, Sci::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos);
    return before + charactersFromLineStart(e, line, pos);
}

// SCI_GETCOLUMN of pos on a long line without tabs (the characters before it on its line), or
// -1 when the editor control counts.
long columnOf(const QsciScintillaBase* e, long pos)
{
    const bool ascii = e->property(kAsciiText).toBool();
    if (pos <= 0 || pos > send(e, Sci::SCI_GETLENGTH, 0, 0) || (!ascii && !hasCharacterIndex(e)))
        return -1;
    const long line = send(e, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos), 0);
    const long start = send(e, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
    const long end = std::min(pos, send(e, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line), 0));
    // The column counts a character that begins before pos: only the control's own walk does
    // when pos is inside one.
    if (end - start < kShortSpan || (!ascii && isTrailByte(e, end)) || holdsTab(e, start, end))
        return -1;
    return ascii ? end - start : charactersFromLineStart(e, line, end);
}

// Tells the caret's line and column (cursorPositionChanged) in place of the editor's own handler
// of SCN_UPDATEUI, which asks the control for the column: a walk along the line on every move.
class CaretWatch final : public QObject {
public:
    static constexpr const char* kName = "kestruneCaretWatch";

    explicit CaretWatch(QsciScintilla* editor) : QObject(editor)
    {
        setObjectName(QLatin1String(kName));
        connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this, editor](int) {
            const long pos = send(editor, Sci::SCI_GETCURRENTPOS);
            if (pos == lastPos_)
                return;
            lastPos_ = pos;
            const long line = send(editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
            emit editor->cursorPositionChanged(int(line), int(columnAt(editor, pos)));
        });
    }

private:
    long lastPos_ = -1;
};

// Puts CaretWatch in the place of the editor's handler, which brace matching needs.
void watchCaret(QsciScintillaBase* base)
{
    auto* editor = qobject_cast<QsciScintilla*>(base);
    if (!editor || editor->braceMatching() != QsciScintilla::NoBraceMatch
        || editor->findChild<QObject*>(QLatin1String(CaretWatch::kName), Qt::FindDirectChildrenOnly))
        return;
    if (QObject::disconnect(editor, SIGNAL(SCN_UPDATEUI(int)), editor, SLOT(handleUpdateUI(int))))
        new CaretWatch(editor);
}

} // namespace

long charactersBefore(const QsciScintillaBase* editor, long pos)
{
    const long count = countFromStart(editor, pos);
    return count >= 0 ? count : send(editor, Sci::SCI_COUNTCHARACTERS, 0, pos);
}

long columnAt(const QsciScintillaBase* editor, long pos)
{
    const long column = columnOf(editor, pos);
    return column >= 0 ? column : send(editor, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(pos));
}

long positionOfCharacter(const QsciScintillaBase* editor, long offset)
{
    const long length = send(editor, Sci::SCI_GETLENGTH);
    if (offset <= 0)
        return 0;
    if (editor->property(kAsciiText).toBool())
        return std::min(offset, length);
    long start = 0;
    if (hasCharacterIndex(editor)) {
        const long line = send(editor, Sci::SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset),
                               Sci::SC_LINECHARACTERINDEX_UTF32);
        start = send(editor, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        offset -= send(editor, Sci::SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line),
                       Sci::SC_LINECHARACTERINDEX_UTF32);
    }
    if (offset <= 0)
        return start;
    // The control gives 0 for a position past the end.
    const long pos = send(editor, Sci::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start), offset);
    return pos > 0 ? pos : length;
}

void keepCharacterIndex(QsciScintillaBase* editor)
{
    watchCaret(editor);
    useIndexedAccessible(editor);
    if (editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32)
        return;
    // An all-ASCII text needs no index until another byte goes in: building one over a large
    // file costs as much as loading its lines.
    if (textIsAscii(editor)) {
        if (!editor->findChild<QObject*>(QLatin1String(FirstNonAsciiWatch::kName), Qt::FindDirectChildrenOnly))
            new FirstNonAsciiWatch(editor);
        editor->setProperty(kAsciiText, true);
        return;
    }
    allocateIndex(editor);
}

void releaseCharacterIndex(QsciScintillaBase* editor)
{
    editor->setProperty(kAsciiText, QVariant());
    if (editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32)
        editor->SendScintilla(Sci::SCI_RELEASELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
}

bool controlCountsAnswered()
{
    QsciScintillaBase probe;
    send(&probe, Sci::SCI_SETCODEPAGE, Sci::SC_CP_UTF8);
    send(&probe, Sci::SCI_APPENDTEXT, 2, reinterpret_cast<long>("ab"));
    keepCharacterIndex(&probe);
    // The control's notice of this insert counts the characters before it; nothing else here
    // goes through SendScintilla.
    const long before = answeredCounts;
    send(&probe, Sci::SCI_INSERTTEXT, 2, reinterpret_cast<long>("c"));
    return answeredCounts > before;
}

// The editor control counts the characters from the start of the text to every insert and
// delete for its accessibility events, on each notice of one, whether or not anything listens
// (no interface or signal of the library stands before that count). This definition takes that
// call, as every caller's, and answers it from the index; controlCountsAnswered tells whether
// it is in force. Every other message goes to the control as it would.
long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0) {
        const long count = countFromStart(this, lParam);
        if (count >= 0) {
            ++answeredCounts;
            return count;
        }
    }
    return send(this, msg, wParam, lParam);
}
