// The object pack page base on a job file: version fall-backs, the unknown layout texts, parts
// built once, cache key data, cut marks in order, sub-page processing and the base field lookups.
#include "output/packs/packpage_.h"

#include "output/pages/engineops.h"

#include "core/md5.h"
#include "design/designs.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "platform/com/variant.h"
#include "tests/output/packs/designsjob.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace zorImage;
using namespace packtest;

namespace {

// The smallest object page: the base's key data is its whole cache key.
class TestPackPage : public CPackPage_ {
public:
    TestPackPage(const DocumentPtr& document, const CTypedObjectID& pageOwner, const CPacks::Layout& pageLayout,
                 const CPacks::Plate& pagePlate, int pageVersion)
        : CPackPage_(document, pageOwner, pageLayout, pagePlate, pageVersion)
    {
    }
    // Feeds nothing besides AddKeyData, so a test can rebuild the digest by hand from the base's
    // bytes. One extra byte here would break the comparison in
    // CacheKeyDataIsOwnerLayoutPlateAndVersion.
    CacheKey GetCacheKey() override
    {
        CMD5 md5;
        AddKeyData(md5);
        CacheKey key;
        md5.Final(key.data());
        return key;
    }
    std::set<int> GetContentKinds() override { return {1}; }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(); }
    QString GetDescription() override { return QStringLiteral("test"); }
    // Read at call time, so a test may fill extraMarks after construction as long as it does so
    // before GetCutMarks.
    CCutMarks GetExtraCutMarks() override { return extraMarks; }

    using CPackPage_::FindCustomerField;
    using CPackPage_::FindImageField;
    using CPackPage_::FindPackField;
    using CPackPage_::FindRelativeFileField;
    using CPackPage_::pageTexts;
    using CPackPage_::imageKey;
    using CPackPage_::GetPageImage;
    using CPackPage_::GetPartState;
    // The shared pointers keep the sub-pages alive while a visited set holds their bare addresses.
    std::vector<std::shared_ptr<CPage>> GetSubPages() override { return subPages; }
    std::vector<std::shared_ptr<CPage>> subPages;
    // The name is noted before the base looks it up, so refused names are recorded as well as
    // answered ones. GetFieldValue below logs in the same way.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override
    {
        asked.push_back(name);
        return CPackPage_::FindField(category, name, flags, value, kind);
    }
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override
    {
        asked.push_back(name);
        return CPackPage_::GetFieldValue(parameters, category, name, flags, value, kind);
    }
    // Names in the order they were asked, repeats included. The tests look only at whether the
    // list is empty and whether it grew, which shows if a form was filled again.
    std::vector<QString> asked;
    CCutMarks extraMarks;
};

QString Text(const VARIANT& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<none>");
}

class PackPageBase : public DesignsJob {
protected:
    PackPageBase() : DesignsJob("packpage", "Packs.qwf") {}
    // A layout with one hole filed in the job's library and its pack definitions.
    CPacks::Layout AddLayout(const QString& name, std::initializer_list<int> versions = {},
                             const DesignSize& size = DesignSize{Inches, 6, 4, 0})
    {
        return FileLayout(name, {Hole{}}, versions, size);
    }
    // The defaults describe the plainest page: no plate, version 0 and no owner. Tests override
    // just the argument they are about.
    TestPackPage Page(const CPacks::Layout& layout, const CPacks::Plate& plate = CPacks::Plate(), int version = 0,
                      const CTypedObjectID& owner = CTypedObjectID())
    {
        return TestPackPage(DocumentPtr(&m_doc), owner, layout, plate, version);
    }
};

