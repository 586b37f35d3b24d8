// The order, order item and order object info sources over a job file: their field tables, the
// gathered fields, the iteration over an order's items, the item image for holders, and the
// lookups they refuse.
#include "output/orders/orderinfosource.h"
#include "output/orders/orderiteminfosource.h"
#include "output/orders/orderobjectinfosource.h"

#include "document/familyinfosource.h"
#include "document/imagebitmaps.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/itemsset.h"
#include "platform/com/bstr.h"
#include "tests/output/orders/orderjob.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

using namespace orderjob;

namespace {

// Checks the sources that answer named fields for an order, for one of its items and for an object
// shown together with its order. The fixture imports order O1 into a new job for every test; a
// test that needs a variation changes a copy of the record and imports it under another key before
// it builds a source on it. Text fields go through Ask, mostly by way of the tables given to
// Check. Pictures are asked for with IskImage and come back as engine elements inside a variant.
struct Case {
    // Null asks without naming a category. That differs from naming the order: the job's title,
    // for example, is reached only without one.
    const char* category;
    const char* name;
    QString expected;
};

class OrderSources : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK); }
    void SetUp() override
    {
        // The name of the running test becomes the name of its job, which keeps the jobs of
        // different tests apart.
        job = MakeJob(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        job.doc->ImportOnlineOrder(OnlineOrder(job));
        order = job.doc->GetOrderID(QStringLiteral("O1"));
        // A fatal failure during set-up makes GoogleTest skip the test body, so no test runs with
        // an empty order id.
        ASSERT_FALSE(order.IsEmpty());
    }
    // Goes on after a mismatch, so one run shows every wrong field of a table. The trace prints
    // category and name, with a dash for a null category.
    void Check(CInfoSource& source, const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1:%2").arg(QString::fromLatin1(c.category ? c.category : "-"),
                                                     QString::fromLatin1(c.name)).toStdString());
            EXPECT_EQ(Ask(source, c.category, c.name), c.expected);
        }
    }
    Job job;
    CObjectID order;
};

// What Ask gives for a field that the source does not answer. An empty string is something else:
// the field was answered but has no content, as with the backgrounds of O1.
const QString kNone = QStringLiteral("<none>");

TEST_F(OrderSources, TheOrderAnswersItsOwnFieldsItsCustomerAndTheFieldsOfItsItems)
{
    COrderInfoSource source(job.Ptr(), order);
    // Formatted with the machine's own locale, so the expected date is right wherever the test
    // runs; datetimez has a fixed year-month-day form and can be written out.
    const QString date = QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    const QString path = job.doc->GetImagePath(job.picture, 0, 0);
    // Fields gathered over the items come out sorted and without repeats, not in item order: item
    // A has 2 copies, yet the answer is "1; 2", and the home folder that both items share appears
    // once. An item without product codes contributes an empty value, which sorts first and leaves
    // the leading semicolon. An unknown field of the items is answered with empty text, while an
    // unknown category is not answered.
    Check(source, {
        {nullptr, "key", QStringLiteral("O1")},
        {"ORDER", "Key", QStringLiteral("O1")},
        {"order", "date", date},
        {"order", "datetimez", QStringLiteral("2024-03-05")},
        {"order", "cost", QStringLiteral("14.75")},
        {"order", "name", QStringLiteral("Zoë Ames")},
        {"order", "address", QStringLiteral("2 High St\rUpper Town")},
        {"order", "addressline", QStringLiteral("2 High St, Upper Town")},
        {"order", "zip", QStringLiteral("12345")},
        {"order", "postcode", QStringLiteral("12345")},
        {"order", "deliverycode", QStringLiteral("POST")},
        {"order", "comments", QStringLiteral("Call first\rBack door")},
        {"order", "notesline", QStringLiteral("Call first, Back door")},
        {"order", "source", QStringLiteral("online")},
        {"order", "destination", QStringLiteral("zorediz")},
        {"order", "shootkeys", QStringLiteral("F1; S1")},
        {"order", "homefolders", QStringLiteral("Room 4")},
        {"order", "images", path},
        {"order", "backgrounds", QString()},
        {"order", "email", kNone},
        {"order", "phone", kNone},
        {"customer", "key", QStringLiteral("C1")},
        {"customer", "name", QStringLiteral("Carla Núñez")},
        {"customer", "address", QStringLiteral("1 Main St\rFlat 2")},
        {"customer", "email", QStringLiteral("carla@example.org")},
        {"customer", "mobilephone", QStringLiteral("555-0100")},
        {"customer", "password", kNone},
        {"customer", "notes", kNone},
        {"items", "packagecode", QStringLiteral("A; B")},
        {"items", "copies", QStringLiteral("1; 2")},
        {"items", "shootkey", QStringLiteral("F1; S1")},
        {"items", "productcodes", QStringLiteral("; P1,P2")},
        {"items", "unknownfield", QString()},
        {"item", "packagecode", kNone},
        {"elsewhere", "key", kNone},
        {"file", "jobname", kNone},
    });
}

