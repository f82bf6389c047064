/*
 * Tests the builder's installation preview. Each test fills in the fixture's builder b, clicks the
 * preview button, and checks the preview window's fields, its picture and its inert controls while
 * it is up. previewWhile queues its checks on a zero timer before the click. They can only run if
 * the click does not return until the preview closes, so the test relies on the preview being
 * shown modally. The picture checks compare a grab of the picture widget with the rectangle
 * platform::picturePlace gives for a 116 x 290 picture in a place of that widget's size.
 * Screenshots are saved only when an environment variable names a folder.
 */
#include "builder_fixture.h"

#include "support/bitmap_fixtures.h"
#include "support/caption_fit.h"
#include "platform/core/picture_place.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class SetupPreview : public BuilderTest {
protected:
    // Clicks "Preview Installation" and runs fn while the preview is on the screen, then Exit.
    void previewWhile(std::function<void()> fn)
    {
        bool ran = false;
        // The timer fires at the first event processing after this point, which happens inside the
        // modal showing of the preview. With preview as the context object, the functor is dropped
        // if the preview is destroyed first.
        QTimer::singleShot(0, preview, [&] {
            ran = true;
            EXPECT_TRUE(preview->isVisible());
            EXPECT_TRUE(preview->isModal());
            fn();
            // Clicking Exit closes the preview so the outer click can return; without it the test
            // would wait on the modal window forever.
            QTest::mouseClick(preview->Button3, Qt::LeftButton);
        });
        QTest::mouseClick(b->Previsualizar_Inst, Qt::LeftButton);
        // If ran is still false, the click returned before any event processing, meaning the
        // preview was not held open modally.
        EXPECT_TRUE(ran);
        EXPECT_FALSE(preview->isVisible());
    }
    // The picture place as it shows on the screen.
    QImage picture() const { return preview->PImagen->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Where the setup program draws its picture in the same place.
    QRect drawn() const
    {
        // The place is computed in a rectangle at 0,0 with the widget's own size, so its
        // coordinates are pixels of the grabbed image directly.
        return platform::picturePlace(QRect(QPoint(0, 0), preview->PImagen->size()), QSize(116, 290));
    }
    // The picture fills the place it is drawn into, scaled by one factor, centred; around it the
    // window's background shows.
    void expectDrawnAsTheSetupProgramDraws()
    {
        const QImage shown = picture();
        ASSERT_EQ(shown.size(), preview->PImagen->size());
        const QRect r = drawn();
        // The tolerance allows for rounding to whole pixels; for example, a place of 232 x 580
        // gives a factor of 2.0 across and 2.0 down.
        EXPECT_NEAR(double(r.width()) / 116, double(r.height()) / 290, 0.01) << "one factor both ways";
        // QRect::right() is left + width - 1, so the right margin is width - 1 - right. Margins
        // within one pixel of each other allow for an odd leftover pixel.
        EXPECT_LE(std::abs(r.left() - (shown.width() - 1 - r.right())), 1) << "centred across";
        EXPECT_LE(std::abs(r.top() - (shown.height() - 1 - r.bottom())), 1) << "centred down";
        const QRgb background = preview->palette().color(QPalette::Window).rgb();
        // Each corner of the place must show picture rather than background, so the scaled picture
        // reaches every edge of its place.
        for (const QPoint p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            EXPECT_NE(shown.pixel(p), background) << p.x() << "," << p.y();
        // Margins are sampled only where the place leaves room; a place that touches the widget's
        // edge has no pixel beyond it.
        if (r.left() > 0) {
            EXPECT_EQ(shown.pixel(r.left() - 1, r.center().y()), background) << "nothing beside the picture";
        }
        if (r.right() < shown.width() - 1) {
            EXPECT_EQ(shown.pixel(r.right() + 1, r.center().y()), background) << "nothing beside the picture";
        }
        if (r.top() > 0) {
            EXPECT_EQ(shown.pixel(r.center().x(), r.top() - 1), background) << "nothing above the picture";
        }
    }
    // The colour shown at a point of the 116 x 290 picture.
    QRgb shownAt(double x, double y) const
    {
        const QRect r = drawn();
        // Maps picture coordinates through the place's scale. With a place 232 wide starting at x
        // = 10, x = 29 gives 10 + int(29 * 232 / 116) = 68.
        return picture().pixel(r.left() + int(x * r.width() / 116), r.top() + int(y * r.height() / 290));
    }
    // Screenshots for looking at, when KESTRUNE_SCREENSHOTS names a folder.
    void screenshot(QWidget* w, const QString& name)
    {
        // When the variable is unset, qEnvironmentVariable returns an empty string, so nothing is
        // saved.
        const QString folder = qEnvironmentVariable("KESTRUNE_SCREENSHOTS");
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(name));
    }
};

