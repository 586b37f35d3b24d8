// Vector graphics, picture files looked into, and the image store.
#include "tests/support/testenv.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/imagestore.h"

#include "platform/com/bstr.h"
#include "platform/storage/storage.h"

#include <QFile>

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
