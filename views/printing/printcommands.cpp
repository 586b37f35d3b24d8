// The print commands of the open job.
#include "views/printing/printcommands.h"

#include "core/infosource.h"
#include "design/designs.h"
#include "design/designset.h"
#include "document/documentevents.h"
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"
#include "document/packpagerecord.h"
#include "document/queueviewevents.h"
#include "document/thedocument.h"
#include "core/myexception.h"
#include "model/customers.h"
#include "model/objectssort.h"
#include "model/orderrecords.h"
#include "model/sheetdesign.h"
#include "model/sheetsettings.h"
#include "model/queuesort.h"
#include "output/orders/orderinfosource.h"
#include "output/orders/orderobjectinfosource.h"
#include "output/packs/packpage.h"
#include "output/pages/finalimages.h"
#include "output/printing/print.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/printcounts.h"
#include "output/printto/printto.h"
#include "output/printto/queueentryprinting.h"
#include "output/sheets/itemsheetpages.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/files/foldersheetsselectdlg.h"
#include "views/printing/printdlg.h"
#include "views/printing/printingdlg.h"
#include "views/printing/printsheetdlg.h"
#include "views/printing/printsetupdlg.h"

#include <QApplication>
#include <memory>

namespace {

// The item, family or folder source of an object; none for another kind.
std::shared_ptr<CInfoSource> ObjectInfoSource(const DocumentPtr& document, const CTypedObjectID& object)
{
    // An empty id has no source. Callers take null as "no information", not as an error.
    if (object.IsEmpty())
        return nullptr;
    switch (object.type) {
    case OT_SUBJECT: return std::make_shared<CItemInfoSource>(document, object.key);
    case OT_FAMILY: return std::make_shared<CFamilyInfoSource>(document, object.key);
    case OT_FOLDER: return std::make_shared<CFolderInfoSource>(document, object.key);
    default: return nullptr;
    }
}

// Reads the entry afresh on each call and returns a copy. A record held across a change to the
// document is therefore out of date, which is why UploadDigital fetches it again after the address
// is settled.
CPackPageRecord Record(const DocumentPtr& document, const CObjectID& key)
{
    CPackPageRecord record;
    document->GetPackPage(key, record);
    return record;
}

// Whether the object has a matched image; a kind that holds no images has none.
bool HasImage(const DocumentPtr& document, const CTypedObjectID& object)
{
    if (object.IsEmpty())
        return false;
    // One kind more than ObjectInfoSource knows: an image itself can be asked too.
    switch (object.type) {
    case OT_IMAGE:
    case OT_SUBJECT:
    case OT_FAMILY:
    case OT_FOLDER: return document->DoesObjectHaveImage(object);
    default: return false;
    }
}

} // namespace

// Chooses in two stages: first the order of the batch's first entry, then the one object all its
// entries share. The caller must pass a valid first and a range inside entries, since both are
// used as indexes unchecked.
std::shared_ptr<CInfoSource> PrintBatchInfoSource(const DocumentPtr& document, const CObjectIDList& entries, int first,
                                                  int size)
{
    const CPrint& print = GetPrintSettings();
    const CPackPageRecord head = Record(document, entries[first]);
    if (print.BatchPrintPreak == 3 && !head.OrderKey.isEmpty()) {
        const CObjectID orderId = document->GetOrderID(head.OrderKey);
        COrderRecord order;
        document->GetOrder(CObjectID(head.OrderKey), order);
        // Any order source kind other than 0 gets the plain order source; kind 0 goes on as a
        // paper order and needs the objects behind it as well.
        if (OrderSourceKind(order) != 0)
            return std::make_shared<COrderInfoSource>(document, orderId);
        // A paper order: its own fields over those of its object; all of them only when its customer
        // stands for the order itself.
        CCustomer customer;
        // An order without a customer key, or with one that is not found, leaves customer as
        // constructed, and the code below runs on that.
        const CObjectID customerId =
            order.CustomerKey.isEmpty() ? CObjectID() : document->FindCustomerByKey(order.CustomerKey);
        if (!customerId.IsEmpty())
            customer = document->GetCustomer(customerId);
        const bool objectIsOrder = customer.ObjectTypeFromKey(true) == 9;
        // Both owners of the order: its object (a customer in a database job) and the object its
        // photographs were taken of.
        std::shared_ptr<CInfoSource> owner = ObjectInfoSource(document, order.Object);
        // When both objects are the same the second stays null, so the same object is not handed
        // over twice.
        std::shared_ptr<CInfoSource> shoot =
            order.ShootObject == order.Object ? nullptr : ObjectInfoSource(document, order.ShootObject);
        return std::make_shared<COrderObjectInfoSource>(document, orderId, owner, shoot, objectIsOrder);
    }
    // Only batches made by a break (2) or of single entries (3) can stand for one object;
    // fixed-size batches and the whole queue carry no information.
    if (print.BatchPrint != 2 && print.BatchPrint != 3)
        return nullptr;
    // Each later entry must have the page object of the first; one that differs leaves the batch
    // without information. With first = 4 and size = 3, entries 5 and 6 are compared with entry 4.
    // A batch of one passes at once.
    for (int i = first + 1; i < first + size; ++i) {
        if (Record(document, entries[i]).PageObject != head.PageObject)
            return nullptr;
    }
    return ObjectInfoSource(document, head.PageObject);
}

