// CDesigns: the library registry and watching, the sources of one library, scans, filing and
// the purge.
#include "design/designs.h"

#include "core/archivememory.h"
#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "core/folderchangewatcher.h"
#include "core/myexception.h"
#include "core/pathssettings.h"
#include "core/programevents.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "document/designlibrary.h"
#include "document/queuedesigns.h"
#include "document/packlayoutkey.h"
#include "platform/system/paths.h"
#include "design/designevents.h"
#include "design/designlayoutfamilies.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <set>
#include <sys/stat.h>

// Keeps design libraries filled from folders on disk and tells the program when they change. A
// source method such as UseFolder sets where to look and runs Reload, which walks the folders with
// ScanFolder and AddFile, files designs through AddDesign and ends with Purge. The cache holds
// each file's time and header, so unchanged files are not read again. Registry lists the living
// libraries for the static reload functions, which folder changes reach through a delayed timer.
// Reload does nothing until the library has a watcher, which it gets from StartWatching or, while
// watching is on, from Create.
CDesignSets::CDesignSets() : m_packs(nullptr) {}
CDesignSets::~CDesignSets() = default;
int CDesignSets::GetFolderDesignCount(int) const { return 0; }
QString CDesignSets::GetFolderDesignPath(int, int) const { return {}; }
DesignHeader CDesignSets::GetFolderDesignHeader(int, int) const { return DesignHeader(); }

namespace {

// Never destroyed: a library held by an object destroyed at exit still erases itself from it.
std::set<CDesigns*>& Registry()
{
    static auto* registry = new std::set<CDesigns*>;
    return *registry;
}
// Tells Create whether a new library needs a watcher at once.
bool g_watching = false;
bool (*g_monitorQuery)() = nullptr;
QString g_baseFolder;
// Stays 0 until the first Create adds the rescan callback, so that the callback is added once for
// all libraries.
int g_rescanHook = 0;

// With no query installed, folders are monitored.
bool MonitorTemplatePaths() { return g_monitorQuery ? g_monitorQuery() : true; }

QString BaseFolder()
{
    if (!g_baseFolder.isEmpty())
        return g_baseFolder;
    const QString program = GetProgramFolder();
    // The default is the parent of the program folder: /opt/app/bin gives /opt/app.
    return QFileInfo(program).dir().absolutePath();
}

// The single-shot timer of the GUI thread that turns a burst of folder changes into one reload.
QTimer* ReloadTimer()
{
    static QPointer<QTimer> timer;
    // The application owns the timer and deletes it at its end. QPointer then reads as null, so a
    // later application gets a new timer; without an application the result is null.
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { CDesigns::OnTemplateFolderChange(); });
    }
    return timer;
}

