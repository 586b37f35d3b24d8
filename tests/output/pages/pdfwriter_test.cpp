// The PDF writer: the file's bytes and cross references, read back by qpdf, pdfimages and
// pdftoppm; failures that must leave no file behind.
#include "output/pages/pdf/pdfwriter.h"

#include "core/myexception.h"
#include "platform/system/tempfiles.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include <QTemporaryDir>
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Gives the path as the bytes the file system uses, which also holds for names outside ASCII.
std::string Std(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A file that cannot be opened reads as empty. The checks on its contents then fail in the calling
// test, so no separate error is needed.
QByteArray ReadFilePdfwriter(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

struct ToolRunPdfwriter {
    // Stays -1 when the program could not be started, crashed or ran out of time, so a check for 0
    // covers those cases too.
    int code = -1;
    QByteArray out;
};

ToolRunPdfwriter RunToolPdfwriter(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Error messages land in the same text as the normal output, so a failed check can show why
    // the tool complained.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRunPdfwriter run;
    // Also false when the program never started. After two minutes the run is given up, and the
    // process object ends the program when it is destroyed.
    if (!process.waitForFinished(120000))
        return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll();
    return run;
}

// A smooth picture with a few hard edges: a JPEG's errors stay small against it.
QImage TestPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    QPainter painter(&image);
    // The block covers the middle half in both directions: for 240 by 160 it starts at 60, 40 and
    // measures 120 by 80.
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, QColor(200, 40, 30));
    return image;
}

QString WriteJpegPdfwriter(const QString& folder, const QString& name, const QImage& image)
{
    const QString path = folder + QLatin1Char('/') + name;
    // ASSERT cannot be used in a function that returns a value, so a failed save is noted here and
    // the path is still returned.
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return path;
}

// Every "n" entry of the table must point at its own "N 0 obj" line.
void ExpectExactXref(const QByteArray& file)
{
    // The last match is taken because earlier stream bytes might look the same. Adding 2 skips the
    // line end before the word; a failed search gives -1 + 2 = 1, which the next line rejects.
    const int xref = file.lastIndexOf("\r\nxref\r\n") + 2;
    ASSERT_GT(xref, 2);
    const QRegularExpression start(QStringLiteral("startxref\r\n(\\d+)\r\n%%EOF$"));
    // Latin-1 turns each byte into one character, so binary data neither fails to decode nor
    // shifts positions.
    const auto match = start.match(QString::fromLatin1(file.constData(), file.size()));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1).toInt(), xref);
    const QList<QByteArray> head = file.mid(xref).split('\n');
    ASSERT_GE(head.size(), 3);
    // The line after "xref" holds the first number and the count: "0 9" means object 0 and eight
    // real ones.
    const int count = head[1].trimmed().split(' ').value(1).toInt();
    // Skips the "xref" line and the count line, which leaves the offset at the first entry.
    int offset = file.indexOf('\n', file.indexOf('\n', xref) + 1) + 1;
    // Each entry takes exactly 20 bytes: ten digits, a blank, five digits, a blank, a letter and
    // the line end. Readers jump to an entry by its number, so a single byte too many would shift
    // the later ones.
    for (int i = 0; i < count; ++i, offset += 20) {
        const QByteArray entry = file.mid(offset, 20);
        SCOPED_TRACE(entry.constData());
        ASSERT_TRUE(entry.endsWith("\r\n"));
        // Entry 0 is no object but the head of the list of free numbers, with its fixed generation
        // of 65535.
        if (i == 0) {
            EXPECT_EQ(entry, QByteArray("0000000000 65535 f\r\n"));
            continue;
        }
        ASSERT_EQ(entry.mid(10, 10), QByteArray(" 00000 n\r\n"));
        const int at = entry.left(10).toInt();
        EXPECT_TRUE(file.mid(at).startsWith(QByteArray::number(i) + " 0 obj\r\n"));
    }
}

