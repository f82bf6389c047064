// The main window's log panel: its height stays within the window, and its entries show whole.
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using testsupport::MainWindowTest;

namespace {

// The Splitter bar dragged by dy pixels (up is negative).
void drag(QWidget* bar, int dy)
{
    // Presses one pixel below the bar's top at its horizontal centre, moves by dy in global
    // coordinates with the left button held, and releases there. The events are sent straight to
    // the bar, so no real mouse is needed.
    const QPointF local(bar->width() / 2.0, 1);
    const QPointF global = bar->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    const QPointF to = global + QPointF(0, dy);
    QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(to), to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
}

// A stored height of 1022 cannot fit: the panel is cut so the maximized frame fits the screen and
// the editor area keeps more than 40 pixels. Closing writes the cut value, not 1022.
TEST_F(MainWindowTest, StoredLogPanelTallerThanTheScreenIsClampedAndWrittenBack)
{
    startWith(QByteArray("[config]\r\ntama\xF1o_panel_logs=1022\r\n"));
    main->showMaximized();
    QApplication::processEvents();
    const int screenHeight = main->screen()->availableGeometry().height();
    EXPECT_LT(main->logPanelHeight(), 1022);
    EXPECT_LE(main->frameGeometry().height(), screenHeight);
    EXPECT_GT(main->Mdi->height(), 40);
    main->FormClose();
    EXPECT_TRUE(configBytes().contains("tama\xF1o_panel_logs=" + QByteArray::number(main->logPanelHeight())))
        << configBytes().toStdString();
}

// Dragging up by 40 grows the panel by exactly 40. A 5000-pixel drag up stops at
// maxLogPanelHeight, and one down stops at minLogPanelHeight.
TEST_F(MainWindowTest, SplitterDragKeepsRoomForTheEditorArea)
{
    start();
    main->showMaximized();
    QApplication::processEvents();
    const int before = main->logPanelHeight();
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), -40);
    EXPECT_EQ(main->logPanelHeight(), before + 40);
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), -5000);
    QApplication::processEvents();
    EXPECT_LE(main->frameGeometry().height(), main->screen()->availableGeometry().height());
    EXPECT_GT(main->Mdi->height(), 40);
    EXPECT_EQ(main->logPanelHeight(), main->maxLogPanelHeight());
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), 5000);
    EXPECT_EQ(main->logPanelHeight(), main->minLogPanelHeight());
}

// The panel, its splitter and the editor area all lie within the client area, each with its
// room: the panel shows its page tabs and a whole entry, and the splitter can be grabbed.
void expectPanelWithinTheWindow(TFMain* main)
{
    QWidget* central = main->centralWidget();
    QWidget* bar = main->findChild<QWidget*>(QStringLiteral("Splitter"));
    // Panel and splitter rectangles are mapped into central-widget coordinates so they compare
    // directly with its client rectangle.
    const QRect panel(main->Panel_Errores->mapTo(central, QPoint(0, 0)), main->Panel_Errores->size());
    const QRect splitter(bar->mapTo(central, QPoint(0, 0)), bar->size());
    EXPECT_GE(main->logPanelHeight(), main->minLogPanelHeight());
    EXPECT_EQ(main->Panel_Errores->height(), main->logPanelHeight());
    EXPECT_LE(panel.bottom(), central->rect().bottom());
    // The splitter lies wholly above the panel, with no overlap.
    EXPECT_LE(splitter.bottom(), panel.top());
    EXPECT_GE(splitter.top(), 0);
    EXPECT_GE(main->Mdi->height(), 40);
    // One entry shows whole below the page tabs.
    main->Log_TQC->addItem(QStringLiteral("tqc.exe -> una linea"));
    main->Paginas->setCurrentWidget(main->Log_TQC);
    QApplication::processEvents();
    // The added entry must fit whole inside the list's viewport; it is cleared afterwards so the
    // caller's later checks see an empty log.
    const QRect entry = main->Log_TQC->visualItemRect(main->Log_TQC->item(0));
    EXPECT_TRUE(main->Log_TQC->viewport()->rect().contains(entry))
        << entry.top() << ".." << entry.bottom() << " in " << main->Log_TQC->viewport()->height();
    main->Log_TQC->clear();
}

