// The MAP utility's preview of a 4096 x 4096 16-bit MAP as the user waits: from the double-click
// in the folder tree to the picture painted and the event loop idle, against one read of the same
// file's bytes plus one pass converting its 16-bit pixels to 32-bit colours. Median of 9 turns of
// each. Prints preview_vs_decode: <ratio>. Goal: at most 1.5.
#include "bench_support.h"
#include "graphics/core/formats.h"
#include "graphics/ui/folder_tree.h"
#include "graphics/ui/picture_view.h"
#include "graphics/ui/utilidad_map.h"
#include "graphics/ui/ver_map.h"
#include "platform/ui/application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kTurns = 9;

// A 16-bit MAP whose pixels are gradients with some noise.
QByteArray makeMap()
{
    QByteArray out("m16\x1A\x0D\x0A\x00\x00", 8);
    putU16(out, kSide);
    putU16(out, kSide);
    putU32(out, 1);
    out += QByteArray(32, '\0');
    putU16(out, 0);
    const qsizetype head = out.size();
    out.resize(head + qsizetype(kSide) * kSide * 2);
    auto* p = reinterpret_cast<unsigned char*>(out.data() + head);
    std::uint32_t seed = 7;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::uint16_t v = std::uint16_t(((x / 128) << 11) | ((y / 64) << 5) | ((seed >> 16) & 31));
            *p++ = std::uint8_t(v & 0xFF);
            *p++ = std::uint8_t(v >> 8);
        }
    return out;
}

// Waits until the tree shows path, once its folders are loaded and sorted.
void waitForNode(FolderTree* tree, const QString& path)
{
    QRect last;
    QElapsedTimer t;
    t.start();
    for (int steady = 0; steady < 3 && t.elapsed() < 20000;) {
        QTest::qWait(30);
        tree->setPath(path);
        const QModelIndex i = tree->Model->index(path);
        const QRect r = i.isValid() ? tree->visualRect(i) : QRect();
        steady = r.isValid() && r == last && tree->viewport()->rect().contains(r.center()) ? steady + 1 : 0;
        last = r;
    }
}

// Nanoseconds from the double-click on path's node to the picture painted and the event loop
// idle. The folders above the node may change meanwhile (a busy /tmp): a click that did not reach
// the node is made again and not counted.
double previewAsTheUserWaits(const QString& path)
{
    FolderTree* tree = FUtil_Map->Ficheros;
    QTimer wake;   // so that waiting for events never blocks for good
    wake.start(20);
    for (;;) {
        tree->setPath(path);
        const QPoint node = tree->visualRect(tree->Model->index(path)).center();
        bench::PaintCount count(FUtil_Map->Img_Map);
        QElapsedTimer t;
        t.start();
        QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, node);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, node);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, node);
        while (count.paints == 0 && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        const double ns = double(t.nsecsElapsed());
        if (count.paints > 0 && tree->Path() == QDir::cleanPath(path))
            return ns;
        waitForNode(tree, path);
    }
}

// One read of the file's bytes and one pass converting its pixels to screen colours.
double readAndConvert(const QString& path, Rgb* sink)
{
    QElapsedTimer t;
    t.start();
    const QByteArray bytes = bench::readWhole(path);
    const qsizetype count = qsizetype(kSide) * kSide;
    std::unique_ptr<Rgb[]> out(new Rgb[std::size_t(count)]);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + kMapPixels16Offset;
    for (qsizetype i = 0; i < count; ++i)
        out[std::size_t(i)] = pixel16Colour(std::uint16_t(p[2 * i] | p[2 * i + 1] << 8));
    *sink ^= out[std::size_t(count - 1)] ^ out[std::size_t(count / 2)];
    return double(t.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv)
{
    bench::preferOffscreen();
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.map"));
    if (!bench::writeFile(path, makeMap()))
        return 1;

    FUtil_Map = new TFUtil_Map();
    FVer_Map = new TFVer_Map();
    FUtil_Map->show();
    waitForNode(FUtil_Map->Ficheros, path);

    Rgb sink = 0;
    readAndConvert(path, &sink);   // the page cache holds the file from here on
    previewAsTheUserWaits(path);
    if (FUtil_Map->Img_Map->picture().size != QSize(kSide, kSide)) {
        std::fprintf(stderr, "the preview shows no %d x %d picture\n", kSide, kSide);
        return 1;
    }
    std::vector<double> preview, decode;
    for (int i = 0; i < kTurns; ++i) {
        decode.push_back(readAndConvert(path, &sink));
        preview.push_back(previewAsTheUserWaits(path));
    }
    const double p = bench::median(preview), d = bench::median(decode);
    std::fprintf(stderr, "preview %.1f ms, read and convert %.1f ms (%08x)\n", p / 1e6, d / 1e6, sink);
    std::printf("preview_vs_decode: %.3f\n", p / d);
    delete FVer_Map;
    FVer_Map = nullptr;
    delete FUtil_Map;
    FUtil_Map = nullptr;
    return 0;
}
