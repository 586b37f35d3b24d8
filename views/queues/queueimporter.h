// The queue import of a text file into the selected queue, with the windows it works through:
// the progress window with its preview and abort, and the file choice over the main window.
#pragma once

#include "design/packs.h"
#include "document/queueimport.h"

#include <QString>
#include <memory>

class CPackPageRecord;
class CTheDocument;
struct DesignLookup;

// The import's progress window: the file, the entry being made with its preview, the position
// and the abort button.
class QueueImportProgress {
public:
    virtual ~QueueImportProgress() = default;
    virtual void SetPath(const QString& path) = 0;
    virtual void SetPosition(int percent) = 0;
    // The item text, the pack layout entry (its description is shown), the plate entry and the
    // record whose page is previewed.
    virtual void ShowEntry(const QString& item, const CPacks::Layout& layout, const CPacks::Plate& plate,
                           const CPackPageRecord& preview) = 0;
    virtual bool IsStopped() const = 0;
    // Lets the window repaint and take the abort click between lines.
    virtual void ProcessEvents() = 0;
};

// The windows of the import command: the open dialog (empty: cancelled), the progress window,
// and the main window's disabling for the length of the import.
class QueueImportWindows {
public:
    virtual ~QueueImportWindows() = default;
    virtual QString ChooseFile(CTheDocument& document, QueueImportSettings& settings) = 0;
    virtual std::unique_ptr<QueueImportProgress> MakeProgress(CTheDocument& document) = 0;
    // Disables the main window; answers whether it was disabled before.
    virtual bool DisableMainWindow() = 0;
    virtual void EnableMainWindow() = 0;
};

// The import of one file (false when it cannot be opened: nothing happens, no event). An abort
// removes the entries this run added (customers stay); entries added before a failure stay; the
// end event follows the begin event in every case.
bool ImportQueueFile(CTheDocument& document, const QString& path, const QueueImportSettings& settings,
                     QueueImportProgress& progress, const DesignLookup& designs);
// The command: the main window disabled, the file chosen (its folder kept as "Path"), the file
// imported with the selected pack set's designs, a failure reported.
void RunQueueImport(CTheDocument& document, QueueImportWindows& windows);