TEST_F(PackPageBase, VersionsFallBackFromCustomizeToCustomerToDefault)
{
    // The three layouts differ in the forms they hold: V0 has the default alone, V02 adds form 2
    // and V0123 has 1, 2 and 3 as well.
    const CPacks::Layout v0 = AddLayout(QStringLiteral("V0"));
    const CPacks::Layout v02 = AddLayout(QStringLiteral("V02"), {2});
    const CPacks::Layout all = AddLayout(QStringLiteral("V0123"), {1, 2, 3});
    // A missing version 3 tries 2 and then 0: on V02 it settles at 2, on V0 at 0. A missing
    // version 1 goes straight to 0, even on V02 where form 2 exists. Version 7 is kept as it is
    // although V0 has only the default form.
    const struct {
        const char* name;
        const CPacks::Layout& layout;
        int asked;
        int settled;
    } cases[] = {
        {"customize without it", v02, 3, 2},   {"customize with only default", v0, 3, 0},
        {"preview without it", v02, 1, 0},     {"customer present", v02, 2, 2},
        {"customize present", all, 3, 3},      {"preview present", all, 1, 1},
        {"other versions count as present", v0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPackPage page = Page(c.layout, CPacks::Plate(), c.asked);
        EXPECT_EQ(page.GetDesignVersion(), c.settled);
        EXPECT_TRUE(page.IsValid());
        // Type field and product key come from the layout's definition and not from the settled
        // version, so for V02 they stay "V02" and "V02-key" in each row.
        EXPECT_EQ(page.GetTypeField(), c.layout.name);
        EXPECT_EQ(page.GetProductKey(), c.layout.key);
    }
}

TEST_F(PackPageBase, UnknownLayoutsAndPlatesNameTheKeyAndBuildNoImage)
{
    const CPacks::Layout known = AddLayout(QStringLiteral("Known"));
    const CPacks::Plate plate = AddPlate(QStringLiteral("Plate"));
    // The copy keeps the file path and key of a layout that exists and changes the name alone,
    // which shows that the name decides whether a layout is known.
    CPacks::Layout unknown = known;
    unknown.name = QStringLiteral("Nope");
    CPacks::Plate badPlate;
    badPlate.name = QStringLiteral("NoPlate");
    // The layout is tested before the plate, so when both are unknown only the layout is named. An
    // empty layout skips its own test and lets the plate's error through. An empty error text goes
    // together with a valid page.
    const struct {
        const char* name;
        CPacks::Layout layout;
        CPacks::Plate plate;
        const char* error;
    } cases[] = {
        {"unknown layout", unknown, plate, "unknown layout page: Nope"},
        {"unknown layout and plate", unknown, badPlate, "unknown layout page: Nope"},
        {"unknown plate", known, badPlate, "unknown layout item: NoPlate"},
        {"empty layout key skips the layout test", CPacks::Layout(), badPlate, "unknown layout item: NoPlate"},
        {"known both", known, plate, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestPackPage page = Page(c.layout, c.plate);
        EXPECT_EQ(page.GetErrorText(), QString::fromLatin1(c.error));
        EXPECT_EQ(page.IsValid(), *c.error == 0);
        if (*c.error) {
            EXPECT_FALSE(page.GetImage(0));
        }
    }
}

TEST_F(PackPageBase, APartIsBuiltOnceAndCarriesThePageCacheKey)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Once"));
    TestPackPage page = Page(layout, CPacks::Plate(), 0, CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("7"))));
    ComPtr<IImage> first = page.GetImage(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(page.GetImage(0).Get(), first.Get());
    // Parts do not share an image: part 1 gets an object of its own. The first image is still held
    // here, so its address cannot have been reused for the second.
    EXPECT_NE(page.GetImage(1).Get(), first.Get());
    const CPage::CacheKey key = page.GetCacheKey();
    GUID id;
    ASSERT_EQ(first->get_Id(&id), S_OK);
    // A GUID and an MD5 digest are both 16 bytes long, and the raw memory is compared, not a
    // printed form. The image's id therefore changes with whatever changes the page's cache key.
    EXPECT_EQ(std::memcmp(&id, key.data(), 16), 0);
    EXPECT_TRUE(Named(first.Get(), "default"));
    // The size is the layout's own 6 by 4 inches, the default of AddLayout.
    const DesignSize size = page.GetPageSize();
    EXPECT_EQ(size.units, Inches);
    EXPECT_EQ(size.width, 6);
    EXPECT_EQ(size.height, 4);
    // Without items the processing ends at once.
    EXPECT_FALSE(page.ProcessNextItem());
    EXPECT_FALSE(page.IsFillable());
    EXPECT_TRUE(page.HasRoom());
}

