// The media topics of a job file through the document with the real back end: backgrounds and
// masks as raster pairs, graphics kept once per content and purged when the details no longer use
// them, the job's notes, the knockout provider, the identify iterator, and the image changes that
// must keep numbering and matches in step through save and a reopen in a second process.
#include "core/myexception.h"
#include "document/backgrounderrorhandler.h"
#include "document/documentevents.h"
#include "document/identify.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/knockoutprovider.h"
#include "document/knownobjects.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "model/details.h"
#include "model/detailsfields.h"
#include "platform/com/bstr.h"
#include "platform/storage/storage.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/recordingbackend.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace jobfiletest;

namespace {

// A document built with this number has a CTheDocumentQWF behind it, which is what JobFile below
// relies on.
constexpr int kJobFileJobmedia = 2;
// The two texts are compared exactly by ExpectRefused. They tell a damaged file from one of a
// newer layout, since both come with the same error code.
const QString kInvalidJobmedia = QStringLiteral("Cannot open file as it is invalid.");
const QString kNewerJobmedia = QStringLiteral("Cannot open file as it was created in a more recent version of the application.");
// Names the environment variable that carries the job's path to the second process. The reopen
// test skips itself when it is not set.
const char* const kSequenceJob = "ORVANTA_MEDIA_SEQUENCE_JOB";

// With alpha set, the top row becomes fully transparent and the rest stays opaque. Tests can then
// tell a kept alpha channel by two pixels, for example (0, 0) with alpha 0 and (0, 5) with 255.
QImage PictureJobmedia(int width, int height, QColor colour, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(colour);
    if (alpha)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, 0, qRgba(0, 0, 0, 0));
    return image;
}

ComPtr<zorImage::IBitmap> Raster(const QImage& image)
{
    return BitmapFromQImage(image);
}

// A null bitmap gives the invalid default QSize, so a missing picture fails a size comparison and
// does not crash the test.
QSize SizeOfJobmedia(zorImage::IBitmap* bitmap)
{
    return bitmap ? BitmapToQImage(bitmap).size() : QSize();
}

// The space after the element is part of the match. It keeps an element such as "-1" from being
// taken for a longer one such as "-10".
bool ListedJobmedia(const QStringList& listing, const QString& element)
{
    return std::any_of(listing.begin(), listing.end(), [&](const QString& l) { return l.startsWith(element + QLatin1Char(' ')); });
}

// Removes one element of a closed job file through our compound-file layer.
bool DestroyElement(const QString& path, const QString& storage, const QString& element)
{
    ComPtr<IStorage> root, child;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
        return false;
    if (FAILED(root->OpenStorage(storage, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, child.ReleaseAndGetAddressOf())))
        return false;
    // The steps stop at the first failure, and the child storage is committed before the root that
    // contains it. The document must be closed, because both are opened for exclusive access.
    return SUCCEEDED(child->DestroyElement(element)) && SUCCEEDED(child->Commit(STGC_DEFAULT)) &&
           SUCCEEDED(root->Commit(STGC_DEFAULT));
}

// Reaches the operations that only the job file back end offers. A document of another kind throws
// here, so a wrong setup is reported as such and not as a null access later.
CTheDocumentQWF& JobFile(CTheDocument& doc)
{
    auto* backEnd = dynamic_cast<CTheDocumentQWF*>(doc.Impl());
    if (!backEnd)
        throw std::logic_error("not a job file");
    return *backEnd;
}

// Answers true to have the read tried again and false to give up. Without an onError function it
// gives up at once, which suits tests that only want the message.
struct RetryHandler : BackgroundErrorHandler {
    bool OnError(const QString& message) override
    {
        messages << message;
        // The message is added before the call, so onError receives the number of the failed
        // attempt starting with 1.
        return onError ? onError(messages.size()) : false;
    }
    QStringList messages;
    std::function<bool(int)> onError;
};

class JobMedia : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-media"));
        // The import state is global to the process and decides where new images go. It is reset
        // for each test because the sequence test changes it and could stop in between.
        GetImagesImportState() = ImagesImportState();
    }

    // Returns the path as the document reports it, for use after the document has been closed.
    QString NewJob(CTheDocument& doc, const char* name)
    {
        EXPECT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + QString::fromLatin1(name), 0, JobAttributes(), false));
        return doc.GetPathName();
    }

    // The format is given apart from the name and is JPG by default. JPG is lossy and has no
    // alpha, so tests that need exact pixels or transparency pass PNG.
    QString WritePicture(const QString& name, const QImage& image, const char* format = "JPG")
    {
        const QString path = m_pictures + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Expects the open to throw E_FILE_INVALID with the given text and the document to be closed
    // afterwards, so a partly read job is not left behind.
    void ExpectRefused(const QString& path, const QString& text)
    {
        CTheDocument doc(kJobFileJobmedia);
        try {
            doc.OpenDocument(path, OpenToWork);
            ADD_FAILURE() << "opened";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_FILE_INVALID);
            EXPECT_EQ(e.Message(), text);
        }
        EXPECT_FALSE(doc.IsOpen());
    }

    QString m_folder;
    QString m_pictures;
};

// A background is recognised by its picture: a second import returns the first id, keeps the first
// name and does not mark the job as modified.
TEST_F(JobMedia, BackgroundsAreKeptOncePerPictureAndSurviveReopen)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "Backgrounds.qwf");
    ASSERT_TRUE(doc.SaveDocument());

    ComPtr<zorImage::IBitmap> blue = Raster(PictureJobmedia(300, 200, Qt::blue));
    const CObjectID first = doc.ImportBackground(blue.Get(), QStringLiteral("Sky"), QString());
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.SaveDocument());
    // The same picture again: the same background, nothing changed.
    EXPECT_EQ(doc.ImportBackground(Raster(PictureJobmedia(300, 200, Qt::blue)).Get(), QStringLiteral("Other"), QString()), first);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetBackgroundName(first), QStringLiteral("Sky"));

    // Codes are found in id order; keys are the ids.
    const CObjectID nine = doc.ImportBackground(Raster(PictureJobmedia(20, 20, Qt::red)).Get(), QStringLiteral("Twin"), QStringLiteral("9"));
    // The key given at import becomes the id. Both are called "Twin", and the search by code
    // returns 9, because ids that are numbers are ordered by value; text order would have put 10
    // first.
    const CObjectID ten = doc.ImportBackground(Raster(PictureJobmedia(20, 20, Qt::green)).Get(), QStringLiteral("Twin"), QStringLiteral("10"));
    EXPECT_EQ(doc.FindBackgroundByCode(QStringLiteral("Twin")), nine);
    EXPECT_EQ(doc.FindBackgroundByKey(QStringLiteral("10")), ten);
    EXPECT_EQ(doc.GetBackgroundKey(ten), QStringLiteral("10"));
    EXPECT_TRUE(doc.FindBackgroundByCode(QStringLiteral("twin")).IsEmpty()) << "codes compare exactly";

    // Bytes that are no picture give no background.
    EXPECT_TRUE(doc.AddBackground(QString(), QStringLiteral("Junk"), QString(), QByteArray("not a picture")).IsEmpty());
    // A Qt image goes in as PNG when it has alpha, so its transparency survives.
    const CObjectID clear = doc.AddBackgroundImage(QString(), QStringLiteral("Clear"), QString(), PictureJobmedia(30, 20, Qt::yellow, true));
    const CObjectID flat = doc.AddBackgroundImage(QString(), QStringLiteral("Flat"), QString(), PictureJobmedia(30, 20, Qt::yellow));
    ASSERT_FALSE(clear.IsEmpty());
    ASSERT_FALSE(flat.IsEmpty());
    EXPECT_NE(clear, flat);
    // Both images have the same colour and size and differ only in their top row. The clear one
    // still has alpha 0 there, while the flat one reads as opaque.
    EXPECT_EQ(qAlpha(BitmapToQImage(doc.GetBackgroundBitmap(clear, nullptr).Get()).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(BitmapToQImage(doc.GetBackgroundBitmap(flat, nullptr).Get()).pixel(0, 0)), 255);

    // Draft form 3 is refused once the draft is cached.
    EXPECT_TRUE(doc.GetBackgroundDefaultBitmap(first, 3));
    // The call before this one created and cached the draft, so the same request is refused now.
    // Form 0 goes on returning the draft.
    EXPECT_THROW(doc.GetBackgroundDefaultBitmap(first, 3), CMyException);
    EXPECT_TRUE(doc.GetBackgroundDefaultBitmap(first, 0));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QStringList listing = OleListing(path);
    for (const QString& element : {QStringLiteral("@Backgrounds/@List"), QStringLiteral("@Backgrounds/-") + first.Text()})
        EXPECT_TRUE(ListedJobmedia(listing, element)) << element.toStdString();

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // The five are Sky, the two twins, Clear and Flat. The junk bytes left no entry, and the
    // second import of Sky added none.
    EXPECT_EQ(doc.GetBackgrounds().size(), 5);
    EXPECT_EQ(doc.GetBackgroundName(first), QStringLiteral("Sky"));
    EXPECT_EQ(SizeOfJobmedia(doc.GetBackgroundBitmap(first, nullptr).Get()), QSize(300, 200));
    ComPtr<zorImage::IBitmap> draft = doc.GetBackgroundDefaultBitmap(first, 0);
    ASSERT_TRUE(draft);
    EXPECT_LE(SizeOfJobmedia(draft.Get()).width(), 300);

    // Deleting a background leaves the images naming it, with no raster behind it.
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("bg.jpg"), PictureJobmedia(40, 30, Qt::gray)), true);
    doc.SetImageBackgroundID(image, first);
    doc.SetImageBackgroundOn(image, true);
    EXPECT_TRUE(doc.GetImageBackgroundBitmap(image, nullptr));
    doc.DeleteBackground(first);
    // The image keeps the id of the deleted background and just gets no bitmap for it, so code
    // that reads the id has to allow for a missing background.
    EXPECT_EQ(doc.GetImageBackgroundID(image), first);
    EXPECT_FALSE(doc.GetImageBackgroundBitmap(image, nullptr));
    EXPECT_EQ(doc.GetBackgrounds().size(), 4);
}

