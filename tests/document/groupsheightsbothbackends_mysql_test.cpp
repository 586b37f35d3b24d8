// Behaviour that the job file and the database job share, run on each: a job file's groups merged
// into the job through the merge's own id tables, and the height-scaled view of a picked image and
// view. In a job file ids and keys are one text; in a database they differ.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/group.h"
#include "platform/com/variant.h"
#include "tests/document/detailstestutil.h"

#include <QImage>

namespace {

// Fills a whole RGB32 image with one colour and wraps it as an engine bitmap. There is no
// transparency in the format, so size and colour are what tell two pictures apart.
ComPtr<zorImage::IBitmap> PictureGroupsheightsbothbackends(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return BitmapFromQImage(image);
}

CGroupHeader Header(const char* description)
{
    return CGroupHeader{QString::fromLatin1(description), QString(), 0};
}

class GroupsAndHeights : public testenv::BothBackEndsTest {
protected:
    // A skip or a fatal failure in the base SetUp returns from that function alone, so both are
    // checked here; without this, NewJob would run on a set-up that did not finish.
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("Groups"));
    }
    // Inserts one individual image and reads its id back as the last in the job's list, so it
    // relies on position -1 appending. The number n makes pictures differ: 1 gives 41 x 30 pixels
    // with red 30, 7 gives 47 x 30 with red 210. From 9 on the red value would pass 255.
    static CObjectID AddImage(CTheDocument& doc, int n)
    {
        CImageSource data;
        data.bitmap = PictureGroupsheightsbothbackends(40 + n, 30, qRgb(30 * n, 90, 200));
        doc.InsertImage(ImageTypeIndividual, data, -1);
        return doc.GetImages(ImageTypeIndividual).last();
    }
};

} // namespace

TEST_P(GroupsAndHeights, AMergedJobsGroupsTakeThisJobsFolderImagesAndSubjects)
{
    if (IsSkipped())
        return;
    const QString sourcePath = m_dir.filePath(QStringLiteral("School.qwf"));
    {
        // The source is a job file in both runs, even when the target is a database. The block
        // ends its life before the merge, which opens the same path again.
        DocumentPtr school = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(school->NewDocument(sourcePath, 0, JobAttributes(), false));
        const CObjectID room = school->CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
        const CObjectID ann = school->CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QStringLiteral("K-ANN"));
        const CObjectID first = AddImage(*school, 1);
        const CObjectID second = AddImage(*school, 2);
        CGroupCopies copies;
        copies.ExplicitCopies = 3;
        const CObjectID group = school->AddGroup(room, Header("Morning"), CGroupRecord(), copies,
                                                 {{first, QStringLiteral("front"), CObjectID()}, {second, QStringLiteral("back"), CObjectID()}});
        // The row names its subject by id, not by text, so the merge has to translate that id as
        // well as those of the folder and images.
        CGroupNames rows;
        const int row = rows.AddList(QStringLiteral("Front row"), 0);
        CGroupName known;
        known.Type = CGroupName::TypeSubject;
        known.SubjectID = ann;
        rows.AddName(row, known);
        school->SetGroupRows(group, rows);
        ASSERT_TRUE(school->SaveDocument());
        ASSERT_TRUE(school->CloseDocument());
    }

    // This job already has the folder, with a group, an image and copies of its own.
    const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
    const CObjectID own = AddImage(*m_document, 7);
    CGroupCopies kept;
    kept.ExtraCopies = 1;
    const CObjectID existing =
        m_document->AddGroup(room, Header("Old"), CGroupRecord(), kept, {{own, QStringLiteral("mine"), CObjectID()}});
    // Guards the premise of the database run: if ids and keys were equal there, a merge that mixed
    // them up would still pass.
    if (Database()) {
        EXPECT_NE(m_document->GetFolderKey(room), room.Text()) << "a database keeps ids and keys apart";
    }

    ASSERT_TRUE(m_document->MergeJob(sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
    EXPECT_EQ(m_document->GetGroups(), CObjectIDList{existing}) << "the merged folder's group is this job's";
    // The header comes from the source, so "Old" gives way to "Morning", while the group keeps its
    // own id.
    EXPECT_EQ(m_document->GetGroupHeader(existing), Header("Morning"));
    const QList<CGroupImage> placed = m_document->GetGroupImages(existing);
    // One image of its own plus two merged ones, own first. A fatal check, because the entries are
    // indexed below.
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0].ImageID, own);
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 3);
    EXPECT_TRUE(images.contains(placed[1].ImageID) && images.contains(placed[2].ImageID)) << "this job's images";
    EXPECT_NE(placed[1].ImageID, placed[2].ImageID);
    EXPECT_NE(placed[1].ImageID, own);
    EXPECT_EQ(placed[1].Description, QStringLiteral("front"));
    EXPECT_EQ(placed[2].Description, QStringLiteral("back"));
    // The link must also hold in the other direction, from each merged image back to the group.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(m_document->GetImageGroups(placed[i].ImageID), CObjectIDList{existing});
    EXPECT_EQ(m_document->GetGroupCopies(existing).ExtraCopies, 1) << "copies of its own are kept";
    const CGroupNames names = m_document->GetGroupRows(existing);
    ASSERT_EQ(names.GetListCount(), 1);
    ASSERT_EQ(names.GetNameCount(0), 1);
    // This id was written by the source job. It must now be one of this job's subjects, and the
    // key K-ANN shows that it is the right one.
    const CObjectID subject = names.GetName(0, 0).SubjectID;
    EXPECT_TRUE(m_document->GetSubjects().contains(subject)) << subject.Text().toStdString();
    EXPECT_EQ(m_document->GetSubjectKey(subject), QStringLiteral("K-ANN"));
}

