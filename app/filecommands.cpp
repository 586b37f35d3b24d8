// The main frame's commands on the job: new, open, close, compact, save, save as, the recent-file
// entries, the job's detail fields, and the caption that names the job.
#include "app/appevents.h"
#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/databasejobs.h"
#include "app/jobopening.h"
#include "exchange/export/exportcommand.h"
#include "app/mainframe.h"
#include "app/mergebusypainter.h"
#include "app/menuresources.h"
#include "app/myrecentfilelist.h"
#include "app/notesdlg.h"
#include "app/options.h"
#include "document/sql/databasejobselect.h"
#include "document/sql/documentsql.h"
#include "sql/connection.h"
#include "core/errorreport.h"
#include "document/createdocument.h"
#include "app/designframe.h"
#include "views/design/designcanvaswindow.h"
#include "views/design/designoptionsdlg.h"
#include "views/design/designlayoutsdlg.h"
#include "views/design/designsreportdlg.h"
#include "views/files/filemergesetupdlg.h"
#include "views/identify/collectionidentifydlg.h"
#include "design/designs.h"
#include "views/files/jobfiledialogs.h"
#include "views/controls/inplaceeditor.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "exchange/detailsimport.h"
#include "exchange/importtextfile.h"
#include "platform/system/fileops.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "core/progress.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <memory>

namespace {

// Runs the main window's commands on the job and decides when they are offered. AddFileCommands
// ties command ids to lambdas, and UpdateFileCommand answers for the same ids when a menu or tool
// bar asks. Commands that replace the job share an order: ask to save, let the user choose, give
// up the old job, then bring the recent list and caption up to date, so cancelling a choice leaves
// the open job in place. Where a command has a job-file and a database form, the document's
// preferred or current back end picks one. m_caption remembers the title last set, and idle time
// compares it with the job.
const StringTableRegistration kFilecommandsStrings{
    {562, "Open job"},
    {563, "Save job"},
    {575, "Merge file"},
    {902, "Merging file ... please wait."},
    {564, "This file is read only. You can perform any function except import or edit images.\nAny changes that you "
          "make, however, cannot be saved."},
};

// Ctrl+S leaves the focus in a cell's editor, so its text is not in the job yet: the edit ends
// (and is kept) before the job is written, as a click on the File menu ends it.
void EndOpenCellEdit()
{
    // The focus may be in a child of the cell editor, so the search climbs the parents and ends at
    // the first editor found.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* editor = dynamic_cast<CInPlaceEditor*>(widget)) {
            editor->EndEdit();
            return;
        }
    }
}

} // namespace

