/*
 * Exposes the Tesmor executable linked into the library as a byte array, and cuts its icon image
 * out at the place setup::locateLayout finds.
 */
#include "distribution/ui/carried_tesmor.h"

#include "platform/core/error.h"
#include "shared/setup_layout.h"

#ifdef KESTRUNE_CARRIES_TESMOR
// The stamped Tesmor executable, assembled into this library (tesmor_image.S).
extern "C" const char kestrune_tesmor_image_begin[];
extern "C" const char kestrune_tesmor_image_end[];
#endif

const QByteArray& carriedTesmor()
{
#ifdef KESTRUNE_CARRIES_TESMOR
    // fromRawData wraps the linked bytes without copying; they last as long as the program, so the
    // static array stays valid.
    static const QByteArray image = QByteArray::fromRawData(
        kestrune_tesmor_image_begin, kestrune_tesmor_image_end - kestrune_tesmor_image_begin);
#else
    static const QByteArray image;
#endif
    return image;
}

QByteArray carriedTesmorIcon()
{
    const setup::LayoutPlace place = setup::locateLayout(carriedTesmor());
    return carriedTesmor().mid(place.icon, setup::kIconSize);
}
