// Vector graphics, picture files looked into, and the image store.
#include "tests/support/testenv.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/imagestore.h"

#include "platform/com/bstr.h"
#include "platform/storage/storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

using namespace zitest;
using namespace zorImage;

namespace {

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::NewFolder(QStringLiteral("graphics")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

const QByteArray kHalfRed = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
<rect x="0" y="0" width="20" height="20" fill="#ff0000"/></svg>)";

ComPtr<IImage> GraphicElement(const QString& svgPath)
{
    auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
    BStr path(svgPath);
    EXPECT_EQ(graphic->LoadFile(path.Get(), 0), S_OK);
    auto element = Create<IGraphicImage>(CLSID_GraphicImage);
    EXPECT_EQ(element->put_Graphic(graphic.Get()), S_OK);
    return element.As<IImage>();
}

} // namespace

TEST(EngineGraphics, LoadsVectorPicturesAndTellsOtherFilesApart)
{
    auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
    BStr svg(WriteFile(QStringLiteral("half.svg"), kHalfRed));
    ASSERT_EQ(graphic->LoadFile(svg.Get(), 0), S_OK);
    LONG w = 0, h = 0;
    graphic->get_Width(&w);
    graphic->get_Height(&h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);

    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    const QString pngPath = testenv::NewFolder(QStringLiteral("photo")) + QStringLiteral("/p.png");
    ASSERT_TRUE(photo.save(pngPath));
    BStr png(pngPath);
    EXPECT_EQ(Create<IGraphicObject>(CLSID_GraphicObject)->LoadFile(png.Get(), 0), S_FALSE);
    BStr missing(QStringLiteral("/nonexistent/none.svg"));
    EXPECT_TRUE(FAILED(Create<IGraphicObject>(CLSID_GraphicObject)->LoadFile(missing.Get(), 0)));
}

