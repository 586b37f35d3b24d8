// CObjectSearchIndex: the search index of one kind of object of a find bar: upper-cased keys to
// object ids, ordered by the UTF-16 code units of the keys (so "10" sorts before "9"), equal keys
// in the order they were inserted.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <map>
#include <utility>
#include <vector>

class CObjectSearchIndex {
public:
    using Entries = std::multimap<QString, CObjectID>;

    void Clear() { m_entries.clear(); }
    // key must already be upper-cased; an empty key is left out.
    void Insert(const QString& key, const CObjectID& id);
    // The ids whose key starts with the upper-cased text, in key order; all of them for "".
    std::vector<CObjectID> Find(const QString& upperText) const;
    // The ids whose key starts with either text, each once, in key order.
    std::vector<CObjectID> FindEither(const QString& upperText, const QString& otherText) const;
    const Entries& GetEntries() const { return m_entries; }
    int GetCount() const { return int(m_entries.size()); }

    // The one case mapping of keys and typed texts.
    static QString Upper(const QString& text) { return text.toUpper(); }
    // The text with each comma, and the blanks around it, made one blank: a subject's name key
    // has a blank where its pick-list text has a comma.
    static QString CommasAsBlanks(const QString& text);

private:
    Entries m_entries;
};
