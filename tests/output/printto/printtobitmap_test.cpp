// The bitmap-file target: batches, file names, copies as files, repeated pages copied, the cache
// across targets, cut pieces, cancelling, and what tiffinfo and vipsheader read in the files.
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/pages/printerdevice.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printcounts.h"
#include "output/printto/printtobitmap.h"
#include "tests/output/printto/testpages.h"
#include "platform/com/variant.h"
#include "platform/gdi/picturememory.h"
#include "tests/support/regsvr.h"

#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <csignal>
#include <sched.h>
#include <unistd.h>

namespace {

// Stands for a file's whole content in comparisons. A file that cannot be opened gives an empty
// array, which differs from the sixteen bytes of a file that was read.
QByteArray DigestPrinttobitmap(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

class BitmapTarget : public PrintTargetTest {
protected:
    // TIFF pages at 300 dpi named page1.tif, page2.tif and on.
    static CPrint& SequentialTiffPages()
    {
        // These are the shared settings, changed in place; the reference lets a test go on
        // changing them before it makes its target.
        CPrint& print = GetPrintSettings();
        print.BitmapFormat = BitmapTiff;
        print.FilenameExt = QStringLiteral("tif");
        print.FilenamePre = QStringLiteral("page");
        print.FilenameUse = FilenameSequential;
        print.FilenameNextNo = 1;
        print.BitmapDPI = 300;
        return print;
    }
    // Pages named p1.jpg, p2.jpg and on, where a folder stands in the way of the first; false
    // when the folder cannot be made.
    bool SequentialPagesWithTheFirstBlocked()
    {
        CPrint& print = GetPrintSettings();
        print.FilenameUse = FilenameSequential;
        print.FilenameNextNo = 1;
        print.FilenamePre = QStringLiteral("p");
        // A file cannot take the name of an existing folder, so the write fails whatever rights
        // the test runs with.
        return QDir(folder).mkdir(QStringLiteral("p1.jpg"));
    }
};

TEST_F(BitmapTarget, BatchesOfTwentyTwentyAndFiveNumberTheFilesOnAndKeepTheNextNumber)
{
    CPrint& print = GetPrintSettings();
    print.FilenameUse = FilenameSequential;
    print.FilenameNextNo = 1;
    print.FilenamePre = QStringLiteral("p");
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
    ASSERT_NE(dynamic_cast<CPrintToBitmap*>(target.get()), nullptr);
    // Prepare only announces the 45 pages. The jobs are opened by NewJob below, where the first
    // call has no earlier job to close.
    ASSERT_TRUE(target->Prepare(nullptr, 45));
    TestPage page(0.4, 0.6, qRgb(200, 30, 30));
    const int batches[] = {20, 20, 5};
    for (int size : batches) {
        ASSERT_TRUE(target->NewJob());
        // New counters for each batch, so that sheetIndex ends at the size of this batch and not
        // at the sum so far.
        CPrintItemCountsInfoSouce counts;
        // The counting pass advances nothing.
        for (int i = 0; i < size; ++i)
            ASSERT_TRUE(target->Print(page, &counts, true, 0, -1));
        EXPECT_EQ(counts.sheetIndex, size);
        for (int i = 0; i < size; ++i)
            ASSERT_TRUE(target->Print(page, 0, -1));
    }
    ASSERT_TRUE(target->Finish(true));
    EXPECT_EQ(target->GetPagesDone(), 45);
    // The number runs on across the three jobs: it starts at 1 and 45 files are written, so 46
    // comes next. The 45 counting calls did not move it.
    EXPECT_EQ(print.FilenameNextNo, 46);
    print.Save();
    CPrint read;
    read.Load();
    EXPECT_EQ(read.FilenameNextNo, 46) << "the next number is kept with the settings";
    QStringList expected;
    for (int n = 1; n <= 45; ++n)
        expected << QStringLiteral("p%1.jpg").arg(n);
    QStringList files = OutputFiles();
    // Cuts the number out of a name: of the seven characters in p12.jpg it takes two, starting at
    // the second. Sorted as text, p10 would stand before p2.
    const auto number = [](const QString& name) { return name.mid(1, name.size() - 5).toInt(); };
    std::sort(files.begin(), files.end(), [&](const QString& a, const QString& b) { return number(a) < number(b); });
    EXPECT_EQ(files, expected);
    // The copying also works across NewJob: the second and third job reuse the file that the first
    // one rendered.
    EXPECT_EQ(page.renders, 1) << "one page printed 45 times is rendered once";
    EXPECT_EQ(DigestPrinttobitmap(folder + "/p1.jpg"), DigestPrinttobitmap(folder + "/p45.jpg"));
}

TEST_F(BitmapTarget, EqualNamesAreNumberedAndCopiesBecomeNumberedFiles)
{
    CPrint& print = GetPrintSettings();
    print.FilenameUse = FilenameName;
    print.ToFileCopies = true;
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 3));
    // Two pages with the same name but different colours: the names collide, yet one page's file
    // must not be used for the other.
    TestPage red(0.5, 0.5, qRgb(255, 0, 0), QStringLiteral("Smith: Anna"));
    TestPage blue(0.5, 0.5, qRgb(0, 0, 255), QStringLiteral("Smith: Anna"));
    ASSERT_TRUE(target.Print(red, 0, -1));
    ASSERT_TRUE(target.Print(blue, 0, -1));
    ASSERT_TRUE(target.Print(red, 2, -1));
    ASSERT_TRUE(target.Finish(true));
    // The first red print takes the plain name, blue gets #2 and the third print gets #3. Its two
    // copies add (2) to the name and become the files [1] and [2]. The plain name is last because
    // # sorts before the dot.
    EXPECT_EQ(OutputFiles(), (QStringList{"Smith_ Anna#2.jpg", "Smith_ Anna#3(2)[1].jpg", "Smith_ Anna#3(2)[2].jpg",
                                          "Smith_ Anna.jpg"}));
    EXPECT_EQ(DigestPrinttobitmap(folder + "/Smith_ Anna#3(2)[1].jpg"), DigestPrinttobitmap(folder + "/Smith_ Anna.jpg"));
    EXPECT_NE(DigestPrinttobitmap(folder + "/Smith_ Anna#2.jpg"), DigestPrinttobitmap(folder + "/Smith_ Anna.jpg"));
    EXPECT_EQ(red.renders, 1);
    // Red and blue are rendered once each; both copies of the third print come from red's first
    // file.
    EXPECT_EQ(target.RenderCount(), 2);
}

