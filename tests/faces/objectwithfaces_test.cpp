// Job images with their faces and the families' and folders' providers of objects with faces, on
// real job files: the faces kept for matching, the maps by key, identify data, and copying into
// another job with the container found there by name.
#include "document/facesservice.h"
#include "document/imageimport.h"
#include "document/objectcopy.h"
#include "document/thedocument.h"
#include "faces/familyobjectwithfacesprovider.h"
#include "faces/folderobjectwithfacesprovider.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Only the area, width times height, and the template text matter to these tests. No engine runs
// here, so the type need only be the same for all faces.
ImageFace AreaFace(double width, double height, const char* templateText)
{
    ImageFace face;
    face.captureWidth = width;
    face.captureHeight = height;
    face.templateType = 7;
    face.templateValue = templateText;
    return face;
}

// Gives each test a job folder and a picture folder, with the global options and import state at
// their defaults. The documents belong to the tests themselves.
class ObjectsWithFaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        // Both are global to the process, so they are reset here too and not only in TearDown: an
        // earlier test of another fixture may have changed them.
        GetFaceCheckOptions() = FaceCheckOptions();
        GetImagesImportState() = ImagesImportState();
        m_jobs = jobfiletest::PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-objects"));
    }
    void TearDown() override { GetFaceCheckOptions() = FaceCheckOptions(); }

    // Writes count pictures as JPG files and imports them into a new job. The ids come back in
    // import order, so entry 0 is the image that the Match calls know as number 1. With a count of
    // 0 the job is just made.
    QList<CObjectID> NewJobWithImages(CTheDocument& doc, const QString& name, int count)
    {
        QList<CObjectID> images;
        EXPECT_TRUE(doc.NewDocument(m_jobs + QLatin1Char('/') + name, 0, JobAttributes(), false));
        for (int n = 1; n <= count; ++n) {
            // Width 40 + n makes the pictures of a job differ in size: 41 for the first, 42 for
            // the second.
            QImage picture(40 + n, 24, QImage::Format_RGB32);
            picture.fill(QColor(20 * n, 100, 160));
            // The job's name is part of the file name, so two jobs in one test do not overwrite
            // each other's pictures.
            const QString path = m_pictures + QStringLiteral("/%1_%2.jpg").arg(name).arg(n);
            EXPECT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(doc, path, true);
        }
        return images;
    }

    QString m_jobs;
    QString m_pictures;
};

// Covers the choice of faces by size, the caching in the image object and the option that sets the
// limit.
TEST_F(ObjectsWithFaces, AJobImageKeepsItsLargestFacesReadOnce)
{
    CTheDocument doc(2);
    const QList<CObjectID> images = NewJobWithImages(doc, QStringLiteral("Images.qwf"), 2);
    // Areas 0.01, 0.04 and 0.03: with the factor 0.5 the limit is 0.02.
    doc.SetImageFaces(images[0], {AreaFace(0.1, 0.1, "small"), AreaFace(0.2, 0.2, "large"), AreaFace(0.15, 0.2, "middle")});
    doc.SetImageFaces(images[1], {AreaFace(0.01, 0.01, "tiny")});
    const ImagesWithFaces list = CreateJobImagesWithFaces(DocumentPtr(&doc), {images[0], images[1]});
    ASSERT_EQ(list.size(), 2);
    const QList<ImageFace> kept = list[0]->Faces();
    // Small, with 0.01, is under the limit and dropped; the other two stay in their stored order.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].templateValue, QByteArray("large"));
    EXPECT_EQ(kept[1].templateValue, QByteArray("middle"));
    // The limit is relative to the largest face of the same image. Tiny has an area of only 0.0001
    // but is its own largest, so it passes.
    ASSERT_EQ(list[1]->Faces().size(), 1) << "a single face stays whatever its size";
    // Cached: the job's later changes are not seen.
    doc.SetImageFaces(images[0], {});
    EXPECT_EQ(list[0]->Faces().size(), 2);
    // A new image object reads the job again and sees the emptied list, which shows that the cache
    // belongs to the object and not to the job.
    EXPECT_TRUE(CreateJobImagesWithFaces(DocumentPtr(&doc), {images[0]})[0]->Faces().isEmpty());

    // Another factor, from the options.
    GetFaceCheckOptions().FaceCaptureIgnoreSmaller = 0.8;
    doc.SetImageFaces(images[0], {AreaFace(0.1, 0.1, "small"), AreaFace(0.2, 0.2, "large"), AreaFace(0.15, 0.2, "middle")});
    EXPECT_EQ(CreateJobImagesWithFaces(DocumentPtr(&doc), {images[0]})[0]->Faces().size(), 1);

    EXPECT_EQ(list[0]->Key(), QVariant(images[0].Text()));
    EXPECT_EQ(list[0]->Name(), doc.GetImagePath(images[0], 0, 0));
    EXPECT_FALSE(list[0]->Name().isEmpty());
    const QImage picture = list[1]->Picture();
    // The second picture was made with n = 2, so its width is 42.
    EXPECT_EQ(picture.size(), QSize(42, 24));
}

