// Tesmor's window as it opens: slots, summary, options, folder browser, Exit, damaged programs.
#include "setup_fixture.h"
#include "support/caption_fit.h"

#include "distribution/ui/setup_preview.h"
#include "setup_stub/core/tesmor_settings.h"
#include "shared/default_layout.h"
#include "platform/core/picture_place.h"
#include "platform/ui/layout_scale.h"
#include "support/bitmap_fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <array>

using namespace testsupport;
using setup::Slot;

namespace {

class SetupWindow : public SetupWindowTest {};

} // namespace

// Untouched text slots show their text and padding spaces as they stand; the summary counts all 3
// files, the empty one included, and 10 + 0 + 5 = 15 bytes.
TEST_F(SetupWindow, UntouchedSlotsAndTheSummaryOfThePackage)
{
    open({{"\\a.bin", QByteArray(10, 'a')}, {"\\b\\vacio", ""}, {"\\c", QByteArray(5, 'c')}});
    EXPECT_EQ(ins->windowTitle(), QStringLiteral("CAPTION") + QString(94, QLatin1Char(' ')));
    EXPECT_EQ(ins->Info->toPlainText(), QStringLiteral("INFO") + QString(2997, QLatin1Char(' ')));
    EXPECT_EQ(ins->edRuta->text(), QStringLiteral("RUTA") + QString(97, QLatin1Char(' ')));
    EXPECT_EQ(ins->lblNArchivos->text(), "Archivos totales:    3");
    EXPECT_EQ(ins->lblTamanyoTotal->text(), "Espacio requerido: 15 bytes");
    EXPECT_FALSE(ins->CheckEscritorio->isChecked());
    EXPECT_FALSE(ins->CheckInicio->isChecked());
    EXPECT_TRUE(ins->btnInstalar->isEnabled());
    EXPECT_EQ(ins->btnInstalar->text(), "Install! ");
    EXPECT_TRUE(ins->lblNArchivos->isVisible());
    EXPECT_FALSE(ins->ProgresoTotal->isVisible());
    EXPECT_TRUE(prompts.shown.empty());

    // The window shows the layout's picture and carries the layout's icon.
    const QImage picture = ins->PImagen->pixmap().toImage();
    // The picture is drawn at the size picturePlace gives for a 116 x 290 picture in the label's
    // contents rectangle.
    EXPECT_EQ(picture.size(), platform::picturePlace(ins->PImagen->contentsRect(), QSize(116, 290)).size());
    const QImage icon = ins->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    static constexpr setup::LayoutBytes layout = setup::makeDefaultLayout();
    const auto pixels = tesmor::iconPixels(
        setup::iconBytes(QByteArrayView(reinterpret_cast<const char*>(layout.data()), layout.size())));
    // The icon pixels are read row by row, 32 to a row, so pixel (16, 20) is entry 20 * 32 + 16.
    EXPECT_EQ(icon.pixel(16, 20), pixels[20 * 32 + 16]);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the mask makes the corner transparent";

    const QStringList unfit = captionsThatDoNotFit(ins.get());
    EXPECT_TRUE(unfit.isEmpty()) << unfit.join("\n").toStdString();
    // AlternarProgreso switches between the summary and the progress panels; the captions are
    // checked in both states, and the second call switches back.
    ins->AlternarProgreso();
    EXPECT_FALSE(ins->lblNArchivos->isVisible());
    EXPECT_TRUE(ins->PanelArchivo->isVisible());
    EXPECT_TRUE(ins->ProgresoTotal->isVisible());
    const QStringList unfitProgress = captionsThatDoNotFit(ins.get());
    EXPECT_TRUE(unfitProgress.isEmpty()) << unfitProgress.join("\n").toStdString();
    // The grab is saved to the system temp folder so the window can be looked at after the run.
    ins->grab().save(QDir::tempPath() + "/tesmor_window.png");
    ins->AlternarProgreso();
    EXPECT_TRUE(ins->lblNArchivos->isVisible());
    EXPECT_FALSE(ins->PanelTotal->isVisible());
}

TEST_F(SetupWindow, TheBuildersPreviewDrawsItsButtonsAsThisWindowDoes)
{
    open({});
    ins->show();
    TFPre_Inst preview;
    preview.show();
    QApplication::processEvents();
    // The same place across, the same margin to the window's right and bottom edges.
    const auto fromEdges = [](const QWidget* b) {
        const QWidget* w = b->window();
        // geometry().right() is x + width - 1, so width - 1 - right is the gap to the right edge:
        // a 400 wide window with a button ending at 389 leaves 10.
        return std::array<int, 3>{b->x(), w->width() - 1 - b->geometry().right(),
                                  w->height() - 1 - b->geometry().bottom()};
    };
    // The preview's Button1 and Button3 must sit at the same offsets as Install and Exit.
    EXPECT_EQ(fromEdges(preview.Button1), fromEdges(ins->btnInstalar));
    EXPECT_EQ(fromEdges(preview.Button3), fromEdges(ins->btnSalir));
    EXPECT_GT(fromEdges(ins->btnSalir)[1], 0) << "a margin right of Exit";
    EXPECT_GT(fromEdges(ins->btnSalir)[2], 0) << "a margin below Exit";
    EXPECT_EQ(preview.width(), ins->width());
}

