/*
 * Creates the About dialog's widgets in buildControls and places the version on the banner. Each
 * show from the application animates the window's size. FormShow starts a 10 ms timer whose first
 * tick, in TimerTimer, stops it, resets step_ and starts a zero-interval timer. growStep then sets
 * the outer width from 0 up to kFullWidth while keeping the height. After that it sets the height
 * from 0 up to kFullHeight. Hiding stops both timers. An event filter on Panel1 and the three
 * links underlines a link under the mouse and clears the underline over the panel or form. A
 * left-button release inside a link hands its address to the platform shell.
 */
#include "ide/ui/about_box.h"

#include "platform/core/app_info.h"
#include "platform/ui/shell.h"

#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

TFAcercaDe* FAcercaDe = nullptr;

const QString TFAcercaDe::kMailText = QStringLiteral("kestrune@example.org");
const QString TFAcercaDe::kMailAddress = QStringLiteral("mailto:kestrune@example.org");
const QString TFAcercaDe::kWebText = QStringLiteral("kestrune.example.org");
const QString TFAcercaDe::kWebAddress = QStringLiteral("https://kestrune.example.org/");
const QString TFAcercaDe::kWebTarqoText = QStringLiteral("tarqo.example.org");
const QString TFAcercaDe::kWebTarqoAddress = QStringLiteral("https://tarqo.example.org/");

namespace {

// Each pixel value from 0 through the full size is one step: 385 width steps and 352 height steps,
// 737 in all.
constexpr int kWidthSteps = TFAcercaDe::kFullWidth + 1;
constexpr int kHeightSteps = TFAcercaDe::kFullHeight + 1;
// The box's text: a font whose line is 13 pixels high, as the links' and the credits'.
constexpr int kTextPixels = 11;
// Room kept between the version and the banner's edges.
constexpr int kBannerMargin = 4;

// The pixel size fixes the text height in pixels, and the family list is tried in order until one
// is available.
QFont sansFont(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFrame* loweredPanel(QWidget* parent, const QString& name, const QRect& r)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setGeometry(r);
    return p;
}

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, const QRect& r,
                  const QFont& font, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps Qt from treating any markup in the string as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setAlignment(align);
    l->setGeometry(r);
    return l;
}

QLabel* linkLabel(QWidget* parent, const QString& name, const QString& text, QPoint at)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(sansFont(kTextPixels));
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    l->move(at);
    // adjustSize fits the label to its text, so the rect() test on release covers only the visible
    // link. Mouse tracking delivers moves without a button held, which the hover underline needs.
    l->adjustSize();
    return l;
}

void setUnderline(QLabel* label, bool on)
{
    QFont f = label->font();
    // Bold, italic and strike-out are cleared as well, so only the underline differs between the
    // two states.
    f.setBold(false);
    f.setItalic(false);
    f.setStrikeOut(false);
    f.setUnderline(on);
    label->setFont(f);
}

} // namespace

TFAcercaDe::TFAcercaDe(QWidget* parent) : DeferredDialog(parent)
{
    setObjectName(QStringLiteral("FAcercaDe"));
    setWindowTitle(QStringLiteral("About Kestrune    "));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setMouseTracking(true);
    resize(377, 328);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // The timer repeats, but TimerTimer stops it on its first tick, so it acts as a 10 ms delay
    // before growing starts.
    Timer->setInterval(10);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    grow_ = new QTimer(this);
    // A zero-interval QTimer fires once the pending window-system events are processed, which
    // gives one growth step per pass of the event loop.
    grow_->setInterval(0);
    connect(grow_, &QTimer::timeout, this, [this] { growStep(); });
}

