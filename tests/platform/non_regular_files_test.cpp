// Every reader of a file that the user names meets a FIFO that no one writes, /dev/zero, a folder
// and a unix socket: each returns at once and refuses it with its own message for a file it cannot
// open followed by the reason "Not a regular file".
#include "distribution/core/file_length.h"
#include "distribution/core/setup_writer.h"
#include "graphics/core/fpg_edit.h"
#include "graphics/core/fpg_listing.h"
#include "graphics/core/gz_file.h"
#include "graphics/core/map_file.h"
#include "ide/core/source_text.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "support/bitmap_fixtures.h"
#include "support/deadline.h"
#include "support/graphics_fixtures.h"
#include "support/pe_fixtures.h"
#include "support/setup_fixture.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

using namespace testsupport;

// Reason text that ends every refusal below; both refusal builders append it, so a reader that
// reports any other reason fails the comparison.
const QString kNotRegular = QStringLiteral("Not a regular file");

// Expected refusal for readers that name the path, e.g. for "/tmp/x/3.map" it is: Cannot open file
// "/tmp/x/3.map". Not a regular file.
QString graphicsRefusal(const QString& path) { return "Cannot open file \"" + path + "\". " + kNotRegular; }
// The distribution readers report without the path, so the argument is ignored; it is still taken
// so both builders fit Reader::refusal.
QString inputOutputRefusal(const QString&) { return "File access denied: " + kNotRegular; }

// What a reader did: the message it raised, or what it returned.
using Outcome = QString;
// Turns a thrown platform::Error into its message, so a refusal and a normal return become one
// QString that EXPECT_EQ can compare; any other exception is not caught and fails the test.
template <class Call>
Outcome outcomeOf(Call&& call)
{
    try {
        return call();
    } catch (const platform::Error& e) {
        return e.message();
    }
}

// Does nothing but run the writer; with replaceAt set, puts a non-regular file in place of the
// file whose copy starts.
class Progress final : public SetupProgress {
public:
    // Empty by default, so fileStarted does nothing unless a case sets it; it receives the source
    // path of the file whose copy begins.
    std::function<void(const QString&)> atFileStart;
    void step(const QString&) override {}
    void packageStarted() override {}
    void copyStarted(qint64) override {}
    void fileStarted(const QString& source, qint64) override
    {
        if (atFileStart)
            atFileStart(source);
    }
    void advanced(qint64) override {}
    void processPending() override {}
    // Never asks to cancel, so a "not written" result can only come from the writer meeting a bad
    // file.
    bool cancelRequested() override { return false; }
};

class NonRegularFiles : public ::testing::Test {
protected:
    // Values that write a setup program from one game file.
    SetupValues oneFile(const QString& source)
    {
        // Each setup has exactly one row, which is also the main file, so the game file is the
        // only input unless picture or icon is set.
        SetupValues v;
        v.rows = {{"\\juego.exe", source}};
        v.mainFile = "\\juego.exe";
        return v;
    }
    Outcome write(const SetupValues& v, Progress& progress)
    {
        // The writer's bool is folded into a word; a thrown platform::Error passes through to
        // outcomeOf and becomes the outcome instead.
        return writeSetupProgram(v, image, dir.file("setup.exe"), progress) ? "written" : "not written";
    }

    TempDir dir;
    QByteArray image = stubImage();
};

