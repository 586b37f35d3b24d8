// The hot source over a real job file: bitmaps from a device peer (a program of its own writing to
// the window's socket) valid, oversized and foreign, with pause and resume; an indexed job; the DIB
// sizes; the settings across a restart and the setup dialog.
#include "document/documentevents.h"
#include "document/imageimport.h"
#include "document/jobfileproperties.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/views/images/imagesjob.h"
#include "platform/com/variant.h"
#include "views/controls/menulist.h"
#include "views/import/hotsourceserver.h"
#include "views/import/hotsourceworker.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesfromhotsettings.h"
#include "views/import/imagesfromhotsetupdlg.h"
#include "document/imagebitmaps.h"
#include <QElapsedTimer>
#include <QClipboard>
#include <QMimeData>
#include "zorimage/engine.h"
#include "tests/views/import/dibheader.h"
#include "tests/views/import/indexedjob.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace imagestest;

namespace {

constexpr int kHotCount = 4;

class HotSource : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        GetImagesImportState() = ImagesImportState();
        GetImagesFromHotSettings() = ImagesFromHotSettings();
    }
    void TearDown() override
    {
        GetImagesImportState() = ImagesImportState();
        GetImagesFromHotSettings() = ImagesFromHotSettings();
    }
};

// Runs the peer while this thread serves the socket; the peer's answer (0, 1; 2 unreachable).
int SendFromPeer(const QString& socket, int number, const char* kind)
{
    QProcess peer;
    peer.start(QStringLiteral(HOTSOURCEPEER_PATH), {socket, QString::number(number), QString::fromLatin1(kind)});
    EXPECT_TRUE(peer.waitForStarted(10000));
    QDeadlineTimer deadline(60000);
    while (peer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        peer.waitForFinished(5);
    }
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    const QByteArray said = peer.readAllStandardError();
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    return peer.exitCode();
}

// Lets the worker hand its pictures over.
void WaitIdle(CImagesFromHotDlg& hot)
{
    QDeadlineTimer deadline(60000);
    while (!hot.IsIdle() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(hot.IsIdle());
    QCoreApplication::processEvents();
}

} // namespace

TEST(HotSourceDib, SizesComeFromTheHeader)
{
    const struct {
        const char* name;
        QByteArray header;
        qint64 size;
    } cases[] = {
        {"24 bits, 3 x 2", DibHeader(3, 2, 24, 0), 64},
        {"8 bits, full colour table", DibHeader(3, 2, 8, 0), 1072},
        {"8 bits, 16 colours used", DibHeader(3, 2, 8, 16), 40 + 64 + 8},
        {"1 bit", DibHeader(33, 1, 1, 0), 40 + 8 + 8},
        {"4 bits", DibHeader(3, 2, 4, 0), 40 + 64 + 8},
        {"top-down", DibHeader(3, -2, 24, 0), 64},
        {"no width", DibHeader(0, 2, 24, 0), -1},
        {"odd depth", DibHeader(3, 2, 12, 0), -1},
        {"not a bitmap header", DibHeader(3, 2, 24, 0, 12), -1},
        {"too short", QByteArray(20, '\0'), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotSourceServer::PackedDibSize(c.header), c.size);
    }
    EXPECT_GT(HotSourceServer::PackedDibSize(DibHeader(20000, 20000, 32, 0)), HotSourceServer::kMaxDibBytes);
    EXPECT_TRUE(HotSourceWorker::DecodeDib(DibHeader(3, 2, 24, 0)).isNull()) << "the pixels are missing";
    const QImage preview = HotSourceWorker::Preview(QImage(1000, 500, QImage::Format_RGB32));
    EXPECT_LE(qint64(preview.width()) * preview.height() * 3, HotSourceWorker::kPreviewBytes);
    EXPECT_GT(preview.width(), preview.height());
}

