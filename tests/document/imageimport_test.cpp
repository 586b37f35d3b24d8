// Bulk image import: the decode queue's order, bound and errors, and a bulk import into a real job
// file against the same files imported one by one (order, drafts, the first bad file's error).
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagedecodequeue.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/chromakeysettings.h"
#include "model/cropscale.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <zlib.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>

using namespace jobfiletest;

namespace {

constexpr int kJobFileImageimport = 2;

// A bitmap whose width tells which file it came from.
ComPtr<zorImage::IBitmap> Numbered(int index)
{
    // The width is index + 1 because a QImage of width 0 is null, and because 0 is what the width
    // helper returns on failure.
    QImage image(index + 1, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return BitmapFromQImage(image);
}

// A null bitmap or a failed call is recorded as a test failure and gives 0, a width that no
// numbered bitmap has.
LONG WidthOfImageimport(zorImage::IBitmap* bitmap)
{
    LONG width = 0;
    EXPECT_TRUE(bitmap && SUCCEEDED(bitmap->get_Width(&width)));
    return width;
}

// Unlike the width helper this records no failure: a null bitmap or failed call gives an empty
// size, which the caller has to check.
QSize SizeOfImageimport(zorImage::IBitmap* bitmap)
{
    LONG width = 0, height = 0;
    if (!bitmap || FAILED(bitmap->get_Width(&width)) || FAILED(bitmap->get_Height(&height)))
        return QSize();
    return QSize(int(width), int(height));
}

class ImageDecodeQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
};

// Taking must follow the index and not the moment a decode finishes. The cases cover a single
// worker, workers competing for too little room, and room for more files than there are.
TEST_F(ImageDecodeQueueTest, HandsOutInTheFilesOrderWhateverOrderTheyAreDecodedIn)
{
    struct Case {
        const char* name;
        int workers;
        int ahead;
    } cases[] = {
        {"one worker", 1, 1},
        {"more workers than room", 4, 2},
        {"room for every file", 6, 40},
    };
    constexpr int kFiles = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The early files are the slow ones, so the later ones are ready first.
        ImageDecodeQueue queue(
            kFiles,
            [](int index) {
                // The waits go down and jump up again: 400, 200 and 0 microseconds for indexes 0,
                // 1 and 2, then 1200 for index 3. With several workers a later file can so finish
                // before an earlier one. The lambda reads kFiles without capturing it because it
                // is a constexpr.
                std::this_thread::sleep_for(std::chrono::microseconds(200 * ((kFiles - index) % 7)));
                return Numbered(index);
            },
            c.workers, c.ahead);
        for (int i = 0; i < kFiles; ++i) {
            // The count covers files not yet taken, whether or not they are already decoded, so it
            // does not depend on the workers' timing.
            EXPECT_EQ(queue.remaining(), kFiles - i);
            EXPECT_EQ(WidthOfImageimport(queue.take().Get()), i + 1);
        }
        EXPECT_EQ(queue.remaining(), 0);
        // Taking from a used-up queue throws instead of waiting for a file that will not come.
        EXPECT_THROW(queue.take(), CMyException) << "nothing is left to take";
    }
}

