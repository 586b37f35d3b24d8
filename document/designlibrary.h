// The job's design library as the back ends hold it: the library itself lives in the design
// layer above the document, which installs how to make one and how to point it at folders.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>

class CDesigns;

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
    // The composite-page designs: whether one of the name is filed (names ignore case), the flag
    // of one of its versions, and its default image to read (null when it gives none).
    bool (*compositePageContains)(CDesigns*, const QString& name) = nullptr;
    bool (*compositePageVersionFlag)(CDesigns*, const QString& name, int version) = nullptr;
    ComPtr<zorImage::IImage> (*compositePageImage)(CDesigns*, const QString& name) = nullptr;
};

// The composite-page design queries of the installed provider; without one no design is filed.
bool CompositePageDesignExists(CDesigns* designs, const QString& name);
bool CompositePageDesignVersionFlag(CDesigns* designs, const QString& name, int version);
ComPtr<zorImage::IImage> CompositePageDesignImage(CDesigns* designs, const QString& name);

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

private:
    CDesigns* m_designs = nullptr;
    void (*m_destroy)(CDesigns*) = nullptr;
};
