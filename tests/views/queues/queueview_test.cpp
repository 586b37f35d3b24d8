// The queue views over a real job file with queue pages: the filtered view's page test, the
// deferral of a hidden mode, captions in the order of the sort keys, hold, release, reprint and
// remove, the finds with Next and Previous, scanned codes, the object view's queue and the cell
// order of the queue order's sort.
#include "views/queues/queueviewfiltered.h"
#include "views/queues/queueviewobject.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/queueevents.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "tests/support/testorders.h"
#include "tests/views/queues/queuepairwise.h"
#include "tests/support/testenv.h"
#include "platform/widgets/dialogunits.h"
#include "views/match/matchviewevents.h"
#include "views/queues/queuecommandids.h"
#include "views/queues/queuefiltervalues.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

namespace {

// Runs the queue views against a real job file, made afresh for each test with one folder, three
// subjects and the queue the job has selected. A test puts pages into the queue, opens a view on
// the job, then drives it by commands, by events fired on the job, or by scans fired on the
// program source, and reads the result back as cell keys, selected keys or caption text. Pages
// added before the view opens are found by its rebuild; later ones reach it as events. The filter
// values and the program source are global to the process, so they are reset or swapped before
// each test.
class QueueViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old source is kept because the new one is a member of the fixture and dies with it;
        // the global must not be left pointing there.
        m_previousProgram = SetProgramEventSource(&program);
        m_folder = testenv::NewFolder(QStringLiteral("queueview"));
        testenv::ResetGlobals();
        // The filter values outlive a test: one that ends with the status set to printed would
        // otherwise hide the unprinted pages of the next.
        QueueFilterValues::Get().Reset();
        QueueSourceFilter::Get() = QueueSourceFilter();
        QueueViewOptions::Unbind();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        // A fatal failure here makes the test framework leave out the test's body, so no test
        // works on a job that was not made; TearDown still runs.
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Queue.qwf"), 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        // subjects[i] is named "Pupil i+1" and created with the text S(i+1), so subjects[0] is the
        // S1 that the imported orders are made out to.
        for (int i = 0; i < 3; ++i)
            subjects.append(doc.CreateSubject(room, QStringLiteral("Pupil %1").arg(i + 1), CDetailsValues(), QStringLiteral("S%1").arg(i + 1)));
        queue = doc.GetSelectedPackQueue();
    }

    // Puts a one-copy page into the fixture's queue and returns its key. Without the optional
    // arguments the page has no order and counts as made by the program; the source decides
    // whether the object view shows it and whether Remove may take it.
    CObjectID AddPage(const CTypedObjectID& object, const QString& order = QString(), int source = CPackPageRecord::SourceProgram)
    {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, object, CTypedKeyList(), {}, CTypedObjectID(), 1);
        record.OrderKey = order;
        record.OrderSource = source;
        // An OLE date counts days, with the time of day as the fraction, so a page added here
        // falls on the present day.
        record.CreationTime = COleDateTime::GetCurrentTime().m_dt;
        return doc.AddToQueue(record);
    }

    // Opens a filtered view in the order the views need: created, sized, told of the open job,
    // then shown or left hidden. The checks are EXPECT because ASSERT returns without a value and
    // cannot stand in a function that returns one. The caller owns the view and must let it go
    // before the job, which a local in the test's body does.
    std::unique_ptr<CQueueViewFiltered> MakeView(bool active = true)
    {
        auto view = std::make_unique<CQueueViewFiltered>(DocumentPtr(&doc));
        EXPECT_TRUE(view->Create());
        view->resize(800, 600);
        view->OnDocumentOpened();
        // Shown, the view does the rebuild that opening the job left pending; with false it stays
        // pending and the view has no cells.
        view->SetModeActive(active);
        return view;
    }

    // The views are locals of the test's body and are gone by now, so none still listens to the
    // fixture's source when the old one comes back.
    void TearDown() override { SetProgramEventSource(m_previousProgram); }

    // Stands in for the program's own event source; tests fire scanned codes on it, while changes
    // to the job are fired on doc.
    EventSource program;
    EventSource* m_previousProgram = nullptr;
    QString m_folder;
    CTheDocument doc{2};
    CObjectID room;
    CObjectIDList subjects;
    CObjectID queue;
};

// One row of the filter table. The setter gets a page and filters that already hold their defaults
// and changes just what the row is about, so a wrong result points to that one value.
struct FilterCase {
    const char* name;
    std::function<void(CPackPageRecord&, QueueFilterValues&, QueueSourceFilter&)> set;
    bool passes;
};

} // namespace

