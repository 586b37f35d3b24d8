// The job-file back end's container and lifecycle: new, open, save, save as, close, compact,
// delete and copies of a QWF job file, its state queries, its key and GUID.
#include "document/qwf/documentqwf.h"
#include "document/freezeguard.h"
#include "document/qwf/packagestopic.h"

#include "document/qwf/attributestopic.h"
#include "document/qwf/colorprofilestopic.h"
#include "document/qwf/customerstopic.h"
#include "document/qwf/headertopic.h"
#include "document/qwf/jobfiletopic.h"
#include "document/qwf/queuestopic.h"
#include "document/qwf/maskstopic.h"
#include "core/base64.h"
#include "model/graphicscache.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "document/colormanagement.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/workspaces.h"
#include "document/jobfilechoice.h"
#include "document/queueevents.h"
#include "document/jobfileevents.h"
#include "document/jobfileoptions.h"
#include "document/matchevents.h"
#include "platform/storage/compactfile.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/messageinserts.h"
#include "platform/system/messagetext.h"
#include "platform/system/tempfiles.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

const StringTableRegistration kDocumentqwffileStrings{
    {561, "New job"},
    {565, "Job file has not been saved. Save it now?"},
    {567, "Cannot create file."},
    {568, "Cannot save file."},
    {569, "Cannot open file."},
    {570, "Cannot open file as it is in use."},
    {572, "Cannot open file as it is invalid."},
    {899, "Compacting file ... please wait."},
    {900, "Saving file ... please wait."},
    {1346, "Error"},
    {1391, "<untitled>"},
    {1808, "Default color space has been set in job."},
    {1809, "Unable to read the color space information from this job. Color managagement has been temporarily "
           "disabled. Please go to File - Color Management and set the color space."},
    {1810, "An error occurred reading the default color space information. Color managagement has been "
           "temporarily disabled. Please go to File - Color Management and set the color space."},
    {1811, "Job file uses a missing workspace with code %1!s!. Default workspace has been set for now."},
    {1920, "Cannot open job file. Source (remote) application must update to a more recent version and send the file again."},
};

constexpr DWORD kCreateMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kWorkMode = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READWRITE;
constexpr DWORD kDeniedMode = STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_READ;
constexpr DWORD kReadOnlyMode = STGM_SHARE_DENY_WRITE | STGM_READ;
constexpr DWORD kCopyTargetMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// "<text> Error: <system text of hr>", the file's path in the system text's insert.
QString FailureText(UINT id, HRESULT hr, const QString& path)
{
    return LoadString(id) + QLatin1Char(' ') + LoadString(1346) + QStringLiteral(": ")
        + FormatMessageInserts(FormatHResultText(hr), {QDir::toNativeSeparators(path)});
}

// Codes with which the storage refuses bytes that are not a whole compound file.
bool IsDamagedFile(HRESULT hr)
{
    return hr == STG_E_FILEALREADYEXISTS || hr == STG_E_INVALIDHEADER || hr == STG_E_DOCFILECORRUPT;
}

// What Open throws when the file cannot be opened.
[[noreturn]] void ThrowOpenFailure(HRESULT hr, const QString& path)
{
    if (hr == STG_E_LOCKVIOLATION)
        throw CMyException(hr, LoadString(570));
    if (IsDamagedFile(hr))
        throw CMyException(E_FILE_INVALID, LoadString(572));
    throw CMyException(hr, FailureText(569, hr, path));
}

// A new empty "~jq" file in folder (the private temporary folder when that fails).
QString NewTempJobFile(const QString& folder)
{
    QString path;
    if (!folder.isEmpty())
        path = CreateTempFile(RemoveTrailingSeparator(folder), QStringLiteral("~jq"));
    if (path.isEmpty())
        path = CreateTempFile(QString(), QStringLiteral("~jq"));
    return path;
}

// A "~jq" file beside target, so that a rename puts it in place without crossing file systems;
// throws the save failure for target when none can be made.
QString NewTempBeside(const QString& target)
{
    const QString temporary = NewTempJobFile(QFileInfo(target).absolutePath());
    if (temporary.isEmpty()) {
        const HRESULT hr = GetLastHRESULT();
        throw CMyException(hr, FailureText(568, hr, target));
    }
    return temporary;
}

