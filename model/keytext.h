// A record's key text (a subject's, family's or folder's drawn key) held without a text of its
// own when it is short and 7-bit.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>

class Archive;

// The text of a key, equal, hashed, compared and stored exactly as the QString it was given. A
// text of 1 to 8 units each below 0x80 (every drawn key) is held in the word itself, seven bits a
// unit: a million-subject job holds a million and a half of them, and a QString of eight units
// took 48 bytes of the heap each. Any other text (empty or null included, so that the two stay
// apart) is held as the QString it was. A held key's text is made when first asked for and then
// kept in the word's place, put there by one atomic exchange as a row id's key makes its text, so
// that threads reading one key make it safely (the loser's copy is dropped); equality, hashes,
// compares and the stored bytes never make it.
class CKeyText {
public:
    static constexpr int kMostHeldUnits = 8;

    CKeyText() noexcept : m_word(NullWord()) {}
    CKeyText(const QString& text) : m_word(0) { Take(QString(text)); }
    CKeyText(QString&& text) : m_word(0) { Take(std::move(text)); }
    explicit CKeyText(QLatin1String text) : CKeyText(QString(text)) {}
    CKeyText(const CKeyText& other) noexcept : m_word(other.Word())
    {
        if (!IsHeldWord(m_word))
            DataOf(m_word)->ref.ref();
    }
    CKeyText(CKeyText&& other) noexcept : m_word(other.Word()) { other.m_word = NullWord(); }
    CKeyText& operator=(const CKeyText& other) noexcept
    {
        CKeyText copy(other);
        swap(copy);
        return *this;
    }
    CKeyText& operator=(CKeyText&& other) noexcept
    {
        swap(other);
        return *this;
    }
    CKeyText& operator=(const QString& text)
    {
        CKeyText copy(text);
        swap(copy);
        return *this;
    }
    ~CKeyText() { Release(); }
    void swap(CKeyText& other) noexcept { std::swap(m_word, other.m_word); }

    // The text: a held key's is made at the first ask and kept (see above).
    QString Text() const;
    operator QString() const { return Text(); }
    // The text without keeping it made (for a look-up's rare compare of folded texts).
    QString TextCopy() const;
    // The units without a text made: the QString's own, or spelt into buffer (kMostHeldUnits).
    QStringView Units(char16_t* buffer) const noexcept;

    bool isNull() const noexcept { return !IsHeldWord(Word()) && DataOf(Word()) == QString::Data::sharedNull(); }
    bool isEmpty() const noexcept { return !IsHeldWord(Word()) && DataOf(Word())->size == 0; }
    int size() const noexcept
    {
        const std::uintptr_t w = Word();
        return IsHeldWord(w) ? HeldCountOf(w) : DataOf(w)->size;
    }
    void clear() noexcept { CKeyText().swap(*this); }
    // Whether the text is held in the word, its text not asked for yet (for tests and the memory
    // figures).
    bool IsHeldInWord() const noexcept { return IsHeldWord(Word()); }

    friend bool operator==(const CKeyText& a, const CKeyText& b) noexcept;
    friend bool operator==(const CKeyText& a, const QString& b) noexcept;
    friend bool operator==(const QString& a, const CKeyText& b) noexcept { return b == a; }
    friend bool operator!=(const CKeyText& a, const CKeyText& b) noexcept { return !(a == b); }
    friend bool operator!=(const CKeyText& a, const QString& b) noexcept { return !(a == b); }
    friend bool operator!=(const QString& a, const CKeyText& b) noexcept { return !(b == a); }

    // As qHash of the text.
    uint Hash(uint seed = 0) const noexcept;
    // As qHash of the text's case-folded form.
    uint FoldedHash() const;
    // As CNoCaseText hashes the text (each unit folded alone).
    uint NoCaseHash() const noexcept;
    // As QString::compare of the texts, by units or without case.
    int Compare(QStringView other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept;
    int compare(const QString& other, Qt::CaseSensitivity cs = Qt::CaseSensitive) const noexcept { return Compare(other, cs); }
    // As QString::squeeze, for a text not held in the word.
    void squeeze();

private:
    friend void WriteArchiveKeyText(Archive& ar, const CKeyText& text);

    // A held text: bit 0 set, the count in bits 1 to 4, unit i in the seven bits from 8 + 7 i. A
    // QString's data pointer is aligned, so its bit 0 is clear. Read once a call: another thread
    // may put the made text in its place meanwhile.
    std::uintptr_t Word() const noexcept { return __atomic_load_n(&m_word, __ATOMIC_ACQUIRE); }
    static bool IsHeldWord(std::uintptr_t w) noexcept { return (w & 1u) != 0; }
    static int HeldCountOf(std::uintptr_t w) noexcept { return int((w >> 1) & 0xFu); }
    static char16_t HeldUnitOf(std::uintptr_t w, int i) noexcept { return char16_t((w >> (8 + 7 * i)) & 0x7Fu); }
    static QString::Data* DataOf(std::uintptr_t w) noexcept { return reinterpret_cast<QString::Data*>(w); }
    static QStringView UnitsOf(std::uintptr_t w, char16_t* buffer) noexcept;
    static std::uintptr_t NullWord() noexcept { return reinterpret_cast<std::uintptr_t>(QString::Data::sharedNull()); }
    void Take(QString&& text) noexcept;
    void Release() noexcept;

    mutable std::uintptr_t m_word;
};

inline uint qHash(const CKeyText& text, uint seed = 0) noexcept { return text.Hash(seed); }

// The key text as an archive text: the bytes WriteString writes for its text.
void WriteArchiveKeyText(Archive& ar, const CKeyText& text);

Q_DECLARE_TYPEINFO(CKeyText, Q_MOVABLE_TYPE);
