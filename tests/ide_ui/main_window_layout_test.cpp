// The main window's log panel: its height stays within the window, and its entries show whole.
#include "support/main_window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using testsupport::MainWindowTest;

namespace {

// The Splitter bar dragged by dy pixels (up is negative).
void drag(QWidget* bar, int dy)
{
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
    EXPECT_EQ(main->logPanelHeight(), 0);
}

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
