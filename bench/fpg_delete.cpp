// Deleting one map from a gzip-compressed FPG of 1000 maps against the least a rewrite costs: one
// gzread pass over the same file plus one gzwrite pass of its data.
//   fpg_delete_vs_recompress: median time of the delete over the median of read-and-recompress
//                             (goal: at most 1.2).
#include "graphics/core/formats.h"
#include "graphics/core/fpg_edit.h"
#include "graphics/core/fpg_listing.h"
#include "graphics/core/gz_file.h"
#include "platform/core/atomic_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kMaps = 1000;
constexpr int kSide = 32;
constexpr int kRounds = 15;

// 16-bit maps of 32 x 32 pixels: a shape on a flat background with some noise, as sprites are.
QByteArray thousandMapFpg()
{
    QByteArray out("f16\x1A\x0D\x0A\x00\x00", 8);
    quint32 seed = 12345;
    for (int m = 0; m < kMaps; ++m) {
        putU32(out, quint32(m + 1));
        putU32(out, quint32(64 + kSide * kSide * 2));
        QByteArray desc = "mapa " + QByteArray::number(m);
        out += desc.leftJustified(32, '\0');
        out += QByteArray("m.map").leftJustified(12, '\0');
        putU32(out, std::uint32_t(kSide));
        putU32(out, std::uint32_t(kSide));
        putU32(out, 0u);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int dx = x - kSide / 2, dy = y - kSide / 2;
                quint16 p = dx * dx + dy * dy < 100 + m % 50 ? quint16(0xF800 + m) : 0;
                if ((seed >> 24) < 40)
                    p ^= quint16(seed >> 8);
                out += char(p & 0xFF);
                out += char(p >> 8);
            }
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One gzread pass of the file and one gzwrite pass of what it read.
void readAndRecompress(const QString& from, const QString& to)
{
    QByteArray data;
    {
        GzReader in(from);
        QByteArray block(1 << 18, Qt::Uninitialized);
        qint64 n;
        while ((n = in.readFull(block.data(), block.size())) > 0)
            data.append(block.constData(), n);
    }
    gzFile out = gzopen(QFile::encodeName(to).constData(), "wb");
    gzwrite(out, data.constData(), unsigned(data.size()));
    gzclose(out);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString original = dir.filePath("original.fpg");
    const QString work = dir.filePath("mapas.fpg");
    const QByteArray gz = gzipCompress(thousandMapFpg());
    platform::writeFileAtomically(original, gz);
    const FpgListing listing = listFpg(original);
    if (listing.rowCount() != kMaps) {
        std::fprintf(stderr, "fixture lists %d maps\n", listing.rowCount());
        return 1;
    }

    std::vector<double> deletes, baselines;
    for (int round = 0; round < kRounds; ++round) {
        platform::writeFileAtomically(work, gz);
        QElapsedTimer t;
        t.start();
        const bool ok = deleteMaps(work, listing.Indice, listing.Tamano_Descomprimido, {kMaps / 2});
        deletes.push_back(double(t.nsecsElapsed()));
        if (!ok || listFpg(work).rowCount() != kMaps - 1) {
            std::fprintf(stderr, "delete failed\n");
            return 1;
        }
        t.restart();
        readAndRecompress(original, dir.filePath("copy.fpg"));
        baselines.push_back(double(t.nsecsElapsed()));
    }
    const double d = median(deletes), b = median(baselines);
    std::fprintf(stderr, "delete %.2f ms, read and recompress %.2f ms (%lld bytes, %lld compressed)\n",
                 d / 1e6, b / 1e6, listing.Tamano_Descomprimido, qint64(gz.size()));
    std::printf("fpg_delete_vs_recompress: %.3f\n", d / b);
    return 0;
}
