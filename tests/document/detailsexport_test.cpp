// The details export options in the profile: the older column map is taken over once, a save
// leaves no entries beyond its count, and out-of-range choices read as the first.
#include "document/detailsexport.h"

#include "platform/registry/profile.h"

#include <gtest/gtest.h>

// Seeds a profile section with a current and an older column map, then takes the options through
// load, change, save and reload. Profile and in-memory options are checked separately, so the
// order of steps matters: each stage starts from what the last one left.
TEST(DetailsExportOptions, TheOlderColumnMapIsAppendedOnceAndEmptiedBySaving)
{
    const QString section = QStringLiteral("Details Export Families");
    const QString items = section + QStringLiteral("\\FieldMapItem");
    const QString older = section + QStringLiteral("\\FieldMap");
    WriteProfileInt(items, QStringLiteral("Count"), 3);
    WriteProfileString(items, QStringLiteral("ID1"), QStringLiteral("{name}"));
    // Entry 2 has no ID and entry 3 only a length, yet both must load: the count decides how many
    // are read, and absent strings come back empty.
    WriteProfileString(items, QStringLiteral("Name2"), QStringLiteral("City"));
    WriteProfileInt(items, QStringLiteral("Length2"), 12);
    WriteProfileInt(items, QStringLiteral("Length3"), 5);
    WriteProfileInt(older, QStringLiteral("Count"), 1);
    WriteProfileString(older, QStringLiteral("ID1"), QStringLiteral("{key}"));
    WriteProfileInt(section, QStringLiteral("FileType"), 2);
    WriteProfileInt(section, QStringLiteral("How"), 5);
    WriteProfileInt(section, QStringLiteral("FieldDelimiter"), ';');
    LoadDetailsExportOptions();
    DetailsExportOptions read = GetDetailsExportOptions(OT_FAMILY);
    const QList<DetailsExportColumn> expected = {{QStringLiteral("{name}"), QString(), 0},
                                                 {QString(), QStringLiteral("City"), 12},
                                                 {QString(), QString(), 5},
                                                 {QStringLiteral("{key}"), QString(), 0}};
    EXPECT_EQ(read.columns, expected);
    EXPECT_EQ(read.fileType, 0) << "above 1 reads as fixed";
    EXPECT_EQ(read.how, 0);
    EXPECT_EQ(read.delimiter, ';');
    EXPECT_TRUE(read.includeUnmatched);
    EXPECT_EQ(read.imageCroppingFormat, 4);

    // The old fourth column becomes entry 1 with length 0, and City becomes entry 2 with length
    // 12, so Length1 and Length3 must both disappear on saving.
    read.columns = {read.columns[3], read.columns[1]};
    SetDetailsExportOptions(OT_FAMILY, read);
    SaveDetailsExportOptions();
    EXPECT_EQ(GetProfileInt(items, QStringLiteral("Count"), -1), 2u);
    // The default of -1 comes back as UINT(-1) only when the key is absent, which tells a removed
    // entry from a stored 0.
    EXPECT_EQ(GetProfileInt(items, QStringLiteral("Length3"), -1), UINT(-1)) << "entries above the count are gone";
    EXPECT_EQ(GetProfileInt(items, QStringLiteral("Length1"), -1), UINT(-1)) << "a zero length is not written";
    EXPECT_EQ(GetProfileInt(older, QStringLiteral("Count"), -1), 0u);
    EXPECT_EQ(GetProfileString(older, QStringLiteral("ID1"), QStringLiteral("none")), QStringLiteral("none"));
    // Blanks the options in memory, so the columns compared below can only come from the profile.
    // A second takeover would show as a third column, {key} again.
    SetDetailsExportOptions(OT_FAMILY, DetailsExportOptions());
    LoadDetailsExportOptions();
    EXPECT_EQ(GetDetailsExportOptions(OT_FAMILY).columns, read.columns) << "taken over only once";
    EXPECT_EQ(DetailsExportSectionName(OT_FOLDER), QStringLiteral("Details Export Folders"));
    EXPECT_EQ(DetailsExportSectionName(OT_SUBJECT), QStringLiteral("Details Export"));
}
