// The aspect-ratio record's versions and damage, the default list in the profile, the head
// guide's style keys and the choice of the most elongated frame.
#include "core/archive.h"
#include "core/archivememory.h"
#include "document/aspectratios.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Carries aspect-ratio records through memory and the user's profile, and compares the bytes with
// records put together by hand. WrittenOfRatios and ReadOfRatios take a value through an archive
// in either direction, while Le32OfRatios and Float spell out the expected fields without using
// the writer. Damage is made by patching or cutting a good record at known offsets. The profile,
// the default list, the head-guide style and the dialog runner are shared by the whole process, so
// the tests that use them clear what they depend on first and put the shared state back at the
// end.
const QString kGeneral = QStringLiteral("General");
const QString kHeadGuide = QStringLiteral("Head Guide");

// The defaults give an enabled entry of colour 0. The key stays as a fresh AspectRatio has it, so
// a test that needs one sets it afterwards.
AspectRatio EntryOfRatios(const char* description, std::int32_t width, std::int32_t height, std::uint32_t color = 0,
                  bool on = true)
{
    AspectRatio entry;
    entry.description = QString::fromLatin1(description);
    entry.width = width;
    entry.height = height;
    entry.color = color;
    entry.on = on;
    return entry;
}

// The byte array is a copy and outlives the local archive. It is cut at Length(), which lets the
// damage tests count block offsets back from its end.
QByteArray WrittenOfRatios(const AspectRatios& ratios)
{
    ArchiveMemory ar(4000);
    WriteArchiveAspectRatios(ar, ratios);
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}

// The bytes come by value because the archive works on a writable buffer that must last until the
// read ends; patching by the caller stays separate. Exceptions pass through, leaving in ratios
// whatever was read before them.
void ReadOfRatios(QByteArray bytes, AspectRatios& ratios)
{
    ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
    ReadArchiveAspectRatios(ar, ratios);
}

// Puts the lowest byte first on every host: 100 becomes 64 00 00 00 in hex.
QByteArray Le32OfRatios(std::uint32_t value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// Copies the bit pattern instead of converting the number: 0.5f is 0x3F000000 and is stored as 00
// 00 00 3F.
QByteArray Float(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Le32OfRatios(bits);
}

void RemoveProfileValue(const QString& section, const QString& name)
{
    // A section that does not exist leaves nothing to remove, and the result of the delete is
    // ignored because an absent value is the state wanted.
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, name);
        RegCloseKey(key);
    }
}