void CMainFrame_Item::AddFileCommands()
{
    // The outer lambda is stored under the id, and the inner one is the work itself, wrapped so
    // that a failed command still brings the caption up to date.
    AddCommand(ID_FILE_NEW, [this] { RunFileCommand([this] { FileNew(); }); });
    AddCommand(ID_FILE_NEW_QWF, [this] { RunFileCommand([this] { FileNewJobFile(); }); });
    AddCommand(ID_FILE_OPEN, [this] { RunFileCommand([this] { FileOpen(); }); });
    AddCommand(ID_FILE_OPEN_QWF, [this] { RunFileCommand([this] { FileOpenJobFile(); }); });
    AddCommand(ID_FILE_NEW_SQL, [this] { RunFileCommand([this] { FileNewDatabaseJob(); }); });
    AddCommand(ID_FILE_OPEN_SQL, [this] { RunFileCommand([this] { FileOpenDatabaseJob(); }); });
    AddCommand(ID_FILE_DELETE, [this] { RunFileCommand([this] { FileDeleteDatabaseJob(); }); });
    AddCommand(ID_FILE_NOTES, [this] { RunFileCommand([this] { FileNotes(); }); });
    AddCommand(ID_FILE_MERGE, [this] { RunFileCommand([this] { FileMerge(); }); });
    AddCommand(ID_FILE_MERGE_QWF, [this] { RunFileCommand([this] { FileMergeJobFile(); }); });
    AddCommand(ID_FILE_MERGE_SQL, [this] { RunFileCommand([this] { FileMergeDatabaseJob(); }); });
    AddCommand(ID_FILE_EXPORT_QWF, [this] { RunFileCommand([this] { FileExportToJobFile(); }); });
    AddCommand(ID_FILE_EXPORT, [this] {
        RunFileCommand([this] {
            // The job is tested again here because a command can be run without its menu item
            // having been updated first.
            if (JobOpen())
                OnFileExport(GetDocument(), this);
        });
    });
    AddCommand(ID_FILE_IMPORT_TEXT, [this] {
        // Run through RunCommand alone: an import does not replace the job, so a failure calls for
        // no new caption.
        RunCommand([this] {
            if (CanImportTextFile(GetDocument().get()))
                OnImportTextFile(*GetDocument().get(), this);
        });
    });
    AddCommand(ID_DETAILS_SUBJECTS_IMPORT, [this] {
        RunCommand([this] {
            if (JobOpen())
                DetailsImport::OnDetailsItemsImport(*GetDocument().get(), this);
        });
    });
    AddCommand(ID_FILE_CLOSE, [this] { RunFileCommand([this] { FileClose(); }); });
    AddCommand(ID_FILE_CLOSE_COMPACT, [this] { RunFileCommand([this] { FileCloseCompact(); }); });
    AddCommand(ID_FILE_SAVE, [this] { RunFileCommand([this] { FileSave(); }); });
    AddCommand(ID_FILE_SAVE_AS, [this] { RunFileCommand([this] { FileSaveAs(); }); });
    AddCommand(ID_EDIT_FIELDS, [this] { EditFields(); });
    // The layout list dialogs run modally; the focus goes back to the window that had it.
    auto layouts = [this](auto make) {
        QWidget* focus = QApplication::focusWidget();
        // Capturing by reference works because RunCommand has finished, and returned its result,
        // before this lambda ends.
        RunCommand([&] {
            auto dlg = make();
            dlg->exec();
        });
        if (focus)
            focus->setFocus();
    };
    // layouts is a local variable, so the stored lambda takes a copy; a reference would dangle
    // once AddFileCommands returns.
    AddCommand(ID_DESIGN_COMPOUND_LAYOUTS, [this, layouts] { layouts([this] { return std::make_unique<CDesignCompoundLayoutsDlg>(this); }); });
    AddCommand(ID_DESIGN_LAYOUT_COMBOS, [this, layouts] { layouts([this] { return std::make_unique<CDesignLayoutCombosDlg>(this); }); });
    AddCommand(ID_DESIGN_MULTI_LAYOUTS, [this, layouts] { layouts([this] { return std::make_unique<CDesignMultiLayoutsDlg>(this); }); });
    AddCommand(ID_TEMPLATE_REPORT, [this] { RunCommand([this] { TemplateReport(); }); });
    AddCommand(ID_DESIGN_OPEN_CANVAS, [this] { RunCommand([this] { OpenDesignCanvas(this); }); });
    AddCommand(ID_DESIGNER_OPTIONS, [this] {
        RunCommand([this] {
            // The open canvases are redrawn only when the options dialog reports true.
            if (RunDesignerOptions(this))
                RefreshOpenCanvasGrids();
        });
    });
    // The recent entries use consecutive ids, and i is captured by value: ID_FILE_MRU_FILE1 + 2
    // opens the entry at index 2, the third in the list.
    for (int i = 0; i < kRecentFileCount; ++i)
        AddCommand(ID_FILE_MRU_FILE1 + UINT(i), [this, i] { OpenRecentFile(i); });
    AddCommand(ID_LOOKUP_SUBJECT, [this] { RunCommand([this] { GetDocument()->OnLookupSubject(this); }); });
    AddCommand(ID_LOOKUP_FAMILY, [this] { RunCommand([this] { GetDocument()->OnLookupFamily(this); }); });
    AddCommand(ID_FILE_PROPERTIES, [this] { RunCommand([this] { GetDocument()->OnFileProperties(this); }); });
    AddCommand(ID_LOOKUP_FOLDER, [this] { RunCommand([this] { GetDocument()->FindFolderInDatabase(this); }); });
    AddCommand(ID_LOOKUP_IMAGE, [this] { RunCommand([this] { GetDocument()->FindImageInDatabase(this); }); });
    AddCommand(ID_FILE_JOB_COLLECTION, [this] { RunCommand([this] { GetDocument()->EditJobCollection(this); }); });
    AddCommand(ID_HISTORICAL_JOB_COLLECTION,
               [this] { RunCommand([this] { GetDocument()->OnEditHistoricalJobCollection(this); }); });
    // The document's Legacy identify faces runs the collection identification of the faces layer.
    CTheDocument::SetIdentifyByFacesRunner(RunCollectionIdentify);
    AddCommand(ID_IDENTIFY_BY_FACES, [this] { RunCommand([this] { GetDocument()->OnIdentifyByFaces(this); }); });
    AddCommand(ID_FILE_IMAGE_PREVIEWS,
               [this] { RunCommand([this] { GetDocument()->PreviewImage(ImageTypeIndividual, this); }); });
}