TEST_F(BitmapTarget, RerenderingRendersEveryPrint)
{
    // With this setting the second print of an unchanged page is not copied from the first, as it
    // would be otherwise.
    GetPrintSettings().ToFileRerender = true;
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 2));
    TestPage page(0.5, 0.5, qRgb(0, 128, 0));
    ASSERT_TRUE(target.Print(page, 0, -1));
    ASSERT_TRUE(target.Print(page, 0, -1));
    ASSERT_TRUE(target.Finish(true));
    EXPECT_EQ(page.renders, 2);
    EXPECT_EQ(OutputFiles().size(), 2);
}

TEST_F(BitmapTarget, ACacheablePageIsCopiedFromTheCacheByTheNextTargetWithTheSameSettings)
{
    TestPage page(0.5, 0.5, qRgb(10, 20, 30));
    page.cacheable = true;
    {
        // The first target is gone before the second one is made, so what the second finds can
        // only come from the shared page cache, not from a target's own list of files.
        CPrintToBitmap first{DocumentPtr()};
        ASSERT_TRUE(first.Start(nullptr, 1));
        ASSERT_TRUE(first.Print(page, 0, -1));
        ASSERT_TRUE(first.Finish(true));
    }
    EXPECT_EQ(GetPageCache().Total(), 1);
    {
        CPrintToBitmap second{DocumentPtr()};
        ASSERT_TRUE(second.Start(nullptr, 1));
        ASSERT_TRUE(second.Print(page, 0, -1));
        ASSERT_TRUE(second.Finish(true));
        EXPECT_EQ(second.RenderCount(), 0);
    }
    EXPECT_EQ(page.renders, 1);
    // The resolution changes what the page looks like in the file, so the file cached at the
    // earlier resolution must not match any more. Mirroring, further down, is checked in the same
    // way.
    GetPrintSettings().BitmapDPI = 60;
    CPrintToBitmap third{DocumentPtr()};
    ASSERT_TRUE(third.Start(nullptr, 1));
    ASSERT_TRUE(third.Print(page, 0, -1));
    ASSERT_TRUE(third.Finish(true));
    EXPECT_EQ(third.RenderCount(), 1) << "files made with other settings are not found";
    GetPrintSettings().Mirror = true;
    CPrintToBitmap mirrored{DocumentPtr()};
    ASSERT_TRUE(mirrored.Start(nullptr, 1));
    ASSERT_TRUE(mirrored.Print(page, 0, -1));
    ASSERT_TRUE(mirrored.Finish(true));
    EXPECT_EQ(mirrored.RenderCount(), 1) << "nor files made unmirrored";
}

