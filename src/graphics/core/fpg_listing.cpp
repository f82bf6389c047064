#include "graphics/core/fpg_listing.h"

#include "graphics/core/gz_file.h"
#include "platform/core/regular_file.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include <cerrno>
#include <unistd.h>

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

qint64 addSaturated(qint64 a, qint64 b) { return a > kMax - b ? kMax : a + b; }

struct Depth {
    bool es8;
    int bpp;
    qint64 first;
};

std::optional<Depth> depthOf(const char* magic)
{
    if (std::memcmp(magic, "fpg", 3) == 0)
        return Depth{true, 1, kFpgFirstMap8};
    if (std::memcmp(magic, "f16", 3) == 0)
        return Depth{false, 2, kFpgFirstMap16};
    return std::nullopt;
}

// The walk over the headers, one header at a time: the first at `first`, each next one behind the
// pixels of the one before (64-bit arithmetic, so it always moves forward). Before each header the
// data must hold more than its position (more than 64 bytes before the first); a header cut short
// by the end of the data is taken as all zero and ends the walk, as does a header whose code is 0.
class Walk {
public:
    Walk(FpgListing& out, const Depth& d) : out_(out), d_(d), next_(d.first) {}

    bool done() const { return done_; }
    qint64 next() const { return next_; }

    // Takes the 64 bytes of the header at next().
    void take(const char* bytes) { add(TCabecera_Fpg_Map::decode(bytes)); }

    // The data ends at size: a header it does not hold whole ends the walk.
    void end(qint64 size)
    {
        if (done_)
            return;
        if (size > (out_.Indice.empty() ? kFpgMapHeaderSize : next_))
            add(TCabecera_Fpg_Map{});
        done_ = true;
    }

private:
    void add(const TCabecera_Fpg_Map& h)
    {
        TInfo_Map entry;
        entry.Posicion = next_;
        entry.Cabecera.Firma = d_.es8 ? kFirmaMap : kFirmaMap16;
        entry.Es8Bits = d_.es8 ? 1 : 0;
        entry.Tamano = pixelBytes(h.Ancho, h.Alto, d_.bpp);
        entry.Cabecera.Ancho = std::uint16_t(h.Ancho & 0xFFFF);
        entry.Cabecera.Alto = std::uint16_t(h.Alto & 0xFFFF);
        entry.AnchoFpg = h.Ancho;
        entry.AltoFpg = h.Alto;
        entry.Cabecera.Codigo = h.Codigo;
        entry.Cabecera.Descripcion = h.Descripcion;
        out_.Indice.push_back(entry);
        out_.Cabeceras.push_back(h);
        if (h.Codigo == 0)
            done_ = true;
        else
            next_ = addSaturated(next_, pixelBytes(h.Ancho, h.Alto, d_.bpp, kFpgMapHeaderSize));
    }

    FpgListing& out_;
    Depth d_;
    qint64 next_;
    bool done_ = false;
};

// Feeds the walk from data streaming past: the bytes of the header it waits for, as they come.
class HeaderCollector {
public:
    explicit HeaderCollector(Walk& walk) : walk_(walk) {}

    void feed(qint64 blockStart, const char* block, qint64 n)
    {
        const qint64 blockEnd = blockStart + n;
        while (!walk_.done() && walk_.next() + filled_ < blockEnd) {
            const qint64 from = std::max(walk_.next() + filled_, blockStart);
            const qint64 take = std::min<qint64>(kFpgMapHeaderSize - filled_, blockEnd - from);
            std::memcpy(buf_.data() + filled_, block + (from - blockStart), size_t(take));
            filled_ += int(take);
            if (filled_ < kFpgMapHeaderSize)
                return;
            walk_.take(buf_.data());
            filled_ = 0;
        }
    }

private:
    Walk& walk_;
    int filled_ = 0;
    std::array<char, kFpgMapHeaderSize> buf_{};
};

// Reads count bytes at offset of a plain device of the given size (fewer at its end); -1 on an
// error.
qint64 readAt(QIODevice& device, qint64 size, qint64 offset, char* buffer, qint64 count)
{
    if (offset >= size)
        return 0;
    // An open file: one positioned read each.
    if (auto* file = qobject_cast<QFileDevice*>(&device); file && file->handle() >= 0) {
        const int fd = file->handle();
        return readFully(buffer, count, [&](char* at, qint64 n) {
            ssize_t r;
            do
                r = ::pread(fd, at, size_t(n), off_t(offset + (at - buffer)));
            while (r < 0 && errno == EINTR);
            return qint64(r);
        });
    }
    if (!device.seek(offset))
        return -1;
    return readFully(buffer, count, [&](char* at, qint64 n) { return device.read(at, n); });
}

