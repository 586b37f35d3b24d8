// The tag table.
#include "imagelib/tag.h"

#include "platform/com/errorinfo.h"

namespace imagelib {

// Keeps named VARIANT values, each a copy made by VariantCopy that the table must release with
// VariantClear before its slot is overwritten or erased. Copying a table goes through SetAt for
// each entry, so the new table owns its own values. A missing name yields a reference to m_empty,
// which stays VT_EMPTY from construction on.
const QString kEffectsTag = QStringLiteral("\t{effects}");

CTagTable::CTagTable() { VariantInit(&m_empty); }

CTagTable::CTagTable(const CTagTable& other) : CTagTable() { *this = other; }

CTagTable& CTagTable::operator=(const CTagTable& other)
{
    if (this == &other)
        return *this;
    RemoveAll();
    for (const auto& entry : other.m_values)
        SetAt(entry.first, entry.second);
    return *this;
}

CTagTable::~CTagTable()
{
    RemoveAll();
    VariantClear(&m_empty);
}

void CTagTable::SetAt(const QString& name, const VARIANT& value)
{
    VARIANT copy;
    VariantInit(&copy);
    // The copy is made before the old value is cleared, so a failure leaves the table as it was,
    // and value may even refer to the entry being replaced.
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr))
        throw ComError(hr);
    auto it = m_values.find(name);
    if (it != m_values.end()) {
        VariantClear(&it->second);
        it->second = copy;
    } else {
        m_values.emplace(name, copy);
    }
}

const VARIANT& CTagTable::Lookup(const QString& name) const
{
    auto it = m_values.find(name);
    return it == m_values.end() ? m_empty : it->second;
}

void CTagTable::Remove(const QString& name)
{
    auto it = m_values.find(name);
    if (it == m_values.end())
        return;
    VariantClear(&it->second);
    m_values.erase(it);
}

void CTagTable::RemoveAll()
{
    for (auto& entry : m_values)
        VariantClear(&entry.second);
    m_values.clear();
}

QStringList CTagTable::Names() const
{
    QStringList names;
    for (const auto& entry : m_values)
        names << entry.first;
    return names;
}

} // namespace imagelib
