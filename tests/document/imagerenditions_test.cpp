// Stored (not linked) images of a job file: their final and draft renditions after save and
// reopen, the processed objects made from the draft, the full object, and the face checks of
// matched images on faces the job keeps.
#include "core/myexception.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "model/orientation.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/bitmap.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// This number is passed to the constructor of each CTheDocument in these tests, both when a job is
// made and when it is opened again.
constexpr int kJobFileImagerenditions = 2;
// The budget is used twice: as the DraftSize attribute of a new job and in the call that works out
// the expected draft size. Both must use the same number, or the size comparisons after the reopen
// would fail.
constexpr int kDraftBytesImagerenditions = 3600;

// PNG loses nothing, so the imported file has exactly the colour given. The check is an EXPECT
// because gtest's ASSERT macros need a function that returns void, and this one returns the path.
QString WritePictureImagerenditions(const QString& folder, const char* name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The size is taken from the converted pixels, so a size check also shows that the bitmap can be
// turned into a QImage.
QSize SizeOfImagerenditions(const ComPtr<zorImage::IBitmap>& bitmap)
{
    return BitmapToQImage(bitmap.Get()).size();
}

class ImageRenditions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    // The import state is reached through a reference and outlives a single test, so it is put
    // back to its defaults here. Otherwise what one test imported could influence the next.
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        GetImagesImportState() = ImagesImportState();
        m_pictures = testenv::NewFolder(QStringLiteral("renditions"));
    }
    // Returns void so that ASSERT_TRUE can be used. The tests later reopen or edit the job by the
    // same name inside m_folder, so the name given here must match the path they build.
    void NewJob(CTheDocument& doc, const char* name)
    {
        JobAttributes attributes;
        attributes.insert(QStringLiteral("DraftSize"), kDraftBytesImagerenditions);
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + QString::fromLatin1(name), 0, attributes, false));
    }
    QString m_folder;
    QString m_pictures;
};

} // namespace

TEST_F(ImageRenditions, StoredImagesKeepFinalAndDraftAcrossSaveAndReopen)
{
    const QSize full(120, 80);
    const QSize draft = ShrinkSizeToBudget(120, 80, 3, kDraftBytesImagerenditions);
    // If the budget did not make the picture smaller, draft and full would be the same size and
    // the checks below could not tell which rendition came back.
    ASSERT_LT(draft.width(), full.width());
    const QString path = m_folder + QStringLiteral("/Stored.qwf");
    const QString stored = WritePictureImagerenditions(m_pictures, "stored.png", full, QColor(200, 40, 40));
    const QString linked = WritePictureImagerenditions(m_pictures, "linked.png", full, QColor(40, 40, 200));
    {
        // The job lives in its own block and is closed before the picture files are removed, so
        // what is read later can come only from the saved job file.
        CTheDocument doc(kJobFileImagerenditions);
        NewJob(doc, "Stored.qwf");
        // The last argument chooses between the two kinds: false stores the picture in the job,
        // true links to its file. The order of the two imports also fixes the positions 1 and 2
        // asked for after the reopen.
        ImportImageFile(doc, stored, false);
        ImportImageFile(doc, linked, true);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    // The stored image needs its file no more; the linked one now has none.
    ASSERT_TRUE(QFile::remove(stored));
    ASSERT_TRUE(QFile::remove(linked));
    CTheDocument doc(kJobFileImagerenditions);
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    const CObjectID image = doc.GetImageAt(-2, 1);
    const CObjectID outside = doc.GetImageAt(-2, 2);

    const QImage original = BitmapToQImage(doc.GetOriginalImage(image).Get());
    ASSERT_EQ(original.size(), full);
    // The colour need not come back exactly: a red of 200 may read as anything from 192 to 208.
    EXPECT_NEAR(qRed(original.pixel(60, 40)), 200, 8);
    EXPECT_EQ(SizeOfImagerenditions(doc.GetExternalImage(image)), full);
    EXPECT_EQ(SizeOfImagerenditions(doc.GetImageBitmap(image, 1, 0)), draft);
    EXPECT_EQ(doc.CheckImageFile(image), S_OK);
    EXPECT_EQ(SizeOfImagerenditions(doc.GetImageFullObject(image, 1)), full);

    // Nothing is cached before the first object is asked for; afterwards every code answers.
    EXPECT_FALSE(doc.GetImageDefaultBitmap(image, 1, ImageObjectUnprocessed));
    ComPtr<zorImage::IBitmap> object = doc.GetImageObject(image, 1, ImageObjectKeyedDraft);
    ASSERT_TRUE(object);
    // The pointer kept in object is compared by address in the loop below, so equal pixels in a
    // second bitmap would not be enough.
    EXPECT_EQ(SizeOfImagerenditions(object), draft);
    for (int code = 0; code <= 4; ++code) {
        SCOPED_TRACE(code);
        // No key and no turn: every form is the stored draft itself.
        EXPECT_EQ(doc.GetImageDefaultBitmap(image, 1, code).Get(), object.Get());
    }
    // The valid codes run from 0 to 4, and these two lie just outside at either end. ADD_FAILURE
    // is reached only if the call returns, and an exception of another type would fail the test
    // too.
    for (int code : {-1, 5}) {
        try {
            doc.GetImageDefaultBitmap(image, 1, code);
            ADD_FAILURE() << "code " << code;
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_UNEXPECTED);
        }
    }
    // With 2 as the second argument both calls answer with an empty pointer and do not throw,
    // unlike a code that is out of range.
    EXPECT_FALSE(doc.GetImageDefaultBitmap(image, 2, ImageObjectKeyedFull));
    EXPECT_FALSE(doc.GetImageObject(image, 2, ImageObjectKeyedFull));
    EXPECT_FALSE(doc.GetImageMaskBitmap(image, 1));
    // The last argument picks the rendition whose size is given: 0 the draft, 1 the full picture.
    EXPECT_EQ(doc.GetImageSize(image, 0), draft);
    EXPECT_EQ(doc.GetImageSize(image, 1), full);

    // The linked image shows its stored draft; its full object needs the file.
    EXPECT_EQ(SizeOfImagerenditions(doc.GetImageObject(outside, 1, ImageObjectRenderDraft)), draft);
    try {
        doc.GetImageFullObject(outside, 1);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_CANNOT_FIND_IMAGE_FILE);
    }
    EXPECT_EQ(doc.CheckImageFile(outside), E_CANNOT_FIND_IMAGE_FILE);
}