// The list still names the background while its stream is gone. The open accepts this; the loss
// shows only when the raster is asked for, as an error from the back end and as a question to the
// handler from the document.
TEST_F(JobMedia, MissingBackgroundRasterIsReportedAndMayBeRetried)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "Retry.qwf");
    // The key LAKE is chosen because it becomes part of the stream's name, "-LAKE", which is
    // removed from the file below.
    const CObjectID id = doc.ImportBackground(Raster(PictureJobmedia(50, 40, Qt::cyan)).Get(), QStringLiteral("Lake"), QStringLiteral("LAKE"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(DestroyElement(path, QStringLiteral("@Backgrounds"), QStringLiteral("-LAKE")));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork)) << "a missing raster is no damaged file";

    // The draft request returns nothing without an error, while the full raster requested from the
    // back end throws.
    EXPECT_FALSE(doc.GetBackgroundDefaultBitmap(id, 0));
    try {
        doc.Impl()->GetBackgroundBitmap(id, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_CANNOT_FIND_IMAGE_FILE);
    }

    RetryHandler skip;
    // With a handler the document reports the error and returns null once the handler declines.
    // The message names the background, Lake, and not its key.
    EXPECT_FALSE(doc.GetBackgroundBitmap(id, &skip));
    EXPECT_EQ(skip.messages, QStringList{QStringLiteral("Cannot access background image file Lake")});

    // Retried twice; the picture is back before the third attempt.
    RetryHandler retry;
    retry.onError = [&](int attempt) {
        if (attempt == 2) {
            // The entry is deleted before the import because importing a picture the job already
            // lists returns the existing background, as the first test shows.
            doc.DeleteBackground(id);
            doc.ImportBackground(Raster(PictureJobmedia(50, 40, Qt::cyan)).Get(), QStringLiteral("Lake"), QStringLiteral("LAKE"));
        }
        return true;
    };
    ComPtr<zorImage::IBitmap> raster = doc.GetBackgroundBitmap(id, &retry);
    // Attempt 1 fails and is simply repeated, attempt 2 fails and puts the picture back, and
    // attempt 3 succeeds, so there are two messages for three reads.
    EXPECT_EQ(retry.messages.size(), 2);
    EXPECT_EQ(SizeOfJobmedia(raster.Get()), QSize(50, 40));
}

// Masks are shared by content like backgrounds, but unlike them they are dropped at a save when no
// image refers to them.
TEST_F(JobMedia, MasksAreKeptOnceAndLeaveWhenNoImageUsesThem)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "Masks.qwf");
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("m.jpg"), PictureJobmedia(40, 30, Qt::gray)), true);
    const CObjectID mask = doc.AddMask(Raster(PictureJobmedia(80, 60, Qt::white)).Get(), QStringLiteral("Oval"));
    EXPECT_EQ(doc.AddMask(Raster(PictureJobmedia(80, 60, Qt::white)).Get(), QStringLiteral("Again")), mask);
    const CObjectID loose = doc.AddMask(Raster(PictureJobmedia(16, 16, Qt::black)).Get(), QStringLiteral("Loose"));
    // The list comes in id order. The ids are generated, so the test sorts the pair itself and
    // does not rely on the order of the calls.
    EXPECT_EQ(doc.GetMasks(), (CObjectIDList{std::min(mask, loose), std::max(mask, loose)}));
    EXPECT_EQ(doc.GetMaskName(mask), QStringLiteral("Oval"));
    doc.SetImageMaskID(image, mask);
    doc.SetImageMaskOn(image, true);

    ComPtr<zorImage::IBitmap> full = doc.GetExternalMaskImage(mask, 0, true);
    EXPECT_EQ(SizeOfJobmedia(full.Get()), QSize(80, 60));
    // COM objects are the same when their IUnknown pointers are equal, so both sides are compared
    // through IUnknown and not through the interface pointers.
    EXPECT_EQ(doc.GetExternalMaskImage(mask, 0, true).As<IUnknown>().Get(), full.As<IUnknown>().Get())
        << "the second request is the cached image";
    // Asking with 2 gives half the size, 80x60 becoming 40x30, while 0 above gave the full size.
    EXPECT_EQ(SizeOfJobmedia(doc.GetExternalMaskImage(mask, 2, true).Get()), QSize(40, 30));
    // Clearing the caches lets the full mask images go and keeps the reduced ones.
    ComPtr<zorImage::IBitmap> draft = doc.GetExternalMaskImage(mask, 0, false);
    ASSERT_TRUE(draft);
    doc.ClearCaches();
    // The old image is still held by "full", so a new image cannot lie at its address, and a
    // different pointer proves that it was loaded again.
    EXPECT_NE(doc.GetExternalMaskImage(mask, 0, true).As<IUnknown>().Get(), full.As<IUnknown>().Get());
    EXPECT_EQ(doc.GetExternalMaskImage(mask, 0, false).As<IUnknown>().Get(), draft.As<IUnknown>().Get());
    EXPECT_FALSE(doc.GetExternalMaskImage(CObjectID("unknown"), 0, true));
    EXPECT_TRUE(doc.GetImageMaskBitmap(image, 1));

    ASSERT_TRUE(doc.SaveDocument());
    // "Loose" is in use by no image, so the save removes it from the open document as well as from
    // the file. A mask has to be assigned to an image before the save to be kept.
    EXPECT_EQ(doc.GetMasks(), CObjectIDList{mask}) << "a mask no image uses leaves at the save";
    ASSERT_TRUE(doc.CloseDocument());
    const QStringList listing = OleListing(path);
    EXPECT_TRUE(ListedJobmedia(listing, QStringLiteral("@Masks/-") + mask.Text()));
    EXPECT_FALSE(ListedJobmedia(listing, QStringLiteral("@Masks/-") + loose.Text()));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetMaskName(mask), QStringLiteral("Oval"));
    EXPECT_EQ(SizeOfJobmedia(doc.GetExternalMaskImage(mask, 0, true).Get()), QSize(80, 60));
    // The mask is deleted while an image still names it. Its cached image must go too, otherwise
    // the request below would still return a picture.
    doc.DeleteMask(mask);
    EXPECT_TRUE(doc.GetMasks().isEmpty());
    EXPECT_FALSE(doc.GetExternalMaskImage(mask, 0, true));
}

// Each case damages one stream of a file that was just saved correctly, so the refusal can only
// come from that change. Unlike a missing raster, a raster pair that cannot be read completely
// fails the whole open.
TEST_F(JobMedia, DamagedRasterPairsFailTheOpenAndLeaveTheJobClosed)
{
    struct Case {
        const char* name;
        const char* storage;
        QByteArray (*damage)(QByteArray);
        // Points at one of the two message constants. The loop compares the address to pick out
        // the cases about newer files.
        const QString* message;
    };
    const Case cases[] = {
        {"background cut short", "@Backgrounds", [](QByteArray b) { return b.left(b.size() - 7); }, &kInvalidJobmedia},
        {"background with bytes after it", "@Backgrounds", [](QByteArray b) { return b + "tail"; }, &kInvalidJobmedia},
        {"background length past the end", "@Backgrounds", [](QByteArray b) { return b.replace(2, 4, "\xff\xff\xff\x0f"); },
         &kInvalidJobmedia},
        {"newer background", "@Backgrounds", [](QByteArray b) { return b.replace(1, 1, "\x02"); }, &kNewerJobmedia},
        {"mask cut short", "@Masks", [](QByteArray b) { return b.left(9); }, &kInvalidJobmedia},
        {"newer mask list", "@Masks", [](QByteArray b) { return b; }, &kNewerJobmedia},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobmedia);
        const QString path = NewJob(doc, "Damaged.qwf");
        const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("d.jpg"), PictureJobmedia(40, 30, Qt::gray)), true);
        const CObjectID background = doc.ImportBackground(Raster(PictureJobmedia(60, 40, Qt::blue)).Get(), QStringLiteral("B"), QString());
        const CObjectID mask = doc.AddMask(Raster(PictureJobmedia(60, 40, Qt::white)).Get(), QStringLiteral("M"));
        doc.SetImageMaskID(image, mask);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        const bool masks = QByteArray(c.storage) == "@Masks";
        QString stream = QString::fromLatin1(c.storage) + QStringLiteral("/-") + (masks ? mask : background).Text();
        // The damage works on the stored bytes. Replacing bytes 2 to 5 by FF FF FF 0F gives, low
        // byte first, a length of 268435455, far beyond the end; replacing byte 1 changes the high
        // byte of the leading word.
        QByteArray bytes = c.damage(OleStream(path, stream));
        // The case about the newer mask list leaves the raster alone, so its damage function
        // returns the bytes unchanged. Here the target is switched to "@Masks/@List" and byte 1 of
        // that list is raised to 3.
        if (c.message == &kNewerJobmedia && masks) {
            stream = QStringLiteral("@Masks/@List");
            bytes = OleStream(path, stream).replace(1, 1, "\x03");
        }
        ASSERT_TRUE(ReplaceStream(path, stream, bytes));
        ExpectRefused(path, *c.message);
    }
}