// In a 454x404 window the splitter dragged to the bottom leaves the panel at its minimum, which is
// taller than the tab bar, so an entry can still show.
TEST_F(MainWindowTest, SplitterDraggedToTheBottomKeepsThePanelAfterARestart)
{
    start();
    main->resize(454, 404);
    main->show();
    QApplication::processEvents();
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), 5000);
    QApplication::processEvents();
    const int least = main->minLogPanelHeight();
    EXPECT_GT(least, main->Paginas->tabBar()->sizeHint().height());
    EXPECT_EQ(main->logPanelHeight(), least);
    expectPanelWithinTheWindow(main);
    main->FormClose();
    // The stored line is matched with its CR LF, so the whole number must match, not only a prefix
    // of a longer one.
    const QByteArray stored = "tama\xF1o_panel_logs=" + QByteArray::number(least) + "\r\n";
    EXPECT_TRUE(configBytes().contains(stored)) << configBytes().toStdString();

    // The next start reads the panel back at its minimum, and the splitter still drags it up.
    TearDown();
    start();
    main->resize(454, 404);
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(main->logPanelHeight(), least);
    EXPECT_TRUE(main->Panel_Errores->isVisible());
    expectPanelWithinTheWindow(main);
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), -60);
    EXPECT_EQ(main->logPanelHeight(), least + 60);
}

// Stored values 0, 1 and -5 lie below the minimum and give it; 1022 exceeds the room and gives the
// maximum. Each is checked at two window sizes.
TEST_F(MainWindowTest, StoredPanelHeightIsFittedToTheWindowAtStartAndEveryResize)
{
    struct Case {
        const char* value;
        bool tallest;   // true: as tall as the window allows; false: the minimum
    };
    const Case values[] = {{"0", false}, {"1", false}, {"1022", true}, {"-5", false}};
    const QSize sizes[] = {QSize(454, 404), QSize(1000, 600)};
    for (const Case& c : values) {
        for (const QSize& size : sizes) {
            SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(size.width()) + "x"
                         + std::to_string(size.height()));
            startWith(QByteArray("[config]\r\ntama\xF1o_panel_logs=") + c.value + "\r\n");
            main->resize(size);
            main->show();
            QApplication::processEvents();
            // The window keeps its size; the panel takes what the window leaves it.
            EXPECT_EQ(main->size(), size);
            EXPECT_EQ(main->logPanelHeight(), c.tallest ? main->maxLogPanelHeight() : main->minLogPanelHeight());
            expectPanelWithinTheWindow(main);
            TearDown();
        }
    }
}

// At 454x404 the 1022 request is cut to small. At 1000x600, 196 pixels taller, the request is
// still not met, so the panel takes all 196, and it gives them back on shrinking.
TEST_F(MainWindowTest, ResizedWindowFitsThePanelAgain)
{
    startWith(QByteArray("[config]\r\ntama\xF1o_panel_logs=1022\r\n"));
    main->resize(454, 404);
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(main->size(), QSize(454, 404));
    const int small = main->logPanelHeight();
    expectPanelWithinTheWindow(main);

    // Taller: the panel grows towards the height asked for; shorter again: it shrinks back.
    main->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(main->size(), QSize(1000, 600));
    EXPECT_EQ(main->logPanelHeight(), small + 196);
    expectPanelWithinTheWindow(main);
    main->resize(454, 404);
    QApplication::processEvents();
    EXPECT_EQ(main->logPanelHeight(), small);
    expectPanelWithinTheWindow(main);

    // A height asked for below the room stays as it is through resizes.
    drag(main->findChild<QWidget*>(QStringLiteral("Splitter")), 40);
    const int dragged = main->logPanelHeight();
    main->resize(1000, 600);
    QApplication::processEvents();
    EXPECT_EQ(main->logPanelHeight(), dragged);
    main->FormClose();
    EXPECT_TRUE(configBytes().contains("tama\xF1o_panel_logs=" + QByteArray::number(dragged) + "\r\n"));
}

// Neither log list elides: the long item is at least as wide as its text, and the horizontal
// scroll bar has room to move.
TEST_F(MainWindowTest, LongLogEntriesScrollSidewaysAndShowWhole)
{
    start();
    main->showMaximized();
    const QString line = QStringLiteral("tqc.exe -> ") + QString(256, QLatin1Char('w'));
    for (QListWidget* log : {main->Log_TQC, main->Log_TQI}) {
        log->addItem(QStringLiteral("short"));
        log->addItem(line);
        main->Paginas->setCurrentWidget(log);
        QApplication::processEvents();
        const QRect r = log->visualItemRect(log->item(1));
        EXPECT_GE(r.width(), log->fontMetrics().horizontalAdvance(line)) << log->objectName().toStdString();
        EXPECT_GT(log->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(log->textElideMode(), Qt::ElideNone);
    }
}

} // namespace