TEST_F(SetupPreview, ShowsTheBuildersValuesAsTheSetupProgramWill)
{
    // The sizes 10, 0 and 5 add up to the 15 bytes expected below, and the empty file still counts
    // among the 3 files.
    addFiles({{"juego.exe", 10}, {"datos.dat", 0}, {"musica.ogg", 5}});
    b->edCaption->setText("Instalar Mi Juego");
    b->Info->setPlainText("Un juego.\nDe Tarqo.");
    b->CheckInicio->setChecked(false);
    b->edRuta->setText("~/Juegos/Mi juego/");
    previewWhile([&] {
        EXPECT_EQ(preview->windowTitle(), "Instalar Mi Juego");
        EXPECT_EQ(preview->PInfo->toPlainText(), "Un juego.\nDe Tarqo.");
        // The desktop box is left at the builder's starting value, which the preview is expected
        // to show as checked.
        EXPECT_TRUE(preview->PCheckEscritorio->isChecked());
        EXPECT_FALSE(preview->PCheckInicio->isChecked());
        EXPECT_EQ(preview->PedRuta->text(), "~/Juegos/Mi juego/");
        EXPECT_EQ(preview->PNArchivos->text(), "Archivos totales:    3");
        EXPECT_EQ(preview->PEspacio->text(), "Espacio requerido: 15 bytes");
        expectDrawnAsTheSetupProgramDraws();
        // Its check boxes stay as the builder has them; Install and "..." do nothing.
        QTest::mouseClick(preview->PCheckEscritorio, Qt::LeftButton);
        QTest::mouseClick(preview->PCheckInicio, Qt::LeftButton);
        EXPECT_TRUE(preview->PCheckEscritorio->isChecked());
        EXPECT_FALSE(preview->PCheckInicio->isChecked());
        // After clicking both buttons, the preview must still be visible, so neither one closes
        // it.
        QTest::mouseClick(preview->Button1, Qt::LeftButton);
        QTest::mouseClick(preview->btn, Qt::LeftButton);
        EXPECT_TRUE(preview->isVisible());
        // Any captions returned are joined one per line into the failure message.
        const QStringList bad = testsupport::captionsThatDoNotFit(preview);
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
        // Equal cache keys show that the preview carries the application's own window icon.
        EXPECT_EQ(preview->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        screenshot(preview, "preview.png");
    });
    EXPECT_EQ(b->edCaption->text(), "Instalar Mi Juego");
}

TEST_F(SetupPreview, WithNoRowsAndNoCaption)
{
    previewWhile([&] {
        EXPECT_EQ(preview->windowTitle(), "");
        // An empty builder still gives the same label layout, with counts of zero.
        EXPECT_EQ(preview->PNArchivos->text(), "Archivos totales:    0");
        EXPECT_EQ(preview->PEspacio->text(), "Espacio requerido: 0 bytes");
    });
}

TEST_F(SetupPreview, ThePictureIsCutAt116x290ThenDrawnAsTheSetupProgramDrawsIt)
{
    // The preview is the setup window at this font's scale, which is not the same both ways.
    preview->ensureBuilt();
    // Because the scale differs across and down, a picture kept at one factor cannot fill the
    // widget. That leaves a background margin for the checks to find.
    EXPECT_NE(double(preview->PImagen->width()) / 116, double(preview->PImagen->height()) / 290);

    // A larger picture is cut at 116 x 290 from its top-left corner: four quarters of that part.
    QImage big(300, 400, QImage::Format_RGB32);
    big.fill(Qt::blue);
    // Red fills columns 0 to 57 and rows 0 to 144, the top-left quarter of the 116 x 290 part, and
    // green fills the bottom-right quarter. Blue covers the rest, including everything beyond 116
    // x 290.
    for (int y = 0; y < 145; ++y)
        for (int x = 0; x < 58; ++x) {
            big.setPixel(x, y, qRgb(255, 0, 0));
            big.setPixel(x + 58, y + 145, qRgb(0, 255, 0));
        }
    const QString bigPath = dir.file("big.png");
    ASSERT_TRUE(big.save(bigPath));
    b->edImagen->setText(bigPath);
    previewWhile([&] {
        expectDrawnAsTheSetupProgramDraws();
        // These points are the centres of the quarters. If the whole 300 x 400 picture were scaled
        // instead of cut, x = 29 of 116 would read column 75 of 300, which is outside the red.
        EXPECT_EQ(shownAt(29, 72), qRgb(255, 0, 0));
        EXPECT_EQ(shownAt(87, 217), qRgb(0, 255, 0));
        EXPECT_EQ(shownAt(87, 72), qRgb(0, 0, 255));
        EXPECT_EQ(shownAt(29, 217), qRgb(0, 0, 255));
    });
    const QString bmp = dir.write("p.bmp", testsupport::bitmapFile(116, 290, 8));
    b->edImagen->setText(bmp);
    previewWhile([&] {
        expectDrawnAsTheSetupProgramDraws();
        screenshot(preview, "preview_picture.png");
    });
    // Grabbed after the preview has closed, the widget still renders its picture, which is kept to
    // compare with the built-in one.
    const QImage bitmapDrawn = picture();
    b->edImagen->clear();
    previewWhile([&] {
        expectDrawnAsTheSetupProgramDraws();
        EXPECT_NE(picture(), bitmapDrawn);
    });
    const QImage first = picture();
    b->edImagen->setText(dir.file("gone.bmp"));
    // A path to a file that does not exist shows the same picture as an empty field.
    previewWhile([&] { EXPECT_EQ(picture(), first) << "the built-in picture again"; });
}

TEST_F(SetupPreview, AnUnreadablePictureOrSourceIsAnErrorAndNoPreview)
{
    // Text that is not a bitmap gives exactly one error prompt, and the preview is never shown.
    b->edImagen->setText(dir.write("bad.bmp", "not a bitmap"));
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(b->Previsualizar_Inst, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_FALSE(preview->isVisible());

    b->edImagen->clear();
    addFiles({{"a.exe", 1}});
    // The source is added and then deleted, so reading it for the preview fails and gives the
    // second prompt.
    QFile::remove(dir.file("a.exe"));
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(b->Previsualizar_Inst, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "File not found");
}

TEST_F(SetupPreview, BuilderPagesForLooking)
{
    // This test makes no assertions; it only leaves screenshots of the builder's pages and the
    // progress window when the folder variable is set.
    addFiles({{"juego.exe", 2000}, {"datos\\x.dat", 0}});
    b->edNombre->setText("Mi Juego");
    b->show();
    b->PageControl1->setCurrentWidget(b->Datos);
    screenshot(b, "builder_date.png");
    b->PageControl1->setCurrentWidget(b->Archivos);
    screenshot(b, "builder_files.png");
    progress->show();
    screenshot(progress, "progress.png");
}

} // namespace
