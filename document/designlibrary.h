// The job's design library as the back ends hold it: the library itself lives in the design
// layer above the document, which installs how to make one and how to point it at folders.
#pragma once

#include <QByteArray>
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>
#include <cstdint>
#include <vector>

class CDesigns;
class CPacks;
class QWidget;

// One pack set as a back end stores it: its key, description and entries.
struct PackSetRecord {
    struct Entry {
        QString layout, description, keyCode;
    };
    QString key;
    QString description;
    std::vector<Entry> entries;
};

struct DesignLibraryProvider {
    CDesigns* (*create)() = nullptr;
    void (*destroy)(CDesigns*) = nullptr;
    // The program's template folders and the extra folder.
    void (*useFolder)(CDesigns*, const QString& folder) = nullptr;
    // A workspace's tab-separated template folders and the extra folder.
    void (*useWorkspace)(CDesigns*, const QString& key, const QString& templates, const QString& folder) = nullptr;
    // The template folders of the open database job.
    void (*useOptionFolders)(CDesigns*) = nullptr;
    void (*clearSource)(CDesigns*) = nullptr;
    // The library's pack definitions and what the back ends do with their sets.
    CPacks* (*packs)(CDesigns*) = nullptr;
    // A copy of the definitions into another value (the body is shared until either changes).
    void (*copyPacks)(const CPacks* from, CPacks* to) = nullptr;
    // The pack sets record into the sets; false, with the error's text, when it raised (the sets
    // read before stay).
    bool (*readPackSets)(CPacks*, const QByteArray& bytes, QString* error) = nullptr;
    // The sets as a pack sets record; false when it could not be written.
    bool (*writePackSets)(const CPacks*, QByteArray* bytes) = nullptr;
    std::vector<PackSetRecord> (*packSets)(const CPacks*) = nullptr;
    // Replaces the sets by these, in order.
    void (*setPackSets)(CPacks*, const std::vector<PackSetRecord>& sets) = nullptr;
    // The pack sets dialog on a copy, which replaces the definitions on OK.
    bool (*editPackSets)(CPacks*, QWidget* parent) = nullptr;
    bool (*hasLayout)(const CPacks*, const QString& name) = nullptr;
    // The text a page shows for the pack layout of that name (its description); empty for none.
    QString (*layoutText)(const CPacks*, const QString& name) = nullptr;
    bool (*isValidPlateKey)(const CPacks*, const QString& name) = nullptr;
    // The composite-page designs: whether one of the name is filed (names ignore case), the flag
    // of one of its versions, and its default image to read (null when it gives none).
    bool (*compositePageContains)(CDesigns*, const QString& name) = nullptr;
    bool (*compositePageVersionFlag)(CDesigns*, const QString& name, int version) = nullptr;
    ComPtr<zorImage::IImage> (*compositePageImage)(CDesigns*, const QString& name) = nullptr;
    // Key code and name of each design of the pack layouts (set 0) or plates (set 1) filed in the
    // folder and its parent folders, in the library's key order.
    std::vector<std::pair<QString, QString>> (*namesInFolderChain)(CDesigns*, int set, const QString& folder) = nullptr;
    // The pack layouts' kinds and parts: multi layout, layout combo and its (layout, count)
    // components, the default item (E_INVALIDARG for a layout the set does not hold); and whether
    // the plates hold a design of the name.
    bool (*packLayoutIsMulti)(CDesigns*, const QString& name) = nullptr;
    bool (*packLayoutIsCombo)(CDesigns*, const QString& name) = nullptr;
    std::vector<std::pair<QString, std::int32_t>> (*packLayoutComboParts)(CDesigns*, const QString& name) = nullptr;
    QString (*packLayoutEntryText)(CDesigns*, const QString& name) = nullptr;
    bool (*plateExists)(CDesigns*, const QString& name) = nullptr;
};

// What the installed provider gives for the library; nothing without one.
std::vector<std::pair<QString, QString>> DesignNamesInFolderChain(CDesigns* designs, int set, const QString& folder);
std::vector<PackSetRecord> DesignPackSets(CDesigns* designs);

// The composite-page design queries of the installed provider; without one no design is filed.
bool CompositePageDesignExists(CDesigns* designs, const QString& name);
bool CompositePageDesignVersionFlag(CDesigns* designs, const QString& name, int version);
ComPtr<zorImage::IImage> CompositePageDesignImage(CDesigns* designs, const QString& name);

// The pack layout queries of the installed provider; without one no layout is a multi layout or
// a combo, and the default item of any layout is E_INVALIDARG.
bool PackLayoutIsMulti(CDesigns* designs, const QString& name);
bool PackLayoutIsCombo(CDesigns* designs, const QString& name);
std::vector<std::pair<QString, std::int32_t>> PackLayoutComboParts(CDesigns* designs, const QString& name);
QString PackLayoutEntryText(CDesigns* designs, const QString& name);
bool PlateDesignExists(CDesigns* designs, const QString& name);

// Without a provider a back end has no library (GetDesigns answers null).
void SetDesignLibraryProvider(const DesignLibraryProvider& provider);
bool HasDesignLibraryProvider();

// One back end's library: made on first use, destroyed with its holder.
class JobDesignLibrary {
public:
    JobDesignLibrary() = default;
    ~JobDesignLibrary();
    JobDesignLibrary(const JobDesignLibrary&) = delete;
    JobDesignLibrary& operator=(const JobDesignLibrary&) = delete;

    CDesigns* Get();
    void UseFolder(const QString& folder);
    void UseWorkspace(const QString& key, const QString& templates, const QString& folder);
    void UseOptionFolders();
    // Only a library already made is cleared.
    void ClearSource();

    // The pack definitions of the library (made on first use); null without a provider.
    CPacks* Packs();
    // Whether the back end has loaded its pack sets into this library (cleared with a new one).
    bool PackSetsLoaded() const { return m_packSetsLoaded; }
    void SetPackSetsLoaded(bool loaded) { m_packSetsLoaded = loaded; }
    // The definitions copied into target; false (target unchanged) without a library.
    bool CopyPacksTo(CPacks& target);
    bool ReadPackSets(const QByteArray& bytes, QString* error);
    bool WritePackSets(QByteArray* bytes);
    std::vector<PackSetRecord> PackSets();
    void SetPackSets(const std::vector<PackSetRecord>& sets);
    bool EditPackSets(QWidget* parent);
    // A pack layout of that name (none for an empty name).
    bool HasPackLayout(const QString& name);
    // The description of the pack layout of that name; empty when there is none.
    QString PackLayoutText(const QString& name);
    // True for the empty name or the name of a plate.
    bool IsValidPlateKey(const QString& name);

private:
    CDesigns* m_designs = nullptr;
    bool m_packSetsLoaded = false;
    void (*m_destroy)(CDesigns*) = nullptr;
};
