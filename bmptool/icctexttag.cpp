// Decoding the text tags: every count is checked against the tag's size without wrapping.
#include "bmptool/icctexttag.h"

#include "bmptool/iccprofileparser.h"
#include "platform/system/codepage.h"

namespace diffel {

int DecodeTextTag(const std::uint8_t* data, std::uint32_t size, TextTagContent& content)
{
    if (size < 8)
        return IccMalformed;
    const std::uint32_t type = ReadBigEndian32(data);
    if (type == IccSig("desc"))
        return DecodeTextDescription(data, size, content);
    if (type == IccSig("text"))
        return DecodePlainText(data, size, content);
    return IccTypeNotSupported;
}

int DecodeTextDescription(const std::uint8_t* data, std::uint32_t size, TextTagContent& content)
{
    // The sums below are done in 64 bits, so counts from the file cannot wrap them. The 23 bytes
    // are the fixed part with all texts empty: 8 of type header, counts of 4, 4 and 1, and 6 of
    // language and script codes.
    const std::uint64_t s = size;
    if (s < 23)
        return IccMalformed;
    const std::uint64_t n = ReadBigEndian32(data + 8);
    if (n > 0xFFFFFFE8u || 23 + n > s)
        return IccMalformed;
    if (n > 0 && data[12 + n - 1] != 0)
        return IccMalformed;
    const std::uint64_t u = ReadBigEndian32(data + 16 + n);
    // Each character takes two bytes. With n = 4 and u = 3 the tag needs at least 23 + 4 + 6 = 33
    // bytes, which makes the last count at offset 32 readable.
    if (u > 0x7FFFFFFFu || 23 + n + 2 * u > s)
        return IccMalformed;
    const std::uint8_t* unicode = data + 20 + n;
    if (u > 0 && (unicode[2 * (u - 1)] != 0 || unicode[2 * (u - 1) + 1] != 0))
        return IccMalformed;
    const std::uint64_t m = data[22 + n + 2 * u];
    if (23 + n + 2 * u + m > s)
        return IccMalformed;
    // Replaced only after every check has passed, so a malformed tag leaves the caller's content
    // as it was.
    content = TextTagContent();
    content.asciiLength = n > 0 ? std::uint32_t(n - 1) : 0;
    content.ascii = reinterpret_cast<const char*>(data + 12);
    if (u > 0)
        content.unicode.push_back({std::uint32_t(u - 1), unicode});
    return 0;
}

// The size must be at least 8, as DecodeTextTag ensures; a smaller one would wrap the subtraction
// below.
int DecodePlainText(const std::uint8_t* data, std::uint32_t size, TextTagContent& content)
{
    content = TextTagContent();
    content.ascii = reinterpret_cast<const char*>(data + 8);
    if (size == 8)
        return 0;
    std::uint32_t length = size - 8;
    // The final NUL is optional and only one is dropped: a 12-byte tag gives 3 characters with it
    // and 4 without.
    if (data[size - 1] == 0)
        --length;
    content.asciiLength = length;
    return 0;
}

QString BigEndianUtf16ToWide(const std::uint8_t* c, std::uint32_t length)
{
    QString wide;
    // Returning here keeps the byte-order test from reading an empty text. The mark counts in the
    // length but is not output: FF FE 41 00 with length 2 gives "A".
    if (length == 0)
        return wide;
    std::uint32_t first = 0;
    bool bigEndian = true;
    if (c[0] == 0xFF && c[1] == 0xFE) {
        first = 1;
        bigEndian = false;
    } else if (c[0] == 0xFE && c[1] == 0xFF) {
        first = 1;
    }
    wide.reserve(int(length - first));
    for (std::uint32_t i = first; i < length; ++i) {
        const std::uint8_t a = c[2 * i], b = c[2 * i + 1];
        wide.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
    }
    return wide;
}

bool WideToAnsi(const QString& wide, QByteArray& text)
{
    // Characters the code page lacks become '?', as the system's conversion does.
    text = wide.isEmpty() ? QByteArray() : QStringToAnsi(wide);
    return true;
}

} // namespace diffel