TEST_F(OrderSources, FieldsTheOrderLacksFallToTheDocumentOnlyWithoutACategory)
{
    // Starts from the usual order and changes the copy, so the order that the fixture imported
    // stays as it was.
    COrderRecord other = OnlineOrder(job);
    other.OrderKey = QStringLiteral("O9");
    other.Source = 9; // a kind of its own: no "source" of the order
    // With no items left, gathered fields are answered with empty text and not refused.
    other.Items.clear();
    job.doc->ImportOnlineOrder(other);
    COrderInfoSource source(job.Ptr(), job.doc->GetOrderID(QStringLiteral("O9")));
    // Naming the order ends the search there: jobname is refused under "order" but answered by the
    // document when no category is given.
    Check(source, {
        {"order", "source", kNone},
        {nullptr, "jobname", job.doc->GetTitle()},
        {"order", "jobname", kNone},
        {"items", "packagecode", QString()},
        {"order", "shootkeys", QString()},
        {"order", "homefolders", QString()},
        {"order", "images", QString()},
    });
    EXPECT_FALSE(source.Next()) << "an order without items has nothing to iterate";
    const QString none = QStringLiteral("<none>");
    EXPECT_EQ(Ask(source, nullptr, "jobname", IsfOptional), none) << "flag 2 is never answered, not even by the job";
    // The flag refuses even the order's own key, which is answered without it.
    EXPECT_EQ(Ask(source, "order", "key", IsfOptional), none);
}

// There is a current item only after a Next that returned true. The Next that returns false clears
// it and also rewinds, so a loop over the items can be run again without a call to Reset.
TEST_F(OrderSources, AnIterationMakesEachItemCurrentInTurnAndStartsAgainAfterTheEnd)
{
    COrderInfoSource source(job.Ptr(), order);
    EXPECT_TRUE(source.IsMultiple());
    EXPECT_EQ(Ask(source, "item", "packagecode"), kNone) << "no current item before the first Next";
    ASSERT_TRUE(source.Next());
    EXPECT_EQ(Ask(source, "item", "packagecode"), QStringLiteral("A"));
    ASSERT_TRUE(source.Next());
    // The category is written with a capital here to show that its case does not matter.
    EXPECT_EQ(Ask(source, "Item", "packagecode"), QStringLiteral("B"));
    EXPECT_FALSE(source.Next());
    EXPECT_EQ(Ask(source, "item", "packagecode"), kNone);
    ASSERT_TRUE(source.Next()) << "a further call starts with the first item";
    EXPECT_EQ(Ask(source, "item", "packagecode"), QStringLiteral("A"));
    // Drops the current item in the middle of an iteration; its fields are refused from then on,
    // as before the first Next.
    source.ReleaseCurrent();
    EXPECT_EQ(Ask(source, "item", "packagecode"), kNone);
    // The first item had already been visited, so getting O1-1 again shows that Reset moved back
    // to the start.
    source.Reset();
    ASSERT_TRUE(source.Next());
    EXPECT_EQ(Ask(source, "item", "itemkey"), QStringLiteral("O1-1"));
}

// The image a holder receives through the order, by its option "index".
bool HolderImage(COrderInfoSource& source, const InfoSourceParameters& options, Variant* value)
{
    // No category and an empty name, together with IskImage, ask for the picture itself and not
    // for a named field.
    return source.GetFieldValue(options, nullptr, QString(), 0, value, IskImage);
}

