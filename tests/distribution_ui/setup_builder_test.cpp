/*
 * Tests the setup builder window on its own: its defaults, that captions fit, the file list and
 * its main-file choice, renaming in place, the 3000-character info memo, loading text and choosing
 * the start picture. Each test acts as a user does, through clicks, keys and answers queued for
 * dialogs and prompts. It then reads widgets and the fixture's captions(), mainEntries() and
 * mainFile(). The main-file list must hold the same captions as the file list after every step.
 */
#include "builder_fixture.h"

#include "distribution/core/setup_media.h"
#include "distribution/ui/icon_view.h"
#include "shared/setup_layout.h"
#include "distribution/ui/carried_tesmor.h"
#include "support/caption_fit.h"
#include "support/bitmap_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// The label's picture in ARGB32, so it compares with a decoded icon in the same format.
QImage shownIcon(const TFCrear_Instalacion* b)
{
    return b->Img_Icono->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(BuilderTest, OpensOnTheDataPageWithItsDefaults)
{
    // Texts are compared exactly, trailing spaces included.
    EXPECT_EQ(b->windowTitle(), "Create Setup.exe ");
    ASSERT_EQ(b->PageControl1->count(), 2);
    EXPECT_EQ(b->PageControl1->tabText(0), "Date ");
    EXPECT_EQ(b->PageControl1->tabText(1), "Files   ");
    EXPECT_EQ(b->PageControl1->currentWidget(), b->Datos);
    EXPECT_TRUE(b->CheckEscritorio->isChecked());
    EXPECT_TRUE(b->CheckInicio->isChecked());
    EXPECT_TRUE(b->CheckPreguntar->isChecked());
    EXPECT_EQ(b->CheckEscritorio->text(), "Check \"Create Folder if it doesn't exist\" selected.       ");
    EXPECT_EQ(b->edRuta->text(), "~/TGames/");
    for (QLineEdit* e : {b->edNombre, b->edCaption, b->edInicio, b->edRuta})
        EXPECT_EQ(e->maxLength(), 100) << e->objectName().toStdString();
    EXPECT_TRUE(b->RutaIcono.isEmpty());
    EXPECT_EQ(b->Lista->columnCount(), 3);
    EXPECT_EQ(b->Lista->headerItem()->text(0), "Create in ");
    EXPECT_EQ(b->Archivo_Principal->toolTip(),
              "Main executable file of the game (executed after the installation)                                       ");
    // The setup stub's own icon until one is chosen.
    EXPECT_EQ(shownIcon(b), distribution::pixmapOfIcon(setupIconFile(carriedTesmorIcon())).toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(shownIcon(b).isNull());
    EXPECT_EQ(b->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
}

TEST_F(BuilderTest, CaptionsShowWholeOnBothPages)
{
    // Each page is made current before its captions are measured; the preview and progress windows
    // are checked as they are.
    for (QWidget* page : {b->Datos, b->Archivos}) {
        b->PageControl1->setCurrentWidget(page);
        const QStringList bad = testsupport::captionsThatDoNotFit(b);
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
    }
    for (QWidget* w : {static_cast<QWidget*>(preview), static_cast<QWidget*>(progress)}) {
        const QStringList bad = testsupport::captionsThatDoNotFit(w);
        EXPECT_TRUE(bad.isEmpty()) << bad.join("\n").toStdString();
    }
}

TEST_F(BuilderTest, AddFileShowsSizeTextsAndChoosesTheFirstMainFile)
{
    // Sizes are in kilobytes of 1024 bytes. Below 1024 they show up to two decimals without
    // trailing zeros, as 100 gives 0.1kb and 512 gives 0.5kb. Ties go to the even digit, so 128
    // (0.125) gives 0.12kb and 384 (0.375) gives 0.38kb, and 1023 rounds to 1kb. From 1024 on only
    // whole kilobytes show, so 1535 (about 1.499) gives 1kb.
    const qint64 sizes[] = {0, 100, 128, 384, 512, 1023, 1024, 1535};
    const char* texts[] = {"0kb", "0.1kb", "0.12kb", "0.38kb", "0.5kb", "1kb", "1kb", "1kb"};
    QList<QPair<QString, qint64>> files;
    for (qint64 s : sizes)
        files.append({QStringLiteral("f%1.bin").arg(s), s});
    addFiles(files);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].kind, testsupport::DialogCall::OpenMany);
    EXPECT_TRUE(dialogs.calls[0].spec.mustExist);
    ASSERT_EQ(b->Lista->topLevelItemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        // Column 0 is the caption, a backslash before the file name; column 1 is the full path and
        // column 2 the size text.
        EXPECT_EQ(b->Lista->topLevelItem(i)->text(0), QStringLiteral("\\f%1.bin").arg(sizes[i]));
        EXPECT_EQ(b->Lista->topLevelItem(i)->text(1), dir.file(QStringLiteral("f%1.bin").arg(sizes[i])));
        EXPECT_EQ(b->Lista->topLevelItem(i)->text(2), texts[i]) << sizes[i];
    }
    EXPECT_EQ(mainEntries(), captions());
    // With no choice made, the first file added becomes the main file.
    EXPECT_EQ(mainFile(), "\\f0.bin");
}

// The three columns fit the list, so it never scrolls sideways, and the size of a 200 MB file
// shows whole.
TEST_F(BuilderTest, TheFileListsColumnsFitItsWidthAndASizeShowsWhole)
{
    QFile big(dir.file("grande.dat"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // resize makes a 200,000,000-byte file without writing its data; 200,000,000 / 1024 =
    // 195312.5, shown as 195312kb.
    ASSERT_TRUE(big.resize(qint64(200) * 1000 * 1000));   // sparse
    big.close();
    QStringList paths{big.fileName()};
    for (int i = 0; i < 30; ++i)   // enough rows for a vertical scroll bar
        paths << dir.write(QStringLiteral("f%1.dat").arg(i), "x");
    dialogs.chooseFiles(paths);
    b->PageControl1->setCurrentWidget(b->Archivos);
    QTest::mouseClick(b->Button2, Qt::LeftButton);
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    // Lets the shown window lay out its columns before they are measured.
    QApplication::processEvents();

    QTreeWidget* list = b->Lista;
    ASSERT_EQ(list->topLevelItem(0)->text(2), "195312kb");
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // The header must fit the viewport that is left beside the vertical scroll bar.
    EXPECT_LE(list->header()->length(), list->viewport()->width());
    // The Part's proportions between the first two columns.
    EXPECT_NEAR(double(list->columnWidth(1)) / list->columnWidth(0), 1.96, 0.05);
    // Room for the text and the margins the style leaves on both sides of it.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance("195312kb") + margins);
    // No column may cut off its title.
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << "the title of column " << c;
    // When KESTRUNE_SCREENSHOTS names a folder, a picture of the window is saved there; otherwise
    // nothing is written.
    const QString shots = qEnvironmentVariable("KESTRUNE_SCREENSHOTS");
    if (!shots.isEmpty())
        b->grab().save(QDir(shots).filePath("builder_files_200mb.png"));
}

// One step of a file-list sequence, driven through the window's buttons.
struct ListStep {
    // Add uses names, Select and ChooseMain use row, and the other fields keep their defaults.
    enum Op { Add, Select, Delete, DeleteAll, ChooseMain } op;
    QStringList names{};   // Add
    int row = -1;        // Select, ChooseMain
};

// A named sequence with the captions and main file expected at its end, written without the
// leading backslash; an empty main means that none is chosen.
struct ListCase {
    const char* name;
    QList<ListStep> steps;
    QStringList captions;
    QString main;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class FileListSequence : public BuilderTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FileListSequence, KeepsTheMainFileListInStep)
{
    // The main-file list must mirror the captions after every step, not just at the end.
    for (const ListStep& s : GetParam().steps) {
        switch (s.op) {
        case ListStep::Add: {
            QList<QPair<QString, qint64>> files;
            for (const QString& n : s.names)
                files.append({n, 10});
            addFiles(files);
            break;
        }
        case ListStep::Select: clickRow(s.row); break;
        case ListStep::Delete: QTest::mouseClick(b->Button3, Qt::LeftButton); break;
        case ListStep::DeleteAll: QTest::mouseClick(b->Button5, Qt::LeftButton); break;
        // Chooses directly in the combo box, whose rows mirror the list's rows.
        case ListStep::ChooseMain: b->Archivo_Principal->setCurrentIndex(s.row); break;
        }
        ASSERT_EQ(mainEntries(), captions());
    }
    QStringList expected;
    for (const QString& c : GetParam().captions)
        expected << QLatin1Char('\\') + c;
    EXPECT_EQ(captions(), expected);
    EXPECT_EQ(mainFile(), GetParam().main.isEmpty() ? QString() : QLatin1Char('\\') + GetParam().main);
}

// Deleting the main file leaves none until a later Add, which then picks the first row. Delete
// with no row selected changes nothing, and adding the same name twice gives two rows.
INSTANTIATE_TEST_SUITE_P(
    Steps, FileListSequence,
    ::testing::Values(
        ListCase{"add_keeps_a_chosen_main",
                 {{ListStep::Add, {"a", "b"}}, {ListStep::ChooseMain, {}, 1}, {ListStep::Add, {"c"}}},
                 {"a", "b", "c"}, "b"},
        ListCase{"delete_middle_row",
                 {{ListStep::Add, {"a", "b", "c"}}, {ListStep::ChooseMain, {}, 2}, {ListStep::Select, {}, 1}, {ListStep::Delete}},
                 {"a", "c"}, "c"},
        ListCase{"delete_without_selection_does_nothing", {{ListStep::Add, {"a", "b"}}, {ListStep::Delete}}, {"a", "b"}, "a"},
        ListCase{"deleting_the_main_file_leaves_none",
                 {{ListStep::Add, {"a", "b", "c"}}, {ListStep::ChooseMain, {}, 1}, {ListStep::Select, {}, 1}, {ListStep::Delete}},
                 {"a", "c"}, ""},
        ListCase{"add_after_the_main_was_deleted_chooses_the_first",
                 {{ListStep::Add, {"a", "b"}}, {ListStep::Select, {}, 0}, {ListStep::Delete}, {ListStep::Add, {"c"}}},
                 {"b", "c"}, "b"},
        ListCase{"delete_all_then_add", {{ListStep::Add, {"a", "b"}}, {ListStep::DeleteAll}, {ListStep::Add, {"x", "y"}}}, {"x", "y"}, "x"},
        ListCase{"delete_all_leaves_no_main", {{ListStep::Add, {"a"}}, {ListStep::DeleteAll}}, {}, ""},
        ListCase{"same_file_twice_gives_two_rows", {{ListStep::Add, {"a"}}, {ListStep::Add, {"a"}}}, {"a", "a"}, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuilderTest, RenamingARowInPlaceRenamesItsMainFileEntry)
{
    // Row 1 is made the main file, so its rename must carry into the main-file choice.
    addFiles({{"a.exe", 1}, {"b.dat", 1}});
    b->Archivo_Principal->setCurrentIndex(1);
    b->show();
    QApplication::setActiveWindow(b);
    clickRow(1);
    b->Lista->setFocus();
    QTest::keyClick(b->Lista, Qt::Key_F2);
    // F2 opens the in-place editor, which takes the focus.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor, b->Lista);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "datos\\nivel1.map");   // typed without the leading backslash
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits on a queued call
    EXPECT_EQ(captions(), QStringList({"\\a.exe", "\\datos\\nivel1.map"}));
    EXPECT_EQ(mainEntries(), captions());
    EXPECT_EQ(mainFile(), "\\datos\\nivel1.map");

    clickRow(0);
    QTest::keyClick(b->Lista, Qt::Key_F2);
    editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Typed with its backslash, which is not doubled; the main file stays on the renamed row 1.
    QTest::keyClicks(editor, "\\juego.exe");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the delegate commits on a queued call
    EXPECT_EQ(captions(), QStringList({"\\juego.exe", "\\datos\\nivel1.map"}));
    EXPECT_EQ(mainEntries(), captions());
    EXPECT_EQ(mainFile(), "\\datos\\nivel1.map");
}

TEST_F(BuilderTest, AFileThatCannotBeMeasuredAddsNoRow)
{
    // The missing file between two copies of one path stops the adding, so only one row results,
    // though the same file twice otherwise gives two rows.
    const QString there = dir.write("there.txt", "abc");
    dialogs.chooseFiles({there, dir.file("gone.txt"), there});
    prompts.answer(platform::ButtonOk);
    b->PageControl1->setCurrentWidget(b->Archivos);
    QTest::mouseClick(b->Button2, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The box shows the application's name as its caption.
    EXPECT_EQ(prompts.shown[0].text, "File not found");
    EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
    EXPECT_EQ(captions(), QStringList({"\\there.txt"}));
    EXPECT_EQ(mainEntries(), captions());
}

TEST_F(BuilderTest, TypingStopsAt3000CharactersCountingLineBreaksAsTwo)
{
    b->show();
    QApplication::setActiveWindow(b);
    b->Info->setFocus();
    // A line break counts as two characters: 2997 + 2 = 2999, so of "yz" only y fits, reaching
    // 3000.
    b->Info->setPlainText(QString(2997, 'x'));
    b->Info->moveCursor(QTextCursor::End);
    QTest::keyClick(b->Info, Qt::Key_Return);   // 2999
    QTest::keyClicks(b->Info, "yz");              // only y fits
    EXPECT_EQ(b->Info->toPlainText(), QString(2997, 'x') + "\ny");
    QTest::keyClick(b->Info, Qt::Key_Return);   // would make 3002
    EXPECT_EQ(b->Info->toPlainText(), QString(2997, 'x') + "\ny");
    // Backspace frees one character, back to 2999, so q fits.
    QTest::keyClick(b->Info, Qt::Key_Backspace);
    QTest::keyClicks(b->Info, "q");
    // infoText returns the memo with each line break as \r\n.
    EXPECT_EQ(b->infoText(), QString(2997, 'x') + "\r\nq");
}

TEST_F(BuilderTest, LoadTextAsksBeforeReplacingAndDeleteAllClears)
{
    const QString file = dir.write("info.txt", "Line one\r\nL\xc3\xadnea dos\r\n");
    b->show();
    QApplication::setActiveWindow(b);
    b->Info->setFocus();
    // The memo's context menu holds the two commands.
    emit b->Info->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(b->Popup->isVisible());
    b->Popup->close();
    QStringList items;
    for (QAction* a : b->Popup->actions())
        items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"Load text from file       ", "-", "Delete All "}));

    dialogs.chooseFiles({file});
    b->Cargartexto1->trigger();   // empty memo: no question
    EXPECT_TRUE(prompts.shown.empty());
    // Each \r\n becomes one line break and the trailing one is dropped.
    EXPECT_EQ(b->Info->toPlainText(), QString::fromUtf8("Line one\nL\xc3\xadnea dos"));

    // Answering No to the question leaves the memo unchanged.
    dialogs.chooseFiles({dir.write("other.txt", "other")});
    prompts.answer(platform::ButtonNo);
    b->Cargartexto1->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Se va a borrar el texto actual\rContinuar?");
    EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, platform::ButtonYes | platform::ButtonNo);
    EXPECT_EQ(b->Info->toPlainText(), QString::fromUtf8("Line one\nL\xc3\xadnea dos"));

    // A cancelled dialog asks no question, so the box count stays at one, and the dialog is
    // offered no file name.
    dialogs.cancel();
    b->Cargartexto1->trigger();
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(dialogs.calls.back().spec.fileName.isEmpty());

    dialogs.chooseFiles({dir.file("other.txt")});
    prompts.answer(platform::ButtonYes);
    b->Cargartexto1->trigger();
    EXPECT_EQ(b->Info->toPlainText(), "other");

    // Delete All clears without a question; the two boxes are the earlier ones.
    b->Borrartodo1->trigger();
    EXPECT_TRUE(b->Info->toPlainText().isEmpty());
    EXPECT_EQ(prompts.shown.size(), 2u);
}

struct PictureCase {
    const char* name;
    QByteArray file;
    bool accepted;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureChoice : public BuilderTest, public ::testing::WithParamInterface<PictureCase> {};

// 34718 bytes is a 116x290 bitmap of 256 colours: a 14-byte file header, a 40-byte info header, a
// 1024-byte palette and 290 rows of 116 bytes, a width already a multiple of four.
TEST_P(PictureChoice, AcceptsOnlyThe34718ByteBitmap)
{
    const PictureCase& c = GetParam();
    const QString path = dir.write(QStringLiteral("p.bmp"), c.file);
    b->edImagen->setText("before");
    dialogs.choose(path);
    if (!c.accepted)
        prompts.answer(platform::ButtonOk);
    // OK is queued only when a refusal box is expected.
    QTest::mouseClick(b->Abrir_Imagen, Qt::LeftButton);
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].spec.title, "Abir imagen (116x290, 256 colores)");
    EXPECT_EQ(dialogs.calls[0].spec.filters, QStringList({"Bitmaps (*.bmp)"}));
    // A refused file leaves the earlier text in the field.
    EXPECT_EQ(b->edImagen->text(), c.accepted ? path : QString("before"));
    if (c.accepted) {
        EXPECT_TRUE(prompts.shown.empty());
    } else {
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8("La imagen tiene que ser de 116x290\xc2\xb7" "256 colores (34718 bytes)"));
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureChoice,
    ::testing::Values(PictureCase{"right_size", testsupport::bitmapFile(116, 290, 8), true},
                      PictureCase{"wrong_dimensions", testsupport::bitmapFile(290, 116, 8), false},
                      PictureCase{"16_colours", testsupport::bitmapFile(116, 290, 4), false},
                      PictureCase{"right_length_wrong_header",
                                  QByteArray("BM") + QByteArray(setup::kPictureSize - 2, '\0'), false},
                      PictureCase{"empty", QByteArray(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that no longer exists gives the input/output error box instead of the size message.
TEST_F(BuilderTest, AMissingPictureFileRaisesTheInputOutputError)
{
    dialogs.choose(dir.file("gone.bmp"));
    prompts.answer(platform::ButtonOk);
    b->edImagen->setText("before");
    QTest::mouseClick(b->Abrir_Imagen, Qt::LeftButton);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "File not found");
    EXPECT_EQ(b->edImagen->text(), "before");
}

} // namespace
