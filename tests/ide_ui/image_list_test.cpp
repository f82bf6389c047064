// The tool bar's and the menus' pictures: drawings of our own, readable at the tool bar's size,
// one picture per index and a different one for every index.
#include "support/main_window_fixture.h"

#include "ide/ui/image_list.h"

#include <QImage>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <set>

using testsupport::MainWindowTest;

namespace {

const int kIndexes[] = {0, 1, 2, 4, 5, 6, 7, 8, 25, 57, 60, 61, 63, 64, 65, 66, 67, 68, 69, 72, 73, 75, 78, 79, 81, 82, 83};

// Share of the picture's pixels that are drawn (not transparent).
double drawnShare(const QImage& img)
{
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            drawn += qAlpha(img.pixel(x, y)) > 128;
    return double(drawn) / (img.width() * img.height());
}

TEST(Pictures, EveryIndexHasItsOwnDrawing)
{
    std::set<QByteArray> seen;
    for (int index : kIndexes) {
        const QIcon icon = Imagen(index);
        ASSERT_FALSE(icon.isNull()) << index;
        for (int size : {16, 24}) {
            const QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(img.size(), QSize(size, size)) << index;
            EXPECT_GT(drawnShare(img), 0.15) << index << " at " << size;
        }
        // Drawings scale to any size the tool bar asks for (a small bitmap would not grow).
        EXPECT_EQ(icon.pixmap(48, 48).size(), QSize(48, 48)) << index;
        const QImage img = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
        EXPECT_TRUE(seen.insert(bytes).second) << "index " << index << " looks like another";
    }
    EXPECT_TRUE(Imagen(3).isNull());
}

TEST_F(MainWindowTest, ItemsAndButtonsOfOneIndexShowOnePicture)
{
    start();
    auto same = [](const QIcon& a, const QIcon& b) {
        return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
    };
    const std::pair<QAction*, const char*> pairs[] = {
        {main->Nuevo, "ToolButton1"},   {main->Guardar_todo, "ToolButton4"},
        {main->Configuracion, "ToolButton5"}, {main->Buscar, "ToolButton9"},
        {main->ComplarEjecutar, "ToolButton15"}, {main->Utilidadmap1, "ToolButton19"},
        {main->UtilidadFPG1, "ToolButton20"}, {main->Salir, "ToolButton16"},
    };
    for (const auto& [item, button] : pairs) {
        const QString name = QString::fromLatin1(button);
        QIcon icon;
        if (auto* a = main->findChild<QAction*>(name))
            icon = a->icon();
        else if (auto* b = main->Barra_Botones->findChild<QToolButton*>(name))
            icon = b->icon();
        ASSERT_FALSE(icon.isNull()) << button;
        EXPECT_TRUE(same(item->icon(), icon)) << button;
    }
    EXPECT_TRUE(same(main->WebKestrune1->icon(), main->Descargartarqo->icon()));
}

} // namespace
