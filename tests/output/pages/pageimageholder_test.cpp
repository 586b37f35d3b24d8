// The page image holder on a job file: holders load their image only when the engine asks,
// with the mask and background their level allows, and drop it when released.
#include "output/pages/page.h"

#include "core/myexception.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/testenv.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Tests how CPage serves holder images: a holder is registered with an image reference and a
// level, and its picture is loaded when the page's event sink is told that it is needed. The usual
// path is AttachHolderImage, ImageNeeded, a look at the element the holder shows, ImageReleased
// and DetachHolder. The fixture's picture has a mask and a background, both switched on, so the
// level decides what an element carries. Later tests cover the ids of references and the files
// written for final images. The subclass only fills in the size and image that these tests do not
// use.
class TestPage final : public CPage {
public:
    using CPage::CPage;
    DesignSize GetPageSize() override { return DesignSize(); }
    ComPtr<IImage> GetImage(int) override { return nullptr; }
};

class PageImageHolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        const QString folder = testenv::NewFolder(QStringLiteral("PageImageHolder"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Holder.qwf"), 0, JobAttributes(), false));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(120, 90, 30));
        const QString path = folder + QStringLiteral("/p.jpg");
        ASSERT_TRUE(picture.save(path, "JPG"));
        key = ImportImageFile(*doc, path, false, 1).Text();
        const CObjectID image(key);
        QImage maskPicture(40, 30, QImage::Format_Grayscale8);
        maskPicture.fill(200);
        const CObjectID mask = doc->AddMask(zitest::BitmapOf(maskPicture).Get(), QStringLiteral("oval"));
        // Mask and background are both chosen and switched on; an element that lacks one therefore
        // lacks it because of its level, not because the image has none.
        doc->SetImageMaskID(image, mask);
        doc->SetImageMaskOn(image, true);
        QImage backdrop(40, 30, QImage::Format_RGB32);
        backdrop.fill(QColor(10, 20, 200));
        const CObjectID background = doc->AddBackgroundImage(QStringLiteral("BLUE"), QStringLiteral("B1"), QString(), backdrop);
        doc->SetImageBackgroundID(image, background);
        doc->SetImageBackgroundOn(image, true);
        page = std::make_unique<TestPage>(DocumentPtr(doc.get()));
    }
    void TearDown() override { page.reset(); }

    static ComPtr<IHolderImage> NewHolder() { return engine::Create<IHolderImage>(CLSID_HolderImage); }
    // A holder that shows nothing still answers S_OK, and the result is then null; the tests use
    // this to see that nothing was loaded.
    static ComPtr<IBitmapImage> Shown(IHolderImage* holder)
    {
        ComPtr<IImage> image;
        EXPECT_EQ(holder->get_Image(image.ReleaseAndGetAddressOf()), S_OK);
        return engine::Query<IBitmapImage>(image);
    }
    template <typename I, typename Get> static bool Has(IBitmapImage* element, Get get)
    {
        ComPtr<I> part = engine::Query<I>(element);
        ComPtr<IBitmap> bitmap;
        return part && SUCCEEDED(((*part).*get)(bitmap.ReleaseAndGetAddressOf())) && bitmap;
    }

    std::unique_ptr<CTheDocument> doc;
    // Declared after doc, so even without TearDown the page would be destroyed before the
    // document.
    std::unique_ptr<TestPage> page;
    QString key;
};

