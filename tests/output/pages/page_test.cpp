// The page base on a job file: final images of image uses and backgrounds, the base answers, the
// hashing helpers of cache keys, and rendering a part through its context.
#include "output/pages/page.h"

#include "core/md5.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "output/pages/engineops.h"
#include "output/pages/srgbdevice.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/keyprofile.h"
#include "zorimage/records.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;
using DigestPage = std::array<BYTE, 16>;

// Tests CPage, mostly through a small subclass with a fixed size and an image that a test can set.
// The fixture makes a job file with one brown picture whose own blue background is switched on.
// Tests ask the page for final images by key, background name and level, and check the answer by
// its overlay, its id or the pixels it draws. The hashing tests write out the expected bytes by
// hand and compare MD5 digests, so they fix the order and width of what is fed.
class TestPagePage final : public CPage {
public:
    using CPage::CPage;
    DesignSize GetPageSize() override { return DesignSize{Inches, 2.0, 1.0, 0.0}; }
    ComPtr<IImage> GetImage(int) override { return image; }
    ComPtr<IImage> image;
};

// Hashes the expected bytes in one piece. MD5 depends on the joined bytes and not on how they were
// split over Update calls, so this compares with a page that feeds them in steps.
DigestPage DigestOf(const QByteArray& bytes)
{
    CMD5 md5;
    md5.Update(bytes.constData(), std::size_t(bytes.size()));
    DigestPage d{};
    md5.Final(d.data());
    return d;
}

// Ends the hash, so each CMD5 is finished once and the tests start a new one for every digest.
DigestPage FinishPage(CMD5& md5)
{
    DigestPage d{};
    md5.Final(d.data());
    return d;
}

// The text as UTF-16 units, two bytes each, with neither length nor closing zero: "Room" gives 8
// bytes.
QByteArray Utf16Page(const QString& text) { return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); }
// The value's bytes as they lie in memory, in the machine's own byte order; it suits plain values
// such as the 4-byte integers used here.
template <typename T> QByteArray BytesPage(T value) { return QByteArray(reinterpret_cast<const char*>(&value), sizeof value); }

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        const QString folder = testenv::NewFolder(QStringLiteral("PageBase"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Page.qwf"), 0, JobAttributes(), false));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(120, 90, 30));
        const QString path = folder + QStringLiteral("/p.jpg");
        ASSERT_TRUE(picture.save(path, "JPG"));
        key = ImportImageFile(*doc, path, false, 1).Text();
        QImage backdrop(40, 30, QImage::Format_RGB32);
        backdrop.fill(QColor(10, 20, 200));
        background = doc->AddBackgroundImage(QStringLiteral("BLUE"), QStringLiteral("B1"), QString(), backdrop).Text();
        // The background is chosen and switched on in two separate calls. Both are needed for the
        // case where an empty background name means the image's own.
        doc->SetImageBackgroundID(CObjectID(key), CObjectID(background));
        doc->SetImageBackgroundOn(CObjectID(key), true);
        document = DocumentPtr(doc.get());
        page = std::make_unique<TestPagePage>(document);
    }
    // Drops the page while the document it was built on still exists.
    void TearDown() override { page.reset(); }

    // True only when the element offers the overlay interface, the call succeeds and a bitmap
    // comes back. A successful call that returns null counts as no overlay.
    static bool HasOverlay(IImage* element)
    {
        ComPtr<IBitmapImageOverlay> overlaid = engine::Query<IBitmapImageOverlay>(element);
        ComPtr<IBitmap> overlay;
        return overlaid && SUCCEEDED(overlaid->get_Overlay(overlay.ReleaseAndGetAddressOf())) && overlay;
    }

    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    std::unique_ptr<TestPagePage> page;
    QString key, background;
};

