#include "ide/ui/character_count.h"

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

// The editor control library's own message function, which the definition below stands in for.
SendFunction librarySend()
{
    static const SendFunction send = [] {
        auto f = reinterpret_cast<SendFunction>(dlsym(RTLD_NEXT, "_ZNK17QsciScintillaBase13SendScintillaEjml"));
        if (!f) {
            std::fprintf(stderr, "QsciScintillaBase::SendScintilla not found\n");
            std::abort();
        }
        return f;
    }();
    return send;
}

// Set on an editor whose text holds no byte above 0x7F: there every byte is one character.
constexpr const char* kAsciiText = "kestruneAsciiText";

bool isAscii(const char* p, long size)
{
    const char* end = p + size;
    for (; end - p >= 8; p += 8) {
        unsigned long long w;
        std::memcpy(&w, p, 8);
        if (w & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p)
        if (static_cast<unsigned char>(*p) & 0x80)
            return false;
    return true;
}

// Both sides of the text's gap, read where the editor keeps them.
bool textIsAscii(const QsciScintillaBase* editor)
{
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    const long gap = std::clamp(editor->SendScintilla(Sci::SCI_GETGAPPOSITION), 0L, length);
    for (const auto& [from, size] : {std::pair(0L, gap), std::pair(gap, length - gap)}) {
        if (size <= 0)
            continue;
        const auto* p = reinterpret_cast<const char*>(
            editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), size));
        if (!p || !isAscii(p, size))
            return false;
    }
    return true;
}

void allocateIndex(QsciScintillaBase* editor)
{
    editor->setProperty(kAsciiText, QVariant());
    if (!(editor->SendScintilla(Sci::SCI_GETLINECHARACTERINDEX) & Sci::SC_LINECHARACTERINDEX_UTF32))
        editor->SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
}

// Builds the index of an all-ASCII editor before the first text with another byte goes in,
// so the index then follows that insert and every count after it.
class FirstNonAsciiWatch final : public QObject {
public:
    static constexpr const char* kName = "kestruneFirstNonAsciiWatch";

    explicit FirstNonAsciiWatch(QsciScintillaBase* editor) : QObject(editor)
    {
        setObjectName(QLatin1String(kName));
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                [editor](int, int type, const char* text, int length) {
                    if ((type & Sci::SC_MOD_BEFOREINSERT) && editor->property(kAsciiText).toBool()
                        && (!text || !isAscii(text, length)))
                        allocateIndex(editor);
                });
    }
};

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

// Every caller of this message function, the editor control's own code included, reaches it
// here first (this program's definition takes precedence over the shared library's).
long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    const SendFunction send = librarySend();
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0 && property(kAsciiText).toBool())
        return std::min(lParam, send(this, SCI_GETLENGTH, 0, 0));
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0
        && (send(this, SCI_GETLINECHARACTERINDEX, 0, 0) & SC_LINECHARACTERINDEX_UTF32)) {
        const long line = send(this, SCI_LINEFROMPOSITION, static_cast<unsigned long>(lParam), 0);
        const long start = send(this, SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
        return send(this, SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF32)
               + send(this, SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), lParam);
    }
    return send(this, msg, wParam, lParam);
}
