// Details values: copy-on-write changes, merging and the values record.
#include "model/detailsvalues.h"

#include "core/archive.h"
#include "model/recordio.h"

#include <QAtomicInt>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>

// The ids of a set of fields, in ObjectIDOrder. The shapes grown from the empty one, an id at a
// time, are kept in one registry, each with the shapes one id more that were asked of it, so that
// records given the same fields share one shape; a shape is never freed once registered. The
// registry is bounded (a file whose every record names other fields would fill it): past its
// bounds a shape is a record's own, counted, and freed with the last values that use it.
class CDetailsValues::Shape {
public:
    std::vector<CObjectID> ids;
    bool registered = false;
    QAtomicInt ref;
    // Under the registry's lock: the registered shapes with one id more, by that id.
    std::vector<std::pair<CObjectID, Shape*>> grown;
};

namespace {

using Shape = CDetailsValues::Shape;

// A job's records name a few dozen fields in a few combinations; the registry holds at most
// this many shapes and ids in all, a shape at most this many shapes one id more.
constexpr int kRegisteredShapes = 4096;
constexpr std::size_t kRegisteredIds = 65536;
constexpr std::size_t kGrownPerShape = 64;

struct Registry {
    std::mutex lock;
    int count = 0;
    std::size_t ids = 0;
    Shape* empty = nullptr;
};

// Never freed: values destroyed after the statics still find it.
Registry& TheRegistry()
{
    static Registry* const registry = [] {
        auto* r = new Registry;
        r->empty = new Shape;
        r->empty->registered = true;
        return r;
    }();
    return *registry;
}

void Acquire(Shape* shape)
{
    if (!shape->registered)
        shape->ref.ref();
}

void Release(Shape* shape)
{
    if (!shape->registered && !shape->ref.deref())
        delete shape;
}

Shape* NewOwnShape(std::vector<CObjectID>&& ids)
{
    auto* shape = new Shape;
    shape->ids = std::move(ids);
    shape->ref.ref();
    return shape;
}

bool SameId(const CObjectID& a, const CObjectID& b) { return a.Text().constData() == b.Text().constData() || a == b; }

// The registered shape of from's ids and id after them, or null when the registry is full. Under
// the registry's lock. A registered shape is reached from the empty one by its ids in their order
// alone, so that one set of ids has one registered shape however its records were given them.
Shape* RegisteredAppended(Registry& registry, Shape* from, const CObjectID& id)
{
    for (const auto& [key, shape] : from->grown)
        if (SameId(key, id))
            return shape;
    if (registry.count >= kRegisteredShapes || registry.ids + from->ids.size() + 1 > kRegisteredIds
        || from->grown.size() >= kGrownPerShape)
        return nullptr;
    auto* shape = new Shape;
    shape->ids.reserve(from->ids.size() + 1);
    shape->ids.assign(from->ids.begin(), from->ids.end());
    shape->ids.push_back(id);
    shape->registered = true;
    from->grown.emplace_back(id, shape);
    ++registry.count;
    registry.ids += shape->ids.size();
    return shape;
}

// A shape of ids (in order), held once by the caller: the registered one where the registry has
// or can take it.
Shape* ShapeOf(std::vector<CObjectID>&& ids)
{
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.lock);
    Shape* shape = registry.empty;
    for (const CObjectID& id : ids) {
        shape = RegisteredAppended(registry, shape, id);
        if (!shape)
            return NewOwnShape(std::move(ids));
    }
    return shape;
}

// Whether shape is a record's own and held by its values alone, to be changed in place.
bool IsOwnedAlone(const Shape* shape) { return !shape->registered && shape->ref.loadAcquire() == 1; }

// from's ids with id put at at, held once by the caller.
Shape* Grown(Shape* from, const CObjectID& id, std::size_t at)
{
    // After the last id (values set in key order, as records are read): one step on.
    if (from->registered && at == from->ids.size()) {
        Registry& registry = TheRegistry();
        const std::lock_guard<std::mutex> hold(registry.lock);
        if (Shape* shape = RegisteredAppended(registry, from, id))
            return shape;
    }
    std::vector<CObjectID> ids;
    ids.reserve(from->ids.size() + 1);
    ids.assign(from->ids.begin(), from->ids.begin() + std::ptrdiff_t(at));
    ids.push_back(id);
    ids.insert(ids.end(), from->ids.begin() + std::ptrdiff_t(at), from->ids.end());
    if (from->registered)
        return ShapeOf(std::move(ids));
    return NewOwnShape(std::move(ids));
}

