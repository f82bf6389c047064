// The image-to-MAP converter driven as a user: fields typed with the keyboard, "Convert  "
// clicked, a fake map.exe recording its arguments and answering with an exit code.
#include "app/program.h"
#include "graphics/ui/convertir_a_map.h"
#include "graphics/ui/utilidad_map.h"
#include "platform/core/app_info.h"
#include "tools/core/tool_set.h"
#include "platform/ui/window_frame.h"
#include "support/caption_fit.h"
#include "support/fake_tools.h"
#include "support/graphics_windows.h"
#include "support/scripted.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace testsupport;

class ConvertirAMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramIcon();
        // Saves the global tool path and points it at this test's temporary folder, ending in "/",
        // so every tool the converter looks for is a fake written below; TearDown puts the saved
        // value back.
        savedRuta = ruta_tarqo;
        ruta_tarqo = tools.path() + "/";
        // The MAP utility is created before the converter because its current file is what a
        // conversion works on: the 4x3 PNG saved here becomes the last argument to map.exe and the
        // name in the success message.
        FUtil_Map = new TFUtil_Map();
        image = images.file("nave.png");
        QImage(4, 3, QImage::Format_RGB32).save(image);
        FUtil_Map->Estado.Archivo_Actual = image;
        // Shown and made active so keyboard focus starts in the name field, which the tab-order
        // and typing tests rely on.
        window = new TFConvertir_a_Map();
        window->show();
        QApplication::setActiveWindow(window);
    }
    void TearDown() override
    {
        // Deleted in reverse order of creation, and the global pointer is set to null so no later
        // code reaches a freed utility.
        delete window;
        delete FUtil_Map;
        FUtil_Map = nullptr;
        ruta_tarqo = savedRuta;
    }

    // Types into the field that has the focus, replacing its text.
    void typeHere(const QString& text)
    {
        // An ASSERT in a void helper only leaves the helper, so a missing focus widget stops the
        // typing but not the test.
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        // Ctrl+A then Delete clears the field first, so the typed text replaces the default
        // instead of being inserted into it.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
    }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    TempDir tools, images;
    ScriptedPrompts prompts;
    QString savedRuta, image;
    TFConvertir_a_Map* window = nullptr;
};

TEST_F(ConvertirAMap, WindowAndFields)
{
    EXPECT_EQ(window->windowTitle(), "Convert to map ");
    EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), programIcon().pixmap(32).toImage());
    EXPECT_EQ(window->Label1->text(), "Name:  ");
    EXPECT_EQ(window->Label2->text(), "ID:");
    EXPECT_EQ(window->Label3->text(), "Center:");
    EXPECT_EQ(window->Button1->text(), "Convert  ");
    EXPECT_EQ(window->edCentro->text(), "[000,000]");
    EXPECT_EQ(window->edNombre->maxLength(), 32);
    EXPECT_EQ(window->edID->maxLength(), 3);
    EXPECT_EQ(window->edCentro->maxLength(), 9);
    // Every caption must fit its widget; the names of any that are cut are printed on failure.
    const QStringList cut = captionsThatDoNotFit(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    saveScreenshot(window, "convertir_a_map");

    // Tab order: name, code, centre, button.
    EXPECT_EQ(QApplication::focusWidget(), window->edNombre);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), window->edID);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), window->edCentro);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), window->Button1);
}

TEST_F(ConvertirAMap, TypedFieldsBecomeTheArgumentsAndSuccessIsReported)
{
    // Only map.exe's arguments are checked, but the other three tools are written as well: with
    // map.exe alone the converter runs nothing, as AMissingToolSetRunsNothing shows.
    const QString mapExe = writeFakeTool(tools.path(), "map.exe");
    writeFakeTool(tools.path(), "tqc.exe");
    writeFakeTool(tools.path(), "tqi.exe");
    writeFakeTool(tools.path(), "fpg.exe");
    typeHere("nave grande");
    tab();
    // The ID field takes three characters at most, so of "7x" then "yz" only the "y" gets in,
    // giving "7xy".
    typeHere("7x");   // three characters at most, any kind
    QTest::keyClicks(QApplication::focusWidget(), "yz");
    tab();
    // From Home, the six typed characters take the six digit places of "[000,000]", so the field
    // reads "[010,-20]", as the expected argument shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClicks(QApplication::focusWidget(), "010-20");
    // The answer is queued before the click because the message box blocks until it is answered.
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(window->Button1, Qt::LeftButton);

    EXPECT_EQ(recordedArguments(mapExe),
              (QStringList{"-m", "+name=nave grande", "+id=7xy", "+center=[010,-20]", image}));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The success text names the image and a .map path beside it in the same folder.
    EXPECT_EQ(prompts.shown[0].text,
              "nave.png convertido a map y guardado en " + images.path() + "/nave.map");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ConvertirAMap, EmptyPartsAreLeftOutAndAFailingToolIsReported)
{
    // Every tool in the set exits with code 3, so the conversion fails.
    writeFakeToolSet(tools.path(), FakeTool{{}, 3, {}});
    // After the clear the centre field reads "[,]"; it is still passed, while the empty name and
    // ID are left out of the arguments.
    window->edCentro->setFocus();
    QTest::keyClick(window->edCentro, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->edCentro, Qt::Key_Delete);
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_EQ(recordedArguments(tools.file("map.exe")), (QStringList{"-m", "+center=[,]", image}));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Error convirtiendo a map");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->edCentro->text(), "[,]");   // the fields keep their texts
}

TEST_F(ConvertirAMap, AMissingToolSetRunsNothing)
{
    writeFakeTool(tools.path(), "map.exe");
    prompts.answer(platform::ButtonOk);
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_FALSE(recordedArguments(tools.file("map.exe")).has_value());
    // With only map.exe present, the missing-tools message is shown first and the conversion error
    // second, and map.exe never runs.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_TRUE(prompts.shown[0].text.startsWith("No se han encontrado los archivos de tarqo en la ruta "));
    EXPECT_EQ(prompts.shown[1].text, "Error convirtiendo a map");
}

TEST_F(ConvertirAMap, TheMapUtilitysConvertToMapOpensItModally)
{
    window->hide();
    // Hidden and set as the global converter so the utility's Convert-to-map action opens this
    // window; the global is reset to null afterwards because TearDown deletes the window.
    FConvertir_a_Map = window;
    FUtil_Map->show();  // the user opens the MAP utility
    doubleClickInTree(FUtil_Map->Ficheros, image);   // a PNG shown enables the item
    // The check runs while the window is open, because the modal call only returns once the window
    // closes.
    whileModal(window, [] { FUtil_Map->Convertir_a_map->trigger(); }, [this] { EXPECT_TRUE(window->isModal()); });
    FConvertir_a_Map = nullptr;
}

} // namespace
