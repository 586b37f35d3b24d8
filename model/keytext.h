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
// apart) is held as the QString it was. The text is made only when asked for, and not kept: a key
// is never changed in place, so threads may read one key at once as they read a QString.
class CKeyText {
public:
    static constexpr int kMostHeldUnits = 8;

    CKeyText() noexcept : m_word(NullWord()) {}
    CKeyText(const QString& text) : m_word(0) { Take(QString(text)); }
    CKeyText(QString&& text) : m_word(0) { Take(std::move(text)); }
    explicit CKeyText(QLatin1String text) : CKeyText(QString(text)) {}
    CKeyText(const CKeyText& other) noexcept : m_word(other.m_word)
    {
        if (!IsHeld())
            Data()->ref.ref();
    }
    CKeyText(CKeyText&& other) noexcept : m_word(other.m_word) { other.m_word = NullWord(); }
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

    // The text, made for a held one (the thread keeps the last ones it made, so that asking for
    // one key again takes no allocation).
    QString Text() const;
    operator QString() const { return Text(); }
    // The units without a text made: the QString's own, or spelt into buffer (kMostHeldUnits).
    QStringView Units(char16_t* buffer) const noexcept;

    bool isNull() const noexcept { return !IsHeld() && Data() == QString::Data::sharedNull(); }
    bool isEmpty() const noexcept { return !IsHeld() && Data()->size == 0; }
    int size() const noexcept { return IsHeld() ? HeldCount() : Data()->size; }
    void clear() noexcept { CKeyText().swap(*this); }
    // Whether the text is held in the word (for tests and the memory figures).
    bool IsHeldInWord() const noexcept { return IsHeld(); }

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
    // QString's data pointer is aligned, so its bit 0 is clear.
    bool IsHeld() const noexcept { return (m_word & 1u) != 0; }
    int HeldCount() const noexcept { return int((m_word >> 1) & 0xFu); }
    char16_t HeldUnit(int i) const noexcept { return char16_t((m_word >> (8 + 7 * i)) & 0x7Fu); }
    QString::Data* Data() const noexcept { return reinterpret_cast<QString::Data*>(m_word); }
    static std::uintptr_t NullWord() noexcept { return reinterpret_cast<std::uintptr_t>(QString::Data::sharedNull()); }
    void Take(QString&& text) noexcept;
    void Release() noexcept;

    std::uintptr_t m_word;
};

inline uint qHash(const CKeyText& text, uint seed = 0) noexcept { return text.Hash(seed); }

// The key text as an archive text: the bytes WriteString writes for its text.
void WriteArchiveKeyText(Archive& ar, const CKeyText& text);

Q_DECLARE_TYPEINFO(CKeyText, Q_MOVABLE_TYPE);
