// The usage record: its layout, a bit-exact round trip and filling it from this machine.
#include "document/usage.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Checks the bytes a UsageRecord writes, that reading them gives an equal record, and that a
// failed read leaves the record empty. Records go through an ArchiveMemory, which has to be
// rewound with Seek before the same archive is read. The last test fills a record from the running
// machine instead.
QByteArray BytesUsage(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

QByteArray ContentsUsage(const ArchiveMemory& m) { return QByteArray(reinterpret_cast<const char*>(m.Buffer()), int(m.Length())); }

UsageRecord SampleUsage()
{
    UsageRecord r;
    r.application = "Tal";
    r.version = "1.2";
    r.valueA = {1, 2, 3, 4};
    r.user = "u";
    r.computer = "pc";
    // A fraction with no exact binary form, so a detour through text or a shorter type would be
    // likely to show.
    r.when = 45000.123456789;
    for (int i = 0; i < 16; ++i)
        r.valueB[std::size_t(i)] = BYTE(0xA0 + i);
    r.empty = false;
    return r;
}

TEST(UsageRecord, GoldenLayoutAndBitExactRoundTrip)
{
    const UsageRecord r = SampleUsage();
    ArchiveMemory out(4000);
    r.Write(out);
    QByteArray when(8, '\0');
    std::memcpy(when.data(), &r.when, 8);
    QByteArray valueB;
    for (int i = 0; i < 16; ++i)
        valueB.append(char(0xA0 + i));
    // The schema comes first, low byte first, and each string is a length byte followed by its
    // characters: "Tal" is 3, T, a, l.
    const QByteArray expected = BytesUsage({0x00, 0x01, 3, 'T', 'a', 'l', 3, '1', '.', '2', 1, 2, 3, 4, 1, 'u', 2, 'p', 'c'}) + when + valueB;
    EXPECT_EQ(ContentsUsage(out).toHex(), expected.toHex());
    out.Seek(0, 0);
    UsageRecord back;
    back.Read(out);
    EXPECT_EQ(back, r);
}

TEST(UsageRecord, ReadClearsEmptyFlagEvenWhenBlank)
{
    UsageRecord blank;
    ArchiveMemory out(4000);
    blank.Write(out);
    // Schema 2, two empty strings of one length byte each, valueA 4, two more empty strings, the
    // time 8 and valueB 16: 34 bytes.
    EXPECT_EQ(out.Length(), 2u + 2 + 4 + 2 + 8 + 16);
    out.Seek(0, 0);
    UsageRecord back;
    EXPECT_TRUE(back.empty);
    back.Read(out);
    EXPECT_FALSE(back.empty);
    back.Clear();
    EXPECT_TRUE(back.empty);
}

TEST(UsageRecord, BadSchemaAndTruncation)
{
    ArchiveMemory out(4000);
    SampleUsage().Write(out);
    QByteArray bytes = ContentsUsage(out);
    QByteArray bad = bytes;
    // Turns the stored schema 0x0100 into 0x0200.
    bad[1] = 0x02;
    ArchiveMemory b(bad.data(), std::uint32_t(bad.size()));
    UsageRecord r;
    EXPECT_THROW(r.Read(b), Archive::BadSchema);
    EXPECT_TRUE(r.empty);
    // One byte short, so the read fails inside valueB, the last field. The record must still count
    // as empty although the fields before it were there.
    ArchiveMemory s(bytes.data(), std::uint32_t(bytes.size() - 1));
    EXPECT_THROW(r.Read(s), Archive::EndOfFile);
    EXPECT_TRUE(r.empty);
}

TEST(UsageRecord, FillDescribesThisMachineNow)
{
    UsageRecord r;
    r.Fill();
    EXPECT_FALSE(r.empty);
    EXPECT_LE(r.computer.size(), 15);
    EXPECT_EQ(r.user, GetUserNameText());
    const QDateTime when = VariantTimeToDateTime(r.when, Qt::LocalTime);
    ASSERT_TRUE(when.isValid());
    EXPECT_EQ(when.time().msec(), 0);
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 24 * 3600);
    EXPECT_EQ(r.valueB, (std::array<BYTE, 16>{}));
}

} // namespace