TEST(EngineGraphics, GraphicElementDrawsItsPictureInItsFrameAndRoundTrips)
{
    auto page = Page(4, 2);
    const TZorFrame frame = Inch(2, 1, 2, 1);
    ComPtr<IImage> element = GraphicElement(WriteFile(QStringLiteral("half.svg"), kHalfRed));
    ASSERT_EQ(page->Add(Empty(), 0, &frame, nullptr, element.Get()), S_OK);
    for (double dpi : {72.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const QImage picture = DrawAt(page.As<IImage>().Get(), dpi);
        EXPECT_EQ(picture.pixel(int(1.5 * dpi), int(1 * dpi)) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture.pixel(int(2.5 * dpi), int(1 * dpi)) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(picture.pixel(int(0.5 * dpi), int(1 * dpi)) & 0xFFFFFF, 0xFFFFFFu);
    }
    const QByteArray first = Stored(page.Get());
    auto loaded = Create<IUnknown>(CLSID_CompositeImage);
    ASSERT_EQ(LoadInto(loaded.Get(), first), S_OK);
    EXPECT_EQ(Stored(loaded.Get()), first);
    EXPECT_EQ(LoadInto(loaded.Get(), first.left(first.size() - 3)), ZI_E_BADSTREAM);
}

TEST(EngineBitmapFile, TellsSizeDepthAndFormatAndLoadsThePicture)
{
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = testenv::NewFolder(QStringLiteral("bitmapfile")) + QStringLiteral("/seven.png");
    ASSERT_TRUE(picture.save(path));
    auto file = Create<IBitmapFile>(CLSID_BitmapFile);
    BStr name(path);
    ASSERT_EQ(file->Open(name.Get()), S_OK);
    LONG w = 0, h = 0, format = 0, count = 0, bytes = 0;
    file->get_Width(&w);
    file->get_Height(&h);
    file->get_FileFormat(&format);
    file->get_ImageCount(&count);
    file->get_FileSize(&bytes);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(format, 75);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bytes, QFile(path).size());
    auto bitmap = NewBitmap();
    ASSERT_EQ(file->LoadImage(0, bitmap.Get()), S_OK);
    bitmap->get_Width(&w);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(file->LoadImage(1, bitmap.Get()), E_INVALIDARG);
    BStr missing(QStringLiteral("/nonexistent/none.png"));
    EXPECT_TRUE(FAILED(Create<IBitmapFile>(CLSID_BitmapFile)->Open(missing.Get())));
}

TEST(EngineImageStore, KeepsNamedImagesInTheStorage)
{
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(QString(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.ReleaseAndGetAddressOf()), S_OK);
    auto store = Create<IImageStore2>(CLSID_ImageStore);
    ASSERT_EQ(store->Attach(storage.Get()), S_OK);
    auto page = Page(8, 10);
    const TZorFrame frame = Inch(4, 5, 2, 2);
    page->Add(Empty(), 0, &frame, nullptr, BitmapElement(Solid(3, 3, 0x123456).Get()).Get());
    // Longer than a storage name may be.
    BStr name(QStringLiteral("Version 1: portrait, two rows of names below"));
    BStr other(QStringLiteral("Version 2"));
    ASSERT_EQ(store->Put(name.Get(), page.Get(), 0), S_OK);
    EXPECT_EQ(store->Contains(name.Get()), S_OK);
    EXPECT_EQ(store->Contains(other.Get()), S_FALSE);
    ComPtr<IUnknown> read;
    ASSERT_EQ(store->Get(name.Get(), read.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Stored(read.Get()), Stored(page.Get()));
    ComPtr<IUnknown> a, b;
    ASSERT_EQ(store->GetShared(name.Get(), 1, 0, a.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(store->GetShared(name.Get(), 1, 0, b.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), read.Get());
    EXPECT_TRUE(FAILED(store->Get(other.Get(), read.ReleaseAndGetAddressOf())));
    ASSERT_EQ(store->Remove(name.Get()), S_OK);
    EXPECT_EQ(store->Contains(name.Get()), S_FALSE);
}

// A page stored with its preview (as print jobs store their pages) gives the preview back as a
// bitmap of its own; without one, with an empty one, or from an older stream there is none.
TEST(EngineImageStore, KeepsAPreviewBesideTheImage)
{
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfile(QString(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.ReleaseAndGetAddressOf()), S_OK);
    auto store = Create<IImageStore2>(CLSID_ImageStore);
    ASSERT_EQ(store->Attach(storage.Get()), S_OK);
    auto page = Page(8, 10);
    ComPtr<IBitmap4> preview = Solid(30, 20, 0x2060C0);
    ASSERT_EQ(preview->SetPersistOptions(1, 2), S_OK); // as the print job readies it: JPEG, high
    BStr withPreview(QStringLiteral("Page0")), without(QStringLiteral("Page1")), emptyOne(QStringLiteral("Page2"));
    ASSERT_EQ(store->Put(withPreview.Get(), page.Get(), preview.Get()), S_OK);
    ASSERT_EQ(store->Put(without.Get(), page.Get(), nullptr), S_OK);
    ASSERT_EQ(store->Put(emptyOne.Get(), page.Get(), NewBitmap().Get()), S_OK);
    EXPECT_EQ(store->Put(BStr(QStringLiteral("Page3")).Get(), page.Get(), page.Get()), E_NOINTERFACE)
        << "a preview that is no bitmap";

    ComPtr<IUnknown> read;
    ASSERT_EQ(store->GetPreview(withPreview.Get(), read.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IBitmap> bitmap = read.As<IBitmap>();
    ASSERT_TRUE(bitmap);
    LONG w = 0, h = 0;
    bitmap->get_Width(&w);
    bitmap->get_Height(&h);
    EXPECT_EQ(QSize(w, h), QSize(30, 20));
    COLORREF centre = 0;
    ASSERT_EQ(bitmap->GetPixel(15, 10, &centre), S_OK);
    EXPECT_NEAR(int(GetRValue(centre)), 0x20, 6);
    EXPECT_NEAR(int(GetGValue(centre)), 0x60, 6);
    EXPECT_NEAR(int(GetBValue(centre)), 0xC0, 6);
    ComPtr<IUnknown> image;
    ASSERT_EQ(store->Get(withPreview.Get(), image.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(Stored(image.Get()), Stored(page.Get())) << "the image is read as before";
    for (BSTR name : {without.Get(), emptyOne.Get()}) {
        SCOPED_TRACE(BstrToQString(name).toStdString());
        ComPtr<IUnknown> none;
        EXPECT_EQ(store->GetPreview(name, none.ReleaseAndGetAddressOf()), S_FALSE);
        EXPECT_FALSE(none);
    }
    EXPECT_TRUE(FAILED(store->GetPreview(BStr(QStringLiteral("Page9")).Get(), read.ReleaseAndGetAddressOf())));

    // A preview cut short is damage; the image before it still reads.
    {
        ComPtr<IStream> stream;
        ASSERT_EQ(storage->OpenStream(ImageStore::StreamName(QStringLiteral("Page0")), nullptr,
                                      STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf()),
                  S_OK);
        STATSTG stat{};
        ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
        ULARGE_INTEGER cut{};
        cut.QuadPart = stat.cbSize.QuadPart - 5;
        ASSERT_EQ(stream->SetSize(cut), S_OK);
    }
    EXPECT_EQ(store->GetPreview(withPreview.Get(), read.ReleaseAndGetAddressOf()), ZI_E_BADSTREAM);
    EXPECT_EQ(store->Get(withPreview.Get(), image.ReleaseAndGetAddressOf()), S_OK);
}

namespace {

// A 2:1 picture: its left eighth yellow, the next eighth red, the right half blue.
const QByteArray kBands = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">
<rect x="0" y="0" width="5" height="20" fill="#ffff00"/><rect x="5" y="0" width="5" height="20" fill="#ff0000"/>
<rect x="10" y="0" width="30" height="20" fill="#0000ff"/></svg>)";

ComPtr<IImage> BandsBitmap()
{
    QImage image(40, 20, QImage::Format_RGB888);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 5 ? 0xFFFF00 : x < 10 ? 0xFF0000 : 0x0000FF);
    return BitmapElement(BitmapOf(image).Get());
}

} // namespace

TEST(EngineGraphics, PlacementModesFitFillOrStretchThePictureInItsFrame)
{
    // The picture in a 1-inch square frame in the middle of a 2-inch page, at 100 dpi: fitted it
    // is 1 x 0.5 inch, filled 2 x 1 inch cut to the frame, stretched 1 x 1 inch.
    constexpr QRgb R = 0xFF0000, B = 0x0000FF, W = 0xFFFFFF;
    const QString svg = WriteFile(QStringLiteral("bands.svg"), kBands);
    enum Kind { Bitmap, Graphic, Hole };
    struct Case {
        const char* name;
        Kind kind;
        LONG mode;
        QRgb left, upperLeft, lowerRight;
    } cases[] = {
        {"bitmap fit", Bitmap, kPlaceFit, R, W, W},
        {"bitmap fill", Bitmap, kPlaceFill, B, B, B},
        {"bitmap stretch", Bitmap, kPlaceStretch, R, R, B},
        {"bitmap without a mode fills", Bitmap, 0, B, B, B},
        {"graphic fit", Graphic, kPlaceFit, R, W, W},
        {"graphic fill", Graphic, kPlaceFill, B, B, B},
        {"graphic stretch", Graphic, kPlaceStretch, R, R, B},
        {"graphic without a mode stretches", Graphic, 0, R, R, B},
        {"hole fit", Hole, kPlaceFit, R, W, W},
        {"hole fill", Hole, kPlaceFill, B, B, B},
        {"hole stretch", Hole, kPlaceStretch, R, R, B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto page = Page(2, 2);
        ComPtr<IImage> child;
        if (c.kind == Graphic) {
            child = GraphicElement(svg);
            ASSERT_EQ(child->put_Mode(c.mode), S_OK);
        } else if (c.kind == Bitmap) {
            child = BandsBitmap();
            ASSERT_EQ(child->put_Mode(c.mode), S_OK);
        } else {
            auto holder = Create<IHolderImage>(CLSID_HolderImage);
            ASSERT_EQ(holder->put_Image(BandsBitmap().Get()), S_OK);
            const TZorHolderOptions options = HolderMode(c.mode);
            ASSERT_EQ(holder->PutOptions(&options), S_OK);
            child = holder.As<IImage>();
        }
        const TZorFrame frame = Inch(1, 1, 1, 1);
        const TZorPlacement none;
        ASSERT_EQ(page->Add(Empty(), 0, &frame, &none, child.Get()), S_OK);
        const QImage picture = DrawAt(page.As<IImage>().Get(), 100);
        auto at = [&](double x, double y) { return picture.pixel(int(x * 100), int(y * 100)) & 0xFFFFFF; };
        EXPECT_EQ(at(0.68, 1.0), c.left);
        EXPECT_EQ(at(0.68, 0.6), c.upperLeft);
        EXPECT_EQ(at(1.3, 1.4), c.lowerRight);
        EXPECT_EQ(at(0.4, 1.0), W);
        EXPECT_EQ(at(1.0, 1.6), W);
    }
}

namespace {

// A FIFO with a writer waiting on it: a reader that opens it gets its end at once (so a faulty
// load does not hang) and is seen to have opened it.
class WatchedFifo {
public:
    explicit WatchedFifo(const QString& path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made)
            m_writer = std::thread([this] {
                const int fd = ::open(m_path.constData(), O_WRONLY);
                if (fd >= 0) {
                    if (!m_released)
                        m_opened = true;
                    ::close(fd);
                }
            });
    }
    ~WatchedFifo()
    {
        if (m_writer.joinable()) {
            m_released = true;
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
            m_writer.join();
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool Made() const { return m_made; }
    bool Opened() const { return m_opened; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_released{false};
    std::thread m_writer;
};

QByteArray RedPng()
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    return bytes;
}

// The red picture as a PNG file at path, a picture a graphic may name from outside its own bytes.
void WriteRedPng(const QString& path)
{
    QFile red(path);
    ASSERT_TRUE(red.open(QIODevice::WriteOnly));
    red.write(RedPng());
}

// A graphic of 40 x 20 whose only drawing is a picture over all of it, named by href.
QByteArray PictureGraphic(const QByteArray& href, const QByteArray& attribute = "href")
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">)"
           R"(<rect x="0" y="0" width="40" height="20" fill="#ffffff"/><image x="0" y="0" width="40" height="20" )"
        + attribute + "=\"" + href + "\"/></svg>";
}

bool AnyRed(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80)
                return true;
        }
    return false;
}

// bytes in the gzip format, as an .svgz file holds a drawing.
QByteArray Gzipped(const QByteArray& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out(int(deflateBound(&z, uLong(bytes.size()))) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : QByteArray();
}

// The text as UTF-16, little-endian after its byte order mark.
QByteArray Utf16WithMark(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QImage DrawnGraphic(IGraphicObject* graphic)
{
    Canvas canvas(40, 20);
    const RECT all{0, 0, 40, 20};
    graphic->Draw(canvas.dc, &all);
    return canvas.picture.copy();
}

} // namespace

// A graphic from another lab must not draw, or hang on, files of this machine: whatever it names
// outside itself (a picture by any path or URL, a FIFO, another file's drawing, a style sheet)
// refuses it with a message that says what, and nothing it names is opened. A picture carried
// inside it (a data: URI) is drawn.
TEST(EngineGraphics, AGraphicDrawsOnlyWhatItCarries)
{
    const QString folder = testenv::NewFolder(QStringLiteral("outside"));
    const QString redPath = folder + QStringLiteral("/red.png");
    ASSERT_NO_FATAL_FAILURE(WriteRedPng(redPath));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("sub")));
    const QString fifoPath = folder + QStringLiteral("/pipe.png");
    WatchedFifo fifo(fifoPath);
    ASSERT_TRUE(fifo.Made());
    const QByteArray red = QFile::encodeName(redPath);
    const struct {
        const char* name;
        QByteArray svg;
        QString named; // in the message
    } cases[] = {
        {"absolute path", PictureGraphic(red), QString::fromUtf8(red)},
        {"xlink:href", PictureGraphic(red, "xlink:href"), QString::fromUtf8(red)},
        {"relative path", PictureGraphic("red.png"), QStringLiteral("red.png")},
        {"parent path", PictureGraphic("../outside/red.png"), QStringLiteral("../outside/red.png")},
        {"file URL", PictureGraphic("file://" + red), QStringLiteral("file://")},
        {"http URL", PictureGraphic("http://127.0.0.1:9/red.png"), QStringLiteral("http://127.0.0.1:9/red.png")},
        {"FIFO", PictureGraphic(QFile::encodeName(fifoPath)), fifoPath},
        {"entity", "<!DOCTYPE svg [<!ENTITY p \"" + red + "\">]>" + PictureGraphic("&p;"), QString::fromUtf8(red)},
        {"use of another file",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><use href="other.svg#shape"/></svg>)",
         QStringLiteral("other.svg#shape")},
        {"style import",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><style>@import "x.css";</style></svg>)",
         QStringLiteral("@import")},
        {"fill from a file",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20" style="fill:url('p.svg#g')"/></svg>)svg",
         QStringLiteral("url(p.svg#g)")},
        {"style sheet", "<?xml-stylesheet href=\"x.css\"?>" + kHalfRed, QStringLiteral("x.css")},
        // The renderer reads without namespaces: a prefix never declared is no error to it.
        {"undeclared xlink prefix",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><image x="0" y="0" width="40" height="20" xlink:href=")"
             + red + "\"/></svg>",
         QString::fromUtf8(red)},
        {"undeclared prefix before the picture",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20"><q:x/>)"
             R"(<image x="0" y="0" width="40" height="20" xlink:href=")"
             + red + "\"/></svg>",
         QString::fromUtf8(red)},
        // A picture's reference is no fragment of the graphic: the renderer opens "#red.png" as a
        // file of the current folder.
        {"picture named as a fragment", PictureGraphic("#red.png", "xlink:href"), QStringLiteral("#red.png")},
        {"picture given by the document type's default",
         "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA \"" + red + "\">]>"
             R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">)"
             R"(<image x="0" y="0" width="40" height="20"/></svg>)",
         QString::fromUtf8(red)},
        {"attribute named twice through two prefixes",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:k="http://www.w3.org/1999/xlink" width="40" height="20">)"
             R"(<image x="0" y="0" width="40" height="20" k:href="data:," xlink:href=")"
             + red + "\"/></svg>",
         QString::fromUtf8(red)},
        // A drawing carried as a picture's data is drawn by a renderer of its own, which opens
        // what that drawing names.
        {"drawing carried as data",
         PictureGraphic("data:image/svg+xml;base64," + PictureGraphic(red, "xlink:href").toBase64(), "xlink:href"),
         QString::fromUtf8(red)},
        {"compressed drawing carried as data",
         PictureGraphic("data:image/svg+xml;base64," + Gzipped(PictureGraphic(red, "xlink:href")).toBase64(), "xlink:href"),
         QString::fromUtf8(red)},
        {"FIFO named by a carried drawing",
         PictureGraphic("data:;base64," + PictureGraphic(QFile::encodeName(fifoPath), "xlink:href").toBase64(), "xlink:href"),
         fifoPath},
        {"carried drawing carrying one that names a file",
         PictureGraphic("data:image/svg+xml;base64,"
                            + PictureGraphic("data:image/svg+xml;base64," + PictureGraphic(red, "xlink:href").toBase64(),
                                             "xlink:href")
                                  .toBase64(),
                        "xlink:href"),
         QString::fromUtf8(red)},
        // The renderer takes a picture as data only where its reference begins with "data" as it
        // stands; any other is a file name to it.
        {"data: after a space", PictureGraphic(" data:red.png", "xlink:href"), QStringLiteral(" data:red.png")},
        {"data: in capitals", PictureGraphic("DATA:red.png", "xlink:href"), QStringLiteral("DATA:red.png")},
        {"file whose name begins with data", PictureGraphic("database.png", "xlink:href"), QStringLiteral("database.png")},
        {"external entity", "<!DOCTYPE svg [<!ENTITY p SYSTEM \"" + red + "\">]>" + kHalfRed, QString::fromUtf8(red)},
        {"relative picture under xml:base",
         R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xml:base="file:///" width="40" height="20">)"
         R"(<image x="0" y="0" width="40" height="20" xlink:href="red.png"/></svg>)",
         QStringLiteral("red.png")},
        {"fill from a file in a style element",
         R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><style>rect { fill: url( "p.svg#g" ) }</style><rect width="40" height="20"/></svg>)svg",
         QStringLiteral("url(p.svg#g)")},
        // Read in whatever encoding the renderer takes it in.
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + PictureGraphic(red, "xlink:href"), QString::fromUtf8(red)},
        {"UTF-16 with a byte order mark", Utf16WithMark(PictureGraphic(red, "xlink:href")), QString::fromUtf8(red)},
    };
    // Relative names find the pictures of the folder, should the renderer ever be handed them.
    ASSERT_NO_FATAL_FAILURE(WriteRedPng(folder + QStringLiteral("/#red.png")));
    ASSERT_NO_FATAL_FAILURE(WriteRedPng(folder + QStringLiteral("/ data:red.png")));
    ASSERT_NO_FATAL_FAILURE(WriteRedPng(folder + QStringLiteral("/DATA:red.png")));
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QStringLiteral("/sub/graphic.svg");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.svg);
        }
        auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
        BStr name(path);
        EXPECT_EQ(graphic->LoadFile(name.Get(), 0), ZI_E_OUTSIDE);
        const QString message = LastErrorDescription();
        EXPECT_TRUE(message.contains(path) && message.contains(c.named) && message.contains(QStringLiteral("outside itself")))
            << message.toStdString();
        EXPECT_FALSE(AnyRed(DrawnGraphic(graphic.Get()))) << "a file of this machine was drawn";
    }
    // A picture element given by an entity's markup (alone, and inside another entity): the
    // renderer's reader takes no markup from an entity, so the graphic is not loaded, and neither
    // the graphic nor the renderer handed it draws or opens what it names.
    for (const QByteArray& target : {red, QFile::encodeName(fifoPath)}) {
        const QByteArray image = "<image x='0' y='0' width='40' height='20' xlink:href='" + target + "'/>";
        const QByteArray tail = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">&e;</svg>)";
        for (const QByteArray& svg : {"<!DOCTYPE svg [<!ENTITY e \"" + image + "\">]>" + tail,
                                      "<!DOCTYPE svg [<!ENTITY i \"" + image + "\"><!ENTITY e \"<g>&i;</g>\">]>" + tail}) {
            SCOPED_TRACE(svg.toStdString());
            auto graphic = Create<IGraphicObject>(CLSID_GraphicObject);
            BStr name(WriteFile(QStringLiteral("entity.svg"), svg));
            EXPECT_NE(graphic->LoadFile(name.Get(), 0), S_OK);
            EXPECT_FALSE(AnyRed(DrawnGraphic(graphic.Get())));
            if (target == red) {
                QSvgRenderer renderer(svg);
                QImage drawn(40, 20, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                QPainter painter(&drawn);
                renderer.render(&painter);
                painter.end();
                EXPECT_FALSE(AnyRed(drawn)) << "the renderer drew the file an entity named";
            }
        }
    }
    QDir::setCurrent(current);
    EXPECT_FALSE(fifo.Opened()) << "the FIFO a graphic named was opened";

    // Carried inside: drawn.
    auto inside = Create<IGraphicObject>(CLSID_GraphicObject);
    BStr carried(WriteFile(QStringLiteral("carried.svg"), PictureGraphic("data:image/png;base64," + RedPng().toBase64(), "xlink:href")));
    ASSERT_EQ(inside->LoadFile(carried.Get(), 0), S_OK);
    EXPECT_TRUE(AnyRed(DrawnGraphic(inside.Get())));
    // So is a drawing carried inside that itself carries all it draws, compressed or not.
    const QByteArray innerPicture = PictureGraphic("data:image/png;base64," + RedPng().toBase64(), "xlink:href");
    for (const QByteArray& inner : {innerPicture, Gzipped(innerPicture)}) {
        auto nested = Create<IGraphicObject>(CLSID_GraphicObject);
        BStr nestedFile(WriteFile(QStringLiteral("nested.svg"),
                                  PictureGraphic("data:image/svg+xml;base64," + inner.toBase64(), "xlink:href")));
        ASSERT_EQ(nested->LoadFile(nestedFile.Get(), 0), S_OK) << LastErrorDescription().toStdString();
        EXPECT_TRUE(AnyRed(DrawnGraphic(nested.Get())));
    }
}

