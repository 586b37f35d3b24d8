// The sharpening record: its profile section with the kernel check and defaults, and its stored
// form with the marker byte.
#include "core/archivememory.h"
#include "model/sharpenvalues.h"
#include "platform/registry/profile.h"
#include "tests/model/recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// Stores sharpening values in two forms, a profile section and a compact archive record, and
// checks each by reading it back. Loading and saving take only the last part of this path and put
// it under Sharpen themselves, while the tests use the full path to prepare or inspect entries
// directly. Only the profile tests need the fixture; the archive tests work in memory.
const QString kSection = QStringLiteral("Sharpen\\SharpenTest");

class SharpenProfile : public ::testing::Test {
protected:
    // Profile entries outlive a single test, so each one starts by blanking all three; the
    // defaults test depends on this.
    void SetUp() override
    {
        for (const char* entry : {"On", "Kernel", "Strength"})
            WriteProfileString(kSection, QString::fromLatin1(entry), QString());
    }
};

} // namespace

TEST_F(SharpenProfile, MissingValuesGiveTheDefaults)
{
    // Every starting value differs from its default, so the test fails if loading leaves a field
    // untouched instead of setting it.
    CSharpenValues values{true, 7, 100};
    LoadSharpenValues(QStringLiteral("SharpenTest"), values);
    EXPECT_EQ(values, (CSharpenValues{false, 3, 50}));
}

TEST_F(SharpenProfile, AKernelOutsideThreeFiveAndSevenReadsAsThree)
{
    struct Case {
        int stored, read;
    };
    // An unsupported kernel is not moved to the nearest size: 9 gives 3 rather than 7.
    for (const Case& c : {Case{4, 3}, Case{7, 7}, Case{5, 5}, Case{9, 3}, Case{0, 3}}) {
        SCOPED_TRACE(c.stored);
        WriteProfileInt(kSection, QStringLiteral("Kernel"), c.stored);
        CSharpenValues values;
        LoadSharpenValues(QStringLiteral("SharpenTest"), values);
        EXPECT_EQ(values.kernel, c.read);
    }
}

TEST_F(SharpenProfile, SavedValuesReadBackFromTheSectionUnderSharpen)
{
    SaveSharpenValues(QStringLiteral("SharpenTest"), CSharpenValues{true, 5, 180});
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("On"), 0), 1u);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("Strength"), 0), 180u);
    CSharpenValues values;
    LoadSharpenValues(QStringLiteral("SharpenTest"), values);
    EXPECT_EQ(values, (CSharpenValues{true, 5, 180}));
}

TEST(SharpenArchive, TheStoredFormIsTheMarkerTheSchemaAndThreeValues)
{
    ArchiveMemory out(4000);
    WriteArchiveSharpenValues(out, CSharpenValues{true, 5, 100});
    // Eight bytes: the marker 2a, the schema word 0x0100 with its low byte first, one byte for on,
    // then two-byte values for the kernel (5) and the strength (100, hex 64).
    EXPECT_EQ(Bytes(out), QByteArray::fromHex("2a0001010500" "6400"));
    Reader in(Bytes(out));
    CSharpenValues values;
    ReadArchiveSharpenValues(in.ar, values);
    EXPECT_EQ(values, (CSharpenValues{true, 5, 100}));
}

TEST(SharpenArchive, AWrongMarkerOrSchemaAndShortFormsAreRefused)
{
    const QByteArray good = QByteArray::fromHex("2a000101050064" "00");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool badSchema;
    };
    // A wrong marker or schema gives BadSchema, while missing data gives EndOfFile. The six-byte
    // form ends just after the kernel, so only the strength is missing.
    const Case cases[] = {
        {"marker", QByteArray::fromHex("2b000101050064" "00"), true},
        // The marker is checked before the schema word is read.
        {"marker alone", QByteArray::fromHex("2b"), true},
        {"schema", QByteArray::fromHex("2a000201050064" "00"), true},
        {"empty", QByteArray(), false},
        {"short", good.left(6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader in(c.bytes);
        CSharpenValues values;
        if (c.badSchema)
            EXPECT_THROW(ReadArchiveSharpenValues(in.ar, values), Archive::BadSchema);
        else
            EXPECT_THROW(ReadArchiveSharpenValues(in.ar, values), Archive::EndOfFile);
    }
}
