// The MAP utility driven as a user does: double-clicks in its tree, its menu, its preview.
#include "graphics/core/map_file.h"
#include "graphics/ui/picture_view.h"
#include "platform/core/app_info.h"
#include "tools/core/tool_set.h"
#include "platform/ui/window_frame.h"
#include "support/caption_fit.h"
#include "support/fake_tools.h"
#include "support/graphics_windows.h"
#include "support/resident_memory.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <algorithm>

namespace {

using namespace testsupport;

// Enabled flags of the five conversion entries in menu order. Close Window is checked on its own.
struct MenuState {
    bool paleta, a16, png, map, transparencia;
    bool operator==(const MenuState&) const = default;
};

// Reads the actions by name, so separators and menu order do not matter here.
MenuState menus()
{
    return {FUtil_Map->Extraer_paleta->isEnabled(), FUtil_Map->Convertir_a_16Bits->isEnabled(),
            FUtil_Map->Convertir_a_png->isEnabled(), FUtil_Map->Convertir_a_map->isEnabled(),
            FUtil_Map->Eliminar_transparencia->isEnabled()};
}

// Prints a state as five 0/1 digits, e.g. "11101" for an 8-bit map.
std::ostream& operator<<(std::ostream& os, const MenuState& m)
{
    return os << m.paleta << m.a16 << m.png << m.map << m.transparencia;
}

// The preview as it is painted.
QImage preview() { return FUtil_Map->Img_Map->grab().toImage().convertToFormat(QImage::Format_RGB32); }
// Grabs a 1 x 1 region at p. A grab renders child widgets too, so reading through Area returns the
// preview pixel drawn inside it.
QRgb paintedAt(QWidget* w, QPoint p) { return w->grab(QRect(p, QSize(1, 1))).toImage().pixel(0, 0); }

// A solid-colour PNG of w x h, encoded into memory with no file on disk.
QByteArray pngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// A GIF of 1 x 1 pixel (Qt reads GIF but does not write it).
QByteArray gifBytes()
{
    return QByteArray::fromHex("47494638396101000100800000000000FFFFFF21F90401000000002C00000000010001000002024401003B");
}

// An empty fixture that gives these tests their own suite name over GraphicsWindowsTest.
class MapUtility : public GraphicsWindowsTest {};

TEST_F(MapUtility, WindowCaptionsMenuAndStartState)
{
    TFUtil_Map* w = FUtil_Map;
    EXPECT_EQ(w->windowTitle(), "Utility for map files        ");
    EXPECT_EQ(w->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(w->MAP1->title(), ".MAP");
    QStringList items;
    for (QAction* a : w->MAP1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({"Extr. Palette.", "Convert to 16 bits ", "Convert to png ", "Convert to map ",
                                  "Remove transparency   ", "-", "Close Window  "}));
    // At start every conversion entry is disabled, and only Close Window can be used.
    EXPECT_EQ(menus(), (MenuState{false, false, false, false, false}));
    EXPECT_TRUE(w->Salir1->isEnabled());
    // isVisibleTo is used because the window is not shown yet; the bars must stay hidden once it
    // is.
    EXPECT_FALSE(w->Scroll_Vert->isVisibleTo(w));
    EXPECT_FALSE(w->Scroll_Hori->isVisibleTo(w));
    // The page step of 100 and single step of 5 are what BarsMoveThePictureAndGiveTheFocusBack
    // relies on.
    EXPECT_EQ(w->Scroll_Vert->pageStep(), 100);
    EXPECT_EQ(w->Scroll_Vert->singleStep(), 5);
    EXPECT_EQ(w->Ficheros->Path(), QDir::cleanPath(FolderTree::startFolder()));
    const QStringList bad = captionsThatDoNotFit(w);
    EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
}

struct PreviewCase {
    const char* name;
    QString file;
    QByteArray bytes;
    Packing packing;
    // The expected Estado.Tipo_Archivo: 0 for the MAP cases, 1 for the PNG and 2 for the GIF in
    // this table.
    int tipo;
    MenuState state;
    QSize size;
};

TEST_F(MapUtility, DoubleClickShowsTheFileAndSetsTheMenus)
{
    // An 8-bit map adds Extr. Palette. to what a 16-bit map enables. A picture enables only
    // Convert to map.
    const MenuState eight{true, true, true, false, true};
    const MenuState sixteen{false, true, true, false, true};
    const MenuState picture{false, false, false, true, false};
    // Covers gzip, a capitalised ".MAP" and a mixed-case ".Gif"; each must be recognised.
    const PreviewCase cases[] = {
        {"map8", "a.map", map8(5, 3), Packing::Plain, 0, eight, {5, 3}},
        {"map8_gzip", "g.map", map8(5, 3), Packing::Gzip, 0, eight, {5, 3}},
        {"map16", "b.map", map16(3, 2), Packing::Plain, 0, sixteen, {3, 2}},
        {"upper_case_extension", "A.MAP", map8(4, 4), Packing::Gzip, 0, eight, {4, 4}},
        {"png", "c.png", pngBytes(7, 4), Packing::Plain, 1, picture, {7, 4}},
        {"gif_mixed_case", "B.Gif", gifBytes(), Packing::Plain, 2, picture, {1, 1}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(c.file, c.bytes, c.packing);
        doubleClickInTree(FUtil_Map->Ficheros, path);
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(FUtil_Map->Estado.Tipo_Archivo, c.tipo);
        EXPECT_EQ(FUtil_Map->Estado.Archivo_Actual, path);
        EXPECT_TRUE(FUtil_Map->Estado.Archivo_Cargado);
        EXPECT_EQ(menus(), c.state);
        // The widget and its painted image both keep the file's pixel size, with no scaling.
        EXPECT_TRUE(FUtil_Map->Img_Map->isVisible());
        EXPECT_EQ(FUtil_Map->Img_Map->size(), c.size);
        EXPECT_EQ(preview().size(), c.size);
    }
}

TEST_F(MapUtility, PreviewPixelsOfBothDepths)
{
    const QByteArray pal = testPalette();
    doubleClickInTree(FUtil_Map->Ficheros, file("p8.map", map8(5, 3, 1, "x", pal), Packing::Gzip));
    QImage img = preview();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // Each pixel is expected to show palette entry x + 2 * y through paletteColour; e.g.
            // pixel (4, 2) shows entry 8.
            const Colour6 c = paletteEntry(pal, x + 2 * y);
            EXPECT_EQ(img.pixel(x, y), paletteColour(c.r, c.g, c.b)) << x << "," << y;
        }
    EXPECT_TRUE(FUtil_Map->Estado.Es_8_Bits);

    // Six 16-bit pixels, low byte first, in row order. The expected colours show 5-bit channels
    // reaching 248 and the 6-bit green reaching 252, e.g. 0xFFFF gives (248, 252, 248).
    doubleClickInTree(FUtil_Map->Ficheros, file("p16.map", map16(3, 2, 1, "x", QByteArray::fromHex("FFFF0000" "00F8E007" "1F003412"))));
    img = preview();
    EXPECT_FALSE(FUtil_Map->Estado.Es_8_Bits);
    EXPECT_EQ(img.pixel(0, 0), rgb(248, 252, 248));
    EXPECT_EQ(img.pixel(1, 0), rgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), rgb(248, 0, 0));
    EXPECT_EQ(img.pixel(0, 1), rgb(0, 252, 0));
    EXPECT_EQ(img.pixel(1, 1), rgb(0, 0, 248));
    EXPECT_EQ(img.pixel(2, 1), pixel16Colour(0x1234));
    saveScreenshot(FUtil_Map, "map_utility_16bit");
}

TEST_F(MapUtility, RefusedMapKeepsTheMenusButBecomesTheCurrentFile)
{
    doubleClickInTree(FUtil_Map->Ficheros, file("ok.map", map16(3, 2)));
    const MenuState before = menus();
    // A version-1 map and an 8-bit map cut to 20 bytes must both be refused with the same box.
    for (const auto& [name, bytes] : {std::pair{"v1.map", mapVersion1(4, 4)}, std::pair{"short.map", map8(4, 4).left(20)}}) {
        prompts.answer(platform::ButtonOk);
        const QString path = file(name, bytes);
        doubleClickInTree(FUtil_Map->Ficheros, path);
        ASSERT_EQ(prompts.shown.size(), 1u) << name;
        EXPECT_EQ(prompts.shown[0].text, "map no valido");
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::None);
        prompts.shown.clear();
        // The menus keep the earlier 16-bit state and the preview is hidden, yet the refused path
        // still becomes the current file.
        EXPECT_EQ(menus(), before) << name;
        EXPECT_FALSE(FUtil_Map->Img_Map->isVisible()) << name;
        EXPECT_EQ(FUtil_Map->Estado.Archivo_Actual, path) << name;
    }
}

