// The bitmap's save progress: IBitmapEvents sinks hear the rows encoded by every file writer, and a
// sink that answers a failure stops the save without leaving a file.
#include "tests/zorimage/bitmaptestutil.h"

#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/pictwriter.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using namespace zitest;

// Saves generated pictures through the bitmap's SaveFile and SaveToStream and checks both what a
// connected sink hears and what is left on disk. Advise connects a RecordingSink through the
// bitmap's connection point, put_Progress sets the number of steps and the cookie, and the save
// then calls SaveProgress, whose answer decides whether it goes on. The first test crosses the
// format table with the picture table and reads each result back through Pillow, the bitmap's own
// loader or a byte comparison. The other tests cover stopped saves, a device as the target, saves
// without events and streams.
constexpr LONG kTarga = 4;

// One SaveProgress call as it arrived. The position counts rows and the total is the picture's
// height, so the last event of a complete 203-row save holds 203 in both.
struct SaveEvent {
    LONG stage, position, total;
    LONG_PTR cookie;
};

// Records each save event; answers E_ABORT from the event numbered stopAt (1 = the first) on.
class RecordingSink final : public ComObject<IBitmapEvents> {
public:
    // With stopAt left at 0 the sink never answers a failure and only listens.
    explicit RecordingSink(int stopAt = 0) : m_stopAt(stopAt) {}
    HRESULT Notify(LONG) override { return S_FALSE; }
    // Loads and plain notifications are not recorded, so the event count that stopAt is compared
    // with grows by save events alone.
    HRESULT LoadProgress(LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG_PTR) override { return S_FALSE; }
    HRESULT SaveProgress(LONG stage, LONG position, LONG total, LONG, LONG, LONG_PTR cookie) override
    {
        events.push_back({stage, position, total, cookie});
        // The event just stored is already counted: with stopAt 3 the first two calls answer
        // S_FALSE, which is a success code and lets the save go on, and the third answers E_ABORT.
        return m_stopAt > 0 && int(events.size()) >= m_stopAt ? E_ABORT : S_FALSE;
    }
    std::vector<SaveEvent> events;

private:
    int m_stopAt;
};

// Connects the sink for IBitmapEvents and returns the cookie that Unadvise needs later. The checks
// are EXPECT_EQ because the ASSERT macros return without a value and cannot stand in a function
// that returns one.
DWORD Advise(IBitmap* bitmap, IUnknown* sink)
{
    ComPtr<IConnectionPointContainer> container;
    EXPECT_EQ(bitmap->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IBitmapEvents, point.ReleaseAndGetAddressOf()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

// The pixels another program reads from the file: Pillow's RGB (or RGBA) bytes, row by row.
QByteArray PillowPixels(const QString& path, const char* mode, QString* size)
{
    QProcess python;
    // The script keeps its two answers apart: the size goes to standard error as text such as "301
    // 203", and the raw pixels go to standard output with nothing mixed in.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]); im.load()\n"
                                 "sys.stderr.write('%d %d' % im.size)\nsys.stdout.buffer.write(im.convert(sys.argv[2]).tobytes())"),
                  path, QString::fromLatin1(mode)});
    // If Python cannot start, runs over a minute or exits with an error, the result is empty and
    // *size stays untouched, so the caller's size and length checks fail instead of passing by
    // accident.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QByteArray();
    *size = QString::fromLatin1(python.readAllStandardError()).trimmed();
    return python.readAllStandardOutput();
}

QByteArray RowBytes(const QImage& picture, QImage::Format format)
{
    const QImage rows = picture.convertToFormat(format);
    // QImage pads each scan line to a multiple of four bytes, while Pillow's rows are packed. A
    // 301-pixel RGB888 row uses 903 bytes of a 904-byte line, and copying the last byte too would
    // shift every following row.
    const int used = rows.width() * (format == QImage::Format_RGBA8888 ? 4 : 3);
    QByteArray out;
    for (int y = 0; y < rows.height(); ++y)
        out.append(reinterpret_cast<const char*>(rows.constScanLine(y)), used);
    return out;
}

