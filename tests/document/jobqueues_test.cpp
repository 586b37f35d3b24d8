// Print queues in the job file: the default queue of new and opened jobs, the page operations
// with their events and modified flag, the queue editor's reconciliation, and the "#Packs*"
// storage read back by olefile and by the next open.
#include "core/myexception.h"
#include "document/queueevents.h"
#include "document/queues.h"
#include "document/queueseditor.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/queuesort.h"
#include "tests/document/jobfoldertest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/model/recordbytes.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace jobfiletest;

namespace {

// Documents built with this value have a CTheDocumentQWF implementation, which the Job helper
// below depends on.
constexpr int kJobFile = 2;

// Records the queue events a document raises, in order, with their keys.
struct QueueLog : EventSink {
    // Subscribing happens on construction, so the place where a test declares its log decides what
    // it sees: before NewJob or OpenDocument to catch the events of creating or opening, after the
    // setup to start with an empty log.
    explicit QueueLog(CTheDocument& doc) { doc.Advise(this); }
    void OnEvent(EventSource*, Event* e) override
    {
        // The two event families are told apart by base class first and by concrete type second. A
        // page event that is not an add, change or remove is logged as "status", so a new kind of
        // QueueEvent would show up under that name until it gets its own branch.
        if (auto page = dynamic_cast<const QueueEvent*>(e)) {
            const char* kind = dynamic_cast<const QueueAddEvent*>(e)        ? "add"
                : dynamic_cast<const QueueChangeEvent*>(e)                  ? "change"
                : dynamic_cast<const QueueRemoveEvent*>(e)                  ? "remove"
                                                                             : "status";
            names << QString::fromLatin1(kind);
            pages << page->GetPageID().Text();
        } else if (auto queue = dynamic_cast<const QueuesEvent*>(e)) {
            // "queue-selected" is likewise the fallback for a QueuesEvent that is none of the
            // three tested types.
            const char* kind = dynamic_cast<const QueuesAddedEvent*>(e)     ? "queue-added"
                : dynamic_cast<const QueuesRemovedEvent*>(e)                ? "queue-removed"
                : dynamic_cast<const QueuesChangedEvent*>(e)                ? "queue-changed"
                                                                             : "queue-selected";
            names << QString::fromLatin1(kind);
            queues << queue->GetQueueID().Text();
        } else if (dynamic_cast<const NewQueuesEvent*>(e)) {
            // This event adds a name but no key, so names can be longer than pages and queues
            // together.
            names << QStringLiteral("new-queues");
        } else if (auto set = dynamic_cast<const PackSetSelectedEvent*>(e)) {
            // The pack set's id is put into the name itself, so one comparison checks both the
            // event and its value.
            names << QStringLiteral("pack-set:") + set->GetPackSetID().Text();
        } else if (dynamic_cast<const QueueSortChangeEvent*>(e)) {
            names << QStringLiteral("sort");
        }
    }
    void Reset()
    {
        names.clear();
        pages.clear();
        queues.clear();
    }
    // The lists don't share indexes: names has an entry for each recognised event, pages only for
    // page events and queues only for queue events. Four names can therefore go with three queue
    // keys, as in the queue editing test.
    QStringList names, pages, queues;
};

class JobQueues : public JobFolderTest {
protected:
    // The engine classes are registered once for the whole suite, before its first test runs.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    QString NewJob(CTheDocument& doc, const char* name)
    {
        const QString path = m_folder + QLatin1Char('/') + QString::fromUtf8(name);
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed creation is
        // reported here and the test still goes on with the path.
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        return path;
    }
    // Builds a page for a subject without setting PageID or Sequence. AddToQueue supplies both: it
    // returns the new key, and the stored record carries that key and its place in the queue.
    static CPackPageRecord Page(const CObjectID& queue, const CObjectID& subject, const char* layout)
    {
        CPackPageRecord page;
        page.QueueID = queue;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Layout = QString::fromLatin1(layout);
        page.Item = QStringLiteral("8x10");
        page.Copies = 2;
        return page;
    }
    static bool RemoveRootElement(const QString& path, const QString& name)
    {
        ComPtr<IStorage> root;
        // The file is opened for exclusive use, so the caller must have closed the document first.
        if (FAILED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())))
            return false;
        return SUCCEEDED(root->DestroyElement(name)) && SUCCEEDED(root->Commit(STGC_DEFAULT));
    }
    // The cast result is dereferenced at once, so this may only be called when the document has a
    // job file implementation, that is after NewDocument or OpenDocument has succeeded.
    static CTheDocumentQWF& Job(CTheDocument& doc) { return *dynamic_cast<CTheDocumentQWF*>(doc.Impl()); }
};

} // namespace

