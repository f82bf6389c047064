#include "ide/ui/character_count.h"

#include <Qsci/qsciscintillabase.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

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

} // namespace

void keepCharacterIndex(QsciScintillaBase* editor)
{
    editor->SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, Sci::SC_LINECHARACTERINDEX_UTF32);
}

// Every caller of this message function, the editor control's own code included, reaches it
// here first (this program's definition takes precedence over the shared library's).
long QsciScintillaBase::SendScintilla(unsigned int msg, unsigned long wParam, long lParam) const
{
    const SendFunction send = librarySend();
    if (msg == SCI_COUNTCHARACTERS && wParam == 0 && lParam > 0
        && (send(this, SCI_GETLINECHARACTERINDEX, 0, 0) & SC_LINECHARACTERINDEX_UTF32)) {
        const long line = send(this, SCI_LINEFROMPOSITION, static_cast<unsigned long>(lParam), 0);
        const long start = send(this, SCI_POSITIONFROMLINE, static_cast<unsigned long>(line), 0);
        return send(this, SCI_INDEXPOSITIONFROMLINE, static_cast<unsigned long>(line), SC_LINECHARACTERINDEX_UTF32)
               + send(this, SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), lParam);
    }
    return send(this, msg, wParam, lParam);
}
