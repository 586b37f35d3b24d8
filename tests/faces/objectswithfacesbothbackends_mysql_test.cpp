// The objects with faces over a job file and over a database job, where ids and keys differ: job
// images whose faces another engine stored are detected again for the matcher, the families' and
// folders' providers by key, their identify data with the members in the document's order, the
// identifiers, and copying into another job of the same store.
#include "tests/support/jobstoreparam.h"
#include "tests/faces/facechecksschematest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/facesservice.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/facesmatcher.h"
#include "faces/familyobjectwithfacesprovider.h"
#include "faces/folderobjectwithfacesprovider.h"
#include "tests/faces/letterfaces.h"

#include <QImage>

#include <functional>
#include <stdexcept>
#include <ostream>

namespace {

using ObjectsStore = testenv::JobStore;

// The letter engine that also detects: one face whose template is the given text.
class DetectingLetterFaces final : public LetterFaces {
public:
    // Runs in place of the empty detection of the base class, so the matcher can get a face from a
    // picture. The order matters: a failing engine throws before anything is recorded, so
    // detections counts only the calls that returned a face and shown keeps the size from the last
    // of those.
    QList<ImageFace> detectFaces(const QImage& image, const FaceSizeLimit&) override
    {
        if (fails)
            throw std::runtime_error("Faces Error: Failed to capture\n\nthe engine stopped");
        ++detections;
        // Only the size is kept. It is enough to tell the pictures apart, because NewJob gives
        // each image of a job its own width.
        shown = image.size();
        QList<ImageFace> faces = LetterFaceList({detected});
        faces[0].captureX = faces[0].captureY = 0.5;
        return faces;
    }
    // The pointer is not copied, so a test that sets another text must keep it alive while the
    // engine is used; a literal does.
    const char* detected = "A1";
    bool fails = false;
    int detections = 0;
    QSize shown;
};

// Makes a text field of job scope. The id given here is only a proposal: a store may give the
// field another one, so tests look the real id up with FieldId after the fields are set.
CDetailsField NamedField(const char* id, const char* name)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = DFT_TEXT;
    field.scope = DSC_JOB;
    return field;
}

// The id a store gave the field of that name.
CObjectID FieldId(const CDetailsFields& fields, const char* name)
{
    // The comparison is exact, case included, and the first field of that name wins.
    for (int i = 0; i < fields.GetCount(); ++i)
        if (fields.GetAt(i).name == QLatin1String(name))
            return fields.GetAt(i).id;
    // The failure is not fatal, since a function that returns a value cannot use the ASSERT
    // macros. The caller goes on with an empty id and the test still ends as failed.
    ADD_FAILURE() << "no field " << name;
    return CObjectID();
}

// Each test starts with a source job of three images in the store named by the parameter. Every
// job made through NewJob is listed in m_documents, so that TearDown can close it.
// WithParamInterface adds the parameter to a base fixture that has none of its own.
class ObjectsWithFacesBothBackEnds : public FaceChecksSchemaTest, public ::testing::WithParamInterface<ObjectsStore> {
protected:
    void SetUp() override
    {
        FaceChecksSchemaTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so it has to be
        // asked for here. Without the check a job would be made in a store that may not be ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_source = NewJob("ObjectsSource", 3);
    }
    void TearDown() override
    {
        // The documents are closed and both holders of them let go before the base class takes
        // down its part of the environment. After a skipped SetUp the list is empty and the loop
        // does nothing.
        for (DocumentPtr& document : m_documents)
            document->CloseDocument();
        m_documents.clear();
        m_source = DocumentPtr();
        // The options are global to the process, so a value left here would reach the tests that
        // run later.
        GetFaceCheckOptions() = FaceCheckOptions();
        FaceChecksSchemaTest::TearDown();
    }
    bool JobFile() const { return GetParam() == ObjectsStore::JobFile; }

