// Relationships between folders and subjects other than a subject's home folder, with their record.
#pragma once

#include "model/objectid.h"

#include <QString>

class Archive;

class CItemRelationships {
public:
    // Replaces the text of an existing pair (a null text leaves it), or stores a new pair.
    void Set(const CObjectID& subject, const CObjectID& folder, const QString& text);
    bool Has(const CObjectID& subject, const CObjectID& folder) const;
    // CMyException E_INVALIDARG when the pair is not held.
    const QString& Get(const CObjectID& subject, const CObjectID& folder) const;
    // Ascending; empty for an unknown folder.
    CObjectIDList GetRelatedSubjects(const CObjectID& folder) const;
    // In stored order.
    CObjectIDList GetRelatedFolders(const CObjectID& subject) const;
    // The folder keeps its (possibly empty) map.
    void Remove(const CObjectID& subject, const CObjectID& folder);
    void RemoveFolder(const CObjectID& folder);
    void RemoveSubject(const CObjectID& subject);
    void Clear();

    const ObjectIDMap<ObjectIDMap<QString>>& ByFolder() const { return m_byFolder; }

    friend Archive& ReadArchiveItemRelationships(Archive& ar, CItemRelationships& table);

private:
    ObjectIDMap<ObjectIDMap<QString>> m_byFolder;
    ObjectIDMultiMap<CObjectID> m_bySubject;
};

// Schema 0x0100, 32-bit folder count, per folder ascending: key record, 32-bit subject count, per
// subject ascending: key record and text. The reader empties the table first.
Archive& ReadArchiveItemRelationships(Archive& ar, CItemRelationships& table);
Archive& WriteArchiveItemRelationships(Archive& ar, const CItemRelationships& table);