void TFAcercaDe::buildControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(1, 1, 376, 75);
    Image1->setPixmap(QPixmap(QStringLiteral(":/about_banner.jpg")));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(sansFont(kTextPixels));
    QPalette white = lblVersion->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblVersion->setPalette(white);
    // This is a provisional spot; FormCreate places the label again once its text is set.
    lblVersion->move(329, 61);

    Panel1 = loweredPanel(this, QStringLiteral("Panel1"), QRect(1, 78, 184, 217));
    // Panel1 tracks the mouse so that moves over its free parts reach the filter and clear the two
    // links' underline.
    Panel1->setMouseTracking(true);
    Label1 = textLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("info ;)"),
                       QRect(2, 8, 180, 16), sansFont(kTextPixels, true), Qt::AlignHCenter | Qt::AlignTop);
    Label2 = textLabel(Panel1, QStringLiteral("Label2"),
                       QStringLiteral("Kestrune is an editor and tool set for Tarqo game "
                                      "programs: write, compile and run, keep your graphics "
                                      "and pack the finished game into a setup program.\n\n"
                                      "Programming and graphics:\nthe Kestrune team\n\n"
                                      "Free to use and share."),
                       QRect(6, 28, 172, 140), sansFont(kTextPixels), Qt::AlignHCenter | Qt::AlignTop);
    Label2->setWordWrap(true);
    Mail = linkLabel(Panel1, QStringLiteral("Mail"), kMailText, QPoint(34, 175));
    Web = linkLabel(Panel1, QStringLiteral("Web"), kWebText, QPoint(16, 197));

    Panel2 = loweredPanel(this, QStringLiteral("Panel2"), QRect(188, 78, 189, 217));
    Label4 = textLabel(Panel2, QStringLiteral("Label4"), QStringLiteral("Greets and Thanks go to  "),
                       QRect(2, 8, 185, 16), sansFont(kTextPixels, true), Qt::AlignHCenter | Qt::AlignTop);
    Label5 = textLabel(Panel2, QStringLiteral("Label5"),
                       QStringLiteral("Everyone who writes games in Tarqo, tries each new "
                                      "version, reports what goes wrong and tells us what "
                                      "would help.\n\nThe people who draw, test and translate, "
                                      "and all who share their programs with others."),
                       QRect(6, 28, 177, 160), sansFont(kTextPixels), Qt::AlignHCenter | Qt::AlignTop);
    Label5->setWordWrap(true);
    Panel3 = loweredPanel(Panel2, QStringLiteral("Panel3"), QRect(3, 198, 182, 16));
    Label6 = textLabel(Panel3, QStringLiteral("Label6"), QStringLiteral("- the Kestrune team -"),
                       QRect(1, 1, 180, 14), sansFont(10), Qt::AlignCenter);

    label10 = textLabel(this, QStringLiteral("label10"), QStringLiteral("tarqo:"),
                        QRect(2, 311, 36, 16), sansFont(kTextPixels), Qt::AlignLeft | Qt::AlignTop);
    label10->adjustSize();
    // The link follows its caption after a blank's width at least.
    const int afterCaption = label10->geometry().right() + 1 + label10->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    Web_Tarqo = linkLabel(this, QStringLiteral("Web_Tarqo"), kWebTarqoText, QPoint(std::max(38, afterCaption), 311));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Close "));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFont(sansFont(kTextPixels, true));
    SpeedButton1->setGeometry(187, 297, 190, 31);
    // With no focus policy, a click on Close does not move keyboard focus.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    // Only the links, Panel1's free parts and the window's own background react to the mouse.
    for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(lblVersion),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(Panel3),
                       static_cast<QWidget*>(Label6), static_cast<QWidget*>(label10),
                       static_cast<QWidget*>(SpeedButton1)})
        w->setAttribute(Qt::WA_NoMousePropagation);
    // The moves, presses and releases of these four widgets go to eventFilter before the widget
    // sees them.
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Mail),
                       static_cast<QWidget*>(Web), static_cast<QWidget*>(Web_Tarqo)})
        w->installEventFilter(this);

    FormCreate();
}