// Returns true for an id it knows, even when it disables the action, and false for a foreign id so
// that the caller can ask elsewhere.
bool CMainFrame_Item::UpdateFileCommand(UINT id, QAction* action)
{
    switch (id) {
    case ID_FILE_CLOSE:
        action->setEnabled(JobOpen());
        return true;
    case ID_LOOKUP_SUBJECT:
    case ID_LOOKUP_FAMILY:
    case ID_LOOKUP_FOLDER:
        action->setEnabled(JobOpen() && GetDocument()->OnUpdateLookup());
        return true;
    case ID_LOOKUP_IMAGE:
        action->setEnabled(JobOpen() && GetDocument()->CanFindImageInDatabase());
        return true;
    case ID_FILE_JOB_COLLECTION:
        action->setEnabled(DatabaseJobOpen());
        return true;
    case ID_HISTORICAL_JOB_COLLECTION:
    case ID_IDENTIFY_BY_FACES:
        // The document pointer is tested first, since this can be asked before there is a
        // document.
        action->setEnabled(GetDocument() && GetDocument()->OnUpdateDatabaseJobOpen());
        return true;
    case ID_FILE_IMAGE_PREVIEWS:
        action->setEnabled(GetDocument() && GetDocument()->CanPreviewImages());
        return true;
    case ID_FILE_PROPERTIES:
        action->setEnabled(JobOpen());
        return true;
    case ID_FILE_CLOSE_COMPACT:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        // Saving and compacting are offered for job files only; a database job leaves these three
        // greyed.
        action->setEnabled(JobFileOpen());
        return true;
    case ID_EDIT_FIELDS:
        // The fields are the job's: a read-only job keeps them as they are.
        action->setEnabled(JobOpen() && !GetDocument()->IsReadOnly());
        return true;
    case ID_TEMPLATE_REPORT:
        // Needs the job's designs as well as an open job, the same two conditions TemplateReport
        // checks.
        action->setEnabled(JobOpen() && GetDocument()->GetDesigns());
        return true;
    case ID_DESIGN_COMPOUND_LAYOUTS:
    case ID_DESIGN_OPEN_CANVAS:
    case ID_DESIGNER_OPTIONS:
    case ID_DESIGN_LAYOUT_COMBOS:
    case ID_DESIGN_MULTI_LAYOUTS:
        // These work on layouts and options rather than on a job, so they are available without
        // one.
        action->setEnabled(true);
        return true;
    // Always offered: without a connection the command connects first, and says why when it
    // cannot.
    case ID_FILE_NEW_SQL:
    case ID_FILE_OPEN_SQL:
        action->setEnabled(true);
        // The tip is set both ways, so the hint disappears again once a connection is there.
        action->setStatusTip(DatabaseJobsAvailable() ? QString() : ConnectFirstText());
        return true;
    // Only database jobs are deleted from here.
    case ID_FILE_DELETE:
        action->setEnabled(DatabaseJobOpen());
        return true;
    case ID_FILE_NOTES:
    case ID_FILE_EXPORT:
    case ID_FILE_MERGE:
    case ID_FILE_MERGE_QWF:
    case ID_FILE_MERGE_SQL:
        action->setEnabled(JobOpen());
        return true;
    case ID_FILE_EXPORT_QWF:
        action->setEnabled(DatabaseJobOpen());
        return true;
    case ID_DETAILS_SUBJECTS_IMPORT:
        action->setEnabled(JobOpen());
        return true;
    case ID_FILE_IMPORT_TEXT:
        action->setEnabled(JobOpen() && CanImportTextFile(GetDocument().get()));
        return true;
    default:
        break;
    }
    // The upper bound is exclusive, so the index below runs from 0 to kRecentFileCount - 1.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + UINT(kRecentFileCount)) {
        const CMyRecentFileList* recent = theApp.GetRecentFileList();
        const int index = int(id - ID_FILE_MRU_FILE1);
        // Ids beyond the current list stay disabled: with three entries, index 3 fails the size
        // test before the list is read.
        action->setEnabled(recent && index < recent->GetSize() && !(*recent)[index].isEmpty());
        return true;
    }
    return false;
}

