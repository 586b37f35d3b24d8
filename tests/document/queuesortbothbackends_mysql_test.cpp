// The sort of a print queue on the job file and on the database job: under order-first and other
// sorts the entries come out in the order the pairwise comparison of the entries gives (in the
// job file with the pages of orders, of two orders created at one moment and of no order). In a job file ids and keys are one
// text; in a database they differ.
#include "tests/document/jobfilesschematest.h"

#include "document/createdocument.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"

#include <QDateTime>
#include <algorithm>
#include <random>

namespace {

CObjectsSort::Key QueueSortKey(std::int32_t type, const char* field, bool ascending = true)
{
    CObjectsSort::Key key;
    key.type = type;
    key.field = QString::fromLatin1(field);
    key.ascending = ascending;
    return key;
}

CItemsSort QueueSortOf(std::initializer_list<CObjectsSort::Key> keys)
{
    CItemsSort sort;
    int i = 0;
    for (const CObjectsSort::Key& key : keys)
        sort.keys[size_t(i++)] = key;
    return sort;
}

class QueueSortBothBackEnds : public JobFilesSchemaTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_document = MakeDocument(GetParam());
        ASSERT_TRUE(m_document);
        ASSERT_TRUE(m_document->NewDocument(GetParam() == BackEndDatabase ? QStringLiteral("SQL:QueueSort")
                                                                          : m_dir.filePath(QStringLiteral("queue.qwf")),
                                            0, JobAttributes(), false));
    }
    void TearDown() override
    {
        if (m_document)
            m_document->CloseDocument();
        m_document = DocumentPtr();
        JobFilesSchemaTest::TearDown();
    }
    void AddOrder(const QString& key, const QDateTime& created, const QString& subject, const QStringList& items)
    {
        COrderRecord order(OrderSourceOnline, 1, created, created.date(), key, QStringLiteral("C1"), CTypedObjectID());
        for (const QString& itemKey : items) {
            COrderItemRecord item;
            item.OrderItemKey = itemKey;
            item.OrderKey = key;
            item.ObjectKind = OrderItemSubject;
            item.ObjectKey = subject;
            item.Copies = 1;
            order.Items.append(item);
        }
        m_document->ImportOnlineOrder(order);
    }
    DocumentPtr m_document;
};

std::string BackEndNameQueuesortbothbackends(const ::testing::TestParamInfo<int>& info)
{
    return info.param == BackEndDatabase ? "Database" : "JobFile";
}

} // namespace

TEST_P(QueueSortBothBackEnds, TheSortedQueueIsInThePairwiseOrder)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    std::vector<CObjectID> subjects;
    for (int i = 0; i < 4; ++i)
        subjects.push_back(doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i)));
    const QString subjectKey = QStringLiteral("S0");
    AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), subjectKey,
             {QStringLiteral("O1-1"), QStringLiteral("O1-2"), QStringLiteral("O1-3")});
    AddOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), subjectKey, {QStringLiteral("O2-1")});
    // Two orders of one moment: the entries' stamps, then the order keys decide between them.
    const QDateTime noon(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC);
    AddOrder(QStringLiteral("O3"), noon, subjectKey, {QStringLiteral("O3-1"), QStringLiteral("O3-2")});
    AddOrder(QStringLiteral("O4"), noon, subjectKey, {QStringLiteral("O4-1")});
    const char* placed[][2] = {{"O1", "O1-3"}, {"O1", "O1-1"}, {"", ""},     {"O3", "O3-2"}, {"O4", "O4-1"},
                               {"O2", "O2-1"}, {"O1", "O1-1"}, {"O3", "O3-1"}, {"", ""},     {"O1", "O1-2"},
                               {"O3", "O3-2"}, {"O4", "O4-1"}, {"O2", "O2-1"}, {"", ""}};
    std::mt19937 random(7607);
    CObjectIDList pages;
    for (int round = 0; round < 3; ++round) {
        for (const auto& p : placed) {
            CPackPageRecord page;
            page.PackType = CPackPageRecord::ObjectPack;
            page.PageObject = CTypedObjectID(OT_SUBJECT, subjects[random() % subjects.size()]);
            page.Sequence = std::int32_t(random() % 4);
            page.OrderKey = QString::fromLatin1(p[0]);
            page.OrderItemKey = QString::fromLatin1(p[1]);
            page.Layout = QStringLiteral("L%1").arg(random() % 3);
            pages << doc.AddToQueue(page);
        }
    }
    const CItemsSort sorts[] = {
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")}),
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}", false), QueueSortKey(CObjectsSort::Subject, "")}),
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{customer}"), QueueSortKey(CObjectsSort::Folder, "")}),
        QueueSortOf({QueueSortKey(CObjectsSort::Folder, ""), QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")}),
        CItemsSort(),
    };
    for (const CItemsSort& sort : sorts) {
        for (const bool keysOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sort " << (&sort - sorts) << (keysOnly ? ", keys only" : ""));
            CObjectIDList expected = pages;
            std::stable_sort(expected.begin(), expected.end(), [&](const CObjectID& a, const CObjectID& b) {
                return doc.CompareQueueEntries(sort, a, b, keysOnly) < 0;
            });
            EXPECT_EQ(doc.SortQueueEntries(pages, sort, keysOnly), expected);
        }
    }
    // In the job file the orders are there to decide: the first sort does not keep the pages as
    // they were added. (A database page takes its order from the order component it is added
    // under and its stamp from the server, so pages added on their own keep their order there.)
    if (GetParam() == BackEndJobFile) {
        EXPECT_FALSE(doc.SortQueueEntries(pages, sorts[0], false) == pages);
    }
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, QueueSortBothBackEnds, ::testing::Values(int(BackEndJobFile), int(BackEndDatabase)),
                         BackEndNameQueuesortbothbackends);