TEST_F(ImageDecodeQueueTest, DecodesNoFurtherAheadThanItsRoom)
{
    constexpr int kAhead = 3;
    // Atomic because several workers count at once. It is declared before the queue so that it is
    // destroyed after it, while workers may still refer to it.
    std::atomic<int> started{0};
    // Eight workers against room for three, so it is the room and not the number of threads that
    // limits the decoding.
    ImageDecodeQueue queue(
        20,
        [&started](int index) {
            ++started;
            return Numbered(index);
        },
        8, kAhead);
    // Nothing is taken: the workers must stop after the first kAhead files.
    for (int wait = 0; wait < 5000 && started.load() < kAhead; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The loop above ends as soon as three decodes have started, or after about ten seconds. It
    // cannot show that a fourth stays away, so this pause gives a surplus worker time to start
    // one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started.load(), kAhead);
    EXPECT_EQ(WidthOfImageimport(queue.take().Get()), 1);
    for (int wait = 0; wait < 5000 && started.load() < kAhead + 1; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(started.load(), kAhead + 1) << "one taken makes room for one more";
}

// The exception arises on a worker thread but must reach the caller from take(), with its code and
// message intact, and only when the failed file's turn comes.
TEST_F(ImageDecodeQueueTest, AFailedDecodeIsThrownAtItsTurnAndStopsNothingBeforeIt)
{
    ImageDecodeQueue queue(
        10,
        [](int index) -> ComPtr<zorImage::IBitmap> {
            // With room for six, index 4 can fail while files 0 to 3 are still waiting to be
            // taken; they must come out all the same.
            if (index == 4)
                throw CMyException(E_CANNOT_OPEN_IMAGE_FILE, QStringLiteral("Cannot open the image file four.jpg."));
            return Numbered(index);
        },
        3, 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(WidthOfImageimport(queue.take().Get()), i + 1);
    try {
        queue.take();
        ADD_FAILURE() << "the failed decode was handed out";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_CANNOT_OPEN_IMAGE_FILE);
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("four.jpg")));
    }
    // Width 6 belongs to index 5: the failed file has used up its turn and is not offered again.
    EXPECT_EQ(WidthOfImageimport(queue.take().Get()), 6) << "the files after it are still there to take";
    // The queue goes with files not taken and workers waiting for room.
}

class BulkImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-bulk"));
        GetImagesImportState() = ImagesImportState();
    }
    // The reverse setting made by a test lives in shared state and would change the order of later
    // imports in the same process.
    void TearDown() override { GetImagesImportState() = ImagesImportState(); }

    // Pictures of several shapes, most larger than a draft, each of its own colour.
    QStringList Pictures(int count)
    {
        QStringList files;
        for (int n = 0; n < count; ++n) {
            // Landscape, portrait and small pictures take turns, so the draft size is checked for
            // different proportions.
            const QSize size = n % 3 == 0 ? QSize(1600, 1200) : n % 3 == 1 ? QSize(900, 1350) : QSize(300, 200);
            QImage picture(size, QImage::Format_RGB32);
            // The products are taken before the remainders: n = 10 gives hue 370 % 360 = 10. The
            // brightness stays between 60 and 239, within the range fromHsv accepts.
            picture.fill(QColor::fromHsv(n * 37 % 360, 200, 60 + n * 9 % 180));
            // Names depend only on n, so a second call in the same test writes the same files
            // again.
            const QString path = m_pictures + QStringLiteral("/p_%1.jpg").arg(n, 3, 10, QLatin1Char('0'));
            EXPECT_TRUE(picture.save(path, "JPG", 90));
            files << path;
        }
        return files;
    }

    // A failed ASSERT returns only from this helper; the calling test records the failure but goes
    // on.
    void NewJob(CTheDocument& doc, const QString& name)
    {
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + name, 0, JobAttributes(), false));
    }

    // Reads the order from the document itself, so it serves both for a fresh import and for a
    // reopened job file.
    static QStringList FilesInOrder(CTheDocument& doc)
    {
        QStringList files;
        for (const CObjectID& image : doc.GetImages(-2))
            files << doc.GetImageFile(image);
        return files;
    }

    QString m_folder;
    QString m_pictures;
};

