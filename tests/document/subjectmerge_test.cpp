// Merging another job's subjects into a job file: copied one for one, or found by GID, key or an
// identifier value only one subject has; the home folder and memberships follow the folders table.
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

// Holds a value for the one field that SetUp gives both jobs, under the same field id, so a
// subject made with Id("7") can be compared whole against Id("7") after the merge.
CDetailsValues Id(const char* id)
{
    CDetailsValues values;
    values.SetValue(CObjectID("id"), Variant(QString::fromLatin1(id)));
    return values;
}

// Each test fills m_source and m_target, puts the folder pairs it needs into m_folders, calls Run
// and then follows a source subject to its target subject through the returned context's
// subjectMap.
class SubjectMerge : public JobMergeTest {
protected:
    void SetUp() override
    {
        JobMergeTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with jobs that were not set up.
        if (HasFatalFailure())
            return;
        const CDetailsFields fields = Fields({Field("id", "Student ID", DFT_TEXT, DSR_UNIQUE)});
        m_target.SetItemDetailFields(fields);
        m_source.SetItemDetailFields(fields);
    }

    // Calls only the subjects' step of a merge, so nothing maps folders here except m_folders.
    // isMerge 0 copies every source subject; 1 first looks for a target subject to join. The
    // context is new on each call, so the returned subjectMap tells of this run alone.
    MergeContext Run(int isMerge, int reallocateKeys = 0)
    {
        MergeContext context;
        context.isMerge = isMerge;
        context.reallocateKeys = reallocateKeys;
        context.folderMap = m_folders;
        // Pairs the source's field id with the target's field by name; the identifier values
        // travel through this entry.
        context.subjectFieldMap[CObjectID("id")] = QStringLiteral("Student ID");
        m_target.MergeSubjects(DocumentPtr(&m_source), context);
        return context;
    }
    // Source subjects whose ids the target does not have.
    void Spare(int count)
    {
        for (int i = 0; i < count; ++i)
            m_source.CreateSubject(CObjectID(), QStringLiteral("Spare"), CDetailsValues(), QString());
    }

    // Source folder to target folder. It is empty at the start of each test and is copied into the
    // context by Run, so entries must be added before that call. A source folder without an entry
    // counts as unmapped.
    ObjectIDMap<CObjectID> m_folders;
};

TEST_F(SubjectMerge, CopyCreatesOneSubjectPerSourceSubjectEvenWithEqualKeys)
{
    const CObjectID room = m_source.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    m_folders[room] = m_target.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = m_source.CreateSubject(room, QStringLiteral("Ann"), Id("7"), QStringLiteral("K"));
    // Shares the key "K" with Ann. A lookup by key could fold the two into one; a copy looks
    // nothing up, so two subjects are expected.
    m_source.CreateSubject(CObjectID(), QStringLiteral("Ann again"), CDetailsValues(), QStringLiteral("K"));
    const MergeContext context = Run(0);
    ASSERT_EQ(m_target.GetSubjects().size(), 2);
    const CObjectID copied = context.subjectMap.at(ann);
    EXPECT_EQ(m_target.GetSubjectName(copied), QStringLiteral("Ann"));
    EXPECT_EQ(m_target.GetSubjectHomeFolder(copied), m_folders.at(room));
    EXPECT_TRUE(m_target.GetSubjectDetails(copied) == Id("7"));
}

TEST_F(SubjectMerge, MergingTwiceAddsNothing)
{
    m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), Id("7"), QStringLiteral("K1"));
    m_source.CreateSubject(CObjectID(), QStringLiteral("Bob"), Id("8"), QStringLiteral("K2"));
    const MergeContext first = Run(1);
    const MergeContext second = Run(1);
    EXPECT_EQ(m_target.GetSubjects().size(), 2);
    // The count alone would not show a swap: equal maps mean that K1 and K2 each led back to the
    // subject the first run made for them.
    EXPECT_EQ(second.subjectMap, first.subjectMap);
}

