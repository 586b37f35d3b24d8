// An image's correction and orientation reach every file target: the image page of a job file and
// of a database job printed to a PDF file (rendered back with pdftoppm) and to a PNG bitmap file,
// their pixels compared with the corrected colours computed here.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/schemajobtest.h"

#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "core/md5.h"
#include "document/thedocument.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "model/clut.h"
#include "model/generalcorrection.h"
#include "model/imagesrecord.h"
#include "output/pages/imagepage.h"
#include "output/printing/print.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/printto.h"
#include "platform/registry/profile.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <vector>
#include <ostream>

namespace {

// Prints an image through the PDF and bitmap targets and compares the pixels in the written file
// with colours computed here, for a job file and for a database job. SetUp makes the document,
// imports a two-coloured picture and points both targets at folders of their own. Printed() runs
// one print and returns the file's picture, and ExpectNear compares single points of it.
// Corrections, turns and tone curves are set on the document between prints, so the page cache is
// emptied before each one. The last test looks at the cache key instead of at pixels.
enum class CorrectedBackEnd { JobFile, Database };

// The tone-curve library's default grey curve inverted: entry i = 255 - i.
LUTEntry NegativeCurveEntry()
{
    LUTEntry entry;
    entry.id = QStringLiteral("negative");
    entry.name = QStringLiteral("Negative");
    // EXPECT does not leave the function, so the test below it returns an entry without a curve.
    // Callers therefore check lut before using it.
    EXPECT_TRUE(entry.GetLUT());
    if (!entry.lut)
        return entry;
    // The channel set and the depth are chosen before Invert, so it is the 8-bit grey curve that
    // gets inverted.
    EXPECT_EQ(entry.lut->put_ChannelSet(csGreyscale), S_OK);
    EXPECT_EQ(entry.lut->put_BitDepth(8), S_OK);
    EXPECT_EQ(entry.lut->Invert(), S_OK);
    return entry;
}

// The grey curve acts alike on the three channels: (40, 90, 160) becomes (215, 165, 95).
QRgb Negative(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

// GoogleTest finds this through the enum's namespace, so it must stay beside the enum; failures
// then show the back end's name.
void PrintTo(const CorrectedBackEnd& backEnd, std::ostream* os) { *os << (backEnd == CorrectedBackEnd::JobFile ? "JobFile" : "Database"); }

// Intensity 20 is a gamma of 2: each level (i / 255)^(1/2), rounded.
int Brightened(int level) { return int(std::pow(level / 255.0, 0.5) * 255.0 + 0.5); }

class CorrectedPrint : public testenv::SchemaJobSetUp, public ::testing::WithParamInterface<CorrectedBackEnd> {
protected:
    static void SetUpTestSuite()
    {
        // Registration is needed once for the suite, before the first test creates an object from
        // that library.
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    }
    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        // Globals, stored print settings, the settings in memory and cached pages are cleared
        // before the document is made, so nothing carries over from the other back end's run.
        testenv::ResetGlobals();
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Print"));
        GetPrintSettings() = CPrint();
        FreePageCache();
        m_folder = testenv::NewFolder(QStringLiteral("corrected"));
        if (GetParam() == CorrectedBackEnd::Database) {
            SetUpDatabaseJob(m_doc, QStringLiteral("SQL:Corrected"));
            // A skip or a fatal failure inside SetUpDatabaseJob ends just that function. Without
            // this test SetUp would go on with a document that was not made.
            if (IsSkipped() || HasFatalFailure())
                return;
        } else {
            // Set before the document is created, so the job file's files go to this test's own
            // folder.
            GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
            m_doc = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(m_doc->NewDocument(m_folder + QStringLiteral("/Corrected.qwf"), 0, JobAttributes(), false));
        }
        // Left two thirds one colour, the right third another: a turn shows where they go.
        QImage picture(90, 60, QImage::Format_RGB32);
        // Columns 0 to 59 keep this colour, and columns 60 to 89 are painted over with the other
        // one.
        picture.fill(m_left);
        for (int y = 0; y < 60; ++y)
            for (int x = 60; x < 90; ++x)
                picture.setPixel(x, y, m_right);
        m_path = m_folder + QStringLiteral("/two.png");
        ASSERT_TRUE(picture.save(m_path, "PNG"));
        m_image = ImportImageFile(*m_doc, m_path, false, 1);
        ASSERT_FALSE(m_image.IsEmpty());

        const QString profile = m_folder + QStringLiteral("/srgb.icc");
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::StandardRgb());
        file.close();
        CPrint& print = GetPrintSettings();
        // Both targets use the same profile, so one set of expected colours serves for both.
        print.IcmProfileBitmap = profile;
        print.IcmProfilePDF = profile;
        print.FilenamePathBitmap = m_folder + QStringLiteral("/bitmaps");
        print.FilenamePathPDF = m_folder + QStringLiteral("/pdf");
        // The low resolution keeps the files small. Printed() renders the PDF at 30 dots per inch
        // as well, matching PDF_DPI below.
        print.BitmapDPI = 30;
        print.BitmapFormat = BitmapPng;
        print.FilenameExt = QStringLiteral("png");
        print.PDF_DPI = 30;
        QDir().mkpath(print.FilenamePathBitmap);
        QDir().mkpath(print.FilenamePathPDF);
    }
    void TearDown() override
    {
        // The document is released before the base class clears up. TearDown is overridden here,
        // so the base's version has to be called by name.
        m_doc = DocumentPtr();
        FreePageCache();
        GetPrintSettings() = CPrint();
        SchemaTest::TearDown();
    }

