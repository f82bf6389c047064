#include "support/caption_fit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QTreeView>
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

// Room a check box or radio button (or a checkable group box) leaves for its text beside the
// indicator.
int indicatorRoom(const QWidget* b, bool radio)
{
    QStyle* s = b->style();
    const int ind = radio ? s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b)
                          : s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b);
    const int gap = radio ? s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b)
                          : s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
    return ind + gap;
}

// Captions drawn from the left lose only blanks when their trailing blanks do not fit.
QString shownPart(const QString& caption)
{
    qsizetype n = caption.size();
    while (n > 0 && caption[n - 1] == QLatin1Char(' '))
        --n;
    return caption.left(n);
}

// The part of a group box the style gives to sub, as it draws the box.
QRect groupPart(const QGroupBox* g, QStyle::SubControl sub)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.textAlignment = g->alignment();
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, sub, g);
}

// A captioned control inside a group box must sit below its title, within its frame.
void checkInsideGroup(QStringList& out, QWidget* w, const QString& caption)
{
    auto* g = qobject_cast<QGroupBox*>(w->parentWidget());
    if (!g)
        return;
    const QRect inside = groupPart(g, QStyle::SC_GroupBoxContents);
    if (!inside.contains(w->geometry()))
        out << QStringLiteral("%1 \"%2\": sits on its group box's frame (%3,%4 %5x%6 outside %7,%8 %9x%10)")
                   .arg(nameOf(w), caption)
                   .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                   .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height());
}

void checkWidget(QStringList& out, QWidget* w)
{
    if (!w->isVisibleTo(w->window()))
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
        checkInsideGroup(out, w, b->text());
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
        checkInsideGroup(out, w, l->text());
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
            return;
        const bool fromLeft = !(l->alignment() & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify));
        const QString shown = fromLeft ? shownPart(l->text()) : l->text();
        const int needs = textWidth(fm, shown) + 2 * l->margin() + 2 * l->frameWidth();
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
        int needs = 0;
        int has = b->width();
        if (qobject_cast<QCheckBox*>(w)) {
            needs = textWidth(fm, shownPart(b->text())) + indicatorRoom(b, false);
        } else if (qobject_cast<QRadioButton*>(w)) {
            needs = textWidth(fm, shownPart(b->text())) + indicatorRoom(b, true);
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            // The text is centred (blanks included) in the contents rectangle the style leaves
            // inside the button's frame (style sheets' padding included).
            QStyleOptionButton opt;
            opt.initFrom(p);
            opt.text = p->text();
            opt.icon = p->icon();
            opt.iconSize = p->iconSize();
            if (p->isDefault())
                opt.features |= QStyleOptionButton::DefaultButton;
            if (p->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            has = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p).width();
            const bool fromLeft = p->styleSheet().contains(QLatin1String("text-align: left"));
            needs = textWidth(fm, fromLeft ? shownPart(p->text()) : p->text()) + 2;
            if (!p->icon().isNull())
                needs += p->iconSize().width() + 4;
        } else {
            return; // tool-bar buttons show pictures
        }
        if (needs > has)
            report(out, w, b->text(), needs, has);
        if (fm.height() > b->height())
            report(out, w, b->text() + QStringLiteral(" (height)"), fm.height(), b->height());
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty())
            return;
        const QRect label = groupPart(g, QStyle::SC_GroupBoxLabel);
        // The title's room: from where it starts to the box's right edge.
        const int has = g->width() - label.left();
        const int needs = textWidth(fm, shownPart(g->title()));
        if (needs > has)
            report(out, w, g->title(), needs, has);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // Entries of a list that cannot scroll sideways must fit its viewport.
        if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && list->textElideMode() == Qt::ElideNone)
            return;
        const int has = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem* item = list->item(i);
            int needs = textWidth(list->fontMetrics(), shownPart(item->text())) + 6;
            if (!item->icon().isNull())
                needs += list->iconSize().width() + 4;
            if (needs > has)
                report(out, w, item->text(), needs, has);
        }
        return;
    }
    if (auto* view = qobject_cast<QTreeView*>(w); view && view->model() && !view->isHeaderHidden()) {
        // Every column shows its caption and every cell of its rows whole: the style leaves a
        // margin on both sides of a cell's text and of a caption.
        const QHeaderView* header = view->header();
        const QAbstractItemModel* m = view->model();
        QStyle* s = view->style();
        const int cellMargin = 2 * (s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const int captionMargin = 2 * s->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int rows = std::min(m->rowCount(), 1000);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            int has = header->sectionSize(c);
            const QString caption = m->headerData(c, Qt::Horizontal).toString();
            const int needsCaption = textWidth(header->fontMetrics(), shownPart(caption)) + captionMargin;
            if (needsCaption > has)
                report(out, w, caption + QStringLiteral(" (column caption)"), needsCaption, has);
            if (c == 0 && view->rootIsDecorated())
                has -= view->indentation();
            for (int r = 0; r < rows; ++r) {
                const QModelIndex index = m->index(r, c);
                const QString text = index.data().toString();
                // The text's width and the room the view's own delegate asks for it.
                QStyleOptionViewItem opt;
                opt.initFrom(view);
                const int needs = std::max(textWidth(view->fontMetrics(), text) + cellMargin,
                                           view->itemDelegateForIndex(index)->sizeHint(opt, index).width());
                if (needs > has)
                    report(out, w, text + QStringLiteral(" (column %1)").arg(c), needs, has);
            }
        }
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Every entry of a fixed list shows whole in the closed box.
        if (combo->isEditable())
            return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = combo->hasFrame();
        const int has = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
        for (int i = 0; i < combo->count(); ++i) {
            int needs = textWidth(combo->fontMetrics(), shownPart(combo->itemText(i))) + 4;
            if (!combo->itemIcon(i).isNull())
                needs += combo->iconSize().width() + 4;
            if (needs > has)
                report(out, w, combo->itemText(i), needs, has);
        }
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

// Whether w is scrolled content: it lies in a scroll area's viewport, which shows what the
// scroll bars reach of it.
bool isScrolledContent(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// A visible control must lie whole inside its window's client area.
void checkInsideWindow(QStringList& out, QWidget* w, QWidget* window)
{
    if (w == window || !w->isVisibleTo(window) || isScrolledContent(w, window))
        return;
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    // A group box without a title is a frame around its controls: its frame's edge may be hidden,
    // what it holds may not.
    if (auto* g = qobject_cast<QGroupBox*>(w); g && g->title().isEmpty())
        r = groupPart(g, QStyle::SC_GroupBoxContents).translated(r.topLeft());
    if (!window->rect().contains(r))
        out << QStringLiteral("%1: reaches outside the client area (%2,%3 %4x%5 outside %6x%7)")
                   .arg(nameOf(w))
                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                   .arg(window->width()).arg(window->height());
}

} // namespace

QStringList captionsThatDoNotFit(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    QApplication::processEvents();
    QStringList out;
    checkWidget(out, window);
    QWidget* top = window->window();
    // Windows owned by this one (dialogs) are checked on their own.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == top) {
            checkWidget(out, w);
            checkInsideWindow(out, w, top);
        }
    return out;
}

} // namespace testsupport