// A rendered file and one copied out of the private page cache are the user's files alike: a new
// file's mode under the umask.
TEST_F(BitmapTarget, FilesTakeTheUsersUmaskAlsoWhenCopiedFromTheCache)
{
    // A new file asks for mode 0666; the mask 027 takes away writing for the group and everything
    // for others, which leaves 0640. The mask belongs to the process and is put back at the end.
    const mode_t previous = ::umask(027);
    TestPage page(0.5, 0.5, qRgb(10, 20, 30));
    page.cacheable = true;
    // The first round renders and fills the cache; the second has a new target and copies, which
    // the render counts of 1 and 0 confirm.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "rendered" : "from the cache");
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        ASSERT_TRUE(target.Print(page, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        EXPECT_EQ(target.RenderCount(), run == 0 ? 1 : 0);
        const QStringList files = OutputFiles();
        ASSERT_FALSE(files.isEmpty());
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(folder + QLatin1Char('/') + file).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0640u);
            // Removed so that the next round lists only its own files.
            QFile::remove(folder + QLatin1Char('/') + file);
        }
    }
    ::umask(previous);
}

TEST_F(BitmapTarget, AnEarlierFileThatIsGoneIsRenderedAgain)
{
    TestPage page(0.5, 0.5, qRgb(40, 50, 60), QStringLiteral("again"));
    page.cacheable = true;
    GetPrintSettings().FilenameUse = FilenameName;
    CPrintToBitmap target{DocumentPtr()};
    // Files are written while the next pages render: the first is there once as many other pages
    // as are written at once are printed.
    const int others = int(CPrintToBitmap::FilesInWriting());
    std::vector<std::unique_ptr<TestPage>> pages;
    // Each page has its own colour, so every one is rendered and written, and none is copied from
    // another.
    for (int i = 0; i < others; ++i)
        pages.push_back(std::make_unique<TestPage>(0.5, 0.5, qRgb(60, 50, 4 * i), QStringLiteral("other%1").arg(i)));
    ASSERT_TRUE(target.Start(nullptr, others + 3));
    ASSERT_TRUE(target.Print(page, 0, -1));
    for (const auto& other : pages)
        ASSERT_TRUE(target.Print(*other, 0, -1));
    // The written file goes, and the cache lets its copy go: nothing is left to copy.
    ASSERT_TRUE(QFile::remove(folder + "/again.jpg"));
    GetPageCache().Trim(0);
    ASSERT_TRUE(target.Print(page, 0, -1));
    // The page itself, the others and the page once more: with four others that makes six renders.
    // The print after that is copied, so the count stays.
    EXPECT_EQ(target.RenderCount(), others + 2);
    ASSERT_TRUE(target.Print(page, 0, -1));
    EXPECT_EQ(target.RenderCount(), others + 2) << "the new file is copied from then on";
    // The target still knows the name again.jpg although that file was removed, so the new files
    // are numbered on from #2.
    EXPECT_TRUE(QFile::exists(folder + "/again#2.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/again#3.jpg"));
    ASSERT_TRUE(target.Finish(true));
}

TEST_F(BitmapTarget, NoOutputFolderFailsTheJob)
{
    GetPrintSettings().FilenamePathBitmap.clear();
    CPrintToBitmap target{DocumentPtr()};
    // The missing folder is noticed in Start, before any page is rendered.
    EXPECT_FALSE(target.Start(nullptr, 1));
    EXPECT_EQ(target.ErrorMessage(), QStringLiteral("No output folder is set for bitmap files."));
}

