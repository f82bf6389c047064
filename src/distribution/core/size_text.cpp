#include "distribution/core/size_text.h"

#include <cmath>

QString sizeText(qint64 size, const QString& decimalPoint)
{
    if (size >= 1024)
        return QString::number(size / 1024) + QStringLiteral("kb");
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    const double hundredths = std::nearbyint(double(size) / 1024.0 * 100.0);
    QString number = QString::number(hundredths / 100.0, 'g', 15);
    number.replace(QLatin1Char('.'), decimalPoint);
    return number + QStringLiteral("kb");
}