const VARIANT& EmptyVariant()
{
    static const Variant empty;
    return empty;
}

} // namespace

// A record's values lie in its block, after the block's head: one allocation a record, where the
// head and an array of its own took two (a million subjects' values, 40 bytes and a block each).
class CDetailsValues::Data : public QSharedData {
public:
    // A block for capacity values, taking over the caller's hold of shape.
    static Data* Make(Shape* shape, std::uint32_t capacity)
    {
        void* block = ::operator new(sizeof(Data) + std::size_t(capacity) * sizeof(Variant));
        return new (block) Data(shape, capacity);
    }
    // A copy of other's values in a block for capacity (at least other's count).
    static Data* Copy(const Data& other, std::uint32_t capacity)
    {
        Acquire(other.shape);
        Data* data = Make(other.shape, capacity);
        for (; data->size < other.size; ++data->size)
            new (data->Values() + data->size) Variant(other.Values()[data->size]);
        return data;
    }
    // The same with other's values moved over, other left with none.
    static Data* Moved(Data& other, std::uint32_t capacity)
    {
        Acquire(other.shape);
        Data* data = Make(other.shape, capacity);
        for (; data->size < other.size; ++data->size)
            new (data->Values() + data->size) Variant(std::move(other.Values()[data->size]));
        other.Clear();
        return data;
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data()
    {
        Clear();
        Release(shape);
    }
    static void operator delete(void* block) { ::operator delete(block); }

    Variant* Values() { return reinterpret_cast<Variant*>(this + 1); }
    const Variant* Values() const { return reinterpret_cast<const Variant*>(this + 1); }
    // Takes over the caller's hold of next.
    void SetShape(Shape* next)
    {
        Release(shape);
        shape = next;
    }
    // value put at at, the values from there on moved up one; room for it is there.
    void Insert(std::size_t at, Variant&& value)
    {
        Variant* values = Values();
        new (values + size) Variant();
        for (std::size_t i = size; i > at; --i)
            values[i] = std::move(values[i - 1]);
        values[at] = std::move(value);
        ++size;
    }
    void Erase(std::size_t at)
    {
        Variant* values = Values();
        for (std::size_t i = at; i + 1 < size; ++i)
            values[i] = std::move(values[i + 1]);
        values[--size].~Variant();
    }

    // One a shape's id, in its order.
    std::uint32_t size = 0;
    Shape* shape;
    std::uint32_t capacity;

private:
    Data(Shape* s, std::uint32_t room) : shape(s), capacity(room) {}
    void Clear()
    {
        while (size > 0)
            Values()[--size].~Variant();
    }
};
static_assert(sizeof(CDetailsValues::Data) % alignof(Variant) == 0, "values follow the head aligned");

// A shared block is copied into one of its own before a change, with no room to spare.
template <>
CDetailsValues::Data* QSharedDataPointer<CDetailsValues::Data>::clone()
{
    return CDetailsValues::Data::Copy(*d, d->size);
}

CDetailsValues::EntryRef CDetailsValues::EntryRange::const_iterator::operator*() const
{
    return EntryRef{m_data->shape->ids[m_at], m_data->Values()[m_at]};
}

std::size_t CDetailsValues::EntryRange::size() const { return m_data->size; }

// Every object of the job has its values, most of them none: the empty ones share one block, and
// the first change makes a block of its own. The block is never freed, so that values destroyed
// after the statics still find it.
CDetailsValues::Data* CDetailsValues::SharedEmpty()
{
    static Data* const empty = [] {
        Data* data = Data::Make(TheRegistry().empty, 0);
        data->ref.ref();
        return data;
    }();
    return empty;
}

CDetailsValues::CDetailsValues() : d(SharedEmpty()) {}
CDetailsValues::CDetailsValues(const CDetailsValues& other) = default;
CDetailsValues& CDetailsValues::operator=(const CDetailsValues& other) = default;
CDetailsValues::~CDetailsValues() = default;

std::pair<std::size_t, bool> CDetailsValues::Find(const Data& data, const CObjectID& id)
{
    const ObjectIDOrder before;
    const std::vector<CObjectID>& ids = data.shape->ids;
    const auto it = std::lower_bound(ids.begin(), ids.end(), id, before);
    return {std::size_t(it - ids.begin()), it != ids.end() && !before(id, *it)};
}

const VARIANT& CDetailsValues::GetValue(const CObjectID& id) const
{
    const auto found = Find(*d, id);
    return found.second ? d->Values()[found.first] : EmptyVariant();
}

bool CDetailsValues::HasValue(const CObjectID& id) const { return Find(*d, id).second; }

bool CDetailsValues::IsEmpty() const { return d->size == 0; }

int CDetailsValues::GetCount() const { return int(d->size); }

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
    Data* data = d.data();
    const std::vector<CObjectID>& ids = data->shape->ids;
    // Values set in key order (a record built from another map) go to the end without a search.
    std::size_t at = ids.size();
    if (!ids.empty() && !ObjectIDOrder()(ids.back(), id)) {
        const auto found = Find(*data, id);
        if (found.second) {
            data->Values()[found.first] = std::move(value);
            return;
        }
        at = found.first;
    }
    if (data->size == data->capacity) {
        // Held by these values alone after the detach: the block is replaced by a larger one.
        d = Data::Moved(*data, std::max<std::uint32_t>(data->size + 1, data->capacity * 2));
        data = d.data();
    }
    if (IsOwnedAlone(data->shape))
        data->shape->ids.insert(data->shape->ids.begin() + std::ptrdiff_t(at), id);
    else
        data->SetShape(Grown(data->shape, id, at));
    data->Insert(at, std::move(value));
}