// PassesFilter is called directly, without a view, on records that are never put into the queue.
// It reads the filter values from their globals, not from arguments, which is why the rows change
// those.
TEST_F(QueueViewTest, IncludesPageFollowsEveryFilterValue)
{
    // Rounded down, the OLE date is this day's midnight: 46000.7 gives 46000. It is taken once and
    // passed in, so a run that crosses midnight still judges the rows by one day.
    const double today = std::floor(COleDateTime::GetCurrentTime().m_dt);
    // The date rows show where the limits lie. With today at 46000 and 7 days, a page of 45992.5
    // passes and one of 45991.5 does not, so the count takes in the eighth day back. A range
    // ending on 45998 still passes 45998.25: the last day counts whole, not just its midnight. The
    // page of 45999.5 is past it.
    const FilterCase cases[] = {
        {"defaults pass every page", [](auto&, auto&, auto&) {}, true},
        {"group page needs the traditional bit", [](auto& r, auto& f, auto&) { r.PackType = 4; f.pageTypes = 1; }, false},
        {"composite page with its bit", [](auto& r, auto& f, auto&) { r.PackType = 5; f.pageTypes = 4; }, true},
        {"image page without its bit", [](auto& r, auto& f, auto&) { r.PackType = 6; f.pageTypes = 7; }, false},
        {"no page type at all", [](auto&, auto& f, auto&) { f.pageTypes = 0; }, false},
        {"printed copies need the printer output", [](auto&, auto& f, auto&) { f.outputs = 2; }, false},
        {"digital with copies passes any output",
         [](auto& r, auto& f, auto&) { r.Size1 = r.Size2 = 5; f.outputs = 0; }, true},
        {"digital without copies needs the digital output",
         [](auto& r, auto& f, auto&) { r.Size1 = r.Size2 = 5; r.Copies = 0; f.outputs = 1; }, false},
        {"printer compared exactly", [](auto& r, auto& f, auto&) { r.PrinterName = "ABC"; f.printer = "abc"; }, false},
        {"printer family matches", [](auto& r, auto& f, auto&) { r.PrinterFamily = "Fam"; f.printerFamily = "Fam"; }, true},
        {"delivery code ignores case", [](auto& r, auto& f, auto&) { r.DeliveryCode = "ABC"; f.deliveryCode = "abc"; }, true},
        {"source mask without the paper bit", [](auto& r, auto&, auto& s) { r.OrderSource = 2; s.sources = 1; }, false},
        {"queue set without the page's queue", [](auto&, auto&, auto& s) { s.queues = {"Q9"}; }, false},
        {"pre-order set listed", [](auto& r, auto&, auto& s) { r.OrderSource = 2; r.PreOrderSet = CObjectID("P1"); s.preOrderSets = {"P1"}; }, true},
        {"printed hidden by unprinted", [](auto& r, auto& f, auto&) { r.Flags = 2; f.status = 1; }, false},
        {"held hidden by unprinted too", [](auto& r, auto& f, auto&) { r.Flags = 1; f.status = 1; }, false},
        {"printed shown by printed", [](auto& r, auto& f, auto&) { r.Flags = 2; f.status = 2; }, true},
        {"today passes today", [](auto&, auto& f, auto&) { f.dateMode = 1; }, true},
        {"today fails yesterday", [](auto&, auto& f, auto&) { f.dateMode = 2; }, false},
        {"eight days ago within seven", [today](auto& r, auto& f, auto&) { f.dateMode = 3; f.Days() = 7; r.CreationTime = today - 8 + 0.5; }, true},
        {"nine days ago outside seven", [today](auto& r, auto& f, auto&) { f.dateMode = 3; f.Days() = 7; r.CreationTime = today - 9 + 0.5; }, false},
        {"inside a range", [today](auto& r, auto& f, auto&) { f.dateMode = 4; f.fromDate.m_dt = today - 3; f.toDate.m_dt = today - 2; r.CreationTime = today - 2 + 0.25; }, true},
        {"after a range", [today](auto& r, auto& f, auto&) { f.dateMode = 4; f.fromDate.m_dt = today - 3; f.toDate.m_dt = today - 2; r.CreationTime = today - 0.5; }, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both filters go back to their defaults for each row, since the setters write to the
        // globals and a value left by one row would decide the next.
        QueueFilterValues::Get().Reset();
        QueueFilterValues::Get().Days() = 7;
        QueueSourceFilter::Get() = QueueSourceFilter();
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[0]), CTypedKeyList(), {},
                               CTypedObjectID(), 1);
        // Noon, half a day from either midnight, keeps the rows that don't set a time well clear
        // of the day limits.
        record.CreationTime = today + 0.5;
        // The setter runs after the record is filled in, so that a row can replace the creation
        // time or the source given above.
        c.set(record, QueueFilterValues::Get(), QueueSourceFilter::Get());
        EXPECT_EQ(CQueueViewFiltered::PassesFilter(doc, record, today), c.passes);
    }
    // The folder filter takes the folder of the page's object.
    CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[0]), CTypedKeyList(), {},
                           CTypedObjectID(), 1);
    // Only the filter values are reset here. The source filter is at its defaults because the last
    // row of the table leaves it alone; a row added at the end that sets it would need a reset of
    // both.
    QueueFilterValues::Get().Reset();
    QueueFilterValues::Get().folder = room.Text();
    EXPECT_TRUE(CQueueViewFiltered::PassesFilter(doc, record, today));
    QueueFilterValues::Get().folder = QStringLiteral("elsewhere");
    EXPECT_FALSE(CQueueViewFiltered::PassesFilter(doc, record, today));
}

// Hidden, the view collects what happened instead of working on it: a pending rebuild for filter
// changes and the open job, a set of objects for changed items. Showing it settles all of that
// with a single rebuild.
TEST_F(QueueViewTest, ChangesWhileHiddenWaitForOneRebuildWhenShown)
{
    // The page is there before the view, so the zero cells below come from the view being hidden
    // and not from an empty queue.
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    auto view = MakeView(false);
    EXPECT_EQ(view->List()->GetCellCount(), 0);
    EXPECT_TRUE(view->IsRebuildPending());
    QueueFilterEvent filter;
    // Fired twice on purpose: the rebuild count further down must still go up by one.
    doc.FireEvent(filter);
    doc.FireEvent(filter);
    ChangeItemEvent changed(subjects[1]);
    doc.FireEvent(changed);
    EXPECT_EQ(view->DeferredChanges().count(CTypedObjectID(OT_SUBJECT, subjects[1])), 1u);
    // Hidden, the view answers no print command.
    QueueRequestEvent request;
    doc.FireEvent(request);
    EXPECT_FALSE(request.handled);
    // Compared as a difference, since the count that opening leaves behind is not what the test is
    // about.
    const int before = view->RebuildCount();
    view->SetModeActive(true);
    EXPECT_EQ(view->RebuildCount(), before + 1);
    EXPECT_FALSE(view->IsRebuildPending());
    EXPECT_TRUE(view->DeferredChanges().empty());
    EXPECT_EQ(view->List()->GetCellCount(), 1);
    // The same request serves again because the hidden view left it unhandled; shown, the view
    // takes it and puts in its one page.
    doc.FireEvent(request);
    EXPECT_TRUE(request.handled);
    EXPECT_EQ(request.keys.size(), 1);
}

// Covers a page that arrives while the view is shown: the filter is asked then and there, and a
// page that passes gets a cell and the selection without a rebuild.
TEST_F(QueueViewTest, AddedPagesGetCellsOnlyWhenIncludedAndTheEmptyViewAnswersNone)
{
    auto view = MakeView();
    QueueSelectionRequestEvent none;
    doc.FireEvent(none);
    // Handled with the kind None is an answer of its own: a view is showing but has nothing
    // selected, unlike a request that no view took.
    EXPECT_TRUE(none.handled);
    EXPECT_EQ(none.kind, QueueSelectionRequestEvent::None);
    // Changed without firing a QueueFilterEvent, so the view does not rebuild; the new value takes
    // effect when the next page is added.
    QueueFilterValues::Get().status = QueueFilterValues::StatusPrinted;
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    EXPECT_EQ(view->List()->GetCellCount(), 0);
    QueueFilterValues::Get().status = QueueFilterValues::StatusAll;
    const CObjectID page = AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]));
    // One cell and not two: the first page was turned away when it came, and setting the status
    // back does not fetch it without a filter event.
    ASSERT_EQ(view->List()->GetCellCount(), 1);
    // The new cell is the selection.
    QueueSelectionRequestEvent one;
    doc.FireEvent(one);
    EXPECT_EQ(one.kind, QueueSelectionRequestEvent::One);
    EXPECT_EQ(one.key, page);
}

