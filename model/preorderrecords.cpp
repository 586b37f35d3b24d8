// The pre-order records of a job file and the pre-order store.
#include "model/preorderrecords.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

#include <algorithm>
#include <limits>

using namespace recordio;

namespace {

[[noreturn]] void BadSchema(int line)
{
    throw Archive::BadSchema("preorder", line);
}

// Only the major part is compared, so a record with another minor number is still read with this
// layout.
void ExpectMajor1(Archive& ar, int line)
{
    if (Major(ar.ReadSchema()) != 1)
        BadSchema(line);
}

DWORD ReadCount(Archive& ar)
{
    DWORD count = 0;
    ar.ReadDword(count);
    return count;
}

void WriteCount(Archive& ar, std::size_t count)
{
    // Counts are stored as 32-bit values, which ReadCount expects; the width must stay the same on
    // both sides.
    const DWORD value = DWORD(count);
    ar.Write(&value, sizeof value);
}

// Tells whether a line holds something layout 1 has no room for. The options text is tested rather
// than the map, because a map with only empty groups has nothing to write.
bool NeedsLayout2(const CPreOrderItem& item)
{
    return !item.AuxText.isEmpty() || !item.GetOptionsText().isEmpty() || item.Copies > 1 || item.Copies < 0;
}

} // namespace

void WriteArchivePreOrderItems(Archive& ar, const CPreOrderItems& items)
{
    // One line that needs layout 2 puts the whole list into it, since the schema is written once
    // for all lines.
    const bool layout2 = std::any_of(items.begin(), items.end(), NeedsLayout2);
    // Checked before the first write, so a refused list puts nothing of its own into the archive.
    // Layout 1 needs no check because it stores no copies.
    if (layout2)
        for (const CPreOrderItem& item : items)
            if (item.Copies < std::numeric_limits<std::int16_t>::min() || item.Copies > std::numeric_limits<std::int16_t>::max())
                throw CMyException(E_INVALIDARG, QStringLiteral("Too many copies in a pre-order: %1").arg(item.Copies));
    ar.WriteSchema(layout2 ? 0x0200 : 0x0100);
    WriteCount(ar, std::size_t(items.size()));
    for (const CPreOrderItem& item : items) {
        // The order of the writes is the format: ReadArchivePreOrderItems must take the fields in
        // the same order, with the package code first in both layouts.
        ar.WriteString(item.PackageCode);
        if (layout2) {
            ar.WriteString(item.AuxText);
            ar.WriteString(item.GetOptionsText());
            // The range check above guarantees that this cast keeps the number.
            WriteInt16(ar, std::int16_t(item.Copies));
        }
        WriteCount(ar, std::size_t(item.ComponentList.size()));
        for (const CPreOrderComponent& component : item.ComponentList) {
            WriteInt32(ar, component.Kind);
            ar.WriteString(component.Text);
            WriteInt32(ar, component.Count);
        }
    }
}

void ReadArchivePreOrderItems(Archive& ar, CPreOrderItems& items)
{
    // Cleared before the schema is checked, so after an exception the former lines are gone.
    items.clear();
    const WORD major = Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        BadSchema(__LINE__);
    const DWORD count = ReadCount(ar);
    for (DWORD i = 0; i < count; ++i) {
        QString package;
        ar.ReadString(package);
        CPreOrderItem item;
        if (major == 2) {
            QString aux;
            QString options;
            ar.ReadString(aux);
            ar.ReadString(options);
            const std::int16_t copies = ReadInt16(ar);
            item = CPreOrderItem(aux, package, options, copies);
        } else {
            // In layout 1 the auxiliary text and options stay empty and the copies stay at their
            // default of 1.
            item.PackageCode = package;
        }
        const DWORD components = ReadCount(ar);
        for (DWORD j = 0; j < components; ++j) {
            CPreOrderComponent component;
            component.Kind = ReadInt32(ar);
            ar.ReadString(component.Text);
            component.Count = ReadInt32(ar);
            item.ComponentList.append(component);
        }
        items.append(item);
    }
}

void WriteArchivePreOrderObjectItems(Archive& ar, const CPreOrderObjectItems& map)
{
    ar.WriteSchema(0x0100);
    WriteCount(ar, map.size());
    for (const auto& entry : map) {
        WriteArchiveObjectID(ar, entry.first);
        WriteArchivePreOrderItems(ar, entry.second);
    }
}

// The map is not cleared: objects read here are added to those present, and one with the same id
// is replaced.
void ReadArchivePreOrderObjectItems(Archive& ar, CPreOrderObjectItems& map)
{
    ExpectMajor1(ar, __LINE__);
    const DWORD count = ReadCount(ar);
    for (DWORD i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        CPreOrderItems items;
        ReadArchivePreOrderItems(ar, items);
        map[id] = items;
    }
}