TEST_F(MapUtility, OtherFilesAndFoldersChangeNothing)
{
    const QString shown = file("ok.map", map8(2, 2));
    doubleClickInTree(FUtil_Map->Ficheros, shown);
    // A folder whose name ends in ".map", holding a copy of the map renamed to x.txt.
    QDir(dir.path()).mkdir("carpeta.map");
    QFile::copy(shown, dir.file("carpeta.map/x.txt"));
    // txt files are not in the tree; a folder, even one named like a MAP, is not a file.
    doubleClickInTree(FUtil_Map->Ficheros, dir.file("carpeta.map"));
    // The test folder itself is double-clicked as well. Neither click may change the file, the
    // menus or the prompts.
    doubleClickInTree(FUtil_Map->Ficheros, dir.path());
    EXPECT_EQ(FUtil_Map->Estado.Archivo_Actual, shown);
    EXPECT_EQ(menus(), (MenuState{true, true, true, false, true}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapUtility, UnreadablePictureReachesTheErrorBox)
{
    const QString shown = file("ok.map", map8(2, 2));
    doubleClickInTree(FUtil_Map->Ficheros, shown);
    prompts.answer(platform::ButtonOk);
    // The bytes are plain text under a ".png" name, so loading the picture fails.
    doubleClickInTree(FUtil_Map->Ficheros, file("broken.png", "not a picture"));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
    EXPECT_TRUE(prompts.shown[0].text.contains("broken.png"));
    EXPECT_EQ(FUtil_Map->Estado.Archivo_Actual, shown);
    // Current file stays the earlier map, yet the menus have already switched to the picture
    // pattern.
    EXPECT_EQ(menus(), (MenuState{false, false, false, true, false}));   // set before the load
}

// The preview area scaled to a larger font than the one the window's pixels were drawn for.
class ScaledMapUtility : public GraphicsWindowsTest {
protected:
    // The font grows 1.6 times before the base setup runs, so everything it builds sees the larger
    // font.
    void SetUp() override
    {
        font = QApplication::font();
        QFont large = font;
        large.setPointSizeF(font.pointSizeF() * 1.6);
        QApplication::setFont(large);
        GraphicsWindowsTest::SetUp();
    }
    // The base teardown runs first, and only then is the saved font restored.
    void TearDown() override
    {
        GraphicsWindowsTest::TearDown();
        QApplication::setFont(font);
    }
    QFont font;
};

TEST_F(ScaledMapUtility, BarsAppearExactlyWhenThePictureIsLargerThanTheAreaAndReachItsEdges)
{
    // Both asserts confirm that the larger font really did widen and heighten the layout; without
    // that the cases below would test nothing new.
    ASSERT_GT(layoutScaleX(), 1.0);
    ASSERT_GT(layoutScaleY(), 1.0);
    FUtil_Map->show();
    const QSize area = FUtil_Map->Area->size();
    // The bars lie outside the area, beside it and under it.
    const QRect areaInClient(FUtil_Map->Area->pos(), area);
    // Each bar must lie wholly outside the area, to its right and below it.
    EXPECT_LE(areaInClient.right(), FUtil_Map->Scroll_Vert->geometry().left() - 1);
    EXPECT_LE(areaInClient.bottom(), FUtil_Map->Scroll_Hori->geometry().top() - 1);
    struct Case {
        int w, h;
        int horiMax, vertMax;   // 0: no bar
    };
    // Boundary cases. A picture exactly the area's size shows no bar, and one pixel more gives a
    // maximum of 1. A bar's maximum is the overflow: e.g. 560 wide in a 540-wide area gives 20. A
    // 10 x 1000 map shows only the vertical bar.
    const Case cases[] = {{area.width(), area.height(), 0, 0},
                          {area.width() + 1, area.height(), 1, 0},
                          {area.width(), area.height() + 1, 0, 1},
                          {560, 525, std::max(0, 560 - area.width()), std::max(0, 525 - area.height())},
                          {800, 600, std::max(0, 800 - area.width()), std::max(0, 600 - area.height())},
                          {10, 1000, 0, 1000 - area.height()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << area.width() << "x" << area.height());
        doubleClickInTree(FUtil_Map->Ficheros, file(QString("s%1x%2.map").arg(c.w).arg(c.h), map16(c.w, c.h)));
        EXPECT_EQ(FUtil_Map->Scroll_Hori->isVisible(), c.horiMax > 0);
        EXPECT_EQ(FUtil_Map->Scroll_Vert->isVisible(), c.vertMax > 0);
        if (c.horiMax > 0) {
            EXPECT_EQ(FUtil_Map->Scroll_Hori->maximum(), c.horiMax);
        }
        if (c.vertMax > 0) {
            EXPECT_EQ(FUtil_Map->Scroll_Vert->maximum(), c.vertMax);
        }
    }

    // An 800 x 600 map scrolled to its ends shows its last column and row at the area's edges,
    // with no band beyond them.
    const int w = area.width() + 150, h = area.height() + 90;
    // All black pixels at two bytes each, with a little-endian writer for single pixels.
    QByteArray pixels(w * h * 2, '\0');
    auto put = [&](int x, int y, std::uint16_t v) {
        pixels[2 * (y * w + x)] = char(v & 0xFF);
        pixels[2 * (y * w + x) + 1] = char(v >> 8);
    };
    // Bottom-right pixel red and top-left green, so each end of the scroll range can be seen.
    put(w - 1, h - 1, 0xF800);
    put(0, 0, 0x07E0);
    doubleClickInTree(FUtil_Map->Ficheros, file("edges.map", map16(w, h, 1, "x", pixels)));
    // At the maximum the picture shifts by its overflow, e.g. 150 columns, so its last pixel lands
    // on the area's last pixel.
    FUtil_Map->Scroll_Hori->setValue(FUtil_Map->Scroll_Hori->maximum());
    FUtil_Map->Scroll_Vert->setValue(FUtil_Map->Scroll_Vert->maximum());
    EXPECT_EQ(FUtil_Map->Img_Map->geometry().bottomRight(), QPoint(area.width() - 1, area.height() - 1));
    EXPECT_EQ(paintedAt(FUtil_Map->Area, QPoint(area.width() - 1, area.height() - 1)), rgb(248, 0, 0));
    FUtil_Map->Scroll_Hori->setValue(0);
    FUtil_Map->Scroll_Vert->setValue(0);
    EXPECT_EQ(FUtil_Map->Img_Map->pos(), QPoint(0, 0));
    EXPECT_EQ(paintedAt(FUtil_Map->Area, QPoint(0, 0)), rgb(0, 252, 0));

    // A picture larger than the area follows the same rule.
    doubleClickInTree(FUtil_Map->Ficheros, file("big.png", pngBytes(area.width() + 7, 5)));
    // The PNG is 7 pixels wider than the area and 5 high, so only the horizontal bar shows, with a
    // maximum of 7.
    EXPECT_TRUE(FUtil_Map->Scroll_Hori->isVisible());
    EXPECT_EQ(FUtil_Map->Scroll_Hori->maximum(), 7);
    EXPECT_FALSE(FUtil_Map->Scroll_Vert->isVisible());
}

TEST_F(MapUtility, TheFirstPictureSitsWhereEveryLaterOneDoes)
{
    // A 716 x 567 map, the first shown in a fresh window: at the area's corner, and every column
    // and row within reach of the bars.
    const int w = 716, h = 567;
    // The first map shown in a fresh window, with nothing loaded before it.
    doubleClickInTree(FUtil_Map->Ficheros, file("primero.map", map16(w, h)));
    EXPECT_EQ(FUtil_Map->Img_Map->pos(), QPoint(0, 0));
    EXPECT_EQ(FUtil_Map->Img_Map->size(), QSize(w, h));
    const QSize area = FUtil_Map->Area->size();
    // A hidden bar counts as no reach.
    const int across = FUtil_Map->Scroll_Hori->isVisible() ? FUtil_Map->Scroll_Hori->maximum() : 0;
    const int down = FUtil_Map->Scroll_Vert->isVisible() ? FUtil_Map->Scroll_Vert->maximum() : 0;
    // Subtracting the bar's reach from the picture's right edge must land inside the area, so
    // every column can be scrolled into view; e.g. 716 wide in a 600-wide area needs a reach of at
    // least 116.
    EXPECT_LE(FUtil_Map->Img_Map->x() + w - across, area.width()) << "bar reaches " << across;
    EXPECT_LE(FUtil_Map->Img_Map->y() + h - down, area.height()) << "bar reaches " << down;
    saveScreenshot(FUtil_Map, "map_utility_first_716x567");
    // A later one lies at the same place.
    doubleClickInTree(FUtil_Map->Ficheros, file("segundo.map", map16(w, h)));
    EXPECT_EQ(FUtil_Map->Img_Map->pos(), QPoint(0, 0));
}

TEST_F(MapUtility, BarsMoveThePictureAndGiveTheFocusBack)
{
    const QSize area = FUtil_Map->Area->size();
    // A map 140 by 75 pixels larger than the area, so both bars show.
    doubleClickInTree(FUtil_Map->Ficheros, file("big.map", map16(area.width() + 140, area.height() + 75)));
    // PageDown moves the horizontal bar by its page step of 100, and Down moves the vertical one
    // by its single step of 5. The picture moves the opposite way, to (-100, -5).
    QTest::keyClick(FUtil_Map->Scroll_Hori, Qt::Key_PageDown);
    QTest::keyClick(FUtil_Map->Scroll_Vert, Qt::Key_Down);
    EXPECT_EQ(FUtil_Map->Scroll_Hori->value(), 100);
    EXPECT_EQ(FUtil_Map->Scroll_Vert->value(), 5);
    EXPECT_EQ(FUtil_Map->Img_Map->pos(), QPoint(-100, -5));
    // After the bars are used, focus is back on the tree.
    EXPECT_EQ(FUtil_Map->focusWidget(), FUtil_Map->Ficheros);
    // A new map puts them back.
    doubleClickInTree(FUtil_Map->Ficheros, file("small.map", map16(2, 2)));
    EXPECT_EQ(FUtil_Map->Scroll_Hori->value(), 0);
    EXPECT_FALSE(FUtil_Map->Scroll_Hori->isVisible());
    EXPECT_EQ(FUtil_Map->Img_Map->pos(), QPoint(0, 0));
}

TEST_F(MapUtility, ShortFileDeclaringAHugeMapCostsOnlyWhatItsDataFills)
{
    // 150 bytes declaring 8192 x 4096 16-bit pixels: 50 pixels of data, then the last one repeats.
    QByteArray pixels;
    // Forty-nine pixels written as 0xF800 (low byte first), then one 0x001F. That is 100 bytes of
    // pixel data inside the 150-byte file.
    for (int i = 0; i < 50; ++i)
        pixels += i == 49 ? QByteArray("\x1F\x00", 2) : QByteArray("\x00\xF8", 2);
    const QByteArray bytes = map16(8192, 4096, 1, "x", pixels);
    ASSERT_EQ(bytes.size(), 150);
    FUtil_Map->show();
    QApplication::processEvents();
    for (Packing packing : {Packing::Plain, Packing::Gzip}) {
        SCOPED_TRACE(packingName(packing));
        const QString path = file(QString("huge_%1.map").arg(packingName(packing)), bytes, packing);
        // The peak is reset for each packing, so the gzip pass does not inherit the plain pass's
        // peak.
        if (!resetResidentPeak())
            GTEST_SKIP() << "no peak resident figure to reset";
        // Growth is the new peak minus resident memory just before the load. A full two-byte copy
        // of 8192 x 4096 would be 64 MiB, four times the 16 MiB limit.
        const std::int64_t before = residentNow();
        doubleClickInTree(FUtil_Map->Ficheros, path);
        QApplication::processEvents();
        const std::int64_t grown = residentPeak() - before;
        EXPECT_LT(grown, std::int64_t(16 * 1024 * 1024 * sanitizerMemoryFactor())) << grown / 1024 << " KiB";
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(FUtil_Map->Img_Map->size(), QSize(8192, 4096));
        const PreviewPicture& picture = FUtil_Map->Img_Map->picture();
        EXPECT_EQ(picture.size, QSize(8192, 4096));
        // The picture reports the full 8192 x 4096 size but holds only one row of pixels. The
        // painted checks show pixels 0 to 48 red and everything from pixel 49 on blue, including
        // row 1 and the far corner.
        EXPECT_EQ(picture.rows.height(), 1);
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(0, 0)), rgb(248, 0, 0));
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(48, 0)), rgb(248, 0, 0));
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(49, 0)), rgb(0, 0, 248));
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(8191, 0)), rgb(0, 0, 248));
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(8191, 4095)), rgb(0, 0, 248));
        EXPECT_EQ(paintedAt(FUtil_Map->Img_Map, QPoint(0, 1)), rgb(0, 0, 248));
    }
}

