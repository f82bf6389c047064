/*
 * Drives writeSetupProgram end to end over a temporary folder. It fills the stub image's named
 * slots, picture and icon in place, appends the package of files and reports each stage to a
 * SetupProgress. RecordingProgress logs those calls and can cancel or slow the copy, while the
 * SetupWriter fixture locates the slots in the stub once so tests can compare slot bytes. A system
 * call hook lets a test watch or fail the calls behind the final rename and folder sync. Every
 * refusal must throw platform::Error before any progress step is reported.
 */
#include "distribution/core/setup_writer.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/system_call.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"
#include "support/bitmap_fixtures.h"
#include "support/pe_fixtures.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using setup::Slot;
using testsupport::readFile;

// Records what the progress window would show; cancels when asked to.
class RecordingProgress final : public SetupProgress {
public:
    void step(const QString& text) override { steps << text; }
    void packageStarted() override { steps << QStringLiteral("[package]"); }
    void copyStarted(qint64 t) override { total = t; }
    void fileStarted(const QString& source, qint64 size) override { files << QStringLiteral("%1:%2").arg(source).arg(size); }
    // Adds each piece to the running total that cancelRequested compares with, and keeps the
    // pieces so tests can see how the copy was cut into blocks; slowAdvance makes each piece take
    // at least a millisecond.
    void advanced(qint64 bytes) override
    {
        done += bytes;
        advances << bytes;
        if (slowAdvance)
            QThread::msleep(1);
    }
    // Counts the looks at the window, which the timing tests compare with the copy's length.
    void processPending() override { ++polls; }
    // With cancelAfter at -1 nothing cancels; at 0 the first check cancels before a byte is
    // counted; at 8193 it cancels once the first block is counted.
    bool cancelRequested() override { return cancelAfter >= 0 && done >= cancelAfter; }

    QStringList steps, files;
    QList<qint64> advances;
    // total stays -1 until copyStarted reports the package's byte count.
    qint64 total = -1, done = 0, polls = 0, cancelAfter = -1;
    bool slowAdvance = false;
};

class SetupWriter : public ::testing::Test {
protected:
    // Writes the bytes under src/ in the temporary folder and returns the path, which becomes a
    // row's source.
    QString source(const QString& name, const QByteArray& bytes) { return dir.write("src/" + name, bytes); }
    SetupValues oneFile()
    {
        SetupValues v;
        v.rows = {{"\\juego.exe", source("juego.exe", "12345")}};
        v.mainFile = "\\juego.exe";
        return v;
    }
    // The slot's payload in the written image.
    QByteArray payload(const QByteArray& out, Slot s) const
    {
        // The offset comes from locateLayout and the width from slotSpec, so the bytes compared
        // are the whole slot, the placeholder's rest included.
        return out.mid(place.slot[int(s)], setup::slotSpec(s).width);
    }
    QByteArray placeholder(Slot s) const { return payload(image, s); }

    testsupport::TempDir dir;
    // image must stay declared before place: members are initialised in declaration order, and
    // place is located inside image.
    QByteArray image = testsupport::stubImage();
    setup::LayoutPlace place = setup::locateLayout(image);
    QString out = dir.file("setup.exe");
    RecordingProgress progress;
};