// Gives the time in nanoseconds, so 2 s and 5 ns is 2000000005, and 0 when the file cannot be
// read. AddFile only tests it for equality with the cached time.
qint64 LastWriteTime(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

void SetMonitorTemplatePathsQuery(bool (*query)()) { g_monitorQuery = query; }

// Connects the document code to CDesigns through callbacks that capture nothing and work on the
// library or packs passed to them.
void InstallDesignLibrary()
{
    SetDesignTextsQuery([](CDesigns* designs, QueueDesignSet which, const QString& name, DesignTexts* texts) {
        // Any value other than group pages and composite pages falls to the pack layout set.
        CDesignSet& set = which == QueueDesignSet::GroupPages       ? designs->GetGroupSet()
                          : which == QueueDesignSet::CompositePages ? designs->GetCompositePageSet()
                                                                    : designs->GetPackLayoutSet();
        // Checked before the texts are written, so an unknown name leaves them untouched.
        if (!set.Contains(name))
            return false;
        texts->description = set.GetDescription(name);
        texts->sizeCode = set.GetSizeCode(name);
        texts->priceCode = set.GetPriceCode(name);
        return true;
    });
    DesignLibraryProvider provider;
    // Ownership passes to the caller as a raw pointer, which has to come back through the destroy
    // callback below.
    provider.create = [] { return CDesigns::Create().release(); };
    provider.destroy = [](CDesigns* designs) { delete designs; };
    provider.useFolder = [](CDesigns* designs, const QString& folder) { designs->UseFolder(folder); };
    provider.useWorkspace = [](CDesigns* designs, const QString& key, const QString& templates, const QString& folder) {
        designs->UseWorkspace(key, templates, folder);
    };
    provider.useOptionFolders = [](CDesigns* designs) { designs->UseOptionFolders(); };
    provider.clearSource = [](CDesigns* designs) { designs->ClearSource(); };
    provider.packs = [](CDesigns* designs) { return &designs->GetPacks(); };
    provider.copyPacks = [](const CPacks* from, CPacks* to) { *to = *from; };
    provider.readPackSets = [](CPacks* packs, const QByteArray& bytes, QString* error) {
        // These three exception types become a false result with their message, which is stored
        // only if the caller passed a place for it.
        try {
            ArchiveMemory archive(const_cast<char*>(bytes.constData()), std::uint32_t(bytes.size()));
            ReadArchivePacks(archive, *packs);
            return true;
        } catch (const CMyException& e) {
            if (error)
                *error = e.Message();
        } catch (const std::exception& e) {
            if (error)
                *error = QString::fromLocal8Bit(e.what());
        } catch (const ComError& e) {
            if (error)
                *error = GetComErrorText(e).message;
        }
        return false;
    };
    provider.writePackSets = [](const CPacks* packs, QByteArray* bytes) {
        // The output is assigned only after the whole archive is written, so a failure while
        // writing leaves the caller's bytes as they were.
        try {
            ArchiveMemory archive(4000);
            WriteArchivePacks(archive, *packs);
            *bytes = QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
            return true;
        } catch (...) {
            return false;
        }
    };
    provider.packSets = [](const CPacks* packs) {
        std::vector<PackSetRecord> sets;
        for (int i = 0; i < packs->GetSetCount(); ++i) {
            const CPacks::CSet& set = packs->GetSet(i);
            PackSetRecord record{set.key, set.description, {}};
            for (int n = 0; n < set.GetEntryCount(); ++n) {
                const CPacks::CSet::Entry& e = set.GetEntry(n);
                record.entries.push_back({e.layout, e.description, e.keyCode});
            }
            sets.push_back(std::move(record));
        }
        return sets;
    };
    provider.setPackSets = [](CPacks* packs, const std::vector<PackSetRecord>& sets) {
        // The given sets replace the old ones; without this they would be added to them.
        packs->ClearSets();
        for (const PackSetRecord& record : sets) {
            CPacks::CSet set;
            set.key = record.key;
            set.description = record.description;
            for (const PackSetRecord::Entry& e : record.entries)
                set.AddEntry(e.layout, e.description, e.keyCode);
            packs->AddSet(set);
        }
    };
    provider.editPackSets = [](CPacks* packs, QWidget* parent) { return packs->Edit(parent); };
    provider.hasLayout = [](const CPacks* packs, const QString& name) { return packs->HasLayout(CPacks::Key(-1, name)); };
    provider.layoutText = [](const CPacks* packs, const QString& name) {
        // Index -1 with a name looks the layout up by name. The index found then addresses the
        // layout itself, and a negative one means that there is none, which gives an empty text.
        const int index = packs->FindLayout(CPacks::Key(-1, name));
        return index < 0 ? QString() : packs->GetLayout(CPacks::Key(index)).description;
    };
    SetPackLayoutKeyLookup([](const CPacks* packs, const QString& name, QString* key) {
        const int index = packs->FindLayout(CPacks::Key(-1, name));
        if (index < 0)
            return false;
        // The key is optional: a caller that passes null learns only whether the layout exists.
        if (key)
            *key = packs->GetLayout(CPacks::Key(index)).key;
        return true;
    });
    provider.isValidPlateKey = [](const CPacks* packs, const QString& name) {
        return packs->IsValidPlateKey(CPacks::Key(-1, name));
    };
    provider.compositePageContains = [](CDesigns* designs, const QString& name) {
        return designs->GetCompositePageSet().Contains(name);
    };
    provider.compositePageVersionFlag = [](CDesigns* designs, const QString& name, int version) {
        return designs->GetCompositePageSet().IsVersionSplit(name, version);
    };
    provider.compositePageImage = [](CDesigns* designs, const QString& name) {
        // Only read: the design's own image, not a copy.
        return designs->GetCompositePageSet().GetDesign(name)->GetBaseImage(false);
    };
    provider.namesInFolderChain = [](CDesigns* designs, int set, const QString& folder) {
        // Set 0 means the pack layouts and any other number the plates.
        const CDesignSet& designSet = set == 0 ? designs->GetPackLayoutSet() : designs->GetPlateSet();
        std::vector<std::pair<QString, QString>> names;
        for (const auto& entry : designSet.GetNamesInFolderChain(folder))
            names.emplace_back(entry.first, entry.second);
        return names;
    };
    provider.packLayoutIsMulti = [](CDesigns* designs, const QString& name) {
        return designs->GetPackLayoutSet().IsMultiLayout(name);
    };
    provider.packLayoutIsCombo = [](CDesigns* designs, const QString& name) {
        return designs->GetPackLayoutSet().IsLayoutCombo(name);
    };
    provider.packLayoutComboParts = [](CDesigns* designs, const QString& name) {
        return designs->GetPackLayoutSet().GetComboLayouts(name);
    };
    provider.packLayoutEntryText = [](CDesigns* designs, const QString& name) {
        return designs->GetPackLayoutSet().GetEntryText(name);
    };
    provider.plateExists = [](CDesigns* designs, const QString& name) { return designs->GetPlateSet().Contains(name); };
    SetDesignLibraryProvider(provider);
}


// CDesignSets builds m_packs with a null pointer, so it is replaced here by one made with this
// library.
CDesigns::CDesigns() { m_packs = CPacks(this); }

CDesigns::~CDesigns()
{
    // Leaves the registry first, so that the static reload functions no longer find a library that
    // is being taken down.
    Registry().erase(this);
    m_watcher.reset();
}

std::unique_ptr<CDesigns> CDesigns::Create()
{
    // The layout families have to be known before the first scan, or their files would not be
    // recognised by ReadDesignFileHeader.
    RegisterLayoutFamilies();
    if (!g_rescanHook)
        g_rescanHook = AddTemplateFoldersRescan([] { CDesigns::ReloadFolderLibraries(); });
    std::unique_ptr<CDesigns> designs(new CDesigns());
    Registry().insert(designs.get());
    if (g_watching)
        designs->AttachWatcher();
    return designs;
}

void CDesigns::AttachWatcher() { m_watcher = std::make_unique<FolderChangeWatcher>(&CDesigns::ScheduleReload, 0); }

// Gives each living library a watcher; those created later get theirs in Create. Nothing is
// scanned here, so the designs appear with the next reload. The timer is made first, on the
// calling thread.
void CDesigns::StartWatching()
{
    ReloadTimer();
    for (CDesigns* d : Registry())
        d->AttachWatcher();
    g_watching = true;
}

void CDesigns::StopWatching()
{
    for (CDesigns* d : Registry()) {
        // Without a watcher, Reload returns false at once.
        d->m_watcher.reset();
        for (int i : {0, 1, 2, 3, 4, 5, 12, 13, 14})
            d->m_sets[size_t(i)].Clear();
    }
    g_watching = false;
}

bool CDesigns::IsWatching() { return g_watching; }

void CDesigns::SetBaseFolder(const QString& folder) { g_baseFolder = folder; }

void CDesigns::FireChange()
{
    DesignsChange change;
    if (EventSource* events = GetProgramEventSource())
        events->FireEvent(&change);
}

// Rereads in full the libraries that take their designs from folders; workspace libraries are left
// alone. Each one that changed fires its own event.
void CDesigns::ReloadFolderLibraries()
{
    // The loop runs over a copy, because Create and the destructor change the registry, and
    // erasing the element a loop stands on would break its iterator.
    const std::set<CDesigns*> libraries = Registry();
    for (CDesigns* d : libraries)
        if (d->m_sourceKind == SourceFolders && d->Reload(true))
            d->FireChange();
}

// Runs when the timer fires. It rescans without clearing, so only new or altered files are read,
// and it sends one event however many libraries changed.
void CDesigns::OnTemplateFolderChange()
{
    bool changed = false;
    const std::set<CDesigns*> libraries = Registry();
    // Reload stands on the left of the or, so it runs for each library even after one has reported
    // a change.
    for (CDesigns* d : libraries)
        changed = d->Reload(false) || changed;
    if (changed) {
        DesignsChange change;
        if (EventSource* events = GetProgramEventSource())
            events->FireEvent(&change);
    }
}

// The queued call hands the work to the thread of the application object, so this can be called
// from another thread. Without an application the change is dropped.
void CDesigns::ScheduleReload(std::uintptr_t)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The timer belongs to the GUI thread: restart it there.
    QMetaObject::invokeMethod(app, [] {
        // Starting a running timer begins its second again: changes at 0, 400 and 900 ms lead to
        // one reload at about 1900 ms.
        if (QTimer* timer = ReloadTimer())
            timer->start(1000);
    }, Qt::QueuedConnection);
}