TEST_F(PageTest, TheFinalImageOfAnImageUseOrOfItsBackgroundAlone)
{
    // The background text has three meanings: empty asks for the image's own, "-" for none, and
    // other text names one. "*" is a mark of this table that the loop replaces with the fixture's
    // background key. With an empty image key there is no image whose own background could be
    // used, so empty text gives null.
    struct Case {
        const char* name;
        bool withKey;
        QString background;
        int level;
        bool element, overlay;
    } cases[] = {
        {"empty key with a background: the background alone", false, QStringLiteral("*"), 0, true, false},
        {"empty key without a background: none", false, QString(), 0, false, false},
        {"the image's own background", true, QString(), 0, true, true},
        {"a named background", true, QStringLiteral("*"), 1, true, true},
        {"\"-\": no background", true, QStringLiteral("-"), 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.background == QLatin1String("*") ? background : c.background;
        ComPtr<IImage> element =
            page->GetFinalImage(document, PageImageRef{c.withKey ? key : QString(), QString(), 0}, name, c.level, true);
        ASSERT_EQ(bool(element), c.element);
        if (element) {
            EXPECT_EQ(HasOverlay(element.Get()), c.overlay);
        }
    }
    EXPECT_FALSE(page->GetFinalImage(document, PageImageRef{QStringLiteral("NO-SUCH"), QString(), 0}, QString(), 0, true));
}

// The print road: an image keyed by a profile whose backdrop is its own brown prints over its
// blue background, not over white; without the key the brown prints.
TEST_F(PageTest, AKeyedImagePrintsOnItsBackground)
{
    KeyProfile profile;
    // The first three numbers are the picture's fill colour from SetUp, so keying takes out the
    // whole picture and leaves what lies behind it.
    profile.background = {{120, 90, 30, 0.05f}};
    CChromaKey keyed;
    keyed.mode = 1;
    keyed.on = 1;
    keyed.profile = FormatKeyProfile(profile).toUtf8();
    struct Case {
        const char* name;
        bool on;
        QColor expected;
    } cases[] = {{"unkeyed", false, QColor(120, 90, 30)}, {"keyed", true, QColor(10, 20, 200)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile stays the same in both cases; the switch alone decides whether it has an
        // effect.
        keyed.on = c.on ? 1 : 0;
        doc->SetImageChromaKey(CObjectID(key), keyed);
        // The key is stored on the image before this page is made, and the page is new for each
        // case, so no element from the case before can be drawn.
        TestPagePage fresh(document);
        ComPtr<IImage> element = fresh.GetFinalImage(document, PageImageRef{key, QString(), 0}, QString(), RenderFinal, true);
        ASSERT_TRUE(element);
        // Has the 4:3 proportions of the 40 by 30 picture.
        const TZorFrameSize size{Inches, 0.4, 0.3, 0.0};
        ASSERT_EQ(element->put_Frame(&size), S_OK);
        const TZorRenderContext context = PageRenderContext(size, 100.0);
        QImage printed(context.device.right, context.device.bottom, QImage::Format_RGB32);
        // White is far from both expected colours, so an element that draws nothing fails: white
        // is 525 away from the brown and 535 from the blue in the sum used below.
        printed.fill(Qt::white);
        // The bitmap lies over the memory of printed, so what is drawn into the device context can
        // be read from the QImage.
        HBITMAP bitmap = CreateBitmapOverImage(&printed);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        const TZorFrame frame = PageFrame(size);
        EXPECT_EQ(element->Draw(dc, &context, &frame, nullptr, 0), S_OK);
        // The context goes first, because GDI does not delete a bitmap that is still selected into
        // one.
        DeleteDC(dc);
        DeleteObject(bitmap);
        const QColor middle = printed.pixelColor(printed.width() / 2, printed.height() / 2);
        // Adds up the differences of the three channels. Brown and blue are 110 + 70 + 170 = 350
        // apart, so a limit of 40 allows for small colour changes from JPEG and drawing without
        // mixing them up.
        EXPECT_LT(std::abs(middle.red() - c.expected.red()) + std::abs(middle.green() - c.expected.green()) +
                      std::abs(middle.blue() - c.expected.blue()),
                  40)
            << middle.name().toStdString();
    }
}

TEST_F(PageTest, TheBackgroundAloneIsKeyedByItsNameAndLevel)
{
    EXPECT_FALSE(page->GetBackgroundImage(document, QStringLiteral("-"), 0));
    ComPtr<IImage> screen = page->GetBackgroundImage(document, background, 0);
    ComPtr<IImage> preview = page->GetBackgroundImage(document, background, 1);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(HasOverlay(screen.Get()));
    // The text has 16 characters; a length of 17 takes in its closing zero byte, which is part of
    // the hashed input.
    QByteArray input("page/background/", 17);
    // After the prefix come the name in UTF-16, a 32-bit -1 and the level as 32 bits. The level is
    // the last field, so levels 0 and 1 get different ids.
    input += Utf16Page(background) + BytesPage<std::int32_t>(-1) + BytesPage<std::int32_t>(0);
    const DigestPage expected = DigestOf(input);
    EXPECT_EQ(engine::GetId(screen.Get()), engine::IdOfDigest(expected.data()));
    EXPECT_NE(engine::GetId(screen.Get()), engine::GetId(preview.Get()));
}

TEST_F(PageTest, TheBaseAnswersNothingWithoutSources)
{
    // Uses CPage itself and not the test subclass, so these are the answers a subclass inherits
    // when it overrides nothing.
    CPage base(document);
    Variant value;
    const QString name = QStringLiteral("first");
    EXPECT_FALSE(base.FindField(nullptr, name, 0, &value, 0));
    EXPECT_FALSE(base.GetFieldValue(InfoSourceParameters(), nullptr, name, 0, &value, 0));
    EXPECT_EQ(base.Query(1, 2, 3), 0);
    EXPECT_TRUE(base.GetReferences().empty());
    EXPECT_EQ(base.GetCacheKey(), CPage::CacheKey{});
    EXPECT_FALSE(base.GetImage(0));
    EXPECT_EQ(base.GetCopies(), 1);
    EXPECT_EQ(base.GetPageCount(), 1);
    EXPECT_TRUE(base.IsValid());
}

TEST_F(PageTest, HashingHelpersFeedWhatTheyName)
{
    // Something that cannot be found still feeds four zero bytes and not an empty input, whichever
    // of the three helpers is asked.
    const DigestPage fourZeros = DigestOf(QByteArray(4, '\0'));
    struct Case {
        const char* name;
        std::function<void(CMD5&)> feed;
    } missing[] = {
        {"a missing image", [&](CMD5& m) { page->HashImage(m, CObjectID(QStringLiteral("NO-SUCH"))); }},
        {"a missing folder", [&](CMD5& m) { page->HashFolder(m, CObjectID(QStringLiteral("NO-SUCH"))); }},
        {"a missing subject", [&](CMD5& m) { page->HashSubject(m, CObjectID(QStringLiteral("NO-SUCH"))); }},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.name);
        CMD5 md5;
        c.feed(md5);
        EXPECT_EQ(FinishPage(md5), fourZeros);
    }

    CMD5 before;
    page->HashImage(before, CObjectID(key));
    const DigestPage image = FinishPage(before);
    EXPECT_NE(image, fourZeros);
    // The same page hashes the image again after its crop has changed, so a digest kept from the
    // first call would fail here.
    doc->SetImageCrop(CObjectID(key), CropScale(0.25, 0, 1));
    CMD5 after;
    page->HashImage(after, CObjectID(key));
    EXPECT_NE(FinishPage(after), image) << "the view counts";

    CDetailsFields fields;
    CDetailsField a;
    a.id = CObjectID(QStringLiteral("A"));
    a.name = QStringLiteral("Grade");
    fields.Add(a);
    CDetailsField b;
    b.id = CObjectID(QStringLiteral("B"));
    b.name = QStringLiteral("Room");
    fields.Add(b);
    CDetailsValues values;
    values.SetValue(a.id, Variant(LONG(7)));
    Variant null;
    null.vt = VT_NULL;
    values.SetValue(b.id, null);
    CMD5 details;
    // Each field feeds its name, a comma, its value as text and a semicolon. Names and values are
    // UTF-16 but the separators are single bytes: "Grade" with 7 gives 10 + 1 + 2 + 1 = 14 bytes.
    // The number is fed as the text "7", and a null value leaves nothing between comma and
    // semicolon.
    page->HashDetails(details, fields, values);
    EXPECT_EQ(FinishPage(details), DigestOf(Utf16Page(QStringLiteral("Grade")) + "," + Utf16Page(QStringLiteral("7")) + ";"
                                        + Utf16Page(QStringLiteral("Room")) + ",;"))
        << "a null value is no value";
}

TEST_F(PageTest, TheFinalImageModesFeedTheirTable)
{
    // Without a scope the count 0 is still fed, and the answer is false.
    CMD5 none;
    EXPECT_FALSE(page->HashFinalImageModes(none));
    EXPECT_EQ(FinishPage(none), DigestOf(BytesPage<std::int32_t>(0)));
    // The page sees the modes through the document they share. It feeds the count and then level
    // and mode in rising order of level, here 2, 0, 2, 2, 1: five 32-bit numbers, 20 bytes.
    FinalImageModeScope scope(document, QMap<int, int>{{0, 2}, {2, 1}});
    CMD5 two;
    EXPECT_TRUE(page->HashFinalImageModes(two));
    EXPECT_EQ(FinishPage(two), DigestOf(BytesPage<std::int32_t>(2) + BytesPage<std::int32_t>(0) + BytesPage<std::int32_t>(2)
                                    + BytesPage<std::int32_t>(2) + BytesPage<std::int32_t>(1)));
}

TEST_F(PageTest, APartIsRenderedIntoTheFrameItsContextPlaces)
{
    page->image = engine::Query<IImage>(engine::Create<ICompositeImage>(CLSID_CompositeImage));
    const TZorFrameSize size{Inches, 2.0, 1.0, 0.0};
    ASSERT_EQ(page->image->put_Frame(&size), S_OK);
    QImage canvas(200, 200, QImage::Format_RGB32);
    // Starts black so that the white left by rendering shows exactly which area was reached; the
    // composite has no children of its own.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    {
        // The inner block ends the device before its context is deleted and the painter is ended.
        sRgbDevice device(dc);
        // The area is 100 by 50 pixels for a frame of 2 by 1 inches, so both have the same
        // proportions.
        page->Render(device, 0, RenderPageContext::OfFrame(TZorFrame{Inches, 1, 0.5, 2, 1, 0}, RECT{20, 40, 120, 90}));
    }
    DeleteDC(dc);
    painter.end();
    // The first two points lie just inside opposite corners of the area 20..120 by 40..90; the
    // last two lie just past its right and bottom edges.
    EXPECT_EQ(canvas.pixel(21, 41), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(118, 88), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(121, 60), qRgb(0, 0, 0)) << "nothing beyond the context's area";
    EXPECT_EQ(canvas.pixel(60, 91), qRgb(0, 0, 0));
}

} // namespace