    // A new job of the store with pictures and the name, family and folder fields.
    DocumentPtr NewJob(const char* name, int images)
    {
        DocumentPtr document = MakeDocument(JobFile() ? BackEndJobFile : BackEndDatabase);
        // The two stores name a job differently: a job file is a path in the test folder, such as
        // ObjectsSource.qwf, while a database job is the prefix SQL: and the bare name.
        const QString path =
            JobFile() ? m_dir.filePath(QString::fromLatin1(name) + QStringLiteral(".qwf")) : QStringLiteral("SQL:") + QLatin1String(name);
        EXPECT_TRUE(document->NewDocument(path, 0, JobAttributes(), false));
        for (int n = 0; n < images; ++n) {
            // The width grows with the number, so the source job's three pictures are 64, 65 and
            // 66 wide and a recorded size names the image it came from.
            QImage picture(64 + n, 48, QImage::Format_RGB32);
            picture.fill(qRgb(40 * n, 90, 150));
            CImageSource data;
            data.bitmap = BitmapFromQImage(picture);
            document->InsertImage(ImageTypeIndividual, data, -1);
        }
        CDetailsFields items;
        items.Add(NamedField("IF", "Firstname"));
        items.Add(NamedField("IL", "Lastname"));
        document->SetItemDetailFields(items);
        // Listed even when NewDocument failed above, because that check does not stop the
        // function.
        m_documents << document;
        return document;
    }
    // Looks the field ids up by name in the given document, as the ids proposed in NewJob need not
    // be the stored ones. The first name goes in twice: as the subject's name and as the Firstname
    // value.
    CObjectID NewSubject(const DocumentPtr& document, const CObjectID& folder, const char* first, const char* last, const char* key)
    {
        const CDetailsFields fields = document->GetItemDetailFields();
        CDetailsValues values;
        values.SetValue(FieldId(fields, "Firstname"), Variant(QString::fromLatin1(first)));
        values.SetValue(FieldId(fields, "Lastname"), Variant(QString::fromLatin1(last)));
        return document->CreateSubject(folder, QString::fromLatin1(first), values, QString::fromLatin1(key));
    }
    // Asks the job anew on each call. The tests rely on the order of the list: image number 1 in
    // the Match calls is entry 0 here.
    CObjectIDList Images() const { return m_source->GetImages(ImageTypeIndividual); }

    DocumentPtr m_source;
    QList<DocumentPtr> m_documents;
};