TEST_F(SetupWindow, WrittenSlotsAndTheImageAlone)
{
    const SetupProgram program = writeSetupProgram(
        dir,
        [](QByteArray& image, const setup::LayoutPlace& place) {
            setup::writeTextSlot(image, place, Slot::Titulo, "Mi juego \xc3\xb1");
            // A "\r\n" in the slot becomes a single line break in the text box.
            setup::writeTextSlot(image, place, Slot::Informacion, "Linea 1\r\nLinea 2");
            setup::writeTextSlot(image, place, Slot::RutaInicial, "~/TGames/");
            setup::writeOption(image, place, Slot::AccesoEscritorio, true);
            setup::writeOption(image, place, Slot::AccesoMenuInicio, true);
        },
        {}, nullptr);
    // Nothing behind the image: a package of 0 files.
    QFile::resize(program.path, QFileInfo(program.path).size() - 5);
    openProgram(program);
    EXPECT_EQ(ins->windowTitle(), QString::fromUtf8("Mi juego ñ"));
    EXPECT_EQ(ins->Info->toPlainText(), "Linea 1\nLinea 2");
    EXPECT_EQ(ins->edRuta->text(), "~/TGames/");
    EXPECT_TRUE(ins->CheckEscritorio->isChecked());
    EXPECT_TRUE(ins->CheckInicio->isChecked());
    EXPECT_TRUE(ins->AccesoEscritorio);
    EXPECT_EQ(ins->lblNArchivos->text(), "Archivos totales:    0");
    EXPECT_EQ(ins->lblTamanyoTotal->text(), "Espacio requerido: 0 bytes");
    EXPECT_TRUE(prompts.shown.empty());

    // Clicking a box changes its option.
    QTest::mouseClick(ins->CheckEscritorio, Qt::LeftButton);
    // The box changes its own option only; the start-menu option stays set.
    EXPECT_FALSE(ins->AccesoEscritorio);
    EXPECT_TRUE(ins->AccesoMenuInicio);
    QTest::mouseClick(ins->CheckEscritorio, Qt::LeftButton);
    EXPECT_TRUE(ins->AccesoEscritorio);
}

