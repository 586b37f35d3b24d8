// Pairing photographs with their mask shots, and the shot information read from files.
#include "core/docaccess.h"
#include "core/imagemaskpairer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Checks how shots are paired with their masks, and the colour and time values that the pairing
// works from. The queue tests add numbered shots with a time and a colourfulness, then read them
// back through Next, which turns the queue's variants into plain numbers. The last two tests write
// real files and measure them, including drawings saved under picture names. Ids start at 1,
// because 0 in a result means that the slot was not filled.
Variant Id(int n)
{
    Variant v;
    v.vt = VT_INT;
    v.intVal = n;
    return v;
}

QDateTime At(int seconds)
{
    return QDateTime(QDate(2024, 5, 1), QTime(10, 0)).addSecs(seconds);
}

// One step of the queue in plain numbers: image and mask for a pair, single for a shot left alone,
// and 0 for a slot that holds no VT_INT.
struct Taken {
    bool found, wantMore;
    int image, mask, single;
};

Taken Next(MaskPairQueue& q, bool more)
{
    // Fresh variants for each step, so an id from an earlier step cannot appear in this one.
    Variant image, mask, single;
    MaskPairQueue::Step s = q.TakeNext(more, &image, &mask, &single);
    auto n = [](const Variant& v) { return v.vt == VT_INT ? v.intVal : 0; };
    return {s.found, s.wantMore, n(image), n(mask), n(single)};
}
} // namespace

TEST(MaskPairing, MaskBetweenTwoPhotographs)
{
    MaskPairQueue q;
    q.Add(Id(1), At(0), 0.8);
    // One shot is not enough to decide while more may come.
    EXPECT_TRUE(Next(q, true).wantMore);
    q.Add(Id(2), At(1), 0.1);
    q.Add(Id(3), At(5), 0.9);
    // Shots 1 and 2 are one second apart and 0.8 against 0.1 in colour, so the greyer second shot
    // becomes the mask of the first.
    Taken t = Next(q, true);
    EXPECT_TRUE(t.found);
    EXPECT_TRUE(t.wantMore);
    EXPECT_EQ(t.image, 1);
    EXPECT_EQ(t.mask, 2);
    // Shot 3 is alone in the queue and might still get a mask, so nothing is handed out until the
    // caller says that no more shots follow.
    EXPECT_EQ(Next(q, true).found, false);
    t = Next(q, false);
    EXPECT_TRUE(t.found);
    EXPECT_FALSE(t.wantMore);
    EXPECT_EQ(t.single, 3);
    t = Next(q, false);
    EXPECT_FALSE(t.found);
    EXPECT_FALSE(t.wantMore);
}