// Follows one foreign face through the matcher: detected once and stored, detected again after it
// is put back, and left alone when the engine fails.
TEST_P(ObjectsWithFacesBothBackEnds, AnotherEnginesFacesAreDetectedAgainForTheMatcher)
{
    if (IsSkipped())
        return;
    const CObjectIDList images = Images();
    ImageFace foreign;
    foreign.captureWidth = foreign.captureHeight = 0.3;
    // Any type other than LetterFaces::kType, which is 1, makes the face another engine's. The "!"
    // in the text is a second guard: verify throws if such a template ever gets to a comparison.
    foreign.templateType = 2460234;
    foreign.templateValue = "!their template";
    m_source->SetImageFaces(images[0], {foreign});
    m_source->SetImageFaces(images[1], LetterFaceList({"A1"}));
    m_source->SetImageFaces(images[2], LetterFaceList({"B1"}));

    DetectingLetterFaces engine;
    // The list is made before the matcher runs, so the same image objects show the stored faces
    // first and give the new templates afterwards.
    const ImagesWithFaces list = CreateJobImagesWithFaces(m_source, images);
    // Read without an engine the stored faces come as they are.
    ASSERT_EQ(list[0]->Faces().size(), 1);
    EXPECT_EQ(list[0]->Faces()[0].templateType, 2460234);
    FacesMatcher matcher(&engine);
    // The foreign template is replaced by the one detected from the picture, and the count of 1
    // shows that the engine was really asked.
    EXPECT_EQ(matcher.GetTemplates(*list[0]), QList<QByteArray>{QByteArray("A1")});
    EXPECT_EQ(engine.detections, 1);
    EXPECT_EQ(engine.shown, QSize(64, 48)) << "on the image's own picture";
    // The new faces are the job's now, and this engine's faces are never detected again.
    EXPECT_EQ(m_source->GetImageFaces(images[0]).first().templateType, LetterFaces::kType);
    // Image 1 already has a template of type 1, so it is taken from the job and the count stays at
    // 1.
    EXPECT_EQ(matcher.GetTemplates(*list[1]), QList<QByteArray>{QByteArray("A1")});
    EXPECT_EQ(engine.detections, 1);

    // A fresh run groups the image with the one that shows the same face.
    m_source->SetImageFaces(images[0], {foreign});
    // The image objects are made anew so that they read the foreign face just put back. Image 0 is
    // detected as A1, which scores 1.0 against image 1 and 0.0 against B1, hence the groups {0, 1}
    // and {2}.
    const FacesMatcher::GroupResult grouped = FacesMatcher(&engine).GroupImages(CreateJobImagesWithFaces(m_source, images), nullptr);
    ASSERT_TRUE(grouped.ok);
    EXPECT_EQ(grouped.groups, (QList<QList<int>>{{0, 1}, {2}}));
    // One more than before: of the three images only the foreign one needed the engine.
    EXPECT_EQ(engine.detections, 2);

    // The engine's failure reaches the command; the stored faces stay as they were.
    m_source->SetImageFaces(images[0], {foreign});
    // Set after the foreign face is stored again; with a face of this engine in the job there
    // would be no detection and nothing to fail.
    engine.fails = true;
    try {
        // A new matcher and a new image object are used, so no result of the earlier runs can
        // answer in place of the failing engine.
        FacesMatcher(&engine).GetTemplates(*CreateJobImagesWithFaces(m_source, {images[0]})[0]);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Faces Error: Failed to capture\n\nthe engine stopped");
    }
    // The type is still the foreign one, so a failed detection neither cleared nor replaced the
    // faces in the job.
    EXPECT_EQ(m_source->GetImageFaces(images[0]).first().templateType, 2460234);
}