void WriteArchivePreOrderObjectOrders(Archive& ar, const CPreOrderObjectOrders& map)
{
    ar.WriteSchema(0x0100);
    WriteCount(ar, map.size());
    for (const auto& object : map) {
        WriteArchiveObjectID(ar, object.first);
        // Each object carries its own count of pre-orders, which the reader needs to know where
        // the next object begins.
        WriteCount(ar, object.second.size());
        for (const auto& order : object.second) {
            WriteArchiveObjectID(ar, order.first);
            WriteArchivePreOrderItems(ar, order.second);
        }
    }
}

void ReadArchivePreOrderObjectOrders(Archive& ar, CPreOrderObjectOrders& map)
{
    ExpectMajor1(ar, __LINE__);
    const DWORD objects = ReadCount(ar);
    for (DWORD i = 0; i < objects; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        CPreOrderItemMap orders;
        const DWORD count = ReadCount(ar);
        for (DWORD j = 0; j < count; ++j) {
            CObjectID key;
            ReadArchiveObjectID(ar, key);
            CPreOrderItems items;
            ReadArchivePreOrderItems(ar, items);
            orders[key] = items;
        }
        // Replaces all pre-orders the map held for this object instead of merging them.
        map[id] = orders;
    }
}

void WriteArchivePreOrderSetNames(Archive& ar, const CPreOrderSetNames& names)
{
    ar.WriteSchema(0x0100);
    WriteCount(ar, names.size());
    for (const auto& entry : names) {
        WriteArchiveObjectID(ar, entry.first);
        ar.WriteString(entry.second);
    }
}

void ReadArchivePreOrderSetNames(Archive& ar, CPreOrderSetNames& names)
{
    // Unlike the readers of the object maps, this one starts from an empty map, so names from an
    // earlier load do not survive.
    names.clear();
    ExpectMajor1(ar, __LINE__);
    const DWORD count = ReadCount(ar);
    for (DWORD i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        QString name;
        ar.ReadString(name);
        names[id] = name;
    }
}

CPreOrderItemMapPtr GetObjectPreOrders(const CPreOrderTable& store, const CTypedObjectID& object)
{
    // One shared empty map answers both for an object that is not in the store and for a null
    // entry, so the caller can use the result without a null test.
    static const CPreOrderItemMapPtr empty = std::make_shared<const CPreOrderItemMap>();
    const auto found = store.find(object);
    return found == store.end() || !found->second ? empty : found->second;
}

// Replaces the pointer and not the map behind it; whoever still holds the former pointer keeps
// seeing the former pre-orders.
void SetObjectPreOrders(CPreOrderTable& store, const CTypedObjectID& object, CPreOrderItemMapPtr orders)
{
    store[object] = std::move(orders);
}

void RemoveObjectPreOrders(CPreOrderTable& store, const CTypedObjectID& object)
{
    store.erase(object);
}

// The maps themselves are shared, not copied. The kind is dropped from the key, so
// PutPreOrdersOfKind needs it again to put the entries back.
ObjectIDMap<CPreOrderItemMapPtr> GetPreOrdersOfKind(const CPreOrderTable& store, std::int32_t kind)
{
    ObjectIDMap<CPreOrderItemMapPtr> result;
    for (const auto& entry : store)
        if (entry.first.type == kind)
            result[entry.first.key] = entry.second;
    return result;
}

// Overwrites the objects named in orders; other objects of the kind stay in the store.
void PutPreOrdersOfKind(CPreOrderTable& store, std::int32_t kind, const ObjectIDMap<CPreOrderItemMapPtr>& orders)
{
    for (const auto& entry : orders)
        store[CTypedObjectID(kind, entry.first)] = entry.second;
}

CPreOrderObjectItems FlattenObjectPreOrders(const CPreOrderObjectOrders& orders)
{
    CPreOrderObjectItems flat;
    for (const auto& object : orders) {
        // The lookup creates the entry, so an object without pre-orders still appears, with an
        // empty list.
        CPreOrderItems& items = flat[object.first];
        for (const auto& order : object.second)
            items += order.second;
    }
    return flat;
}

CObjectIDList GetSetIds(const CPreOrderSetNames& names)
{
    CObjectIDList ids;
    for (const auto& entry : names)
        ids.append(entry.first);
    return ids;
}

std::uint32_t ParseUnsignedDecimal(const QString& text)
{
    if (text.isEmpty())
        return 0;
    std::uint64_t value = 0;
    for (QChar c : text) {
        // Signs and spaces are refused like other characters that are not digits, so "+5" and
        // "12a" give 0. That is also the result for "0", so the caller cannot tell them apart.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + std::uint64_t(c.unicode() - '0');
        // Tested after each digit, so the value is at most 32 bits wide before the next
        // multiplication and the 64-bit sum cannot overflow. "4294967295" is accepted and
        // "4294967296" gives 0.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    return std::uint32_t(value);
}
