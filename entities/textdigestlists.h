// Lists of keys entered under texts, held by each text's MD5 instead of the text: the job's
// family-name index and its kept answers (an import of a million rows asks half a million names).
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstddef>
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
    // 32 bytes: 96 bits of the digest (two of a million texts share them with a chance under
    // 10^-17), where the further keys are, and the list's first key.
    struct Slot {
        quint64 high = 0;
        quint32 low = 0;
        // kFree; kAlone (no more keys); else the index of the further keys in m_more.
        qint32 more = kFree;
        // The list's first key (empty for an empty list).
        CObjectID first;
    };
    static constexpr qint32 kFree = -2;
    static constexpr qint32 kAlone = -1;

    static Digest digestOf(const QString& text);
    // The text's slot, made when need be.
    Slot& place(const Digest& digest);
    const Slot* lookup(const Digest& digest) const;
    std::size_t home(const Digest& digest, std::size_t room) const;
    void grow();

    static_assert(sizeof(Slot) == 16 + sizeof(CObjectID), "a slot holds no padding");
    std::vector<Slot> m_slots;
    std::vector<QList<CObjectID>> m_more;
    std::size_t m_size = 0;
};
