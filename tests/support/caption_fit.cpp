#include "support/caption_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

namespace testsupport {
namespace {

QString nameOf(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// Widest line of a caption ("&" marks a mnemonic and takes no room).
int textWidth(const QFontMetrics& fm, QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

void report(QStringList& out, const QWidget* w, const QString& caption, int needs, int has)
{
    out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(nameOf(w), caption).arg(needs).arg(has);
}

// Room a check box or radio button leaves for its text beside the indicator.
int indicatorRoom(const QAbstractButton* b, bool radio)
{
    QStyle* s = b->style();
    const int ind = radio ? s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                          : s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b);
    const int gap = radio ? s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
                          : s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    return ind + gap;
}

void checkWidget(QStringList& out, QWidget* w)
{
    if (!w->isVisibleTo(w->window()))
        return;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
            return;
        const int needs = textWidth(fm, l->text()) + 2 * l->margin() + 2 * l->frameWidth();
        if (needs > l->width())
            report(out, w, l->text(), needs, l->width());
        const int lines = l->text().count(QLatin1Char('\n')) + 1;
        if (fm.height() * lines > l->height() + 1)
            report(out, w, l->text() + QStringLiteral(" (height)"), fm.height() * lines, l->height());
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return;
        const int text = textWidth(fm, b->text());
        int needs = text;
        if (qobject_cast<QCheckBox*>(w))
            needs += indicatorRoom(b, false);
        else if (qobject_cast<QRadioButton*>(w))
            needs += indicatorRoom(b, true);
        else if (auto* p = qobject_cast<QPushButton*>(w)) {
            QStyleOptionButton opt;
            opt.initFrom(p);
            opt.text = p->text();
            // The room the style keeps around a push button's text, measured on a wide text so
            // that the style's minimum button width (80 in Fusion) does not count as room needed.
            constexpr int wide = 1000;
            const QSize frame = p->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(text + wide, fm.height()), p);
            needs = frame.width() - wide - (p->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, p)) + 2;
            if (!p->icon().isNull())
                needs += p->iconSize().width() + 4;
        } else if (qobject_cast<QToolButton*>(w)) {
            return; // tool-bar buttons show pictures
        }
        if (needs > b->width())
            report(out, w, b->text(), needs, b->width());
        if (fm.height() > b->height())
            report(out, w, b->text() + QStringLiteral(" (height)"), fm.height(), b->height());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return;
        int needs = textWidth(fm, g->title()) + 16;
        if (g->isCheckable())
            needs += indicatorRoom(qobject_cast<QAbstractButton*>(w), false);
        if (needs > g->width())
            report(out, w, g->title(), needs, g->width());
        return;
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < t->count(); ++i) {
            const int needs = textWidth(t->fontMetrics(), t->tabText(i));
            const int has = t->tabRect(i).width() - 8;
            if (t->elideMode() != Qt::ElideNone || needs > has)
                if (needs > has)
                    report(out, w, t->tabText(i), needs, has);
        }
    }
}

} // namespace

QStringList captionsThatDoNotFit(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    QApplication::processEvents();
    QStringList out;
    checkWidget(out, window);
    for (QWidget* w : window->findChildren<QWidget*>())
        checkWidget(out, w);
    return out;
}

} // namespace testsupport