// Asks for the caption of records that are not in the queue, so each part can be changed by
// itself. The parts follow the job's sort keys, and a digital page ends with its address or a mark
// for a missing or bad one.
TEST_F(QueueViewTest, CaptionsFollowTheSortKeysWithTheEmailMarks)
{
    auto view = MakeView();
    CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_FOLDER, room), CTypedKeyList(), {},
                           CTypedObjectID(), 3);
    record.OrderKey = QStringLiteral("O7");
    record.DeliveryCode = QStringLiteral("DX");
    const QString name = doc.GetObjectDisplayName(record.PageObject);
    // With an empty name the comparisons below would no longer show where the object's name stands
    // in the caption.
    ASSERT_FALSE(name.isEmpty());
    const QString dot = QStringLiteral(" \u00B7 ");
    // No sort keys: object, description (empty), order, then the copies and the delivery code.
    EXPECT_EQ(view->CaptionText(record, nullptr), name + dot + dot + QStringLiteral("#O7 x 3") + dot + QStringLiteral("*DX"));
    // A single copy gets no count: "#O7 x 3" becomes plain "#O7" in the next caption.
    record.Copies = 1;
    CQueueSort sort;
    sort.keys[0].type = CObjectsSort::ExtraTypeBase;
    sort.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::DeliveryCode);
    sort.keys[1].type = CObjectsSort::ExtraTypeBase;
    sort.keys[1].field = CQueueSort::GetFieldToken(CQueueSort::Order);
    sort.keys[2].type = 1;
    // The caption reads the job's sort at each call, so the new keys show at once. Delivery code,
    // order, object gives "*DX", "#O7" and the name in that order, and the closing dot comes
    // before the empty description.
    doc.SetPackQueueSorts(sort);
    EXPECT_EQ(view->CaptionText(record, nullptr), QStringLiteral("*DX") + dot + QStringLiteral("#O7") + dot + name + dot);
    // A digital page without an address and a main object that is not a subject.
    CPackPageRecord digital(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_FOLDER, room), CTypedKeyList(), {},
                            CTypedObjectID(), 0);
    // The sizes make the page digital, which adds the arrow and the address. The checks below look
    // at the caption's end alone, because its beginning still follows the sort set above.
    digital.Size1 = digital.Size2 = 4;
    EXPECT_TRUE(view->CaptionText(digital, nullptr).endsWith(QStringLiteral(" ->  **(MISSING EMAIL)**")));
    digital.Email = QStringLiteral("not an address");
    EXPECT_TRUE(view->CaptionText(digital, nullptr).endsWith(QStringLiteral(" -> not an address **(INVALID EMAIL)**")));
    digital.Email = QStringLiteral("lab@example.com");
    EXPECT_TRUE(view->CaptionText(digital, nullptr).endsWith(QStringLiteral(" -> lab@example.com")));
    // A paper-order customer shows by name only.
    CCustomer customer;
    customer.Lastname = QStringLiteral("Doe");
    customer.Firstname = QStringLiteral("Jo");
    const CObjectID who = doc.AddCustomer(customer);
    CPackPageRecord owned(CPackPageRecord::ObjectPack, queue, CTypedObjectID(), CTypedKeyList(), {},
                          CTypedObjectID(OT_CUSTOMER, who), 1);
    // The source decides the form of the customer: "[Doe, Jo]" on a paper order, "[C1: Doe, Jo]"
    // with the key once the same record is an online one.
    owned.OrderSource = CPackPageRecord::SourcePaper;
    owned.CustomerKey = QStringLiteral("C1");
    EXPECT_TRUE(view->CaptionText(owned, nullptr).contains(QStringLiteral("[Doe, Jo]")));
    owned.OrderSource = CPackPageRecord::SourceOnline;
    EXPECT_TRUE(view->CaptionText(owned, nullptr).contains(QStringLiteral("[C1: Doe, Jo]")));
    // A sheet page of an unknown plate shows only its plate text.
    CPackPageRecord sheet(CPackPageRecord::Sheet, queue, CTypedObjectID(OT_SUBJECT, subjects[0]), CTypedKeyList(), {},
                          CTypedObjectID(), 2);
    // The whole caption is compared here, so neither the subject nor the two copies may appear
    // beside the text of the unknown plate.
    sheet.SheetDesign.Item = QStringLiteral("Nowhere");
    EXPECT_EQ(view->CaptionText(sheet, nullptr), QStringLiteral("unknown layout: Nowhere"));
}

// Follows three pages through the commands, counting the events that the job sends and the
// questions asked. The counts matter as much as the end state: they show that pages are handled
// singly and that removal is wrapped in one bulk.
TEST_F(QueueViewTest, HoldReleaseReprintAndRemoveChangeTheSelectedPages)
{
    QStringList messages;
    // The responder reads this variable at each message box, so changing it later in the test
    // changes the user's answer from then on.
    int answer = IDYES;
    ScopedMessageBoxResponder responder{[&](const QString&, const QString& text, UINT) {
        messages << text;
        return answer;
    }};
    const CObjectID a = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    const CObjectID b = AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]));
    const CObjectID paper = AddPage(CTypedObjectID(OT_SUBJECT, subjects[2]), QString(), CPackPageRecord::SourcePaper);
    auto view = MakeView();
    ASSERT_EQ(view->List()->GetCellCount(), 3);
    // No page is selected in a newly opened view. The view still says that Hold is its command by
    // returning true, and shows that it can't be used by disabling the action.
    QAction probe;
    EXPECT_TRUE(view->OnUpdateCommand(QueueCmd::Hold, &probe));
    EXPECT_FALSE(probe.isEnabled());
    int statusEvents = 0, removeEvents = 0, bulkEvents = 0;
    // Counts the job's events by type; a failed dynamic_cast adds 0 and a match adds 1. The
    // beginning and the end of a bulk share one counter, so a complete bulk counts 2.
    struct Counter : EventSink {
        int *status, *removed, *bulk;
        void OnEvent(EventSource*, Event* event) override
        {
            *status += dynamic_cast<QueueStatusEvent*>(event) != nullptr;
            *removed += dynamic_cast<QueueRemoveEvent*>(event) != nullptr;
            *bulk += dynamic_cast<QueueMultipleBeginEvent*>(event) != nullptr || dynamic_cast<QueueMultipleEndEvent*>(event) != nullptr;
        }
    } counter;
    counter.status = &statusEvents;
    counter.removed = &removeEvents;
    counter.bulk = &bulkEvents;
    doc.Advise(&counter);
    view->SelectAll(true);
    view->OnCommand(QueueCmd::Hold);
    EXPECT_TRUE(doc.IsPackPageHeld(a) && doc.IsPackPageHeld(b) && doc.IsPackPageHeld(paper));
    // One status event for each of the three pages; Release adds three more, which makes six.
    EXPECT_EQ(statusEvents, 3);
    view->OnCommand(QueueCmd::Release);
    EXPECT_FALSE(doc.IsPackPageHeld(a) || doc.IsPackPageHeld(b) || doc.IsPackPageHeld(paper));
    EXPECT_EQ(statusEvents, 6);
    doc.SetPackPagePrinted(a, true);
    view->OnCommand(QueueCmd::Reprint);
    EXPECT_FALSE(doc.IsPackPagePrinted(a));
    // Marking the page printed and Reprint together bring two events, from 6 to 8. Reprint
    // therefore does not send one for each of the three selected pages, two of which were never
    // printed.
    EXPECT_EQ(statusEvents, 8);
    // Remove needs the list's focus; No changes nothing; Yes keeps the paper order's page.
    EXPECT_FALSE(view->OnCommand(QueueCmd::Remove));
    view->show();
    view->List()->setFocus();
    QApplication::processEvents();
    // Some platforms give a test window no focus, and without it Remove does nothing; by here the
    // other commands have been checked, so only the removal is skipped.
    if (!view->List()->hasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    answer = IDNO;
    EXPECT_TRUE(view->OnCommand(QueueCmd::EditDelete));
    EXPECT_EQ(doc.GetAllQueuePages().size(), 3);
    answer = IDYES;
    // Selected afresh, so that the removal does not depend on what the refused one left selected.
    view->SelectAll(true);
    view->OnCommand(QueueCmd::Remove);
    EXPECT_EQ(doc.GetAllQueuePages(), CObjectIDList({paper}));
    // The two pages made by the program go, with one event each; the paper order's page sends
    // none. The bulk count of 2 is a single beginning and end around both.
    EXPECT_EQ(removeEvents, 2);
    EXPECT_EQ(bulkEvents, 2);
    EXPECT_EQ(view->List()->GetCellCount(), 1);
    EXPECT_EQ(view->List()->GetSelectedCount(), 0);
    // The question answered No, the question answered Yes, and the notice about the page that had
    // to stay.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.back(), QStringLiteral("Some pages cannot be deleted."));
}