// The notes stream appears only after the notes have been set for the first time. A new job is
// saved without it, and its absence simply means empty notes.
TEST_F(JobMedia, NotesRoundTripAndAreWrittenOnlyOnceSet)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "Notes.qwf");
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_TRUE(doc.GetJobNotes().isEmpty());
    EXPECT_FALSE(ListedJobmedia(OleListing(path), QStringLiteral("@Notes"))) << "notes never set are not written";

    // Contains a dash, accented letters, Chinese characters and a line break, so a store limited
    // to one code page or one line would not return the same text.
    const QString notes = QStringLiteral("Retakes Friday \u2013 \u00c5sa, J\u00fcrgen, \u738b\u82b3\nSecond line");
    doc.SetJobNotes(notes);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The document object can be opened again with another job, so nothing of the old notes may
    // remain after closing.
    EXPECT_TRUE(doc.GetJobNotes().isEmpty()) << "closing forgets the notes";
    EXPECT_TRUE(ListedJobmedia(OleListing(path), QStringLiteral("@Notes")));

    ASSERT_TRUE(doc.OpenDocument(path, OpenReadOnly));
    EXPECT_EQ(doc.GetJobNotes(), notes);
    ASSERT_TRUE(doc.CloseDocument());

    // A newer notes stream is refused.
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Notes"), OleStream(path, QStringLiteral("@Notes")).replace(1, 1, "\x02")));
    ExpectRefused(path, kNewerJobmedia);
}

// Follows three graphics: one used by an image's details, one by the job's details and one by
// nothing. Only a graphic that was in use at the open and is no longer at the save is purged.
TEST_F(JobMedia, GraphicsAreKeptOncePerContentAndPurgedWhenTheDetailsDropThem)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "Graphics.qwf");
    CDetailsFields fields;
    CDetailsField logo;
    logo.id = CObjectID("G");
    logo.name = QStringLiteral("Logo");
    logo.type = DFT_GRAPHIC;
    fields.Add(logo);
    doc.SetImageDetailFields(fields);
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("g.jpg"), PictureJobmedia(40, 30, Qt::gray)), true);

    const Graphic red(Raster(PictureJobmedia(64, 32, Qt::red)).Get(), GraphicDigest{});
    const Graphic green(Raster(PictureJobmedia(64, 32, Qt::green)).Get(), GraphicDigest{});
    const Graphic blue(Raster(PictureJobmedia(64, 32, Qt::blue)).Get(), GraphicDigest{});
    const CObjectID kept = doc.AddGraphic(red, QString());
    // The same picture again, now with a name: one graphic, the first name stays.
    EXPECT_EQ(doc.AddGraphic(Graphic(Raster(PictureJobmedia(64, 32, Qt::red)).Get(), GraphicDigest{}), QStringLiteral("red.png")), kept);
    // The first call gave no name, and the second, with "red.png", does not add one. A caller
    // cannot name an existing graphic by adding it again.
    EXPECT_TRUE(doc.GetGraphicName(kept).isEmpty());
    const CObjectID dropped = doc.AddGraphic(green, QString());
    const CObjectID never = doc.AddGraphic(blue, QString());
    EXPECT_EQ(doc.GetGraphics().size(), 3);
    EXPECT_EQ(doc.GetGraphic(kept, 1).GetKind(), Graphic::Raster);
    EXPECT_EQ(SizeOfJobmedia(doc.GetGraphic(kept, 1).GetBitmap()), QSize(64, 32));

    CDetailsValues values;
    // A detail refers to a graphic by holding the text of its id in a field of type DFT_GRAPHIC.
    // This reference is what keeps the graphic.
    values.SetValue(logo.id, Variant(kept.Text()));
    doc.SetImageDetails(image, values);
    // A job value that names a graphic keeps it as well.
    CDetailsField jobLogo = logo;
    jobLogo.id = CObjectID("JG");
    CDetailsFields jobFields;
    jobFields.Add(jobLogo);
    doc.SetFileDetailFields(jobFields);
    CDetailsValues job;
    job.SetValue(jobLogo.id, Variant(dropped.Text()));
    doc.SetJobDetails(job);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // All three are still there, since the job value was in place at the first save and "never"
    // had no reference that could be lost.
    EXPECT_EQ(doc.GetGraphics().size(), 3);
    // Clearing the job details takes away the only reference to "dropped" after the open has seen
    // it, so the next save removes it together with its stream.
    doc.SetJobDetails(CDetailsValues());
    ASSERT_TRUE(doc.SaveDocument());
    // Referenced at the open and no longer at the save: gone; never referenced: kept.
    CObjectIDList expected{kept, never};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(doc.GetGraphics(), expected);
    ASSERT_TRUE(doc.CloseDocument());
    const QStringList listing = OleListing(path);
    EXPECT_TRUE(ListedJobmedia(listing, QStringLiteral("@Graphics/@List")));
    EXPECT_TRUE(ListedJobmedia(listing, QStringLiteral("@Graphics/-") + kept.Text()));
    EXPECT_FALSE(ListedJobmedia(listing, QStringLiteral("@Graphics/-") + dropped.Text()));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(SizeOfJobmedia(doc.GetGraphic(kept, 0).GetBitmap()), QSize(64, 32));
    // An id that is no longer in the job gives a graphic of kind None and no exception.
    EXPECT_EQ(doc.GetGraphic(dropped, 0).GetKind(), Graphic::None);
}

