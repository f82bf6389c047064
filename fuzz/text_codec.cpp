// Text codec on arbitrary bytes: decoding and encoding again gives the same bytes, the UTF-8 test
// agrees with a strict decoder, and Windows-1252 text that fits comes back unchanged.
#include "platform/core/text_codec.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdint>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const platform::DecodedText d = platform::decodeText(bytes);
    check(platform::encodeText(d.text, d.encoding) == bytes);

    const bool valid = platform::isValidUtf8(bytes.constData(), bytes.size());
    check(valid == (d.encoding == platform::TextEncoding::Utf8));
    QStringDecoder strict(QStringConverter::Utf8,
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString viaQt = strict(bytes);
    check(valid == !strict.hasError());
    if (valid)
        check(viaQt == d.text);

    check(platform::decodeWindows1252(bytes).size() == bytes.size());
    if (platform::fitsWindows1252(d.text)) {
        check(platform::encodingForNewText(d.text) == platform::TextEncoding::Windows1252);
        const QByteArray latin = platform::encodeText(d.text, platform::TextEncoding::Windows1252);
        check(platform::decodeWindows1252(latin) == d.text);
    } else {
        check(platform::encodingForNewText(d.text) == platform::TextEncoding::Utf8);
    }
    return 0;
}
