// zlib compression of byte buffers: round trips, the empty cases and damaged blobs.
#include "core/compression.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::vector<BYTE> Bytes(const QByteArray& a) { return std::vector<BYTE>(a.begin(), a.end()); }

QByteArray Noise(int size)
{
    QByteArray out(size, 0);
    // The seed is fixed, so each run gets the same bytes. It must not be zero: shifting and xoring
    // zero gives zero for ever.
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low byte of each 32-bit state is kept.
        out[i] = char(x);
    }
    return out;
}

TEST(Compression, RoundTrips)
{
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"one byte", QByteArray("x")},
        {"text", QByteArray("The quick brown fox jumps over the lazy dog. ").repeated(50)},
        {"noise that does not shrink", Noise(100000)},
        {"uniform, expanding far more than 16 times", QByteArray(5 * 1024 * 1024, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> packed = CompressBytes(c.data.constData(), size_t(c.data.size()), Z_DEFAULT_COMPRESSION);
        ASSERT_FALSE(packed.empty());
        // A zlib stream that zlib itself reads.
        std::vector<BYTE> check(size_t(c.data.size()));
        // size goes in as the room available and comes back as the number of bytes written. The
        // buffer is exactly as long as the original data.
        uLongf size = uLongf(check.size());
        ASSERT_EQ(uncompress(check.data(), &size, packed.data(), uLong(packed.size())), Z_OK);
        EXPECT_EQ(size, uLongf(c.data.size()));
        EXPECT_EQ(UncompressBytes(packed.data(), packed.size()), Bytes(c.data));
    }
}

TEST(Compression, EmptyInput)
{
    std::vector<BYTE> packed = CompressBytes("", 0, Z_DEFAULT_COMPRESSION);
    // Even no data makes a stream: 2 bytes of header, 2 for an empty block and 4 of checksum.
    EXPECT_EQ(packed.size(), 8u);
    EXPECT_TRUE(UncompressBytes(packed.data(), packed.size()).empty());
    // No bytes at all also give an empty result. As damage does the same, a caller can't tell the
    // two apart from the result alone.
    EXPECT_TRUE(UncompressBytes("", 0).empty());
}

// Damaged blobs give an empty result, quickly and without growing without bound.
TEST(Compression, DamagedBlobsFailCleanly)
{
    QByteArray data = QByteArray("payload ").repeated(10000);
    std::vector<BYTE> packed = CompressBytes(data.constData(), size_t(data.size()), Z_DEFAULT_COMPRESSION);
    // The cut loses the checksum along with half of the data.
    std::vector<BYTE> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
    std::vector<BYTE> flipped = packed;
    flipped[flipped.size() / 2] ^= 0x5A;
    std::vector<BYTE> badChecksum = packed;
    // The last byte belongs to the checksum, so the data itself unpacks completely and only the
    // final comparison fails.
    badChecksum.back() ^= 1;
    QByteArray noise = Noise(1000);
    struct Case {
        const char* name;
        std::vector<BYTE> blob;
    } cases[] = {
        {"cut in half", cut},
        {"a flipped byte", flipped},
        {"wrong checksum", badChecksum},
        {"not zlib at all", Bytes(noise)},
        {"header only", {0x78, 0x9C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What was unpacked before the damage is dropped as well: the result is the whole data or
        // nothing.
        EXPECT_TRUE(UncompressBytes(c.blob.data(), c.blob.size()).empty());
    }
}

} // namespace