TEST_F(ImageRenditions, ObjectsFollowTheImagesTurnAndChromaKey)
{
    CTheDocument doc(kJobFileImagerenditions);
    NewJob(doc, "Keyed.qwf");
    const CObjectID image = ImportImageFile(doc, WritePictureImagerenditions(m_pictures, "green.png", QSize(100, 60), QColor(0, 200, 0)), false);
    // The size is taken before any turn, as the measure for the turned, the unprocessed and the
    // keyed draft below.
    const QSize draft = SizeOfImagerenditions(doc.GetImageObject(image, 1, ImageObjectKeyedDraft));

    // Angles are in tenths of a degree, so 450 is 45 degrees. A 100 x 60 picture then needs a box
    // of (100 + 60) * 0.707, about 113 on each side, which is why both width and height must grow.
    doc.SetImageRotate(image, 450);
    const QSize turned = SizeOfImagerenditions(doc.GetImageObject(image, 1, ImageObjectKeyedDraft));
    EXPECT_GT(turned.width(), draft.width());
    EXPECT_GT(turned.height(), draft.height());
    EXPECT_EQ(SizeOfImagerenditions(doc.GetImageObject(image, 1, ImageObjectUnprocessed)), draft) << "code 0 is the unprocessed draft";
    const QSize fullTurned = SizeOfImagerenditions(doc.GetImageFullObject(image, 1));
    EXPECT_GT(fullTurned.width(), 100);
    // SetImageRotate adds to the present turn: 450 and then -450 leave none. The size checks on
    // the keyed pictures below rely on this.
    doc.SetImageRotate(image, -450);

    CChromaKey key;
    key.on = 1;
    key.value = 1; // green
    doc.SetImageChromaKey(image, key);
    // The same image is asked for under two codes with the key switched on. The keyed draft has
    // its green made transparent, while the other form stays opaque, so the key must follow the
    // code and not be applied to both.
    const QImage keyed = BitmapToQImage(doc.GetImageObject(image, 1, ImageObjectKeyedDraft).Get());
    const QImage plain = BitmapToQImage(doc.GetImageObject(image, 1, ImageObjectKeyedFull).Get());
    ASSERT_EQ(keyed.size(), draft);
    EXPECT_EQ(qAlpha(keyed.pixel(draft.width() / 2, draft.height() / 2)), 0);
    EXPECT_EQ(qAlpha(plain.pixel(draft.width() / 2, draft.height() / 2)), 255);
    // The full object takes the key as well. Its size of 100 x 60 also shows that no part of the
    // earlier turn is left.
    const QImage fullKeyed = BitmapToQImage(doc.GetImageFullObject(image, 1).Get());
    ASSERT_EQ(fullKeyed.size(), QSize(100, 60));
    EXPECT_EQ(qAlpha(fullKeyed.pixel(50, 30)), 0);
}

