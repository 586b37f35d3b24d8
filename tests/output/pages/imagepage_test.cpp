// The image page on a job file: its size from the image's proportions, its parts built once.
#include "output/pages/imagepage.h"

#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/pages/engineops.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Tests CImagePage on a new job file that holds one imported 60 by 40 picture, whose key the tests
// hand to the pages they build. The size tests compare the page size with the proportions of the
// picture or of its trim. The others compare object identity: a page hands out the same part
// twice, and under a mode scope two pages share one final image. SetUp has to fill doc before
// document, which is made from the raw pointer that doc owns.
class ImagePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use key and
        // document without checking them again.
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        const QString folder = testenv::NewFolder(QStringLiteral("ImagePage"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Image.qwf"), 0, JobAttributes(), false));
        // Unequal sides make a swapped width and height show: 4 inches across gives 2.67 down, not
        // 6.
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(QColor(20, 160, 90));
        const QString path = folder + QStringLiteral("/wide.jpg");
        ASSERT_TRUE(picture.save(path, "JPG"));
        key = ImportImageFile(*doc, path, false, 1).Text();
        document = DocumentPtr(doc.get());
    }

    // Members are destroyed in reverse order, so the DocumentPtr goes before the document it was
    // made from.
    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    QString key;
};

TEST_F(ImagePageTest, ASideFitsTheImagesProportionsIntoTheSquare)
{
    // A side of 0 sets no size in inches, so the page answers the whole of its parent, 1.0 by 1.0.
    CImagePage relative(document, key, QStringLiteral("-"), CTypedObjectID(), QStringLiteral("Image"), 0);
    EXPECT_EQ(relative.GetPageSize(), (DesignSize{Parent, 1.0, 1.0, 0.0}));
    CImagePage sized(document, key, QStringLiteral("-"), CTypedObjectID(), QStringLiteral("Image 1:2"), 4);
    const DesignSize size = sized.GetPageSize();
    EXPECT_EQ(size.units, Inches);
    EXPECT_NEAR(size.width, 4.0, 1e-9);
    EXPECT_NEAR(size.height, 4.0 * 40 / 60, 1e-9);
    EXPECT_EQ(sized.GetDescription(), QStringLiteral("Image 1:2"));
    EXPECT_EQ(sized.GetPageObject(), CTypedObjectID(OT_IMAGE, CObjectID(key)));
}

TEST_F(ImagePageTest, TheSizeFollowsTheTrimOfTheImagesView)
{
    // The longer edge takes the 4 inch side. A 4:5 trim on this wide picture is turned to 5:4, so
    // the height is 4 * 4 / 5 = 3.2. The first case carries a 1:1 ratio with the trim off; were it
    // applied, the height would be 4 and not 2.67.
    struct Case {
        const char* name;
        bool on;
        int x, y;
        double width, height;
    } cases[] = {
        {"no trim: the picture's 3:2", false, 1, 1, 4.0, 4.0 * 40 / 60},
        {"square trim", true, 1, 1, 4.0, 4.0},
        {"4:5 on a wide picture: 5 across", true, 4, 5, 4.0, 3.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CropScale crop(0.1, 0, 1.5); // offsets and zoom keep the proportions
        crop.trimOn = c.on;
        crop.trimX = c.x;
        crop.trimY = c.y;
        doc->SetImageCrop(CObjectID(key), crop);
        // A new page for each case, so the size cannot come from a page made before the crop was
        // changed.
        CImagePage page(document, key, QStringLiteral("-"), CTypedObjectID(), QString(), 4);
        EXPECT_NEAR(page.GetPageSize().width, c.width, 1e-9);
        EXPECT_NEAR(page.GetPageSize().height, c.height, 1e-9);
    }
}

TEST_F(ImagePageTest, PartsAreBuiltOnceAndAMissingImageStaysEmpty)
{
    CImagePage page(document, key, QStringLiteral("-"), CTypedObjectID(), QString(), 0);
    ComPtr<IImage> screen = page.GetImage(0);
    ASSERT_TRUE(screen);
    // screen still holds its reference, so an equal address means the same object and not a new
    // one at a reused address.
    EXPECT_EQ(page.GetImage(0).Get(), screen.Get());
    LONG children = 0;
    ASSERT_EQ(engine::Query<ICompositeImage>(screen)->get_Count(&children), S_OK);
    EXPECT_EQ(children, 1);
    EXPECT_EQ(page.GetReferences(), (std::set<QString>{key}));

    // An unknown key falls back to the relative size although a side of 4 is given. The image is
    // asked for twice because the second call must also answer null.
    CImagePage missing(document, QStringLiteral("NO-SUCH-IMAGE"), QString(), CTypedObjectID(), QString(), 4);
    EXPECT_EQ(missing.GetPageSize(), (DesignSize{Parent, 1.0, 1.0, 0.0}));
    EXPECT_FALSE(missing.GetImage(0));
    EXPECT_FALSE(missing.GetImage(0));
    CImagePage empty(document, QString(), QString(), CTypedObjectID(), QString(), 0);
    EXPECT_TRUE(empty.GetReferences().empty());
}

TEST_F(ImagePageTest, TheFinalLevelIsCachedUnderAModeScope)
{
    // The scope needs a named local: a temporary would be destroyed at the end of this statement,
    // before the first final image is asked for.
    FinalImageModeScope scope = FinalImageModeScope::Make(document, FinalImageRasterCached);
    CImagePage a(document, key, QStringLiteral("-"), CTypedObjectID(), QString(), 0);
    CImagePage b(document, key, QStringLiteral("-"), CTypedObjectID(), QString(), 0);
    // Two separate pages ask for the same image use, so a match cannot come from something one
    // page object keeps for itself.
    ComPtr<IImage> first = a.GetFinalImage(document, PageImageRef{key, QString(), 0}, QStringLiteral("-"), RenderFinal, true);
    ASSERT_TRUE(first);
    ComPtr<IImage> again = b.GetFinalImage(document, PageImageRef{key, QString(), 0}, QStringLiteral("-"), RenderFinal, true);
    EXPECT_EQ(again.Get(), first.Get()) << "the second use comes from the cache";
    // Another background argument, empty instead of "-", gives another element at the final level,
    // yet both carry the same id. At the screen level below, the ids differ as well.
    ComPtr<IImage> other = b.GetFinalImage(document, PageImageRef{key, QString(), 0}, QString(), RenderFinal, true);
    ASSERT_TRUE(other);
    EXPECT_NE(other.Get(), first.Get());
    EXPECT_EQ(engine::GetId(other.Get()), engine::GetId(first.Get())) << "one identity key per image use";
    ComPtr<IImage> screenA = a.GetFinalImage(document, PageImageRef{key, QString(), 0}, QStringLiteral("-"), RenderScreen, true);
    ComPtr<IImage> screenB = a.GetFinalImage(document, PageImageRef{key, QString(), 0}, QString(), RenderScreen, true);
    EXPECT_NE(engine::GetId(screenA.Get()), engine::GetId(screenB.Get())) << "at level 0 the background tells them apart";
}

} // namespace
