#include "platform/ui/layout_scale.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGroupBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <vector>

namespace platform {

namespace {
// The original font: its alphabet is 300 pixels wide and a line 13 pixels high.
constexpr double kAlphabetWidth = 300.0;
constexpr double kLineHeight = 13.0;
} // namespace

namespace {

struct Scales {
    double x = 1;
    double y = 1;
};

// The scales of the application font, measured again only when that font changed (a window
// scales hundreds of sizes while it is built).
const Scales& scales()
{
    static QFont measured;
    static Scales s;
    static bool known = false;
    const QFont font = QApplication::font();
    if (!known || !(font == measured) || font.resolveMask() != measured.resolveMask()) {
        const QFontMetricsF fm(font);
        const double w = fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        s = {std::max(1.0, w / kAlphabetWidth), std::max(1.0, fm.height() / kLineHeight)};
        measured = font;
        known = true;
    }
    return s;
}

} // namespace

double layoutScaleX()
{
    return scales().x;
}

double layoutScaleY()
{
    return scales().y;
}

int scaleX(int px)
{
    return qRound(px * layoutScaleX());
}

int scaleY(int px)
{
    return qRound(px * layoutScaleY());
}

QRect scaled(const QRect& r)
{
    const int left = scaleX(r.left());
    const int top = scaleY(r.top());
    return QRect(left, top, scaleX(r.left() + r.width()) - left, scaleY(r.top() + r.height()) - top);
}

QSize scaled(const QSize& s)
{
    return QSize(scaleX(s.width()), scaleY(s.height()));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Where a group box's own controls may lie: below its title, within its frame.
QRect groupContentsRect(QGroupBox* g)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxContents, g);
}

// Scales the children of parent from the original pixels to this font's metrics. A group box
// whose title takes more room here than its first control left moves its controls down and grows
// by that much; the controls below it on its parent move down with it. Gives the growth of parent.
int scaleChildren(QWidget* parent, int topShift)
{
    struct Item {
        QWidget* w;
        QRect original;
        int grown = 0;
    };
    std::vector<Item> items;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            items.push_back({w, w->geometry()});
    int growth = topShift;
    for (Item& it : items) {
        int shift = topShift;
        for (const Item& above : items)
            if (&above != &it && above.grown && above.original.bottom() < it.original.top())
                shift += above.grown;
        QRect r = scaled(it.original).translated(0, shift);
        if (auto* g = qobject_cast<QGroupBox*>(it.w)) {
            int first = it.original.height();
            for (QObject* o : g->children())
                if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                    first = std::min(first, c->y());
            g->setGeometry(r);
            const int titleShift = std::max(0, groupContentsRect(g).top() + 1 - scaleY(first));
            it.grown = scaleChildren(g, titleShift);
            r.setHeight(r.height() + it.grown);
            g->setGeometry(r);
            // The last control keeps clear of the bottom frame.
            int last = 0;
            for (QObject* o : g->children())
                if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && !c->isHidden())
                    last = std::max(last, c->geometry().bottom());
            const int below = std::max(0, last - groupContentsRect(g).bottom());
            it.grown += below;
            r.setHeight(r.height() + below);
        }
        it.w->setGeometry(r);
        growth = std::max(growth, shift + it.grown);
    }
    return growth;
}

} // namespace platform