// The same graphic stored in a page (a design received from elsewhere): the page is refused with
// the graphic's reason, and the named picture is never drawn.
TEST(EngineGraphics, AStoredGraphicThatNamesAFileIsRefused)
{
    const QString folder = testenv::NewFolder(QStringLiteral("storedoutside"));
    const QString redPath = folder + QStringLiteral("/red.png");
    ASSERT_NO_FATAL_FAILURE(WriteRedPng(redPath));
    const QByteArray target = QFile::encodeName(redPath);
    // A picture reference of the target's length that stays inside, replaced in the stored bytes.
    const QByteArray placeholder = "data:," + QByteArray(target.size() - 6, 'x');
    auto page = Page(4, 2);
    const TZorFrame frame = Inch(2, 1, 2, 1);
    ComPtr<IImage> element = GraphicElement(WriteFile(QStringLiteral("inside.svg"), PictureGraphic(placeholder, "xlink:href")));
    ASSERT_EQ(page->Add(Empty(), 0, &frame, nullptr, element.Get()), S_OK);
    QByteArray stored = Stored(page.Get());
    ASSERT_EQ(stored.count(placeholder), 1);
    auto sound = Create<IUnknown>(CLSID_CompositeImage);
    ASSERT_EQ(LoadInto(sound.Get(), stored), S_OK);
    stored.replace(placeholder, target);
    auto loaded = Create<IUnknown>(CLSID_CompositeImage);
    const HRESULT hr = LoadInto(loaded.Get(), stored);
    EXPECT_EQ(hr, ZI_E_OUTSIDE);
    const QString message = LastErrorDescription();
    EXPECT_TRUE(message.contains(QString::fromUtf8(target)) && message.contains(QStringLiteral("outside itself")))
        << message.toStdString();
    if (SUCCEEDED(hr)) {
        EXPECT_FALSE(AnyRed(DrawAt(ComPtr<IUnknown>(loaded).As<IImage>().Get(), 72))) << "a file of this machine was drawn";
    }
}

