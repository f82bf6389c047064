// The graphics windows meet files that are no regular files: a FIFO that no one writes, /dev/zero,
// a folder and a unix socket, put in place of a file the tree shows, of the file listed or shown,
// or chosen as the FPG creator's palette source. Each command returns at once and shows its
// refusal with the reason "Not a regular file"; a folder in a file's place is left alone where
// the window takes folders as folders.
#include "graphics/ui/nuevo_fpg.h"
#include "support/deadline.h"
#include "support/graphics_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using namespace testsupport;

QString refusal(const QString& path) { return "Cannot open file \"" + path + "\". Not a regular file"; }

class NonRegularSources : public GraphicsWindowsTest {
protected:
    // Double-clicks the node of path, a regular file when the tree shows it and replaced by kind
    // just before the click, as when it changes under the user's eyes.
    std::unique_ptr<NonRegularFile> doubleClickReplaced(FolderTree* tree, const QString& path, NonRegular kind)
    {
        QWidget* window = tree->window();
        if (!window->isVisible())
            window->show();
        QRect r;
        for (int i = 0; i < 100 && !r.isValid(); ++i) {
            tree->setPath(path);
            QTest::qWait(50);
            const QModelIndex at = tree->Model->index(path);
            tree->scrollTo(at);
            r = tree->visualRect(at);
        }
        EXPECT_TRUE(r.isValid()) << "the tree does not show " << path.toStdString();
        auto made = std::make_unique<NonRegularFile>(path, kind);
        doubleClickAt(tree->viewport(), r.center());
        return made;
    }
    // The prompts shown, each answered with OK.
    QStringList texts() const
    {
        QStringList out;
        for (const platform::Prompt& p : prompts.shown)
            out << p.text;
        return out;
    }
    void answerOk(int n)
    {
        for (int i = 0; i < n; ++i)
            prompts.answer(platform::ButtonOk);
    }
};

TEST_F(NonRegularSources, TreeDoubleClicksOnAFileReplacedByOne)
{
    struct Case {
        const char* name;
        FolderTree* (*tree)();
        QByteArray contents;
        // The prompts after the double-click, for a path.
        QStringList (*expected)(const QString& path);
    };
    const Case cases[] = {
        {"FPG listing", [] { return FUtil_Fpg->Ficheros; }, threeMapFpg(true),
         [](const QString&) {
             return QStringList{"archivo corrupto", "El archivo seleccionado no es un archivo fpg valido: Not a regular file"};
         }},
        {"MAP preview", [] { return FUtil_Map->Ficheros; }, map8(2, 2),
         [](const QString& p) { return QStringList{refusal(p)}; }},
        {"PNG preview", [] { return FUtil_Map->Ficheros; }, QByteArray(),
         [](const QString& p) { return QStringList{refusal(p)}; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const NonRegular kind : kNonRegularKinds) {
            const std::string what = std::string(c.name) + " of a " + nonRegularName(kind);
            SCOPED_TRACE(what);
            const QString ext = QString::fromLatin1(c.name).startsWith("FPG") ? "fpg"
                                : QString::fromLatin1(c.name).startsWith("MAP") ? "map"
                                                                                : "png";
            const QString path = dir.file(QStringLiteral("%1.%2").arg(++n).arg(ext));
            if (ext == "png") {
                QImage img(3, 2, QImage::Format_RGB32);
                img.fill(Qt::red);
                ASSERT_TRUE(img.save(path, "PNG"));
            } else {
                file(QStringLiteral("%1.%2").arg(n).arg(ext), c.contents);
            }
            // A folder is a folder to the tree: nothing is read or said.
            const QStringList expected = kind == NonRegular::Folder ? QStringList() : c.expected(path);
            answerOk(int(expected.size()));
            std::unique_ptr<NonRegularFile> made;
            {
                const Deadline limit(what, path);
                made = doubleClickReplaced(c.tree(), path, kind);
            }
            EXPECT_EQ(texts(), expected);
            if (!prompts.shown.empty()) {
                EXPECT_EQ(prompts.shown.back().icon, platform::PromptIcon::Error);
            }
            prompts.shown.clear();
            prompts.answers.clear();
        }
    }
}

TEST_F(NonRegularSources, CommandsOnAListedOrShownFileReplacedByOne)
{
    TempDir out;
    struct Case {
        const char* name;
        bool es8;
        QAction* (*item)();
        QStringList (*expected)(const QString& path);
    };
    const Case cases[] = {
        // 8-bit: the palette is read before the maps.
        {"Extract from an 8-bit FPG", true, [] { return FUtil_Fpg->Extraermaps1; },
         [](const QString& p) { return QStringList{refusal(p)}; }},
        {"Extract from a 16-bit FPG", false, [] { return FUtil_Fpg->Extraermaps1; },
         [](const QString& p) { return QStringList{refusal(p)}; }},
        // The failure, then the new listing, which names the reason.
        {"Delete", false, [] { return FUtil_Fpg->Borrarmap1; },
         [](const QString& p) { return QStringList{"Error borrando map del fpg", refusal(p)}; }},
        {"FPG palette", true, [] { return FUtil_Fpg->Extraerpaleta1; },
         [](const QString& p) { return QStringList{refusal(p)}; }},
        {"MAP palette", true, [] { return FUtil_Map->Extraer_paleta; },
         [](const QString& p) { return QStringList{refusal(p)}; }},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const NonRegular kind : kNonRegularKinds) {
            const std::string what = std::string(c.name) + " of a " + nonRegularName(kind);
            SCOPED_TRACE(what);
            const bool map = QString::fromLatin1(c.name).startsWith("MAP");
            const QString path = map ? file(QStringLiteral("%1.map").arg(++n), map8(2, 2))
                                     : file(QStringLiteral("%1.fpg").arg(++n), threeMapFpg(c.es8));
            doubleClickInTree(map ? FUtil_Map->Ficheros : FUtil_Fpg->Ficheros, path);
            ASSERT_TRUE(prompts.shown.empty());
            if (!map && c.item() == FUtil_Fpg->Borrarmap1) {
                const QRect r = FUtil_Fpg->Info->visualRect(FUtil_Fpg->Info->model()->index(0, 0));
                QTest::mouseClick(FUtil_Fpg->Info->viewport(), Qt::LeftButton, {}, r.center());
            }
            if (c.item() == FUtil_Fpg->Extraermaps1)
                dialogs.choose(out.path());
            const NonRegularFile made(path, kind);
            const QStringList expected = c.expected(path);
            answerOk(int(expected.size()));
            {
                const Deadline limit(what, made.fifo());
                c.item()->trigger();
            }
            EXPECT_EQ(texts(), expected);
            EXPECT_FALSE(FVer_Map->isVisible());
            EXPECT_TRUE(QDir(out.path()).isEmpty());
            prompts.shown.clear();
            prompts.answers.clear();
        }
    }
}

