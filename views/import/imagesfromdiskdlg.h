// CImagesFromDiskDlg: the modeless window that brings picture files from disk into the open job:
// the file list, the options, and the runs of its loader thread, whose loaded pictures it adds
// to the job and matches to the subjects, families and folders their codes name.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "platform/com/unknown.h"
#include "views/import/importmatchtally.h"
#include "views/import/loadedimagerecord.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class CDetailsFields;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QTableWidget;
class QThread;

// The folder with one separator at its end: "\" for stored Windows forms, else "/" (the picture
// lists of this dialog and of the masked one).
QString WithSeparator(const QString& folder);

class CImagesFromDiskDlg : public QDialog, public EventSink {
    Q_OBJECT
public:
    enum { IDD = 168 };
    // Control ids; each control's object name is "ctl" followed by its id.
    enum Control {
        IDC_START = 1801,
        IDC_STOP = 1802,
        IDC_PREVIEW = 1803,
        IDC_SETUP = 1812,
        IDC_HIDE = 1815,
        IDC_STATUS = 1817,
        IDC_PROGRESS = 1818,
        IDC_RESULT = 1819,
        IDC_CURRENT_FILE = 1820,
        IDC_FILE_PROGRESS = 1822,
        IDC_PAUSE = 3006,
        IDC_FILE_LIST = 3176,
        IDC_ADD_DIRECTORY = 3177,
        IDC_EMPTY_LIST = 3178,
        IDC_ADD_MASKED = 3179,
        IDC_ADD_SELECTED = 3180,
        IDC_ORDER_NUMERIC = 3548,
        IDC_ORDER_ALPHABETIC = 3549,
        IDC_CREATE_SUBJECTS = 3551,
        IDC_CREATE_SUBJECTS_SETUP = 3552,
        IDC_USE_EXIF = 3553,
        IDC_MATCH_NAMING = 3558,
        IDC_USE_MASKS = 3559,
        IDC_USE_BARCODE = 4096,
        IDC_BARCODE_LEAD = 4097,
        IDC_BARCODE_ALL = 4098,
        IDC_BARCODE_TO_MATCH = 4099,
        IDC_IMPORT_LEAD = 4100,
        IDC_DONT_MATCH_LEAD = 4101,
        // The run's matches: how many pictures found their subject, family or folder, and which
        // did not and why.
        IDC_MATCH_SUMMARY = 4103,
    };
    // The rows' colours: listed, being loaded, failed.
    static const QColor kListedText, kListedBack, kLoadingText, kLoadingBack, kFailedText;

    CImagesFromDiskDlg(const DocumentPtr& document, QWidget* parent);
    ~CImagesFromDiskDlg() override;

    QWidget* ControlOf(int id) const;
    QTableWidget* FileList() const { return m_list; }
    bool IsIdle() const;

    // The run's GUI side: the start of a run, and each picture the loader hands over (which
    // ends by releasing the loader).
    void PrepareImport();
    void ImportLoadedImage(LoadedImageRecord* record);

    // Commands.
    void OnStart();
    void OnStop();
    void OnPauseImporting();
    void OnHide();
    void OnSetup();
    void OnFilesEmpty();
    void OnFilesAddDirectory();
    void OnFilesAddMasked();
    void OnFilesAddSelected();
    void OnOrderChange();
    void OnCreateSubjects();
    void OnCreateSubjectsSetup();
    void OnUseExif();
    void OnUseMasks();
    void OnMatchNaming();
    void OnBarcodeOptions();
    void OnListClick(int row, int column);
    void OnListDblClk(int row, int column);

    // The file list.
    int FindFileRow(const QString& path) const;
    void AddFileRow(const QString& path, int number);
    void RemoveFileRow(const QString& path);
    void ToggleRowCheck(int row);
    void SetRowColours(int row, const QColor& background, const QColor& text);
    // A file that failed: red, with the reason beside its path; its tip names the file and why.
    void MarkRowFailed(int row, const QString& reason);
    // The reasons' column as wide as its longest reason, but no more than a third of the list.
    void FitReasonColumn();
    // Why the row's file failed; empty for one that did not.
    QString FailureReason(int row) const;
    bool IsRowChecked(int row) const;
    int RowNumber(int row) const;
    // Lists every file of the folder tree, sorted (the body of the directory command).
    void AddFolderFiles(const QString& folder);
    // Lists the chosen files of one folder, sorted (the body of the selected-files command).
    void AddChosenFiles(const QStringList& paths);
    // Lists the files the template in the settings names (the body of the using-mask command).
    void AddMaskedFiles();

