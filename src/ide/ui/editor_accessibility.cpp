#include "ide/ui/editor_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <Qsci/qsciscintilla.h>

namespace {

class QuietEditorAccessible final : public QAccessibleWidget {
public:
    explicit QuietEditorAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}
};

QAccessibleInterface* quietFactory(const QString&, QObject* object)
{
    if (QAccessible::isActive())
        return nullptr;
    if (auto* editor = qobject_cast<QsciScintillaBase*>(object))
        return new QuietEditorAccessible(editor);
    return nullptr;
}

// Drops the cached interface of an editor when it is not the one wanted now.
void dropStale(QWidget* editor)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
    if (!iface)
        return;
    const bool quiet = dynamic_cast<QuietEditorAccessible*>(iface) != nullptr;
    if (quiet == QAccessible::isActive())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

class ActivationWatch final : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool) override
    {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<QsciScintillaBase*>(w))
                dropStale(w);
    }
};

} // namespace

void quietEditorAccessibility(QsciScintilla* editor)
{
    // The editor control installs its own factory with its first instance; factories installed
    // later are asked first.
    static const bool installed = [] {
        QAccessible::installFactory(quietFactory);
        static ActivationWatch watch;
        QAccessible::installActivationObserver(&watch);
        return true;
    }();
    (void)installed;
    dropStale(editor);
}