// A find selects all its pages at first and keeps them as a list; Next and Previous then narrow
// the selection to one page at a time. Scans select pages by way of the subject they name.
TEST_F(QueueViewTest, FindsWalkInViewOrderAndScansSelectTheirPages)
{
    // Keys 12 and 12a belong to the first subject, so a find by subject must pick pages that are
    // not neighbours, and a find by order must tell 12, 123 and 12a from 13.
    const CObjectID first = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]), QStringLiteral("12"));
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]), QStringLiteral("123"));
    const CObjectID third = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]), QStringLiteral("12a"));
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[2]), QStringLiteral("13"));
    auto view = MakeView();
    view->SetBeeper([] {});
    ASSERT_TRUE(view->FindSubject(subjects[0]));
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({first, third}));
    // After a find no page is current yet: Next goes to the first page found, not the second, and
    // Previous has nowhere to go.
    EXPECT_TRUE(view->CanFindNext());
    EXPECT_FALSE(view->CanFindPrevious());
    view->FindNext();
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({first}));
    view->FindNext();
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({third}));
    EXPECT_FALSE(view->CanFindNext());
    view->FindPrevious();
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({first}));
    // Order keys by their beginning; the walk starts where the text would stand without regard to
    // case, but the beginning must match with case.
    EXPECT_TRUE(view->FindOrder(QStringLiteral("12")));
    // "12" begins 12, 123 and 12a but not 13, hence three pages.
    EXPECT_EQ(view->FindList().size(), 3u);
    EXPECT_TRUE(view->FindOrder(QStringLiteral("12a")));
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({third}));
    EXPECT_FALSE(view->FindOrder(QStringLiteral("12A")));
    EXPECT_EQ(view->List()->GetSelectedCount(), 0);
    EXPECT_FALSE(view->FindSubject(CObjectID(QStringLiteral("nobody"))));
    EXPECT_EQ(view->List()->GetSelectedCount(), 0);
    // A failed find leaves nothing behind to walk through, although the find before it had a
    // result.
    EXPECT_FALSE(view->CanFindNext() || view->CanFindPrevious());
    // A scanned subject key selects that subject's pages; an unknown one only beeps.
    int beeps = 0;
    view->SetBeeper([&beeps] { ++beeps; });
    doc.SetSubjectKey(subjects[2], QStringLiteral("K3"));
    // Makes sure that the job itself knows the new key, so that a failure below lies with the
    // view.
    ASSERT_EQ(doc.FindSubjectByKey(QStringLiteral("K3")), subjects[2]);
    BCKeyEvent scan(QStringLiteral("K3"));
    // Scans come from the program source, not from the job; the view hears them because the
    // fixture put its own source in place before the view was made.
    program.FireEvent(&scan);
    EXPECT_EQ(view->List()->GetSelectedCount(), 1);
    BCKeyEvent unknown(QStringLiteral("nothing"));
    program.FireEvent(&unknown);
    EXPECT_EQ(beeps, 1);
    // A removed current cell resets the current index.
    view->FindSubject(subjects[0]);
    view->FindNext();
    // Deleted through the job while it is the current page of the find: the view drops it from the
    // list of two, leaving one, and no page is current any more.
    doc.DeletePackPage(first);
    EXPECT_EQ(view->FindIndex(), -1);
    EXPECT_EQ(view->FindList().size(), 1u);
}

// Entry order is a, b; with a printed, the printer status puts b first. The two modes thus give
// opposite orders, and neither result can be the cells simply left as they stood.
TEST_F(QueueViewTest, SortModesOrderTheCells)
{
    const CObjectID a = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    const CObjectID b = AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]));
    auto view = MakeView();
    doc.SetPackPagePrinted(a, true);
    view->OnCommand(QueueCmd::SortByPrinterStatus);
    EXPECT_EQ(view->CellKeys(), CObjectIDList({b, a}));
    QAction probe;
    view->OnUpdateCommand(QueueCmd::SortByPrinterStatus, &probe);
    EXPECT_TRUE(probe.isChecked());
    view->OnCommand(QueueCmd::SortByTime);
    EXPECT_EQ(view->CellKeys(), CObjectIDList({a, b}));
}

