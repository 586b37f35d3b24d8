// Merging another job's folders into a job file: found by id, GID, key or match text when
// merging, created under their merged parents otherwise; details and tags join by the
// "Different" setting, and merging twice adds nothing.
#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "tests/document/detailstestutil.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/jobmergetest.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

using namespace jobfiletest;
using detailstest::Field;
using detailstest::Fields;

namespace {

// Merges the folders of a source job file into a target one and checks which are matched, which
// are made, and what happens to their details and tags. The fixture gives both files the same
// Grade field under the id g, and this helper builds a value set for it. A test creates folders on
// either side, sets the mode if it matters, and calls Run, which returns the filled MergeContext.
// The tests then translate source ids through its folderMap and look the folders up in the target.
CDetailsValues Grade(const char* grade)
{
    CDetailsValues values;
    values.SetValue(CObjectID("g"), Variant(QString::fromLatin1(grade)));
    return values;
}

class FolderMerge : public JobMergeTest {
protected:
    void SetUp() override
    {
        JobMergeTest::SetUp();
        // A fatal failure inside the base class's SetUp only leaves that function, so it has to be
        // asked for here before the two documents are used.
        if (HasFatalFailure())
            return;
        // Both files get the same field with the same id, so a grade set on one side can be
        // compared directly with a grade on the other.
        const CDetailsFields fields = Fields({Field("g", "Grade")});
        m_target.SetFolderDetailFields(fields);
        m_source.SetFolderDetailFields(fields);
    }

    // The mode lives in settings reached through a global function, not in the MergeContext, so it
    // must be set before Run is called.
    static void SetMode(int mode) { GetFileMergeSettings().detailsMode = mode; }
    // Each run starts with a fresh context, so nothing learned in one merge helps the next; a
    // second merge must find the folders in the target itself.
    MergeContext Run(int isMerge, int reallocateKeys = 0)
    {
        MergeContext context;
        context.isMerge = isMerge;
        context.reallocateKeys = reallocateKeys;
        // The source's field id is tied to the target's field by name; this is how grades find
        // their way across.
        context.folderFieldMap[CObjectID("g")] = QStringLiteral("Grade");
        m_target.MergeFolders(DocumentPtr(&m_source), context);
        return context;
    }

};

// The room is created below the school to check that its new parent is the school's copy in the
// target, not the source's id.
TEST_F(FolderMerge, TransferCopiesTheTreeWithDetailsAndTags)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    const CObjectID room = m_source.CreateFolder(school, QStringLiteral("Room 4"), Grade("4"), QStringLiteral("R4"));
    m_source.SetFolderTags(room, TextSet{QStringLiteral("east")});

    const MergeContext context = Run(0);
    // Fatal, because the at() calls below would throw if either folder were absent from the map.
    ASSERT_EQ(context.folderMap.size(), 2u);
    EXPECT_EQ(context.newFolders.size(), 2u);
    const CObjectID newSchool = context.folderMap.at(school);
    const CObjectID newRoom = context.folderMap.at(room);
    EXPECT_EQ(m_target.GetFolderParent(newRoom), newSchool);
    EXPECT_TRUE(m_target.GetFolderParent(newSchool).IsEmpty());
    EXPECT_EQ(m_target.GetFolderName(newRoom), QStringLiteral("Room 4"));
    EXPECT_EQ(m_target.GetFolderKey(newRoom), QStringLiteral("R4"));
    EXPECT_TRUE(m_target.GetFolderDetails(newRoom) == Grade("4"));
    EXPECT_EQ(m_target.GetFolderTags(newRoom), TextSet{QStringLiteral("east")});
}

// With merging off, an equal name and key do not count as a match, so the target ends with two
// folders.
TEST_F(FolderMerge, WithoutMergeEveryFolderIsNewEvenWithAKnownKey)
{
    m_target.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    Run(0);
    EXPECT_EQ(m_target.GetFolders().size(), 2);
}

// The second run must map the source ids to the same target ids as the first and report no new
// folder.
TEST_F(FolderMerge, MergingTwiceAddsNothing)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    m_source.CreateFolder(school, QStringLiteral("Room 4"), Grade("4"), QStringLiteral("R4"));
    const MergeContext first = Run(1);
    const int count = m_target.GetFolders().size();
    ASSERT_EQ(count, 2);
    const MergeContext second = Run(1);
    EXPECT_EQ(m_target.GetFolders().size(), count);
    EXPECT_TRUE(second.newFolders.empty());
    EXPECT_EQ(second.folderMap, first.folderMap);
}

TEST_F(FolderMerge, ANameMatchesIgnoringCaseWhenNoIdOrKeyDoes)
{
    // Source ids beyond the target's, so that no folder is found by its id.
    m_source.CreateFolder(CObjectID(), QStringLiteral("Other 1"), CDetailsValues(), QString());
    m_source.CreateFolder(CObjectID(), QStringLiteral("Other 2"), CDetailsValues(), QString());
    const CObjectID incoming = m_source.CreateFolder(CObjectID(), QStringLiteral("4B"), Grade("4"), QString());
    const CObjectID ours = m_target.CreateFolder(CObjectID(), QStringLiteral("4b"), CDetailsValues(), QString());
    // Confirms the set-up: the two extra folders pushed the incoming id past the target's, so a
    // match by id is out of the question.
    ASSERT_FALSE(m_target.FolderExists(incoming));
    // Both keys are blanked, which leaves the names 4B and 4b as what the two folders have in
    // common.
    m_source.SetFolderKey(incoming, QString());
    m_target.SetFolderKey(ours, QString());
    const MergeContext context = Run(1);
    EXPECT_EQ(context.folderMap.at(incoming), ours);
    // Three folders: the matched one and the two Other folders that came in as new.
    EXPECT_EQ(m_target.GetFolders().size(), 3);
    EXPECT_TRUE(m_target.GetFolderDetails(ours) == Grade("4")) << "blank details take the incoming values (mode 2)";
}