TEST_F(OrderSources, AHolderReceivesTheImageOfTheItemItsIndexNames)
{
    COrderInfoSource source(job.Ptr(), order);
    // The index counts from 1, with or without the #. Leaving the option out is not the same as
    // giving 0: without it the first item is used, while 0 or text that is no number finds
    // nothing.
    struct IndexCase {
        const char* name;
        const char* index; // null: no option
        bool answered;
    };
    const IndexCase cases[] = {
        {"no option: the first item", nullptr, true},
        {"#1 is the first", "#1", true},
        {"1 is the first", "1", true},
        {"#3 is past the two items", "#3", false},
        {"0 is before the first", "0", false},
        {"text reads as 0", "first", false},
        {"#2 is the family, which has no picture", "#2", false},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New options and a new variant for each case, so neither an index nor a picture carries
        // over from the case before.
        InfoSourceParameters options;
        if (c.index)
            options.insert(QStringLiteral("index"), Variant(QString::fromLatin1(c.index)));
        Variant value;
        EXPECT_EQ(HolderImage(source, options, &value), c.answered);
        if (c.answered) {
            // The type has to be checked before punkVal is read, since the variant's members share
            // their storage. The assertion is fatal because the lines below use the pointer.
            ASSERT_EQ(value.vt, VT_UNKNOWN);
            ASSERT_NE(value.punkVal, nullptr);
            ComPtr<zorImage::IBitmapImage> element;
            ASSERT_EQ(value.punkVal->QueryInterface(zorImage::IID_IBitmapImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())),
                      S_OK);
            ComPtr<zorImage::IBitmap> bitmap;
            ASSERT_EQ(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
            LONG width = 0;
            bitmap->get_Width(&width);
            EXPECT_EQ(width, 40) << "the subject's picture";
        } else {
            // A refused request must leave the variant empty, so the caller finds no object in it.
            EXPECT_EQ(value.vt, VT_EMPTY);
        }
    }
}

