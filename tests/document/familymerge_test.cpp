// Merging another job's family sets and families into a job file: sets by key or by name,
// families by id, GID or key; home folder, members and tags follow the "Different" setting.
#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/jobmergetest.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// The subjects of a family as a set of ids, so that tests can compare membership without regard to
// order or to the details held with each member. A family that has no entry in the member table
// gives an empty set.
ObjectIDSet Members(CTheDocument& doc, const CObjectID& family)
{
    ObjectIDSet subjects;
    const CFamilyMembers members = doc.GetFamilyMembers(family);
    const auto entry = members.Families().find(family);
    if (entry != members.Families().end())
        for (const auto& member : entry->second)
            subjects.insert(member.first);
    return subjects;
}

// Fixture for merging families from m_source, the incoming job, into m_target, the receiving one.
// A test fills both jobs, takes a Context, passes it to Run, then reads the outcome from the maps
// in the context and from m_target.
class FamilyMerge : public JobMergeTest {
protected:

    // Folders and subjects are merged before families; the tests fill those tables themselves.
    MergeContext Context(int isMerge, int reallocateKeys = 0)
    {
        // The folder and subject maps are copied in here, so Folder() and Subject() have to be
        // called before Context(); a pair made afterwards would be missing from the merge.
        MergeContext context;
        context.isMerge = isMerge;
        context.reallocateKeys = reallocateKeys;
        context.folderMap = m_folders;
        context.subjectMap = m_subjects;
        return context;
    }
    void Run(MergeContext& context)
    {
        // Sets go first because this step fills familySetMap, through which an incoming family is
        // placed in the matching set of the target job. Both steps must share one context for
        // that.
        m_target.MergeFamilySets(DocumentPtr(&m_source), context);
        m_target.MergeFamilies(DocumentPtr(&m_source), context);
    }
    // A folder in each job, mapped.
    std::pair<CObjectID, CObjectID> Folder(const char* name)
    {
        // The pair holds the source job's id first and the target job's second. Source calls in
        // the tests therefore take .first, while expectations on m_target take .second.
        const CObjectID theirs = m_source.CreateFolder(CObjectID(), QString::fromLatin1(name), CDetailsValues(), QString());
        const CObjectID ours = m_target.CreateFolder(CObjectID(), QString::fromLatin1(name), CDetailsValues(), QString());
        m_folders[theirs] = ours;
        return {theirs, ours};
    }
    // Works as Folder() does, for subjects: one in each job under the same label, entered in the
    // map that lets members be carried over.
    std::pair<CObjectID, CObjectID> Subject(const char* label)
    {
        const CObjectID theirs = m_source.CreateSubject(CObjectID(), QString::fromLatin1(label), CDetailsValues(), QString());
        const CObjectID ours = m_target.CreateSubject(CObjectID(), QString::fromLatin1(label), CDetailsValues(), QString());
        m_subjects[theirs] = ours;
        return {theirs, ours};
    }

    // Both maps lead from an id in the source job to the id of its counterpart in the target job.
    ObjectIDMap<CObjectID> m_folders;
    ObjectIDMap<CObjectID> m_subjects;
};

