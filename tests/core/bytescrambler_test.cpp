// The scrambled block format: round trips, damage detection and the modes.
#include "core/bytescrambler.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kKeyBytescrambler = 0x0123456789ABCDEFull;

QByteArray Repetitive()
{
    return QByteArray(4000, 'a') + QByteArray("tail");
}

QByteArray Incompressible()
{
    QByteArray b;
    quint32 x = 12345;
    for (int i = 0; i < 300; ++i) {
        x = x * 1103515245u + 12345u;
        b.append(char(x >> 24));
    }
    return b;
}

TEST(ByteScrambler, RoundTripsInEveryMode)
{
    const QByteArray inputs[] = {QByteArray(), QByteArray("x"), Repetitive(), Incompressible()};
    for (int compression : {0, 1, 2}) {
        for (int protection : {0, 1, 2}) {
            for (const QByteArray& in : inputs) {
                SCOPED_TRACE(testing::Message() << "compression " << compression << " protection " << protection
                                                << " size " << in.size());
                ByteScrambler s(kKeyBytescrambler);
                s.setCompressionMode(compression);
                s.setProtectionMode(protection);
                const QByteArray block = s.encrypt(in);
                ASSERT_EQ(s.lastError(), 0);
                ASSERT_GE(block.size(), 3);
                EXPECT_EQ(block.at(0), 3);
                EXPECT_EQ(bool(block.at(1) & 2), protection == 1);
                EXPECT_EQ(bool(block.at(1) & 4), protection == 2);
                ByteScrambler back(kKeyBytescrambler);
                EXPECT_EQ(back.decrypt(block), in);
                EXPECT_EQ(back.lastError(), 0);
            }
        }
    }
}

TEST(ByteScrambler, AutomaticCompressionOnlyWhenItHelps)
{
    ByteScrambler s(kKeyBytescrambler);
    EXPECT_EQ(s.encrypt("short").at(1) & 1, 0);
    EXPECT_EQ(s.encrypt(Incompressible()).at(1) & 1, 0);
    const QByteArray packed = s.encrypt(Repetitive());
    EXPECT_EQ(packed.at(1) & 1, 1);
    EXPECT_LT(packed.size(), 200);
}

TEST(ByteScrambler, SameInputScramblesDifferently)
{
    ByteScrambler s(kKeyBytescrambler);
    s.setCompressionMode(2);
    const QByteArray in(64, 'z');
    const QByteArray a = s.encrypt(in);
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
        differs = s.encrypt(in) != a; // the random first byte repeats one time in 256
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.indexOf(in.left(8)), -1);
}

TEST(ByteScrambler, RefusesDamagedAndForeignBlocks)
{
    ByteScrambler s(kKeyBytescrambler);
    const QByteArray text("The quick brown fox jumps over the lazy dog, again and again.");
    const QByteArray block = s.encrypt(text);
    struct Case {
        const char* name;
        QByteArray block;
        std::uint64_t key;
        int error;
    } cases[] = {
        {"wrong version", QByteArray(1, 4) + block.mid(1), kKeyBytescrambler, 2},
        // Too short to be a block: empty, and the last error stays as the primed decrypt left it.
        {"two bytes", block.left(2), kKeyBytescrambler, 0},
        {"empty", QByteArray(), kKeyBytescrambler, 0},
        {"two bytes of another version", QByteArray("\x04\x00", 2), kKeyBytescrambler, 0},
        {"flipped byte", block.left(10) + char(block.at(10) ^ 0x40) + block.mid(11), kKeyBytescrambler, 3},
        {"cut short", block.left(block.size() - 5), kKeyBytescrambler, 3},
        {"checksum cut off", block.left(3), kKeyBytescrambler, 3},
        {"other key", block, kKeyBytescrambler ^ 0x10000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteScrambler d(c.key);
        ASSERT_EQ(d.decrypt(ByteScrambler(c.key).encrypt("prime")), QByteArray("prime"));
        ASSERT_EQ(d.lastError(), 0);
        EXPECT_TRUE(d.decrypt(c.block).isEmpty());
        EXPECT_EQ(d.lastError(), c.error);
    }
}

TEST(ByteScrambler, HashProtectionDetectsDamage)
{
    ByteScrambler s(kKeyBytescrambler);
    s.setProtectionMode(2);
    const QByteArray block = s.encrypt(Repetitive());
    QByteArray damaged = block;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    EXPECT_TRUE(s.decrypt(damaged).isEmpty());
    EXPECT_EQ(s.lastError(), 3);
}

TEST(ByteScrambler, DamagedCompressedPayloadWithoutCheckFails)
{
    ByteScrambler s(kKeyBytescrambler);
    s.setProtectionMode(0);
    s.setCompressionMode(1);
    QByteArray block = s.encrypt(Repetitive());
    // Unscrambled the payload starts at body offset 1; its first byte is the top of the length.
    // Flipping a high bit there claims gigabytes.
    block[3] = char(block.at(3) ^ 0x40);
    EXPECT_TRUE(s.decrypt(block).isEmpty());
    EXPECT_EQ(s.lastError(), 3);
}

} // namespace
