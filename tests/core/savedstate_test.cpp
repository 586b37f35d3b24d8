// Thumbnail arrangement and main-window state in the application profile.
#include "core/arrangesettings.h"
#include "core/windowstate.h"
#include "platform/registry/profile.h"

#include <gtest/gtest.h>

namespace {

// Both ArrangeSettings names, Cell and Other, live in this one section. The name is put in front
// of each field to form the key, as in CellNoAcross.
const QString kSection = QStringLiteral("ArrangeTest");

TEST(ArrangeSettings, LoadRules)
{
    // CellNoDown is left out on purpose, so that the check of NoDown below sees the field's
    // initial value of 2.
    WriteProfileInt(kSection, QStringLiteral("CellArrange"), 2);
    WriteProfileInt(kSection, QStringLiteral("CellNoAcross"), 5);
    WriteProfileInt(kSection, QStringLiteral("CellIsLocked"), 3);
    WriteProfileInt(kSection, QStringLiteral("CellLockedX"), 120);
    WriteProfileInt(kSection, QStringLiteral("CellLockedY"), 0);
    ArrangeSettings s;
    s.Load(kSection, QStringLiteral("Cell"));
    EXPECT_FALSE(s.Arrange) << "only the stored 1 turns arranging on";
    EXPECT_EQ(s.NoAcross, 5);
    EXPECT_EQ(s.NoDown, 2) << "missing value keeps the field";
    // The stored 3 does not count as locked, by the same rule as for arranging. With locking off,
    // the stored sizes 120 and 0 both end as 1.
    EXPECT_FALSE(s.IsLocked);
    EXPECT_EQ(s.LockedX, 1);
    EXPECT_EQ(s.LockedY, 1);

    // The round trip uses another name, so the values written above cannot leak into it. Each
    // number differs from the others, which would show two swapped fields.
    ArrangeSettings saved;
    saved.Arrange = true;
    saved.NoAcross = 4;
    saved.NoDown = 3;
    saved.IsLocked = true;
    saved.LockedX = 90;
    saved.LockedY = 60;
    saved.Save(kSection, QStringLiteral("Other"));
    ArrangeSettings loaded;
    loaded.Load(kSection, QStringLiteral("Other"));
    EXPECT_TRUE(loaded.Arrange);
    EXPECT_EQ(loaded.NoAcross, 4);
    EXPECT_EQ(loaded.NoDown, 3);
    EXPECT_TRUE(loaded.IsLocked);
    EXPECT_EQ(loaded.LockedX, 90);
    EXPECT_EQ(loaded.LockedY, 60);
    // The default of -1 tells a missing value apart from a stored 1.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("OtherIsLocked"), -1), 1u);
}

TEST(ArrangeSettings, Grid)
{
    // The area is 450 by 320 and the maximum grid 5 by 4. A locked cell of 100 by 150 gives 450 /
    // 100 = 4 across and 320 / 150 = 2 down, and the stored counts are ignored. A cell of 1000
    // would give 0, which is raised to 1 as zero and negative counts are. Without arranging the
    // grid is a single cell.
    const struct {
        const char* name;
        bool arrange, locked;
        int across, down, lockedX, lockedY;
        QSize grid;
    } cases[] = {
        {"stored counts", true, false, 3, 2, 0, 0, QSize(3, 2)},
        {"limited by the maximum", true, false, 9, 9, 0, 0, QSize(5, 4)},
        {"zero counts become one", true, false, 0, -2, 0, 0, QSize(1, 1)},
        {"locked cell size", true, true, 1, 1, 100, 150, QSize(4, 2)},
        {"locked, area too small", true, true, 3, 3, 1000, 1000, QSize(1, 1)},
        {"not arranged", false, false, 3, 3, 0, 0, QSize(1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArrangeSettings s;
        s.Arrange = c.arrange;
        s.IsLocked = c.locked;
        s.NoAcross = c.across;
        s.NoDown = c.down;
        s.LockedX = c.lockedX;
        s.LockedY = c.lockedY;
        EXPECT_EQ(s.GetGrid(QRect(0, 0, 450, 320), 5, 4), c.grid);
    }
}

TEST(WindowState, PlacementRecord)
{
    WindowPlacement p;
    p.flags = 2;
    p.showCmd = 3;
    p.minPosition = QPoint(-1, -1);
    p.maxPosition = QPoint(-8, -30);
    p.normalPosition = QRect(100, 50, 800, 600);
    const QByteArray bytes = p.toBytes();
    // The record is a row of 32-bit little-endian numbers: its own length (0x2C = 44), flags and
    // showCmd, then two points of 8 bytes and a rectangle of 16, so 12 + 16 + 16 = 44.
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(12), QByteArray("\x2C\0\0\0\x02\0\0\0\x03\0\0\0", 12));
    // The rectangle is stored by its edges, not by its size: 100 + 800 = 900 = 0x384 and 50 + 600
    // = 650 = 0x28A. QRect::right() would give 899, one less.
    EXPECT_EQ(bytes.mid(36, 8), QByteArray("\x84\x03\0\0\x8A\x02\0\0", 8)); // right 900, bottom 650

    WriteProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), bytes);
    WriteProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 4);
    // The getters answer from state held in memory, so the profile has to be written before this
    // call and read through it.
    LoadWindowState();
    WindowPlacement read;
    ASSERT_TRUE(GetSavedWindowPlacement(&read));
    EXPECT_EQ(read.normalPosition, p.normalPosition);
    EXPECT_EQ(read.maxPosition, p.maxPosition);
    EXPECT_EQ(read.showCmd, 3u);
    EXPECT_EQ(GetLastWindowMode(), 4);

    // A record of another size is not a placement; the mode keeps its value without a stored one.
    WriteProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), bytes.left(43));
    // Writing a null string removes the value, so the next load finds no mode and the 4 from
    // before stays.
    WriteProfileString(QStringLiteral("Window State"), QStringLiteral("LastMode"), QString());
    LoadWindowState();
    EXPECT_FALSE(GetSavedWindowPlacement(&read));
    EXPECT_EQ(GetLastWindowMode(), 4);

    // The setters change only the state in memory; the profile follows with SaveWindowState.
    SetSavedWindowPlacement(p);
    SetLastWindowMode(0);
    SaveWindowState();
    QByteArray stored;
    ASSERT_TRUE(GetProfileBinary(QStringLiteral("Window State"), QStringLiteral("MainPlacement"), &stored));
    EXPECT_EQ(stored, bytes);
    // LastMode was removed above, so the default of 77 coming back proves that saving wrote
    // nothing.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 77), 77u) << "mode 0 is not written";
    SetLastWindowMode(2);
    SaveWindowState();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Window State"), QStringLiteral("LastMode"), 77), 2u);
}

} // namespace
