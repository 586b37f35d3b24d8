// Printing the entries of a print queue.
#include "output/printto/queueentryprinting.h"

#include "core/myexception.h"
#include "design/designsize.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "model/queuesort.h"
#include "output/orders/orderheaderpage.h"
#include "output/orders/orderitemstrippage.h"
#include "output/packs/packpage.h"
#include "output/pages/pageoptions.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/printcounts.h"
#include "output/printto/printto.h"
#include "platform/ui/messagebox.h"

#include <QGuiApplication>

namespace {

// The inner source of the counts, put back when the scope ends.
class InnerSourceScope {
public:
    InnerSourceScope(CPrintItemCountsInfoSouce* counts, std::shared_ptr<CInfoSource> source) : m_counts(counts)
    {
        if (m_counts) {
            m_previous = m_counts->inner;
            m_counts->inner = std::move(source);
        }
    }
    ~InnerSourceScope()
    {
        if (m_counts)
            m_counts->inner = m_previous;
    }
    InnerSourceScope(const InnerSourceScope&) = delete;
    InnerSourceScope& operator=(const InnerSourceScope&) = delete;

private:
    CPrintItemCountsInfoSouce* m_counts;
    std::shared_ptr<CInfoSource> m_previous;
};

bool Stopped(const PrintRunContext& context) { return context.failed || PrintCancelFlag; }

CPrintToCounts* Counter(const PrintRunContext& context) { return context.counts.get(); }

void CountPrintedPage(PrintRunContext& context)
{
    ++context.jobPages;
    ++context.pagesPrinted;
}

// One extra page (an order header or item strip) before the entry's pack page.
void PrintExtraPage(PrintRunContext& context, CPage& page, bool countOnly)
{
    if (context.counts)
        page.AddInfoSource(context.counts);
    if (!countOnly && context.progress) {
        context.progress->SetPageText(page.GetDescription());
    }
    if (!context.failed && !context.target->Print(page, Counter(context), countOnly, 1, -1))
        context.failed = true;
    else if (!context.failed && !countOnly)
        CountPrintedPage(context);
}

QString ObjectKindWord(std::int32_t type)
{
    switch (type) {
    case OT_SUBJECT: return QStringLiteral("subject");
    case OT_FAMILY: return QStringLiteral("family");
    case OT_FOLDER: return QStringLiteral("folder");
    default: return QStringLiteral("object");
    }
}

// Why the page cannot be made; empty when it can.
QString PageProblem(const PrintRunContext& context, CPage& page, bool valid)
{
    if (valid) {
        const DesignSize size = page.GetPageSize();
        if (size.width > 0 && size.height > 0)
            return PageLacksPicture(page) ? QStringLiteral("no picture is matched to its %1").arg(ObjectKindWord(context.entryObject.type))
                                      : QString();
    }
    const QString layout = context.entryRecord.Layout;
    return layout.isEmpty() ? QStringLiteral("it has no pack layout")
                            : QStringLiteral("its pack layout %1 is not in the template folders").arg(layout);
}

// A page that cannot be printed, with its entry, its object and the reason. Every target reports alike.
QString PageProblemText(const PrintRunContext& context, CPage& page, const QString& reason)
{
    const QString object = context.document->GetObjectDisplayName(context.entryObject);
    QString entry = page.GetDescription().trimmed();
    // A page without its layout describes itself by separators alone.
    if (QString(entry).remove(QLatin1Char(':')).trimmed().isEmpty())
        entry = context.entryRecord.Layout;
    return QStringLiteral("The page %1 of %2 (entry %3 of %4) cannot be printed: %5.")
        .arg(entry.isEmpty() ? QStringLiteral("without a layout") : QLatin1Char('"') + entry + QLatin1Char('"'),
             object.isEmpty() ? context.entryObject.key.Text() : object)
        .arg(context.entries.indexOf(context.entryKey) + 1)
        .arg(context.entries.size())
        .arg(reason);
}

// Asks whether the run goes on with the next page after one that cannot be printed. Yes with
// Shift held goes on past every later page left out for the same reason without asking, as the
// missing-picture question's Ignore does.
bool ContinueAfterPage(PrintRunContext& context, CPage& page, const QString& reason)
{
    if (context.goOnReasons.contains(reason))
        return true;
    if (AfxMessageBox(PageProblemText(context, page, reason) +
                          QStringLiteral("\n\nGo on with the next page? (Hold Shift when you answer Yes to go on "
                                         "past every later page that cannot be printed for this reason.)"),
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
        context.goOnReasons << reason;
    return true;
}

} // namespace

bool ComparePrintObjectKeys::operator()(const Key& a, const Key& b) const
{
    if (std::get<0>(a) != std::get<0>(b))
        return std::get<0>(a) < std::get<0>(b);
    const int keys = CompareObjectIDs(std::get<1>(a), std::get<1>(b));
    if (keys != 0)
        return keys < 0;
    return QString::compare(std::get<2>(a), std::get<2>(b), Qt::CaseSensitive) < 0;
}

CQueueSort BuildPrintSort(const DocumentPtr& document, int mode)
{
    CQueueSort sort;
    sort.Reset();
    switch (mode) {
    case 1:
        sort.keys[0].type = CObjectsSort::Folder;
        break;
    case 2:
        sort.keys[0].type = CObjectsSort::Subject;
        break;
    case 3:
        sort.keys[0].type = CObjectsSort::ExtraTypeBase;
        sort.keys[0].field = CQueueSort::GetFieldToken(CQueueSort::Order);
        break;
    default: {
        CQueueSort own;
        if (document && document->HasBackEnd())
            document->GetPackQueueSorts(own);
        if (mode == 4)
            return own;
        sort.keys[0] = own.keys[0];
        if (own.keys[0].type == CObjectsSort::ExtraTypeBase &&
            own.keys[0].field == CQueueSort::GetFieldToken(CQueueSort::OrderSource))
            sort.keys[1] = own.keys[1];
        break;
    }
    }
    return sort;
}

void PrintQueueEntries(PrintRunContext& context, bool countOnly)
{
    for (int index = 0; index < context.batchSize && !Stopped(context); ++index) {
        const int at = context.batchStart + index;
        if (at < 0 || at >= context.entries.size())
            break;
        context.entryKey = context.entries[at];
        context.entryRecord = CPackPageRecord();
        context.document->GetPackPage(context.entryKey, context.entryRecord);
        context.entryObject = context.entryRecord.PageObject;
        context.orderKey = context.entryRecord.OrderKey;
        context.itemStripKey = context.entryRecord.OrderItemKey;
        context.entrySkipped = false;
        if (GetPrintSettings().ToFileRerender) {
            // A page left out is asked about once, not once per copy.
            for (int copy = 0; copy < context.entryRecord.Copies && !Stopped(context) && !context.entrySkipped; ++copy)
                PrintQueueEntry(context, 1, countOnly);
        } else {
            PrintQueueEntry(context, context.entryRecord.Copies, countOnly);
        }
        if (countOnly)
            continue;
        // Printed only when it printed whole (a failure or a cancel leaves it and every later one);
        // marked once its job is committed.
        if (!context.failed && !PrintCancelFlag && !context.entrySkipped)
            context.printedPending.push_back(context.entryKey);
        PumpPrintMessages();
        if (context.counts) {
            ++context.counts->totalIndex;
            ++context.counts->batchIndex;
        }
    }
}

void CommitPrintedEntries(PrintRunContext& context)
{
    for (const CObjectID& key : qAsConst(context.printedPending))
        context.document->SetPackPagePrinted(key, true);
    context.printedPending.clear();
}

bool EndPrintJob(PrintRunContext& context, bool success)
{
    const bool empty = context.target->IsJobOpen() && context.jobPages == 0;
    context.jobPages = 0;
    // A job that got no page ends as a failed one does: its PDF or job file is removed (an
    // older file of that name stays as it was), and no empty print job is sent.
    const bool ended = context.target->Finish(success && !empty);
    if (success && (ended || empty)) {
        CommitPrintedEntries(context);
        return true;
    }
    return ended;
}

QString NothingPrintedText(const PrintRunContext& context)
{
    if (context.pagesPrinted > 0 || context.leftOutReasons.isEmpty())
        return QString();
    QStringList reasons;
    for (const QString& reason : context.leftOutReasons)
        if (!reasons.contains(reason))
            reasons << reason;
    const int count = context.leftOutReasons.size();
    const QString pages = count == 1 ? QStringLiteral("the one page of the run cannot")
                                     : QStringLiteral("none of the %1 pages of the run can").arg(count);
    return QStringLiteral("No page was printed: %1 be printed (%2).").arg(pages, reasons.join(QStringLiteral("; ")));
}

void PrintQueueEntry(PrintRunContext& context, int copies, bool countOnly)
{
    CPrint& settings = GetPrintSettings();
    std::shared_ptr<CPage> page = context.makePage ? context.makePage(context)
                                                   : std::make_shared<CPackPage>(context.document, context.entryKey, 0);
    if (!page)
        return;
    if (context.counts)
        page->AddInfoSource(context.counts);
    const bool valid = page->IsValid();
    if (valid)
        page->ProcessAllItems();
    // A pack page that cannot be made prints nothing, but its set, order header and item strip
    // are kept so the numbering and the extra pages of the entries after it stay right.
    bool refused = false;
    if (context.packPages) {
        const QString problem = PageProblem(context, *page, valid);
        if (!problem.isEmpty()) {
            refused = true;
            // Counted as nothing; the printing pass asks whether the run goes on without it.
            if (!context.entrySkipped && !countOnly) {
                context.leftOutReasons << problem;
                if (!ContinueAfterPage(context, *page, problem))
                    context.failed = true;
            }
            context.entrySkipped = true;
            if (context.failed)
                return;
        }
    }
    if (!valid && !refused)
        return;
    // With a job per copy a refused page opens no job of its own: nothing of it prints.
    const bool ownJobs = context.jobPerCopy && !refused;
    const int loops = ownJobs ? copies : 1;
    for (int loop = 0; loop < loops && !Stopped(context); ++loop) {
        if (ownJobs) {
            CInfoSource* source = context.pendingSetSource ? context.pendingSetSource.get() : context.counts.get();
            if (!countOnly && context.jobUsed) {
                // The job before is closed first: once its output is written its entries are
                // printed, even when the next job then fails to begin.
                if (!EndPrintJob(context, true) || !context.target->NewJob(source))
                    context.failed = true;
            } else if (!countOnly && !context.target->IsJobOpen()) {
                // The print command begins no job for copies as files: the first copy begins it.
                if (!context.target->NewJob(source))
                    context.failed = true;
            }
            context.lastEntryKey = CObjectID();
            context.lastObject = CTypedObjectID();
            context.lastOrderKey.clear();
        }
        if (context.failed)
            break;
        bool newSet = false;
        int index = -1;
        if (settings.SetPrintPreak == 2) {
            const CTypedObjectID& owner = context.entryRecord.Owner;
            if (owner.type != 0 && !owner.key.IsEmpty()) {
                newSet = context.entryObject.type != context.lastObject.type ||
                         QString::compare(context.entryObject.key.Text(), context.lastObject.key.Text(),
                                          Qt::CaseSensitive) != 0;
                // The pages of one subject are numbered down from the count the command found.
                const auto found = context.setBreaks.find(
                    ComparePrintObjectKeys::Key(context.entryObject.type, context.entryObject.key, context.entryRecord.Item));
                if (found != context.setBreaks.end() && found->second >= 2) {
                    --found->second;
                    index = found->second;
                }
            }
        } else {
            newSet = context.lastEntryKey.IsEmpty() ||
                     context.document->CompareQueueEntries(BuildPrintSort(context.document, settings.SetPrintPreak),
                                                           context.lastEntryKey, context.entryKey, true) != 0;
        }
        context.lastEntryKey = context.entryKey;
        context.lastObject = context.entryObject;
        if (refused && context.jobPerCopy)
            break;
        if (newSet) {
            InnerSourceScope scope(context.counts.get(),
                                   std::make_shared<CItemInfoSource>(context.document, context.entryObject.key));
            if (!context.target->BeginEntry(context.counts.get()))
                context.failed = true;
        }
        if (context.orderHeaders && context.orderKey != context.lastOrderKey) {
            if (!context.orderKey.isEmpty()) {
                // The entry names its order by key; the page takes the order's id.
                COrderHeaderPage header(context.document, context.document->GetOrderID(context.orderKey),
                                        settings.OrderHeader, nullptr);
                PrintExtraPage(context, header, countOnly);
            }
            context.lastOrderKey = context.orderKey;
        }
        if (context.itemStrips && !context.itemStripKey.isEmpty()) {
            COrderItemStripPage strip(context.document, context.document->GetOrderItemID(context.itemStripKey),
                                      settings.OrderItemStrip, nullptr);
            PrintExtraPage(context, strip, countOnly);
        }
        if (context.packPages && !refused) {
            if (!countOnly && context.progress) {
                context.progress->SetPageText(page->GetDescription());
                context.progress->ShowPage(*page, ViewSize());
                PumpPrintMessages();
            }
            const int pageCopies = page->GetCopies() * (context.jobPerCopy ? 1 : copies);
            CPage::TakeAbortedPicture();
            if (!context.failed && !context.target->Print(*page, Counter(context), countOnly, pageCopies, index)) {
                // A picture the user gave up on (Abort) stops the run like any failure of the
                // target; its one error then names the page's entry and object and the picture.
                const CPage::AbortedPicture picture = CPage::TakeAbortedPicture();
                if (!countOnly && !PrintCancelFlag && !picture.file.isEmpty()) {
                    const QString reason = QStringLiteral("its picture %1 cannot be %2")
                                               .arg(picture.file, picture.code == E_CANNOT_FIND_IMAGE_FILE
                                                                      ? QStringLiteral("found")
                                                                      : QStringLiteral("read"));
                    context.target->ClearError();
                    context.target->RecordError(picture.code, PageProblemText(context, *page, reason), false);
                }
                context.failed = true;
            } else if (!countOnly && !context.failed) {
                CountPrintedPage(context);
            }
        }
        if (context.jobPerCopy && !countOnly)
            context.jobUsed = true;
    }
}
