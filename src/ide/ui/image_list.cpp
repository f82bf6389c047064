#include "ide/ui/image_list.h"

#include <QHash>

namespace {

// The picture of each index (the program's own drawings in its resources).
const char* pictureOf(int index)
{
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
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        const char* name = pictureOf(index);
        it = cache.insert(index, name ? QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))) : QIcon());
    }
    return *it;
}