TEST_F(HotSource, ADevicePeersBitmapsAreTakenRefusedOrDroppedWhilePaused)
{
    OpenJob job(kHotCount);
    const QString socket = testenv::NewFolder(QStringLiteral("hot-device")) + QStringLiteral("/device");
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, socket);
    // The device box is off: nothing is taken.
    EXPECT_EQ(SendFromPeer(socket, 0, "valid"), 0);
    hot.DeviceBox()->click();
    EXPECT_TRUE(GetImagesFromHotSettings().deviceOn) << "the box goes into the settings at once";
    struct {
        const char* name;
        const char* kind;
        bool paused;
        int answer;
        int added;
    } cases[] = {
        {"valid", "valid", false, 1, 1},
        {"with a colour table", "palette", false, 1, 1},
        {"oversized", "oversized", false, 0, 0},
        {"foreign", "foreign", false, 0, 0},
        {"paused: copied, then dropped", "valid", true, 1, 0},
        {"resumed", "valid", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (hot.PauseBox()->isChecked() != c.paused)
            hot.PauseBox()->click();
        EXPECT_EQ(GetImagesImportState().importing, !c.paused);
        const int before = job.doc.GetImageCount(ImageTypeIndividual);
        const QImage last = hot.LastPicture();
        EXPECT_EQ(SendFromPeer(socket, 0, c.kind), c.answer);
        WaitIdle(hot);
        EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), before + c.added);
        if (c.added == 0) {
            EXPECT_EQ(hot.LastPicture(), last) << "Last Image keeps the previous picture";
        }
    }
    EXPECT_EQ(hot.LastPicture().size(), QSize(3, 2));
    EXPECT_EQ(QColor(hot.LastPicture().pixel(0, 0)), QColor(Qt::red));
}

// A job that numbers its images by index takes a device's picture only with a number above 0, and
// at that number; the note tells the user so.
TEST_F(HotSource, AnIndexedJobTakesADevicesPictureAtItsNumberAndRefusesNumberZero)
{
    OpenJob job(kHotCount);
    ASSERT_NO_FATAL_FAILURE(MakeJobIndexed(job.doc));
    ASSERT_TRUE(job.doc.IsImageTypeIndexed(ImageTypeIndividual));
    const QString socket = testenv::NewFolder(QStringLiteral("hot-indexed")) + QStringLiteral("/device");
    GetImagesFromHotSettings().deviceOn = true;
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, socket);
    EXPECT_TRUE(hot.IndexedNote()->isVisibleTo(&hot));
    const auto numbers = [&job] {
        QList<int> all;
        for (const CObjectID& image : job.doc.GetImages(ImageTypeIndividual))
            all << job.doc.GetImageIndex(image);
        return all;
    };
    const QList<int> before = numbers();
    ASSERT_EQ(before, (QList<int>{1, 2, 3, 4}));

    const struct {
        const char* name;
        int number;
        int answer;
        QList<int> after;
    } cases[] = {
        {"number 0: refused before the copy", 0, 0, {1, 2, 3, 4}},
        {"number 17: taken as image 17", 17, 1, {1, 2, 3, 4, 17}},
        {"a negative number: refused", -3, 0, {1, 2, 3, 4, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendFromPeer(socket, c.number, "valid"), c.answer);
        WaitIdle(hot);
        EXPECT_EQ(numbers(), c.after);
    }
    const CObjectIDList images = job.doc.GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 5);
    EXPECT_EQ(job.doc.GetImageIndex(images.last()), 17);
}

TEST_F(HotSource, RotationAndMirroringGoWithTheImageAndShowInThePreview)
{
    OpenJob job(kHotCount);
    const QString socket = testenv::NewFolder(QStringLiteral("hot-turn")) + QStringLiteral("/device");
    GetImagesFromHotSettings().deviceOn = true;
    GetImagesFromHotSettings().rotation = 1;
    GetImagesFromHotSettings().flipHorizontal = true;
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, socket);
    EXPECT_TRUE(hot.DeviceBox()->isChecked());
    EXPECT_EQ(SendFromPeer(socket, 0, "valid"), 1);
    WaitIdle(hot);
    ASSERT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount + 1);
    EXPECT_EQ(hot.LastPicture().size(), QSize(2, 3)) << "a quarter turn";
}

