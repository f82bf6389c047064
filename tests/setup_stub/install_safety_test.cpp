// What an installation run refuses and how it fails: package paths that meet links below the
// installation folder, failed system calls with their reasons, the flush before the closing
// message, the file being copied, which has no name until it is whole, and a stopped run over a
// package that repeats a name.
#include "setup_fixture.h"

#include "platform/core/error.h"
#include "platform/core/system_call.h"
#include "setup_stub/core/installation.h"
#include "shared/setup_package.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>

using namespace testsupport;

namespace {

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Everything below a folder, relative, with the contents of each file ("-> target" for a link).
QStringList listing(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo fi(p);
        QString line = QDir(folder).relativeFilePath(p);
        if (fi.isSymLink())
            line += " -> " + fi.symLinkTarget();
        else if (fi.isFile())
            line += " = " + QString::fromUtf8(readFile(p));
        out << line;
    }
    out.sort();
    return out;
}

void link(const QString& target, const QString& at)
{
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
}

class InstallSafety : public SetupWindowTest {
protected:
    void TearDown() override
    {
        platform::testing::setSystemCallHook({});
        SetupWindowTest::TearDown();
    }
    // A folder outside the installation folder that nothing may touch.
    QString outside(const QString& name = QString()) const { return dir.file("fuera/") + name; }
    void makeOutside()
    {
        dir.write("fuera/nivel1.map", "ajeno");
        dir.write("fuera/juego", "ajeno");
        QDir().mkpath(outside("vacia"));
    }
    // The package every case installs: the first file lands before any that meets a link.
    static std::vector<PackagedFile> package()
    {
        return {{"\\primero", "1"}, {"\\datos\\nivel1.map", "nuevo"}, {"\\datos\\niveles\\mapa", "m"},
                {"\\juego", "nuevo"}};
    }
};

struct LinkCase {
    const char* what;
    std::function<void(const QString& in, const QString& out)> arrange;   // the folders, ending in "/"
    const char* message;                           // %1 the installation folder, %2 the reason
    int error;                                     // 0: the reason is that the part is a link
};

const QString kIsALink = QStringLiteral("is a symbolic link");

} // namespace

// A path part of the package that exists as a link (or a file where a folder is needed) stops the
// run before anything is written, with a message naming that path; the outside stays untouched.
TEST_F(InstallSafety, PackagePathsThatMeetALinkAreRefusedBeforeAnythingIsWritten)
{
    const LinkCase cases[] = {
        {"a folder link pointing outside",
         [](const QString& in, const QString& out) { link(out, in + "datos"); },
         "No se puede crear la carpeta %1datos: %2", 0},
        {"a link to an empty folder outside",
         [](const QString& in, const QString& out) { link(out + "vacia", in + "datos"); },
         "No se puede crear la carpeta %1datos: %2", 0},
        {"a file link",
         [](const QString& in, const QString& out) { link(out + "juego", in + "juego"); },
         "No se puede escribir el archivo %1juego: %2", 0},
        {"a link to a file where a folder is needed",
         [](const QString& in, const QString& out) { link(out + "nivel1.map", in + "datos"); },
         "No se puede crear la carpeta %1datos: %2", 0},
        {"a dangling link",
         [](const QString& in, const QString& out) { link(out + "nada", in + "datos"); },
         "No se puede crear la carpeta %1datos: %2", 0},
        {"a link one level down",
         [](const QString& in, const QString& out) {
             QDir().mkpath(in + "datos");
             link(out, in + "datos/niveles");
         },
         "No se puede crear la carpeta %1datos/niveles: %2", 0},
        {"a file where a folder is needed",
         [](const QString& in, const QString&) {
             QFile f(in + "datos");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("un archivo");
         },
         "No se puede crear la carpeta %1datos: %2", ENOTDIR},
        {"a folder where a file goes",
         [](const QString& in, const QString&) { QDir().mkpath(in + "juego"); },
         "No se puede escribir el archivo %1juego: %2", EISDIR},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(target()).removeRecursively();
        QDir(outside()).removeRecursively();
        QDir().mkpath(target());
        makeOutside();
        c.arrange(target(), outside());
        const QStringList before = listing(target());
        const QStringList outsideBefore = listing(outside());

        prompts.shown.clear();
        open(package(), [](QByteArray& image, const setup::LayoutPlace& place) {
            setup::writeOption(image, place, setup::Slot::AccesoEscritorio, true);
        });
        typeFolder(target());
        prompts.answer(platform::ButtonOk);
        clickInstall();

        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_EQ(prompts.shown[0].text,
                  QString::fromUtf8(c.message).arg(target(), c.error ? reason(c.error) : kIsALink));
        EXPECT_EQ(listing(target()), before) << "nothing is written";
        EXPECT_EQ(listing(outside()), outsideBefore);
        EXPECT_TRUE(listing(dir.file("Desktop")).isEmpty());
        EXPECT_FALSE(ins->Instalando);
        EXPECT_EQ(ended, 0);
        ins.reset();
    }
}