// The full picture for output is the stored JPEG undecoded: decoded whole it is the stored original
// byte for byte, and a draw that shrinks it may take it at half its size; once the image's turn
// changes its pixels it is its pixels alone.
TEST_F(ImageRenditions, TheFullPictureForOutputIsDecodedAtTheSizeADrawNeedsUntilItsPixelsChange)
{
    CTheDocument doc(kJobFileImagerenditions);
    NewJob(doc, "Undecoded.qwf");
    const QString photograph = m_pictures + QStringLiteral("/cage-1.jpg");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/test/cage-1.jpg"), photograph));
    const CObjectID image = ImportImageFile(doc, photograph, false);
    // The size is read from the photograph itself, so the expectations hold without its dimensions
    // being written here.
    const QSize size = QImage(photograph).size();
    struct Case {
        const char* name;
        int rotation;
        int by; // the reduction a draw at 0.3 of the size gets
    } cases[] = {{"as stored", 0, 2}, {"turned by the image's rotation", 450, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetImageRotate(image, c.rotation);
        ComPtr<zorImage::IBitmap> full = doc.GetImageFullObject(image, 1);
        ASSERT_TRUE(full);
        zorImage::Bitmap* impl = nullptr;
        // QueryInterface adds a reference, which is given back at once. The plain pointer impl
        // stays valid because full still holds the object, so it must not be used after full goes
        // out of scope.
        ASSERT_EQ(full->QueryInterface(zorImage::IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl)), S_OK);
        impl->Release();
        int by = 0;
        // Half the size is still more than the 0.3 the draw needs, while a quarter, 0.25, would be
        // too little. The stored picture is therefore reduced by 2; the turned one has its pixels
        // already and comes back unreduced, with by at 1.
        const QImage reduced = impl->PixelsReducedFor(0.3, &by);
        EXPECT_EQ(by, c.by);
        if (c.by == 2) {
            // Odd sides round up when halved: 101 pixels become 51.
            EXPECT_EQ(reduced.size(), QSize((size.width() + 1) / 2, (size.height() + 1) / 2));
            const QImage original = BitmapToQImage(doc.GetOriginalImage(image).Get());
            // Comparing after the reduced read shows that the reduction did not change the full
            // bitmap: it still decodes to the original, pixel for pixel.
            EXPECT_EQ(BitmapToQImage(full.Get()), original);
        } else {
            // Turned by 45 degrees: the whole turned picture, larger than the photograph.
            EXPECT_GT(reduced.width(), size.width());
        }
        // Since turns add up, the opposite turn brings the image back to its starting position for
        // the next case.
        doc.SetImageRotate(image, -c.rotation);
    }
}

namespace {

// Templates are one byte: a person's number; the similarity falls with the distance of two numbers.
class ByteMatcher : public FaceMatcher {
public:
    // Both templates must hold at least one byte, because at(0) on an empty array is out of range.
    // Faces without a template therefore have to be sorted out before the matcher is called.
    double Similarity(const QByteArray& a, const QByteArray& b) override
    {
        ++calls;
        return 1.0 - std::abs(int(a.at(0)) - int(b.at(0))) / 100.0;
    }
    int calls = 0;
};

// A negative person leaves the template empty, which stands for a face without one. An eye flag of
// 0 marks a valid reading; the eye case with flags 1 and 2 expects its high values to be ignored.
ImageFace FaceImagerenditions(int person, int leftFlag, double left, int rightFlag, double right)
{
    ImageFace face;
    if (person >= 0)
        face.templateValue = QByteArray(1, char(person));
    face.leftEye = {leftFlag, left};
    face.rightEye = {rightFlag, right};
    return face;
}

} // namespace