namespace {

// Keeps the main window disabled and the progress window up for a run; the run's end undoes both
// and tells the program.
class RunScope {
public:
    // The main window is locked in the initializer list, before the progress window exists.
    // Repainting and processing events here lets that window appear before the run starts its long
    // work.
    RunScope(const DocumentPtr& document, int mode, QWidget* parent)
        : m_document(document), m_lock(GetUserInterface().DisableMainWindow())
    {
        m_progress = std::make_unique<CPrintingDlg>(mode, parent);
        m_progress->show();
        m_progress->repaint();
        QApplication::processEvents();
    }
    ~RunScope()
    {
        // The main window is enabled before the progress window goes, so it can take the
        // activation when that one closes. The event is fired last, when both are undone. Being in
        // the destructor, this happens on every way out of a run, early returns included.
        if (m_lock)
            m_lock->Release();
        m_progress.reset();
        m_document->FirePostPrintEvent();
    }
    CPrintingDlg* Progress() const { return m_progress.get(); }

private:
    DocumentPtr m_document;
    std::unique_ptr<WindowLock> m_lock;
    std::unique_ptr<CPrintingDlg> m_progress;
};

// Called before the command's dialog is shown. For a queue or item sheet run the matching event
// comes from RunScope's end, so a command cancelled in its dialog fires this one alone.
void FirePrePrint(const DocumentPtr& document)
{
    document->FirePrePrintEvent();
}

} // namespace

bool IsDigitalEntry(const CPackPageRecord& record) { return record.IsDigitalDelivery(); }

CObjectIDList CollectPrintEntries(const DocumentPtr& document, int what)
{
    CObjectIDList keys;
    if (what == 2) {
        // The event works as a question: it is fired, and the answer is read from its fields as
        // soon as FireEvent returns. A selection of neither kind leaves the list empty, which
        // callers report as nothing to do.
        QueueSelectionRequestEvent selection;
        document->FireEvent(selection);
        if (selection.kind == QueueSelectionRequestEvent::One)
            keys.push_back(selection.key);
        else if (selection.kind == QueueSelectionRequestEvent::Several)
            keys = selection.keys;
        return keys;
    }
    QueueRequestEvent request;
    document->FireEvent(request);
    keys = request.keys;
    if (what == 1) {
        // Filtering removes keys in place and keeps the queue's order, on which the batches
        // depend.
        keys.erase(std::remove_if(keys.begin(), keys.end(),
                                  [&](const CObjectID& key) { return document->IsPackPagePrinted(key); }),
                   keys.end());
    }
    return keys;
}

// The result is at least 1 for a first inside the list, in every case below. PrintQueue moves on
// by this number, so a 0 would keep it in its loop forever.
int PrintBatchSize(const DocumentPtr& document, const CObjectIDList& entries, int first)
{
    const CPrint& print = GetPrintSettings();
    const int left = entries.size() - first;
    switch (print.BatchPrint) {
    case 3: return 1;
    // Ten entries with a BatchCount of 4 give batches of 4, 4 and 2; a count of 0 or less gives
    // batches of one.
    case 1: return std::max(1, std::min(print.BatchCount, left));
    case 2: {
        // The batch breaks at the first entry that differs from the batch's first one.
        const CQueueSort sort = BuildPrintSort(document, print.BatchPrintPreak);
        int size = 1;
        while (first + size < entries.size() &&
               document->CompareQueueEntries(sort, entries[first], entries[first + size], true) == 0)
            ++size;
        return size;
    }
    default: return left;
    }
}