// Room 5 holds the folder Choir and the family Smith. The family Lee and the folder Empty get no
// image, so they must not appear among the keys.
TEST_P(ObjectsWithFacesBothBackEnds, ProvidersFindTheirObjectsByKeyWithTheirIdentifyData)
{
    if (IsSkipped())
        return;
    const DocumentPtr& doc = m_source;
    const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room 5"), CDetailsValues(), QStringLiteral("R5"));
    const CObjectID choir = doc->CreateFolder(room, QStringLiteral("Choir"), CDetailsValues(), QStringLiteral("C1"));
    doc->CreateFolder(CObjectID(), QStringLiteral("Empty"), CDetailsValues(), QStringLiteral("E1"));
    const CObjectID smiths = doc->CreateFamily(CObjectID(), room, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F2"));
    doc->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Lee"), CDetailsValues(), QStringLiteral("F3"));
    // Members made in one order, sorted in another: Bob has no sort order (0), then Cid 1, Ann 2.
    const CObjectID ann = NewSubject(doc, room, "Ann", "Smith", "S1");
    const CObjectID bob = NewSubject(doc, room, "Bob", "Smith", "S2");
    const CObjectID cid = NewSubject(doc, room, "Cid", "Smith", "S3");
    // The last argument is the sort order as text, and an empty one counts as 0. That gives Bob 0,
    // Cid 1, Ann 2, which differs from the order of creation and of adding.
    doc->AddFamilyMember(smiths, ann, QStringLiteral("2"));
    doc->AddFamilyMember(smiths, bob, QString());
    doc->AddFamilyMember(smiths, cid, QStringLiteral("1"));
    // Images are matched by their number, counted from 1, so the family gets Images()[0] and
    // Images()[1] and the choir the third.
    doc->MatchImageToFamily(1, smiths);
    doc->MatchImageToFamily(2, smiths);
    doc->MatchImageToFolder(3, choir);
    if (!JobFile()) {
        EXPECT_NE(smiths.Text(), QStringLiteral("F2")) << "a database's ids are not its keys";
    }

    // Made only after all matches, because a provider builds its map once and does not see later
    // ones.
    FamilyObjectWithFacesProvider families(doc);
    EXPECT_EQ(families.Keys(), QList<QVariant>{QStringLiteral("F2")}) << "Lee has no image";
    const ObjectWithFacesPtr smith = families.Object(QStringLiteral("F2"));
    // The cast is to a reference, so an object of another class throws std::bad_cast and fails the
    // test instead of giving a null pointer.
    auto& family = dynamic_cast<FamilyObjectWithFacesProvider::FamilyObjectWithFaces&>(*smith);
    EXPECT_EQ(family.Id(), doc->FindFamilyByKey(QStringLiteral("F2")));
    EXPECT_EQ(family.Id(), smiths);
    EXPECT_EQ(doc->GetFamilyKey(family.Id()), QStringLiteral("F2"));
    EXPECT_EQ(smith->Key(), QVariant(QStringLiteral("F2")));
    ASSERT_EQ(smith->Images().size(), 2);
    EXPECT_EQ(smith->Images()[0]->Key(), QVariant(Images()[0].Text()));
    EXPECT_EQ(smith->DisplayName(), doc->GetFamilyDisplayName(smiths));
    // The order of the texts is fixed: name, members, id value, folder name, and a last one that
    // is empty here. The two blanks in "Bob  Smith" come from the empty middle name between first
    // and last name.
    EXPECT_EQ(smith->IdentifyData()->Texts(),
              (QStringList{QStringLiteral("Smith"), QStringLiteral("Bob  Smith, Cid  Smith, Ann  Smith"), doc->GetFamilyIdValue(smiths),
                           QStringLiteral("Room 5"), QString()}));
    EXPECT_EQ(FamilyMembersText(doc, smiths), QStringLiteral("Bob  Smith, Cid  Smith, Ann  Smith"));
    // An unknown key still gives an object, never null, with an empty id and no images; callers
    // have to test the id.
    const ObjectWithFacesPtr nobody = families.Object(QStringLiteral("F9"));
    EXPECT_TRUE(dynamic_cast<FamilyObjectWithFacesProvider::FamilyObjectWithFaces&>(*nobody).Id().IsEmpty());
    EXPECT_TRUE(nobody->Images().isEmpty());

    FolderObjectWithFacesProvider folders(doc);
    // Room 5 is missing although its subfolder has an image: a match counts for the folder itself
    // and not for its parents.
    EXPECT_EQ(folders.Keys(), QList<QVariant>{QStringLiteral("C1")});
    const ObjectWithFacesPtr group = folders.Object(QStringLiteral("C1"));
    auto& folder = dynamic_cast<FolderObjectWithFacesProvider::FolderObjectWithFaces&>(*group);
    EXPECT_EQ(folder.Id(), doc->FindFolderByKey(QStringLiteral("C1")));
    EXPECT_EQ(folder.Id(), choir);
    EXPECT_EQ(group->Images().size(), 1);
    EXPECT_EQ(group->IdentifyData()->Texts(),
              (QStringList{QStringLiteral("Choir"), doc->GetFolderIdValue(choir), QStringLiteral("Room 5"), QString()}));
    EXPECT_TRUE(dynamic_cast<FolderObjectWithFacesProvider::FolderObjectWithFaces&>(*folders.Object(QStringLiteral("X")))
                    .Id()
                    .IsEmpty());
}

TEST_P(ObjectsWithFacesBothBackEnds, IdentifiersGoToTheJobAndDropItsCachedTexts)
{
    if (IsSkipped())
        return;
    const DocumentPtr& doc = m_source;
    const CObjectID choir = doc->CreateFolder(CObjectID(), QStringLiteral("Choir"), CDetailsValues(), QStringLiteral("C1"));
    const CObjectID smiths = doc->CreateFamily(CObjectID(), choir, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F2"));
    doc->MatchImageToFamily(1, smiths);
    doc->MatchImageToFolder(2, choir);
    FamilyObjectWithFacesProvider families(doc);
    FolderObjectWithFacesProvider folders(doc);
    // Pairs each object with a way to read the text the job caches for it, so family and folder go
    // through the same steps. The lambdas capture by reference and ask the job at the time of the
    // call.
    const struct {
        const char* name;
        std::shared_ptr<IdentifiableObjectWithFaces> object;
        std::function<QString()> cached;
    } cases[] = {
        {"family", std::dynamic_pointer_cast<IdentifiableObjectWithFaces>(families.Object(QStringLiteral("F2"))),
         [&] { return doc->GetFamilyIdentity(smiths).first; }},
        {"folder", std::dynamic_pointer_cast<IdentifiableObjectWithFaces>(folders.Object(QStringLiteral("C1"))),
         [&] { return doc->GetFolderIdentity(choir).first; }},
    };
    // A job file keeps no identifiers: it answers empty texts.
    const auto kept = [this](const char* text) { return JobFile() ? QString() : QString::fromLatin1(text); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.object);
        c.object->SetIdentifier(QStringLiteral("old"));
        // This read is part of the setup as well as a check: it puts "old" into the cache. Without
        // it the later read would find nothing cached and could not show that SetIdentifier drops
        // the text.
        EXPECT_EQ(c.cached(), kept("old")) << "now cached";
        c.object->SetIdentifier(QStringLiteral("ID-7"));
        EXPECT_EQ(c.object->Identifier(), kept("ID-7"));
        EXPECT_EQ(c.cached(), kept("ID-7")) << "the cached text was dropped";
    }
    // Asks the job directly, past both the provider objects and the cached identity.
    EXPECT_EQ(doc->GetFamilyIdentifier(smiths), kept("ID-7"));
    EXPECT_EQ(doc->GetFolderIdentifier(choir), kept("ID-7"));
}

// Copies a family and a folder into three targets that differ only in their top folders, and
// checks which details arrive and which container is chosen.
TEST_P(ObjectsWithFacesBothBackEnds, CopiesCarryDetailsByNameAndFindTheirContainerOnlyWhenNamedOnce)
{
    if (IsSkipped())
        return;
    const DocumentPtr& doc = m_source;
    CDetailsFields familyFields;
    familyFields.Add(NamedField("FC", "Colour"));
    familyFields.Add(NamedField("FS", "Size"));
    doc->SetFamilyDetailFields(familyFields);
    CDetailsFields folderFields;
    folderFields.Add(NamedField("GT", "Teacher"));
    doc->SetFolderDetailFields(folderFields);
    CDetailsValues folderValues;
    // The value is stored under the id the job reports for the field, not under the proposed "GT",
    // because the two may differ.
    folderValues.SetValue(FieldId(doc->GetFolderDetailFields(), "Teacher"), Variant(QStringLiteral("Ms Row")));
    const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room 5"), CDetailsValues(), QStringLiteral("R5"));
    const CObjectID choir = doc->CreateFolder(room, QStringLiteral("Choir"), folderValues, QStringLiteral("C1"));
    CDetailsValues familyValues;
    familyValues.SetValue(FieldId(doc->GetFamilyDetailFields(), "Colour"), Variant(QStringLiteral("red")));
    familyValues.SetValue(FieldId(doc->GetFamilyDetailFields(), "Size"), Variant(QStringLiteral("L")));
    const CObjectID smiths = doc->CreateFamily(CObjectID(), room, QStringLiteral("Smith"), familyValues, QStringLiteral("F2"));
    doc->MatchImageToFamily(1, smiths);
    doc->MatchImageToFolder(2, choir);

    // The container is an index into the folders made in the target, or -1 when none may be
    // chosen. "room 5" matches the source's "Room 5", so case is ignored; for the same reason
    // "Room 5" and "ROOM 5" are two hits and the copy goes to the top level.
    const struct {
        const char* name;
        QStringList folders;
        int container;
    } cases[] = {{"named once", {QStringLiteral("room 5")}, 0},
                 {"named twice", {QStringLiteral("Room 5"), QStringLiteral("ROOM 5")}, -1},
                 {"not there", {QStringLiteral("Room 6")}, -1}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count gives every target its own name, ObjectsTarget1 to ObjectsTarget3, as all of
        // them stay open until TearDown.
        const DocumentPtr target = NewJob(QStringLiteral("ObjectsTarget%1").arg(++n).toLatin1().constData(), 0);
        // The target knows Size (under another id) and Teacher, not Colour.
        CDetailsFields targetFamilyFields;
        // Size is "FS" in the source and "TS" here, so its value can arrive only if fields are
        // paired by name. Shoe exists only in the target and must stay empty.
        targetFamilyFields.Add(NamedField("TS", "Size"));
        targetFamilyFields.Add(NamedField("TX", "Shoe"));
        target->SetFamilyDetailFields(targetFamilyFields);
        CDetailsFields targetFolderFields;
        targetFolderFields.Add(NamedField("TT", "Teacher"));
        target->SetFolderDetailFields(targetFolderFields);
        CObjectIDList made;
        for (const QString& name : c.folders)
            made << target->CreateFolder(CObjectID(), name, CDetailsValues(), QString());
        // An empty id stands for no container, and is compared below as an empty text.
        const CObjectID expected = c.container < 0 ? CObjectID() : made[c.container];

        FamilyObjectWithFacesProvider families(doc);
        const CTypedObjectID family =
            dynamic_cast<CopyableObjectWithFaces&>(*families.Object(QStringLiteral("F2"))).CopyTo(target);
        // The type number tells what kind of object the key belongs to: 4 for a family here, 1 for
        // a folder below.
        EXPECT_EQ(family.type, 4);
        ASSERT_TRUE(target->GetFamilies().contains(family.key));
        EXPECT_EQ(target->GetFamilyName(family.key), QStringLiteral("Smith"));
        EXPECT_EQ(target->GetFamilyFolder(family.key).Text(), expected.Text());
        const CDetailsValues copied = target->GetFamilyDetails(family.key);
        EXPECT_EQ(VariantToText(copied.GetValue(FieldId(target->GetFamilyDetailFields(), "Size"))), QStringLiteral("L"));
        EXPECT_TRUE(VariantToText(copied.GetValue(FieldId(target->GetFamilyDetailFields(), "Shoe"))).isEmpty());

        FolderObjectWithFacesProvider folders(doc);
        const CTypedObjectID folder = dynamic_cast<CopyableObjectWithFaces&>(*folders.Object(QStringLiteral("C1"))).CopyTo(target);
        EXPECT_EQ(folder.type, 1);
        EXPECT_EQ(target->GetFolderName(folder.key), QStringLiteral("Choir"));
        // The copied folder looks for its parent by the same rule as the family for its folder.
        EXPECT_EQ(target->GetFolderParent(folder.key).Text(), expected.Text());
        EXPECT_EQ(VariantToText(target->GetFolderDetails(folder.key).GetValue(FieldId(target->GetFolderDetailFields(), "Teacher"))),
                  QStringLiteral("Ms Row"));
    }
}

// Runs every test of the fixture once for each store, with the store's name in the test name.
INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, ObjectsWithFacesBothBackEnds,
                         ::testing::Values(ObjectsStore::JobFile, ObjectsStore::Database), testenv::JobStoreName);

} // namespace