TEST_F(NonRegularFiles, EveryReaderRefusesThemAtOnce)
{
    // A listing taken from a valid FPG, whose index and size are later applied to a non-regular
    // path, so extraction and deletion meet the bad file only after a good listing.
    const QString fpgPath = dir.write("good.fpg", threeMapFpg(true));
    const FpgListing listing = listFpg(fpgPath);
    ASSERT_TRUE(listing.valid);
    // A regular game file for the picture and icon cases, so the only non-regular input there is
    // the picture or icon.
    const QString game = dir.write("juego.exe", "12345");
    const QString folderOut = dir.path() + "/";

    struct Reader {
        const char* name;
        // The kind is passed only for the case that recreates the same kind of file during the
        // write; other readers ignore it.
        std::function<Outcome(const QString& path, NonRegular kind)> read;
        std::function<QString(const QString& path)> refusal;
        // The folder stands for no file at all here: read as nothing, not refused.
        std::optional<Outcome> forFolder = std::nullopt;
    };
    const Reader readers[] = {
        {"editor open", [](const QString& p, NonRegular) { readSourceFile(p); return Outcome("read"); }, graphicsRefusal},
        {"whole file", [](const QString& p, NonRegular) { return Outcome::number(platform::readWholeFile(p).size()); },
         graphicsRefusal},
        {"MAP preview",
         [](const QString& p, NonRegular) {
             std::vector<Rgb> room;
             // The callback sizes the buffer from the width and row count the reader reports; the
             // size_t casts make the product in size_t, not int.
             readMapPreview(p, [&room](int w, int rows) {
                 room.resize(size_t(w) * size_t(rows));
                 return PixelRows{room.data(), w};
             });
             return Outcome("read");
         },
         graphicsRefusal},
        {"MAP picture", [](const QString& p, NonRegular) { readMapPicture(p); return Outcome("read"); }, graphicsRefusal},
        {"palette reader", [](const QString& p, NonRegular) { return Outcome(readPaletteColours(p, "map") ? "colours" : "none"); },
         graphicsRefusal},
        {"FPG listing", [](const QString& p, NonRegular) { listFpg(p); return Outcome("listed"); }, graphicsRefusal},
        {"FPG size", [](const QString& p, NonRegular) { return Outcome::number(TamanyoArchivo(p)); }, graphicsRefusal},
        {"maps extracted from a listed FPG",
         [&](const QString& p, NonRegular) {
             const ExtraccionMaps r = extraerMaps(p, listing.Indice, folderOut, Paleta);
             // The expected result is a refusal, so the extractor must throw before trying any map
             // rather than return a count of failed maps.
             return Outcome("extracted, %1 failed").arg(r.fallidos.size());
         },
         graphicsRefusal},
        // Deleting reports a failure; the new listing that follows names the reason.
        {"map deleted from a listed FPG",
         [&](const QString& p, NonRegular) {
             // Asks to delete the map at index 0 using the good listing's index and uncompressed
             // size.
             return Outcome(borrarMaps(p, listing.Indice, listing.Tamano_Descomprimido, {0}) ? "deleted" : "not deleted");
         },
         [](const QString&) { return QStringLiteral("not deleted"); }},
        {"PAL palette source", [](const QString& p, NonRegular) { return Outcome(leerPaletaPal(p) ? "palette" : "none"); },
         graphicsRefusal},
        {"MAP palette source", [](const QString& p, NonRegular) { return Outcome(paletaCompleta(p, "map") ? "whole" : "short"); },
         graphicsRefusal},
        {"gzip reader",
         [](const QString& p, NonRegular) {
             const GzReader r(p);
             // The gzip reader does not throw; its open error code goes through systemReason, and
             // the expected text shows that code must read as "Not a regular file".
             return r.isOpen() ? Outcome("open") : "not open: " + platform::systemReason(r.openError());
         },
         [](const QString&) { return "not open: " + kNotRegular; }},
        {"gzip test", [](const QString& p, NonRegular) { return Outcome(GzReader::looksCompressed(p) ? "gzip" : "not gzip"); },
         [](const QString&) { return QStringLiteral("not gzip"); }},
        {"file length", [](const QString& p, NonRegular) { return Outcome::number(distribution::fileLength(p)); },
         inputOutputRefusal},
        {"setup game file",
         [&](const QString& p, NonRegular) {
             Progress progress;
             return write(oneFile(p), progress);
         },
         inputOutputRefusal},
        {"setup game file replaced while the setup program is written",
         [&](const QString& p, NonRegular kind) {
             // The game file starts out regular, so any check made before copying passes; its name
             // comes from p's name, so every loop step gets a fresh file.
             const QString source = dir.write(QFileInfo(p).fileName() + ".exe", "12345");
             Progress progress;
             std::unique_ptr<NonRegularFile> made;
             // When the copy of the source begins, a non-regular file of the loop's kind takes its
             // place; made keeps it alive until write returns.
             progress.atFileStart = [&](const QString& s) { made = std::make_unique<NonRegularFile>(s, kind); };
             return write(oneFile(source), progress);
         },
         inputOutputRefusal},
        {"setup picture",
         [&](const QString& p, NonRegular) {
             SetupValues v = oneFile(game);
             // A folder given as the picture counts as no picture, so the setup is written
             // (forFolder); the other kinds must be refused.
             v.picture = p;
             Progress progress;
             return write(v, progress);
         },
         inputOutputRefusal, Outcome("written")},
        {"setup icon",
         [&](const QString& p, NonRegular) {
             SetupValues v = oneFile(game);
             v.icon = p;
             Progress progress;
             return write(v, progress);
         },
         inputOutputRefusal, Outcome("written")},
    };

    // Numbers every reader and kind pair, so each gets its own path: the third pair uses "3.map".
    // No file is reused from an earlier step.
    int n = 0;
    for (const Reader& r : readers) {
        for (const NonRegular kind : kNonRegularKinds) {
            const QString path = dir.file(QStringLiteral("%1.map").arg(++n));
            const NonRegularFile file(path, kind);
            const std::string what = std::string(r.name) + " on a " + nonRegularName(kind);
            SCOPED_TRACE(what);
            Outcome got;
            {
                // Opening a FIFO for reading blocks while no writer has it open, so a reader that
                // lacks the check could hang; the deadline bounds each read, and the inner scope
                // limits it to that one read.
                const Deadline limit(what, file.fifo());
                got = outcomeOf([&] { return r.read(path, kind); });
            }
            // Only the folder kind of a reader that sets forFolder expects a normal result; every
            // other pair expects its refusal.
            if (kind == NonRegular::Folder && r.forFolder)
                EXPECT_EQ(got, *r.forFolder);
            else
                EXPECT_EQ(got, r.refusal(path));
        }
    }
}