// One pair of folders serves all rows. The target's grade is reset before each merge, since the
// previous row may have replaced 3 by the incoming 5.
TEST_F(FolderMerge, DetailsOfAnExistingFolderFollowTheMode)
{
    const struct {
        const char* name;
        int mode;
        const char* ours;
        const char* expected;
    } cases[] = {
        {"leave keeps filled details", 0, "3", "3"},
        {"replace all", 1, "3", "5"},
        {"fill blanks keeps a value", 2, "3", "3"},
        {"update takes the incoming value", 3, "3", "5"},
    };
    const CObjectID room = m_source.CreateFolder(CObjectID(), QStringLiteral("Room"), Grade("5"), QStringLiteral("R"));
    const CObjectID ours = m_target.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
    for (const auto& c : cases) {
        m_target.SetFolderDetails(ours, Grade(c.ours));
        SetMode(c.mode);
        const MergeContext context = Run(1);
        EXPECT_EQ(context.folderMap.at(room), ours) << c.name;
        EXPECT_TRUE(m_target.GetFolderDetails(ours) == Grade(c.expected)) << c.name;
    }
}

TEST_F(FolderMerge, AnExistingFolderKeepsItsParentAndJoinsTags)
{
    const CObjectID ourParent = m_target.CreateFolder(CObjectID(), QStringLiteral("Ours"), CDetailsValues(), QStringLiteral("P1"));
    const CObjectID ours = m_target.CreateFolder(ourParent, QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
    m_target.SetFolderTags(ours, TextSet{QStringLiteral("a")});
    const CObjectID theirParent = m_source.CreateFolder(CObjectID(), QStringLiteral("Theirs"), CDetailsValues(), QStringLiteral("P2"));
    // The spare folder uses up an id, so the room's id is not one the target already has and the
    // match has to come from the key R.
    m_source.CreateFolder(CObjectID(), QStringLiteral("Spare"), CDetailsValues(), QStringLiteral("X"));
    const CObjectID room = m_source.CreateFolder(theirParent, QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
    m_source.SetFolderTags(room, TextSet{QStringLiteral("b")});
    ASSERT_FALSE(m_target.FolderExists(room));
    const MergeContext context = Run(1);
    EXPECT_EQ(context.folderMap.at(room), ours);
    EXPECT_EQ(m_target.GetFolderParent(ours), ourParent);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(m_target.GetFolderTags(ours), (TextSet{QStringLiteral("a"), QStringLiteral("b")}));
}

// With reallocateKeys set, the copy is given a key other than S1 even though the target is empty
// and S1 would be free.
TEST_F(FolderMerge, ReallocatedKeysAreNotTheSources)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    const MergeContext context = Run(0, 1);
    EXPECT_NE(m_target.GetFolderKey(context.folderMap.at(school)), QStringLiteral("S1"));
}

// A new folder takes the incoming folder's GID, so that a later merge of the same job finds it by
// that GID even after the folder was renamed here and its key made anew.
TEST_F(FolderMerge, ANewFolderKeepsTheIncomingGID)
{
    const CObjectID school = m_source.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S1"));
    const QByteArray gid = m_source.GetFolderGIDString(school);
    const MergeContext first = Run(1, 1);
    const CObjectID made = first.folderMap.at(school);
    EXPECT_EQ(m_target.GetFolderGIDString(made), gid);
    EXPECT_EQ(m_target.GetFolderName(made), QStringLiteral("School"));
    EXPECT_NE(m_target.GetFolderKey(made), QStringLiteral("S1"));
    m_target.SetFolderName(made, QStringLiteral("Our school"));
    const MergeContext second = Run(1, 1);
    EXPECT_EQ(second.folderMap.at(school), made);
    // Comparing the whole list shows both that the renamed folder is still there and that no
    // second one was made beside it.
    EXPECT_EQ(m_target.GetFolders(), CObjectIDList{made});
}

// Calls MergeFolder directly with one context for both calls. The id 77 was never created in the
// source, yet it gets a folder in the target, and the second call answers the same folder instead
// of making another.
TEST_F(FolderMerge, AReferencedFolderTheSourceLacksIsMadeHere)
{
    MergeContext context;
    context.isMerge = 1;
    const CObjectID gone("77");
    const CObjectID made = m_target.MergeFolder(DocumentPtr(&m_source), context, gone);
    EXPECT_TRUE(m_target.FolderExists(made));
    EXPECT_EQ(context.newFolders.count(made), 1u);
    EXPECT_EQ(m_target.MergeFolder(DocumentPtr(&m_source), context, gone), made) << "merged once per run";
}

} // namespace
