// Merging another job's composites: by fingerprint in this job's ids, or added, with
// ids the merge did not copy standing as empty ids.
#include "document/thedocument.h"

#include <QFile>
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFileCompositemerge = 2;

// Registers the engine classes once for the suite and prepares the job folder anew before each
// test.
class CompositeMerge : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override { m_folder = PrepareJobFileFolder(); }
    QString m_folder;
};

// The ids need not belong to folders or subjects that exist in a job; the tests pass made-up ones
// such as "tf" and "ss". The name is tied to the subject's id and is part of the set as well.
CItemsSet Objects(const CObjectID& folder, const CObjectID& subject)
{
    CItemsSet set;
    set.includedFolders.append(folder);
    set.includedSubjects.append(subject);
    set.SetName(subject, QStringLiteral("Teacher"));
    return set;
}

} // namespace

// Four source composites meet a job that has an equal for two of them, so two are matched and two
// are added.
TEST_F(CompositeMerge, MatchesByContentInThisJobsIdsAndAddsTheRest)
{
    CTheDocument target(kJobFileCompositemerge);
    ASSERT_TRUE(target.NewDocument(m_folder + QStringLiteral("/Target.qwf"), 0, JobAttributes(), false));
    CTheDocument source(kJobFileCompositemerge);
    ASSERT_TRUE(source.NewDocument(m_folder + QStringLiteral("/Source.qwf"), 0, JobAttributes(), false));

    CCompositeVersions versions;
    versions.Default().Code = QStringLiteral("V");
    const CCompositeHeader header{QStringLiteral("Class"), QString(), 0};
    // This job's own composite, in this job's ids, and one of another key.
    const CObjectID same = target.AddComposite(header, Objects(CObjectID("tf"), CObjectID("ts")), versions);
    const CObjectID keyed = target.AddComposite(CCompositeHeader{QStringLiteral("Mine"), QString(), 0}, CItemsSet(), versions);

    const CObjectID byKey = source.AddComposite(CCompositeHeader{QStringLiteral("Theirs"), QString(), 1}, CItemsSet(), CCompositeVersions());
    source.EnsureCompositeKey(byKey);
    // Once sf is translated to tf and ss to ts, this one has the same header, objects and versions
    // as the job's own composite.
    const CObjectID byContent = source.AddComposite(header, Objects(CObjectID("sf"), CObjectID("ss")), versions);
    // An exact double of the one before: several source composites may map to a single one in this
    // job.
    const CObjectID twin = source.AddComposite(header, Objects(CObjectID("sf"), CObjectID("ss")), versions);
    // Its subject has no entry in the subjects map below, which is how the merge learns that it
    // was not copied.
    const CObjectID uncopied = source.AddComposite(header, Objects(CObjectID("sf"), CObjectID("gone")), versions);
    const QString sourceKey = source.GetCompositeKey(byKey);
    ASSERT_FALSE(sourceKey.isEmpty());
    (void)keyed;

    // The maps lead from the source's ids to this job's ids. They stand for what copying folders
    // and subjects would have filled in before composites are merged.
    ObjectIDMap<CObjectID> folders{{CObjectID("sf"), CObjectID("tf")}};
    ObjectIDMap<CObjectID> subjects{{CObjectID("ss"), CObjectID("ts")}};
    ObjectIDMap<CObjectID> composites;
    const int before = target.GetComposites().size();
    target.MergeComposites(DocumentPtr(&source), folders, subjects, composites);

    EXPECT_EQ(same, composites[byContent]);
    EXPECT_EQ(same, composites[twin]) << "matched to this job's composite, not to each other";
    ASSERT_EQ(4u, composites.size());
    // The keyed source composite has a key this job lacks: added, with its header.
    const CObjectID addedByKey = composites[byKey];
    EXPECT_NE(keyed, addedByKey);
    EXPECT_EQ(QStringLiteral("Theirs"), target.GetCompositeHeader(addedByKey).Description);
    // The composite with a subject the merge did not copy is added with an empty id there.
    const CObjectID added = composites[uncopied];
    EXPECT_NE(same, added);
    // The subject keeps its place in the list as an empty id; the entry is not dropped.
    EXPECT_EQ((CObjectIDList{CObjectID()}), target.GetCompositeObjects(added).includedSubjects);
    // The merge also writes to the map it is given: the unknown subject is entered there with an
    // empty id.
    EXPECT_EQ(1u, subjects.count(CObjectID("gone")));
    EXPECT_TRUE(subjects[CObjectID("gone")].IsEmpty());
    // Two more: the one with the foreign key and the one with the uncopied subject.
    EXPECT_EQ(before + 2, target.GetComposites().size());

    // A second merge finds every composite again by its content.
    ObjectIDMap<CObjectID> again;
    // Uses the same subjects map, in which "gone" now leads to an empty id. Translated that way,
    // the uncopied composite equals the one added by the first merge and is found instead of added
    // again.
    target.MergeComposites(DocumentPtr(&source), folders, subjects, again);
    EXPECT_EQ(before + 2, target.GetComposites().size());
    EXPECT_EQ(addedByKey, again[byKey]);
}

