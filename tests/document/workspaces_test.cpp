// The workspace list in the profile: loading with its defaults, saving over a longer list, and
// the workspace details record's two schemas.
#include "core/archivememory.h"
#include "document/workspaces.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Saves and loads CWorkspaces through the profile in the registry and looks at the stored keys
// directly to see what a save left there. The first test is one sequence over the same keys: six
// workspaces, then three, then a load, then one key reduced to its code and a second load, so its
// steps cannot be reordered. The second test needs an archive in memory and no registry.
bool KeyExists(const QString& section)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\") + section, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The schema is the first thing in the stored value, so reading it does not need the rest of the
// record.
WORD DetailsSchema(const QString& section)
{
    QByteArray bytes;
    EXPECT_TRUE(GetProfileBinary(section, QStringLiteral("DetailFields"), &bytes));
    ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
    return ar.ReadSchema();
}

Workspace Record(const char* code)
{
    Workspace w;
    w.code = QString::fromLatin1(code);
    w.description = w.code + QStringLiteral(" room");
    w.flags = Workspace::DefaultTemplates;
    w.templates = QStringLiteral("/a\t/b");
    return w;
}

TEST(Workspaces, SavingFewerWorkspacesDeletesTheKeysBeyondThemAndLoadingReadsThemBack)
{
    CWorkspaces list;
    for (const char* code : {"A", "B", "C", "D", "E", "F"})
        list.Add(Record(code));
    list.Enabled = true;
    list.Save();
    // Without this the later check that keys 4 to 6 are gone could pass because they had never
    // been written.
    ASSERT_TRUE(KeyExists(QStringLiteral("Workspaces\\Workspace6")));

    // Empties the list in memory; the six keys stay until the next Save. Enabled is not set again,
    // yet it has to load as true below.
    list.Clear();
    Workspace tagged = Record("B");
    // One image tag with text is enough for the newer schema. Just this workspace has one, so the
    // second key differs from the first.
    tagged.details.imageTags[CDetailsTags::TagUnique].text = QStringLiteral("[ID]");
    for (const Workspace& w : {Record("A"), tagged, Record("c")})
        list.Add(w);
    list.Save();
    EXPECT_EQ(GetProfileInt(QStringLiteral("Workspaces"), QStringLiteral("Count"), 0), 3u);
    for (int n = 4; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(KeyExists(QStringLiteral("Workspaces\\Workspace%1").arg(n)));
    }
    EXPECT_EQ(DetailsSchema(QStringLiteral("Workspaces\\Workspace1")), 0x0100) << "no image as-tags: the old schema";
    EXPECT_EQ(DetailsSchema(QStringLiteral("Workspaces\\Workspace2")), 0x0200);

    // A separate object, so what is compared comes from the registry and not from the list that
    // was saved.
    CWorkspaces loaded;
    loaded.Load();
    EXPECT_TRUE(loaded.Enabled);
    ASSERT_EQ(loaded.Records().size(), 3u);
    EXPECT_EQ(loaded.Records()[1].description, QStringLiteral("B room"));
    EXPECT_EQ(loaded.Records()[1].flags, Workspace::DefaultTemplates);
    EXPECT_EQ(loaded.Records()[1].templates, QStringLiteral("/a\t/b"));
    EXPECT_EQ(loaded.Records()[1].details.imageTags[CDetailsTags::TagUnique].text, QStringLiteral("[ID]"));
    EXPECT_TRUE(loaded.Contains(QStringLiteral("C"))) << "codes compare without case";

    // Removing the whole key before writing the code leaves no stored flags behind. Count is still
    // 3, so the bare workspace loads as the third record.
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Workspaces\\Workspace3"));
    WriteProfileString(QStringLiteral("Workspaces\\Workspace3"), QStringLiteral("Code"), QStringLiteral("bare"));
    loaded.Load();
    ASSERT_EQ(loaded.Records().size(), 3u);
    EXPECT_EQ(loaded.Records()[2].flags, 7) << "a workspace without flags follows every default";
}

TEST(Workspaces, ADetailsRecordOfAnUnknownSchemaIsRefused)
{
    ArchiveMemory ar(64);
    ar.WriteSchema(0x0300);
    ar.Seek(0, 0);
    CDetailsSetup details;
    // Caught by hand because the message is examined too, which EXPECT_THROW would not allow.
    try {
        ReadArchiveWorkspaceDetails(ar, details);
        FAIL() << "no exception";
    } catch (const Archive::BadSchema& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("workspaces"), std::string::npos) << text;
        EXPECT_NE(text.find("87"), std::string::npos) << text;
        EXPECT_EQ(text.find(".cpp"), std::string::npos) << text;
    }
}

} // namespace
