// Post-link step: writes PosicionPaquete, the image's own size, into the layout object of a
// linked Tesmor, in place. Nothing may change the file after this step.
#include "platform/core/error.h"
#include "shared/setup_layout.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tesmor_stamp IMAGE\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "tesmor_stamp: cannot open %s\n", argv[1]);
        return 1;
    }
    QByteArray image = file.readAll();
    try {
        const setup::LayoutPlace place = setup::locateLayout(image);
        setup::stampPackagePosition(image, place);
        const QByteArray field = image.mid(place.packagePosition, 8);
        if (!file.seek(place.packagePosition) || file.write(field) != field.size() || !file.flush())
            throw platform::Error(QStringLiteral("cannot write %1").arg(path));
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "tesmor_stamp: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