TEST_F(PackPageBase, ImageKeysAreCollectedOncePerVisitFromThePageAndItsLayoutForms)
{
    // Form 2 exists beside the default and the page asks for version 2, so there are two forms
    // whose holes can ask for fields.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Keys"), {2});
    TestPackPage page = Page(layout, CPacks::Plate(), 2);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = m_folder + QStringLiteral("/wide.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    const CObjectID image = ImportImageFile(m_doc, path, true);
    ASSERT_FALSE(image.IsEmpty());
    // The key is set before CollectReferences, because the page image has to be fetched during
    // that run for its key to be reported.
    page.imageKey = image.Text();
    std::set<QString> references;
    std::set<CPage*> visited;
    page.CollectReferences(references, visited);
    EXPECT_EQ(references, std::set<QString>{image.Text()});
    // The customer form and the default form were filled, asking for their hole.
    const size_t asked = page.asked.size();
    EXPECT_GT(asked, 0u);
    // The page is already in the visited set, so this run must not fill the forms again, and the
    // list of asked names keeps its length. The keys are still handed out, into a set that starts
    // empty, so they cannot be left over from the first run.
    std::set<QString> again;
    page.CollectReferences(again, visited);
    EXPECT_EQ(page.asked.size(), asked);
    EXPECT_EQ(again, references);
    // A page that cannot be built asks nothing.
    CPacks::Layout unknown = layout;
    unknown.name = QStringLiteral("Gone");
    TestPackPage invalid = Page(unknown);
    std::set<CPage*> none;
    invalid.CollectReferences(again, none);
    EXPECT_TRUE(invalid.asked.empty());
}

TEST_F(PackPageBase, CacheKeyDataIsOwnerLayoutPlateAndVersion)
{
    // Form 2 is needed for the "version" row further down: without it a page asking for 2 would
    // fall back to 0 and have the same key as the base page.
    const CPacks::Layout a = AddLayout(QStringLiteral("A"), {2});
    const CPacks::Layout b = AddLayout(QStringLiteral("B"));
    const CPacks::Plate plate = AddPlate(QStringLiteral("P"));
    const CTypedObjectID subject(OT_SUBJECT, CObjectID(QStringLiteral("12")));
    TestPackPage base = Page(a, CPacks::Plate(), 0, subject);
    // The digest of the fed bytes, spelled out once.
    QByteArray bytes;
    // Writes the low byte first whatever the machine's byte order, so 2 becomes 02 00 00 00.
    const auto le32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    // Appends two bytes per UTF-16 unit with neither a length nor a terminator; on a little-endian
    // machine "12" gives 31 00 32 00. The commas between the parts are what keeps neighbouring
    // texts apart.
    const auto utf16 = [&](const QString& s) { bytes.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2); };
    // The owner comes first, as type number and key, then layout name, plate name and version,
    // each closed by a comma. The missing plate adds no bytes, which leaves two commas side by
    // side. That makes 4 + 4 + 1 + 2 + 1 + 1 + 4 + 1 = 18 bytes in all.
    le32(2);
    utf16(QStringLiteral("12"));
    bytes.append(',');
    utf16(QStringLiteral("A"));
    bytes.append(',');
    bytes.append(',');
    le32(0);
    bytes.append(',');
    CMD5 md5;
    md5.Update(bytes.constData(), size_t(bytes.size()));
    CPage::CacheKey expected;
    md5.Final(expected.data());
    EXPECT_EQ(base.GetCacheKey(), expected);

    // Each row changes a single part of the key. The owner row keeps the key "12" and changes only
    // the type, so a digest that left out the type number would fail there.
    const struct {
        const char* name;
        TestPackPage page;
    } changed[] = {
        {"owner", Page(a, CPacks::Plate(), 0, CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("12"))))},
        {"layout", Page(b, CPacks::Plate(), 0, subject)},
        {"plate", Page(a, plate, 0, subject)},
        {"version", Page(a, CPacks::Plate(), 2, subject)},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(const_cast<TestPackPage&>(c.page).GetCacheKey(), expected);
    }
}

