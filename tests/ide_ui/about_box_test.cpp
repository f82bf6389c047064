#include "ide/ui/about_box.h"

#include "platform/core/app_info.h"
#include "support/scripted.h"

#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QEventLoop>

#include <functional>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records the outer size the box takes at every resize while it grows.
class SizeLog : public QObject {
public:
    explicit SizeLog(TFAcercaDe* box) : box_(box) { box->installEventFilter(this); }
    struct Step {
        QSize client;
        QSize outer;
    };
    std::vector<Step> steps;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            steps.push_back({static_cast<QResizeEvent*>(e)->size(), box_->outerSize()});
        return false;
    }

private:
    TFAcercaDe* box_;
};

// Runs the event loop until the condition holds (QTest::qWaitFor sleeps between passes, which
// would stretch the animation, one step per pass).
bool runUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Shows the box the way the Help menu does (from 0 by 0) and waits for the animation.
bool showAndGrow(TFAcercaDe& box)
{
    box.setOuterSize(0, 0);
    box.show();
    return runUntil([&] { return !box.isGrowing(); });
}

void moveMouse(QWidget* w, QPoint at = {2, 2})
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(AboutBox, GrowsToFullSizeOnEveryShowingWidthFirst)
{
    TFAcercaDe box;
    for (int showing = 0; showing < 2; ++showing) {
        SizeLog log(&box);
        ASSERT_TRUE(showAndGrow(box)) << "showing " << showing;
        EXPECT_EQ(box.outerSize(), QSize(384, 351)) << "showing " << showing;
        ASSERT_FALSE(log.steps.empty());
        // Width first (the client keeps the height the caller set), then height at full width.
        int widths = 0, heights = 0, lastWidth = -1, lastHeight = -1;
        for (const SizeLog::Step& s : log.steps) {
            if (s.client.height() == 0) {
                ++widths;
                EXPECT_GE(s.outer.width(), lastWidth);
                lastWidth = s.outer.width();
            } else {
                ++heights;
                EXPECT_EQ(s.outer.width(), 384);
                EXPECT_GE(s.outer.height(), lastHeight);
                lastHeight = s.outer.height();
            }
            if (::testing::Test::HasFailure())
                break;
        }
        EXPECT_GT(widths, 300);
        EXPECT_GT(heights, 300);
        box.SpeedButton1->click();
        EXPECT_FALSE(box.isVisible());
    }
}

TEST(AboutBox, ClosingMidAnimationStopsItAndTheNextShowingGrowsAgain)
{
    TFAcercaDe box;
    box.setOuterSize(0, 0);
    box.show();
    ASSERT_TRUE(runUntil([&] { return box.outerSize().width() > 100; }));
    box.close();
    EXPECT_FALSE(box.isGrowing());
    const QSize atClose = box.outerSize();
    QTest::qWait(50);
    EXPECT_EQ(box.outerSize(), atClose);
    ASSERT_TRUE(showAndGrow(box));
    EXPECT_EQ(box.outerSize(), QSize(384, 351));
}

TEST(AboutBox, DestroyedMidAnimationIsSafe)
{
    QPointer<TFAcercaDe> box = new TFAcercaDe;
    box->setOuterSize(0, 0);
    box->show();
    ASSERT_TRUE(runUntil([&] { return box->outerSize().width() > 50; }));
    QTimer::singleShot(0, box, [&] { delete box.data(); });
    QTest::qWait(50);
    EXPECT_TRUE(box.isNull());
}

TEST(AboutBox, ModalShowingEndsWithTheCloseButton)
{
    TFAcercaDe box;
    box.setOuterSize(0, 0);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &box, [&] {
        if (box.isVisible() && !box.isGrowing())
            box.SpeedButton1->click();
    });
    poll.start(20);
    box.exec();
    EXPECT_EQ(box.outerSize(), QSize(384, 351));
}

TEST(AboutBox, VersionAndTexts)
{
    TFAcercaDe box;
    box.ensureBuilt();
    EXPECT_EQ(box.windowTitle(), "About Kestrune    ");
    EXPECT_EQ(box.lblVersion->text(), Version_Programa);
    EXPECT_EQ(box.Label1->text(), "info ;)");
    EXPECT_EQ(box.Label4->text(), "Greets and Thanks go to  ");
    EXPECT_EQ(box.SpeedButton1->text(), "Close ");
    EXPECT_EQ(box.label10->text(), "tarqo:");
    EXPECT_EQ(box.Image1->geometry(), QRect(1, 1, 376, 75));
    for (QLabel* link : {box.Mail, box.Web, box.Web_Tarqo}) {
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        // The whole address is on screen inside its parent.
        EXPECT_LE(link->geometry().right(), link->parentWidget()->contentsRect().right())
            << link->objectName().toStdString();
    }
}

