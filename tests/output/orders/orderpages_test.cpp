// The order header and item strip pages: their cache keys, part images, size, texts and cut
// marks from a design of their set, the fields their designs show, and how they ask sources.
#include "output/orders/orderheaderpage.h"
#include "output/orders/orderitemstrippage.h"

#include "core/myexception.h"
#include "core/singleprecision.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "tests/output/orders/orderjob.h"
#include "zorimage/engine.h"
#include "tests/output/compositionchild.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace orderjob;
using namespace zorImage;

namespace {

// Tests the header and strip pages against real design files. The fixture registers the engine
// classes, builds a fresh job with its online order, and writes one design for each page kind into
// a design library. The tests then construct pages from the job, an id, a design name and that
// library, and compare keys, drawn texts, sizes and answers. The helpers write designs, read a
// drawn text back, and compute the expected cache key independently of the pages.
template <typename I> ComPtr<I> Make(REFCLSID clsid)
{
    ComPtr<I> made = engine::Create<I>(clsid);
    EXPECT_TRUE(made);
    return made;
}

using outputtest::Child;

// An element without IStyledText gives the marker "<no text>", so a comparison fails with a
// readable value instead of a null call.
QString TextOf(IUnknown* element)
{
    ComPtr<IStyledText> text = engine::Query<IStyledText>(element);
    if (!text)
        return QStringLiteral("<no text>");
    LONG length = 0;
    text->get_Length(&length);
    BStr b;
    text->GetText(0, length - 1, &b);
    return b.ToQString();
}

// A design file of one styled text on a page of the size given.
QString WriteDesign(const QString& folder, const char* name, int kind, const TZorFrameSize& size, const QString& text)
{
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".plt");
    std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
    ComPtr<IImage> composition = t->GetDefaultImage(true);
    // The composition belongs to the template, so the size and text set on it here are what
    // SaveAsSource writes at the end.
    EXPECT_EQ(composition->put_Frame(&size), S_OK);
    ComPtr<IStyledText> styled = Make<IStyledText>(CLSID_TextImage);
    EXPECT_EQ(styled->InsertText(reinterpret_cast<const OLECHAR*>(text.utf16()), LONG(text.size())), S_OK);
    // The text's place is a proportion of the page, so one helper serves both sizes: 210 by 297
    // gives 105, 74.25, 105 and 37.125, and 4 by 1 gives 2, 0.25, 2 and 0.125.
    const TZorFrame frame{size.units, size.width / 2, size.height / 4, size.width / 2, size.height / 8, 0};
    const TZorPlacement placement{};
    VARIANT key;
    // A VARIANT starts with undefined contents; this makes it VT_EMPTY, so Add gets an empty key.
    VariantInit(&key);
    EXPECT_EQ(engine::Query<ICompositeImage>(composition)->Add(key, 0, &frame, &placement, engine::Query<IImage>(styled).Get()),
              S_OK);
    EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    return path;
}

// The name is what pages look the design up by, and the description is what GetDescription
// returns; the remaining texts stay empty.
void File(CDesignSet& set, const QString& name, const QString& path, const QString& description)
{
    set.Insert(name, DesignSource::File(path), QString(), description, QString(), QString(), QString(), QString(),
               QString(), 0);
}

// The key of the page kinds' own bytes: the prefix with its zero byte, the id, a comma and the
// design name, the texts in UTF-16LE.
CPage::CacheKey BareKey(const QByteArray& prefix, const QString& id, const QString& design)
{
    // The prefix arrives without its terminator, so the zero byte has to be appended explicitly to
    // be part of the digest.
    QByteArray bytes = prefix;
    bytes.append('\0');
    // Each character goes in low byte first whatever the host's byte order: "12" becomes 31 00 32
    // 00 in hexadecimal. The comma that follows is a single byte, not a UTF-16 unit.
    for (QChar c : id)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    bytes.append(',');
    for (QChar c : design)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    CPage::CacheKey key{};
    // An MD5 digest is 16 bytes, so the key must have room for at least that many.
    std::copy(digest.begin(), digest.end(), key.begin());
    return key;
}

// Answers one text field, as a source attached to a page.
class OneField : public CInfoSource {
public:
    OneField(const char* name, const char* text) : m_name(QString::fromLatin1(name)), m_text(QString::fromLatin1(text)) {}
    bool FindField(const QString*, const QString& name, int, VARIANT* value, int kind) override
    {
        ++asked;
        // The category is ignored, so the field answers under any category; other kinds and other
        // names are refused, which lets the asker go on to its next source.
        if (kind != IskText || name.compare(m_name, Qt::CaseInsensitive) != 0)
            return false;
        SetVariantText(value, m_text);
        return true;
    }
    int asked = 0;

private:
    QString m_name, m_text;
};