TEST_F(PackPageBase, CutMarksOfLayoutAndPageAreSortedByPositionThenFlags)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Marks"));
    // This is a reference into the design library, so the marks set through it belong to the
    // layout itself and are found by the page made afterwards.
    CCutMarks& own = m_designs->GetPackLayoutSet().GetCutMarks(layout.name);
    own.marks = {CutMark{2, true, false}, CutMark{1, true, true}};
    TestPackPage page = Page(layout);
    // Two of the page's marks share position 1 with one of the layout's, so position alone cannot
    // settle their order.
    page.extraMarks.marks = {CutMark{1, false, true}, CutMark{1, true, false}, CutMark{0.5, true, true}};
    const CCutMarks marks = page.GetCutMarks();
    // Order is by offset, then hard, then second, with false before true. At position 1 this puts
    // the page's (false, true) and (true, false) ahead of the layout's (true, true). The page's
    // mark at 0.5 comes before all of the layout's, so the two lists are merged and not simply
    // joined.
    const std::vector<std::tuple<double, bool, bool>> expected = {
        {0.5, true, true}, {1, false, true}, {1, true, false}, {1, true, true}, {2, true, false}};
    ASSERT_EQ(marks.marks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::make_tuple(marks.marks[i].offset, marks.marks[i].hard, marks.marks[i].second), expected[i]);
    }
    // The direction is that of the layout's marks; the page's extra marks add positions only.
    EXPECT_EQ(marks.direction, own.direction);
}

TEST_F(PackPageBase, FieldsOfProductPageTextsPackAndCustomer)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Fields"));
    const CPacks::Plate plate = AddPlate(QStringLiteral("Frame"));
    TestPackPage page = Page(layout, plate);
    page.pageTexts[QStringLiteral("Motto")] = QStringLiteral("Smile");
    // FindField takes the category by pointer, where null means that none was given, so the names
    // need variables that outlive the table.
    const QString product = QStringLiteral("product");
    const QString sheet = QStringLiteral("sheet");
    // An empty answer is still an answer: the product code is found and is "", while "price" is
    // refused. Page texts need the optional bit, take the name in either case, and are not offered
    // to a request of kind 1.
    const struct {
        const char* name;
        const QString* category;
        const char* field;
        int flags;
        int kind;
        const char* answer; // null: not answered
    } cases[] = {
        {"product code", &product, "CODE", 0, 0, ""},
        {"product other name", &product, "price", 0, 0, nullptr},
        {"another category", &sheet, "code", 0, 0, nullptr},
        {"page text with bit 2", nullptr, "Motto", IsfOptional, 0, "Smile"},
        {"page text in another case", nullptr, "MOTTO", IsfOptional, 0, "Smile"},
        {"page text with another bit", nullptr, "Motto", 4, 0, nullptr},
        {"page text without bit 2", nullptr, "Motto", 0, 0, nullptr},
        {"orderkey of a job file", nullptr, "orderkey", IsfOptional, 0, nullptr},
        {"an image request", nullptr, "Motto", IsfOptional, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new variant for each row, so that VT_EMPTY after a refusal proves the lookup wrote
        // nothing into it.
        Variant value;
        const bool answered = page.FindField(c.category, QString::fromLatin1(c.field), c.flags, &value, c.kind);
        EXPECT_EQ(answered, c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(Text(value), QString::fromLatin1(c.answer));
        } else {
            EXPECT_EQ(value.vt, VT_EMPTY);
        }
    }
    Variant pack;
    // "PackLayout" gives the layout's description and "design" the plate's, not their names. The
    // fixture builds both texts from the name: "Fields" becomes "Fields description" and "Frame"
    // becomes "Frame plate".
    EXPECT_TRUE(page.FindPackField(QStringLiteral("PackLayout"), &pack, 0));
    EXPECT_EQ(Text(pack), QStringLiteral("Fields description"));
    EXPECT_TRUE(page.FindPackField(QStringLiteral("design"), &pack, 0));
    EXPECT_EQ(Text(pack), QStringLiteral("Frame plate"));
    EXPECT_FALSE(page.FindPackField(QStringLiteral("design"), &pack, 1));

    // Without owner every name answers the empty text.
    for (const char* name : {"firstname", "nonsense"}) {
        SCOPED_TRACE(name);
        Variant value;
        // With no owner even a meaningless name is answered. Once an owner is given, unknown names
        // are refused, as the "favourite" rows below show.
        EXPECT_TRUE(page.FindCustomerField(QString::fromLatin1(name), &value, 0));
        EXPECT_EQ(Text(value), QString());
    }
    CCustomer customer;
    customer[CCustomer::FieldCustomerKey] = QStringLiteral("C-9");
    customer[CCustomer::FieldFirstname] = QStringLiteral("Ann");
    // The line feed stored here comes back as a carriage return in the answer, so the expected
    // address has \r where the customer has \n.
    customer[CCustomer::FieldAddress] = QStringLiteral("1 Main St\nSpringfield");
    customer[CCustomer::FieldPhone] = QStringLiteral("555");
    const CObjectID id = m_doc.AddCustomer(customer);
    // Owner type 7 takes the id that AddCustomer returned. Type 3, further down, takes the
    // customer's own key "C-9" and reaches the same customer.
    TestPackPage owned = Page(layout, CPacks::Plate(), 0, CTypedObjectID(7, id));
    // "cell" and "mobile" both give 555, although only the phone field was set. "city" is a known
    // field left unset and gives the empty text, whereas "favourite" is no field at all and gets
    // no answer.
    const struct {
        const char* name;
        const char* answer;
    } fields[] = {{"Key", "C-9"}, {"firstname", "Ann"}, {"address", "1 Main St\rSpringfield"}, {"cell", "555"},
                  {"mobile", "555"}, {"city", ""}, {"favourite", nullptr}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        Variant value;
        EXPECT_EQ(owned.FindCustomerField(QString::fromLatin1(f.name), &value, 0), f.answer != nullptr);
        if (f.answer) {
            EXPECT_EQ(Text(value), QString::fromLatin1(f.answer));
        }
    }
    // Owner type 3 names the customer by its key; an unknown key is an empty customer.
    const struct {
        const char* name;
        const char* key;
        const char* firstname;
    } byKey[] = {{"known key", "C-9", "Ann"}, {"unknown key", "C-0", ""}};
    for (const auto& k : byKey) {
        SCOPED_TRACE(k.name);
        TestPackPage keyed = Page(layout, CPacks::Plate(), 0, CTypedObjectID(3, CObjectID(QString::fromLatin1(k.key))));
        Variant value;
        EXPECT_TRUE(keyed.FindCustomerField(QStringLiteral("firstname"), &value, 0));
        EXPECT_EQ(Text(value), QString::fromLatin1(k.firstname));
        // The name is checked even when the key matches no customer: "firstname" is then empty but
        // answered, and "favourite" is still refused.
        Variant other;
        EXPECT_FALSE(keyed.FindCustomerField(QStringLiteral("favourite"), &other, 0));
    }
}