bool CMainFrame_Item::JobOpen() const
{
    return DocumentIsOpen(GetDocument());
}

bool CMainFrame_Item::AskToSave()
{
    // Without an open job there is nothing to save (and a back end without its lifecycle built
    // need not be asked).
    return !JobOpen() || GetDocument()->SaveModified();
}

bool CMainFrame_Item::ConnectForDatabaseJobs()
{
    // Connects only when needed and then asks again, so what counts is whether database jobs are
    // available now, not how the attempt went.
    if (!DatabaseJobsAvailable())
        theApp.ConnectJobDatabase(this);
    if (DatabaseJobsAvailable())
        return true;
    AfxMessageBox(NoConnectionText(WhyNoDatabaseJobs()), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CMainFrame_Item::DatabaseJobOpen() const
{
    return JobOpen() && GetDocument()->GetBackEndType() == BackEndDatabase;
}

bool CMainFrame_Item::JobFileOpen() const
{
    // A new, never saved job file counts too, as the test is on the back end and not on a path.
    return JobOpen() && GetDocument()->GetBackEndType() == BackEndJobFile;
}

void CMainFrame_Item::RunFileCommand(const std::function<void()>& command)
{
    // A command that failed may have stopped halfway, for example with the old job closed and no
    // new one open, so the caption is set from what is there now. That refresh goes through
    // RunCommand as well, in case the document cannot answer.
    if (!RunCommand(command))
        RunCommand([this] { RefreshCaption(); });
}

void CMainFrame_Item::RefreshCaption()
{
    // Kept so that the idle check can compare without reading the window title, which
    // SetFrameTitle may compose differently.
    m_caption = JobCaptionText(GetDocument());
    SetFrameTitle(this, m_caption);
}

void CMainFrame_Item::OnEvent(EventSource* source, Event* event)
{
    // Changes to the job come from everywhere; the caption catches up with them when idle.
    if (dynamic_cast<IdleTimeEvent*>(event)) {
        try {
            // The title is set only when the text differs, which keeps idle time from rewriting it
            // over and over.
            if (JobOpen() && JobCaptionText(GetDocument()) != m_caption)
                RefreshCaption();
        } catch (...) {
            // A back end that cannot answer leaves the caption as it is.
        }
    }
    // Reached after an exception above too, so the base class gets every event.
    CMainFrame_base::OnEvent(source, event);
}

void CMainFrame_Item::RememberFolder()
{
    const QString path = GetDocument()->GetPathName();
    // A job that has not been saved has no path, and the current directory then stays as it was.
    if (!path.isEmpty())
        QDir::setCurrent(QFileInfo(path).absolutePath());
}

void CMainFrame_Item::AddToRecentFiles(const QString& path)
{
    if (CMyRecentFileList* recent = theApp.GetRecentFileList())
        recent->Add(path);
}

bool CMainFrame_Item::JobFilesInsteadOfDatabase()
{
    const DatabaseJobsBlock why = WhyNoDatabaseJobs();
    // With this option value job files are no substitute: the user is told why and the command
    // ends. Otherwise a notice is given and the command goes on with a job file.
    if (DocumentJobTypesOption() == 2) {
        AfxMessageBox(NoDatabaseJobsText(why), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    NoticeJobFilesInstead(why);
    return true;
}

void CMainFrame_Item::RunForBackEnd(void (CMainFrame_Item::*jobFile)(), void (CMainFrame_Item::*databaseJob)())
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    // The preferred type decides here, not the type of the job now open, because the command is
    // about the next job.
    if (document->GetPreferredBackEndType() == BackEndJobFile)
        (this->*jobFile)();
    else if (DatabaseJobsAvailable())
        (this->*databaseJob)();
    // Without the job database, and with job files allowed beside it, the command takes a job file.
    else if (JobFilesInsteadOfDatabase())
        (this->*jobFile)();
}

DocumentPtr CMainFrame_Item::ReadyForDatabaseJob()
{
    const DocumentPtr& document = GetDocument();
    // The order is deliberate: a user who cancels the save question is not taken through
    // connecting. An empty result tells the caller to stop.
    if (!document || !AskToSave() || !ConnectForDatabaseJobs())
        return DocumentPtr();
    return document;
}

void CMainFrame_Item::FileNew() { RunForBackEnd(&CMainFrame_Item::FileNewJobFile, &CMainFrame_Item::FileNewDatabaseJob); }

void CMainFrame_Item::FileNewDatabaseJob()
{
    const DocumentPtr document = ReadyForDatabaseJob();
    if (!document)
        return;
    QString path;
    JobAttributes properties;
    // Cancelling here changes nothing, because the open job is closed only after a name has been
    // chosen.
    if (!SelectDatabaseJob(this, QStringLiteral("New job"), DatabaseJobKind::New, path, &properties))
        return;
    // The old job has to be closed before the back end is switched under it, and a refused close
    // ends the command.
    if (JobOpen() && !document->CloseDocument())
        return;
    if (!document->SetBackEnd(BackEndDatabase))
        return;
    if (document->NewDocument(path, 0, properties, true)) {
        // Done only for a job just created; opening an existing one leaves its fields as they are.
        GiveDefaultSubjectFields(*document);
        AddToRecentFiles(document->GetPathName());
        RefreshCaption();
    }
}

void CMainFrame_Item::FileDeleteDatabaseJob()
{
    const DocumentPtr& document = GetDocument();
    if (!DatabaseJobOpen())
        return;
    // Any answer but Yes ends the command, including closing the box.
    if (AfxMessageBox(QStringLiteral("Are you sure you wish to delete this job?\n\nIf you continue you will be prompted to "
                                     "save to a backup QWF file. You must save to a QWF file before the job can be deleted "
                                     "from the SQL database."),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    QString path;
    {
        // The inner block destroys the file dialog before the export and the deletion begin.
        std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(true));
        if (!DoJobFileDialog(this, QStringLiteral("QWF backup file"), true, dialog.get(), path))
            return;
    }
    // Without a complete backup the job stays in the database.
    if (!document->ExportToJobFile(path, ExportImages | ExportOrders))
        return;
    // The caption changes only if the deletion succeeded; otherwise the job is still open under
    // its name.
    if (document->DeleteDocument())
        RefreshCaption();
}

void CMainFrame_Item::FileMerge()
{
    const DocumentPtr& document = GetDocument();
    if (!document || !document->HasBackEnd())
        return;
    // An open job file is merged with job files whatever the preference says. For other back ends
    // the preference chooses.
    if (document->GetBackEndType() == BackEndJobFile) {
        FileMergeJobFile();
        return;
    }
    switch (document->GetPreferredBackEndType()) {
    case BackEndDatabase:
        FileMergeDatabaseJob();
        break;
    case BackEndJobFile:
        FileMergeJobFile();
        break;
    default:
        break;
    }
}

void CMainFrame_Item::FileMergeJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    // A job file goes into a database job by the import, which asks how.
    if (DatabaseJobOpen()) {
        // Handed to the import command by id, so it runs just as it does from the menu.
        OnCommand(ID_FILE_IMPORT_QWF);
        return;
    }
    QStringList paths;
    {
        CFileMergeOpenDlg dialog;
        // The dialog is both sender and context, so the connection goes away with it, and the
        // setup window opens on top of it.
        connect(&dialog, &CFileMergeOpenDlg::setupRequested, &dialog, [&dialog] {
            CFileMergeSetupDlg setup(&dialog);
            setup.exec();
        });
        if (!DoJobFilesDialog(this, LoadString(575), &dialog, paths))
            return;
    }
    CWaitCursor wait;
    CBusyApp busy(ProgressText(LoadString(902)));
    MergeBusyPainter painter(*document);
    for (const QString& path : paths) {
        // Cancelling is looked at between files only: a merge that has begun is completed, and the
        // files already merged stay merged.
        if (busy.IsCancelled())
            break;
        // Set again for each file, in case the previous merge changed the cursor.
        wait.Restore();
        const QString open = document->GetPathName();
        // A job is not merged into itself. The paths are compared as files and also as text
        // without regard to case, so "C:\Jobs\A.qwf" matches "c:\jobs\a.qwf". Only that file is
        // skipped and the rest go on.
        if (JobOpen() && (SameFilePath(open, path) || open.compare(path, Qt::CaseInsensitive) == 0))
            continue;
        document->MergeJob(path, MergeMode::Merge, 0, 0, MergeImports());
    }
    // Once for the whole batch, and after a cancel as well, since files merged before it may have
    // brought orders.
    document->ProcessPreOrders(true);
}

void CMainFrame_Item::FileMergeDatabaseJob()
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    QString path;
    if (!SelectDatabaseJobForMerge(this, QStringLiteral("Merge job"), path, [](QWidget* parent) {
            CFileMergeSetupDlg setup(parent);
            setup.exec();
        }))
        return;
    // Choosing the open database job itself does nothing, silently.
    if (DatabaseJobOpen() && document->GetPathName().compare(path, Qt::CaseInsensitive) == 0)
        return;
    CWaitCursor wait;
    CBusyApp busy(ProgressText(LoadString(902)));
    MergeBusyPainter painter(*document);
    // The third argument is 1 for a database job, where FileMergeJobFile passes 0 for a job file.
    document->MergeJob(path, MergeMode::Merge, 1, 0, MergeImports());
    document->ProcessPreOrders(true);
}

void CMainFrame_Item::FileExportToJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!DatabaseJobOpen())
        return;
    QString path;
    int contents = 0;
    {
        // Proposes the job's title as the starting name.
        CFileExportToOpenDlg dialog(document->GetTitle());
        if (!DoJobFileDialog(this, LoadString(563), true, &dialog, path))
            return;
        // The boxes are read while the dialog still exists, inside its block. Each sets one flag,
        // so images and orders without the offer give ExportImages | ExportOrders, and no box
        // ticked gives 0.
        if (dialog.IncludeImages()->isChecked())
            contents |= ExportImages;
        if (dialog.IncludeOrders()->isChecked())
            contents |= ExportOrders;
        if (dialog.IncludeOffer()->isChecked())
            contents |= ExportOffer;
    }
    document->ExportToJobFile(path, contents);
}