TEST_F(SetupWriter, WritesTheImagePatchedOnlyInItsSlotsThenTheGoldenPackage)
{
    const QByteArray bitmap = testsupport::bitmapFile(116, 290, 8, 3);
    const QByteArray icon = testsupport::iconFile({testsupport::iconImage(32, 32, 4, 5)});
    SetupValues v;
    v.rows = {{"\\datos\\nivel1.map", source("nivel1.map", "ABC")},
              {"\\vacio.txt", source("vacio.txt", "")},
              {"\\juego.exe", source("juego.exe", "12345")}};
    v.mainFile = "\\juego.exe";
    v.info = "Linea 1\r\nLinea 2";
    v.name = QString::fromUtf8("Juego Ñ");
    v.caption = "Instalar Juego";
    v.startMenu = "Juegos";
    v.installDir = "~/TGames/Juego/";
    v.picture = dir.write("p.bmp", bitmap);
    v.icon = dir.write("i.ico", icon);
    v.desktop = true;
    v.startMenuEntry = false;
    v.askRun = true;
    ASSERT_TRUE(writeSetupProgram(v, image, out, progress));

    const QByteArray written = readFile(out);
    ASSERT_GT(written.size(), image.size());
    // The byte after INST is the file count (3 here; a later test reads 255 there). Each entry
    // then gives the file's size (3, 0, 5) and its name's length (17, 10, 10) in four
    // little-endian bytes before the name, and the contents follow in row order: 3 + 0 + 5 = 8
    // bytes.
    const QByteArray golden = QByteArray("INST\x03", 5)
        + QByteArray("\x03\0\0\0\x11\0\0\0\0", 9) + "\\datos\\nivel1.map"
        + QByteArray("\0\0\0\0\x0a\0\0\0\0", 9) + "\\vacio.txt"
        + QByteArray("\x05\0\0\0\x0a\0\0\0\0", 9) + "\\juego.exe"
        + "ABC" + "12345";
    EXPECT_EQ(written.mid(image.size()), golden);

    // The written values, each with its zero byte, the placeholder's rest behind it.
    const QByteArray name = QByteArray("Juego \xc3\x91");
    // The writer builds some values from others: the name gains " ahora?", the start menu value is
    // the folder, a backslash, the name and .lnk, and the main file loses its leading backslash.
    const QList<QPair<Slot, QByteArray>> values = {
        {Slot::Titulo, "Instalar Juego"},
        {Slot::Informacion, "Linea 1\r\nLinea 2"},
        {Slot::NombrePrograma, name + " ahora?"},
        {Slot::CarpetaMenuInicio, "Juegos\\" + name + ".lnk"},
        {Slot::RutaInicial, "~/TGames/Juego/"},
        {Slot::ArchivoPrincipal, "juego.exe"},
        {Slot::NombreAccesoDirecto, name + ".lnk"},
    };
    QByteArray expected = image;
    for (const auto& [slot, value] : values) {
        const QByteArray got = payload(written, slot);
        // The value and its zero byte overwrite only the start of the slot, and the next check
        // shows the placeholder's rest is left behind them.
        EXPECT_EQ(got.left(value.size() + 1), value + '\0') << setup::slotSpec(slot).name;
        EXPECT_EQ(got.mid(value.size() + 1), placeholder(slot).mid(value.size() + 1)) << setup::slotSpec(slot).name;
        // Builds the image the writer should produce, so the whole-image comparison below proves
        // nothing outside these places moved.
        expected.replace(place.slot[int(slot)], value.size() + 1, value + '\0');
    }
    EXPECT_EQ(payload(written, Slot::AccesoEscritorio), "si");
    EXPECT_EQ(payload(written, Slot::AccesoMenuInicio), "no");
    EXPECT_EQ(payload(written, Slot::PreguntarEjecutar), "si");
    // Only the yes answers go into the expected image; the AccesoMenuInicio slot, left alone,
    // still compares equal while holding "no", so "no" is the placeholder there.
    expected.replace(place.slot[int(Slot::AccesoEscritorio)], 2, "si");
    expected.replace(place.slot[int(Slot::PreguntarEjecutar)], 2, "si");
    // The picture's first 14 bytes, its bitmap file header, are not written; the rest lands 14
    // bytes into the picture's place. The icon goes in as its 744-byte image without the 22-byte
    // icon file header.
    expected.replace(place.picture + 14, bitmap.size() - 14, bitmap.mid(14));
    expected.replace(place.icon, 744, icon.mid(22));
    // Nothing else of the image differs; PosicionPaquete was already the image's size.
    EXPECT_TRUE(written.left(image.size()) == expected);
    EXPECT_EQ(setup::packagePosition(QByteArrayView(written).sliced(place.object, setup::kLayoutSize)),
              quint64(image.size()));

    // The picture and icon steps appear only because both files were given, and the package comes
    // last.
    EXPECT_EQ(progress.steps,
              QStringList({"Escribiendo informacion", "Escribiendo checks", "Escribiendo nombre",
                           "Escribiendo archivo principal", "Escribiendo acceso directo",
                           "Escribiendo titulo de la ventana", "Escribiendo carpeta de inicio",
                           "Escribiendo ruta inicial", "Escribiendo imagen", "Escribiendo icono", "[package]"}));
    // 8 is 3 + 0 + 5, the bytes of the three files; the empty file adds nothing.
    EXPECT_EQ(progress.total, 8);
    EXPECT_EQ(progress.done, 8);
    const auto perms = QFileInfo(out).permissions();
    EXPECT_TRUE(perms & QFileDevice::ExeOwner);
    EXPECT_TRUE(perms & QFileDevice::ExeOther);

    // The stub's reader finds the same files.
    const setup::PackageIndex index =
        setup::parsePackageIndex(QByteArrayView(written).sliced(image.size()), image.size(), written.size());
    ASSERT_EQ(index.files.size(), 3u);
    EXPECT_EQ(index.files[0].Archivo.Nombre, "\\datos\\nivel1.map");
    EXPECT_EQ(index.totalSize, 8);
}