TEST_F(JobMedia, AGraphicAskedAsAFieldImageIsNamedByItsIdentityDigest)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "GraphicField.qwf");
    const CObjectID id = doc.AddGraphic(Graphic(Raster(PictureJobmedia(20, 10, Qt::cyan)).Get(), GraphicDigest{}), QString());
    const GraphicDigest digest = doc.GetGraphic(id, 0).GetDigest();
    ASSERT_NE(digest, GraphicDigest{});
    // Takes the object out of the variant and returns the id of its image as plain bytes. A GUID
    // and the digest have the same length here, so the two can be compared directly.
    auto idOf = [](const VARIANT& value) {
        GUID element{};
        ComPtr<zorImage::IImage> image;
        EXPECT_EQ(value.punkVal->QueryInterface(zorImage::IID_IImage, reinterpret_cast<void**>(image.ReleaseAndGetAddressOf())),
                  S_OK);
        EXPECT_EQ(image->get_Id(&element), S_OK);
        GraphicDigest bytes{};
        std::memcpy(bytes.data(), &element, bytes.size());
        return bytes;
    };
    Variant byId;
    // The graphic is reached in two ways, by its id as the field's name and through a detail whose
    // value is that id. Both have to return an image with the same identity.
    ASSERT_TRUE(doc.FindField(nullptr, id.Text(), 0, &byId, IskImage));
    ASSERT_EQ(byId.vt, VT_UNKNOWN);
    EXPECT_EQ(idOf(byId), digest);

    CDetailsFields fields;
    CDetailsField logo;
    logo.id = CObjectID("JL");
    logo.name = QStringLiteral("Logo");
    logo.type = DFT_GRAPHIC;
    fields.Add(logo);
    CObjectDetails details(fields, CDetailsValues());
    details.values.SetValue(logo.id, Variant(id.Text()));
    Variant byDetail;
    ASSERT_TRUE(doc.FindDetailsField(details, QStringLiteral("Logo"), 0, &byDetail, IskImage));
    ASSERT_EQ(byDetail.vt, VT_UNKNOWN);
    EXPECT_EQ(idOf(byDetail), digest);

    // Dates and times are texts only, and take their offsets.
    const QString star = QStringLiteral("*");
    Variant date;
    // Asked for as an image, a date gives false and no picture; asked for as text below, the same
    // field answers.
    EXPECT_FALSE(doc.FindField(&star, QStringLiteral("date"), 0, &date, IskImage));
    // In the user's formats: the short date, and the time with its seconds.
    struct LocaleScope {
        // Takes the current default locale before the constructor's body replaces it, so the
        // destructor can put it back even when an assertion leaves the test early.
        const QLocale saved;
        explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
        ~LocaleScope() { QLocale::setDefault(saved); }
    } scope(QLocale(QLocale::English, QLocale::UnitedStates));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* field;
        std::function<QString()> expected;
    } cases[] = {
        {"Time(30)", [&] { return us.toString(QTime::currentTime().addSecs(30), QStringLiteral("h:mm:ss AP")); }},
        {"time", [&] { return us.toString(QTime::currentTime(), QStringLiteral("h:mm:ss AP")); }},
        {"Date(-1)", [&] { return us.toString(QDate::currentDate().addDays(-1), QStringLiteral("M/d/yy")); }},
        {"date", [&] { return us.toString(QDate::currentDate(), QStringLiteral("M/d/yy")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The expected text is formed before and after the request, and either is accepted,
        // because the second or the day may change in between. "Time(30)" lies 30 seconds ahead
        // and "Date(-1)" is yesterday.
        const QString before = c.expected();
        Variant text;
        ASSERT_TRUE(doc.FindField(&star, QString::fromLatin1(c.field), 0, &text, IskText));
        const QString after = c.expected();
        const QString answer = BstrToQString(text.bstrVal);
        EXPECT_TRUE(answer == before || answer == after) << answer.toStdString() << " not " << before.toStdString();
    }
}

// A graphic added with a file name keeps only its draft in the job, and its full picture is read
// from the file in the job's folder each time it is needed.
TEST_F(JobMedia, NamedGraphicsKeepTheirDraftAndReadTheirFileInFull)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Named.qwf");
    const QString file = m_folder + QStringLiteral("/crest.png");
    ASSERT_TRUE(PictureJobmedia(90, 45, Qt::magenta).save(file, "PNG"));
    const CObjectID id = doc.AddGraphic(Graphic(Raster(PictureJobmedia(90, 45, Qt::magenta)).Get(), GraphicDigest{}), QStringLiteral("crest.png"));
    EXPECT_EQ(doc.GetGraphicFullPath(id), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(SizeOfJobmedia(doc.GetGraphic(id, 1).GetBitmap()), QSize(90, 45));
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    // Only the draft is stored: the full length is 0 at the end of the stream.
    const QByteArray stream = OleStream(path, QStringLiteral("@Graphics/-") + id.Text());
    ASSERT_GE(stream.size(), 16);
    // The last four bytes are the length of the full picture. The 0 shows that no copy was stored,
    // which is why the file is needed for the full form.
    EXPECT_EQ(stream.right(4), QByteArray(4, '\0'));

    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // With the file gone, form 1 has nothing to read and form 0 still returns the stored draft.
    // Code that needs the full picture has to expect kind None.
    EXPECT_EQ(doc.GetGraphic(id, 1).GetKind(), Graphic::None) << "the file is gone";
    EXPECT_EQ(doc.GetGraphic(id, 0).GetKind(), Graphic::Raster) << "the draft is still there";
}

// An id that names no stored graphic is treated as a file name. The extension may be left out, so
// "badge" finds "badge.PNG".
TEST_F(JobMedia, GraphicFilesAreFoundByTheirExtensionsAndReloadedWhenTheyChange)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Files.qwf");
    const QString file = m_folder + QStringLiteral("/badge.PNG");
    ASSERT_TRUE(PictureJobmedia(12, 10, Qt::red).save(file, "PNG"));
    EXPECT_EQ(doc.FindGraphicFile(QStringLiteral("badge")), QFileInfo(file).absoluteFilePath());
    EXPECT_TRUE(doc.FindGraphicFile(QStringLiteral("nothing")).isEmpty());
    // A reference never climbs out of the folders: its name is looked for inside them only.
    const QString above = QFileInfo(m_folder).absolutePath();
    // The blue picture of the same name lies one folder up. If "../badge.PNG" were followed
    // literally it would be found there, and the comparison with the inner file would fail.
    ASSERT_TRUE(PictureJobmedia(12, 10, Qt::blue).save(above + QStringLiteral("/badge.PNG"), "PNG"));
    ASSERT_TRUE(PictureJobmedia(12, 10, Qt::blue).save(above + QStringLiteral("/above-only.PNG"), "PNG"));
    EXPECT_EQ(doc.GetGraphicFilePath(QStringLiteral("../badge.PNG")), QFileInfo(file).absoluteFilePath())
        << "resolved to the folder's own file";
    // No file of that name exists inside the folders, so the answer is empty although the file is
    // really there one level up.
    EXPECT_TRUE(doc.GetGraphicFilePath(QStringLiteral("../above-only.PNG")).isEmpty()) << "refused";
    QFile::remove(above + QStringLiteral("/badge.PNG"));
    QFile::remove(above + QStringLiteral("/above-only.PNG"));

    const Graphic first = doc.GetGraphic(CObjectID("badge"), 0);
    ASSERT_EQ(first.GetKind(), Graphic::Raster);
    EXPECT_EQ(doc.GetGraphic(CObjectID("badge"), 0).GetBitmap(), first.GetBitmap()) << "loaded once";
    EXPECT_NE(doc.GetGraphic(CObjectID("badge"), 1).GetBitmap(), first.GetBitmap()) << "each flag has its cache";

    ASSERT_TRUE(PictureJobmedia(14, 10, Qt::green).save(file, "PNG"));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The file is rewritten within moments of the first load, so its time is moved 60 seconds
    // ahead. The change is then visible however coarse the file system's times are.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    const Graphic second = doc.GetGraphic(CObjectID("badge"), 0);
    // The first graphic is still held, so its bitmap cannot be reused for the second one, and the
    // new size of 14x10 confirms that the file was read again.
    EXPECT_NE(second.GetBitmap(), first.GetBitmap());
    EXPECT_EQ(SizeOfJobmedia(second.GetBitmap()), QSize(14, 10));

    // A file that is no picture gives nothing, and is tried again next time.
    QFile junk(m_folder + QStringLiteral("/junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();
    EXPECT_EQ(doc.GetGraphic(CObjectID("junk.png"), 0).GetKind(), Graphic::None);
    ASSERT_TRUE(QFile::remove(junk.fileName()));
    // A real picture is put in place of the junk under the same name. It loads, so the earlier
    // failure was not remembered as the answer for that name.
    ASSERT_TRUE(PictureJobmedia(5, 5, Qt::blue).save(junk.fileName(), "PNG"));
    EXPECT_EQ(doc.GetGraphic(CObjectID("junk.png"), 0).GetKind(), Graphic::Raster);
}

// Follows a cut-out request through its states. As used here, 0 means no entry, 1 requested, 2
// done and 3 failed, and SetDone is what turns the returned file into the image's alpha.
TEST_F(JobMedia, KnockoutRequestsAndTheCutOutBecomingTheAlpha)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Knockouts.qwf");
    const QString original = WritePicture(QStringLiteral("IMG_1.JPG"), PictureJobmedia(60, 40, Qt::darkGreen));
    const CObjectID first = ImportImageFile(doc, original, true);
    const CObjectID second = ImportImageFile(doc, WritePicture(QStringLiteral("IMG_2.JPG"), PictureJobmedia(60, 40, Qt::gray)), true);
    const CObjectID third = ImportImageFile(doc, WritePicture(QStringLiteral("x.y.png"), PictureJobmedia(60, 40, Qt::gray), "PNG"), true);
    EXPECT_EQ(doc.GetKnockoutUnavailableReason(), QString()) << "a job file keeps its requests itself";
    KnockoutProviderPtr provider = doc.GetKnockoutProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetJobInfo().jobName, doc.GetTitle());
    const KnockoutImageInfo info = provider->GetImageInfo(first);
    EXPECT_EQ(info.fileName, QStringLiteral("IMG_1.JPG"));
    EXPECT_TRUE(provider->OpenImageFile(first));

    const QDateTime now = QDateTime::currentDateTime();
    // The third argument decides whether the cut-out becomes the image's default once it is done.
    // It is true for the first image only, which later has default kind 2, while the third image
    // stays at 1.
    provider->SetRequested(first, QStringLiteral("K1"), true, now, QStringLiteral("ann"));
    provider->SetRequested(second, QStringLiteral("K2"), false, now, QStringLiteral("ann"));
    provider->SetRequested(third, QStringLiteral("K3"), false, now, QStringLiteral("ann"));
    EXPECT_EQ(provider->GetPending().size(), 3);
    doc.DeleteImage(second);
    QList<QPair<CObjectID, QString>> pending = provider->GetPending();
    ASSERT_EQ(pending.size(), 2) << "a deleted image is not pending";

    // A failure on an image never requested makes a failed entry.
    const CObjectID fourth = ImportImageFile(doc, WritePicture(QStringLiteral("IMG_4.JPG"), PictureJobmedia(60, 40, Qt::gray)), true);
    // SetFailed needs no earlier request: it makes the entry itself and keeps the message, which
    // is also expected after the reopen at the end.
    provider->SetFailed(fourth, QStringLiteral("service down"));
    QString message;
    EXPECT_EQ(doc.GetImageKnockoutState(fourth, message), 3);
    EXPECT_EQ(message, QStringLiteral("service down"));

    // A returned file that is no picture changes nothing.
    const QString junk = m_pictures + QStringLiteral("/junk.png");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture");
    }
    // The file is rejected before anything is recorded. The state stays at 1 and the image has no
    // alpha, so the request remains open for another try.
    EXPECT_THROW(provider->SetDone(first, junk), std::runtime_error);
    EXPECT_EQ(doc.GetImageKnockoutState(first, message), 1);
    EXPECT_FALSE(doc.HasImageAlpha(first));

    const QString cutOut = m_pictures + QStringLiteral("/returned.png");
    ASSERT_TRUE(PictureJobmedia(60, 40, Qt::darkGreen, true).save(cutOut, "PNG"));
    // Reads the original's bytes before the cut-out arrives, for the comparison below that shows
    // the original file was not written to.
    const QByteArray before = QFile(original).exists() ? [&] {
        QFile f(original);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    provider->SetDone(first, cutOut);
    EXPECT_EQ(doc.GetImageKnockoutState(first, message), 2);
    EXPECT_TRUE(doc.HasImageAlpha(first));
    EXPECT_EQ(doc.GetImageDefaultKind(first), 2) << "the request asked for the default";
    // The cut-out is filed beside the original under its base name, IMG_1.JPG giving IMG_1.png.
    EXPECT_TRUE(QFileInfo::exists(m_pictures + QStringLiteral("/IMG_1.png")));
    {
        QFile f(original);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "the original is untouched";
    }
    ComPtr<zorImage::IBitmap> alpha = JobFile(doc).GetImageRendition(first, 2, false);
    ASSERT_TRUE(alpha);
    EXPECT_EQ(qAlpha(BitmapToQImage(alpha.Get()).pixel(0, 0)), 0) << "the cut-out's transparency is the alpha";
    // Row 5 lies below the cleared top row and must be opaque. The pair of pixels shows that the
    // transparency came from the returned file and is not a blank channel.
    EXPECT_EQ(qAlpha(BitmapToQImage(alpha.Get()).pixel(0, 5)), 255);

    // A second cut-out of the same image replaces the first one's file.
    const QString again = m_pictures + QStringLiteral("/again.png");
    ASSERT_TRUE(PictureJobmedia(60, 40, Qt::darkBlue, true).save(again, "PNG"));
    provider->SetRequested(first, QStringLiteral("K1b"), false, now, QStringLiteral("ann"));
    // IMG_1.png belongs to this image already, so it is overwritten and no IMG_1-1.png appears.
    // The job would otherwise gather a file for every new cut-out.
    provider->SetDone(first, again);
    EXPECT_FALSE(QFileInfo::exists(m_pictures + QStringLiteral("/IMG_1-1.png")));
    EXPECT_EQ(doc.GetImageRecord(first).alphaFile, QStringLiteral("IMG_1.png"));
    {
        QFile replaced(m_pictures + QStringLiteral("/IMG_1.png"));
        QFile returned(again);
        ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
        ASSERT_TRUE(returned.open(QIODevice::ReadOnly));
        // Equal bytes mean the returned file is taken over as it is and not encoded again.
        EXPECT_EQ(replaced.readAll(), returned.readAll());
    }

    // An original that is a PNG itself is never overwritten: the cut-out takes a free name.
    const QByteArray png = [&] {
        QFile f(m_pictures + QStringLiteral("/x.y.png"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The third image's own file is x.y.png, the very name its cut-out would get. The cut-out goes
    // to x.y-1.png, and the original's bytes are compared to show they are unchanged.
    provider->SetDone(third, cutOut);
    EXPECT_EQ(doc.GetImageDefaultKind(third), 1);
    QFile kept(m_pictures + QStringLiteral("/x.y.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), png);
    EXPECT_TRUE(QFileInfo::exists(m_pictures + QStringLiteral("/x.y-1.png")));

    // No entry: nothing happens.
    const CObjectID fifth = ImportImageFile(doc, WritePicture(QStringLiteral("IMG_5.JPG"), PictureJobmedia(60, 40, Qt::gray)), true);
    // SetDone needs an existing entry, unlike SetFailed. For an image that was never requested it
    // returns quietly and leaves the image without alpha.
    provider->SetDone(fifth, cutOut);
    EXPECT_FALSE(doc.HasImageAlpha(fifth));

    // The table survives the save; Remove takes an entry away.
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetImageKnockoutState(fourth, message), 3);
    EXPECT_EQ(message, QStringLiteral("service down"));
    EXPECT_TRUE(doc.HasImageAlpha(first));
    // The provider is fetched again after the job was closed and reopened, and the rest of the
    // test uses the new one.
    provider = doc.GetKnockoutProvider();
    provider->Remove(fourth);
    EXPECT_EQ(doc.GetImageKnockoutState(fourth, message), 0);
}

// A subject matches when each given text begins the matching value, regardless of case. Results
// come by description, so the two Smiths stand before smithers.
TEST_F(JobMedia, IdentifyFindsSubjectsByPrefixesInDescriptionOrder)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Identify.qwf");
    CDetailsFields subjects;
    CDetailsField last, first;
    last.id = CObjectID("L");
    last.name = QStringLiteral("Lastname");
    last.special = DSR_LAST_NAME;
    first.id = CObjectID("F");
    first.name = QStringLiteral("Firstname");
    first.special = DSR_FIRST_NAME;
    subjects.Add(last);
    subjects.Add(first);
    doc.SetItemDetailFields(subjects);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
    const auto add = [&](const char* lastName, const char* firstName, const char* key) {
        CDetailsValues values;
        values.SetValue(last.id, Variant(QString::fromLatin1(lastName)));
        values.SetValue(first.id, Variant(QString::fromLatin1(firstName)));
        return doc.CreateSubject(room, QString(), values, QString::fromLatin1(key));
    };
    const CObjectID ten = add("Smith", "Ann", "KEY00010");
    const CObjectID two = add("Smith", "Ann", "KEY00002");
    const CObjectID named = add("smithers", "Bo", "KEY000AB");
    // Contains "smith" but does not begin with it, so it must not be in any result for the last
    // name.
    add("Goldsmith", "Cy", "KEY00007");

    // Returns the keys in the order of the iterator. A missing iterator gives the marker "null",
    // so that "no search was possible" is not mistaken for "nothing found".
    const auto found = [&](const IdentifySubject& data) {
        QList<CObjectID> keys;
        IdentifyIteratorPtr it = doc.CreateIdentifyIterator(data);
        if (!it)
            return QList<CObjectID>{CObjectID("null")};
        while (it->Next())
            keys << it->GetObjectID().key;
        return keys;
    };
    EXPECT_EQ(found(IdentifySubject(QString(), QString(), QString(), QString())), QList<CObjectID>{CObjectID("null")});
    // Equal descriptions come in the order of the subjects' ids.
    const QList<CObjectID> twins = two < ten ? QList<CObjectID>{two, ten} : QList<CObjectID>{ten, two};
    EXPECT_EQ(found(IdentifySubject(QStringLiteral("SMITH"), QString(), QString(), QString())), twins + QList<CObjectID>{named})
        << "prefixes in any case";
    EXPECT_TRUE(found(IdentifySubject(QStringLiteral("Smithersons"), QString(), QString(), QString())).isEmpty());
    EXPECT_TRUE(found(IdentifySubject(QString(), QString(), QStringLiteral("X1"), QString())).isEmpty())
        << "no identifier field: no subject";
    // Combines a first name and a folder, which both have to match: "b" begins Bo and "room"
    // begins Room 4. The two Anns are in the same folder and are left out.
    EXPECT_EQ(found(IdentifySubject(QString(), QStringLiteral("b"), QString(), QStringLiteral("room"))), QList<CObjectID>{named});
    IdentifyIteratorPtr it = doc.CreateIdentifyIterator(IdentifySubject(QStringLiteral("Smithe"), QString(), QString(), QString()));
    ASSERT_TRUE(it && it->Next());
    // The description shows last name, first name, empty parentheses and the folder in brackets,
    // with the last name spelled as it was entered.
    EXPECT_EQ(it->GetDescription(), QStringLiteral("smithers, Bo () [Room 4]"));
    EXPECT_EQ(it->GetObjectID().type, OT_SUBJECT);
}

// Without a job to compare with, or without identity texts in the subjects, nothing can be known,
// and the result is empty. Passing the document itself as the other job does not make its own
// subject known.
TEST_F(JobMedia, ExportKeepsNothingWithoutAnotherJobOrIdentity)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Known.qwf");
    const CObjectID plain = doc.CreateSubject(CObjectID(), QStringLiteral("Bo"), CDetailsValues(), QStringLiteral("KNOWN002"));
    const QList<CTypedObjectID> objects{CTypedObjectID(OT_SUBJECT, plain)};
    EXPECT_TRUE(FilterKnownByIdentity(objects, doc, {}).isEmpty()) << "no other job";
    EXPECT_TRUE(FilterKnownByIdentity(objects, doc, {&doc}).isEmpty()) << "no identity texts";
}

// One image change of the sequences below, applied to the job and to the expected order.
struct Step {
    enum Kind { Insert, Replace, RotateLeft, RotateRight, Delete, DeleteTwo } kind;
    // Counts from 0 in the order at the time of the step, so earlier steps shift it. DeleteTwo
    // takes this image and the one after it.
    int at;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Each sequence starts with five images. In the first, the insertion makes six and deleting index
// 3 removes the original third image; in the last, four are left after the deletion, so index 4 is
// the end.
const Sequence kSequences[] = {
    {"insert then delete", {{Step::Insert, 1}, {Step::Delete, 3}}},
    {"replace and rotate", {{Step::Replace, 0}, {Step::RotateLeft, 2}, {Step::RotateRight, 2}, {Step::RotateLeft, 4}}},
    {"delete two then insert", {{Step::DeleteTwo, 0}, {Step::Insert, 0}, {Step::Replace, 2}}},
    {"rotate, delete, insert at the end", {{Step::RotateRight, 1}, {Step::Delete, 0}, {Step::Insert, 4}}},
};

// The job as lines: per image its number, id, match subject, orientation and draft size.
QStringList DescribeImages(CTheDocument& doc)
{
    QStringList lines;
    for (const CObjectID& image : doc.GetImages(-2)) {
        // An image without an entry in the match table has an empty key and gets "-" for its
        // entry's number and its subject. An entry without a match gets "-" for the subject alone.
        const CObjectID key = doc.GetMatchTableKey(image);
        CImageProcessing processing;
        doc.GetImageProcessing(image, processing);
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6x%7")
                     .arg(doc.GetImageIndex(image))
                     .arg(image.Text())
                     .arg(key.IsEmpty() ? QStringLiteral("-") : QString::number(doc.GetMatchNumber(key)))
                     .arg(key.IsEmpty() || !doc.IsMatched(key) ? QStringLiteral("-") : doc.GetMatchSubject(key).Text())
                     .arg(processing.orientation.orientation)
                     .arg(SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get()).width())
                     .arg(SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get()).height());
    }
    return lines;
}

// Keeps its own model of the job in order, matchOf and turns, applies each step to both and
// compares them. The lines checked this way are then the expectation for a second process, where
// nothing can come from a cache.
TEST_F(JobMedia, ImageChangesKeepNumbersAndMatchesInStepThroughSaveAndASecondProcess)
{
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        CTheDocument doc(kJobFileJobmedia);
        const QString path = NewJob(doc, "Sequence.qwf");
        QList<CObjectID> subjects, order;
        for (int n = 1; n <= 5; ++n) {
            subjects << doc.CreateSubject(CObjectID(), QStringLiteral("S%1").arg(n), CDetailsValues(), QString());
            // The widths run from 41 to 45, so each draft has a size of its own and mixed up
            // drafts show in the lines.
            order << ImportImageFile(doc, WritePicture(QStringLiteral("s%1.jpg").arg(n), PictureJobmedia(40 + n, 30, Qt::gray)), true);
            doc.MatchImageToSubject(n, subjects.last());
        }
        QMap<CObjectID, CObjectID> matchOf;
        for (int i = 0; i < order.size(); ++i)
            matchOf[order[i]] = subjects[i];
        QMap<CObjectID, int> turns;
        int added = 0;
        for (const Step& step : sequence.steps) {
            switch (step.kind) {
            case Step::Insert: {
                // With mode 1 the import places the image at the index in counter and not at the
                // end. The state is set back after the import so that later imports are not
                // affected.
                GetImagesImportState().mode = 1;
                GetImagesImportState().counter = step.at;
                const CObjectID image =
                    ImportImageFile(doc, WritePicture(QStringLiteral("new%1.jpg").arg(++added), PictureJobmedia(50, 20, Qt::white)), true);
                // The matches stay with their entries: from the new image on, each image moves onto
                // the next entry's match, and the last onto a new, unmatched entry.
                QList<CObjectID> matches;
                for (const CObjectID& held : order)
                    matches << matchOf.value(held);
                order.insert(step.at, image);
                for (int i = step.at; i < matches.size(); ++i) {
                    if (matches[i].IsEmpty())
                        matchOf.remove(order[i]);
                    else
                        matchOf[order[i]] = matches[i];
                }
                // The last image stands on the newly added entry, which has no match yet.
                matchOf.remove(order.last());
                GetImagesImportState() = ImagesImportState();
                break;
            }
            case Step::Replace: {
                CImageSource source;
                source.bitmap = Raster(PictureJobmedia(33, 44, Qt::black));
                // Changes the picture only; order, matchOf and turns stay as they are, so the
                // checks below also show that a replacement keeps the image's id, number and
                // match.
                doc.ReplaceImage(order[step.at], source);
                break;
            }
            case Step::RotateLeft:
                doc.RotateImageLeft(order[step.at]);
                turns[order[step.at]] += 1;
                break;
            case Step::RotateRight:
                doc.RotateImageRight(order[step.at]);
                // A turn to the right counts as three to the left, as the orientation is taken
                // modulo 4. Left and right on the same image give 1 + 3 = 4, which is 0.
                turns[order[step.at]] += 3;
                break;
            case Step::Delete:
                // The match goes with the deleted image, unlike at an insertion: the images after
                // it move up and keep their own subjects.
                doc.DeleteImage(order[step.at]);
                order.removeAt(step.at);
                break;
            case Step::DeleteTwo:
                doc.DeleteImages({order[step.at], order[step.at + 1]});
                order.removeAt(step.at);
                // The same index twice is right, since the second image has moved down to it after
                // the first removal.
                order.removeAt(step.at);
                break;
            }
        }
        const QStringList expected = DescribeImages(doc);
        // Checked as fatal because the loop below uses the same index for both lists.
        ASSERT_EQ(expected.size(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(expected[i].toStdString());
            const QStringList parts = expected[i].split(QLatin1Char(' '));
            EXPECT_EQ(parts[0], QString::number(i + 1)) << "numbered without gaps";
            EXPECT_EQ(parts[1], order[i].Text());
            EXPECT_EQ(parts[2], QString::number(i + 1)) << "the match entry has the image's number";
            EXPECT_EQ(parts[3], matchOf.contains(order[i]) ? matchOf[order[i]].Text() : QStringLiteral("-"))
                << "the image has its entry's match";
            EXPECT_EQ(parts[4].toInt(), turns.value(order[i]) % 4);
        }
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());

        // The expected lines travel in a file beside the job, and only the job's path goes through
        // the environment. The reopen test finds the file by taking the folder of that path.
        QFile facts(m_folder + QStringLiteral("/sequence.txt"));
        ASSERT_TRUE(facts.open(QIODevice::WriteOnly));
        facts.write(expected.join(QLatin1Char('\n')).toUtf8());
        facts.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSequenceJob), path);
        child.setProcessEnvironment(env);
        // Starts this same program with a filter that runs the reopen test alone. The job is
        // closed by now, so the child can open it.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JobMediaReopen.*")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput();
        EXPECT_EQ(child.exitCode(), 0) << output.constData();
        // The exit code is not enough: a skipped test also ends with 0. The line for one passed
        // test shows that the child received the path and really compared the images.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
    }
}

