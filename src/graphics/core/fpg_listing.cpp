#include "graphics/core/fpg_listing.h"

#include "graphics/core/gz_file.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

using HeaderBytes = std::array<char, kFpgMapHeaderSize>;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

qint64 addSaturated(qint64 a, qint64 b) { return a > kMax - b ? kMax : a + b; }

// Start of the next header after the header h at pos.
qint64 nextHeader(qint64 pos, const TCabecera_Fpg_Map& h, int bpp)
{
    return addSaturated(pos, pixelBytes(h.Ancho, h.Alto, bpp, kFpgMapHeaderSize));
}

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

// Gathers the chain of map headers while the data streams past: the header at `first`, then the
// one behind its pixels, until a header with code 0.
class HeaderChain {
public:
    void start(const Depth& d)
    {
        depth_ = d;
        next_ = d.first;
    }

    void feed(qint64 blockStart, const char* block, qint64 n)
    {
        const qint64 blockEnd = blockStart + n;
        while (next_ >= 0 && next_ + filled_ < blockEnd) {
            const qint64 from = std::max(next_ + filled_, blockStart);
            const qint64 take = std::min<qint64>(kFpgMapHeaderSize - filled_, blockEnd - from);
            std::memcpy(buf_.data() + filled_, block + (from - blockStart), size_t(take));
            filled_ += int(take);
            if (filled_ < kFpgMapHeaderSize)
                return;
            headers_.push_back({next_, buf_});
            const TCabecera_Fpg_Map h = TCabecera_Fpg_Map::decode(buf_.data());
            next_ = h.Codigo == 0 ? -1 : nextHeader(next_, h, depth_.bpp);
            filled_ = 0;
        }
    }

    std::optional<HeaderBytes> at(std::size_t k, qint64 pos) const
    {
        if (k < headers_.size() && headers_[k].first == pos)
            return headers_[k].second;
        return std::nullopt;
    }

private:
    Depth depth_{};
    qint64 next_ = -1;
    int filled_ = 0;
    HeaderBytes buf_{};
    std::vector<std::pair<qint64, HeaderBytes>> headers_;
};

// The walk over the headers, given the decompressed size and the k-th header's bytes at pos
// (nothing when the data does not hold all 64 of them).
void walk(FpgListing& out, const Depth& d,
          const std::function<std::optional<HeaderBytes>(std::size_t, qint64)>& headerAt)
{
    const qint64 size = out.Tamano_Descomprimido;
    qint64 pos = 0;
    qint64 blockLength = kFpgMapHeaderSize;   // of the header read last; none yet
    for (std::size_t k = 0;; ++k) {
        if (!(size > addSaturated(pos, blockLength)))
            break;
        pos = k == 0 ? d.first : addSaturated(pos, blockLength);
        const std::optional<HeaderBytes> bytes = headerAt(k, pos);
        TInfo_Map entry;
        entry.Posicion = pos;
        entry.Cabecera.Firma = d.es8 ? kFirmaMap : kFirmaMap16;
        entry.Es8Bits = d.es8 ? 1 : 0;
        TCabecera_Fpg_Map h;
        if (bytes)
            h = TCabecera_Fpg_Map::decode(bytes->data());
        entry.Tamano = pixelBytes(h.Ancho, h.Alto, d.bpp);
        entry.Cabecera.Ancho = std::uint16_t(h.Ancho & 0xFFFF);
        entry.Cabecera.Alto = std::uint16_t(h.Alto & 0xFFFF);
        entry.Cabecera.Codigo = h.Codigo;
        entry.Cabecera.Descripcion = h.Descripcion;
        out.Indice.push_back(entry);
        out.Cabeceras.push_back(h);
        if (!bytes || h.Codigo == 0)
            break;
        blockLength = pixelBytes(h.Ancho, h.Alto, d.bpp, kFpgMapHeaderSize);
    }
}

// Positioned reads of a file without compression, one system call each.
class PlainFile {
public:
    explicit PlainFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~PlainFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;
    bool isOpen() const { return fd_ >= 0; }
    // Bytes read at offset (fewer at the end of the file); -1 on an error.
    qint64 readAt(qint64 offset, char* buffer, qint64 count) const
    {
        qint64 done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_, buffer + done, size_t(count - done), off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }

private:
    int fd_;
};

} // namespace

int FpgListing::rowCount() const
{
    int n = 0;
    for (const TInfo_Map& e : Indice)
        n += e.Cabecera.Codigo != 0 ? 1 : 0;
    return n;
}

FpgListing listFpg(const QString& path)
{
    FpgListing out;
    out.Tamano_Archivo = TamanyoArchivo(path);
    if (!GzReader::looksCompressed(path)) {
        // zlib passes such a file through unchanged: read its headers where they lie.
        PlainFile f(path);
        if (!f.isOpen())
            return out;
        out.Tamano_Descomprimido = out.Tamano_Archivo;
        char magic[3];
        if (f.readAt(0, magic, 3) < 3)
            return out;
        const std::optional<Depth> d = depthOf(magic);
        if (!d)
            return out;
        out.valid = true;
        out.Es_8_Bits = d->es8;
        walk(out, *d, [&f](std::size_t, qint64 pos) -> std::optional<HeaderBytes> {
            HeaderBytes b;
            if (f.readAt(pos, b.data(), kFpgMapHeaderSize) < kFpgMapHeaderSize)
                return std::nullopt;
            return b;
        });
        return out;
    }

    GzReader r(path);
    if (!r.isOpen())
        return out;
    // One pass: count the bytes and gather the headers on the way.
    QByteArray block(kFpgReadBlock, Qt::Uninitialized);
    char magic[3];
    int magicBytes = 0;
    std::optional<Depth> d;
    HeaderChain chain;
    qint64 total = 0;
    for (;;) {
        const qint64 n = r.read(block.data(), kFpgReadBlock);
        if (n < 0) {
            out.Tamano_Descomprimido = total;
            return out;   // damaged data counts as no FPG
        }
        if (n == 0)
            break;
        for (qint64 i = 0; magicBytes < 3 && i < n; ++i) {
            magic[magicBytes++] = block[i];
            if (magicBytes == 3 && (d = depthOf(magic)))
                chain.start(*d);
        }
        if (d)
            chain.feed(total, block.constData(), n);
        total += n;
    }
    out.Tamano_Descomprimido = total;
    if (!d)
        return out;
    out.valid = true;
    out.Es_8_Bits = d->es8;
    walk(out, *d, [&chain](std::size_t k, qint64 pos) { return chain.at(k, pos); });
    return out;
}

QStringList listRow(const TCabecera_Fpg_Map& h)
{
    return {trimControl(BytesATexto(h.Descripcion.data(), int(h.Descripcion.size()))),
            trimControl(BytesATexto(h.Nombre_Archivo.data(), int(h.Nombre_Archivo.size()))),
            QString::number(h.Codigo), QString::number(h.Ancho), QString::number(h.Alto)};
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