    // The image page printed through the target of the kind; the picture the file holds.
    QImage Printed(int kind)
    {
        // The document may have changed since the last print, so the page must be drawn again and
        // not taken from the cache.
        FreePageCache();
        CPrint& print = GetPrintSettings();
        print.ToScript = kind;
        const QString out = kind == PrintToPdf ? print.FilenamePathPDF : print.FilenamePathBitmap;
        // Files of an earlier print are removed first. The count of one and files.first() below
        // then refer to this print.
        for (const QString& name : QDir(out).entryList(QDir::Files))
            QFile::remove(QDir(out).filePath(name));
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(m_doc);
        EXPECT_TRUE(target);
        if (!target)
            return QImage();
        CImagePage page(m_doc, m_image.Text(), QStringLiteral("-"), CTypedObjectID(), QStringLiteral("Image"), 3);
        // Prepare, NewJob, Print and Finish depend on this order, and the output folder is read
        // after Finish.
        EXPECT_TRUE(target->Prepare(nullptr, 1));
        EXPECT_TRUE(target->NewJob());
        EXPECT_TRUE(target->Print(page, 0, -1));
        EXPECT_TRUE(target->Finish(true));
        const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), 1) << files.join(',').toStdString();
        if (files.isEmpty())
            return QImage();
        const QString written = QDir(out).filePath(files.first());
        // A bitmap file can be read as it is; a PDF first has to be rendered to pixels.
        if (kind != PrintToPdf)
            return QImage(written).convertToFormat(QImage::Format_RGB32);
        QProcess render;
        // With -singlefile pdftoppm adds no page number, so the result is rendered.png, and each
        // render replaces the one before.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), written, m_folder + QStringLiteral("/rendered")});
        EXPECT_TRUE(render.waitForFinished(60000));
        EXPECT_EQ(render.exitCode(), 0);
        return QImage(m_folder + QStringLiteral("/rendered.png")).convertToFormat(QImage::Format_RGB32);
    }

    // Allows 8 levels per channel for rounding and colour conversion. The two parts lie much
    // further apart, about 125 levels in red once brightened, so swapped parts cannot pass.
    static void ExpectNear(QRgb shown, QRgb expected, const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_LE(std::abs(qRed(shown) - qRed(expected)), 8) << std::hex << shown << " " << expected;
        EXPECT_LE(std::abs(qGreen(shown) - qGreen(expected)), 8) << std::hex << shown << " " << expected;
        EXPECT_LE(std::abs(qBlue(shown) - qBlue(expected)), 8) << std::hex << shown << " " << expected;
    }

    QString m_folder;
    QString m_path;
    DocumentPtr m_doc;
    CObjectID m_image;
    // The channels of each colour differ clearly, so an exchange of red and blue would be noticed
    // as well.
    const QRgb m_left = qRgb(40, 90, 160);
    const QRgb m_right = qRgb(200, 60, 30);
};

} // namespace

