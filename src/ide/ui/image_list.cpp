/*
 * Builds icons from the program's SVG resources by index. Imagen looks up the index in a cache
 * and, on a miss, asks pictureOf for a name. A known name becomes an icon backed by
 * DeferredIconEngine, and an unknown one becomes a null QIcon. The engine forwards every drawing
 * and sizing call to a QIcon it builds from the resource path on first use, so the SVG is parsed
 * only when something actually draws or measures it.
 */
#include "ide/ui/image_list.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace {

// A drawing read when it is first drawn or measured: many pictures sit in menus that start-up
// never opens, and reading an SVG file parses it whole.
class DeferredIconEngine final : public QIconEngine {
public:
    explicit DeferredIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Each override forwards to the icon returned by icon(), which loads it on the first call.
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The scale is the device pixel ratio, passed on so the pixmap is rendered at high-DPI
        // resolution.
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Reporting non-null without loading keeps null checks from parsing the file, even when the
    // resource is missing.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    // A clone copies only the path, so it loads its own icon on its own first use.
    QIconEngine* clone() const override { return new DeferredIconEngine(path_); }

private:
    const QIcon& icon()
    {
        // The icon is built once and kept, so later calls reuse it.
        if (!icon_)
            icon_ = QIcon(path_);
        return *icon_;
    }
    QString path_;
    std::optional<QIcon> icon_;
};

// The picture of each index (the program's own drawings in its resources).
const char* pictureOf(int index)
{
    // Any index not listed returns nullptr, which Imagen turns into a null icon.
    switch (index) {
    case 0: return "new";
    case 1: return "open";
    case 2: return "save";
    case 4: return "undo";
    case 5: return "redo";
    case 6: return "cut";
    case 7: return "copy";
    case 8: return "paste";
    case 25: return "about";
    case 57: return "save-as";
    case 60: return "save-all";
    case 61: return "find";
    case 63: return "cascade";
    case 64: return "compile-execute";
    case 65: return "settings";
    case 66: return "tile";
    case 67: return "switches";
    case 68: return "web";
    case 69: return "select-all";
    case 72: return "exit";
    case 73: return "map";
    case 75: return "fpg";
    case 78: return "compile";
    case 79: return "execute";
    case 81: return "change-icon";
    case 82: return "setup";
    case 83: return "goto-line";
    default: return nullptr;
    }
}

} // namespace

QIcon Imagen(int index)
{
    // The cache is function-local and lives for the whole program. Indexes without a picture are
    // cached too, as null icons, and every caller gets a copy of the one cached QIcon for its
    // index.
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        const char* name = pictureOf(index);
        // The path is the resource ":/icons/" followed by the name and ".svg".
        it = cache.insert(index, name ? QIcon(new DeferredIconEngine(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))))
                                      : QIcon());
    }
    return *it;
}