// This view follows the queue selected elsewhere and shows nothing until an event names one. Of
// that queue it takes the program's own pages, and those of paper orders when asked to.
TEST_F(QueueViewTest, TheObjectViewShowsTheSelectedQueueOnly)
{
    const CObjectID mine = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    const CObjectID paper = AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]), QString(), CPackPageRecord::SourcePaper);
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[2]), QString(), CPackPageRecord::SourceOnline);
    CQueueViewObject view{DocumentPtr(&doc)};
    ASSERT_TRUE(view.Create());
    view.OnDocumentOpened();
    view.SetModeActive(true);
    EXPECT_EQ(view.List()->GetCellCount(), 0);
    QueuesSelectedEvent selected(queue);
    doc.FireEvent(selected);
    // All three pages are in the selected queue; the paper and the online one are left out because
    // of their source.
    EXPECT_EQ(view.CellKeys(), CObjectIDList({mine}));
    view.OnCommand(QueueCmd::AlsoPaperOrders);
    EXPECT_EQ(view.CellKeys().size(), 2);
    EXPECT_TRUE(view.CellKeys().contains(paper));
    // The event names the queues that went; a queue other than the one shown must not empty the
    // view.
    QueuesRemovedEvent other(CObjectID(QStringLiteral("another")));
    doc.FireEvent(other);
    EXPECT_EQ(view.CellKeys().size(), 2);
    QueuesRemovedEvent removed(queue);
    doc.FireEvent(removed);
    EXPECT_EQ(view.List()->GetCellCount(), 0);
}

// Goes through the real mouse and key events of the list, so that the way from the widget to the
// view's command is covered too. The answer is No throughout, which leaves the page in the queue.
TEST_F(QueueViewTest, AClickSelectsACellAndTheDeleteKeyAsksOnlyWithASelection)
{
    QStringList messages;
    ScopedMessageBoxResponder responder{[&](const QString&, const QString& text, UINT) {
        messages << text;
        return IDNO;
    }};
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    auto view = MakeView();
    view->show();
    // The window must be laid out before a cell's rectangle is asked for and clicked.
    QApplication::processEvents();
    int changes = 0;
    struct Counter : EventSink {
        int* count;
        void OnEvent(EventSource*, Event* event) override
        {
            *count += dynamic_cast<QueueSelectionChangeEvent*>(event) != nullptr;
        }
    } counter;
    counter.count = &changes;
    doc.Advise(&counter);
    view->List()->setFocus();
    QTest::keyClick(view->List(), Qt::Key_Delete);
    EXPECT_TRUE(messages.isEmpty());
    const QRect cell = view->List()->GetCellRect(0);
    QTest::mouseClick(view->List(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(view->List()->GetSelectedCount(), 1);
    // At least one event is asked for, not an exact number, as how many changes a click reports is
    // not the point.
    EXPECT_GT(changes, 0);
    if (!view->List()->hasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    QTest::keyClick(view->List(), Qt::Key_Delete);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("Are you sure you want to delete these pages?"));
    EXPECT_EQ(doc.GetAllQueuePages().size(), 1);
}

// Checks drawing by single pixels: first an empty place in the list, then the caption's box,
// painted straight onto an image with the held and printed marks on and off.
TEST_F(QueueViewTest, EmptyPositionsShowTheVoidColourAndTheBoxShowsHeldAndPrinted)
{
    auto view = MakeView();
    view->show();
    QApplication::processEvents();
    const QImage empty = view->List()->grab().toImage();
    const QRect first = view->List()->GetCellRect(0);
    EXPECT_EQ(empty.pixelColor(first.center()), QColor(0xE0, 0xE0, 0xE0));

    CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_FOLDER, room), CTypedKeyList(), {},
                           CTypedObjectID(), 1);
    QImage strip(200, 40, QImage::Format_RGB32);
    // Qt::gray is (160, 160, 164), so neither white nor the mark's grey of 0x80 read below can be
    // the background showing through.
    strip.fill(Qt::gray);
    {
        // The painter must be finished before the image is read, which the inner block sees to.
        QPainter painter(&strip);
        view->DrawCellCaption(painter, strip.rect(), -1, record, true, true);
    }
    // The box: at half a horizontal base unit, 4.5/8 of the vertical one square, centred.
    const DialogBaseUnits base = GetDialogBaseUnits();
    // With base units 8 wide and 16 high, the size is 16 * 4.5 / 8 = 9, left is 8 * 2 / 4 = 4 and
    // top is (40 - 9) / 2 = 15, so the box runs from (4, 15) to (12, 23). The points looked at are
    // then (4, 16) on the edge, (11, 21) lower right, (8, 16) upper middle and (8, 19) in the
    // middle.
    const int size = int(base.height * 4.5 / 8);
    const int left = int(base.width * 2 / 4);
    const int top = (strip.height() - size) / 2;
    const int right = left + size - 1, bottom = top + size - 1;
    // In a smaller box the points at the edge, inside the triangles and at the crossing would fall
    // together.
    ASSERT_GT(size, 5);
    EXPECT_EQ(strip.pixelColor(left, top + 1), QColor(Qt::black));
    // Held and printed together: the lower right triangle is grey, the upper middle white (between
    // the two diagonals) and the middle black where they cross.
    EXPECT_EQ(strip.pixelColor(right - 1, bottom - 2), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(strip.pixelColor(left + size / 2, top + 1), QColor(Qt::white));
    EXPECT_EQ(strip.pixelColor(left + (size - 1) / 2, top + (size - 1) / 2), QColor(Qt::black));
    // Neither: no marks inside.
    QImage plain(200, 40, QImage::Format_RGB32);
    plain.fill(Qt::gray);
    {
        QPainter painter(&plain);
        view->DrawCellCaption(painter, plain.rect(), -1, record, false, false);
    }
    // The same two places that held the grey triangle and the crossing are white when neither mark
    // is drawn.
    EXPECT_EQ(plain.pixelColor(right - 1, bottom - 2), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(left + (size - 1) / 2, top + (size - 1) / 2), QColor(Qt::white));
}

// The page's object is the same pupil both times and just the owner changes, so the two results
// show that the owner decides which address is used.
TEST_F(QueueViewTest, ACustomerThatStandsForASubjectTakesTheSubjectsAddress)
{
    auto view = MakeView();
    const CObjectID emailField = FindEmailField(doc.GetDetailFields().itemFields);
    ASSERT_FALSE(emailField.IsEmpty());
    CDetailsValues values;
    values.SetValue(emailField, Variant(QStringLiteral("kid@example.com")));
    const CObjectID pupil = doc.CreateSubject(room, QStringLiteral("Pupil M"), values, QStringLiteral("SM"));
    CCustomer customer;
    // "Subject#" followed by SM, the key the pupil was created with, ties this customer to the
    // pupil. Its own address differs from the pupil's, so the caption tells which one was taken.
    customer.Username = QStringLiteral("Subject#SM");
    customer.Email = QStringLiteral("parent@example.com");
    const CObjectID who = doc.AddCustomer(customer);
    CPackPageRecord digital(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, pupil), CTypedKeyList(), {},
                            CTypedObjectID(OT_CUSTOMER, who), 0);
    digital.Size1 = digital.Size2 = 4;
    EXPECT_TRUE(view->CaptionText(digital, nullptr).endsWith(QStringLiteral(" -> kid@example.com")))
        << view->CaptionText(digital, nullptr).toStdString();
    // Any other customer gives its own address.
    CCustomer parent;
    parent.Email = QStringLiteral("parent@example.com");
    const CObjectID other = doc.AddCustomer(parent);
    digital.Owner = CTypedObjectID(OT_CUSTOMER, other);
    EXPECT_TRUE(view->CaptionText(digital, nullptr).endsWith(QStringLiteral(" -> parent@example.com")));
}

