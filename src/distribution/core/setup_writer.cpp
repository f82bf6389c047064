#include "distribution/core/setup_writer.h"

#include "distribution/core/file_length.h"
#include "distribution/core/setup_media.h"
#include "platform/core/atomic_file.h"
#include "platform/core/error.h"
#include "platform/core/regular_file.h"
#include "shared/setup_check.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

using setup::Slot;

constexpr qint64 kIoChunk = 1 << 20;

QByteArray bytesOf(const QString& text) { return text.toUtf8(); }

// One text slot as the writer patches it, in the writer's order.
struct TextStep {
    const char* text;    // shown while the step runs
    Slot slot;
    QByteArray value;
    bool written;
    const char* field;   // what the user typed it into, for a refusal
};

std::vector<TextStep> textSteps(const SetupValues& v)
{
    const QByteArray name = bytesOf(v.name);
    return {
        {"Escribiendo informacion", Slot::Informacion, bytesOf(v.info), !v.info.isEmpty(), "El texto de informacion"},
        {"Escribiendo nombre", Slot::NombrePrograma, name + " ahora?", !v.name.isEmpty(), "El nombre del juego"},
        {"Escribiendo archivo principal", Slot::ArchivoPrincipal, bytesOf(v.mainFile.mid(1)), true,
         "El nombre del archivo principal"},
        {"Escribiendo acceso directo", Slot::NombreAccesoDirecto, name + ".lnk", !v.name.isEmpty(), "El nombre del juego"},
        {"Escribiendo titulo de la ventana", Slot::Titulo, bytesOf(v.caption), !v.caption.isEmpty(),
         "El titulo de la ventana"},
        {"Escribiendo carpeta de inicio", Slot::CarpetaMenuInicio, bytesOf(v.startMenu) + '\\' + name + ".lnk",
         !v.startMenu.isEmpty(), "La carpeta del menu de inicio con el nombre del juego"},
        {"Escribiendo ruta inicial", Slot::RutaInicial, bytesOf(v.installDir), !v.installDir.isEmpty(),
         "La carpeta de instalacion"},
    };
}

[[noreturn]] void refuse(const QString& text) { throw platform::Error(text); }

// The builder's field behind a slot that names a file.
QString fieldOf(Slot s)
{
    switch (s) {
    case Slot::ArchivoPrincipal:
        return QStringLiteral("El archivo principal");
    case Slot::CarpetaMenuInicio:
        return QStringLiteral("La carpeta del menu de inicio");
    case Slot::NombreAccesoDirecto:
        return QStringLiteral("El nombre del juego");
    default:
        return QString::fromLatin1(setup::slotSpec(s).name);
    }
}

// The image with its text slots patched as the writer patches them.
void patchTexts(QByteArray& image, const setup::LayoutPlace& place, const std::vector<TextStep>& steps)
{
    for (const TextStep& s : steps)
        if (s.written)
            setup::writeTextSlot(image, place, s.slot, s.value);
}

// The first size bytes of a file (fewer when it is shorter).
QByteArray readStart(const QString& path, qint64 size)
{
    QFile f;
    if (const int error = platform::openRegularFile(f, path))
        throw platform::Error(distribution::inputOutputError(error), error);
    return f.read(size);
}

// The output through one large buffer, allocated once, into the atomic writer's sink (which checks
// every write).
class Output {
public:
    explicit Output(const platform::ByteSink& sink) : sink_(sink), buffer_(size_t(kIoChunk)) {}

    void write(const char* data, qint64 size)
    {
        if (used_ + size > kIoChunk)
            flush();
        if (size >= kIoChunk) {
            sink_(data, size);
            return;
        }
        std::memcpy(buffer_.data() + used_, data, size_t(size));
        used_ += size;
    }
    void write(const QByteArray& data) { write(data.constData(), data.size()); }
    void flush()
    {
        if (used_ > 0)
            sink_(buffer_.data(), used_);
        used_ = 0;
    }

private:
    const platform::ByteSink& sink_;
    std::vector<char> buffer_;
    qint64 used_ = 0;
};

// A source file read in large chunks into one buffer and handed out in the copy's blocks and
// bytes.
class Source {
public:
    explicit Source(const QString& path, std::vector<char>& buffer) : buffer_(buffer)
    {
        if (const int error = platform::openRegularFile(file_, path, QIODevice::Unbuffered))
            throw platform::Error(distribution::inputOutputError(error), error);
    }