TEST_F(BitmapTarget, TiffFilesCarryTheirSizeResolutionAndTurn)
{
    struct Case {
        const char* name;
        int rotate;
        int width;
        int height;
    };
    // A page of 2 by 3 inches at 100 dots per inch has 200 by 300 pixels; one quarter turn swaps
    // the two.
    const Case cases[] = {{"upright", 0, 200, 300}, {"a quarter turn", 1, 300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrint& print = GetPrintSettings();
        print.BitmapFormat = BitmapTiff;
        print.FilenameExt = QStringLiteral("tif");
        print.FilenamePre = QLatin1String(c.name);
        print.BitmapDPI = 100;
        print.BitmapRotate = c.rotate;
        // Both cases begin with number 1, so the file is the case's name followed by 1.tif; the
        // name in front keeps the two files apart.
        print.FilenameNextNo = 1;
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        TestPage page(2.0, 3.0, qRgb(90, 90, 200));
        ASSERT_TRUE(target.Print(page, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        const QString info = RunTool(QStringLiteral("tiffinfo"), {folder + "/" + c.name + "1.tif"});
        ASSERT_FALSE(info.isEmpty()) << "tiffinfo reads the file";
        EXPECT_TRUE(info.contains(QStringLiteral("Image Width: %1 Image Length: %2").arg(c.width).arg(c.height))) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Resolution: 100(\\.0+)?, 100(\\.0+)? pixels/inch"))))
            << info.toStdString();
    }
}

// What Pillow reads in a picture file: width, height, dots per inch, format, mode and the centre
// pixel.
QString PillowPrinttobitmap(const QString& path)
{
    QProcess python;
    // The path is passed as an argument and not written into the script, so no character in it
    // needs quoting. If Python or the reading fails, the output is empty and matches no expected
    // text. A file without a resolution gives 0.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "d = im.info.get('dpi', (0, 0))\n"
                                 "print(im.size[0], im.size[1], round(float(d[0])), im.format, im.mode, "
                                 "im.getpixel((im.size[0] // 2, im.size[1] // 2)))"),
                  path});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST_F(BitmapTarget, JpegAndTiffFilesAreTheBytesTheEngineWritesForThePage)
{
    struct Case {
        const char* name;
        int format;
        const char* ext;
        int quality;
        const char* pillow;
    } cases[] = {
        {"JPEG best", BitmapJpeg, "jpg", 1, "150 120 150 JPEG RGB"},
        {"JPEG 60", BitmapJpeg, "jpg", 60, "150 120 150 JPEG RGB"},
        {"TIFF", BitmapTiff, "tif", 0, "150 120 150 TIFF RGB (40, 160, 220)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrint& print = GetPrintSettings();
        print.BitmapFormat = c.format;
        print.BitmapQuality = c.quality;
        print.FilenameExt = QLatin1String(c.ext);
        // The quality is part of the name, so the two JPEG cases write different files: q1-1.jpg
        // and q60-1.jpg.
        print.FilenamePre = QStringLiteral("q%1-").arg(c.quality);
        print.FilenameNextNo = 1;
        print.BitmapDPI = 150;
        TestPage page(1.0, 0.8, qRgb(40, 160, 220));
        // Two pages, so that one is written while the other renders.
        TestPage other(1.0, 0.8, qRgb(200, 10, 10));
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 2));
        ASSERT_TRUE(target.Print(page, 0, -1));
        ASSERT_TRUE(target.Print(other, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        const QString written = folder + QStringLiteral("/q%1-1.%2").arg(c.quality).arg(QLatin1String(c.ext));
        // The engine's own way: the page rendered into its bitmap and saved through the engine.
        const QString engine = folder + QStringLiteral("/engine.%1").arg(QLatin1String(c.ext));
        {
            CPrintTo::CBitmapDC dc;
            ASSERT_TRUE(dc.Create(nullptr, 150, 150, 150, 120));
            {
                // The device lives in a scope of its own, so it has let go of the DC before the
                // bitmap is saved.
                ThePrinterDevice device(dc.GetSafeHdc(), print.Align);
                RenderPageToBitmap(device, page, dc, nullptr);
            }
            dc.Save(engine, Variant(), CSharpenValues{}, c.format, c.quality, false, 0);
        }
        QFile a(written), b(engine);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        EXPECT_FALSE(bytes.isEmpty());
        // Compared inside EXPECT_TRUE, so that a difference does not print two whole files.
        EXPECT_TRUE(bytes == b.readAll());
        EXPECT_TRUE(PillowPrinttobitmap(written).startsWith(QLatin1String(c.pillow))) << qPrintable(PillowPrinttobitmap(written));
        QFile::remove(engine);
    }
}

// Page-sized TIFF pages, several written at once while the next renders in memory that earlier
// pages used: each file is its own page as the engine writes it, with the tags of the format.
TEST_F(BitmapTarget, TiffPagesWrittenSeveralAtATimeAreEachTheirOwnRenderedPage)
{
    CPrint& print = SequentialTiffPages();
    const QRgb colours[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(220, 220, 20),
                            qRgb(20, 220, 220), qRgb(220, 20, 220), qRgb(90, 60, 30)};
    // Seven pages are more than the four files that are written at once at most, so later pages
    // have to wait for earlier ones and can take over their memory.
    const int count = int(std::size(colours));
    std::vector<std::unique_ptr<TestPage>> pages;
    // 8 x 8 inches: 17 MB a page bitmap.
    for (const QRgb colour : colours)
        pages.push_back(std::make_unique<TestPage>(8.0, 8.0, colour));
    {
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, count));
        for (const auto& page : pages)
            ASSERT_TRUE(target.Print(*page, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        EXPECT_EQ(target.RenderCount(), count);
    }
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i + 1);
        const QString written = folder + QStringLiteral("/page%1.tif").arg(i + 1);
        const QString engine = folder + QStringLiteral("/engine.tif");
        {
            CPrintTo::CBitmapDC dc;
            // 8 inches at 300 dots per inch are 2400 pixels a side; with three bytes a pixel that
            // makes 17,280,000 bytes.
            ASSERT_TRUE(dc.Create(nullptr, 300, 300, 2400, 2400));
            {
                ThePrinterDevice device(dc.GetSafeHdc(), print.Align);
                RenderPageToBitmap(device, *pages[std::size_t(i)], dc, nullptr);
            }
            dc.Save(engine, Variant(), CSharpenValues{}, BitmapTiff, 0, false, 0);
        }
        // Each page has its own colour, so a page drawn into memory whose earlier content was
        // still being written would change a file and show up here.
        EXPECT_EQ(DigestPrinttobitmap(written), DigestPrinttobitmap(engine)) << "the bytes the engine writes for the page";
        QFile::remove(engine);
        const QString info = RunTool(QStringLiteral("tiffinfo"), {written});
        for (const char* tag : {"Image Width: 2400 Image Length: 2400", "Bits/Sample: 8", "Samples/Pixel: 3",
                                "Compression Scheme: None", "Photometric Interpretation: RGB color",
                                "Rows/Strip: 582", "Planar Configuration: single image plane"})
            EXPECT_TRUE(info.contains(QLatin1String(tag))) << tag << "\n" << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Resolution: 300(\\.0+)?, 300(\\.0+)? pixels/inch"))))
            << info.toStdString();
        const QColor colour(colours[i]);
        const QString pillow = QStringLiteral("2400 2400 300 TIFF RGB (%1, %2, %3)")
                                   .arg(colour.red())
                                   .arg(colour.green())
                                   .arg(colour.blue());
        // Read by a second program as well: equal bytes alone would not show that the file can be
        // opened and has the page's colour.
        EXPECT_EQ(PillowPrinttobitmap(written), pillow);
    }
}

