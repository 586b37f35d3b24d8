// The "order" and "orderitem" fields of a pack page: a job file with an online order, a queued
// page of the ordered subject, and one of the same subject without an order.
#include "output/packs/packpage.h"

#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "tests/output/orders/orderjob.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace {

using namespace orderjob;

const QString kNone = QStringLiteral("<none>");

class PackPageOrderFields : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK); }
    void SetUp() override
    {
        job = MakeJob(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        job.doc->ImportOnlineOrder(OnlineOrder(job));
        ASSERT_FALSE(job.doc->GetOrderID(QStringLiteral("O1")).IsEmpty());
    }
    CPackPageRecord Record(const QString& order, const QString& item, std::int32_t sequence)
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::ObjectPack;
        record.PageObject = CTypedObjectID(OT_SUBJECT, job.ann);
        record.OrderKey = order;
        record.OrderItemKey = item;
        record.Sequence = sequence;
        return record;
    }
    Job job;
};

TEST_F(PackPageOrderFields, TheOrderAndItsItemAnswerThroughTheirCategories)
{
    // The page of the order's first item, its fifth component.
    CPackPage page(job.Ptr(), job.doc->AddToQueue(Record(QStringLiteral("O1"), QStringLiteral("O1-1"), 4)), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    // The page of the order's family item.
    CPackPage family(job.Ptr(), job.doc->AddToQueue(Record(QStringLiteral("O1"), QStringLiteral("O1-2"), 0)), 0);
    // Without an order or an item the categories are unknown.
    CPackPage unordered(job.Ptr(), job.doc->AddToQueue(Record(QString(), QString(), 0)), 0);
    const struct {
        const char* name;
        CPackPage& page;
        const char* category;
        const char* field;
        QString expected;
    } cases[] = {
        {"the order's key", page, "order", "key", QStringLiteral("O1")},
        {"the category in capitals", page, "ORDER", "name", QStringLiteral("Zoë Ames")},
        {"the order's cost", page, "order", "cost", QStringLiteral("14.75")},
        {"a field the order lacks", page, "order", "nosuchfield", kNone},
        {"the item's key", page, "orderitem", "itemkey", QStringLiteral("O1-1")},
        {"the item's package", page, "OrderItem", "packagecode", QStringLiteral("A")},
        {"the item's copies", page, "orderitem", "copies", QStringLiteral("2")},
        {"the component of the page's sequence", page, "orderitem", "componentnumber", QStringLiteral("5")},
        {"another item of the order", family, "orderitem", "packagename", QStringLiteral("Family")},
        {"the same order through another item", family, "order", "key", QStringLiteral("O1")},
        {"no order", unordered, "order", "key", kNone},
        {"no order item", unordered, "orderitem", "itemkey", kNone},
        {"another category", page, "ordered", "key", kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ask(c.page, c.category, c.field), c.expected);
    }
    // The sources are made once and keep answering.
    EXPECT_EQ(Ask(page, "order", "key"), QStringLiteral("O1"));
    EXPECT_EQ(Ask(page, "orderitem", "itemkey"), QStringLiteral("O1-1"));
    // A job file's page answers no record field without a category.
    EXPECT_EQ(Ask(page, nullptr, "orderkey"), kNone);
}

} // namespace