// Importing the files one by one serves as the reference: the bulk import must give the same order
// and the same draft pixels whatever the number of workers.
TEST_F(BulkImport, KeepsTheOrderAndMakesTheDraftsOfOneByOneImports)
{
    struct Case {
        const char* name;
        bool reverse;
        bool linked;
        int workers;
    } cases[] = {
        {"to the end, linked, three workers", false, true, 3},
        {"in reverse order, linked, the default workers", true, true, 0},
        {"whole pictures stored", false, false, 4},
    };
    const QStringList files = Pictures(12);
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both imports of a case read this shared state, so it is reset and set once, before
        // either document is filled.
        GetImagesImportState() = ImagesImportState();
        GetImagesImportState().reverse = c.reverse;
        CTheDocument single(kJobFileImageimport);
        // The number goes up here only; the bulk job and the reopened one use the same value,
        // which keeps each case's files apart.
        NewJob(single, QStringLiteral("Single%1.qwf").arg(++job));
        for (const QString& file : files)
            ImportImageFile(single, file, c.linked);
        CTheDocument bulk(kJobFileImageimport);
        NewJob(bulk, QStringLiteral("Bulk%1.qwf").arg(job));
        // A worker count of 0 asks for the default number.
        const CObjectIDList added = ImportImageFiles(bulk, files, c.linked, 0, c.workers);
        ASSERT_EQ(added.size(), files.size());
        // The ids follow the list passed in even when the reverse setting puts the images into the
        // document the other way round.
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(bulk.GetImageFile(added[i]), files[i]) << "the ids come back in the files' order";
        EXPECT_EQ(FilesInOrder(bulk), FilesInOrder(single));
        QStringList expectedOrder = files;
        if (c.reverse)
            std::reverse(expectedOrder.begin(), expectedOrder.end());
        // Comparing with the list as well catches a mistake in order that both ways of importing
        // share.
        EXPECT_EQ(FilesInOrder(bulk), expectedOrder);

        const int budget = bulk.GetDraftSize(-2);
        const CObjectIDList one = single.GetImages(-2), many = bulk.GetImages(-2);
        ASSERT_EQ(one.size(), many.size());
        for (int i = 0; i < many.size(); ++i) {
            SCOPED_TRACE(bulk.GetImageFile(many[i]).toStdString());
            // The reader takes the size from the picture file itself, so the expected draft size
            // does not come from the document under test.
            const QSize stored = QImageReader(bulk.GetImageFile(many[i])).size();
            const QSize draft = ShrinkSizeToBudget(std::uint32_t(stored.width()), std::uint32_t(stored.height()), 3, std::uint32_t(budget));
            // Images are paired by position, which is valid because both documents were found to
            // have the same order above.
            const ComPtr<zorImage::IBitmap> a = single.GetImageBitmap(one[i], 1, 0), b = bulk.GetImageBitmap(many[i], 1, 0);
            EXPECT_EQ(SizeOfImageimport(b.Get()), draft) << "the draft is the budget's size";
            EXPECT_EQ(BitmapToQImage(a.Get()), BitmapToQImage(b.Get())) << "the same draft as a one-by-one import";
        }
        // Saving, closing and opening again shows that the order is in the job file and not just
        // in memory. Both documents are closed before the file is opened again.
        ASSERT_TRUE(bulk.SaveDocument());
        bulk.CloseDocument();
        single.CloseDocument();
        CTheDocument reopened(kJobFileImageimport);
        ASSERT_TRUE(reopened.OpenDocument(m_folder + QStringLiteral("/Bulk%1.qwf").arg(job), OpenReadOnly));
        EXPECT_EQ(FilesInOrder(reopened), expectedOrder);
        reopened.CloseDocument();
    }
}