// A file that does not start with the gzip magic passes through unchanged: its size is its
// decompressed size, and each header is read where it lies.
void listPlain(QIODevice& device, FpgListing& out)
{
    out.Tamano_Descomprimido = out.Tamano_Archivo;
    char magic[3];
    if (readAt(device, out.Tamano_Descomprimido, 0, magic, 3) < 3)
        return;
    const std::optional<Depth> d = depthOf(magic);
    if (!d)
        return;
    out.valid = true;
    out.Es_8_Bits = d->es8;
    Walk walk(out, *d);
    const qint64 size = out.Tamano_Descomprimido;
    char bytes[kFpgMapHeaderSize];
    // The first header is read only when the data holds more than 64 bytes.
    while (!walk.done() && size > (out.Indice.empty() ? kFpgMapHeaderSize : walk.next())) {
        if (readAt(device, size, walk.next(), bytes, kFpgMapHeaderSize) < kFpgMapHeaderSize)
            break;
        walk.take(bytes);
    }
    walk.end(size);
}

// A gzip file is inflated once, in blocks of 16384 bytes, to count its bytes; the headers are
// taken on the way.
void listCompressed(QIODevice& device, FpgListing& out)
{
    GzReader r(&device);
    if (!r.isOpen())
        return;
    QByteArray block(kFpgReadBlock, Qt::Uninitialized);
    char magic[3];
    int magicBytes = 0;
    std::optional<Depth> d;
    std::optional<Walk> walk;
    std::optional<HeaderCollector> collector;
    qint64 total = 0;
    for (;;) {
        const qint64 n = r.read(block.data(), kFpgReadBlock);
        if (n < 0) {
            // Damaged data counts as no FPG.
            out.Tamano_Descomprimido = total;
            out.Indice.clear();
            out.Cabeceras.clear();
            return;
        }
        if (n == 0)
            break;
        for (qint64 i = 0; magicBytes < 3 && i < n; ++i) {
            magic[magicBytes++] = block[i];
            if (magicBytes == 3 && (d = depthOf(magic))) {
                walk.emplace(out, *d);
                collector.emplace(*walk);
            }
        }
        if (collector)
            collector->feed(total, block.constData(), n);
        total += n;
    }
    out.Tamano_Descomprimido = total;
    if (!d)
        return;
    out.valid = true;
    out.Es_8_Bits = d->es8;
    walk->end(total);
}

} // namespace

int FpgListing::rowCount() const
{
    int n = 0;
    for (const TInfo_Map& e : Indice)
        n += e.Cabecera.Codigo != 0 ? 1 : 0;
    return n;
}

FpgListing listFpg(QIODevice& device)
{
    FpgListing out;
    out.Tamano_Archivo = device.size();
    if (GzReader::looksCompressed(device))
        listCompressed(device, out);
    else
        listPlain(device, out);
    return out;
}

FpgListing listFpg(const QString& path)
{
    // One open serves the size on disk and the data, so both are of the same file.
    QFile f;
    platform::openRegularFileOrThrow(f, path, QStringLiteral("Cannot open file \"%s\"."), QIODevice::Unbuffered);
    return listFpg(f);
}

QString listCell(const TCabecera_Fpg_Map& h, int column)
{
    switch (column) {
    case 0:
        return trimControl(BytesATexto(h.Descripcion.data(), int(h.Descripcion.size())));
    case 1:
        return trimControl(BytesATexto(h.Nombre_Archivo.data(), int(h.Nombre_Archivo.size())));
    case 2:
        return QString::number(h.Codigo);
    case 3:
        return QString::number(h.Ancho);
    case 4:
        return QString::number(h.Alto);
    default:
        return {};
    }
}

QStringList listRow(const TCabecera_Fpg_Map& h)
{
    return {listCell(h, 0), listCell(h, 1), listCell(h, 2), listCell(h, 3), listCell(h, 4)};
}

FpgPanelTexts panelTexts(const QString& path, const FpgListing& l)
{
    FpgPanelTexts t;
    t.archivo = QStringLiteral(" ") + path;
    if (l.Tamano_Descomprimido == l.Tamano_Archivo) {
        t.comp = QStringLiteral(" Sin comprimir");
        t.desc = QStringLiteral(" Tamaño: %1 b").arg(l.Tamano_Descomprimido);
    } else {
        t.comp = QStringLiteral(" Tamaño comprimido: %1 b").arg(l.Tamano_Archivo);
        t.desc = QStringLiteral(" Tamaño descomprimido: %1 b").arg(l.Tamano_Descomprimido);
    }
    t.modo = l.Es_8_Bits ? QStringLiteral(" Modo: 8 bits") : QStringLiteral(" Modo: 16 bits");
    const int rows = l.rowCount();
    t.total = rows == 0 ? QStringLiteral(" fpg vacio") : QStringLiteral(" Maps totales: %1").arg(rows);
    return t;
}