// Gives each test its own job and design library, so a test may change a customer or add designs
// without affecting the others.
class OrderPages : public ::testing::Test {
protected:
    // Runs once before the first test, because WriteDesign in SetUp already creates engine
    // objects.
    static void SetUpTestSuite() { ASSERT_EQ(RegisterEngineClasses(), S_OK); }
    void SetUp() override
    {
        // The folder carries the running test's name, which keeps the files of different tests
        // apart.
        job = MakeJob(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Imported before any page is made, as the tests look up the order and its items in the
        // document by key.
        job.doc->ImportOnlineOrder(OnlineOrder(job));
        designs = CDesigns::Create();
        // The design is filed as "Header" and stored in Header.plt, so the name and the file title
        // agree here. Its text holds field markers that a page replaces with the order's values.
        File(designs->GetOrderHeaderSet(), QStringLiteral("Header"),
             WriteDesign(job.folder, "Header", 12, TZorFrameSize{Millimetres, 210, 297, 0},
                         QStringLiteral("@key for @customer:name")),
             QStringLiteral("Order header"));
        File(designs->GetOrderItemStripSet(), QStringLiteral("Strip"),
             WriteDesign(job.folder, "Strip", 11, TZorFrameSize{Inches, 4, 1, 0}, QStringLiteral("@packagecode x@copies")),
             QStringLiteral("Item strip"));
    }
    Job job;
    std::unique_ptr<CDesigns> designs;
};

TEST_F(OrderPages, TheKeyOfAPageWithoutItsDesignIsTheDigestOfItsKindIdAndDesignName)
{
    // A copy of the online order under a second key, so the document now holds both "O1" and "12".
    COrderRecord twelve = OnlineOrder(job);
    twelve.OrderKey = QStringLiteral("12");
    job.doc->ImportOnlineOrder(twelve);
    const CObjectID id = job.doc->GetOrderID(QStringLiteral("12"));
    // The digest uses the id's text, so the expected bytes below hold just if that text is the
    // order key.
    ASSERT_EQ(id.Text(), QStringLiteral("12"));
    COrderHeaderPage page(job.Ptr(), id, QStringLiteral("Header"), nullptr);
    const CPage::CacheKey golden = BareKey("orderheader/", QStringLiteral("12"), QStringLiteral("Header"));
    EXPECT_EQ(page.GetCacheKey(), golden) << "the job's own library has no design of that name";
    // One more character in the design name must be enough to change the key, even though neither
    // name finds a design.
    COrderHeaderPage other(job.Ptr(), id, QStringLiteral("Header2"), nullptr);
    EXPECT_NE(other.GetCacheKey(), golden);
    // Here a library is given but has no strip called "Nowhere", and the key falls back to the
    // same bare form, with the strip's own prefix.
    COrderItemStripPage strip(job.Ptr(), CObjectID(QStringLiteral("O1-1")), QStringLiteral("Nowhere"), designs.get());
    EXPECT_EQ(strip.GetCacheKey(), BareKey("itemstrip/", QStringLiteral("O1-1"), QStringLiteral("Nowhere")));
}

TEST_F(OrderPages, TheKeyOfAPageWithItsDesignChangesWithWhatThePageShows)
{
    const CObjectID id = job.doc->GetOrderID(QStringLiteral("O1"));
    const CPage::CacheKey bare = BareKey("orderheader/", QStringLiteral("O1"), QStringLiteral("Header"));
    COrderHeaderPage first(job.Ptr(), id, QStringLiteral("Header"), designs.get());
    const CPage::CacheKey key = first.GetCacheKey();
    // Once the design is found, its content enters the key, so it no longer equals the digest of
    // kind, id and name.
    EXPECT_NE(key, bare);
    // A second page object is needed: asking the first one again would not show that the key
    // depends on content alone.
    COrderHeaderPage same(job.Ptr(), id, QStringLiteral("Header"), designs.get());
    EXPECT_EQ(same.GetCacheKey(), key) << "the same content gives the same key";

    // The header's text contains @customer:name, so a new first name alters the drawing although
    // the order itself is untouched.
    CCustomer customer = job.doc->GetCustomer(job.customer);
    customer.Firstname = QStringLiteral("Clara");
    job.doc->UpdateCustomer(job.customer, customer);
    COrderHeaderPage renamed(job.Ptr(), id, QStringLiteral("Header"), designs.get());
    EXPECT_NE(renamed.GetCacheKey(), key) << "the customer's new name is drawn";
}

TEST_F(OrderPages, AHeaderShowsTheOrderAndItsPartsAreBuiltOnceEach)
{
    // The name is given in lower case while the design is filed as "Header"; the page has to find
    // it all the same.
    COrderHeaderPage page(job.Ptr(), job.doc->GetOrderID(QStringLiteral("O1")), QStringLiteral("header"), designs.get());
    ComPtr<IImage> part0 = page.GetImage(0);
    ASSERT_TRUE(part0);
    EXPECT_EQ(TextOf(Child(part0.Get(), 0).Get()), QStringLiteral("O1 for Carla Núñez"));
    // Compares pointers, not content: a second request must return the very same object.
    EXPECT_EQ(page.GetImage(0).Get(), part0.Get()) << "part 0 is built once";
    ComPtr<IImage> part1 = page.GetImage(1);
    ComPtr<IImage> part2 = page.GetImage(2);
    ASSERT_TRUE(part1 && part2);
    EXPECT_NE(part1.Get(), part0.Get()) << "part 1 is built on its own";
    EXPECT_NE(part2.Get(), part0.Get());
    EXPECT_EQ(page.GetImage(1).Get(), part1.Get());
    EXPECT_EQ(TextOf(Child(part2.Get(), 0).Get()), QStringLiteral("O1 for Carla Núñez"));
    // Reads the library's own image after the parts were built. The markers must still be there,
    // since filling them in on the shared design would leave O1's texts for the next page.
    ComPtr<IImage> library = designs->GetOrderHeaderSet().GetImage(QStringLiteral("Header"), false);
    EXPECT_EQ(TextOf(Child(library.Get(), 0).Get()), QStringLiteral("@key for @customer:name"))
        << "the library's design is left as it was";
    // The valid parts are 0 to 2, so these are the nearest numbers outside on either side.
    for (int part : {-1, 3}) {
        SCOPED_TRACE(part);
        try {
            page.GetImage(part);
            // Reached just when GetImage returns normally, which turns a missing exception into a
            // failure.
            ADD_FAILURE() << "no part of that number";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_UNEXPECTED);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("orderheaderpage"))) << e.Message().toStdString();
        }
    }
    const DesignSize size = page.GetPageSize();
    // The expected size is worked out from the frame the library holds, so the exact comparison
    // does not depend on how the saved millimetres were read back.
    TZorFrameSize frame{};
    ASSERT_EQ(library->get_Frame(&frame), S_OK);
    ASSERT_EQ(frame.units, Millimetres);
    EXPECT_EQ(size.units, Inches);
    EXPECT_EQ(size.width, SinglePrecision(frame.width / 25.4)) << "millimetres in inches, held in single precision";
    EXPECT_EQ(size.height, SinglePrecision(frame.height / 25.4));
    // Guards the rounding itself: 210 / 25.4 has no exact single precision form, so a size kept in
    // double would pass the loose checks below but fail here.
    EXPECT_NE(size.width, frame.width / 25.4) << "not the double quotient";
    // Between 8 and 16 single precision values lie about 9.5e-7 apart, so rounding moves 8.2677 or
    // 11.6929 by less than 5e-7, within this tolerance.
    EXPECT_NEAR(size.width, 210 / 25.4, 1e-6);
    EXPECT_NEAR(size.height, 297 / 25.4, 1e-6);
    EXPECT_EQ(page.GetDescription(), QStringLiteral("Order header"));
    EXPECT_EQ(page.GetTypeField(), QStringLiteral("Header"));
    EXPECT_EQ(page.GetDesigns(), designs.get());
}