    void UpdateControls();
    void StopLoader();
    void OnEvent(EventSource* source, Event* event) override;

    // The texts of the status, last-result and current-file controls.
    QString StatusText() const;
    QString ResultText() const;
    QString MatchSummaryText() const;
    bool HasPendingRecord() const { return m_pending != nullptr; }

    // A (file name, folder with separator) entry of a list being added.
    struct FileEntry {
        QString name;
        QString folder;
    };
    static void SortFileEntries(std::vector<FileEntry>& entries, int order);
    static void CollectFolderFiles(const QString& folder, std::vector<FileEntry>& entries);

    class CThread;
    struct LoaderSync;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CThread;
    void BuildControls();
    void ReadOptions();
    void WriteOptions();
    void StartLoader();
    void EndRun(bool finished, int imported);
    void SetListBusy(bool busy);
    void ClearRunTexts();

    // Loader messages, on the GUI thread.
    void OnLoaderFileBegin(int run, const QString& path, int index, int count);
    void OnLoaderFileProgress(int run, int percent);
    void OnLoaderQuestion(int run, int kind, const QString& path);
    void OnLoaderImageReady(int run, LoadedImageRecord* record);
    void OnLoaderFileDone(int run, int index, int count);
    void OnLoaderEnd(int run, bool finished, int imported);
    void OnLoaderError(int run, std::exception_ptr error);

    // Adding and matching (the run's GUI side).
    void OnImageAdded(const CObjectID& image, const LoadedImageRecord& record);
    void RunExtraCodes(const CObjectID& subject, const QStringList& extra);
    void NoteNotMatched(const LoadedImageRecord& record, const QString& reason);
    // Why a picture had no code, with the name's code when only the naming option would read it.
    QString NoCodeReason(const LoadedImageRecord& record) const;
    // " (a subject's Code; ...)" when a subject of the job holds the code in a field codes are not
    // matched against; empty otherwise.
    QString CodeFieldHint(const QString& code, const CDetailsFields& fields, const CObjectID& idField);
    void ShowMatchSummary();
    void SignalTaken();

    DocumentPtr m_document;
    QProgressBar* m_progress = nullptr;
    QProgressBar* m_fileProgress = nullptr;
    QLabel* m_currentFile = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_result = nullptr;
    QLabel* m_matchSummary = nullptr;
    // This run's pictures: matched, matched to what the run made and why, not matched and why.
    ImportMatchTally m_tally;
    QLabel* m_preview = nullptr;
    QTableWidget* m_list = nullptr;
    QHash<int, QWidget*> m_controls;

    // Option mirrors.
    bool m_pause = false;
    int m_order = 0;
    bool m_createSubjects = false;
    bool m_useExif = true;
    bool m_useBarcode = false;
    bool m_useMasks = false;
    int m_barcodeMode = 0;
    bool m_importLead = true;
    bool m_dontMatchLead = false;
    bool m_matchNaming = false;

    std::shared_ptr<LoaderSync> m_sync;
    std::unique_ptr<CThread> m_thread;
    int m_run = 0;
    bool m_runOpen = false;
    bool m_listBusy = false;
    LoadedImageRecord* m_pending = nullptr;
    LoadedImageRecord* m_current = nullptr;
    QHash<QString, int> m_paths;

    // The run state of the adding and matching.
    CObjectID m_numberTarget, m_tagTarget, m_fileNameTarget;
    QMap<QString, CObjectID> m_subjectCache, m_familyCache, m_folderCache;
    QMap<QString, CObjectID> m_familyNames, m_folderNames;
    // The job's subject values (case folded) by the first field that holds each, read once a run
    // when a code first finds no subject.
    QHash<QString, QString> m_codeFields;
    bool m_codeFieldsRead = false;
};