void CMainFrame_Item::FileNotes()
{
    const DocumentPtr& document = GetDocument();
    if (!JobOpen())
        return;
    QString notes = document->GetJobNotes();
    // The dialog works on a local string, and the job's notes are written only when it is
    // accepted.
    CNotesDlg dialog(notes, NotesAccess::Editable, this);
    if (dialog.exec() == QDialog::Accepted)
        document->SetJobNotes(notes);
}

void CMainFrame_Item::FileOpenDatabaseJob()
{
    const DocumentPtr document = ReadyForDatabaseJob();
    if (!document)
        return;
    QString path;
    if (!SelectDatabaseJob(this, LoadString(562), DatabaseJobKind::Existing, path, nullptr))
        return;
    // On failure the steps below are skipped, so a job that did not open gets no recent entry.
    if (!ReplaceOpenJob(document, path))
        return;
    // Comes after the job has been replaced, as it works on the job that is now open.
    document->ProcessPreOrders(true);
    AddToRecentFiles(document->GetPathName());
    RefreshCaption();
}

void CMainFrame_Item::FileNewJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!document || !AskToSave())
        return;
    if (JobOpen())
        document->CloseDocument();
    // The back end is chosen only after the old job has been closed.
    if (!document->SetBackEnd(BackEndJobFile))
        return;
    // The path is empty, so unlike FileNewDatabaseJob nothing is added to the recent files.
    if (document->NewDocument(QString(), 0, JobAttributes(), true)) {
        RememberFolder();
        RefreshCaption();
    }
}