// The list of found pages must be put in order again together with the cells, with the current
// page keeping its place by key and not by number.
TEST_F(QueueViewTest, ANewSortOrderKeepsTheFindWalkInViewOrder)
{
    const CObjectID a = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[1]));
    const CObjectID c = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    auto view = MakeView();
    view->OnCommand(QueueCmd::SortByTime);
    ASSERT_TRUE(view->FindSubject(subjects[0]));
    view->FindNext();
    ASSERT_EQ(view->SelectedKeys(), CObjectIDList({a}));
    // Printed, the current page moves behind the other: Next has nothing left, Previous goes there.
    doc.SetPackPagePrinted(a, true);
    view->OnCommand(QueueCmd::SortByPrinterStatus);
    // The find had a at 0 and c at 1. Sorted with a printed, c comes before a, so the same current
    // page now has index 1, the last.
    EXPECT_EQ(view->FindIndex(), 1);
    EXPECT_FALSE(view->CanFindNext());
    ASSERT_TRUE(view->CanFindPrevious());
    view->FindPrevious();
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({c}));
}

// The numbers must last beyond the view that set them: they are looked up in the profile once it
// is gone, then read by a second view.
TEST_F(QueueViewTest, TheFilteredViewKeepsItsCellArrangementUnderItsOwnNames)
{
    const QString section = CQueueView::QueueListSection();
    {
        auto view = MakeView();
        // 5 and 4 differ from each other and from the usual 2, so swapped or default numbers would
        // show.
        view->Arrange().NoAcross = 5;
        view->Arrange().NoDown = 4;
    }
    // The fallback of 0 makes a value that was never stored fail here.
    EXPECT_EQ(int(GetProfileInt(section, QStringLiteral("CellFilteredNoAcross"), 0)), 5);
    EXPECT_EQ(int(GetProfileInt(section, QStringLiteral("CellFilteredNoDown"), 0)), 4);
    auto again = MakeView();
    EXPECT_EQ(again->Arrange().NoAcross, 5);
    EXPECT_EQ(again->Arrange().NoDown, 4);
    // The later views of this run start from the usual arrangement.
    again->Arrange().NoAcross = again->Arrange().NoDown = 2;
}

