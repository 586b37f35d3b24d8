// Printing the entries of a print queue: a batch of entries one by one through the print target,
// each entry's pack page with its copies, the order header and item-strip pages where the
// settings ask for them, and where a new set begins for the plug-ins and the cutter.
#pragma once

#include "document/documentptr.h"
#include "document/packpagerecord.h"
#include "model/objectid.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>

class CInfoSource;
class CPage;
class CPrintItemCountsInfoSouce;
class CPrintTo;
class PrintProgress;
class CQueueSort;

// The order of the set-break map: the smaller type first, then the object keys as object keys,
// then the texts case-sensitively.
struct ComparePrintObjectKeys {
    using Key = std::tuple<std::int32_t, CObjectID, QString>;
    bool operator()(const Key& a, const Key& b) const;
};

// What a print command hands to the entry printing; it lives for the command.
struct PrintRunContext {
    int batchSize = 0;
    bool failed = false;
    PrintProgress* progress = nullptr;
    QList<CObjectID> entries;
    int batchStart = 0;
    DocumentPtr document;
    std::shared_ptr<CPrintItemCountsInfoSouce> counts;
    bool jobPerCopy = false;
    std::shared_ptr<CInfoSource> pendingSetSource;
    CPrintTo* target = nullptr;
    CObjectID lastEntryKey;
    CTypedObjectID lastObject;
    QString lastOrderKey;
    CPackPageRecord entryRecord;
    CObjectID entryKey;
    CTypedObjectID entryObject;
    std::map<ComparePrintObjectKeys::Key, int, ComparePrintObjectKeys> setBreaks;
    bool orderHeaders = false;
    QString orderKey;
    bool itemStrips = false;
    QString itemStripKey;
    bool packPages = true;
    // The current entry was left out: its page could not be printed and the user went on.
    bool entrySkipped = false;
    // Entries printed into the open job, marked printed once it is committed.
    QList<CObjectID> printedPending;
    // With a job per copy: a copy went into the open job. The job the command opened for the
    // batch takes the first copy, so it is never closed empty as a job of its own; false again
    // whenever the command opens a job.
    bool jobUsed = false;
    // Pages sent to the open job by the printing pass; a job that got none is dropped, not
    // closed, so no empty file is left behind.
    int jobPages = 0;
    // Pages the printing pass sent in the whole run, and the pages it left out with why.
    int pagesPrinted = 0;
    QStringList leftOutReasons;
    // Reasons the user answered for every page (Yes with Shift held): later pages left out for
    // one of them are not asked about again.
    QStringList goOnReasons;
    // Builds the page of the current entry; by default its pack page.
    std::function<std::shared_ptr<CPage>(const PrintRunContext&)> makePage;
};

// Prints the batch (or only counts its sheets). An entry that printed waits in printedPending
// until its job is committed: a run that fails at its end (a PDF removed, a failing job end)
// leaves its entries unprinted.
void PrintQueueEntries(PrintRunContext& context, bool countOnly);
// After a job ended successfully (Finish or NewJob answered true): the entries printed into it
// are marked printed.
void CommitPrintedEntries(PrintRunContext& context);
// Ends the open job after a batch, or drops it (nothing written) when no page went into it;
// answers false when the job failed to end.
bool EndPrintJob(PrintRunContext& context, bool success);
// The closing message of a run that printed no page because every page was left out; empty
// when a page printed or none was left out.
QString NothingPrintedText(const PrintRunContext& context);
// Prints the current entry of the context with the copies.
void PrintQueueEntry(PrintRunContext& context, int copies, bool countOnly);
// The sort whose criteria decide where a set or a batch breaks ("SetPrintPreak" and
// "BatchPrintPreak" modes: 1 folder, 2 subject, 3 order, 4 all criteria, else the first level).
CQueueSort BuildPrintSort(const DocumentPtr& document, int mode);