TEST_F(CompositeMerge, ASourceKeyThisJobHasMapsToThatCompositeWhichKeepsItsSettings)
{
    const QString sourcePath = m_folder + QStringLiteral("/KeySource.qwf");
    const QString targetPath = m_folder + QStringLiteral("/KeyTarget.qwf");
    CTheDocument source(kJobFileCompositemerge);
    ASSERT_TRUE(source.NewDocument(sourcePath, 0, JobAttributes(), false));
    const CObjectID keyed = source.AddComposite(CCompositeHeader{QStringLiteral("Theirs"), QString(), 0},
                                                Objects(CObjectID("sf"), CObjectID("ss")), CCompositeVersions());
    // The key must exist before the job is saved, since the copied file is what brings it into the
    // target.
    const QString key = source.EnsureCompositeKey(keyed);
    ASSERT_TRUE(source.SaveDocument());
    ASSERT_TRUE(source.CloseDocument());
    ASSERT_TRUE(QFile::copy(sourcePath, targetPath));
    // Closed for the copy, so that the file is complete, and opened again because the merge reads
    // from an open job. The id in keyed is still used after this.
    ASSERT_TRUE(source.OpenDocument(sourcePath, 0));

    // This job holds the same composite by key, with settings of its own.
    CTheDocument target(kJobFileCompositemerge);
    ASSERT_TRUE(target.OpenDocument(targetPath, 0));
    // The target is a copy of the source file, so the same key leads to its counterpart here.
    const CObjectID mine = target.FindCompositeByKey(key);
    ASSERT_FALSE(mine.IsEmpty());
    // Header and versions are made to differ from the source, so the match below cannot come from
    // equal content.
    target.SetCompositeHeader(mine, CCompositeHeader{QStringLiteral("Mine"), QString(), 0});
    CCompositeVersions versions;
    versions.Default().Code = QStringLiteral("OWN");
    target.SetCompositeVersions(mine, versions);
    const int before = target.GetComposites().size();

    // Left empty on purpose of the check at the end: translating the source's objects would meet
    // unknown ids and enter them here.
    ObjectIDMap<CObjectID> folders, subjects, composites;
    target.MergeComposites(DocumentPtr(&source), folders, subjects, composites);

    EXPECT_EQ(mine, composites[keyed]);
    EXPECT_EQ(before, target.GetComposites().size());
    EXPECT_EQ(QStringLiteral("Mine"), target.GetCompositeHeader(mine).Description);
    EXPECT_EQ(QStringLiteral("OWN"), target.GetComposite(mine).Default().Code);
    EXPECT_EQ((CObjectIDList{CObjectID("sf")}), target.GetCompositeObjects(mine).includedFolders) << "nothing copied";
    EXPECT_TRUE(folders.empty()) << "a matched key translates nothing";
}