// The installation folder is the user's choice: a link there (or on the way to it) is followed.
TEST_F(InstallSafety, AnInstallationFolderThatIsALinkIsFollowed)
{
    makeOutside();
    QDir().mkpath(outside("real"));
    link(outside("real"), target().chopped(1));
    link(outside(), dir.file("atajo"));
    for (const QString& typed : {target(), dir.file("atajo/real/")}) {
        SCOPED_TRACE(typed.toStdString());
        QDir(outside("real")).removeRecursively();
        QDir().mkpath(outside("real"));
        open(package());
        typeFolder(typed);
        prompts.answer(platform::ButtonOk);
        clickInstall();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "La instalacion se completo con exito");
        EXPECT_EQ(listing(outside("real")), (QStringList{"datos", "datos/nivel1.map = nuevo", "datos/niveles",
                                                          "datos/niveles/mapa = m", "juego = nuevo",
                                                          "primero = 1"}));
        prompts.shown.clear();
        ins.reset();
    }
    EXPECT_EQ(readFile(outside("juego")), "ajeno");
}

// A link put in place of a folder during the copy is refused by the walk; the run undoes what it
// made without reaching through the link.
TEST(InstallWalk, ALinkThatAppearsDuringTheCopyIsRefusedAndUndoneWithoutFollowingIt)
{
    TempDir dir;
    dir.write("fuera/a", "ajeno");
    const std::vector<PackagedFile> files = {{"\\datos\\a", QByteArray(tesmor::kCopyBlock + 3, 'a')},
                                             {"\\datos\\b", "b"}};
    const QString path = dir.write("setup", packageBytes(files));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString folder = dir.file("juegos/");
    tesmor::Installation inst(path, setup::readPackageIndex(f, 0), folder, "datos\\a");
    inst.checkPaths();
    inst.createFolder();
    bool swapped = false;
    const auto swap = [&](const tesmor::CopyProgress& p) {
        if (p.target == "datos/a" && p.fileDone == p.fileSize && !swapped) {
            swapped = true;
            EXPECT_TRUE(QDir().rename(folder + "datos", folder + "datos_movida"));
            EXPECT_TRUE(QFile::link(dir.file("fuera"), folder + "datos"));
        }
        return true;
    };
    try {
        inst.copyFiles(swap);
        ADD_FAILURE() << "the copy went through the link";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.message(), "No se puede crear la carpeta " + folder + "datos: " + kIsALink);
    }
    inst.undo();
    EXPECT_TRUE(swapped);
    EXPECT_EQ(listing(dir.file("fuera")), QStringList{"a = ajeno"});
    EXPECT_TRUE(QFileInfo(folder + "datos").isSymLink()) << "not ours: left alone";
}

// While a file is copied nothing of it shows in its folder, so a kill leaves nothing behind.
TEST(InstallWalk, TheFileBeingCopiedHasNoNameUntilItIsWhole)
{
    TempDir dir;
    const std::vector<PackagedFile> files = {{"\\datos\\f1", QByteArray(10, '1')},
                                             {"\\datos\\f2", QByteArray(3 * tesmor::kCopyBlock, '2')}};
    const QString path = dir.write("setup", packageBytes(files));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString folder = dir.file("juegos/");
    tesmor::Installation inst(path, setup::readPackageIndex(f, 0), folder, "datos\\f1");
    inst.checkPaths();
    inst.createFolder();
    int looked = 0;
    ASSERT_TRUE(inst.copyFiles([&](const tesmor::CopyProgress& p) {
        if (p.target == "datos/f2" && p.fileDone > 0 && p.fileDone < p.fileSize) {
            ++looked;
            EXPECT_EQ(QDir(folder + "datos").entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      QStringList{"f1"});
        }
        return true;
    }));
    EXPECT_EQ(looked, 2);
    EXPECT_EQ(QDir(folder + "datos").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"f1", "f2"}));
    EXPECT_EQ(readFile(folder + "datos/f2"), files[1].second);
}

