// The OpenCV engine's face template: the descriptor network's values, their stored form and distance.
#include "faces/facerecognizer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// The stored form is an 8-byte header and 128 four-byte floats, 520 bytes in all: bytes 0 to 3
// hold the magic, 4 and 5 the version, 6 and 7 the value count.
const char kMagic[4] = {'O', 'C', 'V', 'F'};
constexpr std::uint16_t kVersion = 3;
constexpr int kHeader = 8;

} // namespace

double FaceRecognizer::Distance(const Template& a, const Template& b)
{
    // The loop runs over a's size, so a shorter b would be read past its end.
    if (a.size() != size_t(kValues) || b.size() != size_t(kValues))
        throw std::invalid_argument("templates of different kinds");
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

QByteArray FaceRecognizer::Save(const Template& faceTemplate)
{
    if (faceTemplate.size() != size_t(kValues))
        throw std::invalid_argument("not a template of this engine");
    QByteArray bytes;
    bytes.reserve(kHeader + kValues * 4);
    bytes.append(kMagic, 4);
    const auto put16 = [&](std::uint16_t v) {
        bytes.append(char(v & 0xFF));
        bytes.append(char(v >> 8));
    };
    put16(kVersion);
    put16(std::uint16_t(kValues));
    for (float v : faceTemplate) {
        std::uint32_t bits;
        // Copying the bits keeps to the aliasing rules; the shifts then write the low byte first
        // whatever the host's byte order.
        std::memcpy(&bits, &v, 4);
        for (int b = 0; b < 4; ++b)
            bytes.append(char((bits >> (8 * b)) & 0xFF));
    }
    return bytes;
}

FaceRecognizer::Template FaceRecognizer::Load(const QByteArray& bytes)
{
    // The cast to uint8_t matters where char is signed: the count 128 is stored as 80 00, and a
    // sign-extended 0x80 would read as 0xFF80.
    const auto get16 = [&](int at) { return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8)); };
    // The length is tested first, so that memcmp and get16 stay within the bytes.
    if (bytes.size() != kHeader + kValues * 4 || std::memcmp(bytes.constData(), kMagic, 4) != 0 || get16(4) != kVersion ||
        get16(6) != kValues)
        throw std::runtime_error("not a template of this engine");
    Template values(static_cast<size_t>(kValues));
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kHeader;
    for (size_t i = 0; i < values.size(); ++i, p += 4) {
        const std::uint32_t bits = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                                   (std::uint32_t(p[3]) << 24);
        std::memcpy(&values[i], &bits, 4);
        // NaN compares false with the limit, hence the separate isfinite test.
        if (!std::isfinite(values[i]) || std::abs(values[i]) > kLargestValue)
            throw std::runtime_error("damaged template");
    }
    return values;
}
