// The search index of a find bar.
#include "views/match/objectsearchindex.h"

void CObjectSearchIndex::Insert(const QString& key, const CObjectID& id)
{
    if (key.isEmpty())
        return;
    // An upper bound keeps equal keys in the order of the job's list.
    m_entries.emplace_hint(m_entries.upper_bound(key), key, id);
}

std::vector<CObjectID> CObjectSearchIndex::Find(const QString& upperText) const
{
    std::vector<CObjectID> ids;
    for (auto it = m_entries.lower_bound(upperText); it != m_entries.end(); ++it) {
        if (!it->first.startsWith(upperText, Qt::CaseSensitive))
            break;
        ids.push_back(it->second);
    }
    return ids;
}