namespace {

// Bytes that differ from block to block, so that a block copied from the wrong place shows.
QByteArray varied(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(i * 13 + i / 4093);
    return b;
}

// Every entry below a folder, hidden ones too, relative.
QStringList entries(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

struct OptionalCallCase {
    const char* what;
    const char* call;
    int error;
    bool stops;   // the run stops with the file's name and the reason
};

} // namespace

// What the system may not offer is done without: unnamed files (a hidden named one is written), a
// name for an unnamed file (the file is copied into a hidden named one), the early start of a
// block's writeback. Every byte still lands, and
// no hidden file stays. A writeback that fails to start stops the run with the system's reason.
TEST(InstallCopy, CallsTheSystemDoesNotOfferAreDoneWithoutAndAFailedOneStopsTheRun)
{
    const OptionalCallCase cases[] = {
        {"no unnamed files", "tmpfile", EOPNOTSUPP, false},
        {"no naming of unnamed files", "linkat", EPERM, false},
        {"no naming of unnamed files here", "linkat", EOPNOTSUPP, false},
        {"no early writeback", "sync_file_range", ENOSYS, false},
        {"an early writeback that fails", "sync_file_range", EIO, true},
    };
    const std::vector<PackagedFile> files = {{"\\datos\\grande", varied(2 * tesmor::kCopyBlock + 5)},
                                             {"\\juego", "principal"}};
    for (const OptionalCallCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.write("setup", packageBytes(files));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString folder = dir.file("juegos/");
        tesmor::Installation inst(path, setup::readPackageIndex(f, 0), folder, "juego");
        platform::testing::setSystemCallHook([&c](const char* call) { return std::strcmp(call, c.call) == 0 ? c.error : 0; });
        inst.checkPaths();
        inst.createFolder();
        const auto go = [](const tesmor::CopyProgress&) { return true; };
        if (c.stops) {
            try {
                inst.copyFiles(go);
                ADD_FAILURE() << "the run went on";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.message(), "No se puede escribir el archivo " + folder + "datos/grande: " + reason(c.error));
            }
            inst.undo();
            platform::testing::setSystemCallHook({});
            EXPECT_FALSE(QFileInfo::exists(folder));
            continue;
        }
        EXPECT_TRUE(inst.copyFiles(go));
        inst.flush();
        platform::testing::setSystemCallHook({});
        EXPECT_EQ(entries(folder), (QStringList{"datos", "datos/grande", "juego"}));
        EXPECT_TRUE(readFile(folder + "datos/grande") == files[0].second);
        EXPECT_EQ(readFile(folder + "juego"), "principal");
    }
}

struct FailureCase {
    const char* call;
    int error;
    bool folderExists;      // the installation folder exists before the run
    const char* message;    // %1 the installation folder, %2 the reason
};

// A failed folder, file or flush shows the Part's text and the system's reason; nothing of the
// run is left and the closing message never shows.
TEST_F(InstallSafety, AFailedCallNamesThePathAndTheSystemsReason)
{
    const FailureCase cases[] = {
        {"mkdirat", ENOSPC, false, "No se puede crear la carpeta %1: %2"},
        {"mkdirat", EROFS, true, "No se puede crear la carpeta %1datos: %2"},
        {"create", EACCES, true, "No se puede escribir el archivo %1primero: %2"},
        {"write", ENOSPC, true, "No se puede escribir el archivo %1primero: %2"},
        {"syncfs", EIO, true, "No se puede escribir el archivo %1: %2"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::strerror(c.error));
        QDir(target()).removeRecursively();
        if (c.folderExists)
            QDir().mkpath(target());
        open(package());
        typeFolder(target());
        platform::testing::setSystemCallHook([&c](const char* call) { return std::strcmp(call, c.call) == 0 ? c.error : 0; });
        prompts.answer(platform::ButtonOk);
        clickInstall();
        platform::testing::setSystemCallHook({});

        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        QString folder = target();
        if (!c.folderExists)
            folder.chop(1);
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8(c.message).arg(folder, reason(c.error)));
        EXPECT_EQ(listing(target()), QStringList()) << "what the run made is gone";
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(ins->btnInstalar->text(), "Cancelar");
        prompts.shown.clear();
        ins.reset();
    }
}