TEST_F(MapUtility, PaletteReaderRefusesOtherKindsAndMakesTheSwatchesOnce)
{
    const QByteArray pal = testPalette();
    // Three inputs refused: a 16-bit map read as "map", a 16-bit FPG, and a .pal file read as
    // "fpg". Each must return false and leave Colores_Creados and Paleta untouched.
    for (const auto& [name, bytes, tipo] : {std::tuple{"m16.map", map16(2, 2), "map"},
                                             std::tuple{"f16.fpg", threeMapFpg(false), "fpg"},
                                             std::tuple{"p.pal", palFile(pal), "fpg"}}) {
        EXPECT_FALSE(FUtil_Map->Cargar_Paleta(file(name, bytes, Packing::Gzip), tipo, "t", true)) << name;
        EXPECT_FALSE(FUtil_Map->Colores_Creados);
        EXPECT_EQ(Paleta, PaletteBlock{});
    }
    // No swatch label exists after the refusals.
    EXPECT_TRUE(FVer_Map->Panel_Colores->findChildren<QLabel*>().isEmpty());

    // With the last argument false the palette is read but the viewer stays hidden.
    EXPECT_TRUE(FUtil_Map->Cargar_Paleta(file("a.map", map8(2, 2, 1, "x", pal)), "map", "", false));
    EXPECT_FALSE(FVer_Map->isVisible());
    QList<QLabel*> swatches = FVer_Map->Panel_Colores->findChildren<QLabel*>();
    ASSERT_EQ(swatches.size(), 256);
    for (int i : {0, 15, 16, 255}) {
        QLabel* s = FVer_Map->Panel_Colores->findChild<QLabel*>(QString("Color%1").arg(i));
        ASSERT_NE(s, nullptr);
        // Sixteen swatches per row on a 23-pixel pitch, each 22 x 22 after a 1-pixel margin; e.g.
        // swatch 255 sits at (346, 346).
        EXPECT_EQ(s->geometry(), QRect(1 + 23 * (i % 16), 1 + 23 * (i / 16), 22, 22)) << i;
        EXPECT_TRUE(s->text().isEmpty());
        const Colour6 c = paletteEntry(pal, i);
        EXPECT_EQ(s->palette().color(QPalette::Window).rgb(), paletteColour(c.r, c.g, c.b)) << i;
    }
    // Paleta holds the 768 colour bytes from the map, followed by 576 zero bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Paleta.data()), 768), pal.left(768));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(Paleta.data()) + 768, 576), QByteArray(576, '\0'));

    // A second read (an FPG, gzip) recolours the same swatches.
    QByteArray white(1344, '\0');
    white.replace(0, 3, QByteArray("\x3F\x3F\x3F", 3));
    EXPECT_TRUE(FUtil_Map->Cargar_Paleta(file("w.fpg", fpg(true, {}, white), Packing::Gzip), "fpg", "", false));
    // The second read recolours the existing labels instead of creating new ones, and Colores[0]
    // is the same object.
    EXPECT_EQ(FVer_Map->Panel_Colores->findChildren<QLabel*>(), swatches);
    EXPECT_EQ(swatches[0]->palette().color(QPalette::Window).rgb(), rgb(252, 252, 252));
    EXPECT_EQ(FUtil_Map->Colores[0], swatches[0]);
}