// Folder, layout and entry time each give a different order for the same three pages, and the
// queue order serves both as a mode of its own and to settle ties in the others.
TEST_F(QueueViewTest, EachSortModeOrdersByItsKeyAndTiesFollowTheQueueOrder)
{
    // By character code "B-room" would come before "a-room"; without regard to case it comes
    // after, which is what the folder row expects.
    const CObjectID upper = doc.CreateFolder(CObjectID(), QStringLiteral("B-room"), CDetailsValues(), QStringLiteral("B"));
    const CObjectID lower = doc.CreateFolder(CObjectID(), QStringLiteral("a-room"), CDetailsValues(), QStringLiteral("A"));
    const CObjectID inB = doc.CreateSubject(upper, QStringLiteral("Pupil B"), CDetailsValues(), QStringLiteral("SB"));
    const CObjectID inA = doc.CreateSubject(lower, QStringLiteral("Pupil A"), CDetailsValues(), QStringLiteral("SA"));
    const CObjectID loose = doc.CreateSubject(CObjectID(), QStringLiteral("Pupil L"), CDetailsValues(), QStringLiteral("SL"));
    auto add = [this](const CObjectID& subject, const char* layout, int sequence) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(), {},
                               CTypedObjectID(), 1);
        record.Layout = QString::fromLatin1(layout);
        record.Sequence = sequence;
        return doc.AddToQueue(record);
    };
    // As unsigned 32-bit numbers the sequences -1, 5 and 7 are 4294967295, 5 and 7, so b comes
    // last by entry time although it was added first.
    const CObjectID b = add(inB, "L1", -1);
    const CObjectID a = add(inA, "L2", 5);
    const CObjectID l = add(loose, "L1", 7);
    ASSERT_TRUE(doc.GetObjectFolder(CTypedObjectID(OT_SUBJECT, loose)).IsEmpty());
    auto view = MakeView();
    // The job is asked how the two pages on L1 compare, so the layout row holds whatever the
    // default queue sort puts first.
    const CObjectIDList tied = doc.CompareQueuePages(b, l) < 0 ? CObjectIDList({b, l}) : CObjectIDList({l, b});
    struct Case {
        const char* name;
        UINT command;
        CObjectIDList order;
    };
    const Case cases[] = {
        // No folder first, then the folders' names without regard to case.
        {"folder", QueueCmd::SortByFolder, {l, a, b}},
        {"layout, the tie in queue order", QueueCmd::SortByLayout, {tied[0], tied[1], a}},
        // Sequences compare unsigned: -1 is the largest.
        {"entry time", QueueCmd::SortByTime, {a, l, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->OnCommand(c.command);
        EXPECT_EQ(view->CellKeys(), c.order);
    }
    view->OnCommand(QueueCmd::SortByImage);
    const CObjectIDList keys = view->CellKeys();
    ASSERT_EQ(keys.size(), 3);
    // Strictly below zero for each pair of neighbours: these three pages have no ties, so the
    // order is the only right one.
    for (int i = 0; i + 1 < keys.size(); ++i)
        EXPECT_LT(doc.CompareQueuePages(keys[i], keys[i + 1]), 0);
}

// Unlike the object view, the filtered one is not bound to a selected queue; the source filter's
// set of queues decides, and it is read again when a filter event comes.
TEST_F(QueueViewTest, TheFilteredViewShowsThePagesOfEveryQueueThatPassesAndRebuildsOnAFilterChange)
{
    const CObjectID lab = doc.AddPackQueue(QStringLiteral("Lab"), QString());
    const CObjectID mine = AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    CPackPageRecord record(CPackPageRecord::ObjectPack, lab, CTypedObjectID(OT_SUBJECT, subjects[1]), CTypedKeyList(), {},
                           CTypedObjectID(), 1);
    const CObjectID other = doc.AddToQueue(record);
    auto view = MakeView();
    EXPECT_EQ(view->CellKeys().size(), 2);
    EXPECT_TRUE(view->CellKeys().contains(mine) && view->CellKeys().contains(other));
    QueueSourceFilter::Get().queues = {lab.Text()};
    QueueFilterEvent changed;
    // Setting the global alone changes nothing on screen; the event is what makes the shown view
    // rebuild.
    doc.FireEvent(changed);
    EXPECT_EQ(view->CellKeys(), CObjectIDList({other}));
    QueueSourceFilter::Get().queues = {QStringLiteral("*")};
    QueueFilterValues::Get().status = QueueFilterValues::StatusPrinted;
    doc.FireEvent(changed);
    // Neither page has been printed, so the status empties the view.
    EXPECT_EQ(view->List()->GetCellCount(), 0);
}

// Here the scan carries the value of the subjects' identifier field, not a subject key. The view
// acts when exactly one subject has it; none and several both end in a beep.
TEST_F(QueueViewTest, AScannedIdentifierSelectsItsOneSubjectsPagesAndOnlyBeepsWhenShared)
{
    const CObjectID idField = FindIdField(doc.GetDetailFields().itemFields);
    ASSERT_FALSE(idField.IsEmpty());
    CDetailsValues values;
    values.SetValue(idField, Variant(QStringLiteral("ID-7")));
    const CObjectID pupil = doc.CreateSubject(room, QStringLiteral("Pupil 7"), values, QStringLiteral("S7"));
    // Both twins get this same value, so the lookup finds two subjects and has no single one to
    // select.
    CDetailsValues shared;
    shared.SetValue(idField, Variant(QStringLiteral("TWIN")));
    doc.CreateSubject(room, QStringLiteral("Twin 1"), shared, QStringLiteral("T1"));
    doc.CreateSubject(room, QStringLiteral("Twin 2"), shared, QStringLiteral("T2"));
    // A page of another subject, so that a scan selecting everything would be noticed.
    AddPage(CTypedObjectID(OT_SUBJECT, subjects[0]));
    const CObjectID page = AddPage(CTypedObjectID(OT_SUBJECT, pupil));
    auto view = MakeView();
    int beeps = 0;
    view->SetBeeper([&beeps] { ++beeps; });
    // Starts from no selection, so the page selected below can come from the scan alone.
    view->SelectAll(false);
    BCSubjectEvent scan(QStringLiteral("ID-7"));
    program.FireEvent(&scan);
    EXPECT_EQ(view->SelectedKeys(), CObjectIDList({page}));
    EXPECT_EQ(beeps, 0);
    BCSubjectEvent twins(QStringLiteral("TWIN"));
    program.FireEvent(&twins);
    BCSubjectEvent nobody(QStringLiteral("NOBODY"));
    program.FireEvent(&nobody);
    EXPECT_EQ(beeps, 2);
    // Hidden, the view leaves scans to the mode that shows.
    view->SetModeActive(false);
    program.FireEvent(&nobody);
    EXPECT_EQ(beeps, 2);
}

// The expected order is made by running the list's sorting steps over the job's own comparison of
// two pages. Since that sort does not keep ties in place, the start order matters as well, and
// each check hands in the order the cells had before.
TEST_F(QueueViewTest, TheQueueOrderSortPlacesTheCellsWhereThePairwiseComparisonWould)
{
    for (const COrderRecord& order : queuetest::FourOrders())
        doc.ImportOnlineOrder(order);
    // Scrambled against the queue order; the pages without an order on layout L1 at stamp 4 tie
    // under both sorts below (by subject under the order-first one), and are spread apart.
    using Placed = queuetest::PlacedPage;
    // Eight of the 24 pages are on L1 at stamp 4 without an order: four of the first subject,
    // three of the second, one of the third. Ordered by subject that leaves 3 + 2 = 5 neighbouring
    // ties. One page names an item its order does not have, so that case is placed too.
    const Placed placed[] = {
        {0, "", "", "L1", 4},          {1, "O1", "O1-2", "L2", 3},    {2, "O3", "O3-2", "L1", 1},    {0, "", "", "L2", 2},
        {1, "", "", "L1", 4},          {0, "O1", "O1-2", "L1", 0},    {2, "O2", "O2-1", "L1", 4},    {0, "", "", "L1", 4},
        {1, "O4", "O4-1", "L2", 2},    {2, "O1", "O1-1", "L2", 1},    {1, "", "", "L1", 4},          {0, "O3", "O3-1", "L1", 3},
        {2, "O1", "missing", "L1", 2}, {0, "", "", "L1", 4},          {1, "O1", "O1-3", "L2", 0},    {2, "", "", "L1", 1},
        {0, "O2", "O2-1", "L2", 4},    {1, "", "", "L1", 4},          {2, "O1", "O1-2", "L1", 3},    {0, "", "", "L1", 4},
        {2, "O3", "O3-2", "L2", 2},    {1, "", "", "L2", 4},          {0, "O4", "O4-1", "L1", 1},    {2, "", "", "L1", 4},
    };
    for (const Placed& p : placed) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[p.subject]),
                               CTypedKeyList(), {}, CTypedObjectID(), 1);
        record.OrderKey = QString::fromLatin1(p.order);
        record.OrderItemKey = QString::fromLatin1(p.item);
        record.Layout = QString::fromLatin1(p.layout);
        record.Sequence = p.stamp;
        doc.AddToQueue(record);
    }
    // The list's own sort over the pairwise comparison, from the given order.
    const auto pairwise = [this](CObjectIDList keys) { return queuetest::PairwiseShellSort(doc, std::move(keys)); };
    // Counts neighbours that compare as equal. Without enough of them any correct sort would give
    // the expected list, and the placing of ties would go untested.
    const auto ties = [this](const CObjectIDList& keys) {
        int count = 0;
        for (int i = 0; i + 1 < keys.size(); ++i)
            count += doc.CompareQueuePages(keys[i], keys[i + 1]) == 0;
        return count;
    };
    CQueueSort orderFirst;
    orderFirst.keys[0].type = CObjectsSort::ExtraTypeBase;
    orderFirst.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Order);
    orderFirst.keys[1].type = CObjectsSort::Subject;

    // A new view places the pages it finds in their key order, then sorts them.
    CObjectIDList found = doc.GetAllQueuePages();
    ASSERT_EQ(found.size(), int(std::size(placed)));
    // The start order must be the view's own, or the ties would be expected in other places.
    std::sort(found.begin(), found.end(), ObjectIDOrder());
    auto view = MakeView();
    EXPECT_EQ(view->CellKeys(), pairwise(found));
    EXPECT_GE(ties(view->CellKeys()), 4);
    // The selection goes with its cells.
    view->SelectAll(false);
    // Remembered by key, since the numbers 3 and 17 belong to other pages after the next sort.
    const CObjectID chosen[] = {view->CellKeys()[3], view->CellKeys()[17]};
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(3), true);
    view->List()->SetSelected(COwnerCellCtl::CellRef::Index(17), true);

    struct Case {
        const char* name;
        CQueueSort sort;
    };
    const Case cases[] = {{"order first", orderFirst}, {"the default queue sort", CQueueSort()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new queue sort sorts the cells from where they stand.
        const CObjectIDList before = view->CellKeys();
        doc.SetPackQueueSorts(c.sort);
        // Worked out after the new sort is set, because the comparison uses the sort the job has
        // at that moment; the start order was taken before it.
        const CObjectIDList sorted = pairwise(before);
        EXPECT_EQ(view->CellKeys(), sorted);
        // The sort must really have moved cells, or a view that ignored the change would pass.
        EXPECT_NE(sorted, before);
        EXPECT_GE(ties(sorted), 2);
        // And back from another mode's order.
        view->OnCommand(QueueCmd::SortByTime);
        const CObjectIDList byTime = view->CellKeys();
        ASSERT_NE(byTime, sorted);
        view->OnCommand(QueueCmd::SortByImage);
        EXPECT_EQ(view->CellKeys(), pairwise(byTime));
        const CObjectIDList selected = view->SelectedKeys();
        using KeySet = std::set<CObjectID, ObjectIDOrder>;
        // Compared as sets, since the selected keys may come in another order than they were
        // chosen in.
        EXPECT_EQ(KeySet(selected.begin(), selected.end()), KeySet(std::begin(chosen), std::end(chosen)));
    }
}