TEST_F(HotSource, SettingsLastAcrossARestartAndTheSetupDialogEditsThem)
{
    ImagesFromHotSettings& s = GetImagesFromHotSettings();
    WriteProfileInt(QStringLiteral("Images From Hot"), QStringLiteral("Rotate"), 7);
    s.Load();
    EXPECT_EQ(s.rotation, 0) << "above 3 reads as 0";
    EXPECT_EQ(s.sharpen.strength, 50);
    s.rotation = 2;
    s.clipboardOn = true;
    s.flipVertical = true;
    s.lutName = QStringLiteral("gone");
    s.sharpen = CSharpenValues{true, 5, 80};
    s.Save();
    s = ImagesFromHotSettings();
    s.Load();
    EXPECT_EQ(s.rotation, 2);
    EXPECT_TRUE(s.clipboardOn);
    EXPECT_FALSE(s.deviceOn);
    EXPECT_TRUE(s.flipVertical);
    EXPECT_EQ(s.lutName, QStringLiteral("gone"));
    EXPECT_EQ(s.sharpen, (CSharpenValues{true, 5, 80}));

    {
        CImagesFromHotSetupDlg setup;
        EXPECT_TRUE(setup.Rotation(2)->isChecked());
        EXPECT_EQ(setup.Rotation(2)->text(), QStringLiteral("&180\u00B0"));
        ASSERT_EQ(setup.LutList()->count(), 1) << "no LUTs: only [name]";
        EXPECT_EQ(setup.LutList()->currentIndex(), 0) << "a name the list does not hold";
        EXPECT_TRUE(setup.Kernel()->isEnabled());
        setup.Sharpen()->click();
        EXPECT_FALSE(setup.Kernel()->isEnabled());
        EXPECT_FALSE(setup.Strength()->isEnabled());
        setup.Strength()->setText(QStringLiteral("120"));
        setup.Rotation(3)->click();
        setup.FlipHorizontal()->click();
        setup.accept();
    }
    EXPECT_EQ(s.rotation, 3);
    EXPECT_TRUE(s.flipHorizontal);
    EXPECT_TRUE(s.lutName.isEmpty()) << "OK with [name] clears the name";
    EXPECT_FALSE(s.sharpen.on);
    EXPECT_EQ(s.sharpen.strength, 120) << "stored while greyed out";
    {
        CImagesFromHotSetupDlg setup;
        setup.Rotation(0)->click();
        setup.reject();
    }
    EXPECT_EQ(s.rotation, 3) << "Cancel changes nothing";
}

// The LUT list shows each entry's display text and keeps its name; the kernel's value is stored as
// the list holds it.
TEST_F(HotSource, TheSetupShowsTheLutsTextsAndStoresTheirNamesAndTheKernelAsChosen)
{
    ImagesFromHotSettings& s = GetImagesFromHotSettings();
    for (const auto& [id, text] : {std::pair<const char*, const char*>{"warm", "Warm tone"}, {"cool", "Cool tone"}}) {
        CLUT entry;
        entry.id = QString::fromLatin1(id);
        entry.name = QString::fromLatin1(text);
        s.luts.Add(entry);
    }
    s.lutName = QStringLiteral("cool");
    s.sharpen = CSharpenValues{true, 9, 40};
    {
        CImagesFromHotSetupDlg setup;
        ASSERT_EQ(setup.LutList()->count(), 3);
        EXPECT_EQ(setup.LutList()->itemText(0), QStringLiteral("[name]"));
        EXPECT_EQ(setup.LutList()->itemText(1), QStringLiteral("Warm tone"));
        EXPECT_EQ(setup.LutList()->currentIndex(), 2) << "selected by its name";
        EXPECT_EQ(setup.Kernel()->GetIntValue(), 0) << "9 is none of the list's values";
        setup.LutList()->setCurrentIndex(1);
        setup.accept();
    }
    EXPECT_EQ(s.lutName, QStringLiteral("warm"));
    EXPECT_EQ(s.sharpen.kernel, 0) << "stored as the list holds it, not made 3";
    {
        CImagesFromHotSetupDlg setup;
        setup.Kernel()->SetValue(Variant(LONG(7)));
        setup.accept();
    }
    EXPECT_EQ(s.sharpen.kernel, 7);
    EXPECT_EQ(s.lutName, QStringLiteral("warm"));
}

