// Lists of keys entered under texts, held by each text's MD5 instead of the text: the job's
// family-name index and its kept answers (an import of a million rows asks half a million names).
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

class TextDigestLists {
public:
    // The list entered under the text (in the order entered); false when the text was never
    // entered (an entry may hold an empty list).
    bool find(const QString& text, QList<CObjectID>& keys) const;
    // The key appended to the text's list, the entry made when need be.
    void append(const QString& text, const CObjectID& key);
    // An entry for the text that holds keys, replacing the list it had.
    void enter(const QString& text, const QList<CObjectID>& keys);
    int size() const { return int(m_size); }
    // Empty, its room given back.
    void clear();

private:
    struct Digest {
        quint64 high = 0;
        quint32 low = 0;
    };
    // 16 bytes: 96 bits of the digest (two of a million texts share them with a chance under
    // 10^-17) and where its keys are. Most texts an import asks find no family: their answers
    // hold no key, and take a slot alone.
    struct Slot {
        quint64 high = 0;
        quint32 low = 0;
        // kFree; kNoKeys (an empty list); else the index of the list's first key in m_firsts.
        qint32 keys = kFree;
    };
    static constexpr qint32 kFree = -2;
    static constexpr qint32 kNoKeys = -1;

    static Digest digestOf(const QString& text);
    // The text's slot, made when need be.
    Slot& place(const Digest& digest);
    const Slot* lookup(const Digest& digest) const;
    std::size_t home(const Digest& digest, std::size_t room) const;
    void grow();
    // A first key kept, its index.
    qint32 keep(const CObjectID& first);

    static_assert(sizeof(Slot) == 16, "a slot holds no padding");
    std::vector<Slot> m_slots;
    // The lists' first keys, one a list that had keys, in the order made (a deque: no room doubled).
    std::deque<CObjectID> m_firsts;
    // The further keys of the few lists with more than one, by their first key's index.
    std::unordered_map<qint32, QList<CObjectID>> m_more;
    std::size_t m_size = 0;
};