// Averages the absolute difference per byte, on a scale of 0 to 255. It indexes b by the length of
// a, so callers must check first that the sizes agree.
double MeanDifference(const QByteArray& a, const QByteArray& b)
{
    qint64 total = 0;
    for (int i = 0; i < a.size(); ++i)
        total += std::abs(int(uchar(a[i])) - int(uchar(b[i])));
    return a.isEmpty() ? 0.0 : double(total) / a.size();
}

// Draws a checkerboard of cells 3 pixels wide and 5 high. Pixel (3, 0) gives 1 + 0, odd, so index
// 1 and white; pixel (3, 5) gives 1 + 1, even, so black.
QImage MonoPattern(int width, int height)
{
    QImage mono(width, height, QImage::Format_Mono);
    // In a Format_Mono image setPixel stores a colour table index, not a colour, so this table is
    // what makes 0 black and 1 white.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mono.setPixel(x, y, ((x / 3 + y / 5) & 1) ? 1 : 0);
    return mono;
}

struct FormatCase {
    const char* name;
    LONG format;
    const char* extension;
    bool pillowReads; // PICT is read back by the PICT writer's own tests
    // True asks for an exact match of the pixels; false allows the bounded mean difference used
    // for JPEG.
    bool lossless;
};

const FormatCase kFormats[] = {
    {"jpeg", FormatJpeg, "jpg", true, false},   {"png", FormatPng, "png", true, true},
    {"bmp", FormatBmp, "bmp", true, true},      {"tiff", FormatTiff, "tif", true, true},
    {"pict", FormatPict, "pct", false, true},   {"targa", kTarga, "tga", true, true},
    {"stored", FormatStored, "zrb", false, true},
};

struct PictureCase {
    const char* name;
    QImage picture;
    bool alpha; // read back with its alpha where the format keeps it
};

// The odd size reaches row-end cases: 301 pixels at one bit each fill 37 bytes and 5 bits of
// another, and 203 rows do not divide evenly into ten steps.
std::vector<PictureCase> Pictures()
{
    QImage grey = Pattern(301, 203, QImage::Format_RGB32).convertToFormat(QImage::Format_Grayscale8);
    return {{"rgb", Pattern(301, 203, QImage::Format_RGB32), false},
            {"alpha", Pattern(301, 203, QImage::Format_ARGB32), true},
            {"grey", grey, false},
            {"mono", MonoPattern(301, 203), false}};
}

