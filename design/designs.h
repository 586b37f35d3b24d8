// CDesignSets and CDesigns: the design library of a job — sixteen sets of designs by kind, the
// job's pack definitions, the index of scanned folders — filled from template folders on disk,
// watched for changes.
#pragma once

#include "design/designset.h"
#include "design/packs.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <vector>

class FolderChangeWatcher;

class CDesignSets {
public:
    static constexpr int kSetCount = 16;

    CDesignSets();
    virtual ~CDesignSets();
    CDesignSets(const CDesignSets&) = delete;
    CDesignSets& operator=(const CDesignSets&) = delete;

    // The folder index (an empty library in this base).
    virtual QStringList GetFolders() const { return {}; }
    virtual int GetFolderDesignCount(int folder) const;
    virtual QString GetFolderDesignPath(int folder, int n) const;
    virtual DesignHeader GetFolderDesignHeader(int folder, int n) const;

    CDesignSet& GetSet(int index) { return m_sets[size_t(index)]; }
    CDesignSet& GetPackLayoutSet() { return m_sets[0]; }
    CDesignSet& GetPlateSet() { return m_sets[1]; }
    CDesignSet& GetPlateKindSet(bool sized) { return m_sets[sized ? 3 : 2]; }
    CDesignSet& GetGroupSet() { return m_sets[6]; }
    CDesignSet& GetCompositePageSet() { return m_sets[7]; }
    CDesignSet& GetCompositeBlockSet() { return m_sets[8]; }
    CDesignSet& GetCompositeBoardSet() { return m_sets[9]; }
    CDesignSet& GetSheetLayoutSet() { return m_sets[12]; }
    CDesignSet& GetOrderItemStripSet() { return m_sets[13]; }
    CDesignSet& GetOrderHeaderSet() { return m_sets[14]; }
    CPacks& GetPacks() { return m_packs; }
    const CPacks& GetPacks() const { return m_packs; }

protected:
    std::array<CDesignSet, kSetCount> m_sets;
    CPacks m_packs;
};

// Whether the template folders are watched (the option "MonitorTemplatePaths", which the program
// installs from its options; on when none is installed).
void SetMonitorTemplatePathsQuery(bool (*query)());

// Gives the job back ends their libraries: each makes one through CDesigns::Create on first use.
void InstallDesignLibrary();

class CDesigns : public CDesignSets {
public:
    enum SourceKind { SourceNone = 0, SourceFolders = 1, SourceWorkspace = 2 };
    // Scans go no deeper than this below a template folder.
    static constexpr int kMaxFolderDepth = 32;
    // Larger files are no design files and are not opened.
    static constexpr qint64 kMaxDesignFileSize = qint64(2) * 1024 * 1024 * 1024;

    ~CDesigns() override;

    // A new, empty library in the program-wide registry (watched when watching has started).
    static std::unique_ptr<CDesigns> Create();
    static void StartWatching();
    static void StopWatching();
    static bool IsWatching();
    static void ReloadFolderLibraries();
    static void OnTemplateFolderChange();
    // The watcher's callback (any thread): restarts the one-second reload timer.
    static void ScheduleReload(std::uintptr_t);
    // The folder relative template folders resolve against (default: the parent of the program's
    // folder).
    static void SetBaseFolder(const QString& folder);

    void UseOptionFolders();
    void UseFolder(const QString& folder);
    void UseWorkspace(const QString& key, const QString& templates, const QString& folder);
    void ClearSource();
    bool Reload(bool full);

    bool AddFile(const QString& path, const QString& folder, qint64 lastWrite, int depth);
    bool ScanFolder(const QString& path, const QString& folder, int depth = 0);
    bool AddDesign(const DesignSource& source, const QString& folder, const QString& name, const DesignHeader& header,
                   const QString& description);

    QStringList GetFolders() const override { return m_index.folders; }
    int GetFolderDesignCount(int folder) const override;
    QString GetFolderDesignPath(int folder, int n) const override;
    DesignHeader GetFolderDesignHeader(int folder, int n) const override;

    int GetSourceKind() const { return m_sourceKind; }
    bool HasWatcher() const { return m_watcher != nullptr; }
    // How often design file headers were read (tests).
    int HeaderReads() const { return m_headerReads; }

private:
    struct CachedFile {
        qint64 lastWrite = 0;
        DesignHeader header;
        bool seen = false;
    };
    struct FolderIndex {
        QStringList folders;
        QHash<QString, int> numbers;
        std::vector<std::vector<std::pair<QString, DesignHeader>>> designs;
    };

    CDesigns();
    void AttachWatcher();
    void FireChange();
    void ReloadAndNotify();
    bool Purge();
    bool Visited(const QString& absolute) const;
    void Record(const QString& path, const DesignHeader& header);
    QString Absolute(const QString& folder) const;

    int m_sourceKind = SourceNone;
    bool m_optionList = false;
    QString m_workspaceKey;
    QString m_workspaceTemplates;
    QString m_extraFolder;
    std::map<QString, CachedFile, DesignNoCaseLess> m_cache;
    FolderIndex m_index;
    FolderIndex* m_scanIndex = nullptr;
    std::unique_ptr<FolderChangeWatcher> m_watcher;
    int m_headerReads = 0;
};
