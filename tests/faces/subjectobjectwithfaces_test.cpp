// The subjects' provider of objects with faces on real job files: the subjects with matched
// images by key, the objects it makes, their identifiers, and copying a subject into another job
// with its folder found there by name.
#include "document/imageimport.h"
#include "document/objectcopy.h"
#include "document/thedocument.h"
#include "faces/subjectobjectwithfacesprovider.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "model/identifyobject.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Drives the faces provider over job files made anew for each case: pictures are saved and
// imported, subjects are created and matched to them, and then the provider is asked for keys,
// images and objects. From an object the tests go on, by dynamic casts, to its identifier or to a
// copy in a second job. Small helpers turn literals into detail fields and values, tied together
// by short ids. Matching has to come before the first query, because the provider builds its image
// map then and does not follow later changes. The last test calls the value transfer and the
// folder search directly.
constexpr int kJobFile = 2;

CDetailsField Field(const char* id, const char* name)
{
    CDetailsField field;
    field.id = CObjectID(QString::fromLatin1(id));
    field.name = QString::fromLatin1(name);
    field.type = DFT_TEXT;
    return field;
}

// Fields are added in the order listed. The copy tests give source and target different orders, so
// a transfer that paired fields by position would fail.
CDetailsFields Fields(std::initializer_list<std::pair<const char*, const char*>> fields)
{
    CDetailsFields out;
    for (const auto& f : fields)
        out.Add(Field(f.first, f.second));
    return out;
}

// Values are keyed by field id, not by name, so an id used here has to be one given to Fields for
// the same job, such as L for Lastname.
CDetailsValues Values(std::initializer_list<std::pair<const char*, const char*>> values)
{
    CDetailsValues out;
    for (const auto& value : values)
        out.SetValue(CObjectID(QString::fromLatin1(value.first)), Variant(QString::fromUtf8(value.second)));
    return out;
}

// A value that is not a string reads as an empty text, so a comparison with QString() passes for a
// missing value and for an empty one alike.
QString Text(const Variant& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

class SubjectsWithFaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-faces"));
        // The import state is shared by the whole process; a fresh one keeps an earlier test's
        // imports from affecting this one.
        GetImagesImportState() = ImagesImportState();
    }

    // Creates the job and imports count pictures, returning their ids in import order; a count of
    // 0 gives a job without images. The tests match images by number from 1, so number 1 is the
    // first id in the returned list.
    QList<CObjectID> NewJob(CTheDocument& doc, const QString& name, int count)
    {
        QList<CObjectID> images;
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + name, 0, JobAttributes(), false));
        for (int n = 1; n <= count; ++n) {
            // Each picture has its own width (31, 32 and 33 for three pictures), so no two files
            // of a job are the same.
            QImage picture(30 + n, 20, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            // The job's name is part of the file name, as in Faces.qwf_1.jpg, which keeps two jobs
            // of one test from overwriting each other's pictures.
            const QString path = m_pictures + QStringLiteral("/%1_%2.jpg").arg(name).arg(n);
            EXPECT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(doc, path, true);
        }
        return images;
    }

    QString m_folder;
    QString m_pictures;
};

TEST_F(SubjectsWithFaces, AJobWithoutMatchedSubjectsGivesNothing)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, QStringLiteral("Empty.qwf"), 1);
    doc.CreateSubject(CObjectID(), QStringLiteral("Nobody"), CDetailsValues(), QStringLiteral("K1"));
    // Declared after the document on the stack, so it is destroyed first and its reference is gone
    // before the document is.
    ObjectWithFacesProviderPtr provider = MakeSubjectObjectWithFacesProvider(DocumentPtr(&doc));
    EXPECT_TRUE(provider->Keys().isEmpty());
    EXPECT_TRUE(provider->ImageMap().isEmpty());
    // The result is used without a null check: a key with no matched images still has to give an
    // object, one with an empty image list.
    EXPECT_TRUE(provider->Object(QStringLiteral("K1"))->Images().isEmpty());
}