TEST_F(SetupWriter, EmptyOptionalFieldsKeepTheirPlaceholders)
{
    SetupValues v = oneFile();
    v.installDir.clear();
    v.desktop = v.startMenuEntry = v.askRun = false;
    v.picture = dir.file("gone.bmp");   // disappeared since it was chosen: skipped silently
    v.icon = dir.file("gone.ico");
    ASSERT_TRUE(writeSetupProgram(v, image, out, progress));
    const QByteArray written = readFile(out);
    QByteArray expected = image;
    // Only the main file's slot changes, by 10 bytes: juego.exe and its zero byte.
    expected.replace(place.slot[int(Slot::ArchivoPrincipal)], 10, QByteArray("juego.exe") + '\0');
    EXPECT_TRUE(written.left(image.size()) == expected);
    // An empty install folder leaves the placeholder: RUTA and 97 spaces, 101 bytes.
    EXPECT_EQ(payload(written, Slot::RutaInicial), "RUTA" + QByteArray(97, ' '));
    EXPECT_EQ(payload(written, Slot::AccesoEscritorio), "no");
    EXPECT_FALSE(progress.steps.contains("Escribiendo imagen"));
    EXPECT_FALSE(progress.steps.contains("Escribiendo icono"));
}

TEST_F(SetupWriter, SyncsTheFolderAfterTheRenameAndReportsAFailedSync)
{
    // The shared writer's hook sees the folder's sync after the rename; the setup program is in
    // place by then.
    std::vector<std::string> calls;
    bool inPlace = false;
    // Records each system call the shared writer makes, notes at the fsync whether the new file is
    // already in place, and returns 0, so no error is injected.
    platform::testing::setSystemCallHook([&](const char* call) {
        calls.emplace_back(call);
        if (std::string(call) == "fsync")
            inPlace = QFileInfo(out).size() > image.size();
        return 0;
    });
    const bool written = writeSetupProgram(oneFile(), image, out, progress);
    // Cleared before the assertions, since a failed ASSERT returns at once and would leave the
    // hook set for later tests.
    platform::testing::setSystemCallHook({});
    ASSERT_TRUE(written);
    const auto rename = std::find(calls.begin(), calls.end(), "rename");
    ASSERT_NE(rename, calls.end());
    // After the rename the folder is opened, synced and closed, in that order and with nothing
    // else.
    EXPECT_EQ(std::vector<std::string>(rename + 1, calls.end()), (std::vector<std::string>{"open", "fsync", "close"}));
    EXPECT_TRUE(inPlace);

    // A nonzero return is taken as the call's error number: fsync now fails with EIO, which must
    // surface as a platform::Error naming the output.
    platform::testing::setSystemCallHook([](const char* call) { return std::string(call) == "fsync" ? EIO : 0; });
    try {
        writeSetupProgram(oneFile(), image, out, progress);
        ADD_FAILURE() << "a failed sync was not reported";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "Unable to write to " + out + ": Input/output error");
    }
    platform::testing::setSystemCallHook({});
}