TEST_F(JobQueues, NewJobHasTheDefaultQueueSelected)
{
    CTheDocument doc(kJobFile);
    // The log must exist before NewJob, because the selection event is raised while the job is
    // being created.
    QueueLog log(doc);
    NewJob(doc, "New.qwf");
    const CObjectIDList queues = doc.GetPackQueues();
    ASSERT_EQ(queues.size(), 1);
    EXPECT_EQ(doc.GetPackQueueDescription(queues[0]), QStringLiteral("[default]"));
    EXPECT_TRUE(doc.GetPackQueuePackSet(queues[0]).isEmpty());
    EXPECT_EQ(doc.GetSelectedPackQueue(), queues[0]);
    // The event carries the selected queue.
    ASSERT_TRUE(log.names.contains(QStringLiteral("queue-selected")));
    EXPECT_EQ(log.queues.last(), queues[0].Text());
    // Creating the default queue doesn't count as an edit, so a job that was only created has
    // nothing to save.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_THROW(doc.GetPackQueueDescription(CObjectID(QStringLiteral("nothing"))), CMyException);
}

TEST_F(JobQueues, PageOperationsAnnounceAndMarkTheirChanges)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, "Pages.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID queue = doc.GetSelectedPackQueue();
    // Saving clears the modified flag, so the check after AddToQueue shows that this call alone
    // set it. The log starts afterwards to leave out the events of the setup.
    ASSERT_TRUE(doc.SaveDocument());
    QueueLog log(doc);

    const CObjectID page = doc.AddToQueue(Page(queue, ann, "Portrait"));
    EXPECT_FALSE(page.IsEmpty());
    EXPECT_EQ(log.names, QStringList{QStringLiteral("add")});
    EXPECT_EQ(log.pages, QStringList{page.Text()});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetQueuePages(queue), CObjectIDList{page});
    // Both lookups go by the page's subject and not by its queue. The empty CTypedObjectID passed
    // as owner sets no restriction.
    EXPECT_EQ(doc.FindPackPagesOfObject(CTypedObjectID(OT_SUBJECT, ann), CTypedObjectID()), CObjectIDList{page});
    EXPECT_EQ(doc.CountPackPagesOfObject(CTypedObjectID(OT_SUBJECT, ann)), 1);
    CPackPageRecord stored;
    doc.GetPackPage(page, stored);
    EXPECT_EQ(stored.PageID, page);
    EXPECT_EQ(stored.QueueID, queue);
    // Sequence counts from 1 within each queue. The caller left it unset in the record, so this
    // value comes from AddToQueue.
    EXPECT_EQ(stored.Sequence, 1);

    // An owner filter of another owner finds nothing; an empty owner does not filter.
    EXPECT_TRUE(doc.FindQueuePagesOfObject(queue, CTypedObjectID(OT_SUBJECT, ann), CTypedObjectID(OT_FOLDER, folder)).isEmpty());
    EXPECT_EQ(doc.FindQueuePagesOfObject(queue, CTypedObjectID(OT_SUBJECT, ann), CTypedObjectID(OT_FOLDER, CObjectID())),
              CObjectIDList{page});

    ASSERT_TRUE(doc.SaveDocument());
    log.Reset();
    // Holding a page raises a status event rather than a change event, so listeners can tell it
    // from an edit of the page's content.
    doc.SetPackPageHeld(page, true);
    EXPECT_EQ(log.names, QStringList{QStringLiteral("status")});
    EXPECT_TRUE(doc.IsPackPageHeld(page));
    // This save resets the flag once more. Without it, the IsModified check after the repeated
    // call would still see the first hold.
    ASSERT_TRUE(doc.SaveDocument());
    log.Reset();
    // Already held: nothing happens.
    doc.SetPackPageHeld(page, true);
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_FALSE(doc.IsModified());

    // Each setter announces its own change, so two calls give two "change" events; they are not
    // merged.
    doc.SetPackPageCopies(page, 5);
    // The page keeps its subject and gains a list of extra objects with one type and several
    // possible keys. From here on it can be found through the image as well as through Ann.
    doc.SetPackPageExtraObjects(page, CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("IMG"))));
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("change"), QStringLiteral("change")}));
    const CTypedKeyList members = doc.GetPackPageObjects(page);
    EXPECT_EQ(members.type, OT_IMAGE);
    EXPECT_EQ(members.keys, CObjectIDList{CObjectID(QStringLiteral("IMG"))});
    EXPECT_EQ(doc.FindPackPagesOfObject(CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("IMG"))), CTypedObjectID()),
              CObjectIDList{page});
    doc.ClearPackPageObjects(page);
    // Clearing drops the keys but keeps the type, so an empty list still says OT_IMAGE. Code that
    // wants to know whether a page has extra objects has to look at the keys.
    EXPECT_EQ(doc.GetPackPageObjects(page).type, OT_IMAGE);
    EXPECT_TRUE(doc.GetPackPageObjects(page).keys.isEmpty());
    EXPECT_TRUE(doc.FindPackPagesOfObject(CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("IMG"))), CTypedObjectID()).isEmpty());

    // Without pack definitions no layout is known.
    EXPECT_EQ(doc.GetPackPageLayoutName(page), QStringLiteral("unknown layout"));

    log.Reset();
    doc.DeletePackPage(page);
    EXPECT_EQ(log.names, QStringList{QStringLiteral("remove")});
    EXPECT_TRUE(doc.GetAllQueuePages().isEmpty());
    // A try block is used instead of EXPECT_THROW because the error code of the exception matters
    // too: a deleted page must be reported as an invalid argument.
    try {
        doc.GetPackPage(page, stored);
        ADD_FAILURE() << "a deleted page was found";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
}