// Each case puts one bad file in the middle of good ones. The import must throw an error that
// names the file and the reason, keep the images before it and add none after it, although workers
// may have decoded those already.
TEST_F(BulkImport, TheFirstBadFileIsNamedAndWhatCameBeforeItStays)
{
    struct Case {
        const char* name;
        const char* bad;
        HRESULT error;
        const char* reason; // what the message says beside the file's name
    } cases[] = {
        {"an undecodable file", "broken.jpg", E_CANNOT_OPEN_IMAGE_FILE, "picture"},
        {"a missing file", "missing.jpg", E_CANNOT_FIND_IMAGE_FILE, "Cannot find the image file"},
        {"a picture claiming 60000 x 60000 pixels", "huge.png", E_CANNOT_OPEN_IMAGE_FILE, "60000 x 60000 pixels"},
        {"a pipe", "pipe.jpg", E_CANNOT_OPEN_IMAGE_FILE, "it is a pipe (FIFO), not a picture file"},
        {"a device", "device.jpg", E_CANNOT_OPEN_IMAGE_FILE, "it is a device, not a picture file"},
        {"a folder", "folder.jpg", E_CANNOT_OPEN_IMAGE_FILE, "it is a folder, not a picture file"},
    };
    // Opening a pipe for reading normally blocks until something writes to it, and here nothing
    // does. The kind of file therefore has to be found out before it is read; a hanging test would
    // point here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_pictures + QStringLiteral("/pipe.jpg")).constData(), 0600), 0);
    // The link has a picture's name but leads to a device, so neither the extension nor the link
    // itself gives it away.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), m_pictures + QStringLiteral("/device.jpg")));
    ASSERT_TRUE(QDir().mkpath(m_pictures + QStringLiteral("/folder.jpg")));
    const QString broken = m_pictures + QStringLiteral("/broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first bytes are those of a JPEG, so a look at the signature alone would accept the file;
    // only decoding shows that it is broken.
    file.write("\xFF\xD8\xFF\xE0 not really a picture");
    file.close();
    {
        // A whole PNG of one pixel whose header claims 60000 x 60000.
        QByteArray png;
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(Qt::white);
        ASSERT_TRUE(one.save(&buffer, "PNG"));
        // The width starts 4 bytes after the start of the chunk name and the height 4 bytes after
        // that, both with the highest byte first. 60000 is written as 00 00 EA 60.
        const int ihdr = png.indexOf("IHDR");
        ASSERT_GT(ihdr, 0);
        for (int side = 0; side < 2; ++side) {
            const quint32 v = 60000;
            for (int b = 0; b < 4; ++b)
                png[ihdr + 4 + 4 * side + b] = char((v >> (24 - 8 * b)) & 0xFF);
        }
        // The checksum covers the 4 bytes of the chunk name and the 13 of its data, 17 in all, and
        // is stored right behind them. With the old one left in place the file could be refused
        // for a bad checksum, and the claimed size would not be what is tested.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + ihdr), 17));
        for (int b = 0; b < 4; ++b)
            png[ihdr + 17 + b] = char((crc >> (24 - 8 * b)) & 0xFF);
        QFile huge(m_pictures + QStringLiteral("/huge.png"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write(png);
    }
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList good = Pictures(9);
        CTheDocument doc(kJobFileImageimport);
        NewJob(doc, QStringLiteral("Bad%1.qwf").arg(++job));
        // Two images are imported and saved first, so the failing import meets a job file that
        // already has content.
        ImportImageFiles(doc, good.mid(0, 2), true, 0, 2);
        ASSERT_TRUE(doc.SaveDocument());
        // The list becomes pictures 2, 3 and 4, the bad file, then 5 to 8. With the two already
        // there, pictures 0 to 4 must remain.
        QStringList files = good.mid(2, 3);
        files << m_pictures + QLatin1Char('/') + QString::fromLatin1(c.bad) << good.mid(5);
        try {
            ImportImageFiles(doc, files, true, 0, 4);
            // Reached only if nothing was thrown; an import that skips the bad file quietly fails
            // the test here.
            ADD_FAILURE() << "the bad file was imported";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.error);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.bad))) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromLatin1(c.reason))) << e.what();
        }
        EXPECT_EQ(FilesInOrder(doc), good.mid(0, 5)) << "the files before the bad one are in, none after it";
        // The document must still be usable after the exception: it can be saved, and the file
        // opens with the same five images.
        ASSERT_TRUE(doc.SaveDocument());
        doc.CloseDocument();
        CTheDocument reopened(kJobFileImageimport);
        ASSERT_TRUE(reopened.OpenDocument(m_folder + QStringLiteral("/Bad%1.qwf").arg(job), OpenReadOnly));
        EXPECT_EQ(FilesInOrder(reopened), good.mid(0, 5));
        // The reopened document is asked for each draft, because an image could be listed although
        // its draft did not reach the file before the import threw.
        for (const CObjectID& image : reopened.GetImages(-2))
            EXPECT_FALSE(SizeOfImageimport(reopened.GetImageBitmap(image, 1, 0).Get()).isEmpty()) << "every draft was written";
        reopened.CloseDocument();
    }
}