TEST(MaskPairing, Table)
{
    struct {
        const char* name;
        double c1, c2;
        bool times;
        int image, mask, single;
    } cases[] = {
        {"invalid times pair", 0.8, 0.4 - 0.01, false, 1, 2, 0},
        {"equal colourfulness gives singles", 0.5, 0.5, true, 0, 0, 1},
        {"the greyer older one is the mask", 0.1, 0.9, true, 2, 1, 0},
        {"undecodable counts as greyer", -1.0, 0.3, true, 2, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaskPairQueue q;
        // Without times both shots get an invalid QDateTime, and they are still expected to pair
        // by colour.
        q.Add(Id(1), c.times ? At(0) : QDateTime(), c.c1);
        q.Add(Id(2), c.times ? At(1) : QDateTime(), c.c2);
        // With no more shots to come the queue has to decide on these two. Just the first answer
        // is checked, so the equal row sees shot 1 alone.
        Taken t = Next(q, false);
        EXPECT_TRUE(t.found);
        EXPECT_EQ(t.image, c.image);
        EXPECT_EQ(t.mask, c.mask);
        EXPECT_EQ(t.single, c.single);
    }
}

TEST(MaskPairing, FarApartShotsStaySingles)
{
    MaskPairQueue q;
    q.Add(Id(1), At(0), 0.8);
    // The colours would make a pair at one second's distance, as in the first test; ten seconds
    // keep the shots apart.
    q.Add(Id(2), At(10), 0.1);
    Taken t = Next(q, false);
    EXPECT_EQ(t.single, 1);
    EXPECT_EQ(Next(q, false).single, 2);
}

TEST(MaskPairing, ShotInformationOfFiles)
{
    QTemporaryDir dir;
    QImage grey(64, 48, QImage::Format_RGB888);
    grey.fill(QColor(128, 128, 128));
    QImage red(64, 48, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const QString greyPath = dir.filePath(QStringLiteral("grey.png"));
    const QString redPath = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(grey.save(greyPath));
    ASSERT_TRUE(red.save(redPath));
    EXPECT_EQ(ReadImageShotInfo(greyPath).colourfulness, 0.0);
    // Pure red: grey level 87, weighted distance 114.
    EXPECT_DOUBLE_EQ(ReadImageShotInfo(redPath).colourfulness, 114.0 * 114.0 / 65536.0);
    // A PNG saved from a QImage carries no shooting time, and the file's own date must not take
    // its place.
    EXPECT_FALSE(ReadImageShotInfo(redPath).taken.isValid());
    const ImageShotInfo missing = ReadImageShotInfo(dir.filePath(QStringLiteral("none.jpg")));
    // The value -1 marks a file that gave no picture, which the table above expects to count as
    // greyer than any real shot.
    EXPECT_EQ(missing.colourfulness, -1.0);
    EXPECT_FALSE(missing.taken.isValid());
}

// The readers that measure files for mask pairing take a drawing whatever its name for no picture:
// Qt's drawing plug-in would draw the pictures it names (any file of this machine) and open a FIFO
// it names, blocking the reader.
TEST(MaskPairing, ADrawingNamedAsAPictureIsNotMeasuredAndNothingItNamesIsOpened)
{
    QTemporaryDir dir;
    QImage red(64, 48, QImage::Format_RGB888);
    red.fill(QColor(255, 0, 0));
    const QString redPath = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(redPath));
    const QByteArray fifoPath = QFile::encodeName(dir.filePath(QStringLiteral("pipe.png")));
    ASSERT_EQ(::mkfifo(fifoPath.constData(), 0600), 0);
    std::atomic<bool> released{false}, opened{false};
    // Opening a FIFO for writing blocks until somebody opens it for reading. If the call returns
    // before released is set, a reader under test has opened the pipe.
    std::thread writer([&] {
        const int fd = ::open(fifoPath.constData(), O_WRONLY);
        if (fd >= 0) {
            if (!released)
                opened = true;
            ::close(fd);
        }
    });
    const auto drawing = [](const QByteArray& href) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="48">)"
               R"(<image x="0" y="0" width="64" height="48" xlink:href=")"
            + href + "\"/></svg>";
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"red.jpg", drawing(QFile::encodeName(redPath))},
        {"pipe.jpg", drawing(fifoPath)},
    };
    // The first drawing names a real red picture, so a colour other than -1 would show that it was
    // drawn. The second names the pipe, where the writer thread notices the opening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing writes out the buffered bytes before the readers open the path.
        file.close();
        EXPECT_EQ(ReadImageShotInfo(path).colourfulness, -1.0);
        EXPECT_EQ(MeasureImageFile(path).colour, -1);
    }
    // Must be set before the open below, or the writer would take the test's own opening for one
    // by a reader.
    released = true;
    // Lets the waiting writer finish; without it join would never return. O_NONBLOCK makes this
    // open return at once even if the writer has not reached its own yet, and the descriptor stays
    // open until after the join.
    const int fd = ::open(fifoPath.constData(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (fd >= 0)
        ::close(fd);
    EXPECT_FALSE(opened) << "the FIFO a drawing named was opened";
}