TEST_F(OrderSources, TheItemAnswersItsFieldsThenItsObjectThenItsOrder)
{
    // The last argument is the component's index from 0, and -1 stands for no component. The field
    // componentnumber reports it plus one, so -1 gives "0" here and 1 gives "2" for the family
    // below.
    COrderItemInfoSource ann(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-1")), QString(), -1);
    // The plain "key" gives S1 because the item has no such field and its object is asked before
    // the order; deliverycode gets past both and is answered by the order. In a name with colons
    // the first part leads to the folder and the second names its field; quotes around a part are
    // dropped and a third part is ignored. The description adds "x2" for the two copies.
    Check(ann, {
        {nullptr, "itemkey", QStringLiteral("O1-1")},
        {"orderitem", "description", QStringLiteral("A: Basic x2 - S1")},
        {nullptr, "componentnumber", QStringLiteral("0")},
        {nullptr, "packagename", QStringLiteral("Basic")},
        {nullptr, "copies", QStringLiteral("2")},
        {nullptr, "productcodes", QStringLiteral("P1,P2")},
        {nullptr, "productdescriptions", QStringLiteral("Print,Mug")},
        {nullptr, "homefolder", QStringLiteral("Room 4")},
        {nullptr, "images", job.doc->GetImagePath(job.picture, 0, 0)},
        {nullptr, "backgrounds", QString()},
        {"order", "key", QStringLiteral("O1")},
        {"order", "cost", QStringLiteral("14.75")},
        {"shoot", "name", QStringLiteral("Ann Smith")},
        {"shootitem", "key", QStringLiteral("S1")},
        {"shoot", "folder:key", QStringLiteral("R4")},
        {"shoot", "\"folder\":folderkey:ignored", QStringLiteral("R4")},
        {nullptr, "key", QStringLiteral("S1")},
        {"customer", "email", QStringLiteral("carla@example.org")},
        {nullptr, "deliverycode", QStringLiteral("POST")},
    });
    COrderItemInfoSource family(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-2")), QString(), 1);
    Check(family, {
        {nullptr, "homefolder", QStringLiteral("Room 4")},
        {nullptr, "componentnumber", QStringLiteral("2")},
        {nullptr, "description", QStringLiteral("B: Family - F1")},
    });
    // The flag refuses a field that the item otherwise has.
    EXPECT_EQ(Ask(ann, nullptr, "packagecode", IsfOptional), kNone);
}

TEST_F(OrderSources, AHomeFolderOfAnItemOfAnotherKindIsAskedOfNobodyElse)
{
    COrderRecord ticket = OnlineOrder(job);
    ticket.OrderKey = QStringLiteral("T1");
    // Keeps the first item only, so the order consists of the one ticket.
    ticket.Items.resize(1);
    ticket.Items[0].OrderItemKey = QStringLiteral("T1-1");
    // A ticket has no subject or family behind it. With no object to ask, shoot fields and the
    // home folder are refused, and a plain "key" falls through to the order and gives T1, although
    // TK still appears in the description.
    ticket.Items[0].ObjectKind = OrderItemTicket;
    ticket.Items[0].ObjectKey = QStringLiteral("TK");
    ticket.Items[0].ContactName = QStringLiteral("Pat");
    job.doc->ImportOnlineOrder(ticket);
    COrderItemInfoSource item(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("T1-1")), QString(), -1);
    Check(item, {
        {nullptr, "homefolder", kNone},
        {"shoot", "name", kNone},
        {nullptr, "key", QStringLiteral("T1")},
        {nullptr, "description", QStringLiteral("A: Basic x2 - TK ()")},
    });
}

// The third argument limits the object to questions under that category. The same item without the
// limit answers a plain "key" with S1; here the object is passed over and the order's O1 comes
// back.
TEST_F(OrderSources, ARestrictedItemLetsItsObjectAnswerOnlyShootCategories)
{
    COrderItemInfoSource item(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-1")), QStringLiteral("shoot"), -1);
    Check(item, {
        {"shoot", "key", QStringLiteral("S1")},
        {nullptr, "key", QStringLiteral("O1")},
    });
}

TEST_F(OrderSources, TheObjectsHolderImageIsTheSharedPictureOrElseThePrimaryOne)
{
    Variant value;
    COrderItemInfoSource ann(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-1")), QString(), -1);
    // Fatal, because everything that follows reads the element inside the variant.
    ASSERT_TRUE(ann.FindField(nullptr, QString(), 0, &value, IskImage));
    ASSERT_EQ(value.vt, VT_UNKNOWN);
    ASSERT_NE(value.punkVal, nullptr);
    ComPtr<zorImage::IImage> element;
    ASSERT_EQ(value.punkVal->QueryInterface(zorImage::IID_IImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())), S_OK);
    Variant tag;
    // The element carries the image type of its picture in this tag, as a VT_I4 number. The name
    // is matched by string, so it has to stay the same wherever the tag is written or read.
    BStr name(QStringLiteral("_Corvel_IcmTransform"));
    ASSERT_EQ(element->get_Tag(name.Get(), &tag), S_OK);
    EXPECT_EQ(tag.vt, VT_I4);
    EXPECT_EQ(tag.lVal, job.doc->GetImageType(job.picture));

    // Components that share no picture: the subject's primary picture.
    COrderRecord plain = OnlineOrder(job);
    plain.OrderKey = QStringLiteral("O2");
    plain.Items.resize(1);
    plain.Items[0].OrderItemKey = QStringLiteral("O2-1");
    // Emptying one component is enough: the remaining picture is then no longer common to all of
    // them.
    plain.Items[0].Components[1].Images.clear();
    job.doc->ImportOnlineOrder(plain);
    COrderItemInfoSource primary(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O2-1")), QString(), -1);
    Variant second;
    ASSERT_TRUE(primary.FindField(nullptr, QString(), 0, &second, IskImage));
    ASSERT_EQ(second.vt, VT_UNKNOWN);
    EXPECT_NE(second.punkVal, nullptr);

    // The family has no picture of its own: nothing is answered.
    COrderItemInfoSource family(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-2")), QString(), -1);
    Variant none;
    // The family source must not borrow a picture from the order's other item, although that item
    // has one.
    EXPECT_FALSE(family.FindField(nullptr, QString(), 0, &none, IskImage));
    EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST_F(OrderSources, TheHolderImageShowsItsOwnCopyOfTheKeyedPictureWhenFinalElseOfTheDraft)
{
    COrderItemInfoSource ann(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O1-1")), QString(), -1);
    // Fetched first so that the element's bitmap can be compared with it both by address and by
    // content.
    const ComPtr<zorImage::IBitmap> draft = job.doc->GetImageObject(job.picture, 0, 2);
    ASSERT_TRUE(draft);
    // The keyed object is an element around a bitmap, so its picture has to be taken out before it
    // can be compared.
    const ComPtr<zorImage::IImage> keyed = job.doc->GetImageKeyedObject(job.picture, 0);
    ComPtr<zorImage::IBitmapImage> keyedElement;
    ASSERT_EQ(keyed->QueryInterface(zorImage::IID_IBitmapImage, reinterpret_cast<void**>(keyedElement.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<zorImage::IBitmap> keyedPicture;
    ASSERT_EQ(keyedElement->get_Bitmap(keyedPicture.ReleaseAndGetAddressOf()), S_OK);
    // The two forms differ only in the flag. IsfExtra asks for the final picture, which comes from
    // the keyed element; without it the draft is used.
    const struct {
        const char* name;
        int flags;
        QImage expected;
    } cases[] = {
        {"draft", 0, BitmapToQImage(draft.Get())},
        {"final (16): the keyed element's picture", int(IsfExtra), BitmapToQImage(keyedPicture.Get())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant value;
        ASSERT_TRUE(ann.FindField(nullptr, QString(), c.flags, &value, IskImage));
        ASSERT_EQ(value.vt, VT_UNKNOWN);
        ASSERT_NE(value.punkVal, nullptr);
        ComPtr<zorImage::IBitmapImage> element;
        ASSERT_EQ(value.punkVal->QueryInterface(zorImage::IID_IBitmapImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())),
                  S_OK);
        ComPtr<zorImage::IBitmap> shown;
        ASSERT_EQ(element->get_Bitmap(shown.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_TRUE(shown);
        // The addresses must differ while the pixels agree. The element works on a copy, so a
        // change made to it for one page cannot reach the bitmap that the document shares with
        // others.
        EXPECT_NE(shown.Get(), draft.Get()) << "not the document's shared bitmap";
        EXPECT_NE(shown.Get(), keyedPicture.Get());
        // Two null images compare as equal, so an expected picture that could not be converted
        // would otherwise let the next check pass.
        ASSERT_FALSE(c.expected.isNull());
        EXPECT_EQ(BitmapToQImage(shown.Get()), c.expected);
    }
}

TEST_F(OrderSources, AnItemsBackgroundIsNamedAndLaidUnderItsPictureInBothForms)
{
    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    // The background gets a name and a key. Components refer to it by the key BG1, while the
    // backgrounds field answers with the name Sky.
    const CObjectID background = job.doc->ImportBackground(BitmapFromQImage(sky).Get(), QStringLiteral("Sky"), QStringLiteral("BG1"));
    ASSERT_FALSE(background.IsEmpty());
    COrderRecord withSky = OnlineOrder(job);
    withSky.OrderKey = QStringLiteral("O3");
    withSky.Items.resize(1);
    withSky.Items[0].OrderItemKey = QStringLiteral("O3-1");
    // Every component gets the same picture and background, since the item's holder image is the
    // picture that its components share.
    for (COrderComponentRecord& component : withSky.Items[0].Components)
        component.Images = {COrderComponentImage{1, job.pictureKey, QStringLiteral("BG1")}};
    job.doc->ImportOnlineOrder(withSky);
    COrderItemInfoSource item(job.Ptr(), job.doc->GetOrderItemID(QStringLiteral("O3-1")), QString(), -1);
    Check(item, {{nullptr, "backgrounds", QStringLiteral("Sky")}});
    COrderInfoSource source(job.Ptr(), job.doc->GetOrderID(QStringLiteral("O3")));
    Check(source, {{"order", "backgrounds", QStringLiteral("Sky")}});
    // The background has to be present in the draft and in the final form, which take their
    // pictures from different places.
    for (int flags : {0, int(IsfExtra)}) {
        SCOPED_TRACE(flags);
        Variant value;
        ASSERT_TRUE(item.FindField(nullptr, QString(), flags, &value, IskImage));
        ASSERT_EQ(value.vt, VT_UNKNOWN);
        ASSERT_NE(value.punkVal, nullptr);
        ComPtr<zorImage::IBitmapImageOverlay> overlaid;
        // The background is handed over through an interface of its own, so the element must
        // support it as well as hold a bitmap.
        ASSERT_EQ(value.punkVal->QueryInterface(zorImage::IID_IBitmapImageOverlay,
                                                reinterpret_cast<void**>(overlaid.ReleaseAndGetAddressOf())),
                  S_OK);
        ComPtr<zorImage::IBitmap> overlay;
        ASSERT_EQ(overlaid->get_Overlay(overlay.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_TRUE(overlay) << "the background lies under the picture";
    }
}

TEST_F(OrderSources, TheObjectSourceSeesOnlyTheOrderFieldsItIsAllowed)
{
    // The object is shared because the same source is handed to several order sources below.
    auto object = std::make_shared<CItemInfoSource>(job.Ptr(), job.ann);
    COrderObjectInfoSource limited(job.Ptr(), order, object, false);
    COrderObjectInfoSource all(job.Ptr(), order, object, true);
    // With false, key and date are still answered under "order" but the cost is refused. Leaving
    // out the category does not get round this: the question goes to the object, which knows no
    // cost either.
    Check(limited, {
        {"order", "key", QStringLiteral("O1")},
        {"order", "datetimez", QStringLiteral("2024-03-05")},
        {"order", "cost", kNone},
        {nullptr, "key", QStringLiteral("S1")},
        {nullptr, "cost", kNone},
    });
    // Even with true some fields stay closed, such as deliverycode. The same field name can have
    // two answers: under "order" lastname is Ames, without a category it is the subject's Smith.
    Check(all, {
        {"order", "cost", QStringLiteral("14.75")},
        {"order", "deliverycode", kNone},
        {"order", "Lastname", QStringLiteral("Ames")},
        {nullptr, "lastname", QStringLiteral("Smith")},
    });
    Variant value;
    const QString category = QStringLiteral("order");
    EXPECT_FALSE(all.FindField(&category, QString(), 0, &value, IskImage)) << "no image of the order";
    EXPECT_TRUE(all.IsMultiple());
    // The iteration runs over the order's items although the source was built for a single object.
    EXPECT_TRUE(all.Next());
    EXPECT_TRUE(all.Next());
    EXPECT_FALSE(all.Next()) << "the order's two items";
    // Without an object a plain "key" is refused, even though the order has one; the order's
    // fields need their category.
    COrderObjectInfoSource bare(job.Ptr(), order, nullptr, true);
    EXPECT_EQ(Ask(bare, nullptr, "key"), kNone);
    // With the order's two owners the first answers before the second.
    auto family = std::make_shared<CFamilyInfoSource>(job.Ptr(), job.family);
    // The first object may be null, and then the second answers alone.
    COrderObjectInfoSource second(job.Ptr(), order, nullptr, object, true);
    COrderObjectInfoSource both(job.Ptr(), order, family, object, true);
    EXPECT_EQ(Ask(second, nullptr, "key"), QStringLiteral("S1"));
    EXPECT_EQ(Ask(both, nullptr, "key"), Ask(*family, nullptr, "key"));
    // Shows that the two objects have different keys, so the equality above proves which of them
    // answered.
    EXPECT_NE(Ask(both, nullptr, "key"), QStringLiteral("S1"));
    EXPECT_EQ(Ask(both, nullptr, "lastname"), QStringLiteral("Smith"));
}

TEST_F(OrderSources, AnItemOfACompositeOrAGroupPackageNamesItsComposite)
{
    CCompositeHeader header;
    header.Description = QStringLiteral("Class 4A");
    const CObjectID composite = job.doc->AddComposite(header, CItemsSet(), CCompositeVersions());
    // The job assigns the composite's key, so it is read back and not written out in the test.
    const QString key = job.doc->GetCompositeKey(composite);
    // The record is never imported. DescribeOrderItem works on it directly and needs the document
    // only to turn the composite's key into its description.
    COrderItemRecord item;
    item.PackageCode = QStringLiteral("C");
    item.PackageName = QStringLiteral("Class photo");
    item.ObjectKey = QStringLiteral("S1");
    // A single copy adds no count to the text, unlike the "x2" of the first item of O1.
    item.Copies = 1;
    // The composite's description stands between the package and the object's key. A tag whose key
    // is unknown still takes up its place and leaves two separators with nothing between them,
    // while a qualifier without tags leaves the part out. The composite is also found when a group
    // tag comes before it.
    const struct {
        const char* name;
        QString qualifier;
        QString expected;
    } cases[] = {
        {"a known composite", QStringLiteral("<composite>%1</composite>").arg(key), QStringLiteral("C: Class photo - Class 4A - S1")},
        {"the composite before a group", QStringLiteral("<group>G</group><composite>%1</composite>").arg(key),
         QStringLiteral("C: Class photo - Class 4A - S1")},
        {"an unknown composite", QStringLiteral("<composite>nokey</composite>"), QStringLiteral("C: Class photo -  - S1")},
        {"no tags", QString(), QStringLiteral("C: Class photo - S1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the qualifier changes from case to case, so any difference in the text comes from
        // it.
        item.PackageQualifier = c.qualifier;
        EXPECT_EQ(DescribeOrderItem(*job.doc, item), c.expected);
    }
}

} // namespace
