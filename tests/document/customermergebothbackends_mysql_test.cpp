// A job file's customers merged into a job of each back end: a new one comes in bound to no job
// (in a database JobID NULL, so the job's own user-name lookup does not find it), a known key is
// updated in place; the user-name lookup gives every customer of the job with that name.
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "model/customers.h"

namespace {

CCustomer Customer(const char* key, const char* last, const char* username)
{
    CCustomer c;
    c.CustomerKey = QString::fromLatin1(key);
    c[CCustomer::FieldLastname] = QString::fromLatin1(last);
    c.Username = QString::fromLatin1(username);
    return c;
}

class CustomerMergeBoth : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("Shop"));
    }
    // The JobID column of a database customer, "NULL" when it has none.
    QString JobIdOf(const CObjectID& customer)
    {
        return Text("SELECT IFNULL(JobID,'NULL') FROM Customers WHERE CustomerID=" + customer.Text().toUtf8());
    }
};

} // namespace

TEST_P(CustomerMergeBoth, AMergedNewCustomerIsBoundToNoJobAndTheUserNameLookupListsTheJobsOwn)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID known = doc.AddCustomer(Customer("K1", "Old", "jsmith"));
    const CObjectID twin = doc.AddCustomer(Customer("K3", "Twin", "jsmith"));

    DocumentPtr source = MakeDocument(BackEndJobFile);
    ASSERT_TRUE(source->NewDocument(m_dir.filePath(QStringLiteral("Source.qwf")), 0, JobAttributes(), false));
    const CObjectID sourceKnown = source->AddCustomer(Customer("K1", "New", ""));
    const CObjectID sourceNew = source->AddCustomer(Customer("K2", "Added", "jsmith"));

    ObjectIDMap<CObjectID> table;
    doc.MergeCustomers(source, table);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[sourceKnown], known);
    const CObjectID added = table[sourceNew];
    ASSERT_FALSE(added.IsEmpty());
    EXPECT_EQ(doc.GetCustomer(known)[CCustomer::FieldLastname], QStringLiteral("New"));
    EXPECT_EQ(doc.GetCustomer(added)[CCustomer::FieldLastname], QStringLiteral("Added"));
    EXPECT_EQ(doc.FindCustomerByKey(QStringLiteral("K2")), added);

    if (Database()) {
        const QString job = JobIdOf(known);
        EXPECT_NE(job, QStringLiteral("NULL")) << "a customer added for the job is the job's";
        EXPECT_EQ(JobIdOf(twin), job);
        EXPECT_EQ(JobIdOf(added), QStringLiteral("NULL")) << "a merged customer belongs to no job";
        EXPECT_EQ(doc.FindCustomerByUsername(QStringLiteral("jsmith")), (CObjectIDList{known, twin}))
            << "every customer of the job with the name, in the order of the rows";
    } else {
        EXPECT_TRUE(doc.FindCustomerByUsername(QStringLiteral("jsmith")).isEmpty()) << "a job file has no user-name lookup";
    }
    EXPECT_TRUE(doc.FindCustomerByUsername(QString()).isEmpty());
    source->CloseDocument();
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, CustomerMergeBoth, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);