// Each test gets its own folder, so files of the same name from different tests do not meet.
class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testenv::NewFolder(QStringLiteral("pdf"));
        profile = testicc::StandardRgb();
    }
    QString Target(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    QString folder;
    QByteArray profile;
};

TEST_F(PdfWriterTest, OnePageFileHasTheHeaderOrderAndOffsetsOfTheStandard)
{
    const QString jpeg = WriteJpegPdfwriter(folder, QStringLiteral("page.jpg"), TestPicture(240, 160));
    const QString path = Target("one.pdf");
    {
        pdf::Writer writer(Std(path), 1.5);
        // Takes two numbers: 1 for the colour space array and 2 for the profile stream it refers
        // to. That is why the image below becomes 3.
        const pdf::ObjectRef space = writer.AddIccColorSpace(profile.constData(), profile.size());
        EXPECT_EQ(space, 1u);
        // The last argument pairs a colour space with a soft mask; 0 means none. The image uses
        // number 3 and its length number 4, since the length is an object of its own.
        const pdf::ImageObject image = writer.AddImage(Std(jpeg), false, {space, 0});
        EXPECT_EQ(image.object, 3u);
        EXPECT_EQ(image.width, 240);
        EXPECT_EQ(image.height, 160);
        pdf::Page page(240, 160);
        page.PaintXObject(image.object, 0, 0, 240, 160, 0);
        writer.AddPage(page, 1);
        // Nothing is visible at the target until the file is complete.
        EXPECT_FALSE(QFile::exists(path));
        writer.Finish();
    }
    const QByteArray file = ReadFilePdfwriter(path);
    // The length is given explicitly and also fixes the next offset: 10 bytes for the version
    // line, 5 for the binary marker and 4 for two line ends make 19, where object 1 starts.
    EXPECT_TRUE(file.startsWith(QByteArray("%PDF-1.5\r\n%\x7f\x80\x81\x82\r\n\r\n", 19)));
    EXPECT_TRUE(file.mid(19).startsWith("1 0 obj\r\n[ /ICCBased 2 0 R ]"));
    EXPECT_TRUE(file.contains("\r\n0 9\r\n0000000000 65535 f\r\n0000000019 00000 n\r\n"));
    ExpectExactXref(file);
    // Objects in the order the writer places them: 1, 2, 3, 4, 6, 7, 5, 8.
    QList<int> order;
    const QRegularExpression objects(QStringLiteral("(?:^|\n)(\\d+) 0 obj\r"));
    for (auto it = objects.globalMatch(QString::fromLatin1(file.constData(), file.size())); it.hasNext();)
        order << it.next().captured(1).toInt();
    // The page tree has number 5 because the page needs it as parent, but it is written after
    // content 6 and page 7, once its children are known. The catalog, 8, comes last.
    EXPECT_EQ(order, (QList<int>{1, 2, 3, 4, 6, 7, 5, 8}));
    EXPECT_TRUE(file.contains("/MediaBox [ 0.0 0.0 240.0 160.0 ]"));
    // The JPEG's bytes pass through unchanged.
    EXPECT_TRUE(file.contains(ReadFilePdfwriter(jpeg)));

    const ToolRunPdfwriter check = RunToolPdfwriter(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.code, 0) << check.out.constData();
    const ToolRunPdfwriter list = RunToolPdfwriter(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.out.contains("icc")) << list.out.constData();
    EXPECT_TRUE(list.out.contains("jpeg")) << list.out.constData();

    // At 72 dpi a point is a pixel: the page shows the JPEG as decoded.
    const QString png = folder + QStringLiteral("/shown");
    // With -singlefile the tool adds .png to the given name and no page number, which is the file
    // loaded below.
    const ToolRunPdfwriter render = RunToolPdfwriter(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                           QStringLiteral("-singlefile"), path, png});
    ASSERT_EQ(render.code, 0) << render.out.constData();
    const QImage shown = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB888);
    const QImage source = QImage(jpeg).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(shown.size(), source.size());
    double total = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = source.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean difference per channel must stay below 3 of 255 levels. For 240 by 160 pixels that
    // is a total under 345600. It leaves room for differences in decoding and colour conversion,
    // but not for a shifted or flipped picture.
    EXPECT_LT(total / (3.0 * source.width() * source.height()), 3.0);
}