TEST_F(SetupWriter, CopiesWholeBlocksThenTheRestLookingAtTheWindowAFewDozenTimesASecond)
{
    SetupValues v;
    v.rows = {{"\\a", source("a", QByteArray(8192, 'a'))},
              {"\\b", source("b", QByteArray(8193, 'b'))},
              {"\\c", source("c", QByteArray(8194, 'c'))},
              {"\\d", source("d", "")}};
    v.mainFile = "\\a";
    ASSERT_TRUE(writeSetupProgram(v, image, out, progress));
    // One look before the patching and one before the first block; a copy this short needs no
    // other. The bars get whole blocks, then each file's rest in one piece.
    EXPECT_EQ(progress.polls, 2);
    // The block is 8193 bytes: a's 8192 fit under one block and go as a rest, b is one whole
    // block, c is a block and then a rest of 1, and the empty d reports nothing.
    EXPECT_EQ(progress.advances, (QList<qint64>{8192, 8193, 8193, 1}));
    const QByteArray written = readFile(out);
    EXPECT_EQ(written.right(8192 + 8193 + 8194),
              QByteArray(8192, 'a') + QByteArray(8193, 'b') + QByteArray(8194, 'c'));
}

TEST_F(SetupWriter, ALongCopyLooksAtTheWindowByTimeNotByBlock)
{
    // 400 blocks, each taking at least a millisecond for the window to show.
    SetupValues v = oneFile();
    v.rows = {{"\\big", source("big", QByteArray(400 * 8193, 'x'))}};
    v.mainFile = "\\big";
    progress.slowAdvance = true;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(writeSetupProgram(v, image, out, progress));
    // The first poll comes before the patching, so only the rest count as looks during the copy.
    const qint64 looks = progress.polls - 1;
    // Each of the 400 blocks sleeps at least a millisecond, so the copy lasts at least 400 ms, and
    // a look every kSetupLookInterval ms gives about 400 / kSetupLookInterval looks; the bound
    // asks for half that plus one.
    EXPECT_GE(looks, 1 + 400 / kSetupLookInterval / 2) << "the window is looked at while the copy runs";
    // Uses the measured time, so a slower run may look more often, but never more than once per
    // interval plus two.
    EXPECT_LE(looks, 2 + clock.elapsed() / kSetupLookInterval) << "no more than every kSetupLookInterval ms";
    // Fewer looks than blocks shows the looks are not made per block.
    EXPECT_LT(looks, 400);
}

TEST_F(SetupWriter, CancelOnTheFirstBlockLeavesNothingAndAnExistingFileSurvives)
{
    SetupValues v = oneFile();
    v.rows = {{"\\big", source("big", QByteArray(3 * 8193, 'x'))}};
    v.mainFile = "\\big";
    // cancelRequested is true at the very first check, before any byte is counted.
    progress.cancelAfter = 0;
    EXPECT_FALSE(writeSetupProgram(v, image, out, progress));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(progress.done, 0);

    dir.write("setup.exe", "the old setup");
    // The cancel now comes after the first of three 8193-byte blocks; the old setup.exe must keep
    // its bytes and no other file may be left beside it (QDir::Files lists files only, so src/
    // does not count).
    progress.cancelAfter = 8193;
    EXPECT_FALSE(writeSetupProgram(v, image, out, progress));
    EXPECT_EQ(readFile(out), "the old setup");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"setup.exe"}));
}

TEST_F(SetupWriter, AMissingSourceLeavesNoOutput)
{
    SetupValues v = oneFile();
    v.rows.append({"\\gone", dir.file("src/gone")});
    dir.write("setup.exe", "old");
    try {
        writeSetupProgram(v, image, out, progress);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "File not found");
    }
    EXPECT_EQ(readFile(out), "old");
    // No step was reported, so the missing source is found before any patching starts, and the old
    // output stays.
    EXPECT_TRUE(progress.steps.isEmpty());
}