TEST_F(BulkImport, ACameraSizedPictureIsDecodedToTheDraftsSize)
{
    // 4000 x 3000 at the default draft budget: the shape where a fit by the picture's proportions
    // comes out a pixel short of the budget's size.
    QImage picture(4000, 3000, QImage::Format_RGB32);
    // Paints eight upright bands 500 pixels wide. Red is constant within a band and rises from 0
    // to 3500 / 16 = 218, green grows down the picture to 249, and blue stays at 128, so no value
    // leaves the range of a byte.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); x += 500)
            std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)) + x, 500, qRgb(x / 16, y / 12, 128));
    const QString path = m_pictures + QStringLiteral("/camera.jpg");
    ASSERT_TRUE(picture.save(path, "JPG", 85));
    CTheDocument doc(kJobFileImageimport);
    NewJob(doc, QStringLiteral("Camera.qwf"));
    const int budget = doc.GetDraftSize(-2);
    // The expected size comes from the budget function and not from the picture's proportions, so
    // a draft one pixel short fails.
    const QSize draft = ShrinkSizeToBudget(4000, 3000, 3, std::uint32_t(budget));
    const CObjectIDList added = ImportImageFiles(doc, {path}, true);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(SizeOfImageimport(doc.GetImageBitmap(added[0], 1, 0).Get()), draft);
    ComPtr<zorImage::IBitmap> loaded;
    // Loads the file without a document too, to check that the decoder itself keeps to the budget.
    // std::addressof yields the address of the pointer object even where its class overloads the &
    // operator.
    ASSERT_EQ(LoadBitmapFile(path, budget, std::addressof(loaded)), S_OK);
    EXPECT_EQ(SizeOfImageimport(loaded.Get()), draft);
    // The draft's colours follow the picture's: a band sampled at the draft's scale.
    const QImage image = BitmapToQImage(loaded.Get());
    // Three eighths of the width is x = 1500 in the full picture, where the band with red 1500 /
    // 16 = 93 starts. Two pixels further in avoids the blurred edge. The band before has red 62,
    // so a tolerance of 8 still tells them apart.
    const QRgb sample = image.pixel(draft.width() * 3 / 8 + 2, draft.height() / 2);
    EXPECT_NEAR(qRed(sample), 1500 / 16, 8);
    EXPECT_NEAR(qBlue(sample), 128, 8);
    doc.CloseDocument();
}

} // namespace

// "Apply to new": an image the job file adds takes the new-image defaults of the run (crop and
// scale, correction and chroma key), and images added before keep what they had.
TEST(NewImageDefaultsOnAJobFile, AnAddedImageTakesTheDefaultsOfTheRun)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    const QString folder = testenv::NewFolder(QStringLiteral("newdefaults"));
    CTheDocument doc(kJobFileImageimport);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Defaults.qwf"), 0, JobAttributes(), false));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = folder + QStringLiteral("/a.png");
    ASSERT_TRUE(picture.save(path, "PNG"));
    // Imported before the defaults change, to show that changing them does not reach back to
    // images already in the job.
    const CObjectID before = ImportImageFile(doc, path, false, 1);

    // A reference to the shared defaults, so the changes below act on the next import; the copy
    // after it is what restores them.
    NewImageDefaults& defaults = GetNewImageDefaults();
    const NewImageDefaults initial = defaults;
    defaults.crop = CropScale(0.1, 0, 0.5);
    defaults.colour.intensity = 12;
    defaults.chromaKey.mode = 1;
    defaults.chromaKey.on = 1;
    defaults.chromaKey.profile = "P";
    // The same file as before, so differences between the two images can only come from the
    // defaults and the import arguments.
    const CObjectID added = ImportImageFile(doc, path, false, 2);
    // Restored before the checks, which shows that the added image keeps its own values and does
    // not look them up in the defaults later.
    defaults = initial;

    EXPECT_DOUBLE_EQ(doc.GetImageView(added, CObjectID()).scale, 0.5);
    EXPECT_EQ(doc.GetImageColorCorrection(added).intensity, 12);
    EXPECT_EQ(doc.GetImageChromaKey(added).profile, "P");
    EXPECT_DOUBLE_EQ(doc.GetImageView(before, CObjectID()).scale, 1.0);
    EXPECT_EQ(doc.GetImageColorCorrection(before).intensity, 0);
}
