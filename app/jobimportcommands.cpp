// The main frame's commands that make or fill a job from another source: a school data CD, a
// job file imported into the database, a new job from a job file.
#include "app/commandids.h"
#include "app/mergebusypainter.h"
#include "app/mainframe.h"
#include "document/createdocument.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/files/jobfiledialogs.h"

#include <memory>

namespace {

const StringTableRegistration kJobimportcommandsStrings{{562, "Open job"}};

} // namespace

void CMainFrame_Item::AddJobImportCommands()
{
    AddCommand(ID_FILE_NEW_FROM_CD, [this] {
        RunFileCommand([this] {
            if (const DocumentPtr& document = GetDocument())
                if (document->OnFileNewFromSchoolCD(this))
                    RefreshCaption();
        });
    });
    AddCommand(ID_FILE_IMPORT_QWF, [this] { RunFileCommand([this] { FileImportJobFile(); }); });
    AddCommand(ID_FILE_NEW_FROM_QWF, [this] { RunFileCommand([this] { FileNewFromJobFile(); }); });
}

void CMainFrame_Item::FileImportJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    // Into a job file, the import is the merge.
    if (JobFileOpen()) {
        FileMergeJobFile();
        return;
    }
    if (!AskToSave())
        return;
    QString path;
    {
        std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(false));
        if (!DoJobFileDialog(this, QStringLiteral("Import file"), false, dialog.get(), path))
            return;
    }
    {
        MergeBusyPainter painter(*document);
        if (!document->ImportJobFile(path, this))
            return;
    }
    RefreshCaption();
    document->ProcessPreOrders(true);
    document->Impl()->SaveDocument();
    document->Impl()->ReopenDocument(OpenToWork);
}

void CMainFrame_Item::FileNewFromJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!document || !AskToSave())
        return;
    QString path;
    {
        // The dialog's box shows and sets the independent-job option.
        CFileOpenForSQLDlg dialog;
        if (!DoJobFileDialog(this, LoadString(562), false, &dialog, path))
            return;
    }
    if (JobOpen())
        document->CloseDocument();
    if (!document->SetBackEnd(document->GetPreferredBackEndType()))
        return;
    if (!document->NewJobFromJobFile(path, GetJobFileOptions().JobIndependentFromFrom ? 1 : 0, this))
        return;
    document->ProcessPreOrders(true);
    AddToRecentFiles(document->GetPathName());
    RefreshCaption();
}
