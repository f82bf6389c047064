#include "graphics/core/fpg_edit.h"

#include "graphics/core/gzip_save_file.h"
#include "platform/core/error.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

namespace graphics {

namespace {

bool allowedInMapName(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'.' || u == u'_')
        return true;
    if ((u >= u'1' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    switch (u) {
    case 0xC1: case 0xC9: case 0xCD: case 0xD3: case 0xDA:   // Á É Í Ó Ú
    case 0xE1: case 0xE9: case 0xED: case 0xF3: case 0xFA:   // á é í ó ú
        return true;
    default:
        return false;
    }
}

constexpr qsizetype kMagicSize = 8;
constexpr qsizetype kPaletteBlockSize = 1344;
const QByteArray kMagicFpg16("f16\x1A\x0D\x0A\x00\x00", kMagicSize);
const QByteArray kMagicFpg8("fpg\x1A\x0D\x0A\x00\x00", kMagicSize);

constexpr qint64 kMapHeaderSize = 64;
constexpr int kChunk = 1 << 18;

// Sequential reads of a file's decompressed data.
class GzipReader {
public:
    explicit GzipReader(const QString& path)
        : f_(gzopen(QFile::encodeName(path).constData(), "rb"))
    {
        if (f_)
            gzbuffer(f_, kChunk);
    }
    ~GzipReader()
    {
        if (f_)
            gzclose_r(f_);
    }
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    bool isOpen() const { return f_ != nullptr; }
    qint64 position() const { return pos_; }
    bool failed() const { return failed_; }

    // Up to size bytes; fewer only at the end of the data or after an error.
    qint64 read(char* buf, qint64 size)
    {
        qint64 got = 0;
        while (!failed_ && got < size) {
            const int n = gzread(f_, buf + got, unsigned(qMin<qint64>(size - got, kChunk)));
            if (n < 0)
                failed_ = true;
            if (n <= 0)
                break;
            got += n;
        }
        pos_ += got;
        return got;
    }

    // Hands count bytes to sink in chunks; false when the data ends first or a read fails.
    template <class Sink>
    bool pass(qint64 count, Sink&& sink)
    {
        while (count > 0) {
            const qint64 n = read(buffer_.data(), qMin<qint64>(count, buffer_.size()));
            if (n > 0 && !sink(buffer_.constData(), n))
                return false;
            if (n <= 0)
                return false;
            count -= n;
        }
        return !failed_;
    }

    bool skipTo(qint64 position)
    {
        return position >= pos_ && pass(position - pos_, [](const char*, qint64) { return true; });
    }

private:
    gzFile f_;
    qint64 pos_ = 0;
    bool failed_ = false;
    QByteArray buffer_ = QByteArray(kChunk, Qt::Uninitialized);
};

} // namespace

bool reescribirFpgSin(const QString& path, qint64 tamanoDescomprimido,
                      const std::vector<TramoFpg>& tramos)
{
    GzipReader in(path);
    GzipSaveFile out(path);
    if (!in.isOpen() || !out.open())
        return false;
    const auto copy = [&out](const char* data, qint64 n) { return out.write(data, n); };
    for (const TramoFpg& t : tramos) {
        if (t.desde < in.position() || t.hasta < t.desde + kMapHeaderSize)
            return false;
        if (!in.pass(t.desde - in.position(), copy))
            return false;
        QByteArray header(kMapHeaderSize, Qt::Uninitialized);
        if (in.read(header.data(), kMapHeaderSize) != kMapHeaderSize || !t.cabeceraListada(header))
            return false;
        if (!in.skipTo(t.hasta))
            return false;
    }
    if (tamanoDescomprimido < in.position() || !in.pass(tamanoDescomprimido - in.position(), copy))
        return false;
    char extra;
    if (in.read(&extra, 1) != 0 || in.failed())
        return false;   // the data is longer than listed
    return out.commit();
}

QStringList extraerMaps(const QString& fpg, const std::vector<MapaAExtraer>& maps,
                        const QByteArray& paleta)
{
    GzipReader in(fpg);
    if (!in.isOpen())
        throw platform::Error(QStringLiteral("Cannot open file \"%1\".").arg(fpg));
    QStringList fallidos;
    for (const MapaAExtraer& m : maps) {
        GzipSaveFile out(m.archivo);
        bool ok = out.open() && out.write(m.cabecera) && out.write(paleta)
                  && out.write(QByteArray(2, '\0'));
        // The pixels are clamped to the data that is there.
        if (in.skipTo(m.pixeles))
            in.pass(m.cantidad, [&](const char* data, qint64 n) { return ok = ok && out.write(data, n); });
        if (!(ok && out.commit()))
            fallidos << m.archivo;
    }
    return fallidos;
}

QString extensionDeArchivo(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0)
        return {};
    return path.mid(dot);
}

QByteArray nuevoFpg16()
{
    return kMagicFpg16;
}

QByteArray nuevoFpg8(const QByteArray& paleta)
{
    return kMagicFpg8 + paleta.left(kPaletteBlockSize).leftJustified(kPaletteBlockSize, '\0');
}

std::optional<QByteArray> leerPaletaPal(const QString& path)
{
    gzFile f = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return std::nullopt;
    QByteArray data(kMagicSize + kPaletteBlockSize, '\0');
    qsizetype got = 0;
    while (got < data.size()) {
        const int n = gzread(f, data.data() + got, unsigned(data.size() - got));
        if (n <= 0)
            break;
        got += n;
    }
    gzclose_r(f);
    if (got < data.size())
        return std::nullopt;
    return data.mid(kMagicSize);
}

bool escribirGzip(const QString& path, const QByteArray& bytes)
{
    GzipSaveFile out(path);
    return out.open() && out.write(bytes) && out.commit();
}

QString noSePuedeCrear(const QString& path)
{
    return QStringLiteral("Cannot create file \"%1\".").arg(path);
}

QString FiltrarCaracteres(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (allowedInMapName(c))
            out += c;
    return out;
}

QStringList opcionesConvertirAMap(const QString& nombre, const QString& id, const QString& centro)
{
    QStringList o{QStringLiteral("-m")};
    if (!nombre.isEmpty())
        o << QStringLiteral("+name=") + nombre;
    if (!id.isEmpty())
        o << QStringLiteral("+id=") + id;
    if (!centro.isEmpty())
        o << QStringLiteral("+center=") + centro;
    return o;
}

QString convertidoAMapTexto(const QString& path)
{
    return QFileInfo(path).fileName() + QStringLiteral(" convertido a map y guardado en ")
           + path.chopped(qMin<qsizetype>(3, path.size())) + QStringLiteral("map");
}

} // namespace graphics
