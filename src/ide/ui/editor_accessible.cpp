/*
 * Gives marked editors a text interface whose character offsets are converted to and from the
 * editor's byte positions through the character-index helpers, instead of counting along the text.
 * useIndexedAccessible installs the factory once and marks an editor with a property. When Qt
 * resolves an editor's accessible interface, the factory builds an IndexedAccessible only for a
 * marked editor. isIndexedAccessible tells that interface apart from others.
 */
#include "ide/ui/editor_accessible.h"

#include "ide/ui/character_count.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QVariant>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// The property that marks an editor; the factory answers only for editors where it is true.
constexpr const char* kIndexedAccessible = "kestruneIndexedAccessible";

class IndexedAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit IndexedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    // Assistive tools reach the text methods below only through this cast; any other type is left
    // to the widget base.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                               : QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // Only selection 0 exists; without a selection, or for any other index, both offsets stay 0.
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (index != 0 || selectionCount() == 0)
            return;
        *startOffset = offsetOf(send(Sci::SCI_GETSELECTIONSTART));
        *endOffset = offsetOf(send(Sci::SCI_GETSELECTIONEND));
    }
    int selectionCount() const override
    {
        // The editor reports at most one selection here, and an empty one (start equal to end)
        // counts as none.
        return send(Sci::SCI_GETSELECTIONSTART) == send(Sci::SCI_GETSELECTIONEND) ? 0 : 1;
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int index) override
    {
        // Collapses the selection onto the caret, keeping the caret where it is.
        if (index == 0)
            send(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(send(Sci::SCI_GETCURRENTPOS)));
    }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        if (index == 0)
            send(Sci::SCI_SETSEL, static_cast<unsigned long>(positionOf(startOffset)), positionOf(endOffset));
    }

    int cursorPosition() const override { return offsetOf(send(Sci::SCI_GETCURRENTPOS)); }
    void setCursorPosition(int offset) override { send(Sci::SCI_GOTOPOS, static_cast<unsigned long>(positionOf(offset))); }

    using QAccessibleWidget::text;   // the widget's named texts, beside the text interface's range
    QString text(int startOffset, int endOffset) const override
    {
        // Offsets are characters and positions are bytes: in "aé", offsets 1..2 map to positions
        // 1..3, so two bytes are read and decoded as one character.
        const long from = positionOf(startOffset), to = positionOf(endOffset);
        if (to <= from)
            return {};
        // The pointer is read for to - from bytes, so the text returned is exactly the range and
        // needs no terminator.
        const auto* p = reinterpret_cast<const char*>(send(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
        return p ? QString::fromUtf8(p, to - from) : QString();
    }
    // The byte length converted to characters.
    int characterCount() const override { return offsetOf(send(Sci::SCI_GETLENGTH)); }

    QRect characterRect(int offset) const override
    {
        const long pos = positionOf(offset);
        const int x = int(send(Sci::SCI_POINTXFROMPOSITION, 0, pos));
        const int y = int(send(Sci::SCI_POINTYFROMPOSITION, 0, pos));
        const long line = send(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        const int height = int(send(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
        // Width runs to the next position's x; at least 1 so a position at a line end still gets a
        // rectangle.
        const int width = int(send(Sci::SCI_POINTXFROMPOSITION, 0, send(Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(pos)))) - x;
        QWidget* viewport = editor()->viewport();
        return QRect(viewport->mapToGlobal(QPoint(x, y)), QSize(std::max(width, 1), height));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = editor()->viewport()->mapFromGlobal(point);
        const long pos = send(Sci::SCI_POSITIONFROMPOINTCLOSE, static_cast<unsigned long>(local.x()), local.y());
        // -1 when no character is close to the point.
        return pos < 0 ? -1 : offsetOf(pos);
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end is passed as the secondary position, so the start is the one scrolled into view
        // when both do not fit.
        send(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(positionOf(endIndex)), positionOf(startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QsciScintillaBase* editor() const { return static_cast<QsciScintillaBase*>(widget()); }
    long send(unsigned int msg, unsigned long wParam = 0, long lParam = 0) const
    {
        return editor()->SendScintilla(msg, wParam, lParam);
    }
    int offsetOf(long pos) const { return int(charactersBefore(editor(), pos)); }
    long positionOf(int offset) const { return positionOfCharacter(editor(), offset); }
};

// The editor's class name comes before its base's in Qt's look-up, so this factory answers
// before the library's own for an indexed editor.
QAccessibleInterface* indexedAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QsciScintilla") && object && object->property(kIndexedAccessible).toBool())
        return new IndexedAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void useIndexedAccessible(QsciScintillaBase* editor)
{
    // The static initialiser installs the factory once, however many editors are marked.
    static const bool installed = [] {
        QAccessible::installFactory(indexedAccessibleFactory);
        return true;
    }();
    (void)installed;
    editor->setProperty(kIndexedAccessible, true);
}

bool isIndexedAccessible(const QAccessibleInterface* iface)
{
    // Null, or any other interface, gives false.
    return dynamic_cast<const IndexedAccessible*>(iface) != nullptr;
}
