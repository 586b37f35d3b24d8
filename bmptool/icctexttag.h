// The text tag types of ICC profiles that the viewer reads: textDescriptionType and textType.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace diffel {

// A decoded text tag. It points into the tag's data and lives no longer than they do.
struct TextTagContent {
    struct UnicodeRecord {
        std::uint32_t length = 0;             // characters, without the terminating NUL
        const std::uint8_t* text = nullptr;   // UTF-16 as stored
    };
    std::uint32_t asciiLength = 0;            // without the terminating NUL
    const char* ascii = nullptr;
    std::vector<UnicodeRecord> unicode;       // a "desc" tag gives at most one
};

// 0 decoded, -4 malformed, -5 a type not read ("mluc" and every other).
int DecodeTextTag(const std::uint8_t* data, std::uint32_t size, TextTagContent& content);
int DecodeTextDescription(const std::uint8_t* data, std::uint32_t size, TextTagContent& content);
int DecodePlainText(const std::uint8_t* data, std::uint32_t size, TextTagContent& content);

// UTF-16 as stored in a profile: big-endian, or after a byte-order mark in the order it names.
QString BigEndianUtf16ToWide(const std::uint8_t* characters, std::uint32_t length);
// Wide text in the ANSI code page; false (text untouched) when it cannot be converted.
bool WideToAnsi(const QString& wide, QByteArray& text);

} // namespace diffel