TEST_F(PdfWriterTest, CopiesOfAPageShareOneContentStream)
{
    const QString jpeg = WriteJpegPdfwriter(folder, QStringLiteral("copy.jpg"), TestPicture(60, 40));
    const QString path = Target("copies.pdf");
    {
        pdf::Writer writer(Std(path), 1.5);
        const pdf::ImageObject image = writer.AddImageObject(Std(jpeg), false);
        pdf::Page page(60, 40);
        page.PaintXObject(image.object, 0, 0, 60, 40, 0);
        // Three copies cost three page objects that all refer to content 4, so the drawing
        // operations are stored once.
        writer.AddPage(page, 3);
        writer.Finish();
    }
    const QByteArray file = ReadFilePdfwriter(path);
    // 1 image, 2 its length, 3 the tree, 4 the content, 5-7 the copies, 8 the catalog.
    EXPECT_EQ(file.count("/Contents 4 0 R"), 3);
    EXPECT_TRUE(file.contains("/Kids [ 5 0 R 6 0 R 7 0 R ]"));
    EXPECT_TRUE(file.contains("/Count 3"));
    ExpectExactXref(file);
    const ToolRunPdfwriter check = RunToolPdfwriter(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.code, 0) << check.out.constData();
    const ToolRunPdfwriter info = RunToolPdfwriter(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(QString::fromLatin1(info.out).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))));
}