void CMainFrame_Item::FileOpen() { RunForBackEnd(&CMainFrame_Item::FileOpenJobFile, &CMainFrame_Item::FileOpenDatabaseJob); }

void CMainFrame_Item::FileOpenJobFile()
{
    const DocumentPtr& document = GetDocument();
    if (!document || !AskToSave())
        return;
    QString path;
    {
        std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(false));
        if (!DoJobFileDialog(this, LoadString(562), false, dialog.get(), path))
            return;
    }
    // Choosing the file that is already open keeps the job as it stands instead of loading it
    // again.
    if (JobFileOpen() && SameFilePath(document->GetPathName(), path))
        return;
    if (!ReplaceOpenJob(document, path))
        return;
    // The next file dialog that starts in the current directory then starts beside this job.
    QDir::setCurrent(QFileInfo(path).absolutePath());
    if (document->IsReadOnly())
        AfxMessageBox(564, MB_OK);
    // Comes after the read-only message, so the user reads one thing at a time, and before orders
    // are processed.
    ShowNotesOfConvertedJob(document, this);
    document->ProcessPreOrders(true);
    AddToRecentFiles(path);
    RefreshCaption();
}

void CMainFrame_Item::FileClose()
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    // With FileOnNew set the save question is passed over and the document is closed directly.
    if (!GetJobFileOptions().FileOnNew && !AskToSave())
        return;
    if (document->CloseDocument())
        RefreshCaption();
}