// The picture readers of images, knock-outs and imports take an SVG file (whatever its name) for a
// drawing before they read anything of it, and so never hand it to the SVG renderer; telling it
// opens nothing the drawing names.
TEST(EngineGraphics, APictureReaderTellsADrawingByItsBytesAndOpensNothingItNames)
{
    const QString folder = testenv::NewFolder(QStringLiteral("drawingnamed"));
    const QString fifoPath = folder + QStringLiteral("/pipe.png");
    WatchedFifo fifo(fifoPath);
    ASSERT_TRUE(fifo.Made());
    const QByteArray drawing = PictureGraphic(QFile::encodeName(fifoPath), "xlink:href");
    const struct {
        const char* name;
        QByteArray bytes;
        bool isDrawing;
    } cases[] = {
        {"photo.jpg", drawing, true},
        {"drawing.svg", drawing, true},
        {"no-suffix", drawing, true},
        {"compressed.png", Gzipped(drawing), true},
        {"red.png", RedPng(), false},
        {"red.jpg", RedPng(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QImageReader reader(path);
        EXPECT_EQ(codec::IsDrawingFormat(reader.format()), c.isDrawing) << reader.format().constData();
    }
    EXPECT_TRUE(codec::IsDrawingFormat("SVGZ"));
    EXPECT_FALSE(codec::IsDrawingFormat("png"));
    EXPECT_FALSE(fifo.Opened()) << "telling the format opened what the drawing names";
}