void OnPrintSetup(QWidget* parent)
{
    CPrintSetupDlg dialog(parent);
    dialog.DoModal();
}

// Prints the queue in batches, each gone through twice: a counting pass that finds the number of
// sheets and a printing pass that outputs them. Failures after the target is made are gathered in
// context.failed rather than returned, so that EndPrintJob is reached on each of those paths.
void PrintQueue(const DocumentPtr& document, QWidget* parent)
{
    FirePrePrint(document);
    {
        CPrintDlg dialog(document, parent);
        if (dialog.DoModal() != IDOK)
            return;
    }
    CPrint& print = GetPrintSettings();
    // A named local on purpose: the image mode holds until the function returns, for the counting
    // and the printing passes alike.
    const FinalImageModeScope modes = FinalImageModeScope::Make(document, print.UseDraftsDefault ? 1 : 2);

    CObjectIDList entries = CollectPrintEntries(document, print.What);
    // Drops digital entries, which UploadDigital handles, and held ones. Unmatched entries go only
    // if the setting asks for it, and only for object packs; other pack types stay even without an
    // image.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const CObjectID& key) {
                                     const CPackPageRecord record = Record(document, key);
                                     if (IsDigitalEntry(record) || document->IsPackPageHeld(key))
                                         return true;
                                     return print.IgnoreUnmatched && record.PackType == CPackPageRecord::ObjectPack &&
                                            !HasImage(document, record.PageObject);
                                 }),
                  entries.end());
    if (entries.isEmpty()) {
        AfxMessageBox(QStringLiteral("Nothing to print"), MB_OK);
        return;
    }
    bool hasOrders = false;
    for (const CObjectID& key : qAsConst(entries))
        hasOrders = hasOrders || !Record(document, key).OrderKey.isEmpty();

    // Made before the progress window, so a missing target ends the command without one. It is
    // also declared before run and context, which are destroyed first; context's plain pointer to
    // it thus stays valid for the whole run.
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(document);
    if (!target)
        return;
    RunScope run(document, CPrintingDlg::PrintRun, parent);

    PrintRunContext context;
    context.document = document;
    context.target = target.get();
    context.progress = run.Progress();
    context.entries = entries;
    // Counts the entries per object and item, sheets left out: two packs of the same object and
    // item give a count of 2. The passes use these counts up, hence the copy put back between
    // them.
    for (const CObjectID& key : qAsConst(entries)) {
        const CPackPageRecord record = Record(document, key);
        if (record.PackType != CPackPageRecord::Sheet)
            ++context.setBreaks[ComparePrintObjectKeys::Key(record.PageObject.type, record.PageObject.key, record.Item)];
    }
    CDesigns* designs = document->GetDesigns();
    // Headers and strips each need at least one order in the queue, their option on, and a chosen
    // design that still exists in the job's set. A Headers value of 2 turns both off, while 1
    // turns off the pack pages instead; any other value allows all three.
    context.orderHeaders = hasOrders && print.OrderHeaderInclude && !print.OrderHeader.isEmpty() && designs &&
                           designs->GetOrderHeaderSet().Contains(print.OrderHeader) && print.Headers != 2;
    context.itemStrips = hasOrders && print.OrderItemStripInclude && !print.OrderItemStrip.isEmpty() && designs &&
                         designs->GetOrderItemStripSet().Contains(print.OrderItemStrip) && print.Headers != 2;
    context.packPages = print.Headers != 1;

    // A failed start skips the loop but still passes through EndPrintJob and the error message
    // below.
    if (!target->Prepare(run.Progress(), entries.size()))
        context.failed = true;
    context.counts = std::make_shared<CPrintItemCountsInfoSouce>();
    context.counts->totalCount = entries.size();
    context.counts->batchIndex = 0;

    int first = 0;
    // A failure or a cancel is noticed here between batches, so no further batch is begun.
    while (first < entries.size() && !context.failed && !PrintCancelFlag) {
        const int size = PrintBatchSize(document, entries, first);
        const std::shared_ptr<CInfoSource> info = PrintBatchInfoSource(document, entries, first, size);
        context.batchStart = first;
        context.batchSize = size;
        // With a job per copy no job is opened here and the batch's information is not set. It
        // takes all four conditions: batches of single entries, no rerendering, copies as files,
        // and a target that works this way.
        context.jobPerCopy = print.BatchPrint == 3 && !print.ToFileRerender && print.ToFileCopies && target->JobPerCopy();
        if (!context.jobPerCopy) {
            // Set before NewJob, which is handed the counts and may read the batch's information
            // through them.
            context.counts->inner = info;
            // The batch before is closed first: once its output is written its entries are
            // printed, even when the next job then fails to begin.
            if (target->IsJobOpen() && !EndPrintJob(context, true))
                context.failed = true;
            // Not tried when closing the batch before has failed.
            if (!context.failed && !target->NewJob(context.counts.get()))
                context.failed = true;
            context.jobUsed = false;
        }
        context.counts->batchCount = size;
        context.counts->batchIndex = 0;
        if (!context.failed) {
            // The counting pass moves the last keys and the set counts on; the printing pass
            // starts from where the counting pass did, so that it begins the same sets and prints
            // the order headers the count found.
            const CObjectID lastEntryKey = context.lastEntryKey;
            const CTypedObjectID lastObject = context.lastObject;
            const QString lastOrderKey = context.lastOrderKey;
            const auto setBreaks = context.setBreaks;
            // The counting pass finds the batch's sheets, the printing pass numbers them again
            // from the first.
            context.counts->sheetIndex = 0;
            PrintQueueEntries(context, true);
            // The counting pass leaves the number of sheets in sheetIndex. That becomes the total,
            // and the index goes back to 0, so a batch of three sheets is numbered against 3 from
            // its first sheet on.
            context.counts->sheetCount = context.counts->sheetIndex;
            context.counts->sheetIndex = 0;
            context.lastEntryKey = lastEntryKey;
            context.lastObject = lastObject;
            context.lastOrderKey = lastOrderKey;
            context.setBreaks = setBreaks;
            context.counts->batchIndex = 0;
            PrintQueueEntries(context, false);
        }
        first += size;
    }
    const bool success = !context.failed && !PrintCancelFlag;
    // Also called after a failure or a cancel, with false, so that an open job is ended rather
    // than left.
    const bool finished = EndPrintJob(context, success);
    // A cancel shows no message, even if closing the job failed; the user already knows.
    if ((!finished || context.failed) && !PrintCancelFlag) {
        target->ShowError();
    } else if (success) {
        // The user went on past every page: the run wrote nothing, and says so instead of ending
        // as a success.
        const QString nothing = NothingPrintedText(context);
        if (!nothing.isEmpty())
            AfxMessageBox(nothing, MB_OK | MB_ICONWARNING);
    }
}