TEST_F(SetupWindow, BrowseAddsTheSlashAndCancelChangesNothing)
{
    open({});
    // The cases run in order on the same window, so a cancel shows the "/" the previous choice
    // left.
    const struct {
        std::optional<QString> chosen;
        QString shown;
    } cases[] = {
        {QStringLiteral("/home/ana/Juegos"), QStringLiteral("/home/ana/Juegos/")},
        {QStringLiteral("/"), QStringLiteral("/")},
        {std::nullopt, QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        if (c.chosen)
            dialogs.choose(*c.chosen);
        else
            dialogs.cancel();
        QTest::mouseClick(ins->btnBuscar, Qt::LeftButton);
        EXPECT_EQ(ins->edRuta->text(), c.shown);
    }
    // The cancelled dialog counts as a call too, so there are three; each opens as a folder
    // chooser with the title checked below.
    ASSERT_EQ(dialogs.calls.size(), 3u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Folder);
    EXPECT_EQ(dialogs.calls[0].spec.title, "Elige el directorio de instalacion");
}

TEST_F(SetupWindow, ExitBeforeAnInstallationEndsWithoutAQuestion)
{
    // With no run in progress, Exit ends the program at once, with no question.
    open({{"\\a", "x"}});
    QTest::mouseClick(ins->btnSalir, Qt::LeftButton);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SetupWindow, DamagedProgramsShowAnErrorAndInstallNothing)
{
    const QByteArray good = packageBytes({{"\\a.txt", "abc"}, {"\\d\\e", "0123456789"}});
    std::vector<std::pair<std::string, SetupProgram>> programs;
    // Every truncated prefix of the package (the image alone is a package of 0 files).
    for (qsizetype n = 1; n < good.size(); ++n) {
        const QByteArray tail = good.first(n);
        programs.push_back({"prefix " + std::to_string(n), writeSetupProgram(dir, {}, {}, &tail)});
    }
    // File names in the package that climb out of the folder, are only a separator, end in one,
    // hold a "/", or lack the leading "\".
    const char* hostile[] = {"\\..\\x", "\\a\\..\\..\\x", "\\", "\\a\\", "\\/etc/x", "x"};
    for (const char* name : hostile) {
        QByteArray tail("INST\x01\x01\0\0\0", 9);
        tail.append(static_cast<char>(strlen(name))).append(4, '\0').append(name).append('z');
        programs.push_back({std::string("name ") + name, writeSetupProgram(dir, {}, {}, &tail)});
    }
    // Main files that point outside the folder or are empty are refused too, as are the start-menu
    // folder and the shortcut name below.
    const char* mains[] = {"../fuera", "/etc/passwd", "a\\..\\..\\b", ""};
    for (const char* m : mains)
        programs.push_back({std::string("main file ") + m,
                            writeSetupProgram(dir,
                                              [m](QByteArray& image, const setup::LayoutPlace& place) {
                                                  setup::writeTextSlot(image, place, Slot::ArchivoPrincipal, m);
                                              },
                                              {{"\\a", "x"}})});
    programs.push_back({"start-menu folder", writeSetupProgram(dir,
                                                               [](QByteArray& image, const setup::LayoutPlace& place) {
                                                                   setup::writeTextSlot(image, place, Slot::CarpetaMenuInicio,
                                                                                        "..\\juego.lnk");
                                                               },
                                                               {{"\\a", "x"}})});
    programs.push_back({"shortcut name", writeSetupProgram(dir,
                                                           [](QByteArray& image, const setup::LayoutPlace& place) {
                                                               setup::writeTextSlot(image, place, Slot::NombreAccesoDirecto,
                                                                                    "a\\b.lnk");
                                                           },
                                                           {{"\\a", "x"}})});

    for (const auto& [what, program] : programs) {
        SCOPED_TRACE(what);
        // The reply is queued before opening, because the error prompt appears while the window
        // opens.
        prompts.answer(platform::ButtonOk);
        openProgram(program);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_TRUE(prompts.shown[0].text.startsWith("El programa de instalacion esta dañado: "))
            << prompts.shown[0].text.toStdString();
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_FALSE(ins->btnInstalar->isEnabled());
        ins->edRuta->setText(target());
        // Even a direct call to the click handler, which bypasses the disabled button, writes
        // nothing.
        ins->btnInstalarClick();
        EXPECT_FALSE(QFileInfo::exists(target())) << "nothing written";
        EXPECT_FALSE(ins->Instalando);
        // Clearing the prompts and closing the window let each program be checked on its own.
        prompts.shown.clear();
        ins.reset();
    }
}

// With a font wider than it is tall the place of the picture grows more across than down; the
// picture keeps its proportions (one factor both ways) and sits centred in its place.
TEST_F(SetupWindow, ThePictureIsScaledByOneFactorBothWaysAndCentred)
{
    const QFont original = QApplication::font();
    QFont wide = original;
    wide.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    QApplication::setFont(wide);
    // The test only means something if the wide font makes the scale across clearly larger than
    // the scale down.
    ASSERT_GT(platform::layoutScaleX() - platform::layoutScaleY(), 0.1);

    // A picture all of one colour: palette entry 0 red, every pixel 0.
    QByteArray bitmap = bitmapFile(116, 290, 8);
    bitmap.replace(54, 4, QByteArray("\x00\x00\xff\x00", 4));
    // All pixels are set to 0 after the pixel offset.
    bitmap.replace(setup::kPicturePixels, 116 * 290, QByteArray(116 * 290, '\0'));
    open({}, [&](QByteArray& image, const setup::LayoutPlace& place) { setup::writePicture(image, place, bitmap); });
    const QImage shown = ins->PImagen->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The font is restored right after the grab, before any check can fail and leave it changed.
    QApplication::setFont(original);

    QRect red;
    // The red area is the bounding box of the strongly red pixels; the thresholds allow for the
    // smoothing of scaled edges.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                red |= QRect(x, y, 1, 1);
        }
    const QRect place = ins->PImagen->contentsRect();
    ASSERT_FALSE(red.isEmpty());
    // One factor both ways keeps the ratio at 116 / 290 = 0.4, within 0.01.
    EXPECT_NEAR(double(red.width()) / red.height(), 116.0 / 290.0, 0.01)
        << red.width() << " x " << red.height() << " in " << place.width() << " x " << place.height();
    EXPECT_EQ(red, platform::picturePlace(place, QSize(116, 290)));
    // Within 1 pixel, because an odd number of leftover pixels cannot be split evenly between the
    // two sides.
    EXPECT_LE(std::abs((red.left() - place.left()) - (place.right() - red.right())), 1) << "centred across";
    EXPECT_LE(std::abs((red.top() - place.top()) - (place.bottom() - red.bottom())), 1) << "centred down";
    EXPECT_EQ(red.height(), place.height()) << "as tall as its place: the font's smaller scale";
}