TEST(SaveProgress, EveryWriterReportsIncreasingRowsToTheLastAndWritesAReadableFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const FormatCase& f : kFormats) {
        for (const PictureCase& p : Pictures()) {
            SCOPED_TRACE(std::string(f.name) + " " + p.name);
            ComPtr<IBitmap4> bitmap = BitmapOf(p.picture);
            auto sink = MakeCom<RecordingSink>();
            Advise(bitmap.Get(), sink.Get());
            // Ten steps are asked for, and the second value must come back unchanged as the cookie
            // of each event.
            ASSERT_EQ(bitmap->put_Progress(10, LONG_PTR(0x5157)), S_OK);
            const QString path = folder.filePath(QStringLiteral("%1-%2.%3").arg(f.name, p.name, f.extension));
            ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), f.format, 0, f.format == FormatJpeg ? 2 : 0), S_OK)
                << qPrintable(LastErrorDescription());
            ASSERT_EQ(sink->events.size(), 10u);
            for (size_t i = 0; i < sink->events.size(); ++i) {
                const SaveEvent& e = sink->events[i];
                EXPECT_EQ(e.total, 203);
                EXPECT_EQ(e.cookie, LONG_PTR(0x5157));
                EXPECT_EQ(e.stage, 1);
                if (i > 0) {
                    // Strictly greater, so a writer that reports the same row twice fails even
                    // when the number of events is right.
                    EXPECT_GT(e.position, sink->events[i - 1].position);
                }
                // Each event comes once its tenth of the rows is encoded.
                EXPECT_GE(e.position * 10, LONG(i + 1) * 203);
            }
            EXPECT_EQ(sink->events.back().position, 203);
            if (f.format == FormatPict) {
                // The bytes the PICT writer gives without progress (its own tests read them back).
                QByteArray expected;
                QBuffer buffer(&expected);
                buffer.open(QIODevice::WriteOnly);
                QString error;
                ASSERT_TRUE(codec::WritePict(p.picture, &buffer, &error)) << qPrintable(error);
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // The file must equal the direct WritePict output byte for byte, so reporting
                // progress may not change how the picture is encoded.
                EXPECT_TRUE(file.readAll() == expected);
                continue;
            }
            if (f.format == FormatStored) {
                // The stored format is read by a new bitmap, so the pixels compared come from the
                // file and not from the bitmap that was saved.
                ComPtr<IBitmap4> back = NewBitmap();
                ASSERT_EQ(back->LoadFile(BStr(path).Get(), 0), S_OK) << qPrintable(LastErrorDescription());
                const QImage& read = PixelsOf(back.Get());
                EXPECT_TRUE(SamePixels(read, p.picture));
                continue;
            }
            // Only these two formats are expected to return the alpha channel; the others are read
            // as RGB and compared with a picture that has none.
            const bool keepsAlpha = p.alpha && (f.format == FormatPng || f.format == FormatTiff);
            QString size;
            const QByteArray read = PillowPixels(path, keepsAlpha ? "RGBA" : "RGB", &size);
            EXPECT_EQ(size, QStringLiteral("301 203"));
            QImage expected = p.picture;
            if (p.alpha && !keepsAlpha) {
                // Formats without alpha lay the picture on white (JPEG, BMP) or drop the alpha (TARGA).
                QImage flat(expected.size(), QImage::Format_RGB32);
                flat.fill(Qt::white);
                QPainter painter(&flat);
                painter.drawImage(0, 0, expected);
                // Painting ends before flat is assigned to expected, so no painter is still active
                // on the image when its data is shared.
                painter.end();
                // The two treatments differ for translucent pixels: black at alpha 128 becomes a
                // grey of about 127 on white, but stays 0 when the alpha is merely dropped.
                expected = f.format == kTarga ? expected.convertToFormat(QImage::Format_RGB32) : flat;
            }
            const QByteArray want = RowBytes(expected, keepsAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            // Stops the test on a length mismatch, since MeanDifference below would otherwise read
            // past the shorter array.
            ASSERT_EQ(read.size(), want.size());
            if (f.lossless) {
                EXPECT_TRUE(read == want);
            } else {
                // As close to the picture as Qt's own JPEG writer comes at the same quality.
                QByteArray qtBytes;
                QBuffer buffer(&qtBytes);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter writer(&buffer, "JPEG");
                writer.setQuality(90);
                ASSERT_TRUE(writer.write(expected));
                const QByteArray qtRead = RowBytes(QImage::fromData(qtBytes, "JPEG"), QImage::Format_RGB888);
                ASSERT_EQ(qtRead.size(), want.size());
                // The limit is Qt's own error plus 5 percent and half a level: if Qt's mean
                // difference is 2.0, up to 2.6 is accepted.
                EXPECT_LE(MeanDifference(read, want), MeanDifference(qtRead, want) * 1.05 + 0.5);
            }
        }
    }
}

