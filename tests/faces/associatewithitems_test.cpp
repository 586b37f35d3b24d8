// Families and folders associated with subjects by the faces in their pictures, on real job
// files, with a face service of the test whose templates are short texts; and the matcher's
// single-face queries.
#include "document/documentevents.h"
#include "document/facesservice.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "faces/associatewithitemsmanager.h"
#include "faces/facesaccess.h"
#include "faces/facesmatcher.h"
#include "tests/faces/letterfaces.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace jobfiletest;

namespace {

// Counts the begin and end events of families and folders.
struct MultipleEvents : EventSink {
    int familyBegin = 0, familyEnd = 0, folderBegin = 0, folderEnd = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        // Each cast yields null for an event of another class, so events outside these four types
        // leave every count as it was.
        familyBegin += dynamic_cast<FamilyMultipleBeginEvent*>(event) ? 1 : 0;
        familyEnd += dynamic_cast<FamilyMultipleEndEvent*>(event) ? 1 : 0;
        folderBegin += dynamic_cast<FolderMultipleBeginEvent*>(event) ? 1 : 0;
        folderEnd += dynamic_cast<FolderMultipleEndEvent*>(event) ? 1 : 0;
    }
};

class AssociateWithFaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    // Resets the process-wide face options and import state before building the job, so values set
    // by an earlier test can't leak in.
    void SetUp() override
    {
        service = FacesPtr(new LetterFaces);
        // The lambda reads the member at each call, so the code under test gets the same service
        // instance that the test holds. It captures the fixture, which is why TearDown has to
        // remove it.
        FacesAccess::SetFacesServiceCreator([this] { return service; });
        GetFaceCheckOptions() = FaceCheckOptions();
        GetImagesImportState() = ImagesImportState();
        const QString pictures = testenv::NewFolder(QStringLiteral("associate-faces"));
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Faces.qwf"), 0, JobAttributes(), false));
        // Picture n lands in images[n - 1], while the Match calls take n itself: number 4 and
        // images[3] are the same picture. The widths run from 31 to 36, so no two pictures are the
        // same size.
        for (int n = 1; n <= 6; ++n) {
            QImage picture(30 + n, 20, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            const QString path = pictures + QStringLiteral("/%1.jpg").arg(n);
            ASSERT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(doc, path, true);
        }
        home = doc.CreateFolder(CObjectID(), QStringLiteral("Home"), CDetailsValues(), QString());
        ann = doc.CreateSubject(home, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        bob = doc.CreateSubject(home, QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("S2"));
        cy = doc.CreateSubject(home, QStringLiteral("Cy"), CDetailsValues(), QStringLiteral("S3"));
        // Pictures 1 to 3 become the known faces, one for each subject; 4 to 6 stay free for the
        // families and folders of the tests.
        doc.MatchImageToSubject(1, ann);
        doc.MatchImageToSubject(2, bob);
        doc.MatchImageToSubject(3, cy);
        doc.SetImageFaces(images[0], LetterFaceList({"ann"}));
        doc.SetImageFaces(images[1], LetterFaceList({"bob"}));
        doc.SetImageFaces(images[2], LetterFaceList({"cy"}));
        // Subscribed last, so that nothing raised while the job is being built gets counted.
        doc.Advise(&events);
    }

    // Runs even when an ASSERT in SetUp gave up early, hence the check for an open document.
    void TearDown() override
    {
        FacesAccess::SetFacesServiceCreator(nullptr);
        GetFaceCheckOptions() = FaceCheckOptions();
        if (doc.IsOpen())
            doc.CloseDocument();
    }

    // A family missing from the returned map counts as one without that member, so the lookup also
    // works for families that gained nobody.
    bool IsMember(const CObjectID& family, const CObjectID& subject) const
    {
        const CFamilyMembers members = doc.GetFamilyMembers(family);
        const auto it = members.Families().find(family);
        return it != members.Families().end() && it->second.count(subject) != 0;
    }

    FacesPtr service;
    CTheDocument doc{2};
    QList<CObjectID> images;
    CObjectID home, ann, bob, cy;
    MultipleEvents events;
};

} // namespace

// Both families go through one call. "ann" appears twice in the picture and "zed" belongs to no
// subject; neither may disturb the memberships of Ann and Bob.
TEST_F(AssociateWithFaces, AFamilysPictureMakesItsRecognisedSubjectsMembers)
{
    const CObjectID smiths = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiths"), CDetailsValues(), QString());
    const CObjectID jones = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QString());
    doc.MatchImageToFamily(4, smiths);
    doc.MatchImageToFamily(5, jones);
    // Ann twice and Bob once in the first picture; nobody known in the second.
    doc.SetImageFaces(images[3], LetterFaceList({"ann", "bob", "ann", "zed"}));
    doc.SetImageFaces(images[4], LetterFaceList({"xen"}));
    // Makes sure the family's picture is the one given faces above; otherwise the membership
    // checks below would be testing something else.
    ASSERT_EQ(doc.GetImageForObject(CTypedObjectID(OT_FAMILY, smiths), QString()), images[3]);
    AssociateWithItemsManager(DocumentPtr(&doc)).AssociateForFamilies({smiths, jones});
    EXPECT_TRUE(IsMember(smiths, ann));
    EXPECT_TRUE(IsMember(smiths, bob));
    EXPECT_FALSE(IsMember(smiths, cy));
    EXPECT_FALSE(IsMember(jones, ann) || IsMember(jones, bob) || IsMember(jones, cy));
    // One pair of events covers the whole run, not one pair for each family: two families, still a
    // count of 1.
    EXPECT_EQ(events.familyBegin, 1);
    EXPECT_EQ(events.familyEnd, 1);
    EXPECT_EQ(events.folderBegin, 0);
}