TEST_F(PdfWriterTest, ImagesByKindPathAndFailure)
{
    QImage gray(30, 20, QImage::Format_Grayscale8);
    gray.fill(100);
    const QString grayJpeg = WriteJpegPdfwriter(folder, QStringLiteral("gray.jpg"), gray);
    const QString colourJpeg = WriteJpegPdfwriter(folder, QStringLiteral("colour.jpg"), TestPicture(30, 20));
    const QString png = folder + QStringLiteral("/not-a-jpeg.png");
    ASSERT_TRUE(TestPicture(30, 20).save(png, "PNG"));
    const QString path = Target("kinds.pdf");
    // One writer serves all the cases in a row, so the object numbers returned also show which
    // calls used numbers and how many.
    pdf::Writer writer(Std(path), 1.5);

    // A file that is not a JPEG, or is missing, writes nothing and takes no number.
    for (const QString& bad : {png, folder + QStringLiteral("/missing.jpg")}) {
        SCOPED_TRACE(bad.toStdString());
        const pdf::ImageObject none = writer.AddImageObject(Std(bad), false);
        EXPECT_EQ(none.object, 0u);
        EXPECT_EQ(none.width, 0);
        EXPECT_EQ(none.height, 0);
    }
    // An embedded file takes two numbers, one for the image and one for its length, so the next
    // image is 3. That this one is 1 shows that the two failures used none.
    EXPECT_EQ(writer.AddImageObject(Std(grayJpeg), false).object, 1u);
    EXPECT_EQ(writer.AddImageObject(Std(colourJpeg), false).object, 3u);
    // On this platform the backslashes are ordinary characters of a file name that does not exist,
    // so the call fails like any missing file.
    EXPECT_EQ(writer.AddImageObject("\\\\server\\share\\a.jpg", true).object, 0u); // not readable here
    // A name that really contains backslashes lets the file be opened here while its written form
    // is still converted: C:\dir\a.jpg must appear as C:/dir/a.jpg.
    const QString windowsLike = folder + QStringLiteral("/C:\\dir\\a.jpg");
    ASSERT_TRUE(QFile::copy(colourJpeg, windowsLike));
    // A referenced image takes a single number. Its data stays outside, so its length is a plain 0
    // and needs no object, and the next one follows directly as 6.
    EXPECT_EQ(writer.AddImageObject(Std(windowsLike), true).object, 5u);
    // The slash and the two backslashes before the server name are expected as two slashes in the
    // file, and the later single backslash as one.
    const QString uncLike = folder + QStringLiteral("/\\\\server\\share.jpg");
    ASSERT_TRUE(QFile::copy(colourJpeg, uncLike));
    EXPECT_EQ(writer.AddImageObject(Std(uncLike), true).object, 6u);
    writer.Finish();

    const QByteArray file = ReadFilePdfwriter(path);
    const int grayAt = file.indexOf("1 0 obj"), colourAt = file.indexOf("3 0 obj"), referenceAt = file.indexOf("5 0 obj");
    // Cuts out the dictionary alone, from the object's line up to its stream, so a key found here
    // cannot belong to another object or to image data.
    const QByteArray grayObject = file.mid(grayAt, file.indexOf("stream", grayAt) - grayAt);
    const QByteArray colourObject = file.mid(colourAt, file.indexOf("stream", colourAt) - colourAt);
    const QByteArray referenceObject = file.mid(referenceAt, file.indexOf("endobj", referenceAt) - referenceAt);
    // A grey JPEG gets a decode array of 1 to 0, which swaps dark and light when it is read. The
    // colour image must not have one.
    EXPECT_TRUE(grayObject.contains("/ColorSpace /DeviceGray\r\n\t/S /Alpha\r\n\t/Decode [ 1 0 ]")) << grayObject.constData();
    EXPECT_TRUE(colourObject.contains("/ColorSpace /DeviceRGB\r\n\t/Filter /DCTDecode\r\n\t/Length 4 0 R\r\n"))
        << colourObject.constData();
    EXPECT_FALSE(colourObject.contains("/Decode"));
    const QByteArray expectedSpec = "(" + QFile::encodeName(folder) + "/C:/dir/a.jpg)";
    EXPECT_TRUE(referenceObject.contains("/FFilter /DCTDecode\r\n\t/F <<\r\n\t\t/Type /Filespec\r\n\t\t/F " + expectedSpec))
        << referenceObject.constData();
    EXPECT_TRUE(referenceObject.contains("/Length 0\r\n>>\r\nstream\r\nendstream"));
    EXPECT_TRUE(file.contains("/F (" + QFile::encodeName(folder) + "//server/share.jpg)"));
    ExpectExactXref(file);
}

TEST_F(PdfWriterTest, AJpegInMemoryIsEmbeddedAsItsBytesWithItsLength)
{
    const QString colourJpeg = WriteJpegPdfwriter(folder, QStringLiteral("memory.jpg"), TestPicture(30, 20));
    QFile source(colourJpeg);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray jpeg = source.readAll();
    QByteArray png;
    {
        // The block closes the buffer before its bytes are used as the example of data in the
        // wrong format.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(TestPicture(30, 20).save(&buffer, "PNG"));
    }
    const QString path = Target("memory.pdf");
    {
        pdf::Writer writer(Std(path), 1.5);
        // Bytes that are not a JPEG, or a JPEG cut before its frame header, write nothing.
        const QByteArray bad[] = {png, jpeg.left(10), QByteArray()};
        for (const QByteArray& bytes : bad)
            EXPECT_EQ(writer.AddJpegImage(bytes.constData(), std::int32_t(bytes.size()), {}).object, 0u);
        const pdf::ImageObject image = writer.AddJpegImage(jpeg.constData(), std::int32_t(jpeg.size()), {});
        // Still number 1 after three rejected inputs: the PNG, the first ten bytes of the JPEG and
        // no bytes at all.
        EXPECT_EQ(image.object, 1u);
        EXPECT_EQ(image.width, 30);
        EXPECT_EQ(image.height, 20);
        pdf::Page page(30, 20);
        page.PaintXObject(image.object, 0, 0, 30, 20, 0);
        writer.AddPage(page, 1);
        writer.Finish();
    }
    const QByteArray file = ReadFilePdfwriter(path);
    // With the bytes in memory the length is known before the dictionary is written. It therefore
    // stands there as a number and not as a reference to a further object, as it does for a JPEG
    // read from a file.
    const QByteArray head = "/Length " + QByteArray::number(jpeg.size()) + "\r\n";
    EXPECT_TRUE(file.contains("/Filter /DCTDecode\r\n\t" + head)) << file.left(400).constData();
    EXPECT_TRUE(file.contains(">>\r\nstream\r\n" + jpeg + "\r\nendstream")) << "the bytes as they are";
    ExpectExactXref(file);
    const ToolRunPdfwriter check = RunToolPdfwriter(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.code, 0) << check.out.constData();
}