TEST_F(ImageRenditions, FaceChecksOfMatchedImages)
{
    // The options are shared through a reference, so they are reset first and then given the two
    // thresholds on which the numbers below depend.
    GetFaceCheckOptions() = FaceCheckOptions();
    GetFaceCheckOptions().FaceEyesClosed = 0.5;
    GetFaceCheckOptions().FaceTemplateSame = 0.9;
    CTheDocument doc(kJobFileImagerenditions);
    NewJob(doc, "Faces.qwf");
    CObjectIDList images;
    // The temporary made by toLatin1 lives until the end of the whole statement, so the name
    // pointer is good throughout the import.
    for (int n = 0; n < 4; ++n)
        images << ImportImageFile(doc, WritePictureImagerenditions(m_pictures, QStringLiteral("f%1.png").arg(n).toLatin1().constData(),
                                                    QSize(20, 20), QColor(n * 50, 0, 0)),
                                  false);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QStringLiteral("s"), CDetailsValues(), QString());
    const CTypedObjectID object(OT_SUBJECT, subject);
    // Images are matched by their position, counted from 1, while the lists here count from 0. The
    // checks below take keys[n] to be the match of images[n].
    for (int n = 1; n <= 4; ++n)
        doc.MatchImageToSubject(n, subject);
    const CObjectIDList keys = doc.GetSubjectMatchImages(subject);
    ASSERT_EQ(keys.size(), 4);

    // One valid eye is enough to count as closed, and a value equal to the threshold already does:
    // 0.5 against FaceEyesClosed of 0.5 gives true.
    struct EyeCase {
        const char* name;
        ImageFace face;
        bool closed;
    } eyeCases[] = {
        {"both open", FaceImagerenditions(1, 0, 0.1, 0, 0.2), false},
        {"left closed", FaceImagerenditions(1, 0, 0.5, 0, 0.2), true},
        {"right closed", FaceImagerenditions(1, 0, 0.1, 0, 0.9), true},
        {"closed but invalid", FaceImagerenditions(1, 1, 0.9, 2, 0.9), false},
    };
    for (const EyeCase& c : eyeCases) {
        SCOPED_TRACE(c.name);
        // An open face is put first and the case's face second, so a check that looked at the
        // first face alone would miss the closed eyes.
        doc.SetImageFaces(images[0], {FaceImagerenditions(1, 0, 0.0, 0, 0.0), c.face});
        EXPECT_EQ(doc.HasClosedEyesFace(keys[0]), c.closed);
        EXPECT_EQ(doc.HasMatchedImageWithClosedEyes(object), c.closed);
    }
    doc.SetImageFaces(images[0], {});
    EXPECT_FALSE(doc.HasMatchedImageWithClosedEyes(object));

    ByteMatcher matcher;
    doc.SetImageFaces(images[0], {FaceImagerenditions(10, 0, 0, 0, 0)});
    doc.SetImageFaces(images[1], {FaceImagerenditions(15, 0, 0, 0, 0)});
    doc.SetImageFaces(images[2], {FaceImagerenditions(19, 0, 0, 0, 0)});
    doc.SetImageFaces(images[3], {FaceImagerenditions(-1, 0, 0, 0, 0)});
    // 10 scores 0.95 with 15 and 0.91 with 19: one person; the image without a template is passed.
    EXPECT_FALSE(doc.IsFaceUnlikeSubject(keys[0], &matcher));
    doc.SetImageFaces(images[2], {FaceImagerenditions(21, 0, 0, 0, 0)});
    EXPECT_TRUE(doc.IsFaceUnlikeSubject(keys[0], &matcher)) << "0.89 is below FaceTemplateSame";
    // 21 against 15 scores 0.94 and passes, but 21 against 10 scores 0.89, so one unlike image
    // among the matches is enough.
    EXPECT_TRUE(doc.IsFaceUnlikeSubject(keys[2], &matcher)) << "and the other way round";
    EXPECT_FALSE(doc.IsFaceUnlikeSubject(keys[3], &matcher)) << "no template of its own";
    // Without a matcher and without a face service the checks answer false.
    SetFacesServiceProvider({});
    // The provider was emptied just above, so a null matcher has no service to fall back on.
    EXPECT_FALSE(doc.IsFaceUnlikeSubject(keys[0], nullptr));
    EXPECT_FALSE(doc.HasImageUnlikePrimary(object, nullptr));

    // An image without a template differs from a primary with one.
    doc.SetMatchPrimary(keys[0], true);
    // The comparisons that follow are against images[0], person 10, so it must really have become
    // the primary.
    ASSERT_EQ(doc.GetObjectImage(object), images[0]);
    // Person 12 scores 0.98 against the primary, where the earlier 21 scored 0.89. With that
    // difference gone, the missing template of images[3] is the only reason left for a true
    // answer.
    doc.SetImageFaces(images[2], {FaceImagerenditions(12, 0, 0, 0, 0)});
    EXPECT_TRUE(doc.HasImageUnlikePrimary(object, &matcher));
    // Now 15, 12 and 11 score 0.95, 0.98 and 0.99 against 10, all above 0.9.
    doc.SetImageFaces(images[3], {FaceImagerenditions(11, 0, 0, 0, 0)});
    EXPECT_FALSE(doc.HasImageUnlikePrimary(object, &matcher));
    EXPECT_GT(matcher.calls, 0);
    EXPECT_FALSE(doc.HasImageUnlikePrimary(CTypedObjectID(), &matcher));

    // The faces are the job's: they come back from the saved file.
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    CTheDocument again(kJobFileImagerenditions);
    ASSERT_TRUE(again.OpenDocument(m_folder + QStringLiteral("/Faces.qwf"), 0));
    // The subject's id from the first document still finds it here, and a false answer needs both
    // the primary and the templates back from the file.
    EXPECT_FALSE(again.HasImageUnlikePrimary(object, &matcher));
    // One new face changes both answers: 50 against 10 scores 0.6, below 0.9, and the left eye at
    // 0.7 is above 0.5.
    again.SetImageFaces(images[1], {FaceImagerenditions(50, 0, 0.7, 0, 0)});
    EXPECT_TRUE(again.HasImageUnlikePrimary(object, &matcher));
    EXPECT_TRUE(again.HasMatchedImageWithClosedEyes(object));
}