TEST_F(MapUtility, ExtractPaletteShowsTheViewerInPaletteMode)
{
    // Before any file: nothing.
    FUtil_Map->Extraer_paleta->setEnabled(true);
    FUtil_Map->Extraer_paleta->trigger();
    EXPECT_FALSE(FUtil_Map->Colores_Creados);

    const QString path = file("Tiles.MAP", map8(16, 16));
    doubleClickInTree(FUtil_Map->Ficheros, path);
    whileModal(FVer_Map, [] { FUtil_Map->Extraer_paleta->trigger(); }, [] {
        EXPECT_TRUE(Modo_Paleta);
        // The title shows the file name in lower case after "paleta: ".
        EXPECT_EQ(FVer_Map->windowTitle(), "paleta: tiles.map");
        EXPECT_EQ(FVer_Map->frameGeometry().size(), QSize(374, 416));
        EXPECT_EQ(FVer_Map->outerSize(), QSize(374, 416));
        EXPECT_TRUE(FVer_Map->Panel_Colores->isVisible());
        EXPECT_TRUE(FVer_Map->Guardar_Pal->isVisible());
        EXPECT_TRUE(FVer_Map->Img->picture().isNull());
        // The Save button sits below the bottom edge of the last swatch.
        EXPECT_GT(FVer_Map->Guardar_Pal->y(), FVer_Map->findChild<QLabel*>("Color255")->geometry().bottom());
        EXPECT_EQ(FVer_Map->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        const QStringList bad = captionsThatDoNotFit(FVer_Map);
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
        saveScreenshot(FVer_Map, "viewer_palette");
    });
}

TEST_F(MapUtility, ClickOnThePreviewShowsTheViewerInMapMode)
{
    // Before any file was shown.
    whileModal(FVer_Map, [] { QTest::mouseClick(FUtil_Map->Img_Map, Qt::LeftButton); }, [] {
        // Before any file the viewer opens at 6 x 24 with an empty title part of " (0x0, 16
        // bits)".
        EXPECT_EQ(FVer_Map->frameGeometry().size(), QSize(6, 24));
        EXPECT_EQ(FVer_Map->windowTitle(), " (0x0, 16 bits)");
    });
    FUtil_Map->show();
    doubleClickInTree(FUtil_Map->Ficheros, file("TILES.MAP", map8(320, 200)));
    saveScreenshot(FUtil_Map, "map_utility_8bit");
    whileModal(FVer_Map, [] { QTest::mouseClick(FUtil_Map->Img_Map, Qt::LeftButton, {}, QPoint(5, 5)); }, [] {
        EXPECT_FALSE(Modo_Paleta);
        // A 320 x 200 map gives a 326 x 224 frame, the same 6 x 24 added to the picture as in the
        // empty case.
        EXPECT_EQ(FVer_Map->frameGeometry().size(), QSize(326, 224));
        EXPECT_EQ(FVer_Map->windowTitle(), "tiles.map (320x200, 8 bits)");
        EXPECT_FALSE(FVer_Map->Panel_Colores->isVisible());
        EXPECT_EQ(FVer_Map->Img->picture().size, QSize(320, 200));
        // The pointers are equal, so the viewer paints the preview's own row storage and not a
        // copy of it.
        EXPECT_EQ(FVer_Map->Img->picture().rows.constBits(), FUtil_Map->Img_Map->picture().rows.constBits());
        EXPECT_EQ(FVer_Map->Img->size(), FVer_Map->size());
        EXPECT_FALSE(FVer_Map->Scroller->horizontalScrollBar()->isVisible());
    });
    doubleClickInTree(FUtil_Map->Ficheros, file("nave.png", pngBytes(100, 50)));
    whileModal(FVer_Map, [] { QTest::mouseClick(FUtil_Map->Img_Map, Qt::LeftButton); }, [] {
        // A 100 x 50 picture gives a 106 x 74 frame. Its title carries no depth, unlike a map's.
        EXPECT_EQ(FVer_Map->frameGeometry().size(), QSize(106, 74));
        EXPECT_EQ(FVer_Map->windowTitle(),
                  QString("nave.png (%1x%2)").arg(FVer_Map->Img->width() + 2).arg(FVer_Map->Img->height()));
    });
}

TEST_F(MapUtility, ViewerFitsASmallScreenAndScrollsThePicture)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    // The style's scroll bar thickness, which sets the expected frames of the cut cases.
    const int bar = FVer_Map->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    struct Case {
        const char* name;
        QSize map;
        QSize frame;
        bool hori, vert;   // the viewer's bars
    };
    const QSize room = available.size();
    // A map of room - (6, 24) fills the available area exactly. Larger maps are capped to it, and
    // 4096 x 4096 is cut both ways.
    const Case cases[] = {
        {"fits", QSize(320, 200), QSize(326, 224), false, false},
        {"screen_wide", room - QSize(6, 24), room, false, false},
        // Cut one way, the window grows the other way by the bar, which then covers no picture.
        {"too_wide", QSize(room.width() + 100, 10), QSize(room.width(), 34 + bar), true, false},
        {"too_high", QSize(10, room.height() + 100), QSize(16 + bar, room.height()), false, true},
        {"4096_square", QSize(4096, 4096), room, true, true},
    };
    FUtil_Map->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray pixels(c.map.width() * c.map.height() * 2, '\0');
        // Writes 0x001F into the last pixel, low byte first, so the bottom-right corner is blue.
        pixels[pixels.size() - 2] = '\x1F';   // the last pixel blue
        doubleClickInTree(FUtil_Map->Ficheros,
                          file(QString("%1.map").arg(c.name), map16(c.map.width(), c.map.height(), 1, "x", pixels)));
        whileModal(FVer_Map, [] { QTest::mouseClick(FUtil_Map->Img_Map, Qt::LeftButton, {}, QPoint(1, 1)); }, [&] {
            const QRect frame = FVer_Map->frameGeometry();
            // The viewer's frame must lie wholly inside the screen's available area.
            EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                                   << frame.height();
            EXPECT_EQ(frame.size(), c.frame);
            EXPECT_EQ(FVer_Map->outerSize(), frame.size());
            QScrollBar* hori = FVer_Map->Scroller->horizontalScrollBar();
            QScrollBar* vert = FVer_Map->Scroller->verticalScrollBar();
            EXPECT_EQ(hori->isVisible(), c.hori);
            EXPECT_EQ(vert->isVisible(), c.vert);
            if (!c.hori && !c.vert) {
                EXPECT_EQ(FVer_Map->Img->size(), FVer_Map->size());
                return;
            }
            // The picture keeps its own size; the bars reach its last pixel.
            EXPECT_EQ(FVer_Map->Img->size(), c.map);
            hori->setValue(hori->maximum());
            vert->setValue(vert->maximum());
            QWidget* viewport = FVer_Map->Scroller->viewport();
            // The corner is the smaller of viewport and map on each axis. E.g. in "too_wide" the
            // map is only 10 high, so its last row sits at y 9, not at the viewport's bottom.
            const QPoint corner(std::min(viewport->width(), c.map.width()) - 1,
                                std::min(viewport->height(), c.map.height()) - 1);
            EXPECT_EQ(FVer_Map->Img->mapTo(viewport, QPoint(c.map.width() - 1, c.map.height() - 1)), corner);
            EXPECT_EQ(paintedAt(viewport, corner), rgb(0, 0, 248));
        });
    }
    saveScreenshot(FUtil_Map, "map_utility_4096");
}

