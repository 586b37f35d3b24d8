// The print commands of the open job: Print set-up, Print and Digital upload of the print queue,
// and Print of the item sheets.
// They ask the print dialogs what to print, collect the queue view's entries, make the target the
// print settings choose and drive it in batches under the progress window, telling the program
// before and after a run.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <functional>
#include <memory>
#include <set>

class CInfoSource;
class CItemsSort;
class CPackPageRecord;
struct CSheetDesign;
class QWidget;

// Whether a queue entry is uploaded rather than printed.
bool IsDigitalEntry(const CPackPageRecord& record);
// The queue view's entries by "What" (0 all, 1 unprinted only, 2 selected only), in its order.
CObjectIDList CollectPrintEntries(const DocumentPtr& document, int what);
// The size of the batch that starts at first, by "BatchPrint", "BatchCount" and "BatchPrintPreak".
int PrintBatchSize(const DocumentPtr& document, const CObjectIDList& entries, int first);
// The information the job of the batch of size entries from first carries: its order when batches
// break by order, else its one object when batches are per object; null otherwise.
std::shared_ptr<CInfoSource> PrintBatchInfoSource(const DocumentPtr& document, const CObjectIDList& entries, int first,
                                                  int size);

void OnPrintSetup(QWidget* parent);
void PrintQueue(const DocumentPtr& document, QWidget* parent);
void UploadDigital(const DocumentPtr& document, QWidget* parent);
// The chosen pages of the chosen item sheets, the sheets in the order of their descriptions.
void PrintItemSheets(const DocumentPtr& document, QWidget* parent);

// The three steps of "Print for folder": the folders (false: cancelled; the folder item sheets
// chooser when none is installed), the sheet design (IDOK, IDCANCEL, or FolderSheetsBack to return
// to the folders) and the report sheet of the folders.
constexpr int FolderSheetsBack = 100;
struct FolderSheetsSteps {
    std::function<bool(const DocumentPtr&, std::set<CObjectID>& folders, QWidget* parent)> selectFolders;
    std::function<int(const DocumentPtr&, CSheetDesign& design, QWidget* parent)> chooseDesign;
    std::function<void(const DocumentPtr&, const std::set<CObjectID>& folders, const CSheetDesign& design,
                       const CItemsSort& sort, QWidget* parent)>
        reportSheets;
};
// The windows of the steps, installed by the program (an empty one removes them).
void SetFolderSheetsSteps(FolderSheetsSteps steps);
// The folder item sheets wizard; CMyException E_UNEXPECTED, after the folders are chosen and kept,
// when the design or report step has no window.
void OnPrintFolderSheets(const DocumentPtr& document, QWidget* parent);
