#include "ide/ui/image_list.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace {

QIcon standard(QStyle::StandardPixmap sp) { return QApplication::style()->standardIcon(sp); }

// A 16x16 glyph: a rounded tile of the given colour with a short label.
QIcon glyph(const QColor& colour, const QString& label)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(140));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = p.font();
    f.setPixelSize(label.size() > 2 ? 7 : 9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, label);
    return QIcon(pm);
}

QIcon make(int index)
{
    switch (index) {
    case 0: return standard(QStyle::SP_FileIcon);
    case 1: return standard(QStyle::SP_DialogOpenButton);
    case 2: return standard(QStyle::SP_DialogSaveButton);
    case 4: return standard(QStyle::SP_ArrowBack);
    case 5: return standard(QStyle::SP_ArrowForward);
    case 6: return glyph(QColor(0xb0, 0x40, 0x40), QStringLiteral("X"));
    case 7: return glyph(QColor(0x40, 0x70, 0xb0), QStringLiteral("C"));
    case 8: return glyph(QColor(0x40, 0x90, 0x50), QStringLiteral("V"));
    case 25: return standard(QStyle::SP_MessageBoxInformation);
    case 57: return glyph(QColor(0x30, 0x60, 0x90), QStringLiteral("as"));
    case 60: return glyph(QColor(0x30, 0x60, 0x90), QStringLiteral("all"));
    case 61: return glyph(QColor(0x80, 0x60, 0x20), QStringLiteral("?"));
    case 63: return glyph(QColor(0x60, 0x60, 0x60), QStringLiteral("cas"));
    case 64: return standard(QStyle::SP_MediaPlay);
    case 65: return glyph(QColor(0x50, 0x50, 0x80), QStringLiteral("cfg"));
    case 66: return glyph(QColor(0x60, 0x60, 0x60), QStringLiteral("til"));
    case 67: return glyph(QColor(0x50, 0x50, 0x80), QStringLiteral("opt"));
    case 68: return glyph(QColor(0x20, 0x80, 0x80), QStringLiteral("W"));
    case 69: return glyph(QColor(0x60, 0x40, 0x80), QStringLiteral("A"));
    case 72: return standard(QStyle::SP_DialogCloseButton);
    case 73: return glyph(QColor(0x90, 0x50, 0x20), QStringLiteral("map"));
    case 75: return glyph(QColor(0x90, 0x30, 0x60), QStringLiteral("fpg"));
    case 78: return glyph(QColor(0x30, 0x80, 0x30), QStringLiteral("tqc"));
    case 79: return glyph(QColor(0x30, 0x50, 0x90), QStringLiteral("tqi"));
    case 81: return glyph(QColor(0x70, 0x70, 0x30), QStringLiteral("ico"));
    case 82: return glyph(QColor(0x70, 0x30, 0x30), QStringLiteral("set"));
    case 83: return glyph(QColor(0x40, 0x40, 0x40), QStringLiteral("ln"));
    default: return QIcon();
    }
}

} // namespace

QIcon Imagen(int index)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it == cache.end())
        it = cache.insert(index, make(index));
    return *it;
}