// Queues the digital entries for delivery one by one. Nothing is batched and no print target is
// made; an entry that cannot be sent is counted and the run goes on, with one message for all of
// them at the end.
void UploadDigital(const DocumentPtr& document, QWidget* parent)
{
    FirePrePrint(document);
    {
        CPrintDigitalDlg dialog(document, parent);
        if (dialog.DoModal() != IDOK)
            return;
    }
    const CPrint& print = GetPrintSettings();
    CObjectIDList entries = CollectPrintEntries(document, print.What);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const CObjectID& key) {
                                     const CPackPageRecord record = Record(document, key);
                                     // The reverse of PrintQueue's test: only digital entries
                                     // stay. Here the unmatched option applies to every pack type.
                                     if (!IsDigitalEntry(record) || document->IsPackPageHeld(key))
                                         return true;
                                     return print.IgnoreUnmatched && !HasImage(document, record.PageObject);
                                 }),
                  entries.end());
    if (entries.isEmpty()) {
        AfxMessageBox(QStringLiteral("Nothing to upload"), MB_OK);
        return;
    }
    int missed = 0;
    QStringList missedOrders;
    {
        // The block ends the run before the message below, so the progress window is gone and the
        // main window enabled when the message appears.
        RunScope run(document, CPrintingDlg::DigitalUpload, parent);
        for (int i = 0; i < entries.size() && !PrintCancelFlag; ++i) {
            const CObjectID& key = entries[i];
            CPackPage page(document, key, 0);
            // An entry whose page is not valid is passed over without being counted as missed; the
            // progress still moves on.
            if (page.IsValid()) {
                page.ProcessAllItems();
                run.Progress()->SetPageText(page.GetDescription());
                run.Progress()->ShowPage(page, page.GetPageSize());
                // The address is settled first; a page without a usable one is not uploaded. A
                // settled address may be none at all (an order without a customer): that page
                // would be delivered to nobody.
                bool sent = false;
                // The order matters: settle the address, read the record again to see it, queue
                // the delivery, and only then mark the entry printed. An entry that fails at any
                // step stays unprinted and is offered again by the "unprinted only" choice.
                if (document->UpdateDigitalPageEmail(key)) {
                    const CPackPageRecord settled = Record(document, key);
                    if (!settled.Email.trimmed().isEmpty() && document->QueueDigitalDelivery(key)) {
                        document->SetPackPagePrinted(key, true);
                        sent = true;
                    }
                }
                if (!sent) {
                    ++missed;
                    const QString order = Record(document, key).OrderKey;
                    // Each order is named once however many of its pages were missed. Pages
                    // without an order only add to the count, so the message can appear with no
                    // order list.
                    if (!order.isEmpty() && !missedOrders.contains(order))
                        missedOrders << order;
                }
            }
            // Whole-number percent of the entries done: three entries give 33, 66 and 100.
            run.Progress()->SetProgress((i + 1) * 100 / entries.size());
            PumpPrintMessages();
        }
    }
    if (missed > 0) {
        QString text = QStringLiteral("Some were not uploaded due to missing e-mail addresses.");
        if (!missedOrders.isEmpty())
            text += (missedOrders.size() == 1 ? QStringLiteral("\n\nOrder: ") : QStringLiteral("\n\nOrders: "))
                + missedOrders.join(QStringLiteral(", "));
        AfxMessageBox(text, MB_OK);
    }
}

