#include "support/main_window_fixture.h"

#include "distribution/ui/progress_window.h"
#include "distribution/ui/setup_builder.h"
#include "distribution/ui/setup_preview.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

using SetupWindowsAtStart = testsupport::MainWindowTest;

TEST_F(SetupWindowsAtStart, AreCreatedHiddenAndCtrlIOpensTheBuilderModally)
{
    start();
    ASSERT_NE(FCrear_Instalacion, nullptr);
    ASSERT_NE(FPre_Inst, nullptr);
    ASSERT_NE(FProgreso_Inst, nullptr);
    for (QWidget* w : {static_cast<QWidget*>(FCrear_Instalacion), static_cast<QWidget*>(FPre_Inst),
                       static_cast<QWidget*>(FProgreso_Inst)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(FProgreso_Inst->parentWidget(), FCrear_Instalacion);
    EXPECT_TRUE(FProgreso_Inst->isWindow());
    EXPECT_TRUE(FCrear_Instalacion->RutaIcono.isEmpty());
    EXPECT_EQ(FCrear_Instalacion->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());

    activate();
    bool shown = false;
    // Ctrl+I's modal loop keeps keyClick from returning, so a zero-delay timer, run inside that
    // loop, records visibility and modality and closes the builder to let keyClick return.
    QTimer::singleShot(0, FCrear_Instalacion, [&] {
        shown = FCrear_Instalacion->isVisible() && FCrear_Instalacion->isModal();
        FCrear_Instalacion->close();
    });
    QTest::keyClick(main, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(FCrear_Instalacion->isVisible());
}

} // namespace