TEST_F(SubjectsWithFaces, SubjectsWithImagesAreListedByKeyAndKeepTheJobAsItWasAtFirstUse)
{
    CTheDocument doc(kJobFile);
    const QList<CObjectID> images = NewJob(doc, QStringLiteral("Faces.qwf"), 3);
    // The subject with the later key is created first, so a list in creation order would be b2, B1
    // and fail the check on Keys.
    const CObjectID b = doc.CreateSubject(CObjectID(), QStringLiteral("B"), CDetailsValues(), QStringLiteral("b2"));
    const CObjectID a = doc.CreateSubject(CObjectID(), QStringLiteral("A"), CDetailsValues(), QStringLiteral("B1"));
    // This subject gets no image, so its key has to be absent from the list.
    doc.CreateSubject(CObjectID(), QStringLiteral("C"), CDetailsValues(), QStringLiteral("C3"));
    doc.MatchImageToSubject(1, b);
    doc.MatchImageToSubject(2, b);
    doc.MatchImageToSubject(3, a);
    const DocumentPtr ptr(&doc);
    ObjectWithFacesProviderPtr provider = MakeSubjectObjectWithFacesProvider(ptr);
    // Texts compare by code units: upper case before lower case.
    EXPECT_EQ(provider->Keys(), (QList<QVariant>{QStringLiteral("B1"), QStringLiteral("b2")}));
    const ObjectWithFacesPtr object = provider->Object(QStringLiteral("b2"));
    EXPECT_EQ(object->Key(), QVariant(QStringLiteral("b2")));
    EXPECT_EQ(object->DisplayName(), doc.GetSubjectDisplayName(b));
    // Fatal, because the next line takes the first image.
    ASSERT_EQ(object->Images().size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<JobImageWithFaces>(object->Images()[0])->Image(), images[0]);
    EXPECT_TRUE(object->Document() == ptr);
    // A pointer cast gives null where the interface is absent, while the reference casts further
    // down would throw.
    EXPECT_NE(dynamic_cast<IdentifiableObjectWithFaces*>(object.get()), nullptr);
    EXPECT_NE(dynamic_cast<CopyableObjectWithFaces*>(object.get()), nullptr);

    // A job file keeps no face identifiers: the one given is not kept, and none is answered.
    dynamic_cast<IdentifiableObjectWithFaces&>(*object).SetIdentifier(QStringLiteral("face-7"));
    EXPECT_EQ(dynamic_cast<IdentifiableObjectWithFaces&>(*object).Identifier(), QString());

    // Gives b a third image after the map was built. A map made now would list three images under
    // b2, so the 2 expected below shows that the first one is still in use.
    doc.MatchImageToSubject(3, b);
    EXPECT_EQ(provider->ImageMap().value(QStringLiteral("b2")).size(), 2) << "built once, at first use";
    EXPECT_TRUE(provider->Object(QStringLiteral("zz"))->Images().isEmpty());
}

