#include "ide/ui/editor_window.h"

#include <QAccessible>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

namespace {

// With no assistive technology listening, an editor window's control answers accessibility
// queries without the text interface that counts characters on every key.
TEST(EditorAccessibility, InactiveAccessibilityGivesThePlainInterface)
{
    ASSERT_FALSE(QAccessible::isActive());
    THija window(nullptr, QStringLiteral("Nuevo 1"));
    window.show();
    window.Codigo->setFocus();
    window.Codigo->setText(QStringLiteral("process a()\nx"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window.Codigo);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->textInterface(), nullptr);
}

} // namespace