// A compound file at temporary holding a copy of root (committed), or the failure.
HRESULT CopyRootTo(IStorage* root, const QString& temporary, ComPtr<IStorage>& copy)
{
    HRESULT hr = StgCreateDocfile(temporary, kCopyTargetMode, 0, copy.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = root ? root->CopyTo(0, nullptr, nullptr, copy.Get()) : E_POINTER;
    return hr;
}

// The written file at from takes target's place (and its file mode); the failure when it cannot.
HRESULT ReplaceFile(const QString& target, const QString& from)
{
    return TakeOverFileMode(target, from) && MoveFileReplace(from, target) ? S_OK : GetLastHRESULT();
}

bool SettingBool(const JobAttributes& settings, const char* name, bool fallback)
{
    const auto it = settings.find(QLatin1String(name));
    return it == settings.end() ? fallback : it->toBool();
}

// The open file is in the layout Save writes (a job file header, usage records, no older streams),
// so a job without changes need not be written.
bool FileInCurrentLayout(IStorage* root)
{
    if (!root || !CTheDocumentQWF::StreamExists(root, QStringLiteral("@Usage"))
        || CTheDocumentQWF::StreamExists(root, QStringLiteral("@ICM")))
        return false;
    ComPtr<IStream> header;
    if (FAILED(root->OpenStream(QStringLiteral("@Header"), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                header.ReleaseAndGetAddressOf())))
        return false;
    char magic[6] = {};
    ULONG read = 0;
    return SUCCEEDED(header->Read(magic, sizeof magic, &read)) && read == sizeof magic
        && std::memcmp(magic, "@qwf@\0", sizeof magic) == 0;
}

} // namespace

void CTheDocumentQWF::CloseJobFile()
{
    RaiseFileEvent(FileEventKind::Closing);
    emit fileClosing();
    ClearJobFile();
    RaiseFileEvent(FileEventKind::Close);
    emit fileClosed();
}

