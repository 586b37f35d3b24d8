// Object keys, typed object references, their archive records and the number-aware key order.
#pragma once

#include "platform/com/types.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <functional>
#include <map>
#include <set>

class Archive;

// The kinds a typed reference names (also the kinds of an image's match and of a page's list).
enum ObjectType : std::int32_t {
    OT_NONE = 0,
    OT_FOLDER = 1,
    OT_SUBJECT = 2,
    OT_MISC = 3,
    OT_FAMILY = 4,
    OT_IMAGE = 6,
    OT_CUSTOMER = 7,
    OT_ORDER = 9,
};

// The key of one job object. Equality and hashing are those of the text (case-sensitive);
// operator< is the key order, in which spellings of one number ("7", "07", " 7") are equivalent.
class CObjectID {
public:
    CObjectID() = default;
    CObjectID(const QString& key) : m_key(key) { Classify(); }
    CObjectID(QString&& key) noexcept : m_key(std::move(key)) { Classify(); }
    CObjectID(const char16_t* key) : m_key(QString::fromUtf16(key)) { Classify(); }
    CObjectID(const wchar_t* key) : m_key(QString::fromWCharArray(key)) { Classify(); }
    explicit CObjectID(const char* key) : m_key(QString::fromUtf8(key)) { Classify(); }
    // A GUID's bits in place of the text pointer are never shared: copied as bits.
    CObjectID(const CObjectID& other) noexcept : m_word(other.m_word)
    {
        QString::Data* d = other.LoadData();
        if (!IsBitsData(d))
            d->ref.ref();
        m_key.data_ptr() = d;
    }
    CObjectID& operator=(const CObjectID& other) noexcept
    {
        CObjectID copy(other);
        swap(copy);
        return *this;
    }
    // A key moved from is the empty key (a moved-assigned one takes the other's old key).
    CObjectID(CObjectID&& other) noexcept : m_word(other.m_word)
    {
        m_key.data_ptr() = other.m_key.data_ptr();
        other.m_key.data_ptr() = QString::Data::sharedNull();
        other.m_word = kNeither;
    }
    CObjectID& operator=(CObjectID&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~CObjectID()
    {
        if (IsBitsData(m_key.data_ptr()))
            m_key.data_ptr() = QString::Data::sharedNull();
    }
    void swap(CObjectID& other) noexcept
    {
        std::swap(m_key.data_ptr(), other.m_key.data_ptr());
        std::swap(m_word, other.m_word);
    }
    // The key of a row id, its decimal text. Up to 4294967295 the text is made only when first
    // asked for: a database job's lists of tens of thousands of ids are read, compared, hashed and
    // freed with no text of their own.
    static CObjectID FromNumber(qint64 number);
    // The key of a record id drawn as a GUID: its key text (GuidToKeyText), held as the GUID's bits
    // where the GUID is a random (version 4) one, the text made only when first asked for. A
    // million subjects' and half a million families' ids took 80 bytes of the heap each.
    static CObjectID FromGuid(const void* guid16);
    // The key of text, held as a GUID's bits where text is the key text of a random GUID (22 units
    // of the key alphabet whose bits are a version 4 GUID's); any other text as CObjectID(text).
    static CObjectID HeldAsGuid(QString text);
    // Whether the key is the key text of a random GUID held as its bits (its text made or not).
    bool IsGuidBits() const noexcept { return IsBitsWord(m_word); }
    // Most units a key's text has where it is made only when asked for (see Units).
    static constexpr int kMostUnitsUnwritten = 22;

    // Inlined everywhere: before texts were made on demand it was one load.
    Q_ALWAYS_INLINE const QString& Text() const
    {
        if (Q_UNLIKELY(IsUnwritten()))
            WriteText();
        return m_key;
    }
    operator const QString&() const { return Text(); }
    // The text's units without a text made: the text's own, or spelt into buffer (at least
    // kMostUnitsUnwritten units).
    QStringView Units(char16_t* buffer) const noexcept;
    // A numeric key's text is never empty, nor a GUID's.
    bool IsEmpty() const { return m_word > kLargestNumber && !IsBitsWord(m_word) && m_key.isEmpty(); }
    int GetLength() const { return IsUnwritten() ? UnwrittenLength() : m_key.size(); }

    // The key order: numeric keys (1 to 10 characters, wholly an unsigned 32-bit number as the C
    // library reads one) by value and before every text; texts by UTF-16 units.
    bool operator<(const CObjectID& other) const;

    friend bool operator==(const CObjectID& a, const CObjectID& b)
    {
        if (Q_UNLIKELY(a.IsUnwritten() || b.IsUnwritten()))
            return SameUnwritten(a, b);
        return a.m_key == b.m_key;
    }
    friend bool operator!=(const CObjectID& a, const CObjectID& b) { return !(a == b); }
    // The hash of the text (qHash of Text()), without making a text not yet made.
    uint HashText(uint seed = 0) const noexcept { return IsUnwritten() ? UnwrittenHash(seed) : qHash(m_key, seed); }
    // Whether the key's text is its number's decimal digits (no white space, sign or leading
    // zero), told without making a text not yet made.
    bool IsDecimalNumber() const noexcept { return IsNumeric() && (IsUnwritten() || IsDecimalText()); }
    // Whether two keys are one, told from their shared text or their numbers where they can be:
    // a check over many keys that mostly are the same ones does not read their texts.
    static bool SameKeyCheaply(const CObjectID& a, const CObjectID& b)
    {
        const QString::Data* da = a.LoadData();
        const QString::Data* db = b.LoadData();
        if (da == db && a.m_word == b.m_word)
            return true;
        if (a.IsUnwrittenData(da) || b.IsUnwrittenData(db))
            return SameUnwritten(a, b);
        return a.m_key == b.m_key;
    }
    // -1, 0 or 1 as the texts compare by UTF-16 units, without making a text not yet made.
    static int CompareTexts(const CObjectID& a, const CObjectID& b) noexcept;
    // What stands for the key's held form: two keys of one word whose identities are equal are one
    // key (the same text data, or the same GUID bits); 0 for a key with no text of its own yet
    // that is not a GUID's (a number's, or the empty key).
    std::uintptr_t Identity() const noexcept
    {
        const QString::Data* d = LoadData();
        return d == QString::Data::sharedNull() ? 0 : reinterpret_cast<std::uintptr_t>(d);
    }

    // A key held by itself on the heap (each entry of a CObjectIDList is) comes from blocks of
    // its size kept for reuse, not from the general allocator: a job's lists of tens of thousands
    // of keys are made and freed at every open and close.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Construction in place stays as it is.
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    // Whether the key is numeric in the key order, and its value (0 for a text).
    bool IsNumeric() const { return m_word <= kLargestNumber; }
    std::uint32_t NumericValue() const { return IsNumeric() ? std::uint32_t(m_word) : 0; }

    // For a text whose first eight units (or all, when fewer) are Latin-1: those units packed
    // big-endian, zero-padded, the last unit's lowest bit left out (always 0). Two such prefixes
    // that differ order their texts as the texts do; equal ones decide nothing. The ordered
    // indexes compare keys by it before their texts.
    bool HasTextPrefix() const { return (m_word & kPrefixed) != 0 || IsBitsWord(m_word); }
    std::uint64_t TextPrefix() const
    {
        if (m_word & kPrefixed)
            return m_word << 1;
        return IsBitsWord(m_word) ? BitsPrefix() : 0;
    }
    // -1, 0 or 1 as two GUID keys' texts compare (both IsGuidBits), from their bits: the bits are
    // kept in the order of the texts.
    static int CompareGuidBits(const CObjectID& a, const CObjectID& b) noexcept
    {
        if (a.m_word != b.m_word)
            return a.m_word < b.m_word ? -1 : 1;
        const std::uint64_t la = a.LowBits(), lb = b.LowBits();
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }

private:
    // Keys are compared far more often than made: the numeric reading is taken once.
    void Classify() noexcept;

    Q_ALWAYS_INLINE QString::Data* LoadData() const noexcept { return __atomic_load_n(&m_key.data_ptr(), __ATOMIC_ACQUIRE); }
    // A text's data is aligned: a pointer with its lowest bit set holds a GUID's low bits.
    static bool IsBitsData(const QString::Data* d) noexcept { return (reinterpret_cast<std::uintptr_t>(d) & 1u) != 0; }
    static bool IsBitsWord(std::uint64_t word) noexcept { return (word >> 61) == 3; }
    bool IsUnwrittenData(const QString::Data* d) const noexcept
    {
        return IsBitsData(d) || (m_word <= kLargestNumber && d == QString::Data::sharedNull());
    }
    // A numeric key with no text yet (a null text beside a number, which no text gives), or a
    // GUID's key with its low bits in place of the text: its text is its value's decimal digits,
    // or the GUID's key text. The text, once made, is put in place by one atomic exchange, so
    // that threads reading one shared key make it safely; the loser's copy is dropped. The word
    // stays as it was.
    Q_ALWAYS_INLINE bool IsUnwritten() const noexcept { return IsUnwrittenData(LoadData()); }
    Q_DECL_COLD_FUNCTION void WriteText() const;
    int UnwrittenLength() const noexcept;
    bool IsDecimalText() const noexcept;
    uint UnwrittenHash(uint seed) const noexcept;
    static bool SameUnwritten(const CObjectID& a, const CObjectID& b) noexcept;
    // A GUID key's low bits: from the pointer's place, or (its text made) from the text.
    std::uint64_t LowBits() const noexcept
    {
        const QString::Data* d = LoadData();
        return IsBitsData(d) ? reinterpret_cast<std::uintptr_t>(d) >> 1 : LowBitsOfText();
    }
    std::uint64_t LowBitsOfText() const noexcept;
    std::uint64_t BitsPrefix() const noexcept;

    // The numeric reading and the prefix in one word beside the text (16 bytes a key, not 24: a
    // million-subject job holds several million keys): a number is its value; a prefixed text is
    // kPrefixed with the prefix shifted down a bit; a random GUID's key text kBits with the high 61
    // of its 122 bits (the low 61 in the text pointer's place, shifted up a bit, until the text is
    // made); anything else kNeither.
    static constexpr std::uint64_t kLargestNumber = 0xFFFFFFFFu;
    static constexpr std::uint64_t kPrefixed = std::uint64_t(1) << 63;
    static constexpr std::uint64_t kNeither = std::uint64_t(1) << 62;
    static constexpr std::uint64_t kBits = std::uint64_t(3) << 61;

    mutable QString m_key;
    std::uint64_t m_word = kNeither;
};

// The name the Qt-side code uses for the same type.
using db_id_t = CObjectID;
using CObjectIDList = QList<CObjectID>;

// Whether key is numeric in the key order, and its value. Allocation-free.
bool ObjectIDNumericValue(const QString& key, std::uint32_t* value);
// -1, 0 or 1 under the key order alone (0 for equivalent spellings of one number).
int CompareObjectIDs(const CObjectID& a, const CObjectID& b);

// The key order with ties between distinct texts broken by the text, so that "7" and "07" are
// two keys. The collections and link tables use it: equivalent spellings sit side by side in key
// order, yet a lookup or removal by one never meets the record of the other.
struct ObjectIDOrder {
    bool operator()(const CObjectID& a, const CObjectID& b) const
    {
        // Two texts: the key order is the text's, and no tie is left to break.
        if (!a.IsNumeric() && !b.IsNumeric()) {
            if (a.IsGuidBits() && b.IsGuidBits())
                return CObjectID::CompareGuidBits(a, b) < 0;
            if (a.HasTextPrefix() && b.HasTextPrefix()) {
                const std::uint64_t pa = a.TextPrefix(), pb = b.TextPrefix();
                if (pa != pb)
                    return pa < pb;
            }
            if (Q_UNLIKELY(a.IsGuidBits() || b.IsGuidBits()))
                return CObjectID::CompareTexts(a, b) < 0;
            // Copies of one key share its text: the many entries of a folder or family in a link
            // table are passed without reading the text.
            if (a.Text().constData() == b.Text().constData())
                return false;
            return QString::compare(a.Text(), b.Text(), Qt::CaseSensitive) < 0;
        }
        return Mixed(a, b);
    }

private:
    static bool Mixed(const CObjectID& a, const CObjectID& b);
};

template <typename V> using ObjectIDMap = std::map<CObjectID, V, ObjectIDOrder>;
template <typename V> using ObjectIDMultiMap = std::multimap<CObjectID, V, ObjectIDOrder>;
using ObjectIDSet = std::set<CObjectID, ObjectIDOrder>;

inline uint qHash(const CObjectID& id, uint seed = 0) noexcept { return id.HashText(seed); }

// The hash for the hashed indexes of keys. Not noexcept on purpose: the standard library then
// keeps each entry's hash beside it, so that a lookup hashes only the key it is given rather than
// the text of every entry it meets in the bucket, and a rehash none.
struct ObjectIDHash {
    size_t operator()(const CObjectID& id) const { return id.HashText(); }
};

// The same for hashed indexes of texts (names, keys, GIDs), not noexcept for the same reason.
struct TextHash {
    size_t operator()(const QString& text) const { return qHash(text); }
    size_t operator()(const QByteArray& bytes) const { return qHash(bytes); }
};

// A reference to an object of a known kind.
struct CTypedObjectID {
    std::int32_t type = OT_NONE;
    CObjectID key;