void CDesigns::ReloadAndNotify()
{
    if (Reload(true))
        FireChange();
}

// Reloads on each call, with no test for an unchanged source, since the folder list itself comes
// from the settings and may differ from last time.
void CDesigns::UseOptionFolders()
{
    m_sourceKind = SourceFolders;
    m_optionList = true;
    m_workspaceKey.clear();
    m_workspaceTemplates.clear();
    m_extraFolder.clear();
    ReloadAndNotify();
}

void CDesigns::UseFolder(const QString& folder)
{
    // The same folder again, compared without case, costs no rescan and fires no event.
    if (m_sourceKind == SourceFolders && !m_optionList && m_extraFolder.compare(folder, Qt::CaseInsensitive) == 0)
        return;
    m_sourceKind = SourceFolders;
    m_optionList = false;
    m_workspaceKey.clear();
    m_workspaceTemplates.clear();
    m_extraFolder = folder;
    ReloadAndNotify();
}

void CDesigns::UseWorkspace(const QString& key, const QString& templates, const QString& folder)
{
    // All three values must match for the reload to be skipped. The templates text is a list of
    // folders separated by tabs, which Reload takes apart.
    if (m_sourceKind == SourceWorkspace && key.compare(m_workspaceKey, Qt::CaseInsensitive) == 0
        && templates.compare(m_workspaceTemplates, Qt::CaseInsensitive) == 0 && folder == m_extraFolder)
        return;
    m_sourceKind = SourceWorkspace;
    m_workspaceKey = key;
    m_workspaceTemplates = templates;
    m_extraFolder = folder;
    ReloadAndNotify();
}