TEST_F(FamilyMerge, TransferCopiesSetFolderMembersAndTags)
{
    const auto home = Folder("Room 4");
    const auto ann = Subject("Ann");
    const auto bob = Subject("Bob");
    const CObjectID set = m_source.CreateFamilySet(QStringLiteral("Siblings"), QStringLiteral("FS1"));
    const CObjectID family = m_source.CreateFamily(set, home.first, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
    m_source.AddFamilyMember(family, ann.first, QString());
    m_source.AddFamilyMember(family, bob.first, QString());
    // Bob alone gets a sort order and the responsibility flag, so the checks below show that a
    // member's own details are carried over as well as the membership.
    CFamilyMember responsible;
    responsible.SortOrder = QStringLiteral("2");
    responsible.Responsibility = true;
    m_source.SetFamilyMemberOrder(family, bob.first, responsible);
    m_source.SetFamilyTags(family, TextSet{QStringLiteral("twins")});

    MergeContext context = Context(0);
    Run(context);
    ASSERT_EQ(context.familyMap.count(family), 1u);
    const CObjectID made = context.familyMap.at(family);
    // newFamilies holds ids of the target job, whereas familyMap is looked up by ids of the source
    // job.
    EXPECT_EQ(context.newFamilies.count(made), 1u);
    EXPECT_EQ(m_target.GetFamilySetOfFamily(made), context.familySetMap.at(set));
    EXPECT_EQ(m_target.GetFamilySetName(context.familySetMap.at(set)), QStringLiteral("Siblings"));
    EXPECT_EQ(m_target.GetFamilyName(made), QStringLiteral("Smith"));
    EXPECT_EQ(m_target.GetFamilyKey(made), QStringLiteral("F1"));
    EXPECT_EQ(m_target.GetFamilyFolder(made), home.second);
    EXPECT_EQ(Members(m_target, made), (ObjectIDSet{ann.second, bob.second}));
    EXPECT_TRUE(m_target.GetFamilyMember(made, bob.second).Responsibility);
    EXPECT_EQ(m_target.GetFamilyMember(made, bob.second).SortOrder, QStringLiteral("2"));
    EXPECT_EQ(m_target.GetFamilyTags(made), TextSet{QStringLiteral("twins")});
}

TEST_F(FamilyMerge, MergingTwiceAddsNothing)
{
    const auto ann = Subject("Ann");
    const CObjectID set = m_source.CreateFamilySet(QStringLiteral("Siblings"), QStringLiteral("FS1"));
    const CObjectID family = m_source.CreateFamily(set, CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
    m_source.AddFamilyMember(family, ann.first, QString());
    MergeContext first = Context(1);
    Run(first);
    // A fresh context knows nothing of the first run's family map, so the second run has to find
    // the family in the target job itself.
    MergeContext second = Context(1);
    Run(second);
    EXPECT_EQ(m_target.GetFamilies().size(), 1);
    EXPECT_EQ(m_target.GetFamilySets().size(), 1);
    EXPECT_TRUE(second.newFamilies.empty());
    EXPECT_EQ(second.familyMap, first.familyMap);
    EXPECT_EQ(Members(m_target, first.familyMap.at(family)), ObjectIDSet{ann.second});
}

// A new family takes the incoming family's record with its GID, so that the same job merged again
// with new keys finds the family it made the first time instead of making a second one.
TEST_F(FamilyMerge, ANewFamilyKeepsItsGIDSoMergingAgainWithNewKeysFindsIt)
{
    const CObjectID family = m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
    const QByteArray gid = m_source.GetFamilyGIDString(family);
    ASSERT_FALSE(gid.isEmpty());
    // Only the first merge varies, with merging on and then off; the repeat below always runs with
    // merging on.
    for (const int isMerge : {1, 0}) {
        SCOPED_TRACE(isMerge);
        // The pass before left its family in the target job. It is removed so that the check for
        // exactly one family counts only what this pass made.
        for (const CObjectID& earlier : m_target.GetFamilies())
            m_target.DeleteFamily(earlier);
        MergeContext first = Context(isMerge, 1);
        Run(first);
        const CObjectID made = first.familyMap.at(family);
        EXPECT_EQ(m_target.GetFamilyGIDString(made), gid);
        // The family was given another key, so the incoming key F1 no longer leads to it and the
        // repeated merge has to recognise it by other means, here the GID it kept.
        EXPECT_NE(m_target.GetFamilyKey(made), QStringLiteral("F1"));
        EXPECT_EQ(m_target.GetFamilyName(made), QStringLiteral("Smith"));
        MergeContext second = Context(1, 1);
        Run(second);
        EXPECT_EQ(m_target.GetFamilies(), CObjectIDList{made});
        EXPECT_TRUE(second.newFamilies.empty());
        EXPECT_EQ(second.familyMap.at(family), made);
    }
}

// With merging off, a shared key does not join the two families: one in each job before the run
// gives two in the target job after it.
TEST_F(FamilyMerge, WithoutMergeAKnownKeyStillMakesANewFamily)
{
    m_target.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    MergeContext context = Context(0);
    Run(context);
    EXPECT_EQ(m_target.GetFamilies().size(), 2);
}

TEST_F(FamilyMerge, AFamilyIsFoundByItsKeyAndSetsByNameWhenKeysAreReallocated)
{
    // The two sets have different keys, and their names differ only in the case of the first
    // letter, so the match expected below rests on a name comparison that ignores case.
    const CObjectID ourSet = m_target.CreateFamilySet(QStringLiteral("siblings"), QStringLiteral("OURS"));
    const CObjectID ours = m_target.CreateFamily(ourSet, CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    // The spare family comes first so that the next one gets an id the target job does not hold.
    // The assertion below confirms this, which rules out a match by id and leaves the key K to
    // find the family, even though keys are being reallocated.
    m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Spare"), CDetailsValues(), QStringLiteral("X"));
    const CObjectID set = m_source.CreateFamilySet(QStringLiteral("Siblings"), QStringLiteral("THEIRS"));
    const CObjectID family = m_source.CreateFamily(set, CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    ASSERT_FALSE(m_target.FamilyExists(family));
    MergeContext context = Context(1, 1);
    Run(context);
    EXPECT_EQ(context.familySetMap.at(set), ourSet);
    EXPECT_EQ(context.familyMap.at(family), ours);
    EXPECT_EQ(m_target.GetFamilySets().size(), 1);
}

// Families are not looked up by name: one of the same name with another key and GID is a family
// of its own, and comes in beside this job's.
TEST_F(FamilyMerge, AFamilyOfTheSameNameWithAnotherKeyStaysApart)
{
    const CObjectID ours = m_target.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K1"));
    m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Spare"), CDetailsValues(), QStringLiteral("X"));
    const CObjectID family = m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K2"));
    ASSERT_FALSE(m_target.FamilyExists(family));
    // Together with the id check above and the keys K1 and K2, this leaves the name as the only
    // thing the two families share.
    ASSERT_NE(m_source.Impl()->GetFamilyGIDString(family), m_target.Impl()->GetFamilyGIDString(ours));
    MergeContext context = Context(1);
    Run(context);
    ASSERT_EQ(context.familyMap.count(family), 1u);
    const CObjectID made = context.familyMap.at(family);
    EXPECT_NE(made, ours);
    EXPECT_EQ(context.newFamilies.count(made), 1u);
    EXPECT_EQ(m_target.GetFamilyName(made), QStringLiteral("Smith"));
    // This job's Smith, the spare family and the incoming Smith make three.
    EXPECT_EQ(m_target.GetFamilies().size(), 3);
}

// Both jobs hold the family under key K, with home folder A in the target and B in the source.
// Each case sets one mode and checks whether the home becomes B or stays A.
TEST_F(FamilyMerge, TheHomeFolderFollowsTheMode)
{
    const auto a = Folder("A");
    const auto b = Folder("B");
    const struct {
        const char* name;
        int mode;
        // True where the incoming home folder replaces the present one. Filling blanks does not,
        // since the family already has a home.
        bool moves;
    } cases[] = {{"leave keeps a home folder", 0, false}, {"replace all moves it", 1, true}, {"fill blanks keeps it", 2, false},
                 {"update moves it", 3, true}};
    const CObjectID family = m_source.CreateFamily(CObjectID(), b.first, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    const CObjectID ours = m_target.CreateFamily(CObjectID(), a.second, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    for (const auto& c : cases) {
        // A case that moves the family leaves it in B, so home and folder membership are both put
        // back to A; otherwise "fill blanks" would start from the result of "replace all".
        m_target.SetFamilyFolder(ours, a.second);
        m_target.AddFamilyToFolder(ours, a.second);
        // The mode is a shared setting and not part of the context, so it has to be in place
        // before Run().
        GetFileMergeSettings().detailsMode = c.mode;
        MergeContext context = Context(1);
        Run(context);
        ASSERT_EQ(context.familyMap.at(family), ours) << c.name;
        EXPECT_EQ(m_target.GetFamilyFolder(ours), c.moves ? b.second : a.second) << c.name;
        // A move also takes the family out of its old folder, beyond changing which folder is its
        // home.
        EXPECT_EQ(m_target.IsFamilyInFolder(ours, a.second), !c.moves) << c.name;
    }
}

// Each job's family has one member the other lacks. The result is the union: Bob is added through
// the subject map, and Ann stays although the incoming family does not list her.
TEST_F(FamilyMerge, MembersJoinAnExistingFamily)
{
    const auto ann = Subject("Ann");
    const auto bob = Subject("Bob");
    const CObjectID family = m_source.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    const CObjectID ours = m_target.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("K"));
    m_source.AddFamilyMember(family, bob.first, QString());
    m_target.AddFamilyMember(ours, ann.second, QString());
    MergeContext context = Context(1);
    Run(context);
    EXPECT_EQ(Members(m_target, ours), (ObjectIDSet{ann.second, bob.second}));
}

} // namespace
