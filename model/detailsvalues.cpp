// Details values: copy-on-write changes, merging and the values record.
#include "model/detailsvalues.h"

#include "core/archive.h"
#include "model/recordio.h"

#include <algorithm>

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

// Every object of the job has its values, most of them none: the empty ones share one block, and
// the first change makes a block of its own. The block is never freed, so that values destroyed
// after the statics still find it.
CDetailsValues::Data* CDetailsValues::SharedEmpty()
{
    static Data* const empty = [] {
        auto* data = new Data;
        data->ref.ref();
        return data;
    }();
    return empty;
}

CDetailsValues::CDetailsValues() : d(SharedEmpty()) {}
CDetailsValues::CDetailsValues(const CDetailsValues& other) = default;
CDetailsValues& CDetailsValues::operator=(const CDetailsValues& other) = default;
CDetailsValues::~CDetailsValues() = default;

std::pair<CDetailsValues::Map::const_iterator, bool> CDetailsValues::Find(const Map& map, const CObjectID& id)
{
    const ObjectIDOrder before;
    const auto it = std::lower_bound(map.begin(), map.end(), id,
                                     [&before](const Entry& entry, const CObjectID& key) { return before(entry.first, key); });
    return {it, it != map.end() && !before(id, it->first)};
}

const VARIANT& CDetailsValues::GetValue(const CObjectID& id) const
{
    const auto found = Find(d->map, id);
    return found.second ? found.first->second : EmptyVariant();
}

bool CDetailsValues::HasValue(const CObjectID& id) const { return Find(d->map, id).second; }

bool CDetailsValues::IsEmpty() const { return d->map.empty(); }

int CDetailsValues::GetCount() const { return int(d->map.size()); }

void CDetailsValues::SetValue(const CObjectID& id, const VARIANT& value)
{
    if (value.vt == VT_EMPTY) {
        RemoveValue(id);
        return;
    }
    // Copy first: value may live in this very map, which detaching or growing would leave behind.
    SetValue(id, Variant(value));
}

void CDetailsValues::SetValue(const CObjectID& id, Variant&& value)
{
    if (value.vt == VT_EMPTY) {
        RemoveValue(id);
        return;
    }
    Map& map = d.data()->map;
    // Values set in key order (a record built from another map) go to the end without a search.
    if (map.empty() || ObjectIDOrder()(map.back().first, id)) {
        map.emplace_back(id, std::move(value));
        return;
    }
    const auto found = Find(map, id);
    const auto at = map.begin() + (found.first - map.cbegin());
    if (found.second)
        at->second = std::move(value);
    else
        map.emplace(at, id, std::move(value));
}

void CDetailsValues::RemoveValue(const CObjectID& id)
{
    // Read without detaching: an id not held changes nothing.
    const Map& held = d.constData()->map;
    const auto found = Find(held, id);
    if (!found.second)
        return;
    const auto offset = found.first - held.cbegin();
    Map& map = d.data()->map;
    map.erase(map.begin() + offset);
}

void CDetailsValues::RemoveAll() { d = SharedEmpty(); }

void CDetailsValues::Reserve(int count)
{
    if (count > 0 && std::size_t(count) > d.constData()->map.capacity())
        d.data()->map.reserve(std::size_t(count));
}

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
        read.SetValue(id, std::move(value));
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