TEST_F(PdfWriterTest, SoftMasksAreLosslessAndTheirStatesMadeOnce)
{
    const QString jpeg = WriteJpegPdfwriter(folder, QStringLiteral("masked.jpg"), TestPicture(64, 64));
    // The left half is opaque and the right half empty. The sharp edge at column 32 would show any
    // lossy compression.
    std::vector<std::uint8_t> alpha(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            alpha[std::size_t(y * 64 + x)] = x < 32 ? 255 : 0;
    const QString path = Target("masks.pdf");
    {
        pdf::Writer writer(Std(path), 1.5);
        const pdf::ImageObject mask = writer.AddSoftMask(alpha.data(), 64, 64, 64);
        ASSERT_NE(mask.object, 0u);
        const pdf::ImageObject image = writer.AddImage(Std(jpeg), false, {0, mask.object});
        // Both pages ask for the same mask. The graphics state and the luminosity mask behind it
        // must be shared and not written again for the second page.
        for (int i = 0; i < 2; ++i) {
            pdf::Page page(64, 64);
            // The state has to be set before painting, because in a content stream it affects the
            // operations that follow.
            page.SetSoftMask(mask.object);
            page.PaintXObject(image.object, 0, 0, 64, 64, 0);
            writer.AddPage(page, 1);
        }
        writer.Finish();
    }
    const QByteArray file = ReadFilePdfwriter(path);
    EXPECT_EQ(file.count("/Type /ExtGState"), 1);
    EXPECT_EQ(file.count("/S /Luminosity"), 1);
    // The one direct reference to the mask comes from the image.
    EXPECT_EQ(file.count("/SMask 1 0 R"), 1);
    ExpectExactXref(file);
    const ToolRunPdfwriter check = RunToolPdfwriter(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.code, 0) << check.out.constData();
    const ToolRunPdfwriter list = RunToolPdfwriter(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    EXPECT_TRUE(list.out.contains("smask")) << list.out.constData();
    // The mask's samples come back exactly.
    const QString prefix = folder + QStringLiteral("/mask");
    ASSERT_EQ(RunToolPdfwriter(QStringLiteral("pdfimages"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                    QStringLiteral("1"), QStringLiteral("-png"), path, prefix})
                  .code,
              0);
    QImage extracted;
    // The tool extracts the photo as well as its mask under the same prefix. The photo is in
    // colour, so the 8-bit grey picture is the mask.
    for (const QString& name : QDir(folder).entryList({QStringLiteral("mask-*.png")}))
        if (QImage(folder + QLatin1Char('/') + name).format() == QImage::Format_Grayscale8)
            extracted = QImage(folder + QLatin1Char('/') + name);
    ASSERT_FALSE(extracted.isNull());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(qGray(extracted.pixel(x, y)), alpha[std::size_t(y * 64 + x)]) << x << "," << y;
}

TEST_F(PdfWriterTest, AFileWithoutPagesOrFinishIsStillComplete)
{
    const QString empty = Target("empty.pdf");
    {
        pdf::Writer writer(Std(empty), 1.5);
        // Finishing without pages must still write a tree with an empty list and a count of 0, and
        // not leave them out.
        writer.Finish();
    }
    const QByteArray file = ReadFilePdfwriter(empty);
    EXPECT_TRUE(file.contains("/Kids [ ]"));
    EXPECT_TRUE(file.contains("/Count 0"));
    ExpectExactXref(file);

    const QString unfinished = Target("unfinished.pdf");
    {
        pdf::Writer writer(Std(unfinished), 1.5);
        pdf::Page page(100, 50);
        // Neither Finish nor Abort is called here. The writer's destructor completes the file when
        // the block ends, and the checks after it rely on that.
        writer.AddPage(page, 1);
    }
    EXPECT_EQ(RunToolPdfwriter(QStringLiteral("qpdf"), {QStringLiteral("--check"), unfinished}).code, 0);
    EXPECT_TRUE(ReadFilePdfwriter(unfinished).endsWith("%%EOF"));
}

// The writer's own temporary files: other tests running beside this one make and remove theirs
// in the same private folder.
QStringList WriterTempFiles()
{
    return QDir(PrivateTempFolder()).entryList({QStringLiteral("pdf*")}, QDir::Files);
}

// A temporary folder of the test's own while it lives: other test programs running beside it make
// and remove their own writer files in the shared one.
class OwnTempFolder {
public:
    // The old value is read first, and the new folder is made before the variable changes, so it
    // is created in the usual place.
    OwnTempFolder() : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(m_own.path())); }
    // The variable is put back before the member's destructor removes the folder. An empty old
    // value counts as not set.
    ~OwnTempFolder() { m_old.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", m_old); }
    OwnTempFolder(const OwnTempFolder&) = delete;
    OwnTempFolder& operator=(const OwnTempFolder&) = delete;

private:
    QByteArray m_old;
    QTemporaryDir m_own;
};

TEST_F(PdfWriterTest, AbortLeavesNoFile)
{
    const QString jpeg = WriteJpegPdfwriter(folder, QStringLiteral("abort.jpg"), TestPicture(40, 40));
    const QString path = Target("aborted.pdf");
    // Must come before the listing below; otherwise the two listings could look at different
    // folders.
    const OwnTempFolder own;
    const QStringList before = WriterTempFiles();
    {
        pdf::Writer writer(Std(path), 1.5);
        writer.AddImageObject(Std(jpeg), false);
        writer.Abort();
        // After Abort the writer accepts calls but writes nothing and returns 0. Its destructor
        // must not complete the file either, which the check after the block proves.
        EXPECT_EQ(writer.AddImageObject(Std(jpeg), false).object, 0u);
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(WriterTempFiles(), before);
}

// A full disk, simulated by a file size limit: the failure is reported and no file stays.
TEST_F(PdfWriterTest, AWriteErrorIsReportedAndLeavesNoFile)
{
    const QString jpeg = WriteJpegPdfwriter(folder, QStringLiteral("big.jpg"), TestPicture(1600, 1200));
    // The failure depends on a picture clearly larger than the 20000 byte limit. If the encoder
    // made it smaller, the test would stop here and not fail later for an unclear reason.
    ASSERT_GT(QFileInfo(jpeg).size(), 40000);
    const QString path = Target("full.pdf");
    const OwnTempFolder own;
    const QStringList before = WriterTempFiles();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit alone. The hard limit stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    HRESULT reported = S_OK;
    // The error may surface while the image is added or when the file is finished. Both calls are
    // inside, and the writer is destroyed before the handler runs, so its clean-up is over when
    // the files are checked.
    try {
        pdf::Writer writer(Std(path), 1.5);
        writer.AddImageObject(Std(jpeg), false);
        writer.Finish();
    } catch (const CMyException& e) {
        reported = e.Error();
    }
    // The limit holds for every file the process writes, so it is lifted before the checks, whose
    // own output could otherwise be cut off.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(FAILED(reported));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(WriterTempFiles(), before);
}

} // namespace
