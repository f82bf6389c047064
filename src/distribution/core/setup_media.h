#pragma once
// The icon a setup program carries: the check the builder makes before it accepts an icon file,
// and the icon file around a bare icon image.
#include <QByteArray>
#include <QString>

// An icon file with exactly one 32 x 32 image of 16 colours stored as a bitmap: the 6-byte
// directory, one 16-byte entry and the 744-byte image at byte 22, 766 bytes in all.
bool isSetupIcon(const QByteArray& file);

// The 766-byte icon file holding one 744-byte 32 x 32 16-colour image.
QByteArray setupIconFile(const QByteArray& image);

// The refusals of a picture that is not a 34718-byte 116 x 290 bitmap of 256 colours, and of an
// icon that is not a 766-byte 32 x 32 icon of 16 colours: when it is chosen and when it is written.
QString setupPictureMessage();
QString setupIconMessage();
