// The queue view's cell order in the queue order on both back ends: pages of several orders, of
// none and (in the job file) tied, sorted when the view opens, when the queue sort changes and
// after a page goes (in a database job also on the server alone), an order's item changes or a page
// moves to another order, land where the list's sort with the pairwise comparison puts them. In a
// job file ids and keys are one text; in a database they differ, and the back end keeps the pages,
// the orders and the sort's keys.
#include "tests/support/bothbackendstest.h"

#include "core/programevents.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"
#include "tests/support/testenv.h"
#include "tests/views/queues/queuepairwise.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"
#include "views/queues/queueviewfiltered.h"

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

class QueueViewOrder : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_previousProgram = SetProgramEventSource(&program);
        m_programSet = true;
        QueueFilterValues::Get().Reset();
        QueueSourceFilter::Get() = QueueSourceFilter();
        QueueViewOptions::Unbind();
        NewJob(QStringLiteral("QueueView"));
        const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        for (int i = 0; i < 3; ++i)
            subjects.push_back(m_document->CreateSubject(room, QStringLiteral("Pupil %1").arg(i + 1), CDetailsValues(),
                                                  QStringLiteral("S%1").arg(i + 1)));
        queue = m_document->GetSelectedPackQueue();
    }
    void TearDown() override
    {
        view.reset();
        CloseJob();
        // Put back even when it was null: the source set here goes with the fixture.
        if (m_programSet)
            SetProgramEventSource(m_previousProgram);
        BothBackEndsTest::TearDown();
    }
    void AddOrder(COrderRecord order)
    {
        for (COrderItemRecord& item : order.Items)
            item.Components = {COrderComponentRecord()};
        m_document->ImportOnlineOrder(order);
    }
    void AddOrder(const QString& key, const QDateTime& created, const QStringList& items)
    {
        AddOrder(testenv::SubjectItemsOrder(key, created, QStringLiteral("S1"), items));
    }
    CObjectID AddPage(int subject, const char* order, const char* item, const char* layout, int stamp)
    {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[size_t(subject)]),
                               CTypedKeyList(), {}, CTypedObjectID(), 1);
        record.OrderKey = QString::fromLatin1(order);
        record.OrderItemKey = QString::fromLatin1(item);
        record.Layout = QString::fromLatin1(layout);
        record.Sequence = stamp;
        if (!Database())
            return m_document->AddToQueue(record);
        // A database page finds its order through the item's component.
        const CObjectID page = m_document->AddToQueue(record);
        if (*item)
            SetComponent(page, item);
        return page;
    }
    void SetComponent(const CObjectID& page, const char* item)
    {
        m_db->Query("UPDATE PackPages SET OrderComponentID=(SELECT OrderComponentID FROM OrderComponents JOIN OrderItems "
                    "USING (OrderItemID) WHERE OrderItemKey='" + QByteArray(item) + "') WHERE PackPageID="
                    + page.Text().toUtf8());
        dynamic_cast<CTheDocumentSQL&>(*m_document->Impl()).ResetCaches();
    }
    // The list's own sort over the pairwise comparison, from the given order.
    CObjectIDList Pairwise(CObjectIDList keys) { return queuetest::PairwiseShellSort(*m_document, std::move(keys)); }
    // The view sorts its cells again in the queue order, from another mode's order.
    void Resort()
    {
        view->OnCommand(QueueCmd::SortByTime);
        const CObjectIDList byTime = view->CellKeys();
        view->OnCommand(QueueCmd::SortByImage);
        EXPECT_EQ(view->CellKeys(), Pairwise(byTime));
    }

    EventSource program;
    EventSource* m_previousProgram = nullptr;
    bool m_programSet = false;
    std::vector<CObjectID> subjects;
    CObjectID queue;
    std::unique_ptr<CQueueViewFiltered> view;
};

std::string BackEndOfQueueView(const ::testing::TestParamInfo<testenv::BackEnd>& info)
{
    return info.param.type == BackEndDatabase ? "DatabaseJob" : "JobFile";
}

} // namespace

