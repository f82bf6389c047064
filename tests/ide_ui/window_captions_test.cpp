// Every window of the IDE core shows every caption whole at the application's font, and carries
// the program's icon.
#include "support/caption_fit.h"
#include "support/main_window_fixture.h"

#include "ide/ui/about_box.h"
#include "ide/ui/config_window.h"
#include "ide/ui/find_dialog.h"
#include "ide/ui/goto_line.h"
#include "ide/ui/initial_code_window.h"
#include "ide/ui/log_window.h"
#include "ide/ui/new_scheme_dialog.h"
#include "ide/ui/save_scheme_dialog.h"
#include "platform/ui/window_frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include <functional>

using testsupport::captionsThatDoNotFit;
using testsupport::MainWindowTest;

namespace {

struct Window {
    const char* name;
    QWidget* widget;
};

TEST_F(MainWindowTest, EveryCaptionOfEveryWindowFits)
{
    start();
    main->showMaximized();
    main->AbrirArchivo(source(QStringLiteral("w.prg")));
    const Window windows[] = {
        {"main window", main},
        {"editor window", main->activeEditor()},
        {"About box", FAcercaDe},
        {"log window", FLog},
        {"save-scheme dialog", FGuardar_Contraste},
        {"initial-code editor", FCodigo_Inicial},
        {"go-to-line dialog", FIr_Linea},
        {"new-scheme dialog", FNuevo_Contraste},
        {"find dialog", main->Busqueda},
    };
    for (const Window& w : windows) {
        ASSERT_NE(w.widget, nullptr) << w.name;
        if (w.widget == FAcercaDe) {
            // Measured at its full size, once it has grown.
            FAcercaDe->show();
            QElapsedTimer t;
            t.start();
            while (FAcercaDe->isGrowing() && t.elapsed() < 20000)
                QApplication::processEvents();
            ASSERT_FALSE(FAcercaDe->isGrowing());
        }
        const QStringList bad = captionsThatDoNotFit(w.widget);
        EXPECT_TRUE(bad.isEmpty()) << w.name << ":\n" << bad.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(w.widget->window()->windowIcon().pixmap(16).toImage(), programIcon().pixmap(16).toImage())
            << w.name;
        if (w.widget != main && w.widget != main->activeEditor())
            w.widget->hide();
    }
    // The settings window, page by page; a named scheme enables its controls.
    FConfig->show();
    for (int page = 0; page < FConfig->Paginas->count(); ++page) {
        FConfig->Paginas->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList bad = captionsThatDoNotFit(FConfig);
        EXPECT_TRUE(bad.isEmpty()) << "settings page " << page << ":\n"
                                   << bad.join(QLatin1Char('\n')).toStdString();
    }
}

// Every control lies inside the main window at every size it takes: its own (the size it
// restores to), the Parts' 454 x 404, its smallest, maximized, each also with a stored log panel
// taller than the screen.
TEST_F(MainWindowTest, EveryControlOfTheMainWindowLiesInsideItAtEverySize)
{
    struct Size {
        const char* name;
        std::function<void(TFMain*)> take;
    };
    const Size sizes[] = {
        {"its own size", [](TFMain* m) { m->show(); }},
        {"454 x 404", [](TFMain* m) { m->resize(454, 404); m->show(); }},
        {"its smallest", [](TFMain* m) { m->show(); m->resize(1, 1); }},
        {"maximized", [](TFMain* m) { m->showMaximized(); }},
        {"resized from maximized", [](TFMain* m) { m->showMaximized(); QApplication::processEvents(); m->showNormal(); m->resize(500, 420); }},
    };
    const QByteArray configs[] = {QByteArray(), QByteArray("[config]\r\ntama\xF1o_panel_logs=1022\r\n")};
    for (const QByteArray& config : configs) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(size.name) + (config.isEmpty() ? "" : ", stored panel 1022"));
            if (config.isEmpty())
                start();
            else
                startWith(config);
            size.take(main);
            QApplication::processEvents();
            const QStringList bad = captionsThatDoNotFit(main);
            EXPECT_TRUE(bad.isEmpty()) << main->width() << "x" << main->height() << ":\n"
                                       << bad.join(QLatin1Char('\n')).toStdString();
            TearDown();
        }
    }
}

} // namespace
