/*
 * Answers field questions for a page from the details of a subject, a folder, the folders above it
 * or the job. Load must run before the member lookups: it sets the folder and keeps its details
 * and the job's, which they then search. The label and category lookups report through a flag
 * whether the question was theirs, besides returning whether a value was found. A caller can so
 * tell a field without a value from one to be sought elsewhere.
 */
#include "output/pages/pagefieldlookup.h"

#include "document/iteminfosource.h"
#include "document/thedocument.h"

#include <set>

namespace {

bool Is(const QString& text, const char* name) { return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Clears the target first, so it must hold an initialised VARIANT. The constant true lets callers
// return the call directly.
bool Take(VARIANT* value, const Variant& answer)
{
    VariantClear(value);
    VariantCopy(value, &answer);
    return true;
}

} // namespace

void CPageFieldLookup::Load(const DocumentPtr& document, const CObjectID& folder)
{
    m_folder = folder;
    m_folderDetails = folder.IsEmpty() ? CObjectDetails()
                                       : CObjectDetails(document->GetFolderDetailFields(), document->GetFolderDetails(folder));
    m_jobDetails = CObjectDetails(document->GetFileDetailFields(), document->GetJobDetailsValues());
}

bool CPageFieldLookup::FindLabelField(const DocumentPtr& document, const QString& label, const QString& name, int flags,
                                      VARIANT* value, int kind, bool* answered) const
{
    *answered = false;
    if (label.isEmpty())
        return false;
    const CObjectIDList carriers =
        m_folder.IsEmpty() ? document->FindSubjectsByLabel(label) : document->FindSubjectsByLabelInFolder(label, m_folder);
    return FindSubjectField(document, carriers, name, flags, value, kind, answered);
}

bool CPageFieldLookup::FindSubjectField(const DocumentPtr& document, const CObjectIDList& carriers, const QString& name,
                                        int flags, VARIANT* value, int kind, bool* answered)
{
    *answered = false;
    // None or several subjects leave the question open, since two carriers of one label could give
    // different answers.
    if (carriers.size() != 1)
        return false;
    // The label names that one subject: what it does not know is not asked of the page, whose
    // name, folders or job would print in the subject's place.
    *answered = true;
    CItemInfoSource subject(document, carriers.front());
    return subject.FindField(nullptr, name, flags, value, kind);
}

bool CPageFieldLookup::FindCategoryField(const DocumentPtr& document, const QString& category, const QString& name, int flags,
                                         VARIANT* value, int kind, bool* handled) const
{
    *handled = true;
    if (Is(category, "folder"))
        return document->FindDetailsField(m_folderDetails, name, flags, value, kind);
    if (Is(category, "folders"))
        return FindFolderChain(document, name, flags, value, kind);
    if (Is(category, "file"))
        return document->FindDetailsField(m_jobDetails, name, flags, value, kind);
    *handled = false;
    return false;
}

bool CPageFieldLookup::FindFolderChain(const DocumentPtr& document, const QString& name, int flags, VARIANT* value,
                                       int kind) const
{
    return FindInFolderChain(document, m_folder, &m_folderDetails, name, flags, value, kind);
}

bool CPageFieldLookup::FindInFolderChain(const DocumentPtr& document, const CObjectID& start, const CObjectDetails* startDetails,
                                         const QString& name, int flags, VARIANT* value, int kind)
{
    const CDetailsFields fields = document->GetFolderDetailFields();
    std::set<QString> seen;
    // The walk stops at an empty id or at one seen before. If A's parent is B and B's parent is A,
    // the second A fails to insert and the walk ends after two folders.
    for (CObjectID folder = start; !folder.IsEmpty() && seen.insert(folder.Text()).second;
         folder = document->GetFolderParent(folder)) {
        const CObjectDetails details = folder == start && startDetails
            ? *startDetails
            : CObjectDetails(fields, document->GetFolderDetails(folder));
        Variant answer;
        // An empty answer sends the walk on to the parent, and the caller's value stays untouched
        // until an answer is accepted.
        if (document->FindDetailsField(details, name, flags, &answer, kind) && answer.vt != VT_EMPTY)
            return Take(value, answer);
    }
    return false;
}

bool CPageFieldLookup::FindJobField(const DocumentPtr& document, const QString& name, int flags, VARIANT* value, int kind) const
{
    // The local variant keeps an empty answer away from the caller's value.
    Variant answer;
    if (document->FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY)
        return Take(value, answer);
    return false;
}