// Version 1 holds the list alone, 2 adds the trim block and 3 the head guide. With an empty list
// that makes 6, 17 and 40 bytes.
TEST(AspectRatiosArchive, VersionIsTheSmallestThatKeepsTheValue)
{
    // The length is given because the first byte is zero; without it the literal would end there
    // and give an empty array.
    const QByteArray version1 = QByteArray("\x00\x01", 2) + Le32OfRatios(0);
    const QByteArray trimBlock = QByteArray("\x00\x01\x00", 3) + Le32OfRatios(1) + Le32OfRatios(1);
    struct Case {
        const char* name;
        void (*change)(AspectRatios&);
        QByteArray bytes;
    };
    const Case cases[] = {
        {"defaults", [](AspectRatios&) {}, version1},
        {"trim on", [](AspectRatios& r) { r.trim.IsOn = true; },
         QByteArray("\x00\x02", 2) + Le32OfRatios(0) + QByteArray("\x00\x01\x01", 3) + Le32OfRatios(1) + Le32OfRatios(1)},
        {"trim Y", [](AspectRatios& r) { r.trim.Y = 5; },
         QByteArray("\x00\x02", 2) + Le32OfRatios(0) + QByteArray("\x00\x01\x00", 3) + Le32OfRatios(1) + Le32OfRatios(5)},
        // Only the head guide changed: the trim block comes too, at its defaults.
        {"guide bottom", [](AspectRatios& r) { r.headGuide.Bottom = 0.9f; },
         QByteArray("\x00\x03", 2) + Le32OfRatios(0) + trimBlock + QByteArray("\x00\x01\x00", 3) + Float(0.5f) +
             Float(0.08f) + Float(0.9f) + Le32OfRatios(2) + Le32OfRatios(3)},
        {"guide on", [](AspectRatios& r) { r.headGuide.IsOn = true; },
         QByteArray("\x00\x03", 2) + Le32OfRatios(0) + trimBlock + QByteArray("\x00\x01\x01", 3) + Float(0.5f) +
             Float(0.08f) + Float(0.82f) + Le32OfRatios(2) + Le32OfRatios(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AspectRatios ratios;
        c.change(ratios);
        const QByteArray bytes = WrittenOfRatios(ratios);
        // Compared as hex so that a mismatch prints readable bytes.
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        AspectRatios read;
        ReadOfRatios(bytes, read);
        EXPECT_EQ(read, ratios);
    }
}

TEST(AspectRatiosArchive, EntriesReadBackInOrderWithTheirKeys)
{
    AspectRatios ratios;
    // Colour, key and the off state all differ from the defaults here, so a field lost on the way
    // shows in the whole-entry comparison.
    AspectRatio keyed = EntryOfRatios("5 x 7", 5, 7, 0x00123456, false);
    keyed.key = CObjectID(QStringLiteral("R1"));
    ratios.SetList({keyed, EntryOfRatios("Square", 1, 1)});
    ratios.headGuide.IsOn = true;
    AspectRatios read;
    ReadOfRatios(WrittenOfRatios(ratios), read);
    ASSERT_EQ(read.List().size(), 2);
    EXPECT_EQ(read.List()[0], keyed);
    EXPECT_EQ(read.List()[1].description, QStringLiteral("Square"));
    EXPECT_EQ(read, ratios);
}

TEST(AspectRatiosArchive, AnOlderRecordResetsWhatItDoesNotCarry)
{
    AspectRatios stored;
    stored.SetList({EntryOfRatios("4:5", 4, 5)});
    AspectRatios target;
    target.SetList({EntryOfRatios("old", 9, 9), EntryOfRatios("older", 8, 8)});
    target.headGuide.IsOn = true;
    target.headGuide.Top = 0.2f;
    target.trim.IsOn = true;
    // The stored value needs only version 1, so the target's trim and head guide must fall back to
    // their defaults, and its two old entries must be replaced, not added to.
    ReadOfRatios(WrittenOfRatios(stored), target);
    EXPECT_EQ(target, stored);
    EXPECT_EQ(target.headGuide, HeadGuide());
    EXPECT_EQ(target.trim, ImageTrim());
}

TEST(AspectRatiosArchive, TheLowByteOfTheVersionIsIgnored)
{
    AspectRatios ratios;
    ratios.trim.IsOn = true;
    QByteArray bytes = WrittenOfRatios(ratios);
    // The version word has its low byte first: 00 02 becomes 7F 02, and the major version is still
    // 2.
    bytes[0] = char(0x7F);
    AspectRatios read;
    ReadOfRatios(bytes, read);
    EXPECT_EQ(read, ratios);
}

TEST(AspectRatiosArchive, BadSchemaWordsAreRefused)
{
    AspectRatios ratios;
    ratios.SetList({EntryOfRatios("4:5", 4, 5)});
    ratios.trim.IsOn = true;
    ratios.headGuide.IsOn = true;
    // With trim and head guide both on, the record is version 3 and holds every block that can be
    // damaged below.
    const QByteArray good = WrittenOfRatios(ratios);
    // The first entry follows the version word (2 bytes) and the count (4 bytes).
    const int entryAt = 6;
    // The trim block is 11 bytes: schema word 2, flag 1, two integers 8. The head guide after it
    // is 23: word 2, flag 1, three floats 12, two integers 8.
    const int trimAt = good.size() - 23 - 11;
    const int guideAt = good.size() - 23;
    struct Case {
        const char* name;
        int offset;
        char major;
        const char* site;
    };
    // Offsets point at the second byte of each schema word, the major version; a change to the
    // first would be ignored. Versions 4 and 0 lie just outside the accepted 1 to 3.
    const Case cases[] = {
        {"version 4", 1, 4, "aspectratios(222)"}, {"version 0", 1, 0, "aspectratios(222)"},
        {"entry", entryAt + 1, 2, "aspectratios(56)"}, {"trim block", trimAt + 1, 2, "aspectratios(290)"},
        {"head-guide block", guideAt + 1, 0, "aspectratios(307)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        bytes[c.offset] = c.major;
        AspectRatios read;
        try {
            ReadOfRatios(bytes, read);
            // Reached only when the read returns without throwing.
            ADD_FAILURE() << "read";
        } catch (const Archive::BadSchema& e) {
            EXPECT_TRUE(std::string(e.what()).find(c.site) != std::string::npos) << e.what();
        }
    }
    // A refused version leaves the value alone.
    AspectRatios kept;
    kept.SetList({EntryOfRatios("kept", 3, 2)});
    const AspectRatios before = kept;
    EXPECT_THROW(ReadOfRatios(QByteArray("\x00\x04", 2) + Le32OfRatios(0), kept), Archive::BadSchema);
    EXPECT_EQ(kept, before);
}

TEST(AspectRatiosArchive, ShortRecordsEndOfFileKeepingTheEntriesRead)
{
    AspectRatios ratios;
    ratios.SetList({EntryOfRatios("4:5", 4, 5), EntryOfRatios("5:7", 5, 7), EntryOfRatios("2:3", 2, 3)});
    const QByteArray good = WrittenOfRatios(ratios);
    AspectRatios read;
    // Losing one byte damages just the third entry, so the two before it are complete and stay in
    // the list.
    EXPECT_THROW(ReadOfRatios(good.left(good.size() - 1), read), Archive::EndOfFile);
    ASSERT_EQ(read.List().size(), 2);
    EXPECT_EQ(read.List()[1].description, QStringLiteral("5:7"));

    AspectRatios huge;
    // The largest positive count must fail by running out of data at the first entry, not by
    // reserving room for that many.
    EXPECT_THROW(ReadOfRatios(QByteArray("\x00\x01", 2) + Le32OfRatios(0x7FFFFFFF), huge), Archive::EndOfFile);
}

TEST(AspectRatiosArchive, ACountBeyondTheRecordKeepsTheEntriesReadAndANegativeOneReadsNone)
{
    AspectRatios two;
    two.SetList({EntryOfRatios("4:5", 4, 5), EntryOfRatios("5:7", 5, 7)});
    QByteArray bytes = WrittenOfRatios(two);
    // A count of 100 over two stored entries: both are read before the record ends.
    bytes.replace(2, 4, Le32OfRatios(100));
    AspectRatios read;
    EXPECT_THROW(ReadOfRatios(bytes, read), Archive::EndOfFile);
    ASSERT_EQ(read.List().size(), 2);
    EXPECT_EQ(read.List()[1].description, QStringLiteral("5:7"));

    // A negative count stores no entry; the rest of the record is read as it stands.
    AspectRatios trimmed;
    trimmed.trim = {true, 4, 5};
    QByteArray negative = WrittenOfRatios(trimmed);
    // Only the four count bytes change, to -1. The trim block still starts at offset 6, where the
    // reader looks after a loop that runs zero times.
    negative.replace(2, 4, Le32OfRatios(0xFFFFFFFF));
    AspectRatios none;
    // An entry is held beforehand to show that a negative count still empties the list.
    none.SetList({EntryOfRatios("old", 1, 1)});
    EXPECT_NO_THROW(ReadOfRatios(negative, none));
    EXPECT_TRUE(none.List().isEmpty());
    EXPECT_TRUE(none.trim.IsOn);
    EXPECT_EQ(none.trim.X, 4);
    EXPECT_EQ(none.trim.Y, 5);
}

// Each test starts without a stored list, and the program-wide default is reset afterwards so that
// no later test sees one loaded here.
class AspectRatiosProfile : public ::testing::Test {
protected:
    void SetUp() override { RemoveProfileValue(kGeneral, QStringLiteral("AspectRatios")); }
    void TearDown() override { ResetDefaultAspectRatios(); }
};

TEST_F(AspectRatiosProfile, AMissingOrEmptyValueAppendsTheDefaultList)
{
    // The missing value has to come first: it relies on the removal in SetUp, and the second pass
    // then stores an empty value.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty value" : "missing value");
        if (empty)
            WriteProfileBinary(kGeneral, QStringLiteral("AspectRatios"), QByteArray());
        AspectRatios ratios;
        ratios.SetList({EntryOfRatios("own", 1, 1)});
        ratios.trim.IsOn = true;
        ratios.headGuide.Top = 0.3f;
        ASSERT_TRUE(LoadAspectRatios(ratios));
        // The defaults go after the entry already held, and trim and head guide keep their values,
        // unlike a read of a stored record.
        const AspectRatioList expected = {EntryOfRatios("own", 1, 1), EntryOfRatios("4:5", 4, 5, 0x000000FF),
                                          EntryOfRatios("5:7", 5, 7, 0x0000FFFF), EntryOfRatios("2:3", 2, 3, 0x0040FF00)};
        EXPECT_EQ(ratios.List(), expected);
        EXPECT_TRUE(ratios.trim.IsOn);
        EXPECT_EQ(ratios.headGuide.Top, 0.3f);
    }
}

TEST_F(AspectRatiosProfile, SavedValuesLoadBackAndDamageGivesFalse)
{
    AspectRatios ratios;
    ratios.SetList({EntryOfRatios("8:10", 8, 10, 0x00FF0000, false), EntryOfRatios("Wallet", 5, 7)});
    ratios.headGuide.IsOn = true;
    ASSERT_TRUE(SaveAspectRatios(ratios));
    AspectRatios loaded;
    ASSERT_TRUE(LoadAspectRatios(loaded));
    EXPECT_EQ(loaded, ratios);

    QByteArray bytes;
    ASSERT_TRUE(GetProfileBinary(kGeneral, QStringLiteral("AspectRatios"), &bytes));
    // Three bytes less cuts into the last field of the head-guide block, well after both entries.
    // The archive's exception must come out as a plain false.
    ASSERT_TRUE(WriteProfileBinary(kGeneral, QStringLiteral("AspectRatios"), bytes.left(bytes.size() - 3)));
    AspectRatios truncated;
    EXPECT_FALSE(LoadAspectRatios(truncated));
    ASSERT_EQ(truncated.List().size(), 2) << "the entries before the damage stay";
    // The program's default does not take a damaged value.
    ResetDefaultAspectRatios();
    // The default must be a fresh value with an empty list, neither the two entries that survived
    // the damage nor the three built-in ratios.
    EXPECT_EQ(GetDefaultAspectRatios(), AspectRatios());
}

TEST(HeadGuideSettings, KeysReadOverTheValuesHeld)
{
    // The style is one shared object reached by reference. With the four keys removed, loading
    // must leave these defaults as they are.
    GetHeadGuideStyle() = HeadGuideStyle();
    for (const char* key : {"LineType", "LineColor", "FadeOn", "FadeAmount"})
        RemoveProfileValue(kHeadGuide, QString::fromLatin1(key));
    LoadHeadGuideSettings();
    EXPECT_EQ(GetHeadGuideStyle().LineType, 1);
    EXPECT_EQ(GetHeadGuideStyle().LineColor, 0x00FFFFFFu);
    EXPECT_TRUE(GetHeadGuideStyle().FadeOn);
    EXPECT_EQ(GetHeadGuideStyle().FadeAmount, 60);

    struct Case {
        int fadeOn;
        bool expected;
    };
    // Any number but zero counts as on, negative ones included.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{7, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.fadeOn);
        WriteProfileInt(kHeadGuide, QStringLiteral("FadeOn"), c.fadeOn);
        LoadHeadGuideSettings();
        EXPECT_EQ(GetHeadGuideStyle().FadeOn, c.expected);
    }

    HeadGuideStyle& style = GetHeadGuideStyle();
    style.LineType = 2;
    style.LineColor = 0x00102030;
    style.FadeOn = false;
    style.FadeAmount = 35;
    SaveHeadGuideSettings();
    // The fallback of -1 differs from each expected number, so a key that was not written cannot
    // pass.
    EXPECT_EQ(GetProfileInt(kHeadGuide, QStringLiteral("LineType"), -1), 2u);
    EXPECT_EQ(GetProfileInt(kHeadGuide, QStringLiteral("LineColor"), -1), 0x00102030u);
    EXPECT_EQ(GetProfileInt(kHeadGuide, QStringLiteral("FadeOn"), -1), 0u);
    EXPECT_EQ(GetProfileInt(kHeadGuide, QStringLiteral("FadeAmount"), -1), 35u);
    // Back to the defaults before loading, so that the values checked next can only come from the
    // profile.
    style = HeadGuideStyle();
    LoadHeadGuideSettings();
    EXPECT_EQ(GetHeadGuideStyle().LineType, 2);
    EXPECT_EQ(GetHeadGuideStyle().LineColor, 0x00102030u);
    EXPECT_FALSE(GetHeadGuideStyle().FadeOn);
    EXPECT_EQ(GetHeadGuideStyle().FadeAmount, 35);
    GetHeadGuideStyle() = HeadGuideStyle();
}

TEST(FindMostElongatedAspectRatio, PicksTheLongestFrameTurnedLikeTheImage)
{
    // Long side over short side gives 1.25, 1.4 and 1.5, so 2:3 wins. It comes back as 3 by 2 for
    // a 600 by 400 image and as 2 by 3 for an upright one.
    const AspectRatioList defaults = {EntryOfRatios("4:5", 4, 5), EntryOfRatios("5:7", 5, 7), EntryOfRatios("2:3", 2, 3)};
    const AspectRatioList allOff = {EntryOfRatios("4:5", 4, 5, 0, false), EntryOfRatios("2:3", 2, 3, 0, false)};
    struct Case {
        const char* name;
        AspectRatioList list;
        QSize size;
        bool enabledOnly;
        QSize expected;
    };
    // When no entry qualifies, the image's own size is the answer. Sides are turned but not
    // reduced: 4:6 ties with 2:3, comes first and stays 4 by 6.
    const Case cases[] = {
        {"landscape", defaults, {600, 400}, true, {3, 2}},
        {"upright", defaults, {400, 600}, true, {2, 3}},
        {"square counts as upright", defaults, {500, 500}, true, {2, 3}},
        {"all off, landscape", allOff, {600, 400}, true, {600, 400}},
        {"all off, upright", allOff, {400, 600}, true, {400, 600}},
        {"all off but not asked", allOff, {600, 400}, false, {3, 2}},
        {"empty, landscape", {}, {600, 400}, false, {600, 400}},
        {"empty, upright", {}, {400, 600}, true, {400, 600}},
        {"equal ratios keep the first", {EntryOfRatios("4:6", 4, 6), EntryOfRatios("2:3", 2, 3)}, {400, 600}, true, {4, 6}},
        {"sides given landscape", {EntryOfRatios("7:5", 7, 5), EntryOfRatios("5:4", 5, 4)}, {400, 600}, true, {5, 7}},
        {"the longest is off", {EntryOfRatios("4:5", 4, 5), EntryOfRatios("1:2", 1, 2, 0, false)}, {600, 400}, true, {5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AspectRatios ratios;
        ratios.SetList(c.list);
        EXPECT_EQ(FindMostElongatedAspectRatio(ratios, c.size, c.enabledOnly), c.expected);
    }
}

// At namespace scope the runner can set it without capturing anything.
bool g_runnerCalled = false;

TEST(RunAspectRatiosDialog, AnswersThroughTheInstalledRunner)
{
    AspectRatios ratios;
    SetAspectRatiosDialogRunner(nullptr);
    EXPECT_FALSE(RunAspectRatiosDialog(ratios, nullptr)) << "no dialog installed: nothing to accept";

    SetAspectRatiosDialogRunner([](AspectRatios& r, QWidget*) {
        g_runnerCalled = true;
        r.trim.IsOn = true;
        return true;
    });
    EXPECT_TRUE(RunAspectRatiosDialog(ratios, nullptr));
    EXPECT_TRUE(g_runnerCalled);
    EXPECT_TRUE(ratios.trim.IsOn);
    // The runner stays installed for the whole process, so it is taken out again.
    SetAspectRatiosDialogRunner(nullptr);
}

} // namespace