TEST_P(QueueViewOrder, TheCellsOfOrdersOfNoneAndTiedStandWhereThePairwiseSortPutsThemAfterEachChange)
{
    if (IsSkipped())
        return;
    for (const COrderRecord& order : queuetest::FourOrders())
        AddOrder(order);
    using Placed = queuetest::PlacedPage;
    // Scrambled against the queue order; in the job file the pages without an order on layout L1
    // at stamp 4 tie (a database page's stamp is its id).
    const Placed placed[] = {
        {0, "", "", "L1", 4},       {1, "O1", "O1-2", "L2", 3}, {2, "O3", "O3-2", "L1", 1}, {0, "", "", "L2", 2},
        {1, "", "", "L1", 4},       {0, "O1", "O1-2", "L1", 0}, {2, "O2", "O2-1", "L1", 4}, {0, "", "", "L1", 4},
        {1, "O4", "O4-1", "L2", 2}, {2, "O1", "O1-1", "L2", 1}, {1, "", "", "L1", 4},       {0, "O3", "O3-1", "L1", 3},
        {0, "", "", "L1", 4},       {1, "O1", "O1-3", "L2", 0}, {2, "", "", "L1", 1},       {0, "O2", "O2-1", "L2", 4},
        {1, "", "", "L1", 4},       {2, "O1", "O1-2", "L1", 3}, {0, "", "", "L1", 4},       {2, "O3", "O3-2", "L2", 2},
        {1, "", "", "L2", 4},       {0, "O4", "O4-1", "L1", 1}, {2, "", "", "L1", 4},       {1, "O1", "O1-1", "L1", 2},
    };
    CObjectIDList pages;
    for (const Placed& p : placed)
        pages << AddPage(p.subject, p.order, p.item, p.layout, p.stamp);
    // The pages are of their orders on both back ends.
    std::set<QString> orders;
    for (const CObjectID& page : pages) {
        CPackPageRecord record;
        m_document->GetPackPage(page, record);
        orders.insert(record.OrderKey);
    }
    EXPECT_EQ(orders, (std::set<QString>{QString(), "O1", "O2", "O3", "O4"}));

    CObjectIDList found = m_document->GetAllQueuePages();
    ASSERT_EQ(found.size(), pages.size());
    std::sort(found.begin(), found.end(), ObjectIDOrder());
    view = std::make_unique<CQueueViewFiltered>(m_document);
    ASSERT_TRUE(view->Create());
    view->resize(800, 600);
    view->OnDocumentOpened();
    view->SetModeActive(true);
    // A new view places the pages it finds in their key order, then sorts them.
    EXPECT_EQ(view->CellKeys(), Pairwise(found));
    view->SelectAll(false);
    const CObjectID chosen[] = {view->CellKeys()[2], view->CellKeys()[19]};
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(2), true);
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(19), true);

    CQueueSort orderFirst;
    orderFirst.keys[0].type = CObjectsSort::ExtraTypeBase;
    orderFirst.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Order);
    orderFirst.keys[1].type = CObjectsSort::Subject;
    CQueueSort orderLast = orderFirst;
    orderLast.keys[0].ascending = false;
    for (const CQueueSort& sort : {orderFirst, CQueueSort(), orderLast, orderFirst}) {
        SCOPED_TRACE(testing::Message() << "queue sort " << sort.keys[0].field.toStdString()
                                        << (sort.keys[0].ascending ? "" : " down"));
        const CObjectIDList before = view->CellKeys();
        m_document->SetPackQueueSorts(sort);
        EXPECT_EQ(view->CellKeys(), Pairwise(before));
        Resort();
    }
    const CObjectIDList selected = view->SelectedKeys();
    using KeySet = std::set<CObjectID, ObjectIDOrder>;
    EXPECT_EQ(KeySet(selected.begin(), selected.end()), KeySet(std::begin(chosen), std::end(chosen)));

    std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a page of an order gone", [&] { m_document->DeletePackPage(pages.at(5)); }},
        {"a page of none gone", [&] { m_document->DeletePackPage(pages.at(12)); }},
        {"an order's item text",
         [&] { m_document->SetOrderItemText(CObjectID(QStringLiteral("O1-2")), QStringLiteral("Note"), QStringLiteral("x")); }},
        {"a page moved to another order",
         [&] {
             CPackPageRecord record;
             m_document->GetPackPage(pages.at(9), record);
             ASSERT_EQ(record.OrderKey, QStringLiteral("O1"));
             if (Database()) {
                 SetComponent(pages.at(9), "O3-1");
             } else {
                 record.OrderKey = QStringLiteral("O3");
                 record.OrderItemKey = QStringLiteral("O3-1");
                 m_document->SetPackPageLayout(pages.at(9), record);
             }
             m_document->GetPackPage(pages.at(9), record);
             EXPECT_EQ(record.OrderKey, QStringLiteral("O3"));
         }},
        {"a page added", [&] { AddPage(1, "O2", "O2-1", "L1", 4); }},
    };
    if (Database())
        changes.push_back({"a page of an order gone on the server alone", [&] {
                               m_db->Query("DELETE FROM PackPages WHERE PackPageID=" + pages.at(17).Text().toUtf8());
                           }});
    else
        changes.push_back({"an order given again, its items the other way round and earlier", [&] {
                               AddOrder(QStringLiteral("O1"), QDateTime(QDate(2025, 12, 1), QTime(9, 0), Qt::UTC),
                                        {"O1-3", "O1-2", "O1-1"});
                           }});
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        view->Rebuild();
        const CObjectIDList shown = view->CellKeys();
        EXPECT_EQ(shown.size(), m_document->GetAllQueuePages().size());
        Resort();
        const CObjectIDList before = view->CellKeys();
        m_document->SetPackQueueSorts(CQueueSort());
        EXPECT_EQ(view->CellKeys(), Pairwise(before));
        const CObjectIDList again = view->CellKeys();
        m_document->SetPackQueueSorts(orderFirst);
        EXPECT_EQ(view->CellKeys(), Pairwise(again));
    }
}

