/*
 * Checks, builds and reads the package index that follows a Tesmor image. The name checks serve
 * both sides: makeEntry and encodePackageIndex refuse bad names before writing, and
 * parsePackageIndex refuses them when reading, so both accept the same names. readPackageIndex
 * reads at most kMaxIndexSize bytes from the position and passes them to parsePackageIndex. That
 * function trims the bytes to the file, decodes the head and the entries, lays each file's
 * contents back to back and checks that they end inside the file.
 */
#include "shared/setup_package.h"

#include "platform/core/error.h"

#include <QIODevice>

namespace setup {

namespace {

platform::Error damaged(const QString& why) { return platform::Error(why); }

QString shown(QByteArrayView name) { return QString::fromUtf8(name.data(), name.size()); }

} // namespace

std::optional<QString> relativePathProblem(QByteArrayView path)
{
    if (path.isEmpty())
        return QStringLiteral("la ruta esta vacia");
    if (path.contains('\0'))
        return QStringLiteral("la ruta contiene un byte nulo");
    if (path.contains('/'))
        return QStringLiteral("la ruta contiene \"/\"");
    qsizetype start = 0;
    // The loop runs once more after the last "\", so a trailing "\" yields an empty last part;
    // "a\b" gives "a" (0..1), "b" (2..3), then start becomes 4 and the loop ends.
    while (start <= path.size()) {
        qsizetype end = path.indexOf('\\', start);
        if (end < 0)
            end = path.size();
        const QByteArrayView part = path.sliced(start, end - start);
        if (part.isEmpty())
            return QStringLiteral("la ruta tiene una parte vacia");
        if (part == QByteArrayView(".") || part == QByteArrayView(".."))
            return QStringLiteral("la ruta contiene \"%1\"").arg(shown(part));
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<QString> packageNameProblem(QByteArrayView name)
{
    // A name of just "\" passes here and fails below as an empty path.
    if (name.size() > kMaxNameBytes)
        return QStringLiteral("el nombre pasa de %1 bytes").arg(kMaxNameBytes);
    if (name.isEmpty() || name[0] != '\\')
        return QStringLiteral("el nombre no empieza por \"\\\"");
    return relativePathProblem(name.sliced(1));
}

QString nativePath(QByteArrayView relative)
{
    QString out = QString::fromUtf8(relative.data(), relative.size());
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

// Expects a name already accepted by packageNameProblem, whose leading "\" sliced(1) drops.
QString targetName(const TInfo& info) { return nativePath(QByteArrayView(info.Nombre).sliced(1)); }

TInstalacion makeEntry(QByteArrayView name, qint64 size)
{
    if (const auto why = packageNameProblem(name))
        throw platform::Error(QStringLiteral("%1: %2").arg(shown(name), *why));
    if (size < 0 || size > kMaxFileSize)
        throw platform::Error(QStringLiteral("%1: el archivo tiene que medir menos de 2 GB").arg(shown(name)));
    TInstalacion t;
    // Both casts keep the value: size was checked against kMaxFileSize and the name is at most 255
    // bytes.
    t.Archivo.Tamanyo = static_cast<qint32>(size);
    t.Archivo.Longitud = static_cast<quint8>(name.size());
    t.Archivo.Nombre = name.toByteArray();
    return t;
}

QByteArray encodePackageIndex(const std::vector<TInstalacion>& files)
{
    if (files.size() > static_cast<size_t>(kMaxPackageFiles))
        throw platform::Error(QStringLiteral("Un paquete admite como mucho %1 archivos").arg(kMaxPackageFiles));
    // Only the four signature letters are taken, not the terminating NUL; the count fits one byte
    // because it is at most 255.
    QByteArray out(kPackageSignature, 4);
    out.append(static_cast<char>(files.size()));
    for (const TInstalacion& t : files) {
        const TInfo& f = t.Archivo;
        if (const auto why = packageNameProblem(f.Nombre))
            throw platform::Error(QStringLiteral("%1: %2").arg(shown(f.Nombre), *why));
        if (f.Tamanyo < 0)
            throw platform::Error(QStringLiteral("%1: tamaño negativo").arg(shown(f.Nombre)));
        if (f.Longitud != f.Nombre.size())
            throw platform::Error(QStringLiteral("%1: la longitud no es la del nombre").arg(shown(f.Nombre)));
        // Tamanyo is not negative here, so the unsigned cast keeps it; it goes out little-endian,
        // e.g. 300 = 0x12C as 2C 01 00 00.
        const quint32 size = static_cast<quint32>(f.Tamanyo);
        for (int i = 0; i < 4; ++i)
            out.append(static_cast<char>((size >> (8 * i)) & 0xFF));
        out.append(static_cast<char>(f.Longitud));
        out.append(4, '\0');
        out.append(f.Nombre);
    }
    return out;
}

PackageIndex parsePackageIndex(QByteArrayView bytes, qint64 position, qint64 fileSize)
{
    PackageIndex index;
    if (position < 0 || fileSize < position)
        throw damaged(QStringLiteral("el archivo es mas corto que el programa de instalacion"));
    const qint64 rest = fileSize - position;
    // Bytes past the end of the file are never read as entries.
    if (bytes.size() > rest)
        bytes = bytes.first(rest);
    index.contentsStart = position + kPackageHeadSize;
    // Nothing behind the position reads as a package of 0 files whose contents start at the
    // position itself.
    if (rest == 0) {
        index.contentsStart = position;
        return index;
    }
    if (bytes.size() < kPackageHeadSize)
        throw damaged(QStringLiteral("la cabecera del paquete esta incompleta"));
    // The count is byte 4; bytes 0..3, the signature, are not tested.
    const int count = static_cast<unsigned char>(bytes[4]);
    qint64 at = kPackageHeadSize;
    for (int i = 0; i < count; ++i) {
        if (bytes.size() - at < kEntryHeadSize)
            throw damaged(QStringLiteral("la entrada %1 esta incompleta").arg(i + 1));
        // The top byte is widened to quint32 before the shift so it never shifts into an int's
        // sign bit; raw values above 2147483647 turn negative in the qint32 below and are refused
        // there.
        const quint32 raw = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8
                            | static_cast<unsigned char>(bytes[at + 2]) << 16
                            | static_cast<quint32>(static_cast<unsigned char>(bytes[at + 3])) << 24;
        TInstalacion t;
        t.Archivo.Tamanyo = static_cast<qint32>(raw);
        t.Archivo.Longitud = static_cast<unsigned char>(bytes[at + 4]);
        at += kEntryHeadSize;
        if (bytes.size() - at < t.Archivo.Longitud)
            throw damaged(QStringLiteral("el nombre de la entrada %1 esta incompleto").arg(i + 1));
        t.Archivo.Nombre = bytes.sliced(at, t.Archivo.Longitud).toByteArray();
        at += t.Archivo.Longitud;
        if (t.Archivo.Tamanyo < 0)
            throw damaged(QStringLiteral("la entrada %1 tiene un tamaño negativo").arg(i + 1));
        if (const auto why = packageNameProblem(t.Archivo.Nombre))
            throw damaged(QStringLiteral("la entrada %1 (%2): %3").arg(i + 1).arg(shown(t.Archivo.Nombre), *why));
        index.totalSize += t.Archivo.Tamanyo;
        index.files.push_back(std::move(t));
    }
    index.contentsStart = position + at;
    qint64 content = index.contentsStart;
    for (const TInstalacion& t : index.files) {
        index.contents.push_back(content);
        content += t.Archivo.Tamanyo;
    }
    // E.g. position 1000, a 20-byte index and sizes 10 and 5 put contents at 1020 and 1030, ending
    // at 1035; with fileSize 1032 this reports 3 missing bytes.
    if (content > fileSize)
        throw damaged(QStringLiteral("faltan %1 bytes de contenido").arg(content - fileSize));
    return index;
}

PackageIndex readPackageIndex(QIODevice& file, qint64 position)
{
    const qint64 size = file.size();
    QByteArray bytes;
    // A position outside the file reads nothing, and parsePackageIndex then reports the file as
    // too short.
    if (position >= 0 && position <= size) {
        if (!file.seek(position))
            throw platform::Error(QStringLiteral("No se puede leer el paquete de instalacion"));
        bytes = file.read(std::min(kMaxIndexSize, size - position));
        // A short read throws rather than letting a partial index be taken as damaged.
        if (bytes.size() != std::min(kMaxIndexSize, size - position))
            throw platform::Error(QStringLiteral("No se puede leer el paquete de instalacion"));
    }
    return parsePackageIndex(bytes, position, size);
}

} // namespace setup