TEST_P(CorrectedPrint, PdfAndBitmapFilesCarryTheCorrectionAndTheTurn)
{
    if (IsSkipped())
        GTEST_SKIP();
    // Left (40, 90, 160) becomes (101, 151, 202): for 40, the root of 40 / 255 is 0.396, times 255
    // is 100.99, rounded 101. Right (200, 60, 30) becomes (226, 124, 87).
    const QRgb left = qRgb(Brightened(qRed(m_left)), Brightened(qGreen(m_left)), Brightened(qBlue(m_left)));
    const QRgb right = qRgb(Brightened(qRed(m_right)), Brightened(qGreen(m_right)), Brightened(qBlue(m_right)));
    ColorCorrection brighter;
    brighter.intensity = 20;
    // The correction is set on the document and the image file stays as it is, so the targets have
    // to apply it while printing.
    m_doc->SetImageColorCorrection(m_image, brighter);
    for (int kind : {int(PrintToPdf), int(PrintToBitmaps)}) {
        SCOPED_TRACE(kind == PrintToPdf ? "PDF" : "bitmap file");
        const QImage plain = Printed(kind);
        ASSERT_FALSE(plain.isNull());
        ASSERT_GT(plain.width(), plain.height()) << "a wide picture on a wide page";
        // The border between the colours lies at two thirds of the width. A quarter is well inside
        // the left part and nine tenths inside the right, both on the middle row away from the
        // edges.
        ExpectNear(plain.pixel(plain.width() / 4, plain.height() / 2), left, "left part");
        ExpectNear(plain.pixel(plain.width() * 9 / 10, plain.height() / 2), right, "right part");
    }

    // A quarter turn counter-clockwise puts the right third on top.
    m_doc->SetImageOrientation(m_image, ImageOrientation(1, 0, 0));
    for (int kind : {int(PrintToPdf), int(PrintToBitmaps)}) {
        SCOPED_TRACE(kind == PrintToPdf ? "PDF, turned" : "bitmap file, turned");
        const QImage turned = Printed(kind);
        ASSERT_FALSE(turned.isNull());
        ASSERT_LT(turned.width(), turned.height());
        // The border now lies at a third of the height: a tenth is in the upper part and three
        // quarters in the lower.
        ExpectNear(turned.pixel(turned.width() / 2, turned.height() / 10), right, "top");
        ExpectNear(turned.pixel(turned.width() / 2, turned.height() * 3 / 4), left, "bottom");
    }
}

// An image imported with a tone curve (as images from disk do) prints with it: the draft the screen
// shows was made with the curve, so the output made from the stored original must use it too, also
// once the job is opened again.
TEST_P(CorrectedPrint, CurveImportedImagePrintsWithItsCurve)
{
    if (IsSkipped())
        GTEST_SKIP();
    const LUTEntry negative = NegativeCurveEntry();
    ASSERT_TRUE(negative.lut);
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    ASSERT_EQ(bitmap->LoadFile(BStr(m_path).Get(), 0), S_OK);
    const CImageProcessing processing = CImageProcessing::Encode(ImageProcessing().WithLUT(negative));
    // Without the curve in the encoded processing the image would be added plain, and the colour
    // checks would fail for an unrelated reason.
    ASSERT_FALSE(processing.lutBlob.isEmpty());
    // Replaces the image from SetUp, because Printed() prints whatever m_image names.
    m_image = m_doc->AddImageFile(2, bitmap.Get(), m_path, nullptr, QString(), 0, processing);
    ASSERT_FALSE(m_image.IsEmpty());

    // A failed ASSERT leaves just this lambda, and the test itself carries on with the next step.
    const auto expectNegative = [this](const char* when) {
        SCOPED_TRACE(when);
        // Makes sure the stored picture opens and has a width; its colours are judged on the
        // printed files.
        ComPtr<zorImage::IBitmap> draft = m_doc->GetImageObject(m_image, ImageKindOriginal, ImageObjectUnprocessed);
        ASSERT_TRUE(draft);
        LONG width = 0, height = 0;
        ASSERT_EQ(draft->get_Width(&width), S_OK);
        ASSERT_EQ(draft->get_Height(&height), S_OK);
        ASSERT_GT(width, 0);
        for (int kind : {int(PrintToPdf), int(PrintToBitmaps)}) {
            SCOPED_TRACE(kind == PrintToPdf ? "PDF" : "bitmap file");
            const QImage printed = Printed(kind);
            ASSERT_FALSE(printed.isNull());
            ExpectNear(printed.pixel(printed.width() / 4, printed.height() / 2), Negative(m_left), "left part");
            ExpectNear(printed.pixel(printed.width() * 9 / 10, printed.height() / 2), Negative(m_right), "right part");
        }
    };
    expectNegative("as added");
    // Read anew from the store: the record comes from the row (or the images list) again.
    const QString name = m_doc->GetPathName();
    // The job file is saved explicitly before closing; the database job is reopened without that
    // step.
    if (GetParam() == CorrectedBackEnd::JobFile) {
        ASSERT_TRUE(m_doc->SaveDocument());
    }
    ASSERT_TRUE(m_doc->CloseDocument());
    // With the document released and the cache emptied, the curve can come just from what was
    // stored.
    m_doc = DocumentPtr();
    FreePageCache();
    m_doc = MakeDocument(GetParam() == CorrectedBackEnd::Database ? BackEndDatabase : BackEndJobFile);
    ASSERT_TRUE(m_doc->OpenDocument(name, 0));
    expectNegative("opened again");
}