TEST_F(JobQueues, SelectingAPackSetIsNoChangeButAddingAQueueIs)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, "Select.qwf");
    // The flag is cleared first so that the later check proves that selecting a pack set leaves
    // the document unmodified.
    ASSERT_TRUE(doc.SaveDocument());
    QueueLog log(doc);
    doc.SelectPackSet(QStringLiteral("SET1"));
    EXPECT_EQ(doc.GetSelectedPackSet(), QStringLiteral("SET1"));
    EXPECT_EQ(log.names, QStringList{QStringLiteral("pack-set:SET1")});
    EXPECT_FALSE(doc.IsModified());

    log.Reset();
    const CObjectID added = doc.AddPackQueue(QStringLiteral("Lab 2"), QStringLiteral("SET1"));
    // Adding gives one event for the queue itself, with its key, and then one for the list as a
    // whole. No "queue-selected" follows, since a new queue doesn't become the selected one.
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("queue-added"), QStringLiteral("new-queues")}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPackQueuePackSet(added), QStringLiteral("SET1"));
    // Saved again so that the modified flag seen at the end can only come from the selection and
    // not from the added queue.
    ASSERT_TRUE(doc.SaveDocument());

    // The selected queue is kept in the file: a new selection is a change to save.
    log.Reset();
    doc.SelectPackQueue(added);
    EXPECT_EQ(log.names, QStringList{QStringLiteral("queue-selected")});
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(JobQueues, EditingAwayEveryQueueLeavesOneDefaultSelected)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, "Edit.qwf");
    const CObjectID first = doc.GetSelectedPackQueue();
    const CObjectID second = doc.AddPackQueue(QStringLiteral("Lab 2"), QString());
    CTheDocumentQWF& job = Job(doc);

    CQueues before;
    // The "before" list is copied from the document, since ApplyQueuesEdit takes the list as it
    // was and the list as edited and works out the difference by key. The braces fill key,
    // description and pack set in that order.
    for (const CObjectID& key : doc.GetPackQueues())
        before.Add(CQueues::Queue{key, doc.GetPackQueueDescription(key), CObjectID(doc.GetPackQueuePackSet(key))});
    QueueLog log(doc);
    CQueues renamed = before;
    // Clearing the copy leaves "before" untouched. The edited list then holds only the second
    // queue under a new name, so one call has to handle a removal and a rename together.
    renamed.Clear();
    renamed.Add(CQueues::Queue{second, QStringLiteral("Lab two"), CObjectID()});
    job.ApplyQueuesEdit(before, renamed);
    // Removals come before changes, then the list event, and the selection last. The selected
    // queue was the one removed, so the selection has to move, and it does so only after the list
    // is complete.
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("queue-removed"), QStringLiteral("queue-changed"), QStringLiteral("new-queues"),
                                      QStringLiteral("queue-selected")}));
    // The keys follow the same order: the first queue removed, the second changed, the second
    // selected. The list event in between leaves no key.
    EXPECT_EQ(log.queues, (QStringList{first.Text(), second.Text(), second.Text()}));
    EXPECT_EQ(doc.GetSelectedPackQueue(), second);

    // This must match what the document holds after the first edit, because it serves as the
    // "before" side of the second one.
    CQueues now;
    now.Add(CQueues::Queue{second, QStringLiteral("Lab two"), CObjectID()});
    // An empty edited list would leave the job without a queue, so a fresh "[default]" queue is
    // created and selected. A job thus keeps at least one queue to add pages to.
    job.ApplyQueuesEdit(now, CQueues());
    const CObjectIDList left = doc.GetPackQueues();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(doc.GetPackQueueDescription(left[0]), QStringLiteral("[default]"));
    EXPECT_EQ(doc.GetSelectedPackQueue(), left[0]);
}