TEST_F(NonRegularFiles, TheDeviceByItsOwnNameIsRefusedToo)
{
    // /dev/zero is a character device that yields zero bytes without end; a reader that read it
    // whole would never finish, hence the deadline.
    const QString zero = QStringLiteral("/dev/zero");
    const Deadline limit("readers on /dev/zero");
    EXPECT_EQ(outcomeOf([&] { return Outcome::number(platform::readWholeFile(zero).size()); }),
              graphicsRefusal(zero));
    EXPECT_EQ(outcomeOf([&] { listFpg(zero); return Outcome("listed"); }), graphicsRefusal(zero));
    EXPECT_EQ(outcomeOf([&] { return Outcome::number(distribution::fileLength(zero)); }), inputOutputRefusal(zero));
}

TEST_F(NonRegularFiles, TheSharedOpenHandsOverAReadableRegularFileOnly)
{
    const QString path = dir.write("a.map", "abc");
    QFile f;
    // Returns 0 on success and an errno value on failure, leaving the QFile open only on success.
    ASSERT_EQ(platform::openRegularFile(f, path), 0);
    EXPECT_EQ(f.size(), 3);
    EXPECT_EQ(f.readAll(), "abc");
    // The descriptor reads blocking again: O_NONBLOCK was only for the open.
    EXPECT_EQ(::fcntl(f.handle(), F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec is set, so the descriptor is not inherited by programs started from this
    // process.
    EXPECT_NE(::fcntl(f.handle(), F_GETFD) & FD_CLOEXEC, 0);

    QFile missing;
    EXPECT_EQ(platform::openRegularFile(missing, dir.file("none.map")), ENOENT);
    EXPECT_FALSE(missing.isOpen());
    // An empty path is reported as a missing file, with the same ENOENT.
    EXPECT_EQ(platform::openRegularFile(missing, QString()), ENOENT);
    // Joins the message and the reason with one space, the form graphicsRefusal expects.
    EXPECT_EQ(platform::withSystemReason("Cannot open file \"x\".", platform::kNotRegularFile),
              "Cannot open file \"x\". " + kNotRegular);
    // Gives only the prefix; the refusal the distribution readers raise adds ": " and the reason,
    // as inputOutputRefusal shows.
    EXPECT_EQ(platform::ioErrorText(platform::kNotRegularFile), "File access denied");
}

} // namespace