TEST_F(ImageRenditions, AnUnreadableDraftFailsWithOneErrorType)
{
    const QString path = m_folder + QStringLiteral("/Unreadable.qwf");
    const QString picture = WritePictureImagerenditions(m_pictures, "unreadable.png", QSize(40, 30), QColor(10, 200, 10));
    // The element's path contains the image's id, known only while the job is open, but it is
    // needed after the job is closed to edit the file directly.
    QString element;
    {
        CTheDocument doc(kJobFileImagerenditions);
        NewJob(doc, "Unreadable.qwf");
        ImportImageFile(doc, picture, false);
        element = QStringLiteral("@Images-Individual/-%1/@Bitmap-Draft").arg(doc.GetImageAt(-2, 1).Text());
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    const QByteArray good = OleStream(path, element);
    // The length 6 is given because the zero byte belongs to the magic, and a QByteArray made from
    // the bare literal would stop before it.
    ASSERT_TRUE(good.startsWith(QByteArray("<zor>\0", 6)));
    // The magic takes bytes 0 to 5 and the schema bytes 6 and 7. So 3 bytes end inside the magic,
    // 7 inside the schema, and 8 are a whole header with nothing behind it.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* what; // what the message says is wrong; null: the engine's own words
    } cases[] = {
        {"bad magic", QByteArray("<zap>\0", 6) + good.mid(6), "it does not start as a picture does"},
        {"cut inside the magic", good.left(3), "it is cut short"},
        {"cut inside the schema", good.left(7), "it is cut short"},
        {"good magic, bytes the engine cannot read", good.left(8) + QByteArray(64, '\x11'), nullptr},
        {"good magic, nothing after the schema", good.left(8), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the good bytes, so the damage does not add up. The file is edited
        // while no document has it open, which is why the loop closes the job at its end.
        ASSERT_TRUE(ReplaceStream(path, element, c.bytes));
        CTheDocument doc(kJobFileImagerenditions);
        // Opening succeeds even with a bad draft; the error comes when the picture is asked for.
        ASSERT_TRUE(doc.OpenDocument(path, 0));
        const CObjectID image = doc.GetImageAt(-2, 1);
        try {
            doc.GetImageBitmap(image, 1, 0);
            ADD_FAILURE() << "a damaged draft was read";
        } catch (const CMyException& e) {
            // One error code for every kind of damage, with words that name the image.
            EXPECT_EQ(e.Error(), E_FAIL);
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.startsWith(QStringLiteral("The stored draft picture of image unreadable.png (%1) is damaged: ")
                                               .arg(image.Text())))
                << e.what();
            // Words that come from the engine are not compared. "damaged: " is 9 characters long,
            // so a size beyond its start plus 12 means at least 4 characters of explanation
            // follow.
            if (c.what)
                EXPECT_TRUE(message.endsWith(QString::fromLatin1(c.what) + QLatin1Char('.'))) << e.what();
            else
                EXPECT_GT(message.size(), message.indexOf(QStringLiteral("damaged: ")) + 12) << e.what();
        }
        ASSERT_TRUE(doc.CloseDocument());
    }
}