// What the builder refuses when a picture or an icon is chosen, the writer refuses when it
// copies them: a path typed into the picture field, a file changed since it was chosen.
TEST_F(SetupWriter, APictureOrIconThatFailsTheChoosingCheckIsRefusedWithItsMessage)
{
    const QByteArray bitmap = testsupport::bitmapFile(116, 290, 8, 3);
    const QByteArray icon = testsupport::iconFile({testsupport::iconImage(32, 32, 4, 5)});
    QByteArray longer = bitmap + "x";
    QByteArray otherPicture = testsupport::bitmapFile(116, 290, 8, 3);
    otherPicture[22] = 1;   // 116 x 257 rows
    // Each case pairs a bad picture with a good icon or a good picture with a bad icon, so the
    // message shows which of the two was checked.
    const struct {
        const char* what;
        QByteArray picture, icon;
        const char* message;
    } cases[] = {
        {"34718 bytes of anything", QByteArray(setup::kPictureSize, 'p'), icon, "La imagen tiene que ser de 116x290·256 colores (34718 bytes)"},
        {"a longer file", longer, icon, "La imagen tiene que ser de 116x290·256 colores (34718 bytes)"},
        {"another height", otherPicture, icon, "La imagen tiene que ser de 116x290·256 colores (34718 bytes)"},
        {"a 24-bit picture", testsupport::bitmapFile(116, 290, 24), icon, "La imagen tiene que ser de 116x290·256 colores (34718 bytes)"},
        {"766 bytes of anything", bitmap, QByteArray(setup::kIconFileSize, 'i'), "El icono tiene que ser de 32x32·16 colores (766 bytes)"},
        {"an icon of 16 x 16", bitmap, testsupport::iconFile({testsupport::iconImage(16, 16, 4, 5)}), "El icono tiene que ser de 32x32·16 colores (766 bytes)"},
        {"an icon grown by a byte", bitmap, icon + "x", "El icono tiene que ser de 32x32·16 colores (766 bytes)"},
    };
    // The same out path is reused across cases, which works only because no refused case leaves a
    // file there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupValues v = oneFile();
        v.picture = dir.write("p.bmp", c.picture);
        v.icon = dir.write("i.ico", c.icon);
        try {
            writeSetupProgram(v, image, out, progress);
            ADD_FAILURE() << "written";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_TRUE(progress.steps.isEmpty());
    }
    // The same good picture and icon are accepted, so each refusal above came from its one bad
    // file.
    SetupValues v = oneFile();
    v.picture = dir.write("p.bmp", bitmap);
    v.icon = dir.write("i.ico", icon);
    EXPECT_TRUE(writeSetupProgram(v, image, out, progress));
}

