// A record's rarely set fields held behind one word, allocated only when one of them is set.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <utility>

// Two values that no getter tells apart: a null text and an empty one differ, as the readers and
// the getters keep them apart.
inline bool IsSameRareValue(const QString& a, const QString& b) noexcept { return a.isNull() == b.isNull() && a == b; }
inline bool IsSameRareValue(const QByteArray& a, const QByteArray& b) noexcept { return a.isNull() == b.isNull() && a == b; }
template <typename Value>
bool IsSameRareValue(const Value& a, const Value& b)
{
    return a == b;
}

// The fields of Fields (a struct of defaulted members) as one word: none (every field as a new
// Fields has it), a block of the record's own, or a shared unchanging block (bit 0 set) that a
// reader leaves on the many records whose fields all read as one form (Fields::ReadForm()). A
// million imported subjects set none of these fields, so each keeps a word in place of the fields'
// 32 or 40 bytes. Copies copy an own block (a record's copy is its own, as before); reads
// never allocate, so that threads reading one record stay as safe as they were.
template <typename Fields>
class CRareFields {
    static_assert(alignof(Fields) >= 2, "bit 0 of a block's address tells the shared block");

public:
    CRareFields() noexcept = default;
    CRareFields(const CRareFields& other) : m_word(other.IsOwn() ? Word(new Fields(*other.Own())) : other.m_word) {}
    CRareFields(CRareFields&& other) noexcept : m_word(other.m_word) { other.m_word = 0; }
    CRareFields& operator=(const CRareFields& other)
    {
        CRareFields copy(other);
        swap(copy);
        return *this;
    }
    CRareFields& operator=(CRareFields&& other) noexcept
    {
        swap(other);
        return *this;
    }
    ~CRareFields() { Release(); }
    void swap(CRareFields& other) noexcept { std::swap(m_word, other.m_word); }

    const Fields& Get() const noexcept
    {
        if (m_word == 0)
            return Defaults();
        return *reinterpret_cast<const Fields*>(m_word & ~std::uintptr_t(1));
    }

    // Sets one field; a value the field already has (as every getter tells) allocates nothing.
    template <typename Value, typename Given>
    void Set(Value Fields::*field, Given&& value)
    {
        if (!IsOwn() && IsSameRareValue(Get().*field, static_cast<const Value&>(value)))
            return;
        Change().*field = std::forward<Given>(value);
    }

    // Takes fields read for the record: none held when they are the defaults, the shared block
    // when they are the read form, else a block of their own.
    void Take(Fields&& fields)
    {
        Release();
        if (fields.IsSame(Defaults()))
            return;
        if (fields.IsSame(ReadForm()))
            m_word = Word(&ReadForm()) | 1u;
        else
            m_word = Word(new Fields(std::move(fields)));
    }

    // Whether the record holds a block of its own (for tests and the memory figures).
    bool HasOwnBlock() const noexcept { return IsOwn(); }

private:
    static std::uintptr_t Word(const Fields* fields) noexcept { return reinterpret_cast<std::uintptr_t>(fields); }
    bool IsOwn() const noexcept { return m_word != 0 && (m_word & 1u) == 0; }
    Fields* Own() const noexcept { return reinterpret_cast<Fields*>(m_word); }
    static const Fields& Defaults()
    {
        static const Fields defaults;
        return defaults;
    }
    static const Fields& ReadForm()
    {
        static const Fields form = Fields::ReadForm();
        return form;
    }
    Fields& Change()
    {
        if (!IsOwn())
            m_word = Word(new Fields(Get()));
        return *Own();
    }
    void Release() noexcept
    {
        if (IsOwn())
            delete Own();
        m_word = 0;
    }

    std::uintptr_t m_word = 0;
};
