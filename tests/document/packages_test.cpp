// The price list: codes without regard to case, its stored record and what damaged records do.
#include "core/archivememory.h"
#include "core/myexception.h"
#include "document/packages.h"
#include "tests/support/testbytes.h"
#include "tests/support/thrownhr.h"

#include <gtest/gtest.h>

using namespace testbytes;

namespace {

// Price lists are built in memory, written to bytes, compared with records put together by hand,
// and read back into a target that already holds something. Starting from a filled target shows
// what a read replaces, what it leaves alone and how far it got before an error. The helpers turn
// a written archive into bytes and a read into a short error name, so good and damaged records can
// go through the same tables.
QByteArray WrittenPackages(const CPackages& packages)
{
    ArchiveMemory ar(4000);
    WriteArchivePackages(ar, packages);
    return Contents(ar);
}

// Reads bytes into target; answers the error's kind ("" when none).
std::string ReadIntoPackages(QByteArray bytes, CPackages& target)
{
    // The array is passed by value, so data() hands the archive a private copy and the caller's
    // record stays unchanged.
    ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
    try {
        ReadArchivePackages(ar, target);
    } catch (const Archive::BadSchema&) {
        return "BadSchema";
    } catch (const Archive::EndOfFile&) {
        return "EndOfFile";
    } catch (const CMyException& e) {
        return e.Message().toStdString();
    }
    return "";
}

// A set price takes nine bytes: a flag of 1 and the eight raw bytes of its value. A null price is
// the single byte 0.
QByteArray Price(LONGLONG value)
{
    QByteArray out(1, char(1));
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
    return out;
}

const COleCurrency kNull(0, COleCurrency::null);

TEST(Packages, CodesCompareWithoutCaseAndKeepTheirSpelling)
{
    CPackages packages;
    packages.AddPackage(QStringLiteral("AB"), QStringLiteral("Pack AB"), COleCurrency(10000));
    const struct {
        const char* name;
        std::function<void()> add;
        const char* where;
    } refused[] = {
        {"package ab", [&] { packages.AddPackage(QStringLiteral("ab"), QStringLiteral("other"), COleCurrency(1)); },
         "packages(114)"},
        {"unknown name", [&] { packages.GetName(QStringLiteral("X")); }, "packages(127)"},
        {"unknown price", [&] { packages.GetPrice(QStringLiteral("X")); }, "packages(137)"},
        {"unknown loose", [&] { packages.GetLoosePrice(QStringLiteral("AB")); }, "packages(176)"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            c.add();
            ADD_FAILURE() << "no error";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
            // The message ends with the place that raised it, which tells apart failures that
            // share one error code. "AB" is refused as a loose code although it is a package,
            // because the two lists are searched separately.
            EXPECT_TRUE(e.Message().endsWith(QString::fromLatin1(c.where))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(packages.GetName(QStringLiteral("ab")), QStringLiteral("Pack AB"));
    EXPECT_EQ(packages.GetFirstPackage().GetCode(), QStringLiteral("AB"));
    EXPECT_FALSE(packages.GetNextPackage(packages.GetFirstPackage()).IsValid());
    // The same code may also stand once among the loose prices.
    packages.AddLoosePrice(QStringLiteral("ab"), COleCurrency(5));
    EXPECT_EQ(ThrownHr([&] { packages.AddLoosePrice(QStringLiteral("AB"), COleCurrency(6)); }), E_INVALIDARG);
    EXPECT_TRUE(packages.HasLooseCode(QStringLiteral("AB")));
    EXPECT_EQ(packages.GetLoosePrice(QStringLiteral("AB")), COleCurrency(5));
    EXPECT_FALSE(packages.HasCode(QStringLiteral("X")));
}

TEST(Packages, AnEmptyRecordIsTwelveBytesAndNullPricesHaveFlagZero)
{
    const CPackages empty;
    EXPECT_TRUE(empty.IsEmpty());
    const QByteArray bytes = WrittenPackages(empty);
    // Two version bytes, four for the package count, four for the loose count and one zero flag
    // for each of the two group prices make twelve.
    EXPECT_EQ(bytes, Bytes({0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    CPackages back;
    // Reading an empty record must remove this package; a read that only added entries would leave
    // it.
    back.AddPackage(QStringLiteral("old"), QString(), COleCurrency(1));
    EXPECT_EQ(ReadIntoPackages(bytes, back), "");
    EXPECT_TRUE(back == empty);

    CPackages priced;
    priced.AddPackage(QStringLiteral("N"), QStringLiteral("Null"), kNull);
    // An invalid price is written like a null one, with flag 0 and no value, so the 77 is lost and
    // the price reads back as null.
    priced.AddPackage(QStringLiteral("I"), QStringLiteral("Invalid"), COleCurrency(77, COleCurrency::invalid));
    priced.SetTraditionalGroupPrice(COleCurrency(25000));
    // The composite group price comes before the traditional one, so the unset composite is the
    // lone 0 byte ahead of Price(25000).
    const QByteArray expected = Bytes({0x00, 0x01}) + Dword(2) + Str("N") + Str("Null") + Bytes({0}) + Str("I")
        + Str("Invalid") + Bytes({0}) + Dword(0) + Bytes({0}) + Price(25000);
    EXPECT_EQ(WrittenPackages(priced), expected);
    CPackages read;
    EXPECT_EQ(ReadIntoPackages(expected, read), "");
    EXPECT_EQ(read.GetPrice(QStringLiteral("n")), kNull);
    EXPECT_EQ(read.GetPrice(QStringLiteral("I")), kNull);
    EXPECT_EQ(read.GetTraditionalGroupPrice(), COleCurrency(25000));
    EXPECT_EQ(read.GetCompositeGroupPrice(), kNull);
}

TEST(Packages, ARoundTripKeepsOrderPricesAndCaseButNotTheDescription)
{
    CPackages packages;
    packages.SetDescription(QStringLiteral("Spring offer"));
    packages.AddPackage(QStringLiteral("zz"), QStringLiteral("Last first"), COleCurrency(-5));
    packages.AddPackage(QStringLiteral("Aa"), QStringLiteral("Second"), COleCurrency(123456789012LL));
    packages.AddLoosePrice(QStringLiteral("8x10"), COleCurrency(90000));
    packages.AddLoosePrice(QStringLiteral("5X7"), kNull);
    packages.SetCompositeGroupPrice(COleCurrency(1));
    CPackages read;
    read.SetDescription(QStringLiteral("kept"));
    ASSERT_EQ(ReadIntoPackages(WrittenPackages(packages), read), "");
    // The two descriptions differ here, so equality does not take them into account.
    EXPECT_TRUE(read == packages);
    EXPECT_EQ(read.GetDescription(), QStringLiteral("kept"));
    // "zz" was added before "Aa" and still comes first: the list keeps the order of adding and
    // does not sort by code.
    auto p = read.GetFirstPackage();
    EXPECT_EQ(p.GetCode(), QStringLiteral("zz"));
    EXPECT_EQ(read.GetNextPackage(p).GetCode(), QStringLiteral("Aa"));
    EXPECT_EQ(read.GetNextLoosePrice(read.GetFirstLoosePrice()).GetCode(), QStringLiteral("5X7"));

    // Clear keeps the description; assignment keeps the target's own.
    read.Clear();
    // The description that is left is enough for the list not to count as empty.
    EXPECT_FALSE(read.IsEmpty());
    read = packages;
    EXPECT_EQ(read.GetDescription(), QStringLiteral("kept"));
    // Assigning a list to itself must not clear it before copying from it.
    read = read;
    EXPECT_TRUE(read == packages);
}

TEST(Packages, DamagedRecordsAreRefusedWithoutTakingUnreadBytes)
{
    // This record is 28 bytes: 2 for the version, 4 for the count, 2 for "A", 5 for "Pack", 9 for
    // the price, 4 for the loose count and 2 flags. The cuts below are measured on it: taking off
    // four bytes leaves two of the loose count's four.
    const QByteArray good = Bytes({0x00, 0x01}) + Dword(1) + Str("A") + Str("Pack") + Price(10000) + Dword(0)
        + Bytes({0, 0});
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
        // How many packages the target holds after the read, or -1 when the record is refused
        // before the target is touched. Once the version is accepted, the old content goes and
        // packages are added one at a time, so those read completely before an error stay: a cut
        // inside the first price leaves 0, a cut after it leaves 1.
        int packagesKept;
    } cases[] = {
        {"minor version ignored", Bytes({0x05, 0x01}) + good.mid(2), "", 1},
        {"major version 2", Bytes({0x00, 0x02}) + good.mid(2), "BadSchema", -1},
        {"cut inside a price", good.left(2 + 4 + 2 + 5 + 1 + 3), "EndOfFile", 0},
        {"cut inside the loose count", good.left(good.size() - 4), "EndOfFile", 1},
        {"cut before a group flag", good.left(good.size() - 1), "EndOfFile", 1},
        {"count beyond the bytes", Bytes({0x00, 0x01}) + Dword(0x7FFFFFFF) + Str("A"), "EndOfFile", 0},
        {"loose count beyond the bytes", Bytes({0x00, 0x01}) + Dword(0) + Dword(1000) + Bytes({1, 0}), "EndOfFile",
         0},
        // A count with its top bit set is no list's: refused, never read as an empty one.
        {"negative count refused", Bytes({0x00, 0x01}) + Dword(0xFFFFFFFF) + Dword(0) + Bytes({0, 0}), "EndOfFile", 0},
        {"negative loose count refused", Bytes({0x00, 0x01}) + Dword(0) + Dword(0x80000000) + Bytes({0, 0}), "EndOfFile", 0},
        {"two equal codes", Bytes({0x00, 0x01}) + Dword(2) + Str("ab") + Str("x") + Bytes({0}) + Str("AB") + Str("y")
                                + Bytes({0}) + Dword(0) + Bytes({0, 0}),
         "The parameter is incorrect. packages(114)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackages target;
        target.AddPackage(QStringLiteral("before"), QString(), kNull);
        const std::string error = ReadIntoPackages(c.bytes, target);
        // An expected text with a bracket names a place in the code; only that place is looked
        // for, so the system's wording before it may differ.
        if (std::string(c.error).find('(') != std::string::npos)
            EXPECT_NE(error.find("packages(114)"), std::string::npos) << error;
        else
            EXPECT_EQ(error, c.error);
        if (c.packagesKept < 0) {
            // Refused before anything changed.
            EXPECT_TRUE(target.HasCode(QStringLiteral("before")));
        } else {
            EXPECT_FALSE(target.HasCode(QStringLiteral("before")));
            int count = 0;
            for (auto p = target.GetFirstPackage(); p.IsValid(); p = target.GetNextPackage(p))
                ++count;
            EXPECT_EQ(count, c.packagesKept);
        }
    }
}

} // namespace