// Subjects changed while the view is hidden: shown again, the cells of the changed subjects are
// made anew and the others kept; when more objects changed than the view has cells (an import
// changes every subject), every cell is made anew without any object's pages being looked up.
// Either way the cells stand as a view opened afresh places them, none left waiting.
TEST_P(QueueViewOrder, ObjectsChangedWhileHiddenHaveTheirCellsMadeAnewWhenShown)
{
    if (IsSkipped())
        return;
    CObjectIDList pages;
    for (int i = 0; i < 6; ++i)
        pages << AddPage(i % 3, "", "", "L1", i);
    view = std::make_unique<CQueueViewFiltered>(m_document);
    ASSERT_TRUE(view->Create());
    view->resize(800, 600);
    view->OnDocumentOpened();
    view->SetModeActive(true);
    ASSERT_EQ(view->List()->GetCellCount(), 6);
    const auto pagesOf = [&](const std::set<int>& owners) {
        std::set<CObjectID, ObjectIDOrder> of;
        for (int i = 0; i < pages.size(); ++i)
            if (owners.count(i % 3))
                of.insert(pages[i]);
        return of;
    };
    struct Case {
        const char* what;
        std::set<int> changed; // of the three subjects with pages
        int others;            // subjects without pages changed too
        bool every;            // every cell made anew
    };
    const Case cases[] = {
        {"one subject", {1}, 0, false},
        {"two subjects and three without pages", {0, 2}, 3, false},
        {"all and more than the cells", {0, 1, 2}, 4, true},
        {"none with pages, more than the cells", {}, 7, true},
    };
    const CObjectID room = m_document->GetObjectFolder(CTypedObjectID(OT_SUBJECT, subjects[0]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < view->List()->GetCellCount(); ++i)
            view->Cell(i)->state = CQueueView::StateReady;
        view->SetModeActive(false);
        for (int subject : c.changed) {
            ChangeItemEvent changed(subjects[size_t(subject)]);
            m_document->FireEvent(changed);
        }
        for (int n = 0; n < c.others; ++n) {
            ChangeItemEvent changed(m_document->CreateSubject(room, QStringLiteral("Other"), CDetailsValues(), QString()));
            m_document->FireEvent(changed);
        }
        EXPECT_EQ(view->DeferredChanges().size(), c.changed.size() + size_t(c.others));
        view->SetModeActive(true);
        EXPECT_TRUE(view->DeferredChanges().empty());
        const std::set<CObjectID, ObjectIDOrder> anew = pagesOf(c.changed);
        for (int i = 0; i < view->List()->GetCellCount(); ++i) {
            const CObjectID key = view->Cell(i)->key;
            EXPECT_EQ(view->Cell(i)->state, c.every || anew.count(key) ? CQueueView::StateNone : CQueueView::StateReady)
                << key.Text().toStdString();
        }
        CQueueViewFiltered fresh(m_document);
        ASSERT_TRUE(fresh.Create());
        fresh.resize(800, 600);
        fresh.OnDocumentOpened();
        fresh.SetModeActive(true);
        EXPECT_EQ(view->CellKeys(), fresh.CellKeys());
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, QueueViewOrder, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         BackEndOfQueueView);