// The page cache tells the pictures apart by their tone curve and their sharpening as well.
TEST_P(CorrectedPrint, CacheKeyFollowsTheToneCurveAndTheSharpening)
{
    if (IsSkipped())
        GTEST_SKIP();
    CImagePage page(m_doc, m_image.Text(), QStringLiteral("-"), CTypedObjectID(), QStringLiteral("Image"), 3);
    // The digest the pages that cache (composites) take of an image.
    const auto imageKey = [&page, this] {
        CMD5 md5;
        page.HashImage(md5, m_image);
        CPage::CacheKey key{};
        md5.Final(key.data());
        return key;
    };
    const CPage::CacheKey plain = imageKey();
    // If the key changed from call to call by itself, the inequalities below would hold without
    // proving anything.
    EXPECT_EQ(imageKey(), plain) << "the same picture, the same key";
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    ASSERT_EQ(bitmap->LoadFile(BStr(m_path).Get(), 0), S_OK);
    const LUTEntry negative = NegativeCurveEntry();
    ASSERT_TRUE(negative.lut);
    CSharpenValues sharpen;
    sharpen.on = 1;
    // Each step starts from a new ImageProcessing, so the second has sharpening without the tone
    // curve.
    const struct {
        const char* what;
        ImageProcessing processing;
    } steps[] = {{"tone curve", ImageProcessing().WithLUT(negative)}, {"sharpening", ImageProcessing().WithSharpen(sharpen)}};
    // Keeps the earlier keys, so sharpening is compared with the tone curve as well as with the
    // plain picture.
    std::vector<CPage::CacheKey> seen{plain};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        CImageSource source;
        source.bitmap = bitmap;
        source.file = m_path;
        // Linked, so a job file's record keeps the processing (a stored picture has it applied).
        source.flags = CImageSource::Linked;
        source.processing = CImageProcessing::Encode(step.processing);
        // The update must keep the image's id. The key then differs because of the processing and
        // not because another image is hashed.
        ASSERT_EQ(m_doc->UpdateImageFile(ImageTypeIndividual, 0, source), m_image);
        const CPage::CacheKey key = imageKey();
        for (const CPage::CacheKey& earlier : seen)
            EXPECT_NE(key, earlier);
        seen.push_back(key);
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, CorrectedPrint, ::testing::Values(CorrectedBackEnd::JobFile, CorrectedBackEnd::Database),
                         [](const ::testing::TestParamInfo<CorrectedBackEnd>& param) {
                             // Names the runs by back end instead of by index; GoogleTest accepts
                             // just letters, digits and underscores here.
                             return std::string(param.param == CorrectedBackEnd::JobFile ? "JobFile" : "Database");
                         });