// Two orders of one moment: their pages compare by stamp across the two orders and by component
// within each, which goes round in a circle (O3-1 at stamp 3 before O3-2 at stamp 1 before O4-1 at
// stamp 1 before O3-1); the view places them as the list's sort over the pairs does.
TEST_F(QueueViewTest, PagesOfOrdersOfOneMomentGoWhereThePairwiseSortPutsThem)
{
    // One moment for both orders, so their creation times cannot tell them apart and the
    // comparison falls back to the stamps.
    const QDateTime moment(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC);
    doc.ImportOnlineOrder(testenv::SubjectItemsOrder(QStringLiteral("O3"), moment, QStringLiteral("S1"),
                                                     {QStringLiteral("O3-1"), QStringLiteral("O3-2")}));
    doc.ImportOnlineOrder(testenv::SubjectItemsOrder(QStringLiteral("O4"), moment, QStringLiteral("S1"), {QStringLiteral("O4-1")}));
    const struct {
        const char* order;
        const char* item;
        int stamp;
    } placed[] = {{"O4", "O4-1", 1}, {"O3", "O3-1", 3}, {"O3", "O3-2", 1}, {"O4", "O4-1", 2}, {"O3", "O3-2", 2},
                  {"O3", "O3-1", 0}, {"O4", "O4-1", 3}, {"O3", "O3-1", 2}, {"O3", "O3-2", 0}, {"O4", "O4-1", 0}};
    for (const auto& p : placed) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[0]), CTypedKeyList(), {},
                               CTypedObjectID(), 1);
        record.OrderKey = QString::fromLatin1(p.order);
        record.OrderItemKey = QString::fromLatin1(p.item);
        record.Sequence = p.stamp;
        doc.AddToQueue(record);
    }
    // With a comparison that goes in a circle no order has all its pairs right, so checking
    // neighbours would prove nothing. The same steps from the same start are the one definition of
    // the expected result.
    const auto pairwise = [this](CObjectIDList keys) { return queuetest::PairwiseShellSort(doc, std::move(keys)); };
    CObjectIDList found = doc.GetAllQueuePages();
    std::sort(found.begin(), found.end(), ObjectIDOrder());
    auto view = MakeView();
    EXPECT_EQ(view->CellKeys(), pairwise(found));
    CQueueSort orderFirst;
    orderFirst.keys[0].type = CObjectsSort::ExtraTypeBase;
    orderFirst.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Order);
    // As before, the start order is taken before the sort is set and the expected order worked out
    // after it.
    for (const CQueueSort& sort : {orderFirst, CQueueSort()}) {
        const CObjectIDList before = view->CellKeys();
        doc.SetPackQueueSorts(sort);
        EXPECT_EQ(view->CellKeys(), pairwise(before));
    }
}

// Leaves the view with a cell whose page is gone, then sorts. The comparison throws on that page;
// the view must neither pass the failure on nor undo the swaps already made.
TEST_F(QueueViewTest, AQueueOrderSortFailingOnAPageTheJobNoLongerAnswersKeepsTheSwapsThePairwiseSortMadeBefore)
{
    for (int i = 0; i < 12; ++i) {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, CTypedObjectID(OT_SUBJECT, subjects[i % 3]), CTypedKeyList(),
                               {}, CTypedObjectID(), 1);
        record.Layout = QStringLiteral("L%1").arg(i % 2);
        // 5 and 12 have no common factor, so the stamps are 0, 5, 10, 3, 8, 1, 6, 11, 4, 9, 2, 7:
        // each once, and scrambled against the order of adding.
        record.Sequence = (i * 5) % 12;
        doc.AddToQueue(record);
    }
    auto view = MakeView();
    const CObjectIDList shown = view->CellKeys();
    ASSERT_EQ(shown.size(), 12);
    // The last cell's page goes without the view hearing of it.
    ASSERT_TRUE(doc.Unadvise(view.get()));
    // The view is not listening at this moment, so it keeps the cell; it must listen again before
    // the sort is set, or it would not sort at all.
    doc.DeletePackPage(shown.last());
    doc.Advise(view.get());

    CQueueSort orderLast;
    orderLast.keys[0].type = CObjectsSort::ExtraTypeBase;
    orderLast.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Order);
    orderLast.keys[0].ascending = false;
    doc.SetPackQueueSorts(orderLast);
    // The list's sort over the pairwise comparison, up to the comparison that fails.
    CObjectIDList expected = shown;
    bool failed = false;
    try {
        const int n = expected.size();
        // The gaps for 12 cells are 6, 3 and 1. The first round compares 0 with 6, 1 with 7 and so
        // on to 4 with 10; then 5 meets 11, the deleted page, and the comparison throws. Just the
        // swaps among those five pairs are left in the expected list.
        for (int gap = n / 2; gap > 0; gap /= 2)
            for (int i = 0; i + gap < n; ++i)
                for (int j = i, k = i + gap; j >= 0 && doc.CompareQueuePages(expected[j], expected[k]) > 0; k = j, j -= gap)
                    expected.swapItemsAt(j, k);
    } catch (...) {
        failed = true;
    }
    ASSERT_TRUE(failed);
    // At least one swap came before the failure; otherwise a view that left its cells untouched
    // would pass as well.
    ASSERT_NE(expected, shown);
    EXPECT_EQ(view->CellKeys(), expected);
}