TEST_F(MapUtility, SavePaletteWritesThePalFileOfTheLastPaletteRead)
{
    QByteArray first = testPalette();
    // 1344 bytes of 0x11, read from a gzipped 8-bit FPG.
    QByteArray second(1344, '\x11');
    const QString a = file("a.map", map8(2, 2, 1, "x", first));
    const QString b = file("b.fpg", fpg(true, {}, second), Packing::Gzip);
    const QString out = dir.file("salida.pal");
    for (const auto& [source, tipo, colours] : {std::tuple{a, "map", first}, std::tuple{b, "fpg", second}}) {
        // Queues the path the save dialog will return.
        dialogs.choose(out);
        // With the last argument true the viewer opens modally, and Save is clicked inside it.
        whileModal(FVer_Map, [&] { FUtil_Map->Cargar_Paleta(source, tipo, "x", true); },
                   [] { QTest::mouseClick(FVer_Map->Guardar_Pal, Qt::LeftButton); });
        const QByteArray bytes = readFile(out);
        // 1352 bytes: an 8-byte magic, 768 colour bytes, then 576 zero bytes.
        ASSERT_EQ(bytes.size(), 1352);
        EXPECT_EQ(bytes.left(8), QByteArray("pal\x1A\x0D\x0A\x00\x00", 8));
        EXPECT_EQ(bytes.mid(8, 768), colours.left(768));
        EXPECT_EQ(bytes.right(576), QByteArray(576, '\0'));
    }
    // One save dialog per pass, with the .pal filter and overwrite confirmation on.
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].kind, DialogCall::Save);
    EXPECT_EQ(dialogs.calls[0].spec.filters, QStringList({"Archivos de paleta (*.pal)"}));
    EXPECT_TRUE(dialogs.calls[0].spec.confirmOverwrite);

    // Cancelled: nothing is written.
    QFile::remove(out);
    // The dialog is cancelled, and the output file was removed just before, so it must stay
    // absent.
    dialogs.cancel();
    whileModal(FVer_Map, [&] { FUtil_Map->Cargar_Paleta(a, "map", "x", true); },
               [] { QTest::mouseClick(FVer_Map->Guardar_Pal, Qt::LeftButton); });
    EXPECT_FALSE(QFile::exists(out));
}