// Two of the three families have images; Smith also has a folder and two members, Jones has
// neither.
TEST_F(ObjectsWithFaces, FamiliesWithImagesByKeyWithTheirIdentifyData)
{
    CTheDocument doc(2);
    NewJobWithImages(doc, QStringLiteral("Families.qwf"), 3);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 5"), CDetailsValues(), QStringLiteral("R5"));
    const CObjectID smiths = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F2"));
    const CObjectID jones = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("F1"));
    doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Lee"), CDetailsValues(), QStringLiteral("F3"));
    const CObjectID ann = doc.CreateSubject(room, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
    const CObjectID bob = doc.CreateSubject(room, QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("S2"));
    // Neither member has a sort order, so the members text below is expected in the order they
    // were added: Ann, then Bob.
    doc.AddFamilyMember(smiths, ann, QString());
    doc.AddFamilyMember(smiths, bob, QString());
    doc.MatchImageToFamily(1, smiths);
    doc.MatchImageToFamily(2, smiths);
    doc.MatchImageToFamily(3, jones);

    const DocumentPtr ptr(&doc);
    FamilyObjectWithFacesProvider provider(ptr);
    // Lee has no matched image.
    EXPECT_EQ(provider.Keys(), (QList<QVariant>{QStringLiteral("F1"), QStringLiteral("F2")}));
    EXPECT_EQ(provider.ImageMap().value(QStringLiteral("F2")).size(), 2);
    const ObjectWithFacesPtr object = provider.Object(QStringLiteral("F2"));
    EXPECT_EQ(object->Key(), QVariant(QStringLiteral("F2")));
    EXPECT_EQ(object->DisplayName(), doc.GetFamilyDisplayName(smiths));
    EXPECT_EQ(object->Images().size(), 2);
    EXPECT_TRUE(object->Document() == ptr);
    const IdentifyObjectPtr data = object->IdentifyData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetType(), 4);
    // Joins the parts as the members text does. An empty middle name leaves two blanks in a row,
    // so the text cannot be shortened to first and last name.
    const auto fullName = [&](const CObjectID& s) {
        return doc.GetSubjectFirstName(s) + QLatin1Char(' ') + doc.GetSubjectMiddleName(s) + QLatin1Char(' ') + doc.GetSubjectLastName(s);
    };
    EXPECT_EQ(data->Texts(), (QStringList{QStringLiteral("Smith"), fullName(ann) + QStringLiteral(", ") + fullName(bob),
                                          doc.GetFamilyIdValue(smiths), QStringLiteral("Room 5"), QString()}));
    // Entry 3 is the folder's name; the list keeps its length and has an empty text there when the
    // family is in no folder.
    EXPECT_EQ(provider.Object(QStringLiteral("F1"))->IdentifyData()->Texts().at(3), QString()) << "no folder";

    const ObjectWithFacesPtr unknown = provider.Object(QStringLiteral("nobody"));
    EXPECT_TRUE(unknown->Images().isEmpty());
    EXPECT_TRUE(dynamic_cast<FamilyObjectWithFacesProvider::FamilyObjectWithFaces&>(*unknown).Id().IsEmpty());

    // Built once: a family matched later is not seen.
    doc.MatchImageToFamily(3, smiths);
    // The provider has already built its map, so image 3 is not added and F2 still has two images.
    // A new provider is needed to see the change.
    EXPECT_EQ(provider.ImageMap().value(QStringLiteral("F2")).size(), 2);
}