TEST(SaveProgress, ASinkThatAnswersAFailureStopsTheSaveLeavingNoFileAndTheEarlierOneIntact)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage big = Pattern(1600, 1200, QImage::Format_RGB32);
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        ComPtr<IBitmap4> bitmap = BitmapOf(big);
        // The sink refuses the third of ten steps, when rows are already encoded but many are
        // still to come.
        auto sink = MakeCom<RecordingSink>(3);
        Advise(bitmap.Get(), sink.Get());
        ASSERT_EQ(bitmap->put_Progress(10, 0), S_OK);
        const QString fresh = folder.filePath(QStringLiteral("fresh-%1.%2").arg(f.name, f.extension));
        EXPECT_EQ(bitmap->SaveFile(BStr(fresh).Get(), f.format, 0, 0), E_ABORT);
        // Exactly three events show that the sink is not called again after its failure, and a
        // position below 1200 shows that the save stopped before the last row.
        EXPECT_EQ(sink->events.size(), 3u);
        EXPECT_LT(sink->events.back().position, 1200);
        EXPECT_FALSE(QFile::exists(fresh));
        // A file there before keeps its bytes.
        const QString earlier = folder.filePath(QStringLiteral("earlier-%1.%2").arg(f.name, f.extension));
        {
            // The inner block closes this file before the save, so its bytes are written out and
            // no handle of the test is open on it.
            QFile file(earlier);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the earlier file");
        }
        // The sink decides by the length of this list. Left uncleared, the second save's first
        // event would be number 4 and stop it at once, instead of at its third step.
        sink->events.clear();
        EXPECT_EQ(bitmap->SaveFile(BStr(earlier).Get(), f.format, 0, 0), E_ABORT);
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the earlier file"));
        EXPECT_TRUE(LastErrorDescription().contains(QStringLiteral("stopped"))) << qPrintable(LastErrorDescription());
    }
    // Nothing else is left in the folder: no temporary file of a stopped save.
    QStringList names = QDir(folder.path()).entryList(QDir::Files);
    for (const QString& name : names)
        EXPECT_TRUE(name.startsWith(QStringLiteral("earlier-"))) << qPrintable(name);
}

TEST(SaveProgress, APictureIsNotSavedOverADevice)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString device = folder.filePath(QStringLiteral("null"));
    // Making a device node usually needs privileges, so a refusal skips the test rather than
    // failing it.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device can be made here";
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(8, 8, QImage::Format_RGB32));
    EXPECT_EQ(bitmap->SaveFile(BStr(device).Get(), FormatPng, 0, 0), E_INVALIDARG);
    EXPECT_TRUE(LastErrorDescription().contains(QStringLiteral("is not a file"))) << qPrintable(LastErrorDescription());
    // Had the save put a regular file in the node's place, isFile would answer true.
    EXPECT_FALSE(QFileInfo(device).isFile()) << "the device stays";
}

TEST(SaveProgress, NoEventsWithoutAStepOrAfterUnadviseAndTheSaveStillWrites)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(64, 64, QImage::Format_RGB32));
    // This sink answers E_ABORT to its very first event, so a single stray event would also make
    // the saves below fail.
    auto sink = MakeCom<RecordingSink>(1);
    const DWORD cookie = Advise(bitmap.Get(), sink.Get());
    const QString path = folder.filePath(QStringLiteral("a.png"));
    ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), FormatPng, 0, 0), S_OK);
    EXPECT_TRUE(sink->events.empty());
    // From here a step is set, so only the Unadvise below can account for the second save's
    // silence.
    ASSERT_EQ(bitmap->put_Progress(4, 0), S_OK);
    ComPtr<IConnectionPointContainer> container = bitmap.As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IID_IBitmapEvents, point.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), FormatPng, 0, 0), S_OK);
    EXPECT_TRUE(sink->events.empty());
    // A container of IBitmapEvents only.
    ComPtr<IConnectionPoint> other;
    EXPECT_EQ(container->FindConnectionPoint(IID_IUnknown, other.ReleaseAndGetAddressOf()), CONNECT_E_NOCONNECTION);
}

TEST(SaveProgress, AStreamSaveReportsAndStopsToo)
{
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(100, 400, QImage::Format_RGB32));
    auto sink = MakeCom<RecordingSink>(2);
    Advise(bitmap.Get(), sink.Get());
    ASSERT_EQ(bitmap->put_Progress(5, 0), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    // The sink's failure comes back from SaveToStream as E_ABORT, as it does from SaveFile, after
    // the second of five steps.
    EXPECT_EQ(bitmap->SaveToStream(stream.Get(), FormatStored, 0, 0), E_ABORT);
    EXPECT_EQ(sink->events.size(), 2u);
}

} // namespace