// Run by the test above in a second process.
TEST(JobMediaReopen, SecondProcessSeesTheSameImages)
{
    const QByteArray path = qgetenv(kSequenceJob);
    // In an ordinary run of all tests the variable is missing and there is no job to open, so the
    // test skips itself.
    if (path.isEmpty())
        GTEST_SKIP() << "runs inside ImageChangesKeepNumbersAndMatchesInStepThroughSaveAndASecondProcess";
    zorImage::RegisterEngineClasses();
    QFile facts(QFileInfo(QString::fromUtf8(path)).absolutePath() + QStringLiteral("/sequence.txt"));
    ASSERT_TRUE(facts.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(facts.readAll()).split(QLatin1Char('\n'));
    CTheDocument doc(kJobFileJobmedia);
    // Opened for reading only, as this process just describes the images and must leave the file
    // as the first process wrote it.
    ASSERT_TRUE(doc.OpenDocument(QString::fromUtf8(path), OpenReadOnly));
    EXPECT_EQ(DescribeImages(doc), expected);
}

// Turning affects the stored draft at once and makes the found faces out of date, so they are
// marked to be looked for again.
TEST_F(JobMedia, TurningAnImageTurnsItsDraftAndAskForItsFacesAgain)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Turn.qwf");
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("t.jpg"), PictureJobmedia(60, 20, Qt::gray)), true);
    const QSize before = SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get());
    // Even an empty set of faces counts as an answer and clears the pending mark. Without this
    // step the mark checked after the turn could be left from the import.
    doc.SetImageFaces(image, ImageFaces());
    EXPECT_FALSE(doc.GetImageRecord(image).facesPending);
    doc.RotateImageRight(image);
    CImageProcessing processing;
    doc.GetImageProcessing(image, processing);
    EXPECT_EQ(processing.orientation.orientation, 3) << "a turn back from 0 is 3";
    // A quarter turn swaps width and height, so the draft of the 60x20 picture becomes as high as
    // it was wide.
    EXPECT_EQ(SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get()), before.transposed());
    EXPECT_TRUE(doc.GetImageRecord(image).facesPending) << "the faces are found again on the turned picture";

    // Rebuilding the draft from the file keeps the turn.
    doc.CreateImageThumbnails({image});
    EXPECT_EQ(SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get()), before.transposed());
}

