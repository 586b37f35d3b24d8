// The field lookup that pages of a folder share (group and composite pages): a label that names
// one subject answers for it, "folder", "folders" and "file" name the page's folder, its chain of
// parents and the job, and an unnamed field is looked for along the folder chain and then in the
// job's own values.
#pragma once

#include "document/documentptr.h"
#include "model/details.h"
#include "model/objectid.h"

#include <QString>

#include "platform/com/variant.h"


class CPageFieldLookup {
public:
    // Reads the folder's and the job's details once; an empty folder has none.
    void Load(const DocumentPtr& document, const CObjectID& folder);
    const CObjectID& Folder() const { return m_folder; }
    const CObjectDetails& FolderDetails() const { return m_folderDetails; }
    const CObjectDetails& JobDetails() const { return m_jobDetails; }

    // A field of the one subject the label names; *answered is false when the label names none or
    // several (the caller asks elsewhere then). Carriers are looked up in the page's folder when
    // it has one.
    bool FindLabelField(const DocumentPtr& document, const QString& label, const QString& name, int flags, VARIANT* value,
                        int kind, bool* answered) const;
    static bool FindSubjectField(const DocumentPtr& document, const CObjectIDList& carriers, const QString& name, int flags,
                                 VARIANT* value, int kind, bool* answered);
    // "folder", "folders" and "file": *handled is false for any other category.
    bool FindCategoryField(const DocumentPtr& document, const QString& category, const QString& name, int flags, VARIANT* value,
                           int kind, bool* handled) const;
    // The first folder up the chain from the page's folder that has a value; a chain that loops is
    // cut where it comes back.
    bool FindFolderChain(const DocumentPtr& document, const QString& name, int flags, VARIANT* value, int kind) const;
    // The same from any folder; the first folder's details are used when given (read once).
    static bool FindInFolderChain(const DocumentPtr& document, const CObjectID& start, const CObjectDetails* startDetails,
                                  const QString& name, int flags, VARIANT* value, int kind);
    bool FindJobField(const DocumentPtr& document, const QString& name, int flags, VARIANT* value, int kind) const;

private:
    CObjectID m_folder;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
};