TEST(MapToolResult, ZeroAndBelowSucceed)
{
    // Zero and negative codes count as success, including 0xFFFFFFFF read as -1. Any positive code
    // fails.
    EXPECT_TRUE(mapToolSucceeded(0));
    EXPECT_TRUE(mapToolSucceeded(-1));
    EXPECT_TRUE(mapToolSucceeded(qint32(0xFFFFFFFFu)));
    EXPECT_FALSE(mapToolSucceeded(1));
    EXPECT_FALSE(mapToolSucceeded(259));
}

class MapConversions : public GraphicsWindowsTest {
protected:
    void SetUp() override
    {
        GraphicsWindowsTest::SetUp();
        // The tools folder has a space in its name and a trailing slash, which tools + "map.exe"
        // relies on.
        tools = dir.path() + "/tools dir/";
        QDir().mkpath(tools);
        // ruta_tarqo is swapped for the test folder here and restored in TearDown.
        saved = ruta_tarqo;
        ruta_tarqo = tools;
        QDir().mkpath(dir.file("mapas"));
        // A 2 x 2 8-bit map copied into "mapas" and shown before each test.
        shown = dir.file("mapas/a.map");
        QFile::copy(file("a.map", map8(2, 2)), shown);
        doubleClickInTree(FUtil_Map->Ficheros, shown);
    }
    void TearDown() override
    {
        ruta_tarqo = saved;
        GraphicsWindowsTest::TearDown();
    }
    QString tools, saved, shown;
};