// Copies the same family and folder into three targets and checks the container only by the number
// of top folders that bear its name.
TEST_F(ObjectsWithFaces, CopiesFindTheirContainerOnlyWhenOneFolderHasItsName)
{
    CTheDocument source(2);
    NewJobWithImages(source, QStringLiteral("CopySource.qwf"), 2);
    const CObjectID room = source.CreateFolder(CObjectID(), QStringLiteral("Room 5"), CDetailsValues(), QStringLiteral("R5"));
    const CObjectID smiths = source.CreateFamily(CObjectID(), room, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F2"));
    const CObjectID group = source.CreateFolder(room, QStringLiteral("Choir"), CDetailsValues(), QStringLiteral("C1"));
    source.MatchImageToFamily(1, smiths);
    source.MatchImageToFolder(2, group);

    // Expected is an index into targetFolders, or -1 for no container. One hit is enough whatever
    // its case; two hits are ambiguous and count like none.
    const struct {
        const char* name;
        QStringList targetFolders;
        int expected;
    } cases[] = {{"one", {QStringLiteral("room 5")}, 0},
                 {"twice", {QStringLiteral("Room 5"), QStringLiteral("ROOM 5")}, -1},
                 {"none", {QStringLiteral("Room 6")}, -1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument target(2);
        NewJobWithImages(target, QStringLiteral("CopyTarget%1.qwf").arg(++n), 0);
        CObjectIDList folders;
        for (const QString& name : c.targetFolders)
            folders << target.CreateFolder(CObjectID(), name, CDetailsValues(), QString());
        const CObjectID expected = c.expected < 0 ? CObjectID() : folders[c.expected];

        // The braces are needed: with round brackets the line would declare a function that takes
        // a DocumentPtr reference named source.
        FamilyObjectWithFacesProvider families{DocumentPtr(&source)};
        const CTypedObjectID family =
            dynamic_cast<CopyableObjectWithFaces&>(*families.Object(QStringLiteral("F2"))).CopyTo(DocumentPtr(&target));
        EXPECT_EQ(family.type, 4);
        ASSERT_TRUE(target.GetFamilies().contains(family.key));
        EXPECT_EQ(target.GetFamilyName(family.key), QStringLiteral("Smith"));
        EXPECT_EQ(target.GetFamilyFolder(family.key), expected);

        FolderObjectWithFacesProvider sourceFolders{DocumentPtr(&source)};
        // Room 5 has no image of its own and is left out, though it is the parent of Choir and
        // gives the third text below.
        EXPECT_EQ(sourceFolders.Keys(), (QList<QVariant>{QStringLiteral("C1")}));
        const ObjectWithFacesPtr choir = sourceFolders.Object(QStringLiteral("C1"));
        EXPECT_EQ(choir->IdentifyData()->GetType(), 1);
        EXPECT_EQ(choir->IdentifyData()->Texts(),
                  (QStringList{QStringLiteral("Choir"), source.GetFolderIdValue(group), QStringLiteral("Room 5"), QString()}));
        const CTypedObjectID folder = dynamic_cast<CopyableObjectWithFaces&>(*choir).CopyTo(DocumentPtr(&target));
        EXPECT_EQ(folder.type, 1);
        EXPECT_EQ(target.GetFolderName(folder.key), QStringLiteral("Choir"));
        // The parent must be the target's own folder. The source's id for Room 5 would mean
        // nothing in the other job.
        EXPECT_EQ(target.GetFolderParent(folder.key), expected);
        // The fixture's TearDown resets only the options, so each pass closes the target it made.
        target.CloseDocument();
    }
}

} // namespace