void CDetailsValues::RemoveValue(const CObjectID& id)
{
    // Read without detaching: an id not held changes nothing.
    const auto found = Find(*d.constData(), id);
    if (!found.second)
        return;
    Data& data = *d.data();
    if (IsOwnedAlone(data.shape)) {
        data.shape->ids.erase(data.shape->ids.begin() + std::ptrdiff_t(found.first));
    } else {
        std::vector<CObjectID> ids = data.shape->ids;
        ids.erase(ids.begin() + std::ptrdiff_t(found.first));
        data.SetShape(ShapeOf(std::move(ids)));
    }
    data.Erase(found.first);
}

void CDetailsValues::RemoveAll() { d = SharedEmpty(); }

void CDetailsValues::Reserve(int count)
{
    if (count > 0 && std::uint32_t(count) > d.constData()->capacity) {
        Data* data = d.data();
        if (std::uint32_t(count) > data->capacity)
            d = Data::Moved(*data, std::uint32_t(count));
    }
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

CDetailsValues::EntryRange CDetailsValues::Entries() const { return EntryRange(d.constData()); }

bool CDetailsValues::operator==(const CDetailsValues& other) const
{
    if (d == other.d)
        return true;
    const Data& a = *d;
    const Data& b = *other.d;
    if (a.size != b.size)
        return false;
    if (a.shape != b.shape)
        for (std::size_t i = 0; i < a.size; ++i)
            if (a.shape->ids[i] != b.shape->ids[i])
                return false;
    for (std::size_t i = 0; i < a.size; ++i)
        if (!VariantEqual(a.Values()[i], b.Values()[i]))
            return false;
    return true;
}

bool CDetailsValues::IsSharedWith(const CDetailsValues& other) const { return d.constData() == other.d.constData(); }

bool CDetailsValues::SharesIdsWith(const CDetailsValues& other) const { return d->shape == other.d->shape; }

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
    const CDetailsValues::EntryRange entries = values.Entries();
    recordio::WriteInt32(ar, std::int32_t(entries.size()));
    for (const auto& entry : entries) {
        WriteArchiveObjectID(ar, entry.first);
        ar.WriteVariant(entry.second);
    }
    return ar;
}