// The image moves to a file of the same base name with another extension when that file is newer.
// The job then names a.png, and the draft is made anew from it.
TEST_F(JobMedia, RewriteImageFileTakesANewerFileBesideTheImage)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Rewrite.qwf");
    const QString jpeg = WritePicture(QStringLiteral("a.jpg"), PictureJobmedia(30, 20, Qt::gray));
    const CObjectID image = ImportImageFile(doc, jpeg, true);
    EXPECT_FALSE(doc.RewriteImageFile(image)) << "no newer file";
    const QString png = WritePicture(QStringLiteral("a.png"), PictureJobmedia(36, 24, Qt::white), "PNG");
    QFile newer(png);
    ASSERT_TRUE(newer.open(QIODevice::ReadWrite));
    // The time is set 30 seconds after the JPEG's own time and not after the clock, so the PNG is
    // newer even if both were written in the same instant.
    ASSERT_TRUE(newer.setFileTime(QFileInfo(jpeg).lastModified().addSecs(30), QFileDevice::FileModificationTime));
    newer.close();
    EXPECT_TRUE(doc.RewriteImageFile(image));
    EXPECT_EQ(QFileInfo(doc.GetImageFile(image)).fileName(), QStringLiteral("a.png"));
    EXPECT_EQ(SizeOfJobmedia(JobFile(doc).GetImageRendition(image, 1, false).Get()), QSize(36, 24));
    EXPECT_FALSE(doc.RewriteImageFile(image)) << "the current file is not newer than itself";
}

} // namespace