TEST_F(OrderPages, TheTypeFieldIsTheTitleOfTheDesignsFile)
{
    CDesignSet& set = designs->GetOrderHeaderSet();
    // Two dots in the file name show that just the last extension is dropped: "Order.Header.tpl"
    // gives "Order.Header", not "Order".
    set.Insert(QStringLiteral("Dotted"), DesignSource::File(QStringLiteral("/lab/layouts/Order.Header.tpl")), QString(),
               QStringLiteral("Dotted"), QString(), QString(), QString(), QString(), QString(), 0);
    // Its key "k.1" also has a dot, yet must not be taken for a file name; the title stays empty.
    set.Insert(QStringLiteral("Stored"), DesignSource::Database(nullptr, QStringLiteral("designs"), QStringLiteral("k.1"), QStringLiteral("data")),
               QString(), QStringLiteral("Stored"), QString(), QString(), QString(), QString(), QString(), 0);
    const struct {
        const char* design;
        QString title;
    } cases[] = {
        {"Header", QStringLiteral("Header")},
        {"Dotted", QStringLiteral("Order.Header")},
        {"Stored", QString()}, // a stored design has no file
    };
    const CObjectID id = job.doc->GetOrderID(QStringLiteral("O1"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.design);
        COrderHeaderPage page(job.Ptr(), id, QString::fromLatin1(c.design), designs.get());
        EXPECT_EQ(page.GetTypeField(), c.title);
    }
}