    // The next size bytes (at most one block); throws when the file ends before them (it shrank
    // since it was measured).
    const char* take(qint64 size)
    {
        if (pos_ + size > end_) {
            const qint64 left = end_ - pos_;
            std::memmove(buffer_.data(), buffer_.data() + pos_, size_t(left));
            pos_ = 0;
            end_ = left;
            const qint64 got = file_.read(buffer_.data() + end_, qint64(buffer_.size()) - end_);
            end_ += std::max<qint64>(got, 0);
            if (end_ < size)
                throw platform::Error(QStringLiteral("Read beyond end of file"));
        }
        const char* at = buffer_.data() + pos_;
        pos_ += size;
        return at;
    }

private:
    QFile file_;
    std::vector<char>& buffer_;
    qint64 pos_ = 0, end_ = 0;
};

// The package's entries with the sources' sizes as they are now, and its encoded index.
struct PackageSources {
    std::vector<setup::TInstalacion> entries;
    QByteArray index;
    qint64 total = 0;
};

PackageSources measureSources(const SetupValues& v)
{
    PackageSources p;
    for (const SetupRow& row : v.rows) {
        const qint64 size = distribution::fileLength(row.source);
        p.entries.push_back(setup::makeEntry(bytesOf(row.target), size));
        p.total += size;
    }
    p.index = setup::encodePackageIndex(p.entries);
    return p;
}

// The picture's and the icon's bytes, empty when the setup program keeps its own.
struct SetupMedia {
    QByteArray picture;
    QByteArray icon;
};

// Both are checked as the builder checked them when they were chosen: a path typed into the
// picture field, or a file changed since, is refused with the same message.
SetupMedia readMedia(const SetupValues& v)
{
    SetupMedia m;
    if (distribution::namesFile(v.picture)) {
        m.picture = readStart(v.picture, setup::kPictureSize + 1);
        if (!setup::isLayoutPicture(m.picture))
            refuse(setupPictureMessage());
    }
    if (distribution::namesFile(v.icon)) {
        m.icon = readStart(v.icon, setup::kIconFileSize + 1);
        if (!isSetupIcon(m.icon))
            refuse(setupIconMessage());
    }
    return m;
}

// The carried image with the slots, the picture and the icon patched in the writer's order,
// each step shown, and the package's position stamped.
QByteArray patchedImage(const SetupValues& v, const QByteArray& carried, const setup::LayoutPlace& place,
                        const SetupMedia& media, SetupProgress& progress)
{
    QByteArray image = carried;
    const std::vector<TextStep> steps = textSteps(v);
    auto patchText = [&](const TextStep& s) {
        progress.step(QLatin1String(s.text));
        if (s.written)
            setup::writeTextSlot(image, place, s.slot, s.value);
    };
    patchText(steps[0]);
    progress.step(QStringLiteral("Escribiendo checks"));
    setup::writeOption(image, place, Slot::AccesoEscritorio, v.desktop);
    setup::writeOption(image, place, Slot::AccesoMenuInicio, v.startMenuEntry);
    setup::writeOption(image, place, Slot::PreguntarEjecutar, v.askRun);
    for (size_t i = 1; i < steps.size(); ++i)
        patchText(steps[i]);
    if (!media.picture.isEmpty()) {
        progress.step(QStringLiteral("Escribiendo imagen"));
        setup::writePicture(image, place, media.picture);
    }
    if (!media.icon.isEmpty()) {
        progress.step(QStringLiteral("Escribiendo icono"));
        setup::writeIcon(image, place, media.icon);
    }
    setup::stampPackagePosition(image, place);
    return image;
}

// Copies every source's measured bytes in blocks; false when Cancel was pressed. The window is
// looked at before the first block and then whenever kSetupLookInterval has passed; the cancel
// request, which only such a look can set, is read before every block.
bool copySources(const SetupValues& v, const std::vector<setup::TInstalacion>& entries, Output& out,
                 SetupProgress& progress)
{
    std::vector<char> chunk(size_t(kIoChunk + kSetupCopyBlock));
    QElapsedTimer sinceLook;
    const auto lookAndGoOn = [&] {
        if (!sinceLook.isValid() || sinceLook.elapsed() >= kSetupLookInterval) {
            progress.processPending();
            sinceLook.start();
        }
        return !progress.cancelRequested();
    };
    for (size_t k = 0; k < entries.size(); ++k) {
        const qint64 size = entries[k].Archivo.Tamanyo;
        const QString& path = v.rows[qsizetype(k)].source;
        progress.fileStarted(path, size);
        Source source(path, chunk);
        const qint64 blocks = size / kSetupCopyBlock;
        for (qint64 b = 0; b < blocks; ++b) {
            if (!lookAndGoOn())
                return false;
            out.write(source.take(kSetupCopyBlock), kSetupCopyBlock);
            progress.advanced(kSetupCopyBlock);
        }
        // The rest of the file, shorter than a block, in one piece.
        const qint64 rest = size - blocks * kSetupCopyBlock;
        if (rest > 0) {
            if (!lookAndGoOn())
                return false;
            out.write(source.take(rest), rest);
            progress.advanced(rest);
        }
    }
    return true;
}