void CTheDocumentQWF::RaiseFileEvent(FileEventKind kind)
{
    switch (kind) {
    case FileEventKind::New: {
        FileNewEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::Open: {
        FileOpenEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::Closing: {
        FileClosingEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::Close: {
        FileCloseEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::Saving: {
        FileSavingEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::Saved: {
        FileSavedEvent event;
        RaiseEvent(event);
        break;
    }
    case FileEventKind::SavingAs: {
        FileSavingAsEvent event;
        RaiseEvent(event);
        break;
    }
    }
}

void CTheDocumentQWF::ReleaseRoot()
{
    m_root.Release();
}

void CTheDocumentQWF::PointDesignsAtOwnTemplates(const QString& file)
{
    // The job's own templates sit beside it: Smith.qwf keeps them in Smith#templates.
    const QFileInfo info(file);
    const QString own = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("#templates");
    PointDesignsAtTemplates(QFileInfo(own).isDir() ? own : QString());
}

void CTheDocumentQWF::PointDesignsAtTemplates(const QString& extraFolder)
{
    const CWorkspaces& workspaces = CWorkspaces::Get();
    const QString& code = m_attributes->workspaceCode;
    if (code.isEmpty() || !workspaces.Contains(code)
        || (workspaces.Lookup(code).flags & Workspace::DefaultTemplates)) {
        m_designLibrary.UseFolder(extraFolder);
        return;
    }
    m_designLibrary.UseWorkspace(code, workspaces.Lookup(code).templates, extraFolder);
}

CDesigns* CTheDocumentQWF::GetDesigns()
{
    return m_designLibrary.Get();
}

HRESULT CTheDocumentQWF::OpenRoot(const QString& path, DWORD mode)
{
    ComPtr<IStorage> root;
    const HRESULT hr = StgOpenStorage(path, nullptr, mode, nullptr, 0, root.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        m_root = root;
    return hr;
}

void CTheDocumentQWF::SetAsideDamagedStreams()
{
    m_damagedElements = DamagedStreams(m_root.Get());
    m_damagedImages.clear();
    for (const QString& path : m_damagedElements) {
        QStringList parts = path.split(QLatin1Char('/'));
        // "@Images-<type>/-<image>[-Alpha]/@Bitmap-<rendition>"
        if (parts.size() == 3 && (parts[0] == ImagesStorageName(ImageTypeIndividual) || parts[0] == ImagesStorageName(ImageTypeGroup))
            && parts[1].startsWith(QLatin1Char('-'))) {
            QString id = parts[1].mid(1);
            if (id.endsWith(QStringLiteral("-Alpha")))
                id.chop(6);
            m_damagedImages.insert(CObjectID(id));
        }
        if (m_readOnly)
            continue;
        const QString name = parts.takeLast();
        ComPtr<IStorage> parent = m_root;
        for (const QString& part : parts)
            parent = OpenSubStorage(parent.Get(), part, false);
        DeleteStorageElement(parent.Get(), name);
    }
}

void CTheDocumentQWF::OpenForWork(const QString& path)
{
    ReleaseRoot();
    const HRESULT hr = OpenRoot(path, kWorkMode);
    if (FAILED(hr))
        throw CMyException(hr, FailureText(568, hr, path));
    m_readOnly = false;
}

bool CTheDocumentQWF::RunSaveDialog(const QString& title, QString& path)
{
    return ChooseJobFile(nullptr, title, true, path);
}

bool CTheDocumentQWF::NewDocument(const QString& path, NewFlags flags, const JobAttributes& settings, bool loadDesigns)
{
    const JobFileOptions& options = GetJobFileOptions();
    CWorkspaces& workspaces = CWorkspaces::Get();
    QString code;
    if (workspaces.Enabled) {
        if (!GetUserInterface().ChooseWorkspace(workspaces, code, nullptr))
            return false;
    }

    QString file = path;
    bool madeTemporary = false;
    if (file.isEmpty()) {
        if (options.FileOnNew) {
            if (!RunSaveDialog(LoadString(561), file))
                return false;
        } else {
            file = NewTempJobFile(options.FilesPath);
            if (file.isEmpty())
                throw CMyException(GetLastHRESULT(), LoadString(567));
            madeTemporary = true;
        }
    }
    file = QFileInfo(file).absoluteFilePath();

    if (m_open)
        CloseDocument();

    ReleaseRoot();
    ComPtr<IStorage> root;
    const DWORD mode = kCreateMode | ((flags & NewDirect) ? 0 : STGM_TRANSACTED);
    HRESULT hr = StgCreateDocfile(file, mode, 0, root.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        if (madeTemporary)
            DeleteFilePath(file);
        throw CMyException(hr, FailureText(567, hr, file));
    }
    m_root = root;

    const QString previousTemplateFolder = m_attributes->templateFolder;
    const QString previousPackSet = m_queues->selectedPackSet.Text();
    try {
        m_readOnly = false;
        m_attributes->workspaceCode = code;
        m_attributes->templateFolder.clear();
        m_attributes->attributeText1.clear();
        m_attributes->attributeText2.clear();
        const bool hasWorkspace = workspaces.Contains(code);
        const Workspace& workspace = workspaces.Lookup(code);
        const std::int32_t workspaceFlags = hasWorkspace ? workspace.flags : 7;
        if (loadDesigns)
            PointDesignsAtTemplates(QString());

        if (!SettingBool(settings, "Empty", false)) {
            SetDetailsSetup((workspaceFlags & Workspace::DefaultDetails) ? GetDefaultDetailsSetup() : workspace.details);
            m_attributes->aspectRatios = (workspaceFlags & Workspace::DefaultAspectRatios) ? GetDefaultAspectRatios()
                                                                                            : workspace.aspectRatios;
            m_packages->packages = CPackages::LoadDefaults();
        }

        ApplyDefaultColorProfiles(true);
        // Every job holds at least the default queue; the first queue is the selected one.
        m_queues->CreateDefaultQueue();
        SelectFirstQueue();

        m_attributes->draftSize = settings.value(QStringLiteral("DraftSize"), options.DefaultDraftSize).toInt();
        m_attributes->primaryImageFirst = SettingBool(settings, "PrimaryIsFirst", options.PrimaryIsFirst);
        m_attributes->monitorMismatched = SettingBool(settings, "MonitorMismatched", options.MonitorMismatched);
        if (flags & NewNotIndexed)
            m_attributes->imageTypeIndexed = false;
        if (flags & NewNoStoredSizeLimit)
            m_attributes->finalSize = 0;

        const auto key = settings.find(QStringLiteral("FileKey"));
        m_header->jobKey = key != settings.end() ? key->toString() : MakeRandomKey();
        hr = CoCreateGuid(&m_header->jobGuid);
        if (FAILED(hr))
            throw CMyException(hr, "CoCreateGuid");
        m_header->created.Clear();
        m_header->lastSaved.Clear();

        m_header->openCount = 1;
        m_open = true;
        m_upgraded = false;
        if (!path.isEmpty() || options.FileOnNew) {
            m_path = file;
            m_tempPath.clear();
        } else {
            m_path.clear();
            m_tempPath = file;
        }
        if (options.FileOnNew)
            StoreJobFile();
    } catch (...) {
        ClearJobFile();
        m_tempPath.clear();
        DeleteFilePath(file);
        throw;
    }

    SetWritten();
    RaiseFileEvent(FileEventKind::New);
    QueuesSelectedEvent queues(m_queues->selectedQueue);
    RaiseEvent(queues);
    if (m_queues->selectedPackSet.Text() != previousPackSet) {
        PackSetSelectedEvent packSet(m_queues->selectedPackSet);
        RaiseEvent(packSet);
    }
    if (m_attributes->templateFolder != previousTemplateFolder) {
        TemplateFolderEvent folder(m_attributes->templateFolder);
        RaiseEvent(folder);
    }
    return true;
}

bool CTheDocumentQWF::OpenDocument(const QString& path, OpenFlags flags)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    ReleaseRoot();
    HRESULT hr;
    if (flags & OpenReadOnly) {
        hr = OpenRoot(file, kReadOnlyMode);
        m_readOnly = true;
    } else {
        hr = OpenRoot(file, kWorkMode);
        m_readOnly = false;
        if (hr == STG_E_ACCESSDENIED) {
            hr = OpenRoot(file, kDeniedMode);
            m_readOnly = true;
        }
    }
    if (FAILED(hr)) {
        m_readOnly = false;
        ThrowOpenFailure(hr, file);
    }

    CWaitCursor wait;
    const QString previousTemplateFolder = m_attributes->templateFolder;
    const QString previousPackSet = m_queues->selectedPackSet.Text();
    // Loading may mend what it reads (links to records the file lacks); the topics it mends stay
    // marked, so the next save that writes anything writes them.
    ClearTopicMarks();
    std::vector<CJobFileTopic*> mended;
    try {
        ReadJobFileStreams();
        SetAsideDamagedStreams();
        ++m_header->openCount;
        for (const auto& topic : m_topics)
            if (topic->IsModified())
                mended.push_back(topic.get());
    } catch (...) {
        ClearJobFile();
        m_readOnly = false;
        throw;
    }
    const auto queuesRead = m_queues->queues.GetCount();
    const CObjectID queueRead = m_queues->selectedQueue;
    SelectFirstQueue();

    const CWorkspaces& workspaces = CWorkspaces::Get();
    if (!m_attributes->workspaceCode.isEmpty() && !workspaces.Contains(m_attributes->workspaceCode))
        AfxMessageBox(FormatMessageInserts(LoadString(1811), {m_attributes->workspaceCode}), MB_OK | MB_ICONINFORMATION);
    if (flags & OpenLoadDesigns)
        PointDesignsAtOwnTemplates(file);

    if (!(flags & OpenSkipPostOpen))
        ApplyDefaultColorProfiles(false);

    m_open = true;
    m_path = file;
    m_releaseOffThread = (flags & OpenAsSource) == OpenAsSource;
    SetWritten();
    // Damaged streams were set aside in the working copy: the next save writes the job whole.
    if (!m_readOnly && !m_damagedElements.isEmpty())
        SetNeedsWriting();
    // A default colour profile given at opening is no change to ask about, but the next save
    // that writes anything stores it.
    if (!m_readOnly && m_colorProfiles->HasUnsaved())
        m_colorProfiles->SetModified();
    for (CJobFileTopic* topic : mended)
        topic->SetModified();
    // So is the default queue a file without queues is given, or the selection moved to the first.
    if (!m_readOnly && (m_queues->queues.GetCount() != queuesRead || !(m_queues->selectedQueue == queueRead)))
        m_queues->SetModified();
    RaiseFileEvent(FileEventKind::Open);
    QueuesSelectedEvent queues(m_queues->selectedQueue);
    RaiseEvent(queues);
    if (m_queues->selectedPackSet.Text() != previousPackSet) {
        PackSetSelectedEvent packSet(m_queues->selectedPackSet);
        RaiseEvent(packSet);
    }
    if (m_attributes->templateFolder != previousTemplateFolder) {
        TemplateFolderEvent folder(m_attributes->templateFolder);
        RaiseEvent(folder);
    }
    // A job of the older layout that no program writing usage records has saved cannot be taken
    // over here.
    if (m_upgraded && m_header->lastSaved.empty) {
        CloseDocument();
        AfxMessageBox(LoadString(1920), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// Jobs are opened by row id only in a database; a job file holds one job and is opened by path.
bool CTheDocumentQWF::OpenJob(const QVariant&, bool)
{
    return false;
}

bool CTheDocumentQWF::ReopenDocument(OpenFlags flags)
{
    // An untitled job has no file to open again.
    if (!m_open || m_path.isEmpty())
        return false;
    const QString path = m_path;
    if (!CloseDocument())
        return false;
    return OpenDocument(path, flags);
}

void CTheDocumentQWF::CheckJobFileOpens(const QString& path)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    CTheDocumentQWF probe(nullptr);
    HRESULT hr = probe.OpenRoot(file, kReadOnlyMode);
    if (FAILED(hr))
        ThrowOpenFailure(hr, file);
    probe.m_readOnly = true;
    try {
        probe.ReadJobFileStreams();
    } catch (...) {
        probe.ClearJobFile();
        throw;
    }
    probe.ClearJobFile();
}

bool CTheDocumentQWF::SaveDocument()
{
    if (m_readOnly)
        return true;
    if (!GetJobFileOptions().FileOnNew && IsUntitled())
        return SaveDocumentAs();
    // The freeze has the views store what is still open in their editors first: that may be all
    // that changed.
    FreezeGuard freeze(*this, 0);
    // Nothing changed since the file was written: it stays as it is, byte for byte. A file that
    // is not in the layout Save writes (just created, an offer file, an older layout) is written
    // whatever changed.
    if (!NeedsWriting() && !m_upgraded && FileInCurrentLayout(m_root.Get())) {
        CheckNothingToWrite();
        return true;
    }
    StoreJobFile();
    return true;
}

void CTheDocumentQWF::StoreJobFile()
{
    FreezeGuard freeze(*this, 0);
    RaiseFileEvent(FileEventKind::Saving);
    CWaitCursor wait;
    CBusyApp busy(ProgressText(UINT(900)));
    // A file in the layout Save writes holds every topic that is not marked; any other (just
    // created, an offer file, an older layout) is written whole.
    const bool whole = m_upgraded || !FileInCurrentLayout(m_root.Get());
    const bool hadClear = m_customers->ClearInFile();
    WriteJobFileStreams(whole ? SaveScope::Everything : SaveScope::Changed);
    DropFreedSecrets(m_path.isEmpty() ? m_tempPath : m_path, hadClear);
    SetWritten();
    RaiseFileEvent(FileEventKind::Saved);
}

void CTheDocumentQWF::DropFreedSecrets(const QString& path, bool hadClear)
{
    if (!hadClear || m_customers->ClearInFile() || path.isEmpty())
        return;
    // The save is committed: the copy holds what the file holds now, and only that.
    ReleaseRoot();
    const HRESULT hr = CompactCompoundFile(path);
    OpenForWork(path);
    if (FAILED(hr)) {
        // The next save tries again.
        m_customers->SetClearInFile(true);
        m_customers->SetModified();
        throw CMyException(hr, FailureText(568, hr, path));
    }
}

bool CTheDocumentQWF::SaveDocumentAs()
{
    QString target;
    // The job exists already: the dialog says what it does with it.
    if (!RunSaveDialog(QStringLiteral("Save job as"), target))
        return false;
    target = QFileInfo(target).absoluteFilePath();
    if (!m_path.isEmpty() && SameFilePath(target, m_path)) {
        m_path = target;
        return SaveDocument();
    }

    FreezeGuard freeze(*this, 0);
    RaiseFileEvent(FileEventKind::SavingAs);
    CWaitCursor wait;
    CBusyApp busy(ProgressText(UINT(900)));

    if (!m_tempPath.isEmpty()) {
        // Untitled: the temporary file becomes the job file.
        WriteJobFileStreams(SaveScope::Everything);
        ReleaseRoot();
        const HRESULT hr = ReplaceFile(target, m_tempPath);
        if (FAILED(hr)) {
            OpenForWork(m_tempPath);
            throw CMyException(hr, FailureText(568, hr, target));
        }
        m_tempPath.clear();
        m_path = target;
        OpenForWork(target);
    } else {
        // Titled: a copy is made beside the target and renamed over it, so a failure leaves any
        // file already there whole.
        const QString temporary = NewTempBeside(target);
        HRESULT hr = S_OK;
        {
            ComPtr<IStorage> copy;
            hr = CopyRootTo(m_root.Get(), temporary, copy);
            if (SUCCEEDED(hr))
                hr = copy->Commit(STGC_DEFAULT);
        }
        if (SUCCEEDED(hr))
            hr = ReplaceFile(target, temporary);
        ComPtr<IStorage> opened;
        if (SUCCEEDED(hr)) {
            hr = StgOpenStorage(target, nullptr, kWorkMode, nullptr, 0, opened.ReleaseAndGetAddressOf());
            if (FAILED(hr))
                DeleteFilePath(target);
        }
        if (FAILED(hr)) {
            DeleteFilePath(temporary);
            throw CMyException(hr, FailureText(568, hr, target));
        }
        m_root = opened;
        m_path = target;
        m_readOnly = false;
        const bool hadClear = m_customers->ClearInFile();
        WriteJobFileStreams(SaveScope::Everything);
        DropFreedSecrets(target, hadClear);
    }
    m_readOnly = false;
    SetWritten();
    RaiseFileEvent(FileEventKind::SavingAs);
    return true;
}

bool CTheDocumentQWF::CloseDocument()
{
    if (!m_open)
        return true;
    FreezeGuard freeze(*this, 0);
    if (GetJobFileOptions().FileOnNew && NeedsWriting() && !SaveDocument())
        return false;
    CloseJobFile();
    return true;
}

bool CTheDocumentQWF::DiscardChanges()
{
    if (!m_open || m_path.isEmpty())
        return false;
    const QString path = m_path;
    const OpenFlags flags = m_readOnly ? OpenFlags(OpenToWork | OpenReadOnly) : OpenFlags(OpenToWork);
    FreezeGuard freeze(*this, 0);
    // The root is transacted: released without a commit, what was written since is gone.
    CloseJobFile();
    return OpenDocument(path, flags);
}

bool CTheDocumentQWF::SaveModified()
{
    if (!m_open)
        return true;
    FreezeGuard freeze(*this, 0);
    if (IsDirty() && !GetJobFileOptions().FileOnNew) {
        switch (AfxMessageBox(565, MB_YESNOCANCEL)) {
        case IDYES:
            return SaveDocument();
        case IDNO:
            return true;
        default:
            return false;
        }
    }
    return true;
}

bool CTheDocumentQWF::CompactDocument()
{
    if (!m_open || m_path.isEmpty())
        return false;
    const QString path = m_path;
    // A file this user may not write is closed as it is: compacting it could only fail.
    const bool readOnly = m_readOnly;
    if (!CloseDocument())
        return false;
    if (readOnly)
        return true;

    CWaitCursor wait;
    CBusyApp busy(ProgressText(UINT(899)));
    // The job file stays whole until the compact copy is complete on disk.
    const HRESULT hr = CompactCompoundFile(path);
    if (FAILED(hr))
        throw CMyException(hr, FailureText(568, hr, path));
    return true;
}

bool CTheDocumentQWF::DeleteDocument()
{
    const QString path = m_path;
    SetWritten();
    CloseDocument();
    if (!path.isEmpty())
        DeleteFilePath(path);
    return true;
}

bool CTheDocumentQWF::SaveCopyAs(const QString& path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (!m_root)
        throw CMyException(E_POINTER, FailureText(568, E_POINTER, target));
    const QString temporary = NewTempBeside(target);
    HRESULT hr = S_OK;
    const bool hadClear = m_customers->ClearInFile();
    try {
        ComPtr<IStorage> copy;
        hr = CopyRootTo(m_root.Get(), temporary, copy);
        if (SUCCEEDED(hr)) {
            // The copy gets the tables as they are in memory; the job itself, its usage records
            // and what it still has to save (a changed colour profile) stay as they were.
            struct Restore {
                CTheDocumentQWF& job;
                ComPtr<IStorage> root = job.m_root;
                bool readOnly = job.m_readOnly;
                UsageRecord created = job.m_header->created;
                UsageRecord lastSaved = job.m_header->lastSaved;
                int profileStates[2] = {job.m_colorProfiles->Entry(ProfileIndividual).state,
                                        job.m_colorProfiles->Entry(ProfileGroup).state};
                ~Restore()
                {
                    job.m_root = root;
                    job.m_readOnly = readOnly;
                    job.m_header->created = created;
                    job.m_header->lastSaved = lastSaved;
                    job.m_colorProfiles->Entry(ProfileIndividual).state = profileStates[0];
                    job.m_colorProfiles->Entry(ProfileGroup).state = profileStates[1];
                }
            } restore{*this};
            m_root = copy;
            m_readOnly = false;
            WriteJobFileStreams(SaveScope::Everything);
            // The copy took the clear list along before it was written hashed; the open file
            // still holds it until its own save.
            m_customers->SetClearInFile(hadClear);
        }
    } catch (...) {
        DeleteFilePath(temporary);
        throw;
    }
    if (SUCCEEDED(hr) && hadClear)
        hr = CompactCompoundFile(temporary);
    if (SUCCEEDED(hr))
        hr = ReplaceFile(target, temporary);
    if (FAILED(hr)) {
        DeleteFilePath(temporary);
        throw CMyException(hr, FailureText(568, hr, target));
    }
    return true;
}

void CTheDocumentQWF::ApplyDefaultColorProfiles(bool force)
{
    if (!force && !GetColorManagementSettings().enabled)
        return;
    bool setAny = false;
    bool testing = true;
    try {
        for (int kind : {int(ProfileIndividual), int(ProfileGroup)}) {
            testing = true;
            if (!force && GetColorProfileID(kind) != 0)
                continue;
            testing = false;
            SetDefaultColorProfile(kind, !force && IsWritable());
            setAny = true;
        }
    } catch (const std::exception&) {
        if (!force) {
            for (int kind : {int(ProfileIndividual), int(ProfileGroup)}) {
                try {
                    if (GetColorProfileID(kind) == 0)
                        SetColorProfileIdInner(-1, kind, false);
                } catch (const std::exception&) {
                    SetColorProfileIdInner(-1, kind, false);
                }
            }
        }
        AfxMessageBox(testing ? 1809 : 1810, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!force && setAny)
        AfxMessageBox(1808, MB_OK | MB_ICONINFORMATION);
}

// State queries, key and GUID.

bool CTheDocumentQWF::IsOpen() const
{
    return m_open;
}

bool CTheDocumentQWF::IsUntitled() const
{
    return m_path.isEmpty();
}

bool CTheDocumentQWF::IsReadOnly() const
{
    return m_readOnly;
}

bool CTheDocumentQWF::WasConverted() const
{
    return m_upgraded;
}

bool CTheDocumentQWF::IsBusy() const
{
    return false;
}

bool CTheDocumentQWF::IsModified() const
{
    return IsDirty();
}

QString CTheDocumentQWF::EnsureJobKey()
{
    if (m_header->jobKey.isEmpty()) {
        m_header->jobKey = MakeRandomKey();
        SetDirty();
    }
    return m_header->jobKey;
}

QString CTheDocumentQWF::RenewJobKey()
{
    m_header->jobKey = MakeRandomKey();
    SetDirty();
    return m_header->jobKey;
}

QString CTheDocumentQWF::GetJobKey() const
{
    return m_header->jobKey;
}

QString CTheDocumentQWF::GetJobGID() const
{
    return QString::fromLatin1(GuidToKey(&m_header->jobGuid));
}

bool CTheDocumentQWF::GetMonitorMismatched() const
{
    return m_attributes->monitorMismatched;
}

void CTheDocumentQWF::SetMonitorMismatched(bool monitor)
{
    // The flag travels with the next save; setting it alone does not make the job modified.
    m_attributes->monitorMismatched = monitor;
    SetNeedsWriting();
    MonitorMismatchedChanged changed;
    RaiseEvent(changed);
}

QVariant CTheDocumentQWF::GetJobID() const
{
    return m_path;
}

bool CTheDocumentQWF::IsImageTypeIndexed(int imageType) const
{
    return imageType == ImageTypeIndividual && m_attributes->imageTypeIndexed;
}

bool CTheDocumentQWF::IsPrimaryImageFirst() const
{
    return m_attributes->primaryImageFirst;
}

bool CTheDocumentQWF::GetPrimaryImageFirst() const
{
    return m_attributes->primaryImageFirst;
}

int CTheDocumentQWF::GetDraftSize(int) const
{
    return m_attributes->draftSize;
}

// No job, no name; an open job without a path is "<untitled>".
QString CTheDocumentQWF::GetPathName() const
{
    return m_open ? m_path : QString();
}

QString CTheDocumentQWF::GetTitle() const
{
    if (!m_open)
        return QString();
    return m_path.isEmpty() ? LoadString(1391) : GetFileTitlePart(m_path);
}

QString CTheDocumentQWF::GetFileName() const
{
    if (!m_open)
        return QString();
    return m_path.isEmpty() ? LoadString(1391) : GetFileNamePart(m_path);
}

// Everybody that shows the folder follows a new choice; the folder travels with the next save
// and does not by itself make the job modified.
void CTheDocumentQWF::SetTemplateFolder(const QString& folder)
{
    if (m_attributes->templateFolder == folder)
        return;
    m_attributes->templateFolder = folder;
    SetNeedsWriting();
    TemplateFolderEvent event(folder);
    RaiseEvent(event);
}

QString CTheDocumentQWF::GetTemplateFolder() const
{
    return m_attributes->templateFolder;
}

int CTheDocumentQWF::GetHeaderCount() const
{
    return m_header->openCount;
}

UsageRecord CTheDocumentQWF::GetCreationUsage() const
{
    return m_header->created;
}

UsageRecord CTheDocumentQWF::GetLastSaveUsage() const
{
    return m_header->lastSaved;
}

QString CTheDocumentQWF::GetAttributeText1() const
{
    return m_attributes->workspaceCode;
}

QString CTheDocumentQWF::GetAttributeText2() const
{
    return m_attributes->templateFolder;
}

QString CTheDocumentQWF::GetAttributeText3() const
{
    return m_attributes->attributeText1;
}

QString CTheDocumentQWF::GetAttributeText4() const
{
    return m_attributes->attributeText2;
}

ImageViewSets CTheDocumentQWF::GetImageViewSets() const
{
    return m_attributes->imageViewSets;
}

IndicatorSettings CTheDocumentQWF::GetIndicatorSettings() const
{
    return m_attributes->indicators;
}

void CTheDocumentQWF::SetIndicatorSettings(const IndicatorSettings& settings)
{
    m_attributes->indicators = settings;
    HeightSettingsChangeEvent changed;
    RaiseEvent(changed);
    SetDirty();
}

// Storage routines.

ComPtr<IStorage> CTheDocumentQWF::OpenSubStorage(IStorage* parent, const QString& name, bool create) const
{
    if (!parent)
        throw CMyException(E_POINTER, "OpenSubStorage", __FILE__, __LINE__);
    const DWORD access = m_readOnly ? STGM_READ : STGM_READWRITE;
    ComPtr<IStorage> child;
    HRESULT hr = parent->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | access, nullptr, 0, child.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND && create && !m_readOnly)
        hr = parent->CreateStorage(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, child.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "OpenSubStorage", __FILE__, __LINE__);
    return child;
}

ComPtr<IStream> CTheDocumentQWF::OpenSubStream(IStorage* parent, const QString& name, bool create) const
{
    if (!parent)
        throw CMyException(E_POINTER, "OpenSubStream", __FILE__, __LINE__);
    const DWORD access = m_readOnly ? STGM_READ : STGM_READWRITE;
    ComPtr<IStream> child;
    HRESULT hr = parent->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | access, 0, child.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND && create && !m_readOnly)
        hr = parent->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, child.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "OpenSubStream", __FILE__, __LINE__);
    return child;
}

bool CTheDocumentQWF::StorageExists(IStorage* storage, const QString& name)
{
    if (!storage)
        return false;
    ComPtr<IStorage> child;
    return SUCCEEDED(storage->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, child.ReleaseAndGetAddressOf()));
}

bool CTheDocumentQWF::StreamExists(IStorage* storage, const QString& name)
{
    if (!storage)
        return false;
    ComPtr<IStream> child;
    return SUCCEEDED(storage->OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, child.ReleaseAndGetAddressOf()));
}

HRESULT CTheDocumentQWF::DeleteStorageElement(IStorage* storage, const QString& name)
{
    if (!storage)
        return 1;
    return storage->DestroyElement(name);
}

// The graphic objects of the second graphics cache and the full mask images; the kept graphics
// and the reduced masks stay.
void CTheDocumentQWF::ClearCaches()
{
    GetGraphicsCache(1).RemoveAll();
    m_masks->fullCache.RemoveAll();
}