// The original and its cut-out are turned by separate steps, so this checks that both turn the
// same way. With a different direction, the clear edge would lie opposite the dark band.
TEST_F(JobMedia, TurningAnImageTurnsItsCutOutAlike)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "TurnAlpha.qwf");
    // A dark top band on the original, a clear top row on the cut-out: both mark the same edge.
    QImage banded = PictureJobmedia(60, 40, Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 60; ++x)
            banded.setPixel(x, y, qRgb(0, 0, 0));
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("band.jpg"), banded), true);
    KnockoutProviderPtr provider = doc.GetKnockoutProvider();
    provider->SetRequested(image, QStringLiteral("K"), false, QDateTime::currentDateTime(), QStringLiteral("ann"));
    const QString cutOut = m_pictures + QStringLiteral("/band-cut.png");
    ASSERT_TRUE(PictureJobmedia(60, 40, Qt::darkGreen, true).save(cutOut, "PNG"));
    provider->SetDone(image, cutOut);
    ASSERT_TRUE(doc.HasImageAlpha(image));

    doc.RotateImageRight(image);
    const QImage original = BitmapToQImage(JobFile(doc).GetImageRendition(image, 1, false).Get());
    const QImage alpha = BitmapToQImage(JobFile(doc).GetImageRendition(image, 2, false).Get());
    ASSERT_EQ(original.size(), QSize(40, 60));
    ASSERT_EQ(alpha.size(), QSize(40, 60));
    // The marked edge is the same column in both drafts.
    const bool originalRight = qGray(original.pixel(39, 30)) < 64;
    // Exactly one of the two edges must be dark, otherwise the band was lost or covers the picture
    // and the comparison with the alpha would mean nothing.
    EXPECT_NE(originalRight, qGray(original.pixel(0, 30)) < 64) << "the band lies along one side";
    EXPECT_EQ(qAlpha(alpha.pixel(originalRight ? 39 : 0, 30)), 0);
    EXPECT_EQ(qAlpha(alpha.pixel(originalRight ? 0 : 39, 30)), 255);
}

// Image 2 of 5 is deleted, so 3, 4 and 5 become 2, 3 and 4. Three of these new numbers are not
// above position 4, which gives 4 - 3 = 1; one is not above position 2, which gives 2 - 1 = 1.
TEST_F(JobMedia, DeletingImagesLowersTheInsertionPositionByTheRenumberedBelowIt)
{
    struct Case {
        const char* name;
        int position;
        bool many;
        int expected;
    } const cases[] = {
        {"one, position 4", 4, false, 1},
        {"one, position 2", 2, false, 1},
        {"a list, position 4", 4, true, 1},
        {"a list, position 2", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobmedia);
        NewJob(doc, c.many ? "InsertMany.qwf" : "InsertOne.qwf");
        QList<CObjectID> images;
        for (int i = 0; i < 5; ++i)
            images << ImportImageFile(doc, WritePicture(QStringLiteral("n%1.jpg").arg(i), PictureJobmedia(20, 10, Qt::gray)), true);
        JobFile(doc).SetImageInsertPosition(c.position);
        // One image can be removed by DeleteImage or by a list with a single entry. Both ways have
        // to leave the same position.
        if (c.many)
            doc.DeleteImages({images[1]});
        else
            doc.DeleteImage(images[1]);
        EXPECT_EQ(JobFile(doc).GetImageInsertPosition(), c.expected);
        EXPECT_TRUE(doc.CloseDocument());
    }
}

// The entry is removed together with its image. The query with the deleted id answers 0, the state
// of an image that has no entry, and does not fail.
TEST_F(JobMedia, RemovingAnImageTakesItsKnockoutEntry)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "KnockoutGone.qwf");
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("k.jpg"), PictureJobmedia(20, 10, Qt::gray)), true);
    KnockoutProviderPtr provider = doc.GetKnockoutProvider();
    provider->SetFailed(image, QStringLiteral("down"));
    QString message;
    ASSERT_EQ(JobFile(doc).GetImageKnockoutState(image, message), 3);
    doc.DeleteImage(image);
    EXPECT_EQ(JobFile(doc).GetImageKnockoutState(image, message), 0) << "the entry left with the image";
}

// The two link streams are treated differently: the masks' links are written from the current
// images, while the graphics' links go back into the file exactly as they were read.
TEST_F(JobMedia, GraphicLinksAreKeptAsReadWhileMaskLinksFollowTheImages)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "GraphicLinks.qwf");
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("g.jpg"), PictureJobmedia(40, 30, Qt::gray)), true);
    const CObjectID mask = doc.AddMask(Raster(PictureJobmedia(80, 60, Qt::white)).Get(), QStringLiteral("Oval"));
    doc.SetImageMaskID(image, mask);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The graphics get the same links as the masks: the image as child of one parent.
    const QByteArray links = OleStream(path, QStringLiteral("@Masks/@Links"));
    // The helper reports a failed read as text that begins with "ERROR". Without this check such a
    // text would be written as links and compared with itself.
    ASSERT_FALSE(links.startsWith("ERROR")) << links.constData();
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Graphics/@Links"), links));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    doc.DeleteImage(image);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Graphics/@Links")), links) << "the graphics' links stay as read";
    // Deleting the image must change the masks' stream. This also shows that the save did write
    // the links, so the unchanged graphics' stream is no accident.
    EXPECT_NE(OleStream(path, QStringLiteral("@Masks/@Links")), links) << "the mask's link left with the image";
}

// ReplaceImage takes only the picture from the source. For a linked image just the draft is
// renewed, while an image kept in the job gets a final rendition as well.
TEST_F(JobMedia, ReplacingAPictureLeavesTheRecordAndRefreshesTheProcessedImages)
{
    struct Case {
        const char* name;
        bool linked;
        bool finalKept;
    } const cases[] = {
        {"linked: only the draft", true, false},
        {"kept in the job: draft and final", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobmedia);
        NewJob(doc, c.linked ? "ReplaceLinked.qwf" : "ReplaceKept.qwf");
        const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("r.jpg"), PictureJobmedia(60, 40, Qt::gray)), c.linked);
        const CImageRecord before = doc.GetImageRecord(image);
        // This request also fills the image cache with the old 60x40 picture, so the last size
        // check can tell whether the replacement refreshed it.
        ASSERT_EQ(SizeOfJobmedia(JobFile(doc).GetImageObject(image, 1, 0).Get()), QSize(60, 40));

        // A source carrying another file and the opposite link flag changes nothing of the record.
        CImageSource source;
        source.bitmap = Raster(PictureJobmedia(33, 44, Qt::black));
        source.file = QStringLiteral("elsewhere.jpg");
        // The opposite of the image's own link flag, so a replacement that copied the source's
        // flags into the record would be caught in both cases.
        source.flags = c.linked ? 0 : DWORD(CImageSource::Linked);
        doc.ReplaceImage(image, source);
        const CImageRecord after = doc.GetImageRecord(image);
        EXPECT_EQ(after.file, before.file);
        EXPECT_EQ(after.flags, before.flags);
        bool finalThere = true;
        // A rendition that does not exist is reported by an exception, which is turned into a flag
        // here so that both cases share one comparison.
        try {
            JobFile(doc).GetImageRendition(image, 1, true);
        } catch (const CMyException&) {
            finalThere = false;
        }
        EXPECT_EQ(finalThere, c.finalKept);
        EXPECT_EQ(SizeOfJobmedia(JobFile(doc).GetImageObject(image, 1, 0).Get()), QSize(33, 44)) << "the cache holds the new draft";
        EXPECT_TRUE(doc.CloseDocument());
    }
}