void TFAcercaDe::FormCreate()
{
    lblVersion->setText(Version_Programa);
    lblVersion->adjustSize();
    // At its place on the banner, moved in as far as it needs to keep clear of the edges.
    const QRect banner = Image1->geometry().adjusted(kBannerMargin, kBannerMargin, -kBannerMargin, -kBannerMargin);
    // Image1 spans x 1..376 and y 1..75, so the margins leave x 5..372 and y 5..71. For example, a
    // 50×13 label goes to x = min(329, 373 − 50) = 323 and y = min(61, 72 − 13) = 59.
    lblVersion->move(std::min(329, banner.right() + 1 - lblVersion->width()),
                     std::min(61, banner.bottom() + 1 - lblVersion->height()));
}

QSize TFAcercaDe::outerSize() const { return frameGeometry().size(); }

void TFAcercaDe::setOuterSize(int width, int height)
{
    // The frame's size is the difference between the outer geometry and the inner geometry; the
    // max with 0 keeps small outer sizes from giving a negative inner size.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(std::max(0, width - frame.width()), std::max(0, height - frame.height()));
}

bool TFAcercaDe::isGrowing() const { return Timer->isActive() || grow_->isActive(); }

void TFAcercaDe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore, so only a show from
    // the application starts the growth.
    if (!event->spontaneous())
        FormShow();
}

void TFAcercaDe::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        stopGrowing();
}

void TFAcercaDe::FormShow()
{
    // Stopping grow_ first makes a show during growth start over from the delay and step 0.
    grow_->stop();
    Timer->start();
}

void TFAcercaDe::TimerTimer()
{
    Timer->stop();
    step_ = 0;
    grow_->start();
}

// One step per pass of the event loop, so pending events are handled between steps and the
// animation never runs inside itself.
void TFAcercaDe::growStep()
{
    // Steps 0 to 384 set the outer width to step_ and keep the current height.
    if (step_ < kWidthSteps)
        setOuterSize(step_, outerSize().height());
    else
        setOuterSize(kFullWidth, step_ - kWidthSteps);
    if (++step_ >= kWidthSteps + kHeightSteps)
        grow_->stop();
}

void TFAcercaDe::stopGrowing()
{
    Timer->stop();
    grow_->stop();
}

void TFAcercaDe::MailMouseMove(QLabel* link) { setUnderline(link, true); }

void TFAcercaDe::Panel1MouseMove()
{
    setUnderline(Mail, false);
    setUnderline(Web, false);
}

void TFAcercaDe::FormMouseMove() { setUnderline(Web_Tarqo, false); }

// The shell's outcome is not reported.
void TFAcercaDe::MailClick() { platform::shell().open(kMailAddress); }
void TFAcercaDe::WebClick() { platform::shell().open(kWebAddress); }
void TFAcercaDe::Web_TarqoClick() { platform::shell().open(kWebTarqoAddress); }

// close() hides the dialog, and hideEvent then stops any growth still under way.
void TFAcercaDe::SpeedButton1Click() { close(); }

void TFAcercaDe::mouseMoveEvent(QMouseEvent* event)
{
    // Moves arrive here only from the form's own background, because the other children block
    // propagation. Panel1's moves and the links' moves are consumed by the filter.
    FormMouseMove();
    event->accept();
}

bool TFAcercaDe::eventFilter(QObject* watched, QEvent* event)
{
    auto* link = qobject_cast<QLabel*>(watched);
    const bool isLink = link && (link == Mail || link == Web || link == Web_Tarqo);
    switch (event->type()) {
    case QEvent::MouseMove:
        if (isLink)
            MailMouseMove(link);
        else if (watched == Panel1)
            Panel1MouseMove();
        else
            break;
        // Consuming the hover move keeps it from also reaching the form's handler, which would
        // clear Web_Tarqo's underline.
        return true;
    case QEvent::MouseButtonPress:
        // The left press on a link is consumed so the label never handles it; the link acts on the
        // release instead.
        if (isLink && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return true;
        break;
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // A release outside the link's own rectangle, after dragging off it, opens nothing.
        if (!isLink || m->button() != Qt::LeftButton || !link->rect().contains(m->position().toPoint()))
            break;
        if (link == Mail)
            MailClick();
        else if (link == Web)
            WebClick();
        else
            Web_TarqoClick();
        return true;
    }
    default:
        break;
    }
    // Every event the cases above do not consume goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}