TEST_F(AssociateWithFaces, AFoldersPictureAddsMembershipsAndLeavesHomeFolders)
{
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    doc.MatchImageToFolder(6, room);
    doc.SetImageFaces(images[5], LetterFaceList({"cy", "bob"}));
    AssociateWithItemsManager(DocumentPtr(&doc)).AssociateForFolders({room});
    EXPECT_TRUE(doc.IsSubjectInFolder(cy, room));
    EXPECT_TRUE(doc.IsSubjectInFolder(bob, room));
    EXPECT_FALSE(doc.IsSubjectInFolder(ann, room));
    // Cy was created in Home and is now in Room as well; the association adds a folder and must
    // not move the subject.
    EXPECT_EQ(doc.GetSubjectHomeFolder(cy), home) << "a plain membership";
    EXPECT_EQ(events.folderBegin, 1);
    EXPECT_EQ(events.folderEnd, 1);
}

TEST_F(AssociateWithFaces, WithoutAFaceServiceOnlyTheEventsAreFired)
{
    const CObjectID smiths = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiths"), CDetailsValues(), QString());
    doc.MatchImageToFamily(4, smiths);
    // The face matches Ann's own picture, so the missing service is what keeps her out of the
    // family.
    doc.SetImageFaces(images[3], LetterFaceList({"ann"}));
    // The service's creator finds no engine: nothing is matched, and nothing further is said.
    FacesAccess::SetFacesServiceCreator([] { return FacesPtr(); });
    AssociateWithItemsManager(DocumentPtr(&doc)).AssociateForFamilies({smiths});
    EXPECT_FALSE(IsMember(smiths, ann));
    EXPECT_EQ(events.familyBegin, 1);
    EXPECT_EQ(events.familyEnd, 1);
}

TEST_F(AssociateWithFaces, TheEnginesFailureReachesTheCommandAndTheRunStillEnds)
{
    const CObjectID smiths = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiths"), CDetailsValues(), QString());
    doc.MatchImageToFamily(4, smiths);
    // The letter engine cannot compare this template: its search fails.
    doc.SetImageFaces(images[3], LetterFaceList({"!unreadable"}));
    // The exception has to pass through the manager to its caller, yet the end event must still
    // fire on the way out, as the counts below check.
    EXPECT_THROW(AssociateWithItemsManager(DocumentPtr(&doc)).AssociateForFamilies({smiths}), std::runtime_error);
    EXPECT_EQ(events.familyBegin, 1);
    EXPECT_EQ(events.familyEnd, 1) << "the lists take up their updates again";
}

TEST_F(AssociateWithFaces, TheMatcherKeepsOneKeyPerMatchedFaceAtTheThreshold)
{
    // Two known subjects are searched with five query faces, and the same collected set is then
    // matched at several thresholds.
    ObjectImagesMap subjects;
    subjects.insert(QStringLiteral("S1"), CreateJobImagesWithFaces(DocumentPtr(&doc), {images[0]}));
    subjects.insert(QStringLiteral("S2"), CreateJobImagesWithFaces(DocumentPtr(&doc), {images[1]}));
    // A face without a template type or value takes no part.
    ImageFaces faces = LetterFaceList({"ann", "bob", "ann", "bx", "az"});
    // Takes "bx" out of the query, which leaves the four templates ann, bob, ann and az.
    faces[3].templateType = 0;
    doc.SetImageFaces(images[3], faces);
    const ImagesWithFaces query = CreateJobImagesWithFaces(DocumentPtr(&doc), {images[3]});
    FacesMatcher matcher(service.data());
    EXPECT_EQ(matcher.GetTemplates(*query[0]).size(), 4);
    // Keys come in the order of the query faces, with repeats kept: ann, bob, ann gives S1, S2,
    // S1. "az" scores 0.5 against S1, so it adds a fourth key at threshold 0.5 but none at 0.51 or
    // 0.9.
    const struct {
        const char* name;
        double same;
        QList<QVariant> keys;
    } cases[] = {
        {"alike faces stay below the default", 0.9, {"S1", "S2", "S1"}},
        {"a score equal to the threshold matches", 0.5, {"S1", "S2", "S1", "S1"}},
        {"just above the score it does not", 0.51, {"S1", "S2", "S1"}},
    };
    // Matching before anything is collected gives no keys, so the collecting step has to come
    // first.
    EXPECT_TRUE(matcher.MatchFaces(query, nullptr).keys.isEmpty()) << "nothing collected yet";
    ASSERT_TRUE(matcher.CollectMatchedFaces(subjects, nullptr));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The threshold is changed after collecting and still takes effect, so it applies at
        // matching time and needs no new collection.
        GetFaceCheckOptions().FaceTemplateSame = c.same;
        const FacesMatcher::MatchFacesResult result = matcher.MatchFaces(query, nullptr);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.keys, c.keys);
    }
    // An empty query counts as success with no keys, even though subjects are collected.
    const FacesMatcher::MatchFacesResult none = matcher.MatchFaces(ImagesWithFaces(), nullptr);
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.keys.isEmpty());
    // A variant holding a plain int instead of a label converts to one whose entry is -1, which
    // can't be mistaken for the valid index 0.
    const FacesMatcher::TemplateIndexLabel empty = FacesMatcher::TemplateIndexLabel::FromVariant(QVariant(3));
    EXPECT_EQ(empty.entry, -1);
}