TEST_F(ImageRenditions, AJobWithADamagedRenditionOpensReportsItAndSavesWhole)
{
    const QString path = m_folder + QStringLiteral("/Damaged.qwf");
    CObjectID damaged, kept;
    {
        CTheDocument doc(kJobFileImagerenditions);
        NewJob(doc, "Damaged.qwf");
        ImportImageFile(doc, WritePictureImagerenditions(m_pictures, "one.png", QSize(120, 80), QColor(200, 0, 0)), false);
        ImportImageFile(doc, WritePictureImagerenditions(m_pictures, "two.png", QSize(120, 80), QColor(0, 0, 200)), false);
        damaged = doc.GetImageAt(-2, 1);
        kept = doc.GetImageAt(-2, 2);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    const QString draft = QStringLiteral("@Images-Individual/-%1/@Bitmap-Draft").arg(damaged.Text());
    // The chain is broken after the job is closed, and only for the first image's draft, so the
    // second image and both final renditions serve as the intact counterpart.
    ASSERT_TRUE(BreakStreamChain(path, draft));

    // Both ways of opening must report the same damage. Neither pass saves, so the file is still
    // broken for the second pass and for the save that follows.
    struct Case {
        const char* name;
        OpenFlags flags;
    } cases[] = {{"read-only", OpenReadOnly}, {"writable", OpenFlags(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileImagerenditions);
        ASSERT_TRUE(doc.OpenDocument(path, c.flags));
        // The lists of damage belong to the QWF implementation and not to CTheDocument, so the
        // cast must succeed before they can be read.
        auto* job = dynamic_cast<CTheDocumentQWF*>(doc.Impl());
        ASSERT_TRUE(job);
        EXPECT_EQ(job->DamagedElements(), QStringList{draft});
        EXPECT_EQ(job->DamagedImages(), ObjectIDSet{damaged});
        EXPECT_EQ(doc.CheckImageFile(damaged), STG_E_DOCFILECORRUPT);
        EXPECT_EQ(doc.CheckImageFile(kept), S_OK);
        EXPECT_EQ(doc.GetImageCount(-2), 2);
        EXPECT_TRUE(doc.GetImageBitmap(kept, 1, 0));
        // The damage is confined to one picture: the job opens, both images are counted, and only
        // a request for the broken draft throws.
        EXPECT_THROW(doc.GetImageBitmap(damaged, 1, 0), CMyException);
        // The final rendition of the damaged image was not hit and still reads.
        EXPECT_EQ(SizeOfImagerenditions(doc.GetOriginalImage(damaged)), QSize(120, 80));
        ASSERT_TRUE(doc.CloseDocument());
    }
    {
        // A save of the writable job leaves the damage out.
        CTheDocument doc(kJobFileImagerenditions);
        ASSERT_TRUE(doc.OpenDocument(path, 0));
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    const QStringList listing = OleListing(path);
    // The listing is joined into one text, so the path is found wherever it stands in a line. The
    // check after it makes sure the other image's draft was not dropped as well.
    EXPECT_FALSE(listing.join('\n').contains(draft)) << listing.join('\n').toStdString();
    EXPECT_TRUE(listing.join('\n').contains(QStringLiteral("-%1/@Bitmap-Draft").arg(kept.Text())));
    CTheDocument doc(kJobFileImagerenditions);
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    auto* job = dynamic_cast<CTheDocumentQWF*>(doc.Impl());
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->DamagedElements().isEmpty());
    EXPECT_TRUE(doc.GetImageBitmap(kept, 1, 0));
    EXPECT_EQ(SizeOfImagerenditions(doc.GetOriginalImage(damaged)), QSize(120, 80));
    try {
        doc.GetImageBitmap(damaged, 1, 0);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        // Before the save the image was reported as corrupt; now its draft is simply absent from
        // the file, so the error is that of a missing stream.
        EXPECT_EQ(e.Error(), STG_E_FILENOTFOUND);
    }
}
