// The PDF file of a print run: pages and copies, one image per distinct page, the colour space
// the pages were rendered in, the final name, and no file after a failure; read back by qpdf,
// pdfinfo and pdfimages.
#include "core/myexception.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/detailsvalues.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "output/pages/render.h"
#include "output/pages/renderdevice.h"
#include "output/printing/print.h"
#include "output/printto/printtopdf.h"
#include "platform/gdi/gdi.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"
#include "tests/output/printto/fillclipbox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

#include <cstring>

using namespace zorImage;

namespace {

// SetUp writes into the global print settings, so this puts back a default CPrint to keep the PDF
// target and its profile path from carrying over.
const testenv::GlobalReset printReset([] { GetPrintSettings() = CPrint(); });

// A page of a size in inches, one colour all over, with a render key of its own (its final
// composition is a bitmap element, its cache key a number).
class ColourPage final : public CPage {
public:
    // The caller chooses colour and key separately: two pages of one colour under different keys
    // test sharing by pixels, while two pages under one key test reuse of a rendered page. Size
    // and colour are not part of the key, so pages given the same key must also look the same.
    ColourPage(double w, double h, COLORREF colour, BYTE key, CTypedObjectID owner = {})
        : m_w(w), m_h(h), m_colour(colour), m_key(key), m_owner(std::move(owner))
    {
        ComPtr<zorImage::IBitmap> bitmap = engine::Create<zorImage::IBitmap>(zorImage::CLSID_Bitmap);
        bitmap->Create(4, 6, 24, 0);
        m_image = CreateBitmapImageElement(bitmap.Get(), nullptr, nullptr, BitmapPlacement());
        const zorImage::TZorFrameSize size{Inches, w, h, 0};
        m_image->put_Frame(&size);
    }
    ComPtr<zorImage::IImage> GetImage(int) override { return m_image; }
    DesignSize GetPageSize() override { return DesignSize{Inches, m_w, m_h, 0.0}; }
    // Only the first byte is set and the rest stay zero, so separate ColourPage objects built with
    // the same byte have equal keys.
    CacheKey GetCacheKey() override
    {
        CacheKey key{};
        key[0] = m_key;
        return key;
    }
    CTypedObjectID GetOwner() override { return m_owner; }
    CTypedObjectID GetPageObject() override { return object; }
    // Empty unless a test sets it; the owner comes through the constructor instead.
    CTypedObjectID object;
    bool fails = false;
    void Render(RenderDevice& device, int, RenderPageContext) override
    {
        // Throws before anything is drawn, so the failure comes from inside the page's own
        // rendering.
        if (fails)
            throw CMyException(E_FAIL, "the page cannot render");
        FillClipBox(device, m_colour);
    }

private:
    double m_w, m_h;
    COLORREF m_colour;
    BYTE m_key;
    CTypedObjectID m_owner;
    ComPtr<zorImage::IImage> m_image;
};

// Runs a command-line tool and returns its standard output followed by its error output, so a
// failed expectation can print what the tool complained about. The exit code is stored only when
// the caller passes a pointer.
QString RunToolForExit(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// Sets up PDF output into a fresh folder for each test. GoogleTest builds a new fixture object per
// test, so m_next starts at 1 every time and numbers do not run on from one test to another.
class PdfFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ColourPage creates an engine bitmap in its constructor, so the classes are registered
        // before a test body can build a page.
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        m_folder = testenv::NewFolder(QStringLiteral("pdf"));
        // The profile gets a folder of its own, because the failure test expects m_folder to hold
        // no files at all.
        const QString profile = QDir(testenv::NewFolder(QStringLiteral("profiles"))).filePath(QStringLiteral("pdf.icc"));
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testicc::PrinterProfile(1.8, 0.64));
        // Closing flushes the bytes to disk, so the profile is complete before its path goes into
        // the settings.
        file.close();
        GetPrintSettings().ToScript = PrintToPdf;
        GetPrintSettings().IcmProfilePDF = profile;
    }

    // The number callbacks capture this and read and write m_next, so a test can set the next
    // number beforehand and check it afterwards. The options must not outlive the fixture.
    PdfOptions Options(int dpi = 100)
    {
        PdfOptions options;
        options.dpi = dpi;
        options.folder = m_folder;
        options.nextNumber = [this] { return m_next; };
        options.setNextNumber = [this](int n) { m_next = n; };
        return options;
    }

    // A frame is given by its centre and its size, not by a corner: Whole(4, 6) has its centre at
    // (2, 3) and covers the page from edge to edge.
    static zorImage::TZorFrame Whole(double w, double h) { return {Inches, w / 2, h / 2, w, h, 0}; }

    QString m_folder;
    int m_next = 1;
};