namespace {

// A bottom-up 24-bit packed DIB of one colour.
QByteArray HotDib(int width, int height, QColor colour)
{
    QByteArray dib = DibHeader(width, height, 24, 0);
    const int row = ((width * 24 + 31) / 32) * 4;
    QByteArray pixels(row * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uchar* p = reinterpret_cast<uchar*>(pixels.data()) + y * row + x * 3;
            p[0] = uchar(colour.blue());
            p[1] = uchar(colour.green());
            p[2] = uchar(colour.red());
        }
    return dib + pixels;
}

// A bitmap arriving from a device, as the devices' socket hands it on.
void ArriveFromDevice(CImagesFromHotDlg& hot, int number, const QByteArray& dib)
{
    auto* server = hot.findChild<HotSourceServer*>();
    ASSERT_TRUE(server);
    emit server->BitmapArrived(number, dib);
}

bool HotClipboardHasImage()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

QColor ColourOfImage(CTheDocument& doc, const CObjectID& image)
{
    const ComPtr<zorImage::IBitmap> bitmap = doc.GetImageBitmap(image, 0, 1 << 24, false);
    const QImage picture = bitmap ? BitmapToQImage(bitmap.Get()) : QImage();
    return picture.isNull() ? QColor() : QColor(picture.pixel(0, 0));
}

} // namespace

// With no job open a clipboard picture is taken off and dropped; an indexed job leaves the
// clipboard alone, since a clipboard picture brings no number.
TEST_F(HotSource, TheClipboardWithoutAJobOrWithAnIndexedJob)
{
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    {
        CTheDocument closed(kJobFile);
        GetImagesFromHotSettings().clipboardOn = true;
        CImagesFromHotDlg hot(DocumentPtr(&closed), nullptr, testenv::NewFolder(QStringLiteral("hot-nojob")) + QStringLiteral("/device"));
        ASSERT_TRUE(hot.IsPolling());
        QApplication::clipboard()->setImage(picture);
        hot.OnTimer();
        EXPECT_FALSE(HotClipboardHasImage()) << "dropped from the clipboard";
        EXPECT_TRUE(hot.IsIdle()) << "nothing queued";
        EXPECT_TRUE(hot.LastPicture().isNull());
    }
    OpenJob job(kHotCount);
    ASSERT_NO_FATAL_FAILURE(MakeJobIndexed(job.doc));
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, testenv::NewFolder(QStringLiteral("hot-indexed-clip")) + QStringLiteral("/device"));
    QApplication::clipboard()->setImage(picture);
    hot.OnTimer();
    EXPECT_TRUE(HotClipboardHasImage()) << "left untouched";
    EXPECT_TRUE(hot.IsIdle());
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount);
    QApplication::clipboard()->clear();
}

// Bitmaps that arrive together are imported one after the other in arrival order; one that does
// not decode is dropped without a message and the next one still comes in.
TEST_F(HotSource, BitmapsComeInArrivalOrderAndAnUndecodableOneIsDropped)
{
    OpenJob job(kHotCount);
    GetImagesFromHotSettings().deviceOn = true;
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, testenv::NewFolder(QStringLiteral("hot-order")) + QStringLiteral("/device"));
    // A header that promises a colour table and pixels the data does not hold.
    const QByteArray broken = DibHeader(4, 4, 8, 0) + QByteArray(16, '\0');
    ASSERT_TRUE(HotSourceWorker::DecodeDib(broken).isNull());
    ArriveFromDevice(hot, 0, HotDib(3, 2, Qt::red));
    ArriveFromDevice(hot, 0, broken);
    ArriveFromDevice(hot, 0, HotDib(3, 2, Qt::blue));
    EXPECT_FALSE(hot.IsIdle()) << "one worker, the others queued";
    WaitIdle(hot);
    const CObjectIDList images = job.doc.GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), kHotCount + 2);
    // The job keeps its pictures compressed: near the colour sent.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
    };
    EXPECT_TRUE(near(ColourOfImage(job.doc, images[kHotCount]), Qt::red));
    EXPECT_TRUE(near(ColourOfImage(job.doc, images[kHotCount + 1]), Qt::blue));
    EXPECT_EQ(QColor(hot.LastPicture().pixel(0, 0)), QColor(Qt::blue));
}

// Closing the job while a bitmap is being loaded ends the worker and frees what is queued; nothing
// of it reaches the job opened next.
TEST_F(HotSource, ClosingTheJobWhileABitmapLoadsImportsNothingIntoTheNextJob)
{
    OpenJob job(kHotCount);
    GetImagesFromHotSettings().deviceOn = true;
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, testenv::NewFolder(QStringLiteral("hot-close")) + QStringLiteral("/device"));
    ArriveFromDevice(hot, 0, HotDib(200, 150, Qt::green));
    ArriveFromDevice(hot, 0, HotDib(3, 2, Qt::green));
    ASSERT_FALSE(hot.IsIdle());
    const QString path = job.path;
    job.doc.CloseDocument();
    EXPECT_TRUE(hot.IsIdle()) << "the worker ended and the queue is empty";
    ASSERT_TRUE(job.doc.OpenDocument(path, 0));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount);
    EXPECT_TRUE(hot.LastPicture().isNull());
}