// The FPG creator over the MAP utility, its palette source browsed or typed.
class NonRegularPaletteSource : public NonRegularSources {
protected:
    void SetUp() override
    {
        NonRegularSources::SetUp();
        window = new TFNuevo_Fpg();
        window->show();
        QApplication::setActiveWindow(window);
        QTest::mouseClick(window->Modo8, Qt::LeftButton, {}, QPoint(8, window->Modo8->height() / 2));
        ASSERT_TRUE(window->Buscar->isEnabled());
    }
    void TearDown() override
    {
        delete window;
        NonRegularSources::TearDown();
    }
    TFNuevo_Fpg* window = nullptr;
};

TEST_F(NonRegularPaletteSource, BrowseAndMakeRefuseIt)
{
    int n = 0;
    for (const char* ext : {"pal", "map", "fpg"}) {
        for (const NonRegular kind : kNonRegularKinds) {
            const std::string what = std::string("palette source .") + ext + " of a " + nonRegularName(kind);
            SCOPED_TRACE(what);
            const QString path = dir.file(QStringLiteral("%1.%2").arg(++n).arg(QLatin1String(ext)));
            const NonRegularFile made(path, kind);
            const QString before = window->edRuta->text();
            // Browse: refused, the field keeps its text.
            dialogs.choose(path);
            answerOk(1);
            {
                const Deadline limit(what + " browsed", made.fifo());
                QTest::mouseClick(window->Buscar, Qt::LeftButton);
            }
            EXPECT_EQ(texts(), QStringList{refusal(path)});
            EXPECT_EQ(window->edRuta->text(), before);
            prompts.shown.clear();
            // Typed and made: refused, no FPG written, the window stays open.
            window->edRuta->setText(path);
            const QString target = dir.file(QStringLiteral("nuevo%1.fpg").arg(n));
            dialogs.choose(target);
            answerOk(1);
            {
                const Deadline limit(what + " made", made.fifo());
                QTest::mouseClick(window->Crear_Fpg, Qt::LeftButton);
            }
            EXPECT_EQ(texts(), QStringList{refusal(path)});
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_TRUE(window->isVisible());
            prompts.shown.clear();
            prompts.answers.clear();
            window->edRuta->setText(before);
        }
    }
}

} // namespace
