// The colour-management settings and their profile section.
#include "document/colormanagement.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Color Management");

// The list has intents 1 and 2 the other way round, so 1 is stored as 2 and must be turned back on
// loading. An intent outside 0 to 3 is stored as -1 and comes back as 0.
TEST(ColorManagementSettingsSection, TheIntentIsStoredAsItsPlaceInTheDialogsList)
{
    const struct Case {
        int intent;
        int stored;
        int readBack;
    } cases[] = {{0, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 3, 3}, {7, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intent);
        ColorManagement().intent = c.intent;
        SaveColorManagementSettings();
        // The default 99 is none of the expected values, so an entry that was not written shows
        // up. The cast lets the unsigned answer compare equal to -1.
        EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("Intent"), 99)), c.stored);
        // A value that no case reads back, so the result must come from the load and not from what
        // was held.
        ColorManagement().intent = 5;
        LoadColorManagementSettings();
        EXPECT_EQ(GetColorManagementSettings().intent, c.readBack);
    }
}

TEST(ColorManagementSettingsSection, SwitchesReadAsNotZeroAndKeepTheirValueWhenMissing)
{
    // An empty text removes a value.
    WriteProfileString(kSection, QStringLiteral("Enabled"), QString());
    WriteProfileString(kSection, QStringLiteral("SoftProofing"), QString());
    // Both start as true, because a missing value read as zero would turn them off.
    ColorManagement().enabled = true;
    ColorManagement().softProofing = true;
    LoadColorManagementSettings();
    EXPECT_TRUE(GetColorManagementSettings().enabled) << "a missing value keeps the one held";
    EXPECT_TRUE(GetColorManagementSettings().softProofing);
    WriteProfileInt(kSection, QStringLiteral("Enabled"), 0);
    WriteProfileInt(kSection, QStringLiteral("SoftProofing"), 7);
    // Set against the stored 7, so the true below can come only from the profile; enabled is still
    // true, which does the same for the stored 0.
    ColorManagement().softProofing = false;
    LoadColorManagementSettings();
    EXPECT_FALSE(GetColorManagementSettings().enabled);
    EXPECT_TRUE(GetColorManagementSettings().softProofing);
    SaveColorManagementSettings();
    // The 7 is not written back: saving reduces a switch to 0 or 1.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("SoftProofing"), 0), 1u);
}

// Code 5 is stored as space 0 with standard 5. Codes -1 and -2 go into the space alone, as -1 and
// 1, with standard 0. Codes 0 and 12 name no space, are stored as 0 and 0, and load as sRGB, code
// 1.
TEST(ColorManagementSettingsSection, TheDefaultColourSpaceIsStoredAsSpaceAndStandardCode)
{
    const struct Case {
        const char* name;
        int code;
        int space;
        int standard;
        int readBack;
    } cases[] = {
        {"none", -1, -1, 0, -1},
        {"a profile file", -2, 1, 0, -2},
        {"sRGB", 1, 0, 1, 1},
        {"a built-in space", 5, 0, 5, 5},
        {"the last built-in space", 9, 0, 9, 9},
        {"no space", 0, 0, 0, 1},
        {"an unknown code", 12, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written first so that their absence after saving proves that the save removes them.
        for (const char* obsolete : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"})
            WriteProfileInt(kSection, QString::fromLatin1(obsolete), 3);
        ColorManagement().defaultProfileId = c.code;
        ColorManagement().defaultProfilePath = QStringLiteral("/profiles/lab.icc");
        SaveColorManagementSettings();
        EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("BitmapSpace"), 99)), c.space);
        EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), 99)), c.standard);
        // The path is stored for each code, not just for -2, so choosing another space does not
        // lose the file.
        EXPECT_EQ(GetProfileString(kSection, QStringLiteral("BitmapSpaceIccFile")), QStringLiteral("/profiles/lab.icc"));
        for (const char* obsolete : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"}) {
            EXPECT_EQ(GetProfileString(kSection, QString::fromLatin1(obsolete), QStringLiteral("gone")), QStringLiteral("gone"))
                << obsolete;
        }
        // Neither 77 nor the empty path is an expected result, so both must be replaced by the
        // load.
        ColorManagement().defaultProfileId = 77;
        ColorManagement().defaultProfilePath.clear();
        LoadColorManagementSettings();
        EXPECT_EQ(GetColorManagementSettings().defaultProfileId, c.readBack);
        EXPECT_EQ(GetColorManagementSettings().defaultProfilePath, QStringLiteral("/profiles/lab.icc"));
    }
}

// The standard code counts only when the space is 0: the 4 in the first three cases has no effect.
// With space 0, 2 is taken as it stands, while 10 lies past the last code, 9, and falls back to
// sRGB.
TEST(ColorManagementSettingsSection, StoredSpacesReadAsTheirCodes)
{
    const struct Case {
        const char* name;
        int space;
        int standard;
        int code;
    } cases[] = {
        {"none", -1, 4, -1},
        {"a profile file", 1, 4, -2},
        {"another number", 7, 4, 1},
        {"a built-in space", 0, 2, 2},
        {"a code out of range", 0, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt(kSection, QStringLiteral("BitmapSpace"), c.space);
        WriteProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), c.standard);
        LoadColorManagementSettings();
        EXPECT_EQ(GetColorManagementSettings().defaultProfileId, c.code);
    }
    // Without values: sRGB, and a missing profile file keeps the one held.
    for (const char* value : {"BitmapSpace", "BitmapSpaceStd", "BitmapSpaceIccFile"})
        WriteProfileString(kSection, QString::fromLatin1(value), QString());
    // Held as "none" so that the 1 below shows the difference: a missing space resets the code,
    // whereas a missing path leaves the held one alone.
    ColorManagement().defaultProfileId = -1;
    ColorManagement().defaultProfilePath = QStringLiteral("/held.icc");
    LoadColorManagementSettings();
    EXPECT_EQ(GetColorManagementSettings().defaultProfileId, 1);
    EXPECT_EQ(GetColorManagementSettings().defaultProfilePath, QStringLiteral("/held.icc"));
    EXPECT_EQ(ColorManagementSettings().defaultProfileId, 1) << "sRGB is the program's default";
}

} // namespace