// What a label's text covers on the box, from its left edge.
QRect textOn(const QLabel* l)
{
    return QRect(l->mapTo(l->window(), QPoint(0, 0)), QSize(l->fontMetrics().horizontalAdvance(l->text()), l->height()));
}

TEST(AboutBox, TextsShareOneFontAndKeepClearOfTheirNeighbours)
{
    TFAcercaDe box;
    box.ensureBuilt();
    // The links are set in the font of the text around them (underline aside).
    const auto sameFont = [](const QLabel* a, const QLabel* b) {
        return a->font().families() == b->font().families() && a->font().pixelSize() == b->font().pixelSize()
            && a->font().bold() == b->font().bold();
    };
    EXPECT_TRUE(sameFont(box.Mail, box.Label2)) << box.Mail->font().pixelSize() << " " << box.Label2->font().pixelSize();
    EXPECT_TRUE(sameFont(box.Web, box.Label2)) << box.Web->font().pixelSize() << " " << box.Label2->font().pixelSize();
    EXPECT_TRUE(sameFont(box.Web_Tarqo, box.label10));
    EXPECT_TRUE(sameFont(box.label10, box.Label2)) << box.label10->font().pixelSize();

    // "tarqo:" ends a blank's width at least before its link starts.
    const int blank = box.label10->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    EXPECT_LT(box.label10->geometry().right(), box.Web_Tarqo->geometry().left());
    EXPECT_LE(textOn(box.label10).right() + blank, textOn(box.Web_Tarqo).left())
        << textOn(box.label10).right() << " " << textOn(box.Web_Tarqo).left();

    // The version lies on the banner with a margin on every side.
    const QRect inner = box.Image1->geometry().adjusted(3, 3, -3, -3);
    for (const QRect version : {textOn(box.lblVersion), box.lblVersion->geometry()})
        EXPECT_TRUE(inner.contains(version)) << version.right() << "," << version.bottom() << " beyond "
                                             << inner.right() << "," << inner.bottom();
}

TEST(AboutBox, BannerIsA376By75Jpeg)
{
    QImageReader reader(QStringLiteral(KESTRUNE_SOURCE_DIR "/resources/about_banner.jpg"));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(376, 75));
}

struct LinkCase {
    const char* name;
    QLabel* TFAcercaDe::*link;
    QString address;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class AboutLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(AboutLinks, ClickHandsTheAddressToTheShellSilently)
{
    TFAcercaDe box;
    box.show();
    testsupport::ScriptedShell shell;
    shell.result = false;   // the shell cannot open it: nothing is reported
    QLabel* link = box.*GetParam().link;
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(shell.opened, QStringList({GetParam().address}));
    QTest::mouseClick(link, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(shell.opened.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, AboutLinks,
    ::testing::Values(LinkCase{"mail", &TFAcercaDe::Mail, TFAcercaDe::kMailAddress},
                      LinkCase{"web", &TFAcercaDe::Web, TFAcercaDe::kWebAddress},
                      LinkCase{"web_tarqo", &TFAcercaDe::Web_Tarqo, TFAcercaDe::kWebTarqoAddress}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AboutBox, HoverUnderlinesUntilTheRightAreaClearsIt)
{
    TFAcercaDe box;
    box.show();
    const auto underlined = [](QLabel* l) { return l->font().underline(); };
    for (QLabel* link : {box.Mail, box.Web, box.Web_Tarqo}) {
        moveMouse(link);
        EXPECT_TRUE(underlined(link)) << link->objectName().toStdString();
        EXPECT_FALSE(link->font().bold());
    }
    // Over Panel2 and over Panel1's labels nothing changes.
    moveMouse(box.Panel2);
    moveMouse(box.Label2);
    EXPECT_TRUE(underlined(box.Web));
    EXPECT_TRUE(underlined(box.Web_Tarqo));
    // A free part of Panel1 clears Mail and Web only.
    moveMouse(box.Panel1, QPoint(2, 215));
    EXPECT_FALSE(underlined(box.Mail));
    EXPECT_FALSE(underlined(box.Web));
    EXPECT_TRUE(underlined(box.Web_Tarqo));
    // The window's own background clears Web_Tarqo.
    moveMouse(&box, QPoint(186, 300));
    EXPECT_FALSE(underlined(box.Web_Tarqo));
    // The underline lasts from one showing to the next.
    moveMouse(box.Web);
    box.close();
    box.show();
    EXPECT_TRUE(underlined(box.Web));
}

} // namespace
