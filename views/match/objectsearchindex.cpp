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

std::vector<CObjectID> CObjectSearchIndex::FindEither(const QString& upperText, const QString& otherText) const
{
    // Two prefixes find nested ranges when one starts the other, else two apart, ordered as the
    // prefixes are.
    if (otherText.startsWith(upperText, Qt::CaseSensitive))
        return Find(upperText);
    if (upperText.startsWith(otherText, Qt::CaseSensitive))
        return Find(otherText);
    std::vector<CObjectID> ids = Find(upperText < otherText ? upperText : otherText);
    const std::vector<CObjectID> later = Find(upperText < otherText ? otherText : upperText);
    ids.insert(ids.end(), later.begin(), later.end());
    return ids;
}

QString CObjectSearchIndex::CommasAsBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool afterComma = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) {
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            out += QLatin1Char(' ');
            afterComma = true;
        } else if (!(afterComma && c == QLatin1Char(' '))) {
            out += c;
            afterComma = false;
        }
    }
    return out;
}