struct RefusalCase {
    const char* name;
    std::function<void(SetupValues&, testsupport::TempDir&)> change;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public SetupWriter, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ComesBeforeTheOutputIsCreated)
{
    SetupValues v = oneFile();
    GetParam().change(v, dir);
    // checkSetupValues alone and the full write must both refuse, and the write must do so before
    // creating the output or reporting a step.
    EXPECT_THROW(checkSetupValues(v, image), platform::Error);
    EXPECT_THROW(writeSetupProgram(v, image, out, progress), platform::Error);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(progress.steps.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Refusal,
    ::testing::Values(
        RefusalCase{"256_files",
                    [](SetupValues& v, testsupport::TempDir&) {
                        // 255 copies plus the first row make 256 rows; 255 rows are accepted in a
                        // later test.
                        for (int i = 0; i < 255; ++i)
                            v.rows.append(v.rows.first());
                    }},
        RefusalCase{"name_of_256_bytes",
                    [](SetupValues& v, testsupport::TempDir&) { v.rows[0].target = "\\" + QString(255, 'n'); }},
        RefusalCase{"name_without_backslash", [](SetupValues& v, testsupport::TempDir&) { v.rows[0].target = "juego.exe"; }},
        RefusalCase{"name_only_backslash", [](SetupValues& v, testsupport::TempDir&) { v.rows[0].target = "\\"; }},
        RefusalCase{"name_climbing_out", [](SetupValues& v, testsupport::TempDir&) { v.rows[0].target = "\\..\\x"; }},
        RefusalCase{"title_of_101_bytes", [](SetupValues& v, testsupport::TempDir&) { v.caption = QString(101, 't'); }},
        RefusalCase{"title_of_51_two_byte_letters",
                    [](SetupValues& v, testsupport::TempDir&) { v.caption = QString(51, QChar(0xF1)); }},
        RefusalCase{"info_of_3001_bytes", [](SetupValues& v, testsupport::TempDir&) { v.info = QString(3001, 'i'); }},
        RefusalCase{"start_menu_value_of_101_bytes",
                    [](SetupValues& v, testsupport::TempDir&) {
                        // The start menu value is the folder, a backslash, the name and .lnk, so
                        // its whole length counts, one over the 100 bytes accepted with a 45-byte
                        // name.
                        v.startMenu = QString(50, 'f');
                        v.name = QString(46, 'n');   // 50 + 1 + 46 + 4 = 101
                    }},
        RefusalCase{"main_file_of_101_bytes", [](SetupValues& v, testsupport::TempDir&) {
                        // The main file is written without its leading backslash, so 101 letters
                        // make 101 bytes, one more than the 100 accepted.
                        v.rows[0].target = "\\" + QString(101, 'm');
                        v.mainFile = v.rows[0].target;
                    }},
        RefusalCase{"start_menu_folder_ending_in_a_backslash",
                    [](SetupValues& v, testsupport::TempDir&) { v.startMenu = "Juegos\\"; }},
        RefusalCase{"start_menu_folder_with_a_slash",
                    [](SetupValues& v, testsupport::TempDir&) { v.startMenu = "Juegos/Arcade"; }},
        RefusalCase{"start_menu_folder_dot_dot", [](SetupValues& v, testsupport::TempDir&) { v.startMenu = ".."; }},
        RefusalCase{"start_menu_folder_from_the_root",
                    [](SetupValues& v, testsupport::TempDir&) { v.startMenu = "\\abs"; }},
        RefusalCase{"name_with_a_slash", [](SetupValues& v, testsupport::TempDir&) { v.name = "AC/DC Tribute"; }},
        RefusalCase{"name_with_a_backslash", [](SetupValues& v, testsupport::TempDir&) { v.name = "a\\b"; }},
        RefusalCase{"a_file_that_is_another_files_folder", [](SetupValues& v, testsupport::TempDir&) {
                        // This target would need \juego.exe to be both a file and a folder.
                        v.rows.append({"\\juego.exe\\datos", v.rows[0].source});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupWriter, AFileOf2GiBIsRefusedBeforeTheOutputIsCreated)
{
    SetupValues v = oneFile();
    QFile f(dir.file("huge"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1 << 31 is 2147483648 bytes.
    ASSERT_TRUE(f.resize(qint64(1) << 31));   // sparse
    f.close();
    v.rows.append({"\\huge", f.fileName()});
    EXPECT_THROW(writeSetupProgram(v, image, out, progress), platform::Error);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(progress.steps.isEmpty());
}

TEST_F(SetupWriter, ValuesThatJustFitAreWritten)
{
    SetupValues v = oneFile();
    v.caption = QString(100, 't');
    v.info = QString(1500, QChar(0xF1));   // 3000 bytes
    v.startMenu = QString(50, 'f');
    v.name = QString(45, 'n');              // 50 + 1 + 45 + 4 = 100
    v.rows[0].target = "\\" + QString(100, 'm');
    v.mainFile = v.rows[0].target;
    // Rows 1 to 254 plus the first make 255 files, all copied from the one source.
    for (int i = 1; i < 255; ++i)
        v.rows.append({QStringLiteral("\\f%1").arg(i), v.rows[0].source});
    ASSERT_TRUE(writeSetupProgram(v, image, out, progress));
    const QByteArray written = readFile(out);
    // A 100-byte title and its zero byte fill the 101-byte slot.
    EXPECT_EQ(payload(written, Slot::Titulo), QByteArray(100, 't') + '\0');
    // 255 still fits the package's one-byte file count.
    EXPECT_EQ(quint8(written[image.size() + 4]), 255);
}

} // namespace

namespace {

// An output that is one of the package's sources, reached by another name or not.
struct SourceOutputCase {
    const char* name;
    // Makes the output path for the source at `source` (a file below dir/src).
    std::function<QString(const testsupport::TempDir&, const QString& source)> output;
    bool sameName;   // the message names the output alone
};

void PrintTo(const SourceOutputCase& c, std::ostream* os) { *os << c.name; }

class OutputAmongSources : public SetupWriter, public ::testing::WithParamInterface<SourceOutputCase> {};

TEST_P(OutputAmongSources, IsRefusedNamingItBeforeAnythingIsWritten)
{
    SetupValues v = oneFile();
    v.rows.append({"\\datos.bin", source("datos.bin", "game data")});
    const QString target = v.rows[1].source;
    // Each case builds the output path from the second source, datos.bin.
    const QString output = GetParam().output(dir, target);
    try {
        (void)writeSetupProgram(v, image, output, progress);
        ADD_FAILURE() << "written";
    } catch (const platform::Error& e) {
        QString expected = QStringLiteral("No se puede escribir el programa de instalacion sobre \"%1\": es uno de "
                                          "los archivos que instala")
                               .arg(output);
        // For the two link cases the message adds the source's own path in parentheses.
        if (!GetParam().sameName)
            expected += QStringLiteral(" (\"%1\")").arg(target);
        EXPECT_EQ(e.message(), expected);
    }
    // outputAmongSources finds the same match on its own.
    EXPECT_TRUE(outputAmongSources(v, output).has_value());
    EXPECT_EQ(readFile(target), "game data");
    EXPECT_TRUE(progress.steps.isEmpty());
    // The window is not polled either: the refusal comes before the first look.
    EXPECT_EQ(progress.polls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputAmongSources,
    ::testing::Values(
        SourceOutputCase{"same_path", [](const testsupport::TempDir&, const QString& s) { return s; }, true},
        SourceOutputCase{"same_path_spelled_otherwise",
                         [](const testsupport::TempDir& d, const QString&) { return d.file("src/../src/./datos.bin"); },
                         true},
        SourceOutputCase{"hard_link",
                         [](const testsupport::TempDir& d, const QString& s) {
                             const QString l = d.file("otro.exe");
                             // ::link gives the same file a second name, so only the file's
                             // identity, not its path, shows that it is a source.
                             EXPECT_EQ(::link(QFile::encodeName(s).constData(), QFile::encodeName(l).constData()), 0);
                             return l;
                         },
                         false},
        SourceOutputCase{"symbolic_link_to_its_folder",
                         [](const testsupport::TempDir& d, const QString&) {
                             // The output path runs through a symbolic link to src/, spelling a
                             // different path to the same datos.bin.
                             EXPECT_TRUE(QFile::link(d.file("src"), d.file("enlace")));
                             return d.file("enlace/datos.bin");
                         },
                         false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupWriter, AnOutputBesideTheSourcesIsWritten)
{
    SetupValues v = oneFile();
    // out lies at the top of the temporary folder, beside src/, so it matches no source.
    EXPECT_EQ(outputAmongSources(v, out), std::nullopt);
    // A file of the same name in another folder is another file.
    const QString sameName = dir.write("otra/juego.exe", "other");
    EXPECT_EQ(outputAmongSources(v, sameName), std::nullopt);
    EXPECT_TRUE(writeSetupProgram(v, image, sameName, progress));
}

} // namespace