TEST_F(OrderPages, APageWhoseSetLacksTheDesignHasNoPartsNoSizeAndNoTexts)
{
    // "Header" exists in the library, but in the header set. A strip page must look in its own set
    // and find nothing.
    COrderItemStripPage page(job.Ptr(), CObjectID(QStringLiteral("O1-1")), QStringLiteral("Header"), designs.get());
    EXPECT_FALSE(page.GetImage(0));
    EXPECT_FALSE(page.GetImage(2));
    // A missing design gives a zero size in inches rather than an exception, unlike the
    // description and type field below.
    const DesignSize size = page.GetPageSize();
    EXPECT_EQ(size.units, Inches);
    EXPECT_EQ(size.width, 0.0);
    EXPECT_EQ(size.height, 0.0);
    EXPECT_TRUE(page.GetCutMarks() == CCutMarks());
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        try {
            // One call per round, because the first exception would otherwise skip the second
            // call.
            which == 0 ? page.GetDescription() : page.GetTypeField();
            ADD_FAILURE() << "the set has no such design";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG);
        }
    }
    try {
        // A part number out of range throws even without a design, where a valid number just gives
        // a null image.
        page.GetImage(5);
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("orderitemstrippage"))) << e.Message().toStdString();
    }
}

TEST_F(OrderPages, AStripShowsItsItemAndAsksAttachedSourcesFirst)
{
    COrderItemStripPage page(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-1")), QStringLiteral("Strip"),
                             designs.get());
    ComPtr<IImage> part0 = page.GetImage(0);
    ASSERT_TRUE(part0);
    // The design reads "@packagecode x@copies", and item O1-1 has package A and two copies, hence
    // "A x2".
    EXPECT_EQ(TextOf(Child(part0.Get(), 0).Get()), QStringLiteral("A x2"));
    const DesignSize size = page.GetPageSize();
    EXPECT_EQ(size.width, 4.0);
    EXPECT_EQ(size.height, 1.0);
    EXPECT_FALSE(page.IsMultiple()) << "a strip does not iterate";
    // Asked before anything is attached, to show that the page answers this itself and that the
    // "Z" below comes from the new source.
    EXPECT_EQ(Ask(page, nullptr, "packagecode"), QStringLiteral("A"));
    auto attached = std::make_shared<OneField>("packagecode", "Z");
    page.AddInfoSource(attached);
    EXPECT_EQ(Ask(page, nullptr, "packagecode"), QStringLiteral("Z"));
    // The attached source refuses "key", so the question passes on to the page, which reaches the
    // order the item belongs to.
    EXPECT_EQ(Ask(page, "order", "key"), QStringLiteral("O1"));
}

TEST_F(OrderPages, AHeaderIteratesOverTheOrdersItemsAndAsksAttachedSourcesOnlyForValues)
{
    COrderHeaderPage page(job.Ptr(), job.doc->GetOrderID(QStringLiteral("O1")), QStringLiteral("Header"), designs.get());
    // Takes a name the order answers as well, so the result tells which of the two was asked
    // first.
    auto attached = std::make_shared<OneField>("key", "attached");
    page.AddInfoSource(attached);
    EXPECT_TRUE(page.IsMultiple());
    // Iteration starts before the first item, so item fields have no answer until Next has been
    // called.
    EXPECT_EQ(Ask(page, "item", "packagecode"), QStringLiteral("<none>"));
    ASSERT_TRUE(page.Next());
    EXPECT_EQ(Ask(page, "item", "packagecode"), QStringLiteral("A"));
    ASSERT_TRUE(page.Next());
    EXPECT_EQ(Ask(page, "item", "packagecode"), QStringLiteral("B"));
    // The order has two items, so the third step reports the end.
    EXPECT_FALSE(page.Next());
    // Puts the iteration back to its start before the fields of the order itself are asked.
    page.Reset();

    // Ask calls FindField, which on a header leaves the attached source out; on a strip the same
    // call asks it first.
    EXPECT_EQ(Ask(page, nullptr, "key"), QStringLiteral("O1")) << "the page's own lookup is the order's";
    Variant value;
    // GetFieldValue is the path that does consult attached sources, so the same name now gives the
    // other text.
    ASSERT_TRUE(page.GetFieldValue(InfoSourceParameters(), nullptr, QStringLiteral("key"), 0, &value, IskText));
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("attached")) << "values ask the attached sources first";
    Variant cost;
    ASSERT_TRUE(page.GetFieldValue(InfoSourceParameters(), nullptr, QStringLiteral("cost"), 0, &cost, IskText));
    // The attached source does not know "cost", so the order answers with products plus postage,
    // 12.5 + 2.25.
    EXPECT_EQ(BstrToQString(cost.bstrVal), QStringLiteral("14.75"));
}

} // namespace
