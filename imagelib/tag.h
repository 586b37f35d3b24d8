// The tag table of an image item: named VARIANT values, each owned by the table.
#pragma once

#include "platform/com/variant.h"

#include <QString>
#include <QStringList>
#include <map>

namespace imagelib {

// The reserved name under which a stream carries the item's layer effects.
extern const QString kEffectsTag;

class CTagTable {
public:
    CTagTable();
    CTagTable(const CTagTable& other);
    CTagTable& operator=(const CTagTable& other);
    ~CTagTable();

    // Stores a copy (VariantCopy; a failure raises a COM error), replacing a value of that name.
    void SetAt(const QString& name, const VARIANT& value);
    // The stored value, or the table's own empty value.
    const VARIANT& Lookup(const QString& name) const;
    bool Contains(const QString& name) const { return m_values.count(name) != 0; }
    void Remove(const QString& name);
    void RemoveAll();
    QStringList Names() const;
    int Count() const { return int(m_values.size()); }
    const std::map<QString, VARIANT>& Values() const { return m_values; }

private:
    // Names compare exactly; the order is the map's own, so a save writes tags in one order.
    std::map<QString, VARIANT> m_values;
    VARIANT m_empty;
};

} // namespace imagelib
