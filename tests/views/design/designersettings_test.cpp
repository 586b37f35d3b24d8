// The designer settings across a restart (saved at exit, loaded at start) and the options page.
#include "views/design/designersettings.h"
#include "views/design/designoptionsdlg.h"

#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

const QString kDesignerSection = QStringLiteral("Designer Settings");

// Writes a null string over every key listed. A key added to the saved settings belongs in this
// list too, otherwise its value carries over from one test to the next.
void ClearDesignerProfile()
{
    for (const char* key : {"ShowRulers", "ShowCutMarks", "ShowGrid", "SnapToGrid", "GridAbstractAuto", "GridAbstractUnits",
                            "GridAbstractSpacing", "GridAbstractSubdivisions", "GridAbsoluteAuto", "GridAbsoluteUnits",
                            "GridAbsoluteSpacing", "GridAbsoluteSubdivisions", "NudgeAbstractX", "NudgeAbstractY",
                            "NudgeAbsoluteUnits", "NudgeAbsoluteX", "NudgeAbsoluteY"})
        WriteProfileString(kDesignerSection, QLatin1String(key), QString());
}

// Settings live in two places, the stored profile and the object in memory, and both are reset
// before and after each test. Resetting before covers values left by an earlier run that was cut
// short, and resetting after keeps the changes from later tests.
class DesignerSettingsProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearDesignerProfile();
        GetDesignerSettings() = DesignerSettings();
    }
    void TearDown() override
    {
        ClearDesignerProfile();
        GetDesignerSettings() = DesignerSettings();
    }
};

// Memory already holds the defaults here, so this checks that loading from a profile without
// values does not disturb them. The two grids differ in their defaults: 2 subdivisions for items,
// 4 for layouts.
TEST_F(DesignerSettingsProfile, AFreshProfileGivesTheDefaults)
{
    LoadDesignerSettings();
    const DesignerSettings& s = GetDesignerSettings();
    EXPECT_TRUE(s.showRulers);
    EXPECT_TRUE(s.showCutMarks);
    EXPECT_FALSE(s.showGrid);
    EXPECT_TRUE(s.snapToGrid);
    EXPECT_TRUE(s.itemGridAuto);
    EXPECT_TRUE(s.layoutGridAuto);
    EXPECT_EQ(s.itemGridSubdivisions, 2u);
    EXPECT_EQ(s.layoutGridSubdivisions, 4u);
    EXPECT_FLOAT_EQ(s.itemGridSpacing, 1.0f);
    EXPECT_DOUBLE_EQ(s.itemNudgeX, 0.1);
    EXPECT_DOUBLE_EQ(s.layoutNudgeY, 0.1);
    EXPECT_FALSE(s.nudgeInUnits);
}

