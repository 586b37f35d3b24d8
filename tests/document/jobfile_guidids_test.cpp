// A job file's new subjects and families keep their ids as their GUIDs' bits (no text of their
// own) through their links, look-ups, a save and a reopening, and answer as the texts they stand for.
#include "document/thedocument.h"
#include "model/familieslist.h"
#include "model/itemslist.h"
#include "tests/document/jobfiletestutil.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace jobfiletest;

namespace {

bool HoldsBitsAlone(const CObjectID& id) { return id.IsGuidBits() && (id.Identity() & 1u) != 0; }

constexpr int kFamilies = 40;
constexpr int kSubjects = 200;

// The ids as texts, made from copies: the job's own keys are not asked for theirs.
QStringList TextsOf(const CObjectIDList& ids)
{
    QStringList texts;
    for (const CObjectID& id : ids)
        texts.append(CObjectID(id).Text());
    texts.sort();
    return texts;
}

std::size_t MemberCount(const CTheDocument& job, const CObjectID& family)
{
    const CFamilyMembers members = job.GetFamilyMembers(family);
    const auto it = members.Families().find(family);
    return it == members.Families().end() ? 0 : it->second.size();
}

} // namespace

TEST(JobFileGuidIds, NewSubjectsAndFamiliesKeepTheirIdsAsBitsThroughLinksSavesAndReopening)
{
    const QString path = PrepareJobFileFolder() + QStringLiteral("/GuidIds.qwf");
    QStringList subjectTexts, familyTexts;
    {
        CTheDocument job(2);
        ASSERT_TRUE(job.NewDocument(path, 0, JobAttributes(), false));
        const CObjectID folder = job.CreateFolder(CObjectID(), QStringLiteral("5A"), CDetailsValues(), QStringLiteral("K-5A"));
        const CObjectID set = job.CreateFamilySet(QStringLiteral("Siblings"), QString());
        CObjectIDList families, subjects;
        for (int i = 0; i < kFamilies; ++i) {
            families.append(job.CreateFamily(set, folder, QStringLiteral("Family %1").arg(i), CDetailsValues(),
                                             QStringLiteral("KF%1").arg(i)));
            ASSERT_TRUE(HoldsBitsAlone(families.back()));
        }
        for (int i = 0; i < kSubjects; ++i) {
            subjects.append(job.CreateSubject(folder, QStringLiteral("Subject %1").arg(i), CDetailsValues(),
                                              QStringLiteral("KS%1").arg(i)));
            ASSERT_TRUE(HoldsBitsAlone(subjects.back()));
            job.AddFamilyMember(families.at(i % kFamilies), subjects.back(), QString());
        }
        // Looked up, named and given GIDs without a text made for the records' own ids.
        for (int i = 0; i < kSubjects; i += 9) {
            job.GetSubjectNameKey(subjects.at(i));
            EXPECT_EQ(job.GetSubjectGIDString(subjects.at(i)), CObjectID(subjects.at(i)).Text().toLatin1());
            EXPECT_EQ(job.GetFamilyGIDString(families.at(i % kFamilies)), CObjectID(families.at(i % kFamilies)).Text().toLatin1());
        }
        for (const CObjectID& subject : job.GetSubjectsInFolder(folder))
            ASSERT_TRUE(HoldsBitsAlone(subject));
        for (const CObjectID& family : job.GetFamiliesInFolder(folder))
            ASSERT_TRUE(HoldsBitsAlone(family));
        for (int i = 0; i < kSubjects; ++i) {
            ASSERT_TRUE(HoldsBitsAlone(job.GetSubject(subjects.at(i)).key));
            ASSERT_TRUE(HoldsBitsAlone(job.GetFamily(families.at(i % kFamilies)).id));
        }
        EXPECT_EQ(MemberCount(job, families.at(3)), std::size_t(kSubjects / kFamilies));
        ASSERT_EQ(job.GetSubjectFamilies(subjects.at(3)).size(), 1);
        EXPECT_TRUE(HoldsBitsAlone(job.GetSubjectFamilies(subjects.at(3)).first()));
        EXPECT_TRUE(job.GetSubjectFamilies(subjects.at(3)).first() == families.at(3));
        subjectTexts = TextsOf(subjects);
        familyTexts = TextsOf(families);
        // Found by the keys of their texts too.
        EXPECT_EQ(job.GetSubject(CObjectID(subjectTexts.at(7))).key.Text(), subjectTexts.at(7));
        EXPECT_EQ(job.GetFamily(CObjectID(familyTexts.at(5))).id.Text(), familyTexts.at(5));
        ASSERT_TRUE(job.SaveDocument());
        // A save writes the records and their rooms without a text made for their ids.
        for (int i = 0; i < kSubjects; ++i) {
            ASSERT_TRUE(HoldsBitsAlone(job.GetSubject(subjects.at(i)).key));
            ASSERT_TRUE(HoldsBitsAlone(job.GetFamily(families.at(i % kFamilies)).id));
        }
        ASSERT_TRUE(job.SaveDocument());
        job.CloseDocument();
    }
    CTheDocument job(2);
    ASSERT_TRUE(job.OpenDocument(path, OpenToWork));
    const CObjectIDList subjects = job.GetSubjects();
    const CObjectIDList families = job.GetFamilies();
    EXPECT_EQ(TextsOf(subjects), subjectTexts);
    EXPECT_EQ(TextsOf(families), familyTexts);
    for (const CObjectID& subject : subjects) {
        ASSERT_TRUE(HoldsBitsAlone(job.GetSubject(subject).key));
        // The link tables read their keys as texts; the family they name is the record's.
        ASSERT_EQ(job.GetSubjectFamilies(subject).size(), 1);
        ASSERT_TRUE(HoldsBitsAlone(job.GetFamily(job.GetSubjectFamilies(subject).first()).id));
    }
    for (const CObjectID& family : families) {
        ASSERT_TRUE(HoldsBitsAlone(job.GetFamily(family).id));
        EXPECT_EQ(MemberCount(job, family), std::size_t(kSubjects / kFamilies));
    }
    job.CloseDocument();
}
