// The record fields the object pack page base answers on a database job, against the private
// test server.
#include "tests/support/schemajobtest.h"
#include "tests/sql/mysqltestenv.h"

#include "core/md5.h"
#include "document/createdocument.h"
#include "document/sql/documentsql.h"
#include "model/offer.h"
#include "document/thedocument.h"
#include "output/packs/packpage_.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"

#include <gtest/gtest.h>

namespace {

// A concrete page with fixed stub answers, so that FindField of the base can be asked without a
// queue entry behind it. The using declaration makes the record public: the tests write its fields
// directly and then ask for them by name.
class FieldsPage : public CPackPage_ {
public:
    FieldsPage(const DocumentPtr& document, const CPacks::Layout& pageLayout)
        : CPackPage_(document, CTypedObjectID(), pageLayout, CPacks::Plate(), 0)
    {
    }
    CacheKey GetCacheKey() override { return CacheKey{}; }
    std::set<int> GetContentKinds() override { return {1}; }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(); }
    QString GetDescription() override { return QStringLiteral("fields"); }
    using CPackPage_::record;
};

QString Text(const VARIANT& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<none>");
}

class PackPageFields : public testenv::SchemaJobTest {
protected:
    PackPageFields() : SchemaJobTest(QStringLiteral("SQL:Packs")) {}
    void SetUp() override
    {
        SchemaJobTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before m_document is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_document->IsDatabase());
    }
};

// The back end keeps no pre-order sets yet, so the set names and set-name forms are asked of job
// files only.
TEST_F(PackPageFields, RecordFieldsOfADatabaseJob)
{
    CPacks::Layout layout;
    layout.name = QStringLiteral("Fields");
    FieldsPage page(m_document, layout);
    // Code and name are set to different texts so that each form can be told apart: "package"
    // joins them as "[G1] Gold", while the other names give just one of the two.
    page.record.PackageCode = QStringLiteral("G1");
    page.record.PackageName = QStringLiteral("Gold");
    page.record.ProductCode = QStringLiteral("P8");
    page.record.ProductDescription = QStringLiteral("8x10");
    page.record.CustomerKey = QStringLiteral("C-4");
    // An empty answer and a null one differ: "orderkey" is answered with empty text because the
    // record has no order, while "unknownname" makes FindField return false.
    const struct {
        const char* name;
        const char* answer; // null: not answered
    } cases[] = {
        {"package", "[G1] Gold"},
        {"PackageName", "Gold"},
        {"packagedescription", "Gold"},
        {"packagetitle", "Gold"},
        {"packagecode", "G1"},
        {"product", "[P8] 8x10"},
        {"producttitle", "8x10"},
        {"productcode", "P8"},
        {"orderkey", ""},
        {"customerkey", "C-4"},
        {"order-thisset", ""},
        {"order-thisorder", ""},
        {"order-defaultset", ""},
        // The set-name form keeps the case of its prefix.
        {"ORDER(spring)", nullptr},
        {"order(spring", nullptr},
        {"unknownname", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new value for each row, so that the check for VT_EMPTY cannot see an earlier row's
        // answer.
        Variant value;
        EXPECT_EQ(page.FindField(nullptr, QString::fromLatin1(c.name), 0, &value, 0), c.answer != nullptr);
        if (c.answer) {
            EXPECT_EQ(Text(value), QString::fromLatin1(c.answer));
        } else {
            EXPECT_EQ(value.vt, VT_EMPTY);
        }
    }
    // Without a package code only the name, without a name only the code.
    page.record.PackageCode.clear();
    page.record.ProductDescription.clear();
    Variant package, product;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("package"), 0, &package, 0));
    EXPECT_EQ(Text(package), QStringLiteral("Gold"));
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("product"), 0, &product, 0));
    EXPECT_EQ(Text(product), QStringLiteral("[P8]"));
}

// The page's order is described by its items, as the back end describes an order.
TEST_F(PackPageFields, ThisOrderIsTheTextOfThePagesOrder)
{
    // The open job's number and SaveOffer are reached through the database back end, hence the
    // cast.
    auto* back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    COfferRecord offer(QStringLiteral("OF-9"), QStringLiteral("C"), QStringLiteral("D"), QString());
    COfferPackage package;
    package.PackageKey = QStringLiteral("PK-A");
    package.Code = QStringLiteral("A");
    package.Name = QStringLiteral("Alpha");
    offer.AddPackage(package);
    // The offer must be saved before the items are inserted: their INSERT takes PackageID from the
    // row with key PK-A, and without that row it would add nothing.
    ASSERT_TRUE(back->SaveOffer(offer, QString(), QString(), QString()));
    m_db->Query("INSERT INTO Orders (JobID,OrderKey,Source) VALUES (" + job + ",'O1',0)");
    // Two copies of the package with code A give "[A] x 2"; neither its key nor its name appears
    // in the text.
    m_db->Query("INSERT INTO OrderItems (OrderID,OrderItemKey,PackageID,Copies) SELECT o.OrderID,'I1',p.PackageID,2 FROM "
                "Orders o, Packages p WHERE o.OrderKey='O1' AND p.PackageKey='PK-A'");
    // Checks the document's own answer first, so a later mismatch points to the page and not to
    // the rows set up here.
    ASSERT_EQ(m_document->GetOrderText(QStringLiteral("O1")), QStringLiteral("[A] x 2"));

    CPacks::Layout layout;
    layout.name = QStringLiteral("Fields");
    FieldsPage page(m_document, layout);
    const struct {
        const char* name;
        const char* order;
        const char* answer;
    } cases[] = {{"the page's order", "O1", "[A] x 2"}, {"no order", "", ""}, {"an order the job lacks", "O9", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One page serves all rows, so the field has to follow the record's current key: an answer
        // kept from O1 would fail the two rows that expect empty text.
        page.record.OrderKey = QString::fromLatin1(c.order);
        Variant value;
        ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("order-thisorder"), 0, &value, 0));
        EXPECT_EQ(Text(value), QString::fromLatin1(c.answer));
    }
}

} // namespace