void CMainFrame_Item::FileCloseCompact()
{
    const DocumentPtr& document = GetDocument();
    if (!document)
        return;
    if (!GetJobFileOptions().FileOnNew && !AskToSave())
        return;
    // Placed after the save question, so that cancelling it releases nothing, and before the
    // compacting.
    document->ReleaseJobDocuments();
    if (document->CompactDocument())
        RefreshCaption();
}

void CMainFrame_Item::FileSave()
{
    const DocumentPtr& document = GetDocument();
    // A busy document is not saved, and the command ends without a message.
    if (!document || document->IsBusy())
        return;
    // Must come before the write, or the text still in the cell's editor would be missing from the
    // saved job.
    EndOpenCellEdit();
    if (document->SaveDocument()) {
        AddToRecentFiles(document->GetPathName());
        RefreshCaption();
    }
}

void CMainFrame_Item::FileSaveAs()
{
    const DocumentPtr& document = GetDocument();
    if (!document || document->IsBusy())
        return;
    EndOpenCellEdit();
    if (document->SaveDocumentAs()) {
        // The job may now live in another folder, which becomes the current directory; a plain
        // save has no need of this.
        RememberFolder();
        AddToRecentFiles(document->GetPathName());
        RefreshCaption();
    }
}

void CMainFrame_Item::EditFields()
{
    const DocumentPtr& document = GetDocument();
    // The same conditions as in UpdateFileCommand, since this can also be reached without the
    // menu.
    if (!JobOpen() || document->IsReadOnly())
        return;
    document->OnEditFields(this);
}