    CTypedObjectID() = default;
    CTypedObjectID(std::int32_t t, const CObjectID& k) : type(t), key(k) {}

    bool IsEmpty() const { return type == OT_NONE || key.IsEmpty(); }
    friend bool operator==(const CTypedObjectID& a, const CTypedObjectID& b) { return a.type == b.type && a.key == b.key; }
    friend bool operator!=(const CTypedObjectID& a, const CTypedObjectID& b) { return !(a == b); }
    // By kind, then in ObjectIDOrder.
    friend bool operator<(const CTypedObjectID& a, const CTypedObjectID& b)
    {
        if (a.type != b.type)
            return a.type < b.type;
        return ObjectIDOrder()(a.key, b.key);
    }
};

inline uint qHash(const CTypedObjectID& id, uint seed = 0) noexcept { return id.key.HashText(seed) ^ uint(id.type); }

// Key record: schema word 0x0100, the key as an archive string. Readers take any minor of
// major 1 and throw Archive::BadSchema otherwise, storing nothing.
Archive& ReadArchiveObjectID(Archive& ar, CObjectID& id);
// The same, a random GUID's key text held as its bits (CObjectID::HeldAsGuid): record ids.
Archive& ReadArchiveRecordID(Archive& ar, CObjectID& id);
Archive& WriteArchiveObjectID(Archive& ar, const CObjectID& id);
// The same record from the key's text, for writers that hold only the text.
Archive& WriteArchiveObjectKey(Archive& ar, const QString& key);
// Typed reference record: schema word 0x0100 | kind (kind in the low byte), the key. A kind
// outside 0..255 has no record form: the writer throws CMyException E_INVALIDARG.
Archive& ReadArchiveTypedObjectID(Archive& ar, CTypedObjectID& id);
Archive& WriteArchiveTypedObjectID(Archive& ar, const CTypedObjectID& id);
// A bare 32-bit kind, no schema word.
Archive& ReadArchiveObjectType(Archive& ar, std::int32_t& type);
Archive& WriteArchiveObjectType(Archive& ar, std::int32_t type);

Q_DECLARE_TYPEINFO(CObjectID, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(CObjectID)
Q_DECLARE_METATYPE(CTypedObjectID)

namespace std {
template <> struct hash<CObjectID> {
    size_t operator()(const CObjectID& id) const noexcept { return id.HashText(); }
};
} // namespace std
