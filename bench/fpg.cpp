// Listing an FPG of 1000 maps (about 200 MB of data) generated in a temporary folder.
//   fpg_list_vs_gzread:     listing the gzip-compressed file against one plain gzread pass over
//                           the same file (blocks of 16384 bytes). Goal: at most 1.15.
//   fpg_plain_list_vs_read: listing the same FPG stored plain against reading the plain file once.
//                           Goal: at most 0.1.
#include "graphics/core/fpg_listing.h"
#include "graphics/core/gz_file.h"

#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kMaps = 1000;
constexpr int kSide = 447;   // 447 x 447 bytes: about 200 KB of pixels per map
// 15 turns keep two runs of fpg_list_vs_gzread in a row within 2 % (7 differed by 7 %).
constexpr int kRepeats = 15;

// An 8-bit FPG whose pixels are smooth gradients with some noise, so they compress as pictures do.
QByteArray makeFpg()
{
    QByteArray out("fpg\x1A\x0D\x0A\x00\x00", 8);
    for (int i = 0; i < 1344; ++i)
        out += char(i < 768 ? i % 64 : 0);
    out.reserve(qsizetype(kMaps) * (64 + kSide * kSide) + 2000);
    std::uint32_t seed = 12345;
    QByteArray pixels(kSide * kSide, '\0');
    for (int m = 0; m < kMaps; ++m) {
        putU32(out, std::uint32_t(m + 1));
        putU32(out, std::uint32_t(64 + kSide * kSide));
        QByteArray desc = QByteArray("mapa ") + QByteArray::number(m);
        out += desc + QByteArray(32 - desc.size(), '\0');
        QByteArray name = QByteArray::number(m) + ".map";
        out += name + QByteArray(12 - name.size(), '\0');
        putU32(out, kSide);
        putU32(out, kSide);
        putU32(out, 0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                seed = seed * 1103515245u + 12345u;
                pixels[y * kSide + x] = char((x + y + m) / 4 + ((seed >> 16) & 3));
            }
        out += pixels;
    }
    return out;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// One pass of gzread over the whole file.
qint64 gzreadPass(const QString& path)
{
    GzReader r(path);
    QByteArray block(kFpgReadBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 n; (n = r.read(block.data(), kFpgReadBlock)) > 0;)
        total += n;
    return total;
}

qint64 plainRead(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QByteArray block(kFpgReadBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (qint64 n; (n = f.read(block.data(), kFpgReadBlock)) > 0;)
        total += n;
    return total;
}

double timed(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed());
}

// The medians of several runs of each, taken in turns so that both see the same machine load.
std::pair<double, double> medianOfBoth(const std::function<void()>& a, const std::function<void()>& b)
{
    std::vector<double> ta, tb;
    for (int i = 0; i < kRepeats; ++i) {
        ta.push_back(timed(a));
        tb.push_back(timed(b));
    }
    return {bench::median(ta), bench::median(tb)};
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("mapas.fpg");
    const QString gz = dir.filePath("mapas_gz.fpg");
    const QByteArray bytes = makeFpg();
    write(plain, bytes);
    write(gz, gzipCompress(bytes));
    std::fprintf(stderr, "FPG of %d maps: %lld bytes, %lld gzip-compressed\n", kMaps, qint64(bytes.size()),
                 QFile(gz).size());

    qint64 rows = 0;
    auto listGz = [&] { rows = listFpg(gz).rowCount(); };
    auto listPlain = [&] { rows = listFpg(plain).rowCount(); };
    // Warm the page cache once.
    gzreadPass(gz);
    plainRead(plain);
    const auto [tGzread, tListGz] = medianOfBoth([&] { gzreadPass(gz); }, listGz);
    if (rows != kMaps)
        std::fprintf(stderr, "listed %lld maps\n", rows);
    const auto [tRead, tListPlain] = medianOfBoth([&] { plainRead(plain); }, listPlain);
    if (rows != kMaps)
        std::fprintf(stderr, "listed %lld maps\n", rows);

    std::fprintf(stderr, "gzread %.1f ms, list %.1f ms, read %.1f ms, plain list %.2f ms\n", tGzread / 1e6, tListGz / 1e6, tRead / 1e6, tListPlain / 1e6);
    std::printf("fpg_list_vs_gzread: %.3f\n", tListGz / tGzread);
    std::printf("fpg_plain_list_vs_read: %.3f\n", tListPlain / tRead);
    return 0;
}