void CMainFrame_Item::OpenRecentFile(int index)
{
    CMyRecentFileList* recent = theApp.GetRecentFileList();
    if (!recent || index < 0 || index >= recent->GetSize() || (*recent)[index].isEmpty())
        return;
    // Copied before opening, because opening may reorder the list and another entry could then
    // stand at this index.
    const QString path = (*recent)[index];
    // An entry that no longer opens leaves the list, as the framework does.
    if (theApp.OpenDocumentFile(path))
        recent->Add(path);
    else
        recent->Remove(index);
}

void CMainFrame_Item::UpdateRecentFiles(QMenu* menu)
{
    QAction* placeholder = nullptr;
    // actions() returns its own list, so entries can be removed from the menu while the loop runs.
    for (QAction* action : menu->actions()) {
        const UINT id = CommandId(action);
        if (id < ID_FILE_MRU_FILE1 || id >= ID_FILE_MRU_FILE1 + UINT(kRecentFileCount))
            continue;
        // The first recent entry is kept to mark the place in the menu; the others are dropped and
        // built anew below.
        if (!placeholder) {
            placeholder = action;
        } else {
            menu->removeAction(action);
            removeAction(action);
            // Deleted later rather than at once, as the action may be the one whose signal is
            // being handled.
            action->deleteLater();
        }
    }
    // Without an entry to mark the place, this menu has no recent-file section to fill.
    if (!placeholder)
        return;
    const CMyRecentFileList* recent = theApp.GetRecentFileList();
    // The list keeps its entries together from the first place on.
    QStringList names;
    // Stops at the first empty entry and at kRecentFileCount, so the ids given below stay within
    // their range.
    for (int i = 0; recent && i < recent->GetSize() && i < kRecentFileCount && !(*recent)[i].isEmpty(); ++i)
        names << recent->GetDisplayName(i);
    // The marker stays in the menu, greyed, so that a later update can find the place again.
    if (names.isEmpty()) {
        placeholder->setText(QStringLiteral("Recent files"));
        placeholder->setEnabled(false);
        return;
    }
    placeholder->setText(names.first());
    placeholder->setEnabled(true);
    const QList<QAction*> actions = menu->actions();
    QAction* before = nullptr;
    const int at = actions.indexOf(placeholder);
    // When the marker is last in the menu, before stays null and insertAction appends.
    if (at + 1 < actions.size())
        before = actions[at + 1];
    // Starts at 1 because the marker shows the first name. Each entry goes in front of the same
    // action, which keeps their order: with three names the menu reads marker, 1, 2.
    for (int i = 1; i < names.size(); ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        auto* entry = new QAction(names[i], menu);
        // The id marks the action as a recent entry, so that the next update recognises and
        // removes it.
        entry->setData(id);
        menu->insertAction(before, entry);
        connect(entry, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

void CMainFrame_Item::TemplateReport()
{
    CDesigns* designs = JobOpen() ? GetDocument()->GetDesigns() : nullptr;
    if (!designs)
        return;
    CDesignsReportDlg dialog(*designs, COptions::s_DesignsReportPath, this);
    // Ends here when the dialog was closed without naming a template to open.
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPath().isEmpty())
        return;
    // The mode is switched before its frame is asked for, so that the designer is in front when
    // the template opens.
    SetMode(8);
    if (auto* designer = dynamic_cast<CDesignFrame*>(GetModeFrame(8)))
        designer->OpenTemplateFile(dialog.ChosenPath());
}
