#pragma once
// Colour schemes of the source editor: eight entries of style and colour each.
#include <QString>
#include <QtGlobal>

// One entry: the style set (bit 0 bold, bit 1 italic, bit 2 underline) and a colour value
// (red + 256 * green + 65536 * blue).
struct TEntradaContraste {
    quint8 Estilo = 0;
    qint32 Color = 0;
};

struct TContraste {
    TEntradaContraste Entradas[8];
};

inline constexpr int kMaxContrastes = 20;
inline const QString kNombreDefault = QStringLiteral("Default    ");

// The values of the built-in scheme and of every new one.
TContraste contrasteDefault();