TEST_P(GroupsAndHeights, TheHeightScaledViewStartsFromThePickedImageAndView)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    // The job's subjects get a height field unless their fields have one already.
    const CDetailsFields subjects = doc.GetItemDetailFields();
    if (!subjects.ContainsSpecial(DSR_HEIGHT))
        doc.SetItemDetailFields(subjects.WithField(detailstest::Field("H", "Body height", DFT_TEXT, DSR_HEIGHT)));
    // Read back from the document, since a height field that was there already may have another id
    // than the one added above.
    const CObjectID heightField = doc.GetItemDetailFields().GetBySpecial(DSR_HEIGHT).id;
    ASSERT_FALSE(heightField.IsEmpty());
    const auto withHeight = [&](const char* height) {
        CDetailsValues values;
        values.SetValue(heightField, Variant(QString::fromLatin1(height)));
        return doc.CreateSubject(CObjectID(), QString(), values, QString());
    };
    const CObjectID tall = withHeight("150");
    const CObjectID shorter = withHeight("120");
    const CObjectID tallImage = AddImage(doc, 1);
    const CObjectID shortImage = AddImage(doc, 2);
    const auto mark = [&](const CObjectID& image, double head, double feet) {
        ImageMarks marks;
        marks.head = {true, head};
        marks.feet = {true, feet};
        doc.SetImageMarks(image, marks);
    };
    mark(tallImage, 0.7, 0.1);
    mark(shortImage, 0.9, 0.3);
    // The crop of the image itself. The view "Plain" has none of its own and falls back to this
    // one, so its x of 0.2 becomes 0.2 * 0.8 = 0.16 when scaled.
    doc.SetImageCrop(shortImage, CropScale(0.2, 0.0, 1.0));
    const CObjectID cropped = doc.AddImageViewSet(QStringLiteral("Cropped"));
    const CObjectID plain = doc.AddImageViewSet(QStringLiteral("Plain"));
    doc.SetImageView(shortImage, cropped, CropScale(0.05, 0.1, 1.5));
    using Pick = QPair<CObjectID, CObjectID>;
    // The tallest picked subject sets the scale: 150 / 150 = 1 and 120 / 150 = 0.8. The view
    // "Cropped" is not among the picks, yet the last case asks for it.
    const QList<QPair<CObjectID, Pick>> picks{{tall, {tallImage, CObjectID()}}, {shorter, {shortImage, plain}}};

    // Head 0.2 and feet -0.4 give D = 0.6 and a span of 0.6 on both: s = height / 150.
    const struct {
        const char* name;
        Pick picked;
        CropScale expected;
    } cases[] = {
        {"the tallest keeps its size", {tallImage, CObjectID()}, CropScale(0.0, 0.5 - -0.4 - (0.5 - 0.1) * 1.0, 1.0)},
        {"a view without a crop of its own is scaled", {shortImage, plain}, CropScale(0.2 * 0.8, 0.5 - -0.4 - (0.5 - 0.3) * 0.8, 0.8)},
        {"a view cropped for itself is shown as cropped", {shortImage, cropped}, doc.GetImageViewCombined(shortImage, cropped)},
    };
    // Expected y is 0.5 minus the wanted feet, minus the marked feet's distance from 0.5 times s.
    // The tall one gives 0.5 + 0.4 - 0.4 * 1 = 0.5, the shorter one 0.5 + 0.4 - 0.2 * 0.8 = 0.74.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CropScale view = doc.GetHeightScaledView({0.2, -0.4}, picks, c.picked);
        EXPECT_NEAR(view.x, c.expected.x, 1e-9);
        EXPECT_NEAR(view.y, c.expected.y, 1e-9);
        EXPECT_NEAR(view.scale, c.expected.scale, 1e-9);
    }
    // Gives the last case its meaning: if both views combined to the same crop, it could not tell
    // which one was shown.
    EXPECT_NE(doc.GetImageViewCombined(shortImage, cropped), doc.GetImageViewCombined(shortImage, plain));
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, GroupsAndHeights, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         testenv::BothBackEndsTest::Name);