// Prints the pages chosen in the dialog, sheet by sheet, on one target. As in PrintQueue, a
// failure sets a flag and leaves the loops, so that Finish runs at the end whatever happened.
void PrintItemSheets(const DocumentPtr& document, QWidget* parent)
{
    FirePrePrint(document);
    CPrintSheetDlg::Choice choice;
    {
        CPrintSheetDlg dialog(document, parent);
        if (dialog.DoModal() != IDOK)
            return;
        // Copied out because the dialog is gone after this block.
        choice = dialog.GetChoice();
    }
    CPrint& print = GetPrintSettings();
    const FinalImageModeScope modes = FinalImageModeScope::Make(document, print.UseDraftsSheets ? 1 : 2);

    struct Sheet {
        CObjectID id;
        QString description;
    };
    std::vector<Sheet> sheets;
    int pageTotal = 0;
    for (const CObjectID& id : document->GetItemSheets()) {
        // Sheets without chosen pages are dropped here, so each sheet in the list has at least
        // one. pageTotal adds up the chosen pages, not all the pages of the sheets.
        const auto chosen = choice.find(id);
        if (chosen == choice.end() || chosen->second.empty())
            continue;
        pageTotal += int(chosen->second.size());
        sheets.push_back(Sheet{id, document->GetItemSheetName(id)});
    }
    if (sheets.empty()) {
        AfxMessageBox(QStringLiteral("Nothing to print"), MB_OK);
        return;
    }
    // Stable, so sheets whose descriptions differ only in case keep the document's order.
    std::stable_sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) {
        return a.description.compare(b.description, Qt::CaseInsensitive) < 0;
    });

    std::unique_ptr<CPrintTo> target = CreatePrintTarget(document);
    if (!target)
        return;
    RunScope run(document, CPrintingDlg::PrintRun, parent);
    CPrintingDlg* progress = run.Progress();
    bool failed = !target->Start(progress, pageTotal);
    bool firstSheet = true;
    for (const Sheet& sheet : sheets) {
        if (failed || PrintCancelFlag)
            break;
        const std::unique_ptr<CItemSheetPages> pages = MakeItemSheetPages(document, sheet.id);
        // A sheet that cannot be laid out is skipped, not treated as a failure. firstSheet is
        // still true then, so the next sheet is the one that goes without a new job.
        if (!pages || !pages->IsLaidOut())
            continue;
        // BatchPrintSheets of 0 keeps all sheets in one job, and any other value starts a job at
        // each sheet after the first. A value of 2 also splits inside a sheet: with pages 0, 1 and
        // 2 chosen and a break before page 2, that page gets its own job.
        if (print.BatchPrintSheets != 0 && !firstSheet && !target->NewJob()) {
            failed = true;
            break;
        }
        firstSheet = false;
        progress->SetPageText(sheet.description);
        CPage& page = pages->Page();
        // Surely present, since only sheets found in choice were added to the list; for an unknown
        // id operator[] would insert an empty entry.
        const std::vector<CPrintSheetDlg::ChosenPage>& chosen = choice[sheet.id];
        for (size_t i = 0; i < chosen.size() && !failed && !PrintCancelFlag; ++i) {
            const int index = chosen[i].first;
            // One page object serves the whole sheet, so the page must be set before its items are
            // processed, and both must be done again for each page.
            page.SetCurrentPage(index);
            page.ProcessAllItems();
            progress->SetPageText(page.GetDescription());
            progress->ShowPage(page, page.GetPageSize());
            // A page that begins at one of the sheet's page breaks begins a job of its own.
            if (print.BatchPrintSheets == 2 && i > 0 && pages->IsPageAfterBreak(index) && !target->NewJob()) {
                failed = true;
                break;
            }
            // The last argument is the position among the chosen pages, not the page's index in
            // the sheet: choosing only pages 3 and 5 passes 0 and 1.
            if (!target->Print(page, chosen[i].second, int(i)))
                failed = true;
            PumpPrintMessages();
        }
    }
    const bool success = !failed && !PrintCancelFlag;
    const bool finished = target->Finish(success);
    if ((!finished || failed) && !PrintCancelFlag)
        target->ShowError();
}