// Only forgets the source. Designs already filed stay until the next reload, which then finds no
// folder to scan and purges them.
void CDesigns::ClearSource()
{
    m_sourceKind = SourceNone;
    m_optionList = false;
    m_workspaceKey.clear();
    m_workspaceTemplates.clear();
    m_extraFolder.clear();
}

QString CDesigns::Absolute(const QString& folder) const
{
    if (folder.isEmpty())
        return {};
    // Relative folders resolve against the base folder; the working directory is never changed.
    const QString local = ToLocalPath(folder);
    const QString joined = QDir::isAbsolutePath(local) ? local : QDir(BaseFolder()).absoluteFilePath(local);
    // Cleaning gives one spelling per folder, which the visited tests rely on: with the base
    // /opt/app, designs/../packs becomes /opt/app/packs.
    return QDir::cleanPath(joined);
}

// Ignores case, unlike the exact test in ScanFolder, so a listed folder that differs only in case
// is not scanned twice. It reads m_scanIndex and so may be called only during a reload.
bool CDesigns::Visited(const QString& absolute) const
{
    for (const QString& f : m_scanIndex->folders)
        if (f.compare(absolute, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Rescans the sources and returns whether a design was filed or removed. A full reload empties the
// library first and reads each file again; otherwise the cache decides which files are read.
bool CDesigns::Reload(bool full)
{
    if (!m_watcher)
        return false;
    if (full) {
        m_packs.ClearLayouts();
        m_packs.ClearPlates();
        for (CDesignSet& set : m_sets)
            set.Clear();
        m_cache.clear();
    }
    m_watcher->Stop();
    m_watcher->ClearFolders();
    // Each file found by the scan is marked seen again, and Purge then drops those left unmarked.
    for (auto& entry : m_cache)
        entry.second.seen = false;
    // The new index is built aside, so the GetFolderDesign methods answer from the old one during
    // the scan and keep it if the scan throws.
    FolderIndex index;
    m_scanIndex = &index;
    bool changed = false;
    try {
        const QString extra = Absolute(m_extraFolder);
        // The extra folder goes first, so a listed folder that lies inside it has already been
        // visited and is skipped below.
        if (!extra.isEmpty() && !Visited(extra)) {
            if (MonitorTemplatePaths())
                m_watcher->AddFolder(extra);
            changed = ScanFolder(extra, QString()) || changed;
        }
        QStringList folders;
        if (m_sourceKind == SourceWorkspace) {
            QString rest = m_workspaceTemplates;
            // Each pass cuts one field off the front of the text, so the loop ends when nothing is
            // left. An empty field gives an empty path, which is skipped below.
            while (!rest.isEmpty())
                folders << TrimBlanks(SplitDelimitedField(&rest, QLatin1Char('\t')));
        } else if (m_sourceKind == SourceFolders) {
            folders = m_optionList ? GetJobPathsList(PathsList::Designs) : GetPathsList(PathsList::Designs);
        }
        for (const QString& folder : folders) {
            const QString absolute = Absolute(folder);
            if (absolute.isEmpty() || Visited(absolute))
                continue;
            if (MonitorTemplatePaths())
                m_watcher->AddFolder(absolute);
            changed = ScanFolder(absolute, QString()) || changed;
        }
        // Must follow all the scans, since a file in a folder not yet scanned would still look
        // gone.
        changed = Purge() || changed;
    } catch (...) {
        // The pointer refers to a local object and must not outlive it.
        m_scanIndex = nullptr;
        throw;
    }
    m_scanIndex = nullptr;
    m_index = std::move(index);
    if (MonitorTemplatePaths() && m_sourceKind != SourceNone)
        m_watcher->Start();
    return changed;
}

// Walks one folder and its subfolders and returns whether a design was filed. The folder argument
// is the path below the scan's root, empty at the root itself, and grows with each level, as in A
// and then A/B.
bool CDesigns::ScanFolder(const QString& path, const QString& folder, int depth)
{
    FolderIndex& index = *m_scanIndex;
    const QString absolute = Absolute(path);
    if (absolute.isEmpty())
        return false;
    for (const QString& f : index.folders)
        if (f == absolute)
            return false;
    // A folder's number is its place in both the folder list and the design lists, so the three
    // containers have to grow together.
    index.numbers.insert(absolute, int(index.folders.size()));
    index.folders << absolute;
    index.designs.emplace_back();
    bool filed = false;
    // Symbolic links are not followed: a link cannot lead a scan out of its folder or round a loop.
    const QFileInfoList entries =
        QDir(absolute).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden | QDir::System,
                                     QDir::NoSort);
    for (const QFileInfo& info : entries) {
        if (info.isDir()) {
            if (depth + 1 > kMaxFolderDepth)
                continue;
            const QString sub = folder.isEmpty() ? info.fileName() : folder + QLatin1Char('/') + info.fileName();
            // The recursive call stands on the left of the or, so it runs even when something has
            // already been filed; the same holds for AddFile below.
            filed = ScanFolder(info.absoluteFilePath(), sub, depth + 1) || filed;
        } else if (info.isFile()) {
            filed = AddFile(info.absoluteFilePath(), folder, LastWriteTime(info.absoluteFilePath()), depth) || filed;
        }
    }
    return filed;
}

// Adds a design to the list of the folder that directly holds it. A path whose folder was not
// entered in this scan is ignored.
void CDesigns::Record(const QString& path, const DesignHeader& header)
{
    FolderIndex& index = *m_scanIndex;
    const auto it = index.numbers.constFind(QFileInfo(path).absolutePath());
    if (it == index.numbers.constEnd())
        return;
    index.designs[size_t(*it)].emplace_back(path, header);
}

// Returns true only when the file was newly filed or filed again. A file whose time matches the
// cache goes into the new index with its cached header and counts as no change.
bool CDesigns::AddFile(const QString& path, const QString& folder, qint64 lastWrite, int)
{
    const auto cached = m_cache.find(path);
    if (cached != m_cache.end()) {
        cached->second.seen = true;
        if (cached->second.lastWrite == lastWrite) {
            Record(path, cached->second.header);
            return false;
        }
    }
    const QString name = GetFileTitlePart(path);
    if (name.isEmpty())
        return false;
    // The size is tested before the header read, so an oversized file is not opened for it.
    if (QFileInfo(path).size() > kMaxDesignFileSize)
        return false;
    ++m_headerReads;
    DesignHeader header;
    try {
        header = ReadDesignFileHeader(path);
    } catch (...) {
        // A file whose header cannot be read is passed over and the scan goes on. It gets no new
        // cache entry, so the next scan tries it again.
        return false;
    }
    if (header.kind == -1 || (header.flags & DesignHeaderLayered))
        return false;
    // The cache entry is needed for the design to last, because Purge removes set entries whose
    // source is not in the cache.
    m_cache[path] = CachedFile{lastWrite, header, true};
    // A design without a description shows its file title instead.
    const QString description = header.Description.isEmpty() ? name : header.Description;
    if (!AddDesign(DesignSource::File(path), folder, name, header, description))
        return false;
    Record(path, header);
    return true;
}

bool CDesigns::AddDesign(const DesignSource& source, const QString& folder, const QString& name, const DesignHeader& h,
                         const QString& description)
{
    try {
        const QString path = source.kind == DesignSourceFile ? source.path : QString();
        const bool component = (h.flags & DesignHeaderComponent) != 0;
        // Inserts the design into one numbered set. The limit code goes in only with allCodes, and
        // the default item only when both flags are true.
        auto file = [&](int set, std::int32_t mode, bool allCodes, bool defaultItem) {
            m_sets[size_t(set)].Insert(name, source, folder, description, h.Key, h.PriceCode, h.SizeCode,
                                       allCodes ? h.LimitCode : QString(), allCodes && defaultItem ? h.DefaultItem : QString(), mode);
        };
        auto layout = [&] { m_packs.AddLayout({path, name, description, h.Key, h.PriceCode, h.SizeCode, h.DefaultItem}); };
        auto plate = [&] { m_packs.AddPlate({path, name, description, h.Key, h.PriceCode, h.SizeCode}); };
        switch (h.kind) {
        case DesignKindPackLayout:
            // The first marker that applies decides the mode: component gives 1, combo 2, multi 3
            // and none 0.
            file(0, component ? 1 : h.combo ? 2 : h.multi ? 3 : 0, true, true);
            layout();
            return true;
        case DesignKindPackLegacy:
            file(0, 4, true, true);
            layout();
            return true;
        case DesignKindPackPlate:
        case DesignKindPackPlateSized:
            // A plate is filed twice: in set 1 with all its codes, and in set 2 or, for the sized
            // kind, set 3 without limit code and default item.
            file(1, component ? 1 : 0, true, true);
            file(h.kind == DesignKindPackPlate ? 2 : 3, 0, false, false);
            plate();
            return true;
        case DesignKindGroup: file(6, 0, true, true); return true;
        case DesignKindCompositePage: file(7, 0, true, true); return true;
        case DesignKindCompositeBlock: file(8, 0, true, true); return true;
        case DesignKindCompositeBoard: file(9, 0, true, true); return true;
        case DesignKindOrderItemStrip: file(13, 0, true, true); return true;
        case DesignKindOrderHeader: file(14, 0, true, true); return true;
        case DesignKindSheetLayout: file(12, 0, true, false); return true;
        case DesignKindPackage: file(15, 0, true, false); return true;
        // A kind with no set gives false, so AddFile neither records it nor reports a change.
        default: return false;
        }
    } catch (...) {
        // An exception while filing one design counts as not filed and does not stop the scan.
        return false;
    }
}

// Removes what the scan no longer found. The first pass drops unseen files from the cache and the
// packs, and the second drops set entries that the cache no longer backs, so the order of the
// passes matters.
bool CDesigns::Purge()
{
    bool removed = false;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (!it->second.seen) {
            m_packs.RemoveDesignFile(it->first);
            it = m_cache.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    for (CDesignSet& set : m_sets) {
        CDesignSet::EntryList& entries = set.Entries();
        for (auto it = entries.begin(); it != entries.end();) {
            // The next position is taken before Remove, which may end the life of the current one.
            const auto next = std::next(it);
            // The source written as text must equal the file path, as that is the key AddFile uses
            // in the cache.
            if (m_cache.find(DesignSourceText(it->source, true)) == m_cache.end()) {
                set.Remove(it);
                removed = true;
            }
            it = next;
        }
    }
    return removed;
}

// The folder number is the one ScanFolder gave in the last finished reload, so it may mean another
// folder after the next. A number out of range gives 0.
int CDesigns::GetFolderDesignCount(int folder) const
{
    if (folder < 0 || size_t(folder) >= m_index.designs.size())
        return 0;
    return int(m_index.designs[size_t(folder)].size());
}

QString CDesigns::GetFolderDesignPath(int folder, int n) const
{
    if (folder < 0 || size_t(folder) >= m_index.designs.size())
        return {};
    const auto& list = m_index.designs[size_t(folder)];
    // A design number out of range gives an empty path.
    return n >= 0 && size_t(n) < list.size() ? list[size_t(n)].first : QString();
}

DesignHeader CDesigns::GetFolderDesignHeader(int folder, int n) const
{
    if (folder < 0 || size_t(folder) >= m_index.designs.size())
        return DesignHeader();
    const auto& list = m_index.designs[size_t(folder)];
    // Here a number out of range gives a default header.
    return n >= 0 && size_t(n) < list.size() ? list[size_t(n)].second : DesignHeader();
}