// The names of the files that took their name in the folder, in the order they did (a saved
// file is linked in from an unnamed one, or renamed from a temporary name).
class FolderNamesInOrder {
public:
    // Non-blocking, so that Names can read until nothing is waiting instead of hanging on an empty
    // queue. The descriptor is not passed on to the programs that tests start.
    explicit FolderNamesInOrder(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    // Closing the descriptor also ends the watch on the folder.
    ~FolderNamesInOrder()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    // Those ending in the suffix, each once.
    QStringList Names(const QString& suffix)
    {
        QStringList names;
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of their type.
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            // Nothing waiting gives -1 on this descriptor, which is the normal end of the loop.
            // Events that were read are gone, so a second call would give only later names.
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                // An event is a fixed header followed by len bytes that hold the name and its zero
                // padding. The name ends at the first zero, but the step to the next event has to
                // include the padding.
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                // A name may come up in more than one event; its first one sets its place in the
                // order.
                if (name.endsWith(suffix) && !names.contains(name))
                    names << name;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};

TEST_F(BitmapTarget, FilesWrittenAtOnceAppearInTheOrderOfTheirPages)
{
    SequentialTiffPages();
    // The watch begins before the target starts, because names taken earlier would not be
    // reported.
    FolderNamesInOrder watch(folder);
    ASSERT_TRUE(watch.Watching());
    // A large page first: the small ones after it are written long before it is.
    TestPage large(8.0, 8.0, qRgb(10, 20, 30));
    TestPage small[] = {{0.5, 0.5, qRgb(1, 1, 1)}, {0.5, 0.5, qRgb(2, 2, 2)}, {0.5, 0.5, qRgb(3, 3, 3)}};
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 4));
    ASSERT_TRUE(target.Print(large, 0, -1));
    for (TestPage& page : small)
        ASSERT_TRUE(target.Print(page, 0, -1));
    ASSERT_TRUE(target.Finish(true));
    // The names are read only after Finish, which has waited for the files still being written.
    EXPECT_EQ(watch.Names(QStringLiteral(".tif")),
              QStringList({"page1.tif", "page2.tif", "page3.tif", "page4.tif"}));
}

TEST_F(BitmapTarget, NoFileAppearsAfterAFileThatFailedAndTheFailureNamesIt)
{
    ASSERT_TRUE(SequentialPagesWithTheFirstBlocked());
    CPrint& print = GetPrintSettings();
    CPrintToBitmap target{DocumentPtr()};
    // Two pages more than can be written at once, so the failure of the first file comes up while
    // later pages are already rendered or waiting.
    const int count = int(CPrintToBitmap::FilesInWriting()) + 2;
    ASSERT_TRUE(target.Start(nullptr, count));
    std::vector<std::unique_ptr<TestPage>> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(std::make_unique<TestPage>(0.5, 0.5, qRgb(10 * i, 2, 3)));
    bool printed = true;
    // Printing stops at the first page that is refused; the remaining pages are not offered.
    for (const auto& page : pages)
        printed = printed && target.Print(*page, 0, -1);
    // Files are written behind the printing, so the failure may show in a Print or only in Finish.
    // Finish stands first in the expression, so it is called in both cases.
    EXPECT_FALSE(target.Finish(printed) && printed);
    EXPECT_TRUE(target.ErrorMessage().contains(QStringLiteral("p1.jpg"))) << qPrintable(target.ErrorMessage());
    for (int i = 2; i <= count; ++i)
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/p%1.jpg").arg(i))) << i;
    // The numbers given to the later pages are taken back with the failed one, so the numbering is
    // left without a gap.
    EXPECT_EQ(print.FilenameNextNo, 1) << "the next run begins with the page that failed";
}