// Separates two kinds of sharing. The second red page has the key of the first and is not rendered
// again; sameRed has key 3, so it is rendered, but its equal pixels end up in the same image. That
// gives 3 renders, 3 + 1 + 1 + 1 = 6 pages and 2 image objects.
TEST_F(PdfFile, CopiesAndRepeatedPagesShareOneImage)
{
    CPdf pdf(DocumentPtr(), Options(300));
    pdf.Open(QStringLiteral("Spring"));
    ColourPage red(4, 6, RGB(255, 0, 0), 1), blue(4, 6, RGB(0, 0, 255), 2), sameRed(4, 6, RGB(255, 0, 0), 3);
    pdf.WritePage(QString(), red, Whole(4, 6), 3);
    pdf.WritePage(QString(), red, Whole(4, 6), 1);
    pdf.WritePage(QString(), blue, Whole(4, 6), 1);
    pdf.WritePage(QString(), sameRed, Whole(4, 6), 1);
    EXPECT_EQ(pdf.RenderCount(), 3) << "the repeated page is placed again, not rendered";
    // Taken while the run is still open, to check after Close that the temporary file is gone and
    // only the final name remains.
    const QString temp = pdf.TemporaryPath();
    const QString path = pdf.Close(true);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Spring_\\d{4}\\.pdf$")).match(path).hasMatch()) << path.toStdString();

    int code = -1;
    const QString check = RunToolForExit(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    const QString info = RunToolForExit(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\n")))) << info.toStdString();
    // PDF points are 1/72 inch: 4 x 72 = 288 and 6 x 72 = 432.
    EXPECT_TRUE(info.contains(QStringLiteral("288 x 432 pts"))) << "4 x 6 inches";
    // One image for the red page (and the red page of the same content), one for the blue.
    const QString images = RunToolForExit(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // The first two lines of the listing are the column heads and a rule. pdfimages prints a row
    // for each use of an image, so six pages give six rows even though they share two objects.
    const QStringList rows = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 6) << images.toStdString();
    QSet<QString> objects;
    for (const QString& row : rows) {
        const QStringList cells = row.simplified().split(QLatin1Char(' '));
        ASSERT_GE(cells.size(), 12);
        EXPECT_EQ(cells[3], QLatin1String("1200")) << "4 inches at 300 dpi";
        EXPECT_EQ(cells[4], QLatin1String("1800"));
        EXPECT_EQ(cells[5], QLatin1String("icc")) << "the image carries the profile it was rendered in";
        EXPECT_EQ(cells[8], QLatin1String("jpeg"));
        // Column 10 is the PDF object number. Rows that point to the same image repeat it, so the
        // size of the set is the number of images really stored.
        objects.insert(cells[10]);
    }
    EXPECT_EQ(objects.size(), 2);
}

// The JPEG Qt writes of a page bitmap of one colour at the resolution: what each page's image is.
QByteArray PageJpegOfColour(int width, int height, int dpi, QColor colour)
{
    QImage bitmap(width, height, QImage::Format_RGB888);
    bitmap.fill(colour);
    // The resolution is written into the JPEG header, so it has to match for a byte comparison: 50
    // dpi / 0.0254 = 1968.5039, which rounds to 1969.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    bitmap.setDotsPerMeterX(dotsPerMetre);
    bitmap.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    // The expected bytes depend on the encoder quality too; another value here would make the
    // comparison fail even for equal pixels.
    writer.setQuality(95);
    EXPECT_TRUE(writer.write(bitmap));
    return bytes;
}

TEST_F(PdfFile, PagesKeepTheirOrderAndEachImageIsThePagesJpeg)
{
    // More pages than are ever encoded at once, repeats among them: the file shows them in order.
    struct Shown {
        COLORREF colour;
        BYTE key;
    };
    // Seven pages with five distinct keys and four distinct colours. Keys 1 and 3 come back later,
    // and green appears under keys 2 and 4, so the render count (5) and the image count (4)
    // differ.
    const Shown pages[] = {{RGB(255, 0, 0), 1}, {RGB(0, 160, 0), 2}, {RGB(0, 0, 255), 3}, {RGB(255, 0, 0), 1},
                           {RGB(0, 160, 0), 4}, {RGB(255, 255, 0), 5}, {RGB(0, 0, 255), 3}};
    CPdf pdf(DocumentPtr(), Options(50));
    pdf.Open(QStringLiteral("Order"));
    for (const Shown& shown : pages) {
        // The page lives for one turn of the loop, so a repeat can be recognised only by its key,
        // not by its address, and the page no longer exists when Close runs.
        ColourPage page(2, 3, shown.colour, shown.key);
        pdf.WritePage(QString(), page, Whole(2, 3), 1);
    }
    EXPECT_EQ(pdf.RenderCount(), 5) << "repeated keys are placed again";
    const QString path = pdf.Close(true);
    ASSERT_FALSE(path.isEmpty());
    int code = -1;
    const QString check = RunToolForExit(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    const QString info = RunToolForExit(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+7\\n")))) << info.toStdString();

    const QString out = testenv::NewFolder(QStringLiteral("pdfpages"));
    RunToolForExit(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"), path,
                                                out + QStringLiteral("/p")});
    // Sorting by name gives page order, since the tool numbers its output files. The same folder
    // later takes the extracted images, which the "i-" prefix keeps apart.
    const QStringList shots = QDir(out).entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(shots.size(), 7);
    // The profile the pages were rendered in goes with them, so pages compare with each other.
    std::vector<QColor> seen;
    for (const QString& shot : shots)
        seen.push_back(QImage(QDir(out).filePath(shot)).pixelColor(10, 15));
    // Compares every pair instead of fixed colour values: pages 0 and 3 must match, as must 1 and
    // 4, and 2 and 6, while any other two must differ. A swapped or misplaced page breaks at least
    // one pair.
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            EXPECT_EQ(seen[i] == seen[j], pages[i].colour == pages[j].colour) << "pages " << i << " and " << j;

    // Four distinct bitmaps (the green pages of two keys are one image) ...
    const QString list = RunToolForExit(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    QSet<QString> objects;
    for (const QString& row : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
        objects.insert(row.simplified().split(QLatin1Char(' ')).value(10));
    EXPECT_EQ(objects.size(), 4) << list.toStdString();
    // ... and each page's image the JPEG of its pixels.
    RunToolForExit(QStringLiteral("pdfimages"), {QStringLiteral("-j"), path, out + QStringLiteral("/i")});
    // One file is written per use of an image, so the seven files line up with the seven entries
    // of pages although only four images are stored.
    const QStringList images = QDir(out).entryList({QStringLiteral("i-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        QFile file(QDir(out).filePath(images[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const COLORREF c = pages[i].colour;
        // 2 x 3 inches at 50 dpi makes 100 x 150 pixels. With -j the JPEG data is written out as
        // it is stored, which is what makes a byte comparison possible.
        EXPECT_TRUE(file.readAll() == PageJpegOfColour(100, 150, 50, QColor(GetRValue(c), GetGValue(c), GetBValue(c))));
    }
}

TEST_F(PdfFile, BitmapsAreOneImageOnlyWhenTheirPixelsAreEqual)
{
    CPdf pdf(DocumentPtr(), Options());
    pdf.Open(QStringLiteral("Bitmaps"));
    QImage grey(40, 30, QImage::Format_RGB888);
    grey.fill(QColor(90, 90, 90));
    QImage same = grey.copy();
    QImage wider(41, 30, QImage::Format_RGB888);
    wider.fill(QColor(90, 90, 90));
    QImage dot = grey.copy();
    // The last pixel of the last row, changed by one step in one channel: the smallest difference,
    // at the very end of the data.
    dot.setPixelColor(39, 29, QColor(91, 90, 90));
    QImage veiled = grey.convertToFormat(QImage::Format_ARGB32);
    QImage thinner = veiled.copy();
    // ARGB32 does not premultiply, so the colour stays 90, 90, 90 and only the alpha falls from
    // 255 to 100.
    thinner.setPixelColor(0, 0, QColor(90, 90, 90, 100));
    const pdf::ObjectRef first = pdf.AddBitmap(grey, 0);
    EXPECT_EQ(pdf.AddBitmap(same, 0), first) << "a copy of the pixels";
    EXPECT_NE(pdf.AddBitmap(wider, 0), first) << "a size of its own";
    EXPECT_NE(pdf.AddBitmap(dot, 0), first) << "one sample differs";
    const pdf::ObjectRef masked = pdf.AddBitmap(veiled, 0);
    EXPECT_NE(masked, first) << "an opaque alpha channel still makes a masked image";
    EXPECT_NE(pdf.AddBitmap(thinner, 0), masked) << "only the alpha differs";
    EXPECT_EQ(pdf.AddBitmap(veiled.copy(), 0), masked);
    // Rows of 41 pixels are padded to 124 bytes: what lies in the padding is no pixel.
    QImage padded(41, 30, QImage::Format_RGB888), repadded(41, 30, QImage::Format_RGB888);
    for (QImage* picture : {&padded, &repadded}) {
        // Fills the whole buffer, padding included, with a different byte for each picture; the
        // loop below then overwrites 41 x 3 = 123 bytes per row, so only byte 124 of each row
        // still differs.
        std::memset(picture->bits(), picture == &padded ? 0x00 : 0x77, std::size_t(picture->sizeInBytes()));
        for (int y = 0; y < 30; ++y)
            std::memset(picture->scanLine(y), 60, 41 * 3);
    }
    const pdf::ObjectRef paddedImage = pdf.AddBitmap(padded, 0);
    EXPECT_EQ(pdf.AddBitmap(repadded, 0), paddedImage) << "other padding";
    // A null image is refused with an exception, and the file can still be finished afterwards, as
    // the Close below checks.
    EXPECT_THROW(pdf.AddBitmap(QImage(), 0), CMyException);
    EXPECT_FALSE(pdf.Close(true).isEmpty());
}

TEST_F(PdfFile, AFailedRunLeavesNoFile)
{
    // Declared outside the block so the path can still be checked after the CPdf has been
    // destroyed.
    QString temp;
    {
        CPdf pdf(DocumentPtr(), Options());
        pdf.Open(QStringLiteral("Spring"));
        ColourPage red(2, 3, RGB(255, 0, 0), 1);
        pdf.WritePage(QString(), red, Whole(2, 3), 1);
        temp = pdf.TemporaryPath();
        EXPECT_TRUE(QFile::exists(temp));
        EXPECT_TRUE(pdf.Close(false).isEmpty());
    }
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());
    // Destroyed while open: the file goes too.
    {
        CPdf pdf(DocumentPtr(), Options());
        pdf.Open(QStringLiteral("Spring"));
        temp = pdf.TemporaryPath();
    }
    EXPECT_FALSE(QFile::exists(temp));
    // A page that cannot render throws; the run then fails cleanly.
    CPdf pdf(DocumentPtr(), Options());
    pdf.Open(QStringLiteral("Spring"));
    ColourPage broken(2, 3, RGB(255, 0, 0), 1);
    broken.fails = true;
    // The exception reaches the caller of WritePage, which must then end the run with
    // Close(false).
    EXPECT_THROW(pdf.WritePage(QString(), broken, Whole(2, 3), 1), CMyException);
    EXPECT_TRUE(pdf.Close(false).isEmpty());
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());
}

// With 7.pdf already there, the run moves on to 8.pdf and leaves 9 as the next number, so the
// skipped number is used up as well.
TEST_F(PdfFile, NumberedNamesSkipFilesThatExist)
{
    QFile existing(QDir(m_folder).filePath(QStringLiteral("7.pdf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    m_next = 7;
    PdfOptions options = Options();
    options.filenameUse = 2;
    CPdf pdf(DocumentPtr(), options);
    pdf.Open(QStringLiteral("Spring"));
    ColourPage red(2, 3, RGB(255, 0, 0), 1);
    pdf.WritePage(QString(), red, Whole(2, 3), 1);
    const QString path = pdf.Close(true);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/8.pdf"))) << path.toStdString();
    EXPECT_EQ(m_next, 9);
}

// The file-name prefix that Print setup offers for PDF goes before the number and before the job's
// name, as on the other file targets; what a file name cannot hold becomes "_".
TEST_F(PdfFile, TheFileNamePrefixLeadsTheName)
{
    struct {
        const char* what;
        int filenameUse;
        const char* prefix;
        const char* pattern;
    } cases[] = {
        {"numbered", 2, "Lab-", "^Lab-7\\.pdf$"},
        {"numbered, no prefix", 2, "", "^8\\.pdf$"},
        {"numbered, a prefix with a slash and a colon", 2, "a/b:", "^a_b_9\\.pdf$"},
        {"named after the job", 0, "Proof ", "^Proof Spring_\\d{4}\\.pdf$"},
        {"named after the job, no prefix", 0, "", "^Spring_\\d{4}\\.pdf$"},
    };
    // The counter runs on through the rows, so their order matters: the numbered rows take 7, 8
    // and 9 in turn, whatever their prefix.
    m_next = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfOptions options = Options(20);
        options.filenameUse = c.filenameUse;
        options.prefix = QString::fromUtf8(c.prefix);
        CPdf pdf(DocumentPtr(), options);
        pdf.Open(QStringLiteral("Spring"));
        ColourPage red(2, 3, RGB(255, 0, 0), 1);
        pdf.WritePage(QString(), red, Whole(2, 3), 1);
        const QString path = pdf.Close(true);
        const QFileInfo info(path);
        // The slash in "a/b:" must not turn into a subfolder, so the folder is checked apart from
        // the name.
        EXPECT_EQ(info.absolutePath(), QFileInfo(m_folder).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(info.fileName()).hasMatch())
            << info.fileName().toStdString();
    }
}

TEST_F(PdfFile, APieceBecomesAPageOfItsOwnSize)
{
    CPdf pdf(DocumentPtr(), Options(100));
    pdf.Open(QStringLiteral("Cut"));
    ColourPage red(8, 10, RGB(255, 0, 0), 1);
    // The left half of an 8 x 10 page: centre x = 2 and width 4 cover 0 to 4 inches. The next call
    // takes 4 to 8.
    pdf.WritePage(QString(), red, zorImage::TZorFrame{Inches, 2, 5, 4, 10, 0}, 1);
    pdf.WritePage(QString(), red, zorImage::TZorFrame{Inches, 6, 5, 4, 10, 0}, 1);
    const QString path = pdf.Close(true);
    const QString info = RunToolForExit(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("2"), path});
    EXPECT_EQ(info.count(QStringLiteral("288 x 720 pts")), 2) << info.toStdString();
    // Both pieces come from one page with one key, so the frame must count as well as the key when
    // a rendered image is reused.
    EXPECT_EQ(pdf.RenderCount(), 2) << "two pieces are two images";
}

// The numbers in pages are indices into the folders made by the test, not object IDs; -1 leaves
// that ID empty.
struct OwnerNameCase {
    const char* what;
    std::vector<std::pair<int, int>> pages; // owner, page object: folder numbers, -1 none
    int batchPrint;
    const char* pattern;
};

TEST_F(PdfFile, TheFileIsNamedAfterItsOwner)
{
    GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(QDir(m_folder).filePath(QStringLiteral("Spring.qwf")), 0, JobAttributes(), false));
    const char* names[] = {"Class 3B", "Smith", "Room 4/5"};
    std::vector<CTypedObjectID> folders;
    for (const char* name : names)
        folders.push_back(CTypedObjectID(OT_FOLDER, doc.CreateFolder(CObjectID(), QString::fromUtf8(name), CDetailsValues(), QString())));
    // The owner's name goes in brackets only if all pages share one owner; otherwise the name
    // falls back to the job and four digits. With batchPrint 3 the page object's name is added,
    // but only when it is the same on every page and is not the owner itself.
    const OwnerNameCase cases[] = {
        {"one owner", {{0, -1}, {0, -1}}, 0, "^Spring \\(Class 3B\\)\\.pdf$"},
        {"one owner, its own object", {{0, 0}}, 3, "^Spring \\(Class 3B\\)\\.pdf$"},
        {"one owner and another object", {{0, 1}, {0, 1}}, 3, "^Spring \\(Class 3B - Smith\\)\\.pdf$"},
        {"another object without the batch setting", {{0, 1}}, 0, "^Spring \\(Class 3B\\)\\.pdf$"},
        {"two objects", {{0, 1}, {0, 2}}, 3, "^Spring \\(Class 3B\\)\\.pdf$"},
        {"two owners", {{0, -1}, {1, -1}}, 0, "^Spring_\\d{4}\\.pdf$"},
        {"no owner", {{-1, -1}}, 0, "^Spring_\\d{4}\\.pdf$"},
        {"a name with a slash stays in the folder", {{2, -1}}, 0, "^Spring \\(Room 4.5\\)\\.pdf$"},
    };
    for (const OwnerNameCase& row : cases) {
        SCOPED_TRACE(row.what);
        PdfOptions options = Options(20);
        options.batchPrint = row.batchPrint;
        // The folder names live in this document, so the run is given it here, where the other
        // tests pass an empty DocumentPtr.
        CPdf pdf(DocumentPtr(&doc), options);
        pdf.Open(QStringLiteral("Spring"));
        for (const auto& [owner, object] : row.pages) {
            ColourPage page(2, 3, RGB(255, 0, 0), 1, owner >= 0 ? folders[owner] : CTypedObjectID());
            if (object >= 0)
                page.object = folders[object];
            pdf.WritePage(QString(), page, Whole(2, 3), 1);
        }
        const QString path = pdf.Close(true);
        const QFileInfo info(path);
        EXPECT_EQ(info.absolutePath(), QFileInfo(m_folder).absoluteFilePath());
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(row.pattern)).match(info.fileName()).hasMatch())
            << info.fileName().toStdString();
        // Four rows expect exactly "Spring (Class 3B).pdf", so each result is removed to let the
        // next row start without a file of that name.
        QFile::remove(path);
    }
}

} // namespace
