// Folders list, its record and the texts of the online flags.
#include "model/folderslist.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::HasSubstr;

// The names come in order of their bits, lowest first: 0x14 is 0x04 and 0x10, giving "-I/Folder
// -Images". All eight low bits together shrink to "-Everything", and 0x100 adds " *", with its
// space even when nothing stands before it.
TEST(FolderOnlineFlags, TextsTable)
{
    struct Case {
        DWORD flags;
        const char* exclude;
        // The same number read as presence flags: 0x1 and 0x2 have a text, and higher bits such as
        // 0x10 are passed over.
        const char* present;
    } cases[] = {
        {0x1FF, "-Everything *", "+Self +Contents"},
        {0x103, "-I/Subject -I/Family *", "+Self +Contents"},
        {0xFF, "-Everything", "+Self +Contents"},
        {0x10, "-Images", ""},
        {0x100, " *", ""},
        {0x14, "-I/Folder -Images", ""},
        {0x2, "-I/Family", "+Contents"},
        {0x1, "-I/Subject", "+Self"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(FormatFolderExcludeOnline(c.flags), QString::fromLatin1(c.exclude));
        EXPECT_EQ(FormatFolderPresentOnline(c.flags), QString::fromLatin1(c.present));
    }
}

TEST(FoldersList, RecordsAndIndexes)
{
    CFoldersList list;
    CFolderRecord a;
    a.id = "A";
    a.Name = "Class 1";
    a.FolderKey = "Key";
    // Set to values other than 0 so that their absence after reading shows.
    a.ExcludeOnline = 0x1FF;
    a.PresentOnline = 3;
    CFolderRecord b;
    b.id = "B";
    b.FolderKey = "KEY";
    b.FolderGID = "g";
    list.Add(a);
    list.Add(b);
    EXPECT_EQ(list.FindByKey("kEY"), "A");
    EXPECT_EQ(list.FindByGID("g"), "B");

    ArchiveMemory out(4000);
    WriteArchiveFoldersList(out, list);
    // Neither the GID nor the flag words are in these bytes, which is why the GID lookup after
    // reading finds nothing.
    EXPECT_EQ(Bytes(out), W(0x0100) + D(2) + W(0x0200) + ID("A") + S("Class 1") + NoValues() + NoDetails() + S("Key") + S("") +
                              W(0x0200) + ID("B") + S("") + NoValues() + NoDetails() + S("KEY") + S(""));
    Reader in(Bytes(out));
    CFoldersList back;
    ReadArchiveFoldersList(in.ar, back);
    const CFolderRecord& read = back.FindById(CObjectID("A"));
    EXPECT_EQ(read.ExcludeOnline, 0u) << "the flag words are not part of the record";
    EXPECT_EQ(read.PresentOnline, 0u);
    EXPECT_FALSE(read.creation.IsNull());
    EXPECT_TRUE(back.FindByGID("g").isEmpty());

    // Reading gave the record an empty stamp that is not null, so writing it again takes schema
    // 0x0300 instead of 0x0200.
    ArchiveMemory again(4000);
    WriteArchiveFolderRecord(again, read);
    EXPECT_EQ(Bytes(again), W(0x0300) + ID("A") + S("Class 1") + NoValues() + NoDetails() + S("Key") + S("") + B(1) + S("") + S(""));

    Reader newer(W(0x0400) + ID("A") + S("") + NoValues() + NoDetails());
    CFolderRecord r;
    try {
        ReadArchiveFolderRecord(newer.ar, r);
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("folderslist"));
    }
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto call : {+[](CFoldersList& l) { l.FindById(CObjectID("Z")); }, +[](CFoldersList& l) { l.Remove(CObjectID("Z")); }}) {
        try {
            call(back);
            FAIL();
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
            EXPECT_THAT(e.what(), HasSubstr("folderslist"));
        }
    }
    back.Remove(CObjectID("A"));
    EXPECT_EQ(back.FindByKey("key"), "B") << "the twin takes the key over";
}
