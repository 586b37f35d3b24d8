// Merging another job's customers into a job file: matched by key and filled with the source's
// non-empty fields, or added with an id of this job; merging twice adds nothing.
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Two job files are built in the folder the fixture prepares before each test, customers are added
// to both, and the source is merged into the target. MergeCustomers fills a table from each source
// customer's id to the id it has in the target, and the checks read the target's records through
// that table. The engine classes are registered once, before the suite's first document is made.
constexpr int kJobFileCustomermerge = 2;

// Fields other than these stay as CCustomer's constructor leaves them. A null QString gives an
// empty key or email, which the tests use for values that must match as empty or must not
// overwrite.
CCustomer Customer(const QString& key, const QString& last, const QString& email)
{
    CCustomer c;
    c.CustomerKey = key;
    c[CCustomer::FieldLastname] = last;
    c[CCustomer::FieldEmail] = email;
    return c;
}

class CustomerMerge : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override { m_folder = PrepareJobFileFolder(); }
    QString m_folder;
};

TEST_F(CustomerMerge, KnownKeysTakeTheSourcesFilledFieldsAndNewKeysAreAdded)
{
    CTheDocument target(kJobFileCustomermerge);
    ASSERT_TRUE(target.NewDocument(m_folder + QStringLiteral("/Target.qwf"), 0, JobAttributes(), false));
    const CObjectID known = target.AddCustomer(Customer(QStringLiteral("K1"), QStringLiteral("Old"), QStringLiteral("kept@example.org")));
    CTheDocument source(kJobFileCustomermerge);
    ASSERT_TRUE(source.NewDocument(m_folder + QStringLiteral("/Source.qwf"), 0, JobAttributes(), false));
    // The empty email must not erase the target's, while the city fills a field the target's
    // customer was never given.
    CCustomer update = Customer(QStringLiteral("K1"), QStringLiteral("New"), QString());
    update[CCustomer::FieldCity] = QStringLiteral("Bergen");
    const CObjectID sourceKnown = source.AddCustomer(update);
    const CObjectID sourceNew = source.AddCustomer(Customer(QStringLiteral("K2"), QStringLiteral("Added"), QStringLiteral("a@example.org")));

    ObjectIDMap<CObjectID> table;
    target.MergeCustomers(DocumentPtr(&source), table);
    // Matched customers are entered as well as added ones: K1 and K2 make two.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[sourceKnown], known);
    const CCustomer merged = target.GetCustomer(known);
    EXPECT_EQ(merged[CCustomer::FieldLastname], QStringLiteral("New"));
    EXPECT_EQ(merged[CCustomer::FieldCity], QStringLiteral("Bergen"));
    EXPECT_EQ(merged[CCustomer::FieldEmail], QStringLiteral("kept@example.org")) << "an empty source field keeps ours";
    EXPECT_EQ(merged.CustomerKey, QStringLiteral("K1"));
    // The ids differ between the jobs, so a source id has to be translated through the table
    // before it is used on the target.
    const CObjectID added = table[sourceNew];
    EXPECT_NE(added, sourceNew) << "an id of this job";
    EXPECT_EQ(target.GetCustomer(added)[CCustomer::FieldLastname], QStringLiteral("Added"));
    // K1 was updated in place and K2 added: 1 + 1 = 2.
    EXPECT_EQ(target.GetCustomers().size(), 2);

    // A new table, so its entries can only come from the second merge.
    ObjectIDMap<CObjectID> again;
    target.MergeCustomers(DocumentPtr(&source), again);
    EXPECT_EQ(target.GetCustomers().size(), 2) << "the second merge finds every customer by its key";
    EXPECT_EQ(again[sourceNew], added);
}

TEST_F(CustomerMerge, AnEmptyKeyMatchesThisJobsCustomerWithAnEmptyKey)
{
    // Both cases end at 2 customers: K1 plus the updated unkeyed one, or K1 plus a newly added
    // one. The count alone cannot tell them apart, so the branch below checks which happened.
    struct Case {
        const char* name;
        bool targetHasEmptyKey;
        int customersAfter;
    } cases[] = {
        {"one with an empty key here", true, 2},
        {"none with an empty key here", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both documents live for one pass only, and the next pass uses the same file names.
        CTheDocument target(kJobFileCustomermerge);
        ASSERT_TRUE(target.NewDocument(m_folder + QStringLiteral("/EmptyTarget.qwf"), 0, JobAttributes(), false));
        const CObjectID keyed = target.AddCustomer(Customer(QStringLiteral("K1"), QStringLiteral("Keyed"), QString()));
        // The empty id is only a filler; it is compared only when the target has an unkeyed
        // customer.
        const CObjectID unkeyed = c.targetHasEmptyKey
                                      ? target.AddCustomer(Customer(QString(), QStringLiteral("Walk-in"), QStringLiteral("old@example.org")))
                                      : CObjectID();
        CTheDocument source(kJobFileCustomermerge);
        ASSERT_TRUE(source.NewDocument(m_folder + QStringLiteral("/EmptySource.qwf"), 0, JobAttributes(), false));
        const CObjectID sourceUnkeyed = source.AddCustomer(Customer(QString(), QStringLiteral("Counter"), QString()));

        ObjectIDMap<CObjectID> table;
        target.MergeCustomers(DocumentPtr(&source), table);
        ASSERT_EQ(table.size(), 1u);
        const CObjectID merged = table[sourceUnkeyed];
        EXPECT_NE(merged, keyed) << "a key does not match the empty key";
        EXPECT_EQ(target.GetCustomers().size(), c.customersAfter);
        if (c.targetHasEmptyKey) {
            EXPECT_EQ(merged, unkeyed);
            EXPECT_EQ(target.GetCustomer(unkeyed)[CCustomer::FieldLastname], QStringLiteral("Counter"));
            EXPECT_EQ(target.GetCustomer(unkeyed)[CCustomer::FieldEmail], QStringLiteral("old@example.org"));
        } else {
            EXPECT_EQ(target.GetCustomer(merged)[CCustomer::FieldLastname], QStringLiteral("Counter"));
            EXPECT_EQ(target.GetCustomer(merged).CustomerKey, QString());
        }
        // The keyed customer keeps its name in both cases.
        EXPECT_EQ(target.GetCustomer(keyed)[CCustomer::FieldLastname], QStringLiteral("Keyed"));
    }
}

} // namespace
