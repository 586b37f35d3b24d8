// The colour-management settings and their profile section.
#include "document/colormanagement.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("Color Management");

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
        EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("Intent"), 99)), c.stored);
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
    ColorManagement().enabled = true;
    ColorManagement().softProofing = true;
    LoadColorManagementSettings();
    EXPECT_TRUE(GetColorManagementSettings().enabled) << "a missing value keeps the one held";
    EXPECT_TRUE(GetColorManagementSettings().softProofing);
    WriteProfileInt(kSection, QStringLiteral("Enabled"), 0);
    WriteProfileInt(kSection, QStringLiteral("SoftProofing"), 7);
    ColorManagement().softProofing = false;
    LoadColorManagementSettings();
    EXPECT_FALSE(GetColorManagementSettings().enabled);
    EXPECT_TRUE(GetColorManagementSettings().softProofing);
    SaveColorManagementSettings();
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("SoftProofing"), 0), 1u);
}

} // namespace