TEST_F(PackPageBase, RelativeNamesStayInsideTheLayoutFolder)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Relative"));
    TestPackPage page = Page(layout);
    // Each name breaks a rule of its own: climbing out at once, climbing out after entering a
    // folder, naming a drive, naming no file, and lacking the leading dot and backslash.
    for (const char* name : {".\\..\\secret.png", ".\\a\\..\\..\\b.png", ".\\C:\\x.png", ".\\", "frames\\a.png"}) {
        SCOPED_TRACE(name);
        Variant value;
        EXPECT_FALSE(page.FindRelativeFileField(QString::fromLatin1(name), 0, &value, 1));
        EXPECT_EQ(value.vt, VT_EMPTY);
    }
    Variant value;
    // The last argument is the kind of value wanted. With 0 the name is not answered, even though
    // it is well formed; pictures are asked for with 1.
    EXPECT_FALSE(page.FindRelativeFileField(QStringLiteral(".\\a.png"), 0, &value, 0));
}

TEST_F(PackPageBase, ALayoutWithoutOrientationsNeverBuildsThePageImage)
{
    // An upright page and, below, a picture wider than high: the pairing in which a layout with
    // orientations would have reason to look at the picture.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Upright"), {}, DesignSize{Inches, 4, 6, 0});
    TestPackPage page = Page(layout);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString path = m_folder + QStringLiteral("/wide.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    page.imageKey = ImportImageFile(m_doc, path, true).Text();
    // The size is asked before the checks below, so they also show that working it out built no
    // page image. It stays 4 by 6 in spite of the wide picture.
    const DesignSize size = page.GetPageSize();
    EXPECT_EQ(size.width, 4);
    EXPECT_EQ(size.height, 6);
    // Setting imageKey does not make it a reference. The key counts once the page image has been
    // fetched, and here that never happens.
    EXPECT_TRUE(page.GetOwnReferences().empty());
    EXPECT_TRUE(page.GetPartState(0).pageImages.empty());
}

TEST_F(PackPageBase, ImageFieldsOfThePageImage)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Pictured"));
    TestPackPage page = Page(layout);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    const QString path = m_folder + QStringLiteral("/Portrait 7.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    page.imageKey = ImportImageFile(m_doc, path, true).Text();
    ASSERT_FALSE(page.imageKey.isEmpty());
    // Most fields have a short name and one starting with "image", and upper or lower case does
    // not matter. The number is 1 for the first picture imported into the job. With extra set to 1
    // even a known name is refused.
    const struct {
        const char* name;
        int extra;
        const char* answer; // null: not answered
    } cases[] = {
        {"No", 0, "1"},          {"imageno", 0, "1"},
        {"filename", 0, "Portrait 7.jpg"}, {"ImageFileName", 0, "Portrait 7.jpg"},
        {"corrections", 0, "I0/C0/R0/G0/B0/S0"}, {"imagecorrections", 0, "I0/C0/R0/G0/B0/S0"},
        {"no", 1, nullptr},      {"label", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant value;
        EXPECT_EQ(page.FindImageField(QString::fromLatin1(c.name), &value, c.extra), c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(Text(value), QString::fromLatin1(c.answer));
        } else {
            EXPECT_EQ(value.vt, VT_EMPTY);
        }
    }
    // Only the file's name is looked for in these answers, as the rest of the text, such as the
    // folder, depends on where the test runs.
    for (const char* name : {"tag", "imagetag", "pathfilename", "imagepathfilename"}) {
        SCOPED_TRACE(name);
        Variant value;
        EXPECT_TRUE(page.FindImageField(QString::fromLatin1(name), &value, 0));
        EXPECT_TRUE(Text(value).contains(QStringLiteral("Portrait 7"))) << Text(value).toStdString();
    }
}

TEST(PackPageRelativeNames, JoinTheLayoutFolderWithOneSeparator)
{
    // The folder is what precedes the layout's file name, without its trailing separators, and the
    // name follows without its dot. So "C:\Jobs\Packs\\a.plt" gives the same path as with one
    // backslash. Forward slashes are accepted and kept, while the joint is a backslash. A folder
    // that is empty, as for "\a.plt", gives no path.
    const struct {
        const char* layout;
        const char* name;
        const char* path; // empty: no answer
    } cases[] = {
        {"C:\\Jobs\\Packs\\a.plt", ".\\b.png", "C:\\Jobs\\Packs\\b.png"},
        {"C:\\Jobs\\Packs\\\\a.plt", ".\\b.png", "C:\\Jobs\\Packs\\b.png"},
        {"/srv/packs/a.plt", ".\\art\\b.png", "/srv/packs\\art\\b.png"},
        {"a.plt", ".\\b.png", ""},
        {"\\a.plt", ".\\b.png", ""},
        {"C:\\Jobs\\a.plt", ".\\..\\b.png", ""},
        {"C:\\Jobs\\a.plt", "b.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.name);
        EXPECT_EQ(RelativeLayoutPath(QString::fromLatin1(c.layout), QString::fromLatin1(c.name)), QString::fromLatin1(c.path));
    }
}

TEST_F(PackPageBase, ARelativeNameIsAnsweredFromTheLayoutFolderOnly)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture goes into the job's folder because FileLayout saves the layout file there, which
    // makes it the folder the name is relative to.
    ASSERT_TRUE(picture.save(m_folder + QStringLiteral("/mark.png"), "PNG"));
    CPacks::Layout layout = AddLayout(QStringLiteral("Marked"));
    TestPackPage page = Page(layout);
    Variant value;
    ASSERT_TRUE(page.FindRelativeFileField(QStringLiteral(".\\mark.png"), 0, &value, 1));
    // The answer is an object and not a text, as the request was for kind 1.
    EXPECT_EQ(value.vt, VT_UNKNOWN);
    // A layout file without a folder resolves nothing, not the drive's root.
    layout.file = QStringLiteral("Marked.plt");
    // The name is unchanged and so still known to the library; only the file path differs from the
    // page before, which leaves the missing folder as the reason for the refusal.
    TestPackPage bare = Page(layout);
    Variant none;
    EXPECT_FALSE(bare.FindRelativeFileField(QStringLiteral(".\\mark.png"), 0, &none, 1));
    EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST_F(PackPageBase, ThePageImageWithoutBackgroundHasNone)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Backed"));
    TestPackPage page = Page(layout);
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = m_folder + QStringLiteral("/own.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    const CObjectID image = ImportImageFile(m_doc, path, true);
    ASSERT_FALSE(image.IsEmpty());
    page.imageKey = image.Text();
    // Page images are cached in the state of one part, so both variants are asked from the same
    // state. Otherwise equal pointers further down would prove nothing.
    CPackPage_::PartState& state = page.GetPartState(0);
    const ComPtr<IImage> with = page.GetPageImage(state, QString(), 0, true);
    const ComPtr<IImage> without = page.GetPageImage(state, QString(), 0, false);
    ASSERT_TRUE(with);
    ASSERT_TRUE(without);
    // The two variants need different ids, since one id for both would let either stand in for the
    // other wherever images are told apart by id.
    EXPECT_NE(engine::GetId(with.Get()), engine::GetId(without.Get()));
    // Each is built once and cached.
    EXPECT_EQ(page.GetPageImage(state, QString(), 0, false).Get(), without.Get());
    // Both variants come from the same picture, so its key is listed once.
    EXPECT_EQ(page.GetOwnReferences(), std::set<QString>{image.Text()});
}

TEST_F(PackPageBase, SubPageKeysStayOutOfThePageOwnKeys)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Parent"));
    const CPacks::Layout inner = AddLayout(QStringLiteral("Child"));
    QImage picture(20, 30, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QStringList keys;
    for (const char* name : {"/parent.jpg", "/child.jpg"}) {
        const QString path = m_folder + QString::fromLatin1(name);
        ASSERT_TRUE(picture.save(path, "JPG"));
        keys << ImportImageFile(m_doc, path, true).Text();
    }
    // The child is a page in its own right with its own layout and image key. It is made as a
    // shared pointer because that is how the parent holds its sub-pages.
    auto child = std::make_shared<TestPackPage>(DocumentPtr(&m_doc), CTypedObjectID(), inner, CPacks::Plate(), 0);
    child->imageKey = keys[1];
    TestPackPage page = Page(layout);
    page.imageKey = keys[0];
    page.subPages.push_back(child);
    std::set<QString> references;
    std::set<CPage*> visited;
    page.CollectReferences(references, visited);
    EXPECT_EQ(references, (std::set<QString>{keys[0], keys[1]}));
    // The run above went through the child too, yet the parent's own set has only its own key.
    // CollectReferences joins the sub-pages' keys into the caller's set and not into the page.
    EXPECT_EQ(page.GetOwnReferences(), std::set<QString>{keys[0]});
    // A second visit of the same run still answers the sub-page's keys.
    std::set<QString> again;
    page.CollectReferences(again, visited);
    EXPECT_EQ(again, references);
}

TEST_F(PackPageBase, CustomerFieldsOfAGoneJobAreEmpty)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Gone"));
    // A null document leaves nowhere to look up the customer. The result matches that of an
    // unknown customer key: known fields are empty and unknown ones are refused.
    TestPackPage page(DocumentPtr(), CTypedObjectID(7, CObjectID(QStringLiteral("C1"))), layout, CPacks::Plate(), 0);
    Variant value;
    EXPECT_TRUE(page.FindCustomerField(QStringLiteral("firstname"), &value, 0));
    EXPECT_EQ(Text(value), QString());
    Variant unknown;
    EXPECT_FALSE(page.FindCustomerField(QStringLiteral("favourite"), &unknown, 0));
}

TEST(PackPageTexts, BracketedCodesAndCorrections)
{
    // The blank between code and name appears only when both are present, and an empty code leaves
    // no empty brackets.
    const struct {
        const char* code;
        const char* name;
        const char* text;
    } codes[] = {{"", "Gold", "Gold"}, {"G1", "", "[G1]"}, {"G1", "Gold", "[G1] Gold"}, {"", "", ""}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BracketedCodeText(QString::fromLatin1(c.code), QString::fromLatin1(c.name)), QString::fromLatin1(c.text));
    }
    // The arguments follow the order of the letters I, C, R, G, B and S. Positive values get a
    // plus sign, and zero is written without a sign.
    EXPECT_EQ(ColorCorrectionText(2, 0, -1, 0, 0, 3), QStringLiteral("I+2/C0/R-1/G0/B0/S+3"));
}

} // namespace