TEST_F(JobQueues, QueuesRoundTripThroughTheFile)
{
    CTheDocument doc(kJobFile);
    const QString path = NewJob(doc, "Queues.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID bob = doc.CreateSubject(folder, QStringLiteral("Bob"), CDetailsValues(), QString());
    const CObjectID first = doc.GetSelectedPackQueue();
    const CObjectID lab = doc.AddPackQueue(QStringLiteral("Lab 2"), QStringLiteral("SCHOOL"));
    // Two pages go to the first queue and one to the other, so the later checks can tell the order
    // within a queue from the order across queues.
    const CObjectID a = doc.AddToQueue(Page(first, ann, "Portrait"));
    const CObjectID b = doc.AddToQueue(Page(first, bob, "Wallets"));
    // This page sets the digital fields, the address and the view, which Page() leaves alone, so
    // that their storage is covered too.
    CPackPageRecord digital = Page(lab, ann, "Digital");
    digital.DigitalKind = 1;
    digital.DigitalResolution = 300;
    digital.Email = QStringLiteral("ann@example.org");
    digital.View = QStringLiteral("side");
    const CObjectID c = doc.AddToQueue(digital);
    // From here to the sort, each setting gets a value other than the one a new job has, because a
    // value that was lost on saving could otherwise pass as a default.
    doc.SetPackPagePrinted(b, true);
    doc.SelectPackQueue(lab);
    doc.SetQueueFlag(true);
    CQueueSort sort;
    // The sort is by a field of the queue page itself, so the key has the extra type and a token
    // as its field name. The token is what the reopened document must give back, "{time}" in this
    // case.
    sort.keys[0].type = CObjectsSort::ExtraTypeBase;
    sort.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Time);
    sort.keys[0].ascending = false;
    doc.SetPackQueueSorts(sort);
    ASSERT_TRUE(doc.SaveDocument());
    // The file has to be closed before its storage is read from outside the document.
    ASSERT_TRUE(doc.CloseDocument());

    // olefile finds the list and one stream per queue.
    const QStringList listing = OleListing(path);
    const QString joined = listing.join(QLatin1Char('\n'));
    EXPECT_TRUE(joined.contains(QStringLiteral("#Packs*/")));
    EXPECT_TRUE(joined.contains(QStringLiteral("#Packs*/@List ")));
    // The blank at the end of the searched text closes the stream name, so a longer name that
    // merely starts with this key doesn't match.
    EXPECT_TRUE(joined.contains(QStringLiteral("#Packs*/-") + first.Text() + QLatin1Char(' ')));
    EXPECT_TRUE(joined.contains(QStringLiteral("#Packs*/-") + lab.Text() + QLatin1Char(' ')));
    const QByteArray list = OleStream(path, QStringLiteral("#Packs*/@List"));
    using namespace recordbytes;
    ASSERT_GE(list.size(), 3);
    // The first three bytes are the schema word and the flag byte, which is 1 because of
    // SetQueueFlag(true).
    EXPECT_EQ(list.left(3), W(0x0100) + B(1));
    const QByteArray firstStream = OleStream(path, QStringLiteral("#Packs*/-") + first.Text());
    // These eight bytes are two words and a double word. The final 2 agrees with the two pages put
    // into this queue.
    EXPECT_EQ(firstStream.left(8), W(0x0100) + W(0x0100) + D(2));

    CTheDocument again(kJobFile);
    QueueLog log(again);
    ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
    EXPECT_EQ(again.GetPackQueues(), (CObjectIDList{first, lab}));
    EXPECT_EQ(again.GetPackQueueDescription(lab), QStringLiteral("Lab 2"));
    EXPECT_EQ(again.GetPackQueuePackSet(lab), QStringLiteral("SCHOOL"));
    EXPECT_EQ(again.GetSelectedPackQueue(), lab);
    // value(0) gives an empty string when no event was logged, so the check fails cleanly instead
    // of indexing into an empty list. The first key logged during the open is that of the saved
    // selection, not of the first queue in the list.
    EXPECT_EQ(log.queues.value(0), lab.Text());
    EXPECT_TRUE(again.GetQueueFlag());
    EXPECT_EQ(again.GetQueuePages(first), (CObjectIDList{a, b}));
    // Pages are listed queue by queue in list order, and by sequence within each queue: a and b
    // from the first, then c from the second.
    EXPECT_EQ(again.GetAllQueuePages(), (CObjectIDList{a, b, c}));
    EXPECT_TRUE(again.IsPackPagePrinted(b));
    EXPECT_FALSE(again.IsPackPagePrinted(a));
    CPackPageRecord back;
    again.GetPackPage(c, back);
    EXPECT_EQ(back.QueueID, lab);
    // Page c was added third in the job but is the first in its own queue, so its sequence is 1,
    // while b below has 2.
    EXPECT_EQ(back.Sequence, 1);
    EXPECT_EQ(back.DigitalKind, 1);
    EXPECT_EQ(back.DigitalResolution, 300);
    EXPECT_EQ(back.Email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(back.View, QStringLiteral("side"));
    again.GetPackPage(b, back);
    EXPECT_EQ(back.Sequence, 2);
    EXPECT_EQ(back.Layout, QStringLiteral("Wallets"));
    CQueueSort read;
    again.GetPackQueueSorts(read);
    EXPECT_EQ(read.keys[0].field, QStringLiteral("{time}"));
    EXPECT_FALSE(read.keys[0].ascending);
    // Opening must not leave the document modified, even though it restores the selection, the
    // flag and the sort.
    EXPECT_FALSE(again.IsModified());

    // The pack set is the workstation's choice: the first queue's, not stored.
    EXPECT_TRUE(again.GetSelectedPackSet().isEmpty());

    // Pages of a subject that is gone are dropped on the next open.
    again.DeleteSubject(bob);
    ASSERT_TRUE(again.SaveDocument());
    ASSERT_TRUE(again.CloseDocument());
    CTheDocument third(kJobFile);
    ASSERT_TRUE(third.OpenDocument(path, OpenToWork));
    // Ann still exists, so her page stays while Bob's is gone.
    EXPECT_EQ(third.GetQueuePages(first), CObjectIDList{a});
}

TEST_F(JobQueues, AJobWithoutQueuesOpensWithTheDefaultOne)
{
    CTheDocument doc(kJobFile);
    const QString path = NewJob(doc, "Bare.qwf");
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    using namespace recordbytes;
    struct Case {
        const char* name;
        std::function<bool()> damage;
    };
    // The order matters: the first case replaces the list inside the storage that the second one
    // deletes. The lambdas hold path by reference, so they can only run while this test's
    // variables exist.
    const Case cases[] = {
        // A queue list of no queues, the selected id empty and a default sort.
        {"empty list", [&] {
             return ReplaceStream(path, QStringLiteral("#Packs*/@List"),
                                  W(0x0100) + B(0) + ID("") + W(0x0100) + D(0) + W(0x0100) + B(1) + D(0) + D(0) + W(0x0100) + D(0)
                                      + W(0x0100) + D(0) + W(0x0100) + D(0) + W(0x0100) + D(0));
         }},
        // Files of older programs have no "#Packs*" at all.
        {"no storage", [&] { return RemoveRootElement(path, QStringLiteral("#Packs*")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.damage());
        CTheDocument again(kJobFile);
        ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
        const CObjectIDList queues = again.GetPackQueues();
        ASSERT_EQ(queues.size(), 1);
        EXPECT_EQ(again.GetPackQueueDescription(queues[0]), QStringLiteral("[default]"));
        EXPECT_EQ(again.GetSelectedPackQueue(), queues[0]);
        // Closing releases the file so that the next case can open it for writing.
        ASSERT_TRUE(again.CloseDocument());
    }
}

TEST_F(JobQueues, ADamagedQueueStreamOpensAsAnEmptyQueueWhileTheOthersLoad)
{
    CTheDocument doc(kJobFile);
    const QString path = NewJob(doc, "Damaged.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID queue = doc.GetSelectedPackQueue();
    doc.AddToQueue(Page(queue, ann, "Portrait"));
    const CObjectID lab = doc.AddPackQueue(QStringLiteral("Lab 2"), QString());
    // This page lies in a second queue with a stream of its own, which the cases leave alone. It
    // shows that a failure in one stream doesn't stop the loading of the next.
    const CObjectID kept = doc.AddToQueue(Page(lab, ann, "Wallets"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    const QString stream = QStringLiteral("#Packs*/-") + queue.Text();
    // An undamaged copy of the stream is kept, and each case is built from it, so the damage of
    // one case doesn't carry over into the next.
    const QByteArray good = OleStream(path, stream);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first case changes the word at offset 0. The second changes the word at offset 8, right
    // after the eight leading bytes, and keeps the length: 8 bytes, 2 new ones, then the rest from
    // offset 10. The third drops the last three bytes, so that reading ends inside the data.
    const Case cases[] = {
        {"stream schema", recordbytes::W(0x0200) + good.mid(2)},
        {"entry schema", good.left(8) + recordbytes::W(0x0A00) + good.mid(10)},
        {"cut short", good.left(good.size() - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ReplaceStream(path, stream, c.bytes));
        MessageLog messages;
        CTheDocument again(kJobFile);
        // The open as a whole must succeed: a damaged queue costs its own pages, not the job.
        ASSERT_TRUE(again.OpenDocument(path, OpenToWork));
        EXPECT_TRUE(again.GetQueuePages(queue).isEmpty()) << "the damaged queue is empty";
        EXPECT_EQ(again.GetQueuePages(lab), CObjectIDList{kept}) << "the other queue loads";
        EXPECT_EQ(again.GetPackQueueDescription(lab), QStringLiteral("Lab 2"));
        ASSERT_TRUE(again.CloseDocument());
    }
}

TEST_F(JobQueues, TheQueueListDialogEditsACopyThatIsReconciledOnOK)
{
    CTheDocument doc(kJobFile);
    NewJob(doc, "Dialog.qwf");
    const CObjectID first = doc.GetSelectedPackQueue();
    const CObjectID lab = doc.AddPackQueue(QStringLiteral("Lab"), QString());
    const CObjectID late = doc.AddPackQueue(QStringLiteral("Late"), QString());
    ASSERT_TRUE(doc.SaveDocument());
    const CObjectID added(QStringLiteral("NEWQUEUEKEY"));
    CQueues seen;
    // The runner captures this by reference, so changing it later turns the same dialog from
    // Cancel into OK.
    bool accept = false;
    // The dialog's part: Late moves first and is renamed, Lab goes, a queue is added.
    SetQueuesEditorRunner([&](CQueues& queues, const CPacks*, QWidget*) {
        // The list handed to the dialog is recorded before it is overwritten, to check that all
        // three queues were offered.
        seen = queues;
        CQueues edited;
        edited.Add(CQueues::Queue{late, QStringLiteral("Late orders"), CObjectID(QStringLiteral("SET"))});
        edited.Add(CQueues::Queue{first, QStringLiteral("[default]"), CObjectID()});
        edited.Add(CQueues::Queue{added, QStringLiteral("Reprints"), CObjectID()});
        // The list is replaced even when the runner goes on to return false. The Cancel part below
        // therefore shows that the dialog works on a copy and that the return value decides
        // whether it is used.
        queues = edited;
        return accept;
    });
    QueueLog log(doc);
    doc.SavePackQueues(nullptr);
    EXPECT_EQ(seen.GetCount(), 3u);
    EXPECT_EQ(doc.GetPackQueues(), (CObjectIDList{first, lab, late})) << "Cancel keeps the list";
    EXPECT_TRUE(log.names.isEmpty());
    EXPECT_FALSE(doc.IsModified());

    accept = true;
    doc.SavePackQueues(nullptr);
    // The document takes over the order of the edited list, with the added queue under the key the
    // dialog gave it.
    EXPECT_EQ(doc.GetPackQueues(), (CObjectIDList{late, first, added}));
    // Each queue is reported once, with removals first, then additions, then changes. The first
    // queue only changed its position, which raises no event of its own; the closing "new-queues"
    // covers the order.
    EXPECT_EQ(log.names, (QStringList{QStringLiteral("queue-removed"), QStringLiteral("queue-added"),
                                      QStringLiteral("queue-changed"), QStringLiteral("new-queues")}));
    EXPECT_EQ(log.queues, (QStringList{lab.Text(), added.Text(), late.Text()}));
    EXPECT_EQ(doc.GetPackQueueDescription(late), QStringLiteral("Late orders"));
    EXPECT_EQ(doc.GetPackQueuePackSet(late), QStringLiteral("SET"));
    EXPECT_EQ(doc.GetSelectedPackQueue(), first) << "the selected queue is still there";
    EXPECT_TRUE(doc.IsModified());

    // Without an installed dialog the command says so rather than doing nothing.
    SetQueuesEditorRunner(nullptr);
    // Clearing the runner also matters for later tests, since the lambda refers to local variables
    // that end with this one.
    EXPECT_THROW(doc.SavePackQueues(nullptr), CMyException);
}

TEST_F(JobQueues, AQueueListThatRepeatsAKeyOpensWithItsPagesOnce)
{
    CTheDocument doc(kJobFile);
    const QString path = NewJob(doc, "Repeat.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = doc.CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID first = doc.GetSelectedPackQueue();
    const CObjectID page = doc.AddToQueue(Page(first, ann, "Portrait"));
    CQueues before;
    before.Add(CQueues::Queue{first, QStringLiteral("[default]"), CObjectID()});
    // Both entries have the same key and so lead to the same stream. If the pages were read once
    // for each entry, the single page would be there twice after opening.
    CQueues twice = before;
    twice.Add(CQueues::Queue{first, QStringLiteral("again"), CObjectID()});
    Job(doc).ApplyQueuesEdit(before, twice);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetQueuePages(first), CObjectIDList{page});
}

namespace {

// The queue flag byte of the file's "@List" (after its schema word), or -1; with value, written.
int ListFlagByte(const QString& path, int value = -1)
{
    // A negative value means reading only; the same mode is used for the root, the inner storage
    // and the stream.
    const DWORD mode = (value < 0 ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE;
    ComPtr<IStorage> root, packs;
    ComPtr<IStream> list;
    if (FAILED(StgOpenStorage(path, nullptr, mode, nullptr, 0, root.ReleaseAndGetAddressOf()))
        || FAILED(root->OpenStorage(QStringLiteral("#Packs*"), nullptr, mode, nullptr, 0, packs.ReleaseAndGetAddressOf()))
        || FAILED(packs->OpenStream(QStringLiteral("@List"), nullptr, mode, 0, list.ReleaseAndGetAddressOf())))
        return -1;
    LARGE_INTEGER at;
    // Skips the two bytes of the schema word, so the flag is the byte at offset 2.
    at.QuadPart = 2;
    if (FAILED(list->Seek(at, STREAM_SEEK_SET, nullptr)))
        return -1;
    BYTE byte = BYTE(value);
    ULONG moved = 0;
    if (value >= 0) {
        // Commits go from the inside out: the inner storage into the root, then the root into the
        // file.
        if (FAILED(list->Write(&byte, 1, &moved)) || FAILED(packs->Commit(STGC_DEFAULT)) || FAILED(root->Commit(STGC_DEFAULT)))
            return -1;
        return value;
    }
    // A read at the end of the stream can succeed without delivering a byte, so the count is
    // checked as well. That way a list that is too short gives -1 and not the initial content of
    // the variable.
    return SUCCEEDED(list->Read(&byte, 1, &moved)) && moved == 1 ? int(byte) : -1;
}

} // namespace

TEST_F(JobQueues, AQueueFlagByteTheJobFileDoesNotKnowIsWrittenBackUnchanged)
{
    const QString path = m_folder + QStringLiteral("/Flag.qwf");
    {
        // The inner block destroys the document before ListFlagByte opens the same file for
        // exclusive use.
        CTheDocument doc(kJobFile);
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        ASSERT_TRUE(doc.SaveDocument());
    }
    ASSERT_EQ(ListFlagByte(path), 0);
    // 7 is neither of the values that a plain true or false would be saved as, so it can be
    // recognised after the next save.
    ASSERT_EQ(ListFlagByte(path, 7), 7);
    CTheDocument doc(kJobFile);
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // A byte other than 0 reads as true.
    EXPECT_TRUE(doc.GetQueueFlag());
    // Setting what it already reads as changes nothing; a save keeps the byte.
    doc.SetQueueFlag(true);
    EXPECT_FALSE(doc.IsModified());
    // An unrelated edit gives the document something to save, so the queue list is written again
    // with the flag byte in it.
    doc.AddPackQueue(QStringLiteral("Lab"), QString());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // A result of 1 would mean that the flag had been reduced to a bool on the way. 7 shows that
    // the byte itself is kept as long as the flag's meaning doesn't change.
    EXPECT_EQ(ListFlagByte(path), 7);
}