// Adding a raster resets the compression and quality set on the caller's own object to 0, also
// when the picture is already known and its bytes are not stored again.
TEST_F(JobMedia, BackgroundsAndMasksClearTheRastersPersistenceOptions)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "Persist.qwf");
    struct Case {
        const char* name;
        std::function<void(zorImage::IBitmap*)> add;
    } const cases[] = {
        {"background", [&](zorImage::IBitmap* raster) { doc.ImportBackground(raster, QStringLiteral("Sky"), QString()); }},
        {"mask", [&](zorImage::IBitmap* raster) { doc.AddMask(raster, QStringLiteral("Oval")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second time the picture is known and nothing is written that would set them anew.
        c.add(Raster(PictureJobmedia(30, 20, Qt::blue)).Get());
        ComPtr<zorImage::IBitmap> raster = Raster(PictureJobmedia(30, 20, Qt::blue));
        ASSERT_TRUE(SUCCEEDED(raster->SetPersistOptions(2, 50)));
        c.add(raster.Get());
        // Started at -1, a value the test does not expect, so the zeros compared below must have
        // been written by GetPersistOptions.
        LONG compression = -1, quality = -1;
        ASSERT_TRUE(SUCCEEDED(raster->GetPersistOptions(&compression, &quality)));
        EXPECT_EQ(compression, 0);
        EXPECT_EQ(quality, 0);
    }
}

// The images are added and requested as 12, 3, A7 and listed as 3, 12, A7: numbers by value and
// before texts. Neither the order of the requests nor plain text order would give this.
TEST_F(JobMedia, PendingKnockoutsComeInTheOrderOfTheirImageIds)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "PendingOrder.qwf");
    for (const char* id : {"12", "3", "A7"}) {
        CImageSource source;
        source.bitmap = Raster(PictureJobmedia(20, 10, Qt::gray));
        source.id = QString::fromLatin1(id);
        // An id set in the source is taken over as the id of the new image, which the fixed ids in
        // the expected texts depend on.
        ASSERT_EQ(JobFile(doc).AddImage(ImageTypeIndividual, source, 0), CObjectID(id));
    }
    KnockoutProviderPtr provider = doc.GetKnockoutProvider();
    for (const char* id : {"12", "3", "A7"})
        provider->SetRequested(CObjectID(id), QStringLiteral("K") + QString::fromLatin1(id), false, QDateTime::currentDateTime(),
                               QStringLiteral("ann"));
    const auto ids = [&] {
        QStringList out;
        for (const auto& pending : provider->GetPending())
            out << pending.first.Text() + QLatin1Char('=') + pending.second;
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(ids(), QStringLiteral("3=K3 12=K12 A7=KA7"));
    // Removing the middle entry must leave the order of the others unchanged.
    doc.DeleteImage(CObjectID("12"));
    EXPECT_EQ(ids(), QStringLiteral("3=K3 A7=KA7"));
}

// Every saved job file holds the knockout table, empty or not.
TEST_F(JobMedia, ASavedJobHoldsTheKnockoutTableAlsoWhenItIsEmpty)
{
    CTheDocument doc(kJobFileJobmedia);
    const QString path = NewJob(doc, "NoKnockouts.qwf");
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The length is given because the text contains zero bytes; without it the array would end at
    // the first one. The content is two words of 0x0100, low byte first, and two more zero bytes.
    const QByteArray empty("\x00\x01\x00\x01\x00\x00", 6);
    EXPECT_EQ(OleStream(path, QStringLiteral("@Knockouts/@List")), empty);
}

// An images list of another major version opens the job without those images; while the type
// stays without images, saving the job keeps the list as the other program wrote it.
TEST_F(JobMedia, AnImagesListOfAnotherVersionOpensWithoutItsImagesAndIsKept)
{
    for (const int type : {ImageTypeIndividual, ImageTypeGroup}) {
        SCOPED_TRACE(type);
        CTheDocument doc(kJobFileJobmedia);
        const QString path = NewJob(doc, type == ImageTypeGroup ? "NewerGroup.qwf" : "NewerIndividual.qwf");
        for (const int t : {ImageTypeIndividual, ImageTypeGroup}) {
            CImageSource source;
            source.bitmap = Raster(PictureJobmedia(20, 10, Qt::gray));
            ASSERT_FALSE(JobFile(doc).AddImage(t, source, 0).IsEmpty());
        }
        doc.SetJobNotes(QStringLiteral("first"));
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        const QString stream = (type == ImageTypeGroup ? QStringLiteral("@Images-Group") : QStringLiteral("@Images-Individual"))
            + QStringLiteral("/@List");
        QByteArray newer = OleStream(path, stream);
        ASSERT_GE(newer.size(), 2);
        // Bytes 00 02 make the first word 0x0200, another major version than this program writes.
        // The rest of the list stays as saved.
        newer[0] = '\0';
        newer[1] = '\x02';
        ASSERT_TRUE(ReplaceStream(path, stream, newer));

        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetImageCount(type), 0);
        const int other = type == ImageTypeGroup ? ImageTypeIndividual : ImageTypeGroup;
        EXPECT_EQ(doc.GetImageCount(other), 1) << "the other list is read";
        EXPECT_EQ(doc.GetJobNotes(), QStringLiteral("first"));
        // A change elsewhere in the job makes the save write the file again. The unread list then
        // has to come out with the same bytes, and the new notes have to be there after another
        // reopen.
        doc.SetJobNotes(QStringLiteral("second"));
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        EXPECT_EQ(OleStream(path, stream), newer);
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetJobNotes(), QStringLiteral("second"));
        EXPECT_EQ(doc.GetImageCount(other), 1);
        ASSERT_TRUE(doc.CloseDocument());
    }
}

// Only the last extension is exchanged, so x.y.tif gives x.y.png. Cutting at the first dot would
// give x.png and could hit the file of another image.
TEST_F(JobMedia, TheCutOutOfADottedNameTakesTheLastDotOnly)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "DottedCutOut.qwf");
    const CObjectID image = ImportImageFile(doc, WritePicture(QStringLiteral("x.y.tif"), PictureJobmedia(30, 20, Qt::gray), "TIFF"), true);
    KnockoutProviderPtr provider = doc.GetKnockoutProvider();
    provider->SetRequested(image, QStringLiteral("K"), false, QDateTime::currentDateTime(), QStringLiteral("ann"));
    const QString cutOut = m_pictures + QStringLiteral("/dotted-cut.png");
    ASSERT_TRUE(PictureJobmedia(30, 20, Qt::darkGreen, true).save(cutOut, "PNG"));
    provider->SetDone(image, cutOut);
    EXPECT_TRUE(QFileInfo::exists(m_pictures + QStringLiteral("/x.y.png")));
    EXPECT_EQ(doc.GetImageRecord(image).alphaFile, QStringLiteral("x.y.png"));
}

// The source is a RecordingBackEnd that answers with prepared results and is no job file. Only the
// record and the full picture are prepared, so the draft in this job has to be made from the full
// one.
TEST_F(JobMedia, InsertingFromAnotherKindOfBackEndWritesTheDraftFromItsFullPicture)
{
    CTheDocument doc(kJobFileJobmedia);
    NewJob(doc, "InsertOther.qwf");
    CTheDocument other(0);
    RecordingBackEnd source(&other);
    CImageRecord record;
    record.id = "FROMSQL1";
    record.type = ImageTypeIndividual;
    record.number = 1;
    // Results are set by the name of the method that is to return them, so these texts must match
    // the names used by the recording back end.
    source.SetResult("GetImageRecord", record);
    source.SetResult("GetImageFullObject", Raster(PictureJobmedia(64, 48, Qt::red)));
    const CObjectID id = JobFile(doc).InsertImageFrom(&source, CObjectID("FROMSQL1"), 0);
    // The image keeps the id it had in the source, and its number in this job is 1, as it is the
    // only image here.
    EXPECT_EQ(id, CObjectID("FROMSQL1"));
    EXPECT_EQ(doc.GetImageRecord(id).number, 1);
    EXPECT_EQ(SizeOfJobmedia(JobFile(doc).GetImageRendition(id, 1, false).Get()), QSize(64, 48)) << "the draft is written here";
}