TEST_F(SubjectMerge, MatchedByKeyOrByAnIdentifierOnlyOneSubjectHas)
{
    Spare(3);
    const CObjectID byKey = m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const CObjectID byId = m_source.CreateSubject(CObjectID(), QStringLiteral("Bob"), Id("8"), QString());
    const CObjectID shared = m_source.CreateSubject(CObjectID(), QStringLiteral("Cy"), Id("9"), QString());
    // Clears whatever key creation gave these two, leaving the identifier value as their only way
    // to a match.
    m_source.SetSubjectKey(byId, QString());
    m_source.SetSubjectKey(shared, QString());
    const CObjectID ann = m_target.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const CObjectID bob = m_target.CreateSubject(CObjectID(), QStringLiteral("Bob"), Id("8"), QStringLiteral("T2"));
    // Two target subjects hold the value 9, so it singles out neither, while 8 belongs to Bob
    // alone.
    m_target.CreateSubject(CObjectID(), QStringLiteral("Cy 1"), Id("9"), QStringLiteral("T3"));
    m_target.CreateSubject(CObjectID(), QStringLiteral("Cy 2"), Id("9"), QStringLiteral("T4"));
    // Were one of these ids present in the target, a match by GID could hide a failing match by
    // key or identifier.
    for (const CObjectID& s : {byKey, byId, shared})
        ASSERT_FALSE(m_target.SubjectExists(s));
    const MergeContext context = Run(1);
    EXPECT_EQ(context.subjectMap.at(byKey), ann);
    EXPECT_EQ(context.subjectMap.at(byId), bob);
    const CObjectID made = context.subjectMap.at(shared);
    EXPECT_TRUE(made != ann && made != bob);
    // Both target subjects with the value 9 have other names, "Cy 1" and "Cy 2", so the plain "Cy"
    // shows that a new subject was made.
    EXPECT_EQ(m_target.GetSubjectName(made), QStringLiteral("Cy")) << "a shared identifier matches none";
}

TEST_F(SubjectMerge, ReplaceAllTakesAnEmptyHomeFolderAndDropsTheOldMembership)
{
    const CObjectID home = m_target.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    Spare(2);
    const CObjectID theirs = m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const CObjectID ours = m_target.CreateSubject(home, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    // With mode 1 the source's values win even where they are empty, here the missing home folder.
    // The setting is shared state outside the context, so it has to be set before Run.
    GetFileMergeSettings().detailsMode = 1;
    const MergeContext context = Run(1);
    // Shows that K1 matched; otherwise the two checks below would look at a subject the merge
    // never touched.
    EXPECT_EQ(context.subjectMap.at(theirs), ours);
    EXPECT_TRUE(m_target.GetSubjectHomeFolder(ours).IsEmpty());
    EXPECT_FALSE(m_target.GetSubjectFolders(ours).contains(home));
}

TEST_F(SubjectMerge, AMembershipInAnUnmappedFolderIsDropped)
{
    const CObjectID mapped = m_source.CreateFolder(CObjectID(), QStringLiteral("Mapped"), CDetailsValues(), QString());
    const CObjectID unmapped = m_source.CreateFolder(CObjectID(), QStringLiteral("Unmapped"), CDetailsValues(), QString());
    m_folders[mapped] = m_target.CreateFolder(CObjectID(), QStringLiteral("Mapped"), CDetailsValues(), QString());
    const CObjectID ann = m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    m_source.AddSubjectToFolder(ann, mapped);
    m_source.AddSubjectToFolder(ann, unmapped);
    const MergeContext context = Run(0);
    // Compares the whole list, so a leftover entry for the unmapped folder fails as surely as a
    // missing one for the mapped folder.
    EXPECT_EQ(m_target.GetSubjectFolders(context.subjectMap.at(ann)), CObjectIDList{m_folders.at(mapped)});
}

TEST_F(SubjectMerge, NewKeysLeaveCreatedSubjectsWithoutTheSourcesKey)
{
    const CObjectID ann = m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const MergeContext context = Run(0, 1);
    EXPECT_NE(m_target.GetSubjectKey(context.subjectMap.at(ann)), QStringLiteral("K1"));
}

// A job file's subject is found by its key (scans, lookups, a later merge); a subject the merge
// makes with new keys gets one of its own from the back end instead of none.
TEST_F(SubjectMerge, NewKeysGiveEachCreatedSubjectAKeyOfItsOwn)
{
    const CObjectID ann = m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
    const CObjectID bob = m_source.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("K2"));
    // Both passes write to the same target, so the merge pass starts with the copies already
    // there. The checks therefore follow subjectMap and do not count subjects.
    for (const int isMerge : {0, 1}) {
        SCOPED_TRACE(isMerge ? "merge" : "copy");
        const MergeContext context = Run(isMerge, 1);
        QStringList keys;
        for (const CObjectID& source : {ann, bob}) {
            const CObjectID made = context.subjectMap.at(source);
            const QString key = m_target.GetSubjectKey(made);
            EXPECT_FALSE(key.isEmpty());
            EXPECT_NE(key, m_source.GetSubjectKey(source));
            // Looking the key up must lead back to this very subject, which a key shared with
            // another subject could not promise for both.
            EXPECT_EQ(m_target.Impl()->FindSubjectByKey(key), made);
            keys << key;
        }
        EXPECT_NE(keys.at(0), keys.at(1));
    }
}

} // namespace