// A disk that takes no more than a few megabytes of a file: the writes of a page file fail.
TEST_F(BitmapTarget, AFileTheDiskCannotTakeFailsTheJobAndNamesIt)
{
    CPrint& print = SequentialTiffPages();
    TestPage small(0.5, 0.5, qRgb(1, 1, 1)), large(8.0, 8.0, qRgb(10, 20, 30)), after(0.5, 0.5, qRgb(3, 3, 3));
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. When the signal
    // is ignored, the write fails with an error that the target can report.
    const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    // 4 MB is enough for a half-inch page, 150 x 150 x 3 = 67,500 bytes, but not for the large one
    // of about 17 MB. Only the soft limit is lowered, so it can be raised again without special
    // rights.
    full.rlim_cur = rlim_t(4) << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    bool printed = false, finished = false;
    {
        CPrintToBitmap target{DocumentPtr()};
        // A plain if and not an ASSERT, which would leave the test here with the limit still in
        // force for the whole process.
        if (target.Start(nullptr, 3)) {
            printed = target.Print(small, 0, -1) && target.Print(large, 0, -1) && target.Print(after, 0, -1);
            finished = target.Finish(printed);
        }
        // The limit goes back before the signal, so that no write can meet the low limit while the
        // signal would end the process. Both happen before the checks, which may write output of
        // their own.
        setrlimit(RLIMIT_FSIZE, &before);
        signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(printed && finished);
        EXPECT_TRUE(target.ErrorMessage().contains(QStringLiteral("page2.tif"))) << qPrintable(target.ErrorMessage());
    }
    EXPECT_TRUE(QFile::exists(folder + "/page1.tif"));
    EXPECT_FALSE(QFile::exists(folder + "/page2.tif"));
    EXPECT_FALSE(QFile::exists(folder + "/page3.tif"));
    // The small page before the failure keeps its number 1 and its file; the failed page was
    // number 2, so the next run begins there.
    EXPECT_EQ(print.FilenameNextNo, 2);
}

TEST_F(BitmapTarget, TwoUsableCoresWriteTwoFilesAtOnce)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two processors that this thread may use. They need not be 0 and 1, as a
    // container may allow others only.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
    // Only the answer is stored here. It is checked after the old set of processors is back, so a
    // wrong answer does not leave the thread limited to two.
    const std::size_t onTwo = CPrintToBitmap::FilesInWriting();
    ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
    EXPECT_EQ(onTwo, 2u);
    // The number follows the processors usable at the time of the call: four or more give 4 files
    // at once, fewer give 2.
    EXPECT_EQ(CPrintToBitmap::FilesInWriting(), CPU_COUNT(&all) >= 4 ? 4u : 2u);
}

TEST_F(BitmapTarget, AFinishedTargetKeepsNoPageMemory)
{
    GetPrintSettings().BitmapDPI = 300;
    {
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 2));
        // Two large pages of different colours, so that two bitmaps of about 17 MB each are needed
        // and neither page is a copy.
        TestPage first(8.0, 8.0, qRgb(1, 2, 3)), second(8.0, 8.0, qRgb(4, 5, 6));
        ASSERT_TRUE(target.Print(first, 0, -1));
        ASSERT_TRUE(target.Print(second, 0, -1));
        ASSERT_TRUE(target.Finish(true));
    }
    // Measured after the target's scope has ended: memory kept between pages must not outlast the
    // target.
    EXPECT_EQ(KeptPictureMemoryBytes(), 0u);
}

TEST_F(BitmapTarget, AFileThatCannotBeWrittenFailsTheJob)
{
    ASSERT_TRUE(SequentialPagesWithTheFirstBlocked());
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 2));
    // With just two pages, both can be in writing before the first one has failed, so here the
    // error may come up as late as Finish.
    TestPage first(0.5, 0.5, qRgb(1, 2, 3)), second(0.5, 0.5, qRgb(4, 5, 6));
    const bool printed = target.Print(first, 0, -1) && target.Print(second, 0, -1);
    EXPECT_FALSE(target.Finish(printed) && printed);
    EXPECT_TRUE(target.ErrorMessage().contains(QStringLiteral("p1.jpg"))) << qPrintable(target.ErrorMessage());
}