// The default socket lies in the user's runtime folder, which only the user may enter; a second
// instance leaves the first one's live socket alone, while a socket file nobody serves is taken.
TEST_F(HotSource, TheSocketIsTheUsersOwnAndALiveOneIsNeverTakenOver)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    ASSERT_FALSE(runtime.isEmpty());
    const QString name = HotSourceServer::DefaultName();
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(runtime).absoluteFilePath());
    EXPECT_EQ(QFileInfo(runtime).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
              QFileDevice::Permissions());

    const QString socket = testenv::NewFolder(QStringLiteral("hot-second")) + QStringLiteral("/device");
    HotSourceServer first([](int, qint64) { return true; });
    ASSERT_TRUE(first.Listen(socket));
    {
        HotSourceServer second([](int, qint64) { return true; });
        EXPECT_FALSE(second.Listen(socket)) << "the name is served";
    }
    EXPECT_TRUE(HotSourceServer::IsServed(socket)) << "the first instance still serves its socket";
    int arrived = 0;
    QObject::connect(&first, &HotSourceServer::BitmapArrived, [&](int, const QByteArray&) { ++arrived; });
    EXPECT_EQ(SendFromPeer(socket, 0, "valid"), 1);
    EXPECT_EQ(arrived, 1);

    // A socket file left behind by a run that ended hard.
    const QString stale = testenv::NewFolder(QStringLiteral("hot-stale")) + QStringLiteral("/device");
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(stale);
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(stale));
    HotSourceServer again([](int, qint64) { return true; });
    EXPECT_TRUE(again.Listen(stale));
}

