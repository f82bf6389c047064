#include "ide/ui/character_count.h"

#include "platform/core/text_codec.h"

#include <QVariant>
#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace {

using Sci = QsciScintillaBase;
using SendFunction = long (*)(const QsciScintillaBase*, unsigned int, unsigned long, long);
using SendIntFunction = long (*)(const QsciScintillaBase*, unsigned int, int);
using SendLongFunction = long (*)(const QsciScintillaBase*, unsigned int, long);

// Spans shorter than this are counted by the editor control itself.
constexpr long kShortSpan = 4096;

// One of the editor control library's own message functions, which the definitions below stand
// in for.
template <typename F>
F libraryFunction(const char* name)
{
    auto f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!f) {
        std::fprintf(stderr, "%s not found\n", name);
        std::abort();
    }
    return f;
}

SendFunction librarySend()
{
    static const auto send = libraryFunction<SendFunction>("_ZNK17QsciScintillaBase13SendScintillaEjml");
    return send;
}

// Set on an editor whose text holds no byte above 0x7F: there every byte is one character.
constexpr const char* kAsciiText = "kestruneAsciiText";

bool isAscii(const char* p, long size) { return platform::asciiPrefix(p, size) == size; }

// Whether test(bytes, size) holds for the bytes [from, to) on either side of the text's gap, read
// where the editor keeps them, its gap not moved; bytes that cannot be reached count as holding.
template <typename Test>
bool eitherSideOfGap(const QsciScintillaBase* e, long from, long to, Test test)
{
    const long gap = librarySend()(e, Sci::SCI_GETGAPPOSITION, 0, 0);
    for (const auto& [a, b] : {std::pair(from, std::min(to, gap)), std::pair(std::max(from, gap), to)}) {
        if (b <= a)
            continue;
        const auto* p = reinterpret_cast<const char*>(
            librarySend()(e, Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(a), b - a));
        if (!p || test(p, b - a))
            return true;
    }
    return false;
}

bool textIsAscii(const QsciScintillaBase* editor)
{
    const long length = librarySend()(editor, Sci::SCI_GETLENGTH, 0, 0);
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
    return librarySend()(e, Sci::SCI_GETLINECHARACTERINDEX, 0, 0) & Sci::SC_LINECHARACTERINDEX_UTF32;
}

bool isTrailByte(const QsciScintillaBase* e, long pos)
{
    return (librarySend()(e, Sci::SCI_GETCHARAT, static_cast<unsigned long>(pos), 0) & 0xC0) == 0x80;
}

// The characters from the start of `line` to pos, a position on it up to its line end that is no
// trail byte: counted from whichever end of the line is nearer, the line's own count coming
// from the index.
long charactersFromLineStart(const QsciScintillaBase* e, long line, long pos)
{
    const SendFunction send = librarySend();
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
    const SendFunction send = librarySend();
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
    const SendFunction send = librarySend();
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

// A message of one argument: SCI_GETCOLUMN answered here where it can be, the rest by send.
template <typename Send, typename Argument>
long sendOneArgument(const QsciScintillaBase* e, Send send, unsigned int msg, Argument wParam)
{
    if (msg == Sci::SCI_GETCOLUMN && wParam > 0) {
        const long column = columnOf(e, long(wParam));
        if (column >= 0)
            return column;
    }
    return send(e, msg, wParam);
}

} // namespace

void keepCharacterIndex(QsciScintillaBase* editor)
{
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

// Every caller of these message functions, the editor control's own code included, reaches them
// here first (this program's definitions take precedence over the shared library's).
long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0) {
        const long count = countFromStart(this, lParam);
        if (count >= 0)
            return count;
    } else if (msg == SCI_GETCOLUMN && wParam > 0) {
        const long column = columnOf(this, long(wParam));
        if (column >= 0)
            return column;
    }
    return librarySend()(this, msg, wParam, lParam);
}

long QsciScintillaBase::SendScintilla(unsigned int msg, int wParam) const
{
    static const auto send = libraryFunction<SendIntFunction>("_ZNK17QsciScintillaBase13SendScintillaEji");
    return sendOneArgument(this, send, msg, wParam);
}

long QsciScintillaBase::SendScintilla(unsigned int msg, long wParam) const
{
    static const auto send = libraryFunction<SendLongFunction>("_ZNK17QsciScintillaBase13SendScintillaEjl");
    return sendOneArgument(this, send, msg, wParam);
}