TEST_F(PageImageHolderTest, AHolderLoadsOnlyWhenTheEngineAsksAndDropsItsBitmapOnRelease)
{
    ComPtr<IHolderImage> holder = NewHolder();
    page->AttachHolderImage(holder.Get(), HolderObjectForm2, PageImageRef{key, QString(), 0}, 2);
    EXPECT_TRUE(page->IsHolderRegistered(holder.Get()));
    EXPECT_FALSE(Shown(holder.Get())) << "registering loads nothing";

    // One sink serves all holders of the page and finds them by the pointer it is given. It
    // answers -1 for yes, the COM form of true, and 0 for no.
    IImageAccessEvents& sink = page->GetImageAccessEventsSink();
    EXPECT_EQ(sink.ImageNeeded(holder.Get()), -1);
    ComPtr<IBitmapImage> element = Shown(holder.Get());
    ASSERT_TRUE(element);
    ComPtr<IBitmap> bitmap;
    ASSERT_EQ(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(bitmap);
    // Releasing takes the bitmap out of the element but leaves the element in the holder, so the
    // next request refills the same object.
    sink.ImageReleased(holder.Get());
    EXPECT_EQ(Shown(holder.Get()).Get(), element.Get()) << "the element stays";
    // ReleaseAndGetAddressOf drops the bitmap from the earlier check first, so an old pointer
    // cannot pass for a new answer.
    ASSERT_EQ(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_FALSE(bitmap);
    EXPECT_EQ(sink.ImageNeeded(holder.Get()), -1);
    EXPECT_EQ(Shown(holder.Get()).Get(), element.Get()) << "a new request reuses the element";
    EXPECT_EQ(sink.CanAccess(holder.Get()), -1);

    sink.ImageReleased(holder.Get());
    page->DetachHolder(holder.Get());
    EXPECT_FALSE(page->IsHolderRegistered(holder.Get()));
    EXPECT_EQ(sink.ImageNeeded(holder.Get()), 0) << "a holder no longer registered";
}

TEST_F(PageImageHolderTest, AnEmptyKeyEmptiesTheHolderAndRegistersNothing)
{
    ComPtr<IHolderImage> holder = NewHolder();
    // The holder starts with an image, so finding it empty afterwards shows that attaching with an
    // empty key cleared it.
    ComPtr<IImage> filler = engine::Create<IImage>(CLSID_CompositeImage);
    ASSERT_EQ(holder->put_Image(filler.Get()), S_OK);
    page->AttachHolderImage(holder.Get(), HolderObjectForm2, PageImageRef{}, 0);
    ComPtr<IImage> held;
    ASSERT_EQ(holder->get_Image(held.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_FALSE(held);
    EXPECT_FALSE(page->IsHolderRegistered(holder.Get()));
    EXPECT_EQ(page->GetImageAccessEventsSink().ImageNeeded(holder.Get()), 0);
}

TEST_F(PageImageHolderTest, RegisteringTwiceIsUnexpectedUntilDetached)
{
    ComPtr<IHolderImage> holder = NewHolder();
    const BitmapPlacement placement;
    page->RegisterHolder(holder.Get(), HolderObjectForm2, key, 0, placement, 2);
    try {
        // The same holder with the same arguments is refused as well: registration goes by the
        // holder, and only DetachHolder frees it for another.
        page->RegisterHolder(holder.Get(), HolderObjectForm2, key, 0, placement, 2);
        ADD_FAILURE() << "registered twice";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
    }
    page->DetachHolder(holder.Get());
    EXPECT_NO_THROW(page->RegisterHolder(holder.Get(), HolderObjectForm2, key, 0, placement, 2));
}

TEST_F(PageImageHolderTest, TheLevelDecidesMaskAndBackground)
{
    // The mask comes at levels 1 and 0, the background only at level 0. FullImageNeeded brings
    // both even for a holder attached at level 2, which ImageNeeded would leave without either.
    struct Case {
        const char* name;
        int level;
        bool full;
        bool mask, background;
    } cases[] = {
        {"level 2: neither", 2, false, false, false},
        {"level 1: the mask only", 1, false, true, false},
        {"level 0: both", 0, false, true, true},
        {"a full image whatever the level", 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IHolderImage> holder = NewHolder();
        page->AttachHolderImage(holder.Get(), HolderObjectForm2, PageImageRef{key, QString(), 0}, c.level);
        IImageAccessEvents& sink = page->GetImageAccessEventsSink();
        ASSERT_EQ(c.full ? sink.FullImageNeeded(holder.Get()) : sink.ImageNeeded(holder.Get()), -1);
        ComPtr<IBitmapImage> element = Shown(holder.Get());
        ASSERT_TRUE(element);
        // The extra parentheses are needed: the comma between the arguments of Has would otherwise
        // split the macro's first argument.
        EXPECT_EQ((Has<IImageMask>(element.Get(), &IImageMask::get_Mask)), c.mask);
        EXPECT_EQ((Has<IBitmapImageOverlay>(element.Get(), &IBitmapImageOverlay::get_Overlay)), c.background);
        page->DetachHolder(holder.Get());
    }
}

// Needs no fixture, because the id functions are static and work from their arguments without a
// document.
TEST(PageImageHolderId, DigestsFollowTheReference)
{
    BitmapPlacement plain;
    plain.offsetX = 0.25;
    BitmapPlacement cropped = plain;
    cropped.cropToAspect = 1;
    cropped.aspect1 = 4;
    cropped.aspect2 = 5;
    const QString key = QStringLiteral("IMG7");
    // Everything up to the placement: 14 bytes, the key at two bytes a character and 4 more, here
    // 14 + 8 + 4 = 26. The whole input is then 59 bytes without a crop to an aspect and 67 with
    // one, 8 bytes longer.
    const int head = 14 + key.size() * 2 + 4;
    EXPECT_EQ(CPage::HolderImageIdInput(key, 0, plain, 1, 2).size() - head, 33);
    EXPECT_EQ(CPage::HolderImageIdInput(key, 0, cropped, 1, 2).size() - head, 41);
    // Equal arguments must give equal ids, or two holders of one reference could not be recognised
    // as showing the same image. A change of the last argument alone or of the crop alone gives
    // another id.
    EXPECT_EQ(CPage::HolderImageId(key, 0, plain, 1, 2), CPage::HolderImageId(key, 0, plain, 1, 2));
    EXPECT_NE(CPage::HolderImageId(key, 0, plain, 1, 2), CPage::HolderImageId(key, 0, plain, 1, 1)) << "the level";
    EXPECT_NE(CPage::HolderImageId(key, 0, plain, 1, 2), CPage::HolderImageId(key, 0, cropped, 1, 2));
}

TEST_F(PageImageHolderTest, TwoHoldersOfOneReferenceShowElementsOfOneIdentity)
{
    ComPtr<IHolderImage> a = NewHolder(), b = NewHolder();
    for (IHolderImage* holder : {a.Get(), b.Get()}) {
        page->AttachHolderImage(holder, HolderObjectForm2, PageImageRef{key, QString(), 0}, 1);
        ASSERT_EQ(page->GetImageAccessEventsSink().ImageNeeded(holder), -1);
    }
    // Compares the engine ids and not the pointers, so the two holders may show separate elements.
    EXPECT_EQ(engine::GetId(engine::Query<IImage>(Shown(a.Get())).Get()),
              engine::GetId(engine::Query<IImage>(Shown(b.Get())).Get()));
}

} // namespace

namespace {

// Gives an empty text when the call fails or the tag holds something other than a string, so an
// empty result means there is no usable text under that name.
QString TextTag(IImage* element, const char* name)
{
    BStr tag(QString::fromLatin1(name));
    Variant value;
    if (FAILED(element->get_Tag(tag.Get(), &value)) || value.vt != VT_BSTR)
        return QString();
    return BstrToQString(value.bstrVal);
}

TEST_F(PageImageHolderTest, FinalImagesGoToTheRunsFolderOnceAndAreTaggedWithTheirFile)
{
    const QString run = testenv::NewFolder(QStringLiteral("FinalImagesRun"));
    // Set before the first request, since the file is written while ImageNeeded runs.
    page->SetFinalImageFolder(run);
    ComPtr<IHolderImage> holder = NewHolder();
    page->AttachHolderImage(holder.Get(), HolderFinalImage, PageImageRef{key, QString(), 0}, 2);
    IImageAccessEvents& sink = page->GetImageAccessEventsSink();
    ASSERT_EQ(sink.ImageNeeded(holder.Get()), -1);
    ComPtr<IImage> shown;
    ASSERT_EQ(holder->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
    const QString file = TextTag(shown.Get(), "file");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(run + QLatin1Char('/')));
    EXPECT_EQ(TextTag(shown.Get(), "id"), key);
    EXPECT_FALSE(QImage(file).isNull());
    const qint64 size = QFileInfo(file).size();
    // A time far in the past makes a second write visible at once: it would set a current time,
    // with no need to wait for the clock to move on.
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile written(file);
        // ReadWrite keeps the contents, whereas WriteOnly alone would empty the file. The block
        // closes the file before the page is asked again.
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(sink.ImageNeeded(holder.Get()), -1);
    EXPECT_EQ(QFileInfo(file).lastModified(), old) << "a file this run wrote is not written again";
    EXPECT_EQ(QFileInfo(file).size(), size);
    // Half the length stands for a file that was only partly written. The next request must notice
    // it and bring back the full size under the same name.
    ASSERT_TRUE(QFile::resize(file, size / 2));
    ASSERT_EQ(sink.ImageNeeded(holder.Get()), -1);
    EXPECT_EQ(QFileInfo(file).size(), size) << "a cut file is written again";
    EXPECT_FALSE(QImage(file).isNull());
    EXPECT_EQ(TextTag(shown.Get(), "file"), file);
}

// Without a folder of final images the element shows the final image itself, so that a device
// drawing the page sees it; no file is written and no "file" tag names one.
TEST_F(PageImageHolderTest, WithoutAFolderTheFinalImageIsShownInTheElement)
{
    ComPtr<IHolderImage> holder = NewHolder();
    // FillImageHolder takes no level but also registers the holder, as the -1 for the request
    // below shows.
    page->FillImageHolder(holder.Get(), HolderFinalImage, PageImageRef{key, QString(), 0});
    ASSERT_EQ(page->GetImageAccessEventsSink().ImageNeeded(holder.Get()), -1);
    ComPtr<IImage> shown;
    ASSERT_EQ(holder->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(shown);
    // The "id" tag is set with or without a folder; "file" appears only when a file was written,
    // so its absence tells a reader to take the bitmap from the element.
    EXPECT_TRUE(TextTag(shown.Get(), "file").isEmpty());
    EXPECT_EQ(TextTag(shown.Get(), "id"), key);
    ComPtr<IBitmapImage> element = engine::Query<IBitmapImage>(shown);
    ASSERT_TRUE(element);
    ComPtr<IBitmap> bitmap;
    ASSERT_EQ(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(bitmap) << "the element carries the picture";
}

} // namespace