TEST_F(BitmapTarget, JpegPngTargaAndBmpFilesAreReadByAnotherReader)
{
    struct Case {
        int format;
        const char* ext;
    };
    const Case cases[] = {{BitmapJpeg, "jpg"}, {BitmapPng, "png"}, {BitmapTarga, "tga"}, {BitmapBmp, "bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        CPrint& print = GetPrintSettings();
        print.BitmapFormat = c.format;
        print.FilenameExt = QLatin1String(c.ext);
        print.BitmapDPI = 120;
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        TestPage page(1.0, 0.5, qRgb(250, 200, 0));
        ASSERT_TRUE(target.Print(page, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        // The numbering runs on through the four formats, so the file just written has the number
        // before the next one.
        const QString file = folder + QStringLiteral("/%1.%2").arg(print.FilenameNextNo - 1).arg(QLatin1String(c.ext));
        const QString header = RunTool(QStringLiteral("vipsheader"), {file});
        EXPECT_TRUE(header.contains(QStringLiteral("120x60"))) << header.toStdString();
        if (c.format == BitmapJpeg || c.format == BitmapPng) {
            // vipsheader answers the resolution in pixels per millimetre.
            const double xres = RunTool(QStringLiteral("vipsheader"), {QStringLiteral("-f"), QStringLiteral("xres"), file}).trimmed().toDouble();
            // 120 dots per inch are about 4.72 pixels per millimetre. The tolerance is needed
            // because PNG stores whole pixels per metre: 4724 gives 119.99 and not 120.
            EXPECT_NEAR(xres * 25.4, 120.0, 0.5);
        }
    }
}

TEST_F(BitmapTarget, CutPiecesBecomeFilesWithTheirSectionAndCountAsSheets)
{
    TestPage page(2.0, 1.0, qRgb(0, 0, 0), QStringLiteral("strip"));
    page.cutMarks.direction = true;
    page.cutMarks.units = zorImage::Inches;
    // One mark at 1 inch cuts the strip, which is 2 inches long, into two pieces of 1 by 1 inch.
    page.cutMarks.marks = {CutMark{1.0, true, false}};
    GetPrintSettings().FilenameUse = FilenameName;
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    CPrintItemCountsInfoSouce counts;
    ASSERT_TRUE(target.Print(page, &counts, true, 0, -1));
    EXPECT_EQ(counts.sheetIndex, 2);
    // Print adds to the counter and does not reset it; without this line the printing pass would
    // end at 4.
    counts.sheetIndex = 0;
    ASSERT_TRUE(target.Print(page, &counts, false, 0, -1));
    EXPECT_EQ(counts.sheetIndex, 2);
    ASSERT_TRUE(target.Finish(true));
    EXPECT_EQ(OutputFiles(), (QStringList{"strip^1.jpg", "strip^2.jpg"}));
    // The piece is one inch square and has 50 pixels a side, so the file holds only its piece and
    // not the whole strip, which is twice as wide.
    EXPECT_TRUE(RunTool(QStringLiteral("vipsheader"), {folder + "/strip^1.jpg"}).contains(QStringLiteral("50x50")));

    // The setting is looked at when a page is printed, so changing it works on the same target.
    // Only a counting pass is run: the target is finished and no file is wanted.
    GetPrintSettings().CutMarksOn = false;
    CPrintItemCountsInfoSouce whole;
    ASSERT_TRUE(target.Print(page, &whole, true, 0, -1));
    EXPECT_EQ(whole.sheetIndex, 1) << "cut marks not honoured: one sheet";
}

TEST_F(BitmapTarget, APageWithOneCutPieceKeepsTheSectionSuffix)
{
    TestPage page(1.0, 1.0, qRgb(1, 2, 3), QStringLiteral("one"));
    // The only mark lies at the far edge of the page, so there is nothing behind it and one piece
    // results. The suffix depends on the page having marks, not on the number of pieces.
    page.cutMarks.marks = {CutMark{1.0, true, false}};
    GetPrintSettings().FilenameUse = FilenameName;
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    ASSERT_TRUE(target.Print(page, 0, -1));
    ASSERT_TRUE(target.Finish(true));
    EXPECT_EQ(OutputFiles(), QStringList{"one^1.jpg"});
}

TEST_F(BitmapTarget, CancellingStopsThePageWithoutAnError)
{
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 2));
    TestPage page(0.5, 0.5, qRgb(9, 9, 9));
    ASSERT_TRUE(target.Print(page, 0, -1));
    PrintCancelFlag = true;
    TestPage other(0.5, 0.5, qRgb(99, 9, 9));
    // A false from Print is not always an error: after a cancel HasError stays false, and that is
    // how a caller tells the two apart.
    EXPECT_FALSE(target.Print(other, 0, -1));
    EXPECT_FALSE(target.HasError());
    EXPECT_EQ(target.GetPagesDone(), 1);
    // Closing a cancelled job works and answers true, although it is told that the job did not
    // succeed.
    EXPECT_TRUE(target.Finish(false));
    EXPECT_EQ(GetPrintSettings().FilenameNextNo, 2) << "the cancelled page did not count";
}

TEST_F(BitmapTarget, AFolderThatCannotBeMadeFailsTheJobBeforeAnyPage)
{
    // A plain file stands where the path needs a folder, so the folder below it cannot be made,
    // whatever the rights.
    QFile blocker(folder + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GetPrintSettings().FilenamePathBitmap = folder + "/file/below";
    CPrintToBitmap target{DocumentPtr()};
    EXPECT_FALSE(target.Start(nullptr, 1));
    EXPECT_FALSE(target.IsJobOpen());
    ASSERT_TRUE(target.HasError());
    // Only the start of the message is compared; what may follow the path is left open.
    EXPECT_TRUE(target.ErrorMessage().startsWith(QStringLiteral("Unable to create directory ") + folder + "/file/below"))
        << target.ErrorMessage().toStdString();
}

TEST_F(BitmapTarget, ARenderFailureIsTheTargetsFirstError)
{
    CPrintToBitmap target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage page(0.5, 0.5, qRgb(3, 3, 3), QStringLiteral("Relative"));
    // A size relative to a parent gives this page no size of its own, so rendering it cannot work.
    page.units = zorImage::Parent;
    // The failure comes back as false with the error recorded; nothing is thrown to the caller.
    EXPECT_FALSE(target.Print(page, 0, -1));
    EXPECT_TRUE(target.HasError());
    EXPECT_EQ(target.ErrorMessage(), QStringLiteral("The page Relative has no printable size."));
    // With cut marks the size is asked for the pieces, in the counting pass too: still no throw.
    page.cutMarks.marks = {CutMark{0.25, true, false}};
    CPrintItemCountsInfoSouce counts;
    EXPECT_FALSE(target.Print(page, &counts, true, 0, -1));
    EXPECT_FALSE(target.Print(page, 0, -1));
    // The error is recorded but no message has been shown, so showing it is still up to the
    // caller.
    EXPECT_FALSE(target.IsErrorShown());
    EXPECT_TRUE(OutputFiles().isEmpty());
}

} // namespace

// The print set-up's LUT list holds real tone curves: the one the settings name is written into
// the files, and the list with its curves comes back after a restart.
TEST_F(BitmapTarget, TheNamedToneCurveOfTheSettingsListIsWrittenAndKeptAcrossARestart)
{
    // Registration comes first, before GetLUT is asked for the curve object.
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    CPrint& print = GetPrintSettings();
    CLUT negative;
    negative.id = QStringLiteral("neg");
    negative.name = QStringLiteral("Negative");
    ASSERT_TRUE(negative.GetLUT());
    // The channel set is chosen before Invert, so that the inversion works on the greyscale curve,
    // which then acts on red, green and blue alike.
    ASSERT_EQ(negative.lut->put_ChannelSet(csGreyscale), S_OK);
    ASSERT_EQ(negative.lut->Invert(), S_OK);
    print.LUTs.Add(negative);
    print.LUT = QStringLiteral("neg");
    print.BitmapFormat = BitmapPng;
    print.FilenameExt = QStringLiteral("png");
    print.Save();
    CPrint restarted;
    restarted.Load();
    ASSERT_EQ(restarted.LUTs.GetCount(), 1);
    EXPECT_EQ(restarted.LUTs.At(0).name, "Negative");
    ASSERT_TRUE(restarted.LUTs.Find(QStringLiteral("neg")).lut) << "the curve itself, not only its name";
    EXPECT_EQ(restarted.LUT, "neg");
    // The loaded settings become the current ones, so the files below are made with the curve that
    // came back from storage and not with the one built above.
    GetPrintSettings() = std::move(restarted);

    for (const char* chosen : {"neg", ""}) {
        SCOPED_TRACE(chosen);
        GetPrintSettings().LUT = QString::fromLatin1(chosen);
        // Both rounds print a page with the same content. Freeing the cache makes sure that
        // neither gets a file made with the other choice of curve.
        FreePageCache();
        CPrintToBitmap target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        TestPage page(1.0, 0.5, qRgb(200, 40, 90));
        ASSERT_TRUE(target.Print(page, 0, -1));
        ASSERT_TRUE(target.Finish(true));
        const QImage written(folder + QStringLiteral("/%1.png").arg(GetPrintSettings().FilenameNextNo - 1));
        ASSERT_FALSE(written.isNull());
        const QRgb pixel = written.pixel(written.width() / 2, written.height() / 2);
        const bool inverted = *chosen != 0;
        // The inverted curve turns each value v into 255 - v, so 200, 40 and 90 become 55, 215 and
        // 165. PNG keeps colours exactly, so the tolerance of 6 is left for the curve and the
        // rendering.
        EXPECT_NEAR(qRed(pixel), inverted ? 55 : 200, 6);
        EXPECT_NEAR(qGreen(pixel), inverted ? 215 : 40, 6);
        EXPECT_NEAR(qBlue(pixel), inverted ? 165 : 90, 6);
    }
}