// The closing message comes only after the installed files were flushed to disk.
TEST_F(InstallSafety, TheFilesAreFlushedBeforeTheClosingMessage)
{
    open(package(), [](QByteArray& image, const setup::LayoutPlace& place) {
        setup::writeTextSlot(image, place, setup::Slot::NombreAccesoDirecto, "Juego.lnk");
        setup::writeOption(image, place, setup::Slot::AccesoEscritorio, true);
    });
    typeFolder(target());
    QStringList calls;   // the flushing calls, with the number of prompts shown by then
    platform::testing::setSystemCallHook([&](const char* call) {
        if (!std::strcmp(call, "syncfs") || !std::strcmp(call, "fsync") || !std::strcmp(call, "fdatasync"))
            calls << QStringLiteral("%1 %2").arg(call).arg(prompts.shown.size());
        return 0;
    });
    prompts.answer(platform::ButtonOk);
    clickInstall();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "La instalacion se completo con exito");
    // One syncfs of the installation's file system, then the folders outside it that this run
    // changed: the installation folder's new levels and the desktop folder.
    EXPECT_EQ(calls.count("syncfs 0"), 1) << calls.join(", ").toStdString();
    EXPECT_EQ(calls.filter(QStringLiteral(" 1")), QStringList()) << "nothing flushed after the message";
    EXPECT_GE(calls.count("fsync 0"), 2) << calls.join(", ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.file("Desktop/Juego.desktop")));
}

namespace {

// Everything below a folder, hidden entries too: name, mode and contents of each entry, a line each.
std::string state(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0);
        QString line = QStringLiteral("%1 %2").arg(QDir(folder).relativeFilePath(p)).arg(st.st_mode, 0, 8);
        if (S_ISREG(st.st_mode))
            line += " = " + QString::fromUtf8(readFile(p));
        out << line;
    }
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

// How the copy gives a whole file its name, as the file system allows.
struct NamingCase {
    const char* what;
    const char* call;   // the call the file system does not offer
    int error;
};

} // namespace

// A package that names one file twice: the second copy replaces the first. Cancel or a full disk
// at a later file leaves the installation folder exactly as it was, whether the repeated file was
// new or replaced one that was there before.
TEST_F(InstallSafety, ACancelledOrFailedRunOverARepeatedNameLeavesWhatWasThere)
{
    const NamingCase namings[] = {
        {"an unnamed file named in place", nullptr, 0},
        {"a hidden named file renamed", "tmpfile", EOPNOTSUPP},
        {"an unnamed file copied into a hidden named one", "linkat", EPERM},
    };
    const std::vector<PackagedFile> files = {{"\\primero", "1"},
                                             {"\\datos\\dos", "primera copia"},
                                             {"\\datos\\dos", "segunda copia"},
                                             {"\\despues", "d"}};
    for (const NamingCase& naming : namings) {
        for (const bool cancel : {true, false}) {
            for (const bool present : {false, true}) {
                SCOPED_TRACE(std::string(naming.what) + (cancel ? ", cancelled" : ", full disk")
                             + (present ? ", the file was there" : ", the file is new"));
                QDir(target()).removeRecursively();
                dir.write("juegos/ya_estaba", "kept");
                if (present) {
                    const QString old = dir.write("juegos/datos/dos", "antes");
                    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0604), 0);
                }
                const std::string before = state(target());

                open(files, [](QByteArray& image, const setup::LayoutPlace& place) {
                    setup::writeOption(image, place, setup::Slot::AccesoEscritorio, true);
                });
                typeFolder(target());
                bool full = false;
                platform::testing::setSystemCallHook([&](const char* call) {
                    if (naming.call && std::strcmp(call, naming.call) == 0)
                        return naming.error;
                    return full && std::strcmp(call, "write") == 0 ? ENOSPC : 0;
                });
                // The file after the repeat begins: its bar starts again from 0.
                bool reached = false;
                QObject::connect(ins->ProgresoArchivo, &QProgressBar::valueChanged, ins.get(), [&](int) {
                    if (reached || ins->lblInfo->text() != "despues")
                        return;
                    reached = true;
                    EXPECT_EQ(readFile(target("datos/dos")), "segunda copia");
                    if (cancel)
                        QTimer::singleShot(0, ins.get(), [this] { clickInstall(); });
                    else
                        full = true;
                });
                if (!cancel)
                    prompts.answer(platform::ButtonOk);
                clickInstall();
                platform::testing::setSystemCallHook({});

                EXPECT_TRUE(reached);
                if (cancel) {
                    EXPECT_TRUE(prompts.shown.empty());
                } else {
                    ASSERT_EQ(prompts.shown.size(), 1u);
                    EXPECT_EQ(prompts.shown[0].text,
                              "No se puede escribir el archivo " + target("despues: ") + reason(ENOSPC));
                }
                EXPECT_EQ(state(target()), before);
                EXPECT_TRUE(listing(dir.file("Desktop")).isEmpty());
                EXPECT_FALSE(ins->Instalando);
                EXPECT_EQ(ended, 0);
                prompts.shown.clear();
                ins.reset();
            }
        }
    }
}
