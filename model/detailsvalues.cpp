// Details values: copy-on-write changes, merging and the values record.
#include "model/detailsvalues.h"

#include "core/archive.h"
#include "model/recordio.h"

class CDetailsValues::Data : public QSharedData {
public:
    Map map;
};

namespace {

const VARIANT& EmptyVariant()
{
    static const Variant empty;
    return empty;
}

} // namespace

CDetailsValues::CDetailsValues() : d(new Data) {}
CDetailsValues::CDetailsValues(const CDetailsValues& other) = default;
CDetailsValues& CDetailsValues::operator=(const CDetailsValues& other) = default;
CDetailsValues::~CDetailsValues() = default;

const VARIANT& CDetailsValues::GetValue(const CObjectID& id) const
{
    const auto it = d->map.find(id);
    return it == d->map.end() ? EmptyVariant() : it->second;
}

bool CDetailsValues::HasValue(const CObjectID& id) const { return d->map.count(id) != 0; }

bool CDetailsValues::IsEmpty() const { return d->map.empty(); }

int CDetailsValues::GetCount() const { return int(d->map.size()); }

void CDetailsValues::SetValue(const CObjectID& id, const VARIANT& value)
{
    if (value.vt == VT_EMPTY) {
        RemoveValue(id);
        return;
    }
    // Copy first: value may live in this very map, which detaching would leave behind.
    Variant copy(value);
    Data* w = d.data();
    w->map[id] = std::move(copy);
}

void CDetailsValues::SetValue(const CObjectID& id, Variant&& value)
{
    if (value.vt == VT_EMPTY) {
        RemoveValue(id);
        return;
    }
    Map& map = d.data()->map;
    // Values set in key order (a record built from another map) go to the end without a search.
    if (map.empty() || map.key_comp()(std::prev(map.end())->first, id)) {
        map.emplace_hint(map.end(), id, std::move(value));
        return;
    }
    map[id] = std::move(value);
}

void CDetailsValues::RemoveValue(const CObjectID& id)
{
    if (!HasValue(id))
        return;
    d.data()->map.erase(id);
}

void CDetailsValues::RemoveAll() { d = new Data; }

CDetailsValues CDetailsValues::WithValue(const CObjectID& id, const VARIANT& value) const
{
    CDetailsValues copy(*this);
    copy.SetValue(id, value);
    return copy;
}

void CDetailsValues::Merge(const CDetailsValues& other)
{
    const CDetailsValues source(other);
    for (const auto& entry : source.Entries())
        SetValue(entry.first, entry.second);
}

const CDetailsValues::Map& CDetailsValues::Entries() const { return d->map; }

bool CDetailsValues::operator==(const CDetailsValues& other) const
{
    if (d == other.d)
        return true;
    const Map& a = d->map;
    const Map& b = other.d->map;
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !VariantEqual(i->second, j->second))
            return false;
    return true;
}

bool CDetailsValues::IsSharedWith(const CDetailsValues& other) const { return d.constData() == other.d.constData(); }

Archive& ReadArchiveDetailsValues(Archive& ar, CDetailsValues& values)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    CDetailsValues read;
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        Variant value;
        ar.ReadVariant(value);
        read.SetValue(id, value);
    }
    values = read;
    return ar;
}

Archive& WriteArchiveDetailsValues(Archive& ar, const CDetailsValues& values)
{
    ar.WriteSchema(0x0100);
    const CDetailsValues::Map& map = values.Entries();
    recordio::WriteInt32(ar, std::int32_t(map.size()));
    for (const auto& entry : map) {
        WriteArchiveObjectID(ar, entry.first);
        ar.WriteVariant(entry.second);
    }
    return ar;
}