// Whatever lies at the socket's name that is no socket is kept, and the window tells the user why
// bitmap devices cannot reach it; so does a second copy of the program, whose socket another serves.
TEST_F(HotSource, TheWindowSaysWhyDevicesCannotReachIt)
{
    QStringList said;
    ScopedMessageBoxResponder answer([&said](const QString&, const QString& text, UINT) {
        said << text;
        return IDOK;
    });
    CTheDocument closed(kJobFile);
    const QString folder = testenv::NewFolder(QStringLiteral("hot-not-socket"));
    const QString notes = folder + QStringLiteral("/notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
    } cases[] = {
        {"a plain file", [&](const QString& at) { return QFile::copy(notes, at); }},
        {"a folder", [](const QString& at) { return QDir().mkdir(at); }},
        {"a link to a file", [&](const QString& at) { return QFile::link(notes, at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        const QString at = folder + QLatin1Char('/') + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        ASSERT_TRUE(c.make(at));
        const QFileInfo before(at);
        {
            CImagesFromHotDlg hot(DocumentPtr(&closed), nullptr, at);
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.at(0).contains(at)) << said.at(0).toStdString();
            EXPECT_TRUE(said.at(0).contains(QStringLiteral("has been left as it is"))) << said.at(0).toStdString();
            EXPECT_TRUE(hot.DeviceSocket().isEmpty()) << "not listening";
        }
        const QFileInfo after(at);
        EXPECT_TRUE(after.exists() || after.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        if (after.isFile()) {
            QFile file(at);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("kept"));
        }
    }

    // A second copy of the program: the first keeps its socket, the second says so.
    said.clear();
    const QString socket = testenv::NewFolder(QStringLiteral("hot-taken")) + QStringLiteral("/device");
    CImagesFromHotDlg first(DocumentPtr(&closed), nullptr, socket);
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(first.DeviceSocket(), socket);
    {
        CImagesFromHotDlg second(DocumentPtr(&closed), nullptr, socket);
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.at(0).contains(QStringLiteral("Another copy of the program"))) << said.at(0).toStdString();
        EXPECT_TRUE(said.at(0).contains(socket));
        EXPECT_TRUE(second.DeviceSocket().isEmpty());
    }
    EXPECT_TRUE(HotSourceServer::IsServed(socket)) << "the first copy still serves its socket";
}

namespace {

// Serves this thread's events until done says so (or a minute has passed, for a test that fails).
template <class Done>
bool ServeUntil(Done done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A device on a socket this thread serves, on a socket of its own that never blocks: the events
// are served while it waits.
class SocketPeer {
public:
    explicit SocketPeer(const QString& path)
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0 || size_t(name.size()) >= sizeof(address.sun_path)) {
            ADD_FAILURE() << "no socket for " << path.toStdString();
            return;
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ADD_FAILURE() << "connect: " << std::strerror(errno);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~SocketPeer() { ::close(m_fd); }
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;

    bool Send(const QByteArray& data)
    {
        qsizetype at = 0;
        const bool sent = ServeUntil([&] {
            const ssize_t n = ::send(m_fd, data.constData() + at, size_t(data.size() - at), MSG_NOSIGNAL);
            if (n > 0)
                at += n;
            return at == data.size() || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        });
        return sent && at == data.size();
    }
    // The server's answer (0 or 1); -1 when it closed without one.
    int Answer()
    {
        int answer = -2;
        ServeUntil([&] {
            char byte = 0;
            const ssize_t n = ::recv(m_fd, &byte, 1, 0);
            if (n == 1)
                answer = byte;
            else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                answer = -1;
            return answer != -2;
        });
        return answer;
    }
    // Whether the server closed the connection.
    bool Closed()
    {
        return ServeUntil([&] {
            char byte = 0;
            const ssize_t n = ::recv(m_fd, &byte, 1, 0);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }

private:
    int m_fd = -1;
};

// The bytes a device writes: the image number, then the DIB.
QByteArray DeviceMessage(int number, const QByteArray& dib)
{
    QByteArray message(4, '\0');
    qToLittleEndian<qint32>(number, reinterpret_cast<uchar*>(message.data()));
    return message + dib;
}

} // namespace

// Devices past the most served at once are answered 0 and let go; those held are served on, and
// once one has gone another is taken.
TEST_F(HotSource, TheSocketServesAFewDevicesAtOnceAndLetsTheOthersGo)
{
    const QString socket = testenv::NewFolder(QStringLiteral("hot-peers")) + QStringLiteral("/device");
    HotSourceServer server([](int, qint64) { return true; });
    HotSourceServer::Limits limits;
    limits.peers = 3;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Listen(socket));
    QList<QByteArray> arrived;
    QObject::connect(&server, &HotSourceServer::BitmapArrived, [&](int, const QByteArray& dib) { arrived << dib; });
    std::vector<std::unique_ptr<SocketPeer>> held;
    for (int i = 0; i < limits.peers; ++i)
        held.push_back(std::make_unique<SocketPeer>(socket));
    ASSERT_TRUE(ServeUntil([&] { return server.Peers() == limits.peers; }));
    {
        SocketPeer refused(socket);
        EXPECT_EQ(refused.Answer(), 0);
        EXPECT_TRUE(refused.Closed());
    }
    EXPECT_EQ(server.Peers(), limits.peers);
    const QByteArray red = HotDib(3, 2, Qt::red);
    ASSERT_TRUE(held[0]->Send(DeviceMessage(5, red)));
    EXPECT_EQ(held[0]->Answer(), 1) << "a device held is served";
    EXPECT_EQ(arrived, QList<QByteArray>{red});
    ASSERT_TRUE(ServeUntil([&] { return server.Peers() == limits.peers - 1; }));
    SocketPeer next(socket);
    const QByteArray blue = HotDib(3, 2, Qt::blue);
    ASSERT_TRUE(next.Send(DeviceMessage(6, blue)));
    EXPECT_EQ(next.Answer(), 1) << "taken in the place of the one that has gone";
    EXPECT_EQ(arrived, (QList<QByteArray>{red, blue}));
}

// A device that sends nothing for the idle time, before its header or within its pixels, is
// answered 0 and its connection closed; nothing of it arrives.
TEST_F(HotSource, ADeviceThatSendsNothingIsDropped)
{
    const QString socket = testenv::NewFolder(QStringLiteral("hot-idle")) + QStringLiteral("/device");
    HotSourceServer server([](int, qint64) { return true; });
    HotSourceServer::Limits limits;
    limits.idleMs = 50;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Listen(socket));
    int arrived = 0;
    QObject::connect(&server, &HotSourceServer::BitmapArrived, [&](int, const QByteArray&) { ++arrived; });
    const QByteArray whole = DeviceMessage(0, HotDib(40, 30, Qt::green));
    const struct {
        const char* name;
        qsizetype sent;
    } cases[] = {
        {"nothing at all", 0},
        {"the number only", 4},
        {"half the header", 24},
        {"half the pixels", 4 + 40 + (whole.size() - 44) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SocketPeer peer(socket);
        ASSERT_TRUE(peer.Send(whole.left(c.sent)));
        EXPECT_EQ(peer.Answer(), 0);
        EXPECT_TRUE(peer.Closed());
        EXPECT_TRUE(ServeUntil([&] { return server.Peers() == 0; }));
        EXPECT_EQ(arrived, 0);
    }
    SocketPeer prompt(socket);
    ASSERT_TRUE(prompt.Send(whole));
    EXPECT_EQ(prompt.Answer(), 1);
    EXPECT_EQ(arrived, 1);
}

// Devices that keep sending, a byte at a time well within the idle time, still cannot hold every
// place: each one whose whole transfer is not in by the deadline is answered 0 and let go, and a
// prompt device is served after them.
TEST_F(HotSource, SlowDevicesAreDroppedAtTheTransferDeadline)
{
    const QString socket = testenv::NewFolder(QStringLiteral("hot-slow")) + QStringLiteral("/device");
    HotSourceServer server([](int, qint64) { return true; });
    HotSourceServer::Limits limits;
    limits.idleMs = 2000;
    limits.transferMs = 600;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Listen(socket));
    int arrived = 0;
    QObject::connect(&server, &HotSourceServer::BitmapArrived, [&](int, const QByteArray&) { ++arrived; });
    const QByteArray whole = DeviceMessage(0, HotDib(40, 30, Qt::green));
    std::vector<std::unique_ptr<SocketPeer>> slow;
    for (int i = 0; i < limits.peers; ++i)
        slow.push_back(std::make_unique<SocketPeer>(socket));
    ASSERT_TRUE(ServeUntil([&] { return server.Peers() == limits.peers; }));
    // A byte from each device every 100 ms, for at most five times the deadline.
    QElapsedTimer clock;
    clock.start();
    qsizetype sent = 0;
    while (server.Peers() > 0 && clock.elapsed() < 5 * limits.transferMs) {
        for (auto& peer : slow)
            peer->Send(whole.mid(sent, 1)); // a dropped device's send may fail; the answer tells
        ++sent;
        QElapsedTimer pause;
        pause.start();
        ServeUntil([&] { return pause.elapsed() >= 100; });
    }
    EXPECT_LT(sent, whole.size()) << "the devices never finished";
    EXPECT_EQ(server.Peers(), 0) << "every slow device dropped";
    EXPECT_LT(clock.elapsed(), 3 * limits.transferMs);
    for (auto& peer : slow) {
        EXPECT_EQ(peer->Answer(), 0);
        EXPECT_TRUE(peer->Closed());
    }
    EXPECT_EQ(arrived, 0);
    SocketPeer prompt(socket);
    ASSERT_TRUE(prompt.Send(whole));
    EXPECT_EQ(prompt.Answer(), 1);
    EXPECT_EQ(arrived, 1);
}

// The bitmaps being copied at once are bounded in bytes: one that would pass the limit is refused
// at its header, while those taken before it come in whole.
TEST_F(HotSource, TheBitmapsBeingCopiedAreBoundedInBytes)
{
    const QString socket = testenv::NewFolder(QStringLiteral("hot-flight")) + QStringLiteral("/device");
    HotSourceServer server([](int, qint64) { return true; });
    const QByteArray first = HotDib(100, 100, Qt::red), second = HotDib(100, 100, Qt::blue);
    HotSourceServer::Limits limits;
    limits.bytesInFlight = 2 * first.size() + first.size() / 2;
    server.SetLimits(limits);
    ASSERT_TRUE(server.Listen(socket));
    QList<QByteArray> arrived;
    QObject::connect(&server, &HotSourceServer::BitmapArrived, [&](int, const QByteArray& dib) { arrived << dib; });
    SocketPeer a(socket), b(socket);
    const QByteArray messageA = DeviceMessage(1, first), messageB = DeviceMessage(2, second);
    ASSERT_TRUE(a.Send(messageA.left(messageA.size() / 2)));
    ASSERT_TRUE(b.Send(messageB.left(messageB.size() / 2)));
    ASSERT_TRUE(ServeUntil([&] { return server.BitmapsInFlight() == 2; }));
    EXPECT_EQ(server.BytesInFlight(), 2 * first.size());
    {
        SocketPeer refused(socket);
        ASSERT_TRUE(refused.Send(DeviceMessage(3, HotDib(100, 100, Qt::green)).left(44)));
        EXPECT_EQ(refused.Answer(), 0);
        EXPECT_TRUE(refused.Closed());
    }
    ASSERT_TRUE(a.Send(messageA.mid(messageA.size() / 2)));
    ASSERT_TRUE(b.Send(messageB.mid(messageB.size() / 2)));
    EXPECT_EQ(a.Answer(), 1);
    EXPECT_EQ(b.Answer(), 1);
    EXPECT_EQ(arrived, (QList<QByteArray>{first, second}));
    EXPECT_EQ(server.BytesInFlight(), 0);
    SocketPeer again(socket);
    ASSERT_TRUE(again.Send(DeviceMessage(3, HotDib(100, 100, Qt::green))));
    EXPECT_EQ(again.Answer(), 1) << "room again once they are in";
}

// The queue of arrivals the worker has not taken yet, the bitmaps still being copied counted in,
// is bounded in number and bytes: a device's bitmap past it is refused at its header and those
// queued before it are all imported.
TEST_F(HotSource, TheQueueOfArrivalsIsBoundedAndKeepsWhatItHolds)
{
    const QByteArray dib = HotDib(100, 100, Qt::red);
    const struct {
        const char* name;
        CImagesFromHotDlg::QueueLimits limits;
    } cases[] = {
        {"in number", {2, 1LL << 30}},
        {"in bytes", {10, 2 * dib.size() + dib.size() / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenJob job(kHotCount);
        GetImagesFromHotSettings().deviceOn = true;
        const QString socket = testenv::NewFolder(QStringLiteral("hot-queue")) + QStringLiteral("/device");
        CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, socket);
        hot.SetQueueLimits(c.limits);
        auto* server = hot.findChild<HotSourceServer*>();
        ASSERT_TRUE(server);
        const QByteArray message = DeviceMessage(0, dib);
        SocketPeer a(socket), b(socket);
        ASSERT_TRUE(a.Send(message.left(message.size() / 2)));
        ASSERT_TRUE(b.Send(message.left(message.size() / 2)));
        ASSERT_TRUE(ServeUntil([&] { return server->BitmapsInFlight() == 2; }));
        {
            SocketPeer refused(socket);
            ASSERT_TRUE(refused.Send(message.left(44)));
            EXPECT_EQ(refused.Answer(), 0);
            EXPECT_TRUE(refused.Closed());
        }
        ASSERT_TRUE(a.Send(message.mid(message.size() / 2)));
        ASSERT_TRUE(b.Send(message.mid(message.size() / 2)));
        EXPECT_EQ(a.Answer(), 1);
        EXPECT_EQ(b.Answer(), 1);
        WaitIdle(hot);
        EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount + 2);
    }
}

// A clipboard picture that finds the queue full stays on the clipboard and comes in at a later poll.
TEST_F(HotSource, AClipboardPictureWaitsOnTheClipboardWhileTheQueueIsFull)
{
    OpenJob job(kHotCount);
    GetImagesFromHotSettings().clipboardOn = true;
    CImagesFromHotDlg hot(DocumentPtr(&job.doc), nullptr, testenv::NewFolder(QStringLiteral("hot-full")) + QStringLiteral("/device"));
    hot.SetQueueLimits({2, 1LL << 30});
    // One for the worker, two queued: no event is served in between, so the worker hands nothing over.
    for (QColor colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        ArriveFromDevice(hot, 0, HotDib(3, 2, colour));
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    QApplication::clipboard()->setImage(picture);
    hot.OnTimer();
    EXPECT_TRUE(HotClipboardHasImage()) << "left for a later poll";
    WaitIdle(hot);
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount + 3);
    hot.OnTimer();
    EXPECT_FALSE(HotClipboardHasImage());
    WaitIdle(hot);
    EXPECT_EQ(job.doc.GetImageCount(ImageTypeIndividual), kHotCount + 4);
    EXPECT_EQ(QColor(hot.LastPicture().pixel(0, 0)), QColor(Qt::cyan));
}