TEST_F(DesignerSettingsProfile, SavedAtExitAndLoadedAtTheNextStart)
{
    // A reference to the shared settings object, so the assignments below change what is saved,
    // and assigning the defaults to it later wipes the values from memory before the load.
    DesignerSettings& s = GetDesignerSettings();
    s.showRulers = false;
    s.showGrid = true;
    s.snapToGrid = false;
    s.itemGridAuto = false;
    s.itemGridUnits = DesignerSettings::ItemPercent;
    s.itemGridSpacing = 12.5f;
    s.itemGridSubdivisions = 5;
    s.layoutGridAuto = false;
    s.layoutGridUnits = DesignerSettings::LayoutPercent;
    s.layoutGridSpacing = 2.25f;
    s.layoutGridSubdivisions = 3;
    s.showCutMarks = false;
    s.itemNudgeX = 0.5;
    s.itemNudgeY = 0.7;
    s.nudgeInUnits = true;
    s.layoutNudgeX = 1.0;
    s.layoutNudgeY = 2.0;
    SaveDesignerSettings();
    // The units are stored as a number, so reading them as text gives nothing while the integer
    // read gives 3 for LayoutPercent. In the key names "Absolute" goes with the layout grid and
    // "Abstract" with the item grid.
    EXPECT_EQ(GetProfileString(kDesignerSection, QStringLiteral("GridAbsoluteUnits")).isEmpty(), true);
    EXPECT_EQ(GetProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteUnits"), 0), 3u);
    EXPECT_EQ(GetProfileString(kDesignerSection, QStringLiteral("GridAbstractSpacing")), QStringLiteral("12.5"));
    // The next start: the program begins with the defaults in memory.
    s = DesignerSettings();
    LoadDesignerSettings();
    EXPECT_FALSE(s.showRulers);
    EXPECT_FALSE(s.showCutMarks);
    EXPECT_TRUE(s.showGrid);
    EXPECT_FALSE(s.snapToGrid);
    EXPECT_FALSE(s.itemGridAuto);
    EXPECT_EQ(s.itemGridUnits, DesignerSettings::ItemPercent);
    EXPECT_FLOAT_EQ(s.itemGridSpacing, 12.5f);
    EXPECT_EQ(s.itemGridSubdivisions, 5u);
    EXPECT_FALSE(s.layoutGridAuto);
    EXPECT_EQ(s.layoutGridUnits, DesignerSettings::LayoutPercent);
    // Written with one decimal: the rounded value comes back.
    EXPECT_FLOAT_EQ(s.layoutGridSpacing, QString::asprintf("%.1f", 2.25).toFloat());
    // 2.25 lies exactly between 2.2 and 2.3, so the result depends on how the library rounds ties.
    // The line above therefore formats the value the same way instead of naming one result, and
    // this one shows that the second decimal is lost.
    EXPECT_NE(s.layoutGridSpacing, 2.25f);
    EXPECT_EQ(s.layoutGridSubdivisions, 3u);
    EXPECT_DOUBLE_EQ(s.itemNudgeX, 0.5);
    EXPECT_DOUBLE_EQ(s.itemNudgeY, 0.7);
    EXPECT_TRUE(s.nudgeInUnits);
    EXPECT_DOUBLE_EQ(s.layoutNudgeX, 1.0);
    EXPECT_DOUBLE_EQ(s.layoutNudgeY, 2.0);
}

// Edits both groups of the page and then rejects the sheet. The settings still equal a default
// object because the page's values are copied on OK, not while they are typed.
TEST_F(DesignerSettingsProfile, CancelLeavesTheSettingsUnchanged)
{
    CDesignOptionsDlg sheet;
    CDesignOptionsGridPpg* page = sheet.GridPage();
    page->LayoutAuto()->click();
    page->LayoutSpacing()->setText(QStringLiteral("2.5"));
    page->ItemAuto()->click();
    page->ItemSubdivisions()->setText(QStringLiteral("9"));
    sheet.reject();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    const DesignerSettings& s = GetDesignerSettings();
    const DesignerSettings defaults;
    EXPECT_EQ(s.layoutGridAuto, defaults.layoutGridAuto);
    EXPECT_FLOAT_EQ(s.layoutGridSpacing, defaults.layoutGridSpacing);
    EXPECT_EQ(s.itemGridAuto, defaults.itemGridAuto);
    EXPECT_EQ(s.itemGridSubdivisions, defaults.itemGridSubdivisions);
}

TEST_F(DesignerSettingsProfile, StoredUnitsMapAsTheProfileKeepsThem)
{
    // A value of -1 in item or layout means that the row does not check that setting.
    struct Row {
        const char* key;
        int stored;
        int item;
        int layout;
    };
    const std::vector<Row> rows = {{"GridAbsoluteUnits", 7, -1, DesignerSettings::LayoutInches},
                                   {"GridAbsoluteUnits", 2, -1, DesignerSettings::LayoutCm},
                                   {"GridAbstractUnits", 0, DesignerSettings::ItemPercent, -1},
                                   {"GridAbstractUnits", 1, DesignerSettings::ItemUnits, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        WriteProfileInt(kDesignerSection, QLatin1String(row.key), row.stored);
        LoadDesignerSettings();
        if (row.item >= 0) {
            EXPECT_EQ(GetDesignerSettings().itemGridUnits, row.item);
        }
        if (row.layout >= 0) {
            EXPECT_EQ(GetDesignerSettings().layoutGridUnits, row.layout);
        }
    }
    // A spacing text read from its start.
    WriteProfileString(kDesignerSection, QStringLiteral("GridAbsoluteSpacing"), QStringLiteral("3.5 inches"));
    // Text with no leading number is read as 0, not as the default of 0.1. The spacing text above
    // has a number at its start, so 3.5 is taken and the rest is ignored.
    WriteProfileString(kDesignerSection, QStringLiteral("NudgeAbsoluteX"), QStringLiteral("none"));
    LoadDesignerSettings();
    EXPECT_FLOAT_EQ(GetDesignerSettings().layoutGridSpacing, 3.5f);
    EXPECT_DOUBLE_EQ(GetDesignerSettings().layoutNudgeX, 0.0);
}

TEST_F(DesignerSettingsProfile, TheGridPageGreysItsGroupAndCopiesOnOk)
{
    CDesignOptionsDlg sheet;
    CDesignOptionsGridPpg* page = sheet.GridPage();
    // Both automatic boxes are on by default, so the fields of both groups start disabled.
    // Clicking one box frees its own group and leaves the other grey.
    EXPECT_FALSE(page->LayoutSpacing()->isEnabled());
    EXPECT_FALSE(page->ItemUnits()->isEnabled());
    page->LayoutAuto()->click();
    EXPECT_TRUE(page->LayoutSpacing()->isEnabled());
    EXPECT_TRUE(page->LayoutUnits()->isEnabled());
    EXPECT_TRUE(page->LayoutSubdivisions()->isEnabled());
    EXPECT_FALSE(page->ItemSpacing()->isEnabled());
    page->LayoutSpacing()->setText(QStringLiteral("2.25"));
    // The list position is not the stored number: index 1 gives LayoutCm, which the profile keeps
    // as 2.
    page->LayoutUnits()->setCurrentIndex(1);
    page->LayoutSubdivisions()->setText(QStringLiteral("8"));
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    const DesignerSettings& s = GetDesignerSettings();
    EXPECT_FALSE(s.layoutGridAuto);
    // OK copies straight into memory, so 2.25 stays exact. Rounding to one decimal happens when
    // the settings are saved.
    EXPECT_FLOAT_EQ(s.layoutGridSpacing, 2.25f);
    EXPECT_EQ(s.layoutGridUnits, DesignerSettings::LayoutCm);
    EXPECT_EQ(s.layoutGridSubdivisions, 8u);
    EXPECT_TRUE(s.itemGridAuto);
}

} // namespace