// Thrown out of the atomic writer's producer on Cancel: the output is then left as it was.
struct CopyCancelled {};

} // namespace

void checkSetupValues(const SetupValues& v, const QByteArray& image)
{
    const setup::LayoutPlace place = setup::locateLayout(image);
    if (v.rows.size() > setup::kMaxPackageFiles)
        refuse(QStringLiteral("El instalador admite como maximo %1 archivos, y la lista tiene %2")
                   .arg(setup::kMaxPackageFiles).arg(v.rows.size()));
    std::vector<setup::TInstalacion> names;
    for (const SetupRow& row : v.rows) {
        const QByteArray name = bytesOf(row.target);
        if (const auto why = setup::packageNameProblem(name))
            refuse(QStringLiteral("El nombre \"%1\" no vale para el instalador: %2").arg(row.target, *why));
        names.push_back(setup::makeEntry(name, 0));
    }
    if (const auto why = setup::packageProblem(names))
        refuse(why->entry < 0 ? why->why
                              : QStringLiteral("El nombre \"%1\" no vale para el instalador: %2")
                                    .arg(v.rows[why->entry].target, why->why));
    const std::vector<TextStep> steps = textSteps(v);
    for (const TextStep& s : steps) {
        const int room = setup::slotSpec(s.slot).width - 1;
        if (s.written && s.value.size() > room)
            refuse(QStringLiteral("%1 ocupa %2 bytes, y el instalador admite %3")
                       .arg(QLatin1String(s.field)).arg(s.value.size()).arg(room));
    }
    // The slots as the setup program will read them, through Tesmor's own check.
    QByteArray patched = image;
    patchTexts(patched, place, steps);
    const auto texts = setup::readSlotTexts(QByteArrayView(patched).sliced(place.object, setup::kLayoutSize));
    if (const auto why = setup::slotTextsProblem(texts))
        refuse(QStringLiteral("%1 no vale para el instalador: %2").arg(fieldOf(why->slot), why->why));
}

std::optional<QString> outputAmongSources(const SetupValues& v, const QString& outputPath)
{
    const QString output = QDir::cleanPath(QFileInfo(outputPath).absoluteFilePath());
    struct stat out {};
    const bool outputExists = ::stat(QFile::encodeName(outputPath).constData(), &out) == 0;
    for (const SetupRow& row : v.rows) {
        const QString source = QDir::cleanPath(QFileInfo(row.source).absoluteFilePath());
        struct stat in {};
        const bool samePath = source == output;
        if (!samePath && !(outputExists && ::stat(QFile::encodeName(row.source).constData(), &in) == 0
                           && in.st_dev == out.st_dev && in.st_ino == out.st_ino))
            continue;
        QString text = QStringLiteral("No se puede escribir el programa de instalacion sobre \"%1\": es uno de "
                                      "los archivos que instala")
                           .arg(outputPath);
        if (!samePath)
            text += QStringLiteral(" (\"%1\")").arg(row.source);
        return text;
    }
    return std::nullopt;
}

bool writeSetupProgram(const SetupValues& v, const QByteArray& carried, const QString& outputPath,
                       SetupProgress& progress)
{
    checkSetupValues(v, carried);
    if (const auto why = outputAmongSources(v, outputPath))
        refuse(*why);
    const setup::LayoutPlace place = setup::locateLayout(carried);
    // The entry list, the picture and the icon are read before the output exists.
    const PackageSources sources = measureSources(v);
    const SetupMedia media = readMedia(v);
    progress.processPending();
    const QByteArray image = patchedImage(v, carried, place, media, progress);

    if (const int error = platform::writeRefusal(outputPath))
        throw platform::Error(platform::withSystemReason(
            platform::formatMessage(QStringLiteral("Cannot create file \"%s\"."), outputPath), error), error);
    // The output is a temporary file beside the target until it is complete.
    try {
        platform::writeFileAtomically(
            outputPath,
            [&](const platform::ByteSink& sink) {
                Output out(sink);
                out.write(image);
                progress.packageStarted();
                out.write(sources.index);
                progress.copyStarted(sources.total);
                if (!copySources(v, sources.entries, out, progress))
                    throw CopyCancelled();
                out.flush();
            },
            QStringLiteral("Unable to write to %s"), platform::FileBits::Executable);
    } catch (const CopyCancelled&) {
        return false;
    }
    return true;
}
