// The folder path settings: lists over shorter and longer stored lists, gaps, folders, equality.
#include "core/pathssettings.h"
#include "platform/registry/profile.h"

#include <gtest/gtest.h>

namespace {

const QString kDesigns = QStringLiteral("Paths\\Designs");

TEST(PathSettings, SavingAShorterListRemovesTheRest)
{
    SetPathsList(PathsList::Designs, {"a", "b", "c", "d", "e"});
    SavePathList(PathsList::Designs);
    SetPathsList(PathsList::Designs, {"x", "y"});
    SavePathList(PathsList::Designs);
    EXPECT_EQ(GetProfileInt(kDesigns, QStringLiteral("Count"), -1), 2u);
    EXPECT_EQ(GetProfileString(kDesigns, QStringLiteral("Path2")), QStringLiteral("y"));
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(GetProfileString(kDesigns, QStringLiteral("Path%1").arg(n), QStringLiteral("gone")), QStringLiteral("gone"));
    ResetPathSettings();
}

TEST(PathSettings, LoadingKeepsGapsAndReadsFolders)
{
    WriteProfileInt(JoinProfileSection(QStringLiteral("Paths"), QStringLiteral("Images")), QStringLiteral("Count"), 3);
    WriteProfileString(QStringLiteral("Paths\\Images"), QStringLiteral("Path1"), QStringLiteral("/one"));
    WriteProfileString(QStringLiteral("Paths\\Images"), QStringLiteral("Path3"), QStringLiteral("/three"));
    WriteProfileString(QStringLiteral("Paths"), QStringLiteral("Design Files"), QStringLiteral("/layouts"));
    SetPathsList(PathsList::Graphics, {"stale"});
    LoadPathSettings();
    EXPECT_EQ(GetPathsList(PathsList::Images), (QStringList{"/one", "", "/three"}));
    EXPECT_TRUE(GetPathsList(PathsList::Graphics).isEmpty());
    EXPECT_EQ(GetPathsFolder(PathsFolder::DesignFiles), QStringLiteral("/layouts"));
    SetPathsFolder(PathsFolder::CD, QStringLiteral("/cd"));
    SavePathSettings();
    EXPECT_EQ(GetProfileString(QStringLiteral("Paths"), QStringLiteral("CD")), QStringLiteral("/cd"));
    ResetPathSettings();
}

TEST(PathSettings, ListEquality)
{
    EXPECT_TRUE(ArePathListsEqual({"C:\\A", "b"}, {"c:\\a", "B"}));
    EXPECT_FALSE(ArePathListsEqual({"a", "b"}, {"b", "a"}));
    EXPECT_FALSE(ArePathListsEqual({"a"}, {"a", "b"}));
}

} // namespace