namespace {

// Created on the first call and shared from then on, so steps can be installed during start-up
// without depending on the order in which globals are set up.
FolderSheetsSteps& Steps()
{
    static FolderSheetsSteps steps;
    return steps;
}

} // namespace

// Replaces all three steps at once; one left empty in the new set is empty afterwards, even if it
// was installed before.
void SetFolderSheetsSteps(FolderSheetsSteps steps) { Steps() = std::move(steps); }

// Runs the steps as a small wizard: folders, then design, then the report. Going back repeats the
// loop with the folders and design as they were left, because both are declared outside it.
void OnPrintFolderSheets(const DocumentPtr& document, QWidget* parent)
{
    const FolderSheetsSteps& steps = Steps();
    // The folders are chosen in the folder item sheets chooser unless another window is installed.
    const auto selectFolders = steps.selectFolders ? steps.selectFolders
                                                   : [](const DocumentPtr& job, std::set<CObjectID>& chosen, QWidget* owner) {
                                                         CFolderSheetsSelectDlg dialog(job, chosen, owner);
                                                         if (dialog.DoModal() != IDOK)
                                                             return false;
                                                         // The caller's set changes only on OK; a cancel
                                                         // leaves it as it was.
                                                         chosen = dialog.Selected();
                                                         return true;
                                                     };
    FirePrePrint(document);
    std::set<CObjectID> folders = document->GetPrintFolders();
    // The design step starts from the program's sheet defaults.
    CSheetDesign design = GetSheetDefaults().Design;
    for (;;) {
        if (!selectFolders(document, folders, parent))
            return;
        document->SetPrintFolders(folders);
        // The folders chosen are kept for the next run even when the later steps cannot run.
        if (!steps.chooseDesign || !steps.reportSheets)
            throw CMyException(E_UNEXPECTED, QStringLiteral("Folder item sheets cannot be printed: this program has "
                                                            "no sheet design or report sheet window."));
        const int result = steps.chooseDesign(document, design, parent);
        if (result == IDCANCEL)
            return;
        // Any result but cancel and back counts as OK and ends the loop.
        if (result != FolderSheetsBack)
            break;
    }
    const CItemsSort sort = GetSheetDefaults().Settings;
    steps.reportSheets(document, folders, design, sort, parent);
    // No RunScope is used here, so the event is fired directly, and only once the report step has
    // returned.
    document->FirePostPrintEvent();
}