TEST_F(MapConversions, ExitCodesGiveTheirMessagesAndTheArgumentsAreAList)
{
    struct Case {
        // A pointer to the action member, so one table covers all three menu entries.
        QAction* TFUtil_Map::*item;
        const char* sw;
        int exitCode;
        QString text;
        platform::PromptIcon icon;
    };
    // The expected PNG path is built from this prefix by appending "png".
    const QString base = dir.file("mapas/a.");
    const Case cases[] = {
        {&TFUtil_Map::Convertir_a_png, "-g", 0, "a.map convertido a png y guardado en " + base + "png", platform::PromptIcon::Information},
        {&TFUtil_Map::Convertir_a_png, "-g", 1, "Error convirtiendo a png", platform::PromptIcon::Error},
        {&TFUtil_Map::Convertir_a_16Bits, "-c", 0, "a.map convertido a 16 bits", platform::PromptIcon::Information},
        {&TFUtil_Map::Convertir_a_16Bits, "-c", 255, "Error convirtiendo a 16 bits", platform::PromptIcon::Error},
        {&TFUtil_Map::Eliminar_transparencia, "-n", 0, "Transparencia de a.map eliminada", platform::PromptIcon::Information},
        {&TFUtil_Map::Eliminar_transparencia, "-n", 1, "Error eliminando transparencia", platform::PromptIcon::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << " " << c.exitCode);
        // Each case installs a fresh fake tool set with the given output and exit code.
        writeFakeToolSet(tools, FakeTool{"salida\r\n", c.exitCode, {}});
        prompts.answer(platform::ButtonOk);
        (FUtil_Map->*c.item)->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, c.text);
        EXPECT_EQ(prompts.shown[0].icon, c.icon);
        EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
        prompts.shown.clear();
        // The tool must receive exactly two arguments, the switch and the shown path, as separate
        // list items.
        EXPECT_EQ(recordedArguments(tools + "map.exe"), QStringList({c.sw, shown}));
    }
}

TEST_F(MapConversions, MissingToolSetShowsBothBoxesAndRunsNothing)
{
    // Only map.exe is written, not the full set, so the check fails before anything runs.
    writeFakeTool(tools, "map.exe");
    prompts.answer(platform::ButtonOk);
    prompts.answer(platform::ButtonOk);
    FUtil_Map->Convertir_a_png->trigger();
    ASSERT_EQ(prompts.shown.size(), 2u);
    // The first box names the missing tool path, and the conversion's own error box follows it.
    EXPECT_TRUE(prompts.shown[0].text.startsWith("No se han encontrado los archivos de tarqo en la ruta " + tools));
    EXPECT_EQ(prompts.shown[1].text, "Error convirtiendo a png");
    EXPECT_FALSE(recordedArguments(tools + "map.exe"));
    prompts.answer(platform::ButtonOk);
    // A direct call also returns 1, which mapToolSucceeded treats as failure.
    EXPECT_EQ(FUtil_Map->Ejecutar_Map({"-x"}), 1);
}

} // namespace
