// The stored options of the picture imports: the first start's values with an empty section, and
// a boolean stored as 2 read as on and written back as 1, across a save and a load.
#include "document/imageimport.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "views/import/imagesimportsettings.h"

#include <gtest/gtest.h>

namespace {

// The tests drive LoadImagesImportSettings and SaveImagesImportSettings against the user's profile
// in the registry and look at the outcome through the shared objects that GetImagesImportSettings
// and GetImagesImportState return. The registry section and these objects both outlive a single
// test. The fixture therefore deletes the section before and after each test and puts default
// objects back afterwards.
const QString kImportSection = QStringLiteral("Images Import");

class ImagesImportOptions : public ::testing::Test {
protected:
    // The result of RegDeleteTree is ignored, so a section that does not exist yet is no failure.
    void SetUp() override { RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + kImportSection); }
    void TearDown() override
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + kImportSection);
        GetImagesImportSettings() = ImagesImportSettings();
        GetImagesImportState() = ImagesImportState();
    }
};

TEST_F(ImagesImportOptions, TheFirstStartCreatesSubjectsAndReadsExif)
{
    // Planted values that differ from the defaults show that a load with nothing stored overwrites
    // the fields: true must come back as false and 7 as 1.
    GetImagesImportSettings().useMasks = true;
    GetImagesImportSettings().barcodeLeadImport = 7;
    for (const bool firstRun : {true, false}) {
        SCOPED_TRACE(firstRun);
        LoadImagesImportSettings(firstRun);
        const ImagesImportSettings& s = GetImagesImportSettings();
        // Of the defaults checked here only this one follows the flag. The second pass would also
        // fail if the first load had written its default into the section.
        EXPECT_EQ(s.createSubject, firstRun);
        EXPECT_TRUE(s.useExif);
        EXPECT_FALSE(s.matchNaming);
        EXPECT_FALSE(s.useMasks);
        EXPECT_FALSE(s.useBarcode);
        EXPECT_EQ(s.barcodeMode, 0);
        EXPECT_EQ(s.barcodeLeadImport, 1);
        EXPECT_EQ(s.barcodeLeadImportOff, 0);
        EXPECT_FALSE(GetImagesImportState().reverse);
        EXPECT_FALSE(GetImagesImportState().followImages);
    }
}

TEST_F(ImagesImportOptions, AnyStoredValueButNoughtReadsOnAndIsWrittenAsOne)
{
    // 2 tells "anything but 0 is on" apart from a comparison with 1. The value under MatchDunmerra
    // arrives in the field matchNaming.
    for (const char* key : {"Reverse", "FollowImages", "CreateSubject", "MatchDunmerra", "UseMasks", "UseBarcode"})
        WriteProfileInt(kImportSection, QString::fromLatin1(key), 2);
    WriteProfileInt(kImportSection, QStringLiteral("UseExif"), 0);
    WriteProfileInt(kImportSection, QStringLiteral("BarcodeMode"), 2);
    WriteProfileInt(kImportSection, QStringLiteral("BarcodeLeadImport"), 5);
    WriteProfileInt(kImportSection, QStringLiteral("BarcodeLeadImportOff"), 3);
    LoadImagesImportSettings(false);
    const ImagesImportSettings read = GetImagesImportSettings();
    EXPECT_TRUE(read.createSubject && read.matchNaming && read.useMasks && read.useBarcode);
    EXPECT_TRUE(GetImagesImportState().reverse && GetImagesImportState().followImages);
    EXPECT_FALSE(read.useExif);
    EXPECT_EQ(read.barcodeMode, 2);
    EXPECT_EQ(read.barcodeLeadImport, 5);
    EXPECT_EQ(read.barcodeLeadImportOff, 3);

    SaveImagesImportSettings();
    // The fallback of -1 matches neither 0 nor 1, so a key that was not written fails the check.
    for (const char* key : {"Reverse", "FollowImages", "CreateSubject", "MatchDunmerra", "UseMasks", "UseBarcode"})
        EXPECT_EQ(GetProfileInt(kImportSection, QString::fromLatin1(key), -1), 1u) << key;
    EXPECT_EQ(GetProfileInt(kImportSection, QStringLiteral("UseExif"), -1), 0u);
    GetImagesImportSettings() = ImagesImportSettings();
    // After the reset useExif is true by default, so false can only come from the stored 0;
    // likewise 5 differs from the default of 1.
    LoadImagesImportSettings(true);
    EXPECT_FALSE(GetImagesImportSettings().useExif) << "a stored 0 beats the default";
    EXPECT_EQ(GetImagesImportSettings().barcodeLeadImport, 5);
}

} // namespace