TEST_F(SubjectsWithFaces, CopyingFindsTheTargetFolderOnlyWhenOneFolderHasTheName)
{
    // The folder search ignores case and wants exactly one hit. "Class B" against "Class A" and
    // "class b" gives index 1; "Class A" against "Class A" and "CLASS A" has two hits and gives
    // -1, although one is spelt exactly alike.
    struct Case {
        const char* name;
        const char* home;
        QStringList targetFolders;
        int expectedFolder; // index into targetFolders, -1 none
    } cases[] = {
        {"one match in other case", "Class B", {"Class A", "class b"}, 1},
        {"two matches", "Class A", {"Class A", "CLASS A"}, -1},
        {"no match", "Class C", {"Class A"}, -1},
        {"no home folder", "", {"Class A"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both documents end with the loop pass, before the next row creates jobs under the same
        // file names.
        CTheDocument source(kJobFile);
        NewJob(source, QStringLiteral("Source.qwf"), 1);
        const QString home = QString::fromUtf8(c.home);
        // An empty name stands for no home folder at all, not for a folder with an empty name.
        const CObjectID folder = home.isEmpty() ? CObjectID() : source.CreateFolder(CObjectID(), home, CDetailsValues(), QString());
        const CObjectID subject = source.CreateSubject(folder, QStringLiteral("Pat"), CDetailsValues(), QStringLiteral("P1"));
        source.MatchImageToSubject(1, subject);

        CTheDocument target(kJobFile);
        NewJob(target, QStringLiteral("Target.qwf"), 0);
        QList<CObjectID> folders;
        for (const QString& name : c.targetFolders)
            folders << target.CreateFolder(CObjectID(), name, CDetailsValues(), QString());
        // The search is checked apart from the copy, so a failure tells which of the two went
        // wrong. It answers with the folder's id as text, empty for no hit or several.
        EXPECT_EQ(FindFolderByName(DocumentPtr(&target), home),
                  c.expectedFolder < 0 ? QString() : folders[c.expectedFolder].Text());

        ObjectWithFacesProviderPtr provider = MakeSubjectObjectWithFacesProvider(DocumentPtr(&source));
        const CTypedObjectID copied =
            dynamic_cast<CopyableObjectWithFaces&>(*provider->Object(QStringLiteral("P1"))).CopyTo(DocumentPtr(&target));
        EXPECT_EQ(copied.type, OT_SUBJECT);
        ASSERT_TRUE(target.SubjectExists(copied.key));
        // A missing or ambiguous folder does not stop the copy: the subject is still created in
        // the target, only without a home folder.
        EXPECT_EQ(target.GetSubjectHomeFolder(copied.key), c.expectedFolder < 0 ? CObjectID() : folders[c.expectedFolder]);
    }
}

TEST_F(SubjectsWithFaces, TheIdentifyObjectCarriesTheSubjectsNamesIdAndFolderInOrder)
{
    struct Case {
        const char* name;
        const char* folder;
    } cases[] = {
        {"in a folder", "Class 3"},
        {"without a home folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        NewJob(doc, QStringLiteral("Identify.qwf"), 1);
        doc.SetItemDetailFields(Fields({{"L", "Lastname"}, {"F", "Firstname"}, {"U", "id"}}));
        const QString folderName = QString::fromUtf8(c.folder);
        const CObjectID folder =
            folderName.isEmpty() ? CObjectID() : doc.CreateFolder(CObjectID(), folderName, CDetailsValues(), QString());
        // The subject's own name is left empty, so Smith and Ann can only come from the detail
        // values.
        const CObjectID subject =
            doc.CreateSubject(folder, QString(), Values({{"L", "Smith"}, {"F", "Ann"}, {"U", "X-17"}}), QStringLiteral("S1"));
        doc.MatchImageToSubject(1, subject);
        ObjectWithFacesProviderPtr provider = MakeSubjectObjectWithFacesProvider(DocumentPtr(&doc));
        const ObjectWithFacesPtr object = provider->Object(QStringLiteral("S1"));
        ASSERT_NE(dynamic_cast<IdentifiableObjectWithFaces*>(object.get()), nullptr);
        const IdentifyObjectPtr target = object->IdentifyData();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetType(), 2);
        // The texts keep their places: in a folder they are Smith, Ann, X-17, Class 3 and an empty
        // one. Without a home folder the fourth is empty too, but the list still has five entries.
        EXPECT_EQ(target->Texts(), (QStringList{QStringLiteral("Smith"), QStringLiteral("Ann"), QStringLiteral("X-17"), folderName,
                                                QString()}));
    }
}

TEST_F(SubjectsWithFaces, CopyingCarriesTheDetailsValuesUnderTheTargetsFieldsOfTheSameName)
{
    CTheDocument source(kJobFile);
    NewJob(source, QStringLiteral("ValuesSource.qwf"), 1);
    source.SetItemDetailFields(Fields({{"L", "Lastname"}, {"N", "Note"}, {"X", "Only here"}}));
    const CObjectID subject = source.CreateSubject(
        CObjectID(), QString(), Values({{"L", "Smith"}, {"N", "left-handed"}, {"X", "dropped"}}), QStringLiteral("P1"));
    source.MatchImageToSubject(1, subject);

    CTheDocument target(kJobFile);
    NewJob(target, QStringLiteral("ValuesTarget.qwf"), 0);
    // Other ids, other order, names in other case: matched by name.
    target.SetItemDetailFields(Fields({{"TN", "note"}, {"TL", "Lastname"}, {"TY", "Only there"}}));

    ObjectWithFacesProviderPtr provider = MakeSubjectObjectWithFacesProvider(DocumentPtr(&source));
    const ObjectWithFacesPtr object = provider->Object(QStringLiteral("P1"));
    ASSERT_NE(dynamic_cast<CopyableObjectWithFaces*>(object.get()), nullptr);
    const CTypedObjectID copied = dynamic_cast<CopyableObjectWithFaces&>(*object).CopyTo(DocumentPtr(&target));
    ASSERT_TRUE(target.SubjectExists(copied.key));
    // The copy is read by the target's ids: Smith went in under L and comes out under TL, and the
    // note moves from N to TN although the field names differ in case.
    EXPECT_EQ(Text(target.GetSubjectDetail(copied.key, CObjectID(QStringLiteral("TL")))), QStringLiteral("Smith"));
    EXPECT_EQ(Text(target.GetSubjectDetail(copied.key, CObjectID(QStringLiteral("TN")))), QStringLiteral("left-handed"));
    EXPECT_EQ(Text(target.GetSubjectDetail(copied.key, CObjectID(QStringLiteral("TY")))), QString());
    EXPECT_EQ(Text(target.GetSubjectDetail(copied.key, CObjectID(QStringLiteral("X")))), QString()) << "no counterpart";
}

TEST_F(SubjectsWithFaces, TransferredValuesFollowTheSourceFieldsAndAFolderNameIsTrimmed)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, QStringLiteral("Transfer.qwf"), 0);
    const CDetailsFields source = Fields({{"L", "Lastname"}, {"N", "Note"}, {"X", "Only here"}});
    doc.SetItemDetailFields(source);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Class 4A"), CDetailsValues(), QString());
    const CObjectID subject =
        doc.CreateSubject(room, QString(), Values({{"L", "Smith"}, {"N", "left-handed"}, {"X", "dropped"}}), QStringLiteral("P1"));
    // The target is given only as a list of fields, so no second job is needed; the values are
    // read from the subject in doc by the source's field ids.
    const CDetailsValues moved = TransferDetailsValues(DocumentPtr(&doc), CTypedObjectID(OT_SUBJECT, subject), source,
                                                       Fields({{"TN", "NOTE"}, {"TL", "lastname"}, {"TY", "Only there"}}));
    EXPECT_EQ(Text(moved.GetValue(CObjectID(QStringLiteral("TL")))), QStringLiteral("Smith"));
    EXPECT_EQ(Text(moved.GetValue(CObjectID(QStringLiteral("TN")))), QStringLiteral("left-handed"));
    // HasValue tells a value that was never set from an empty one, which reading through Text
    // cannot.
    EXPECT_FALSE(moved.HasValue(CObjectID(QStringLiteral("TY"))));
    EXPECT_FALSE(moved.HasValue(CObjectID(QStringLiteral("X")))) << "a name the target lacks is skipped";

    // Spaces and the tab are trimmed before the comparison without case, so this finds "Class 4A".
    // A name of blanks alone finds no folder and gives an empty text.
    EXPECT_EQ(FindFolderByName(DocumentPtr(&doc), QStringLiteral("  class 4a\t")), room.Text());
    EXPECT_EQ(FindFolderByName(DocumentPtr(&doc), QStringLiteral("   ")), QString());
}

} // namespace
