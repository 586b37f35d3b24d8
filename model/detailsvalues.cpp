// Details values: copy-on-write changes, merging and the values record.
#include "model/detailsvalues.h"

#include "core/archive.h"
#include "model/recordio.h"

#include <QAtomicInt>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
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

namespace {

// A text of at most this many bytes lies in its record's block, as the BSTR it is (its byte
// length, its units and a zero terminator), instead of a block of its own.
constexpr std::uint32_t kInlineTextBytes = 128;
constexpr std::uint32_t kTextPrefix = sizeof(std::uint32_t);
// The terminator, and a byte so that an odd byte length still ends in a whole zero unit.
constexpr std::uint32_t kTextSuffix = 3;

std::uint32_t InlineRoom(std::uint32_t byteLength) { return (kTextPrefix + byteLength + kTextSuffix + 3) & ~3u; }

// The bytes value's text takes in a block, or 0 when it is kept as a block of its own.
std::uint32_t InlineNeed(const VARIANT& value)
{
    if (value.vt != VT_BSTR || !value.bstrVal)
        return 0;
    const UINT bytes = SysStringByteLen(value.bstrVal);
    return bytes <= kInlineTextBytes ? InlineRoom(bytes) : 0;
}

} // namespace

// A record's values lie in its block after the block's head, and its short texts after them: one
// allocation a record, where the head, an array of values and a block a text took one each (a
// million subjects' six values, eight blocks a subject). A value whose text lies in the block
// points into it; the block's texts are never freed one by one: a text replaced or removed leaves
// its bytes until the block is made anew, which copies the live texts alone.
class CDetailsValues::Data : public QSharedData {
public:
    // A block for capacity values and textRoom bytes of texts, taking over the caller's hold of shape.
    static Data* Make(Shape* shape, std::uint32_t capacity, std::uint32_t textRoom)
    {
        void* block = std::malloc(sizeof(Data) + std::size_t(capacity) * sizeof(Variant) + textRoom);
        if (!block)
            throw std::bad_alloc();
        return new (block) Data(shape, capacity, textRoom);
    }
    // from's values in a new block with room for capacity values (at least from's count) and
    // extraText bytes of texts beyond from's live ones. With take, from is held by its values
    // alone and gives its own values over instead of copies.
    static Data* Rebuild(Data& from, bool take, std::uint32_t capacity, std::uint32_t extraText)
    {
        Acquire(from.shape);
        Data* data = Make(from.shape, std::max(capacity, from.size), from.textUsed - from.textDead + extraText);
        Variant* source = from.Values();
        for (; data->size < from.size; ++data->size) {
            Variant& slot = *new (data->Values() + data->size) Variant();
            VARIANT& value = source[data->size];
            if (from.HoldsInline(value)) {
                data->PutInline(slot, value.bstrVal);
            } else if (take) {
                static_cast<VARIANT&>(slot) = value;
                VariantInit(&value);
            } else {
                VariantCopy(&slot, &value);
            }
        }
        return data;
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data()
    {
        Variant* values = Values();
        for (std::uint32_t i = 0; i < size; ++i) {
            if (HoldsInline(values[i]))
                VariantInit(&values[i]);
            values[i].~Variant();
        }
        Release(shape);
    }
    static void operator delete(void* block) { std::free(block); }

    Variant* Values() { return reinterpret_cast<Variant*>(this + 1); }
    const Variant* Values() const { return reinterpret_cast<const Variant*>(this + 1); }
    // Room for a text of need bytes (InlineNeed) without a new block.
    bool HasTextRoom(std::uint32_t need) const { return textUsed + need <= textRoom; }
    // Takes over the caller's hold of next.
    void SetShape(Shape* next)
    {
        Release(shape);
        shape = next;
    }
    // value put at at, the values from there on moved up one; room for it (and its text) is there.
    void Insert(std::size_t at, Variant&& value)
    {
        Variant* values = Values();
        new (values + size) Variant();
        for (std::size_t i = size; i > at; --i)
            static_cast<VARIANT&>(values[i]) = values[i - 1];
        VariantInit(&values[at]);
        Store(values[at], std::move(value));
        ++size;
    }
    // The value at at replaced; room for its text is there.
    void Replace(std::size_t at, Variant&& value)
    {
        Drop(Values()[at]);
        Store(Values()[at], std::move(value));
    }
    void Erase(std::size_t at)
    {
        Variant* values = Values();
        Drop(values[at]);
        for (std::size_t i = at; i + 1 < size; ++i)
            static_cast<VARIANT&>(values[i]) = values[i + 1];
        VariantInit(&values[size - 1]);
        values[--size].~Variant();
    }

    // One a shape's id, in its order.
    std::uint32_t size = 0;
    Shape* shape;
    std::uint32_t capacity;
    // The texts' bytes after the values: room, used, and of them no longer a value's.
    std::uint32_t textRoom;
    std::uint32_t textUsed = 0;
    std::uint32_t textDead = 0;

private:
    Data(Shape* s, std::uint32_t room, std::uint32_t texts) : shape(s), capacity(room), textRoom(texts) {}
    char* Texts() { return reinterpret_cast<char*>(Values() + capacity); }
    bool HoldsInline(const VARIANT& value) const
    {
        if (value.vt != VT_BSTR || !value.bstrVal)
            return false;
        const auto at = reinterpret_cast<std::uintptr_t>(value.bstrVal);
        const auto begin = reinterpret_cast<std::uintptr_t>(Values() + capacity);
        return at >= begin && at < begin + textRoom;
    }
    // text copied after the block's texts and slot (empty) pointed at the copy; room is there.
    void PutInline(Variant& slot, BSTR text)
    {
        const std::uint32_t bytes = SysStringByteLen(text);
        const std::uint32_t room = InlineRoom(bytes);
        char* at = Texts() + textUsed;
        std::memcpy(at, &bytes, kTextPrefix);
        std::memcpy(at + kTextPrefix, text, bytes);
        std::memset(at + kTextPrefix + bytes, 0, room - kTextPrefix - bytes);
        textUsed += room;
        slot.vt = VT_BSTR;
        slot.bstrVal = reinterpret_cast<BSTR>(at + kTextPrefix);
    }
    // value into the empty slot: a short text copied into the block, anything else taken over.
    void Store(Variant& slot, Variant&& value)
    {
        const std::uint32_t need = InlineNeed(value);
        if (need != 0 && HasTextRoom(need)) {
            PutInline(slot, value.bstrVal);
            value.Clear();
        } else {
            static_cast<VARIANT&>(slot) = value;
            VariantInit(&value);
        }
    }
    // The slot emptied: a text of the block left as dead bytes, anything else freed.
    void Drop(Variant& slot)
    {
        if (HoldsInline(slot)) {
            textDead += InlineRoom(SysStringByteLen(slot.bstrVal));
            VariantInit(&slot);
        } else {
            VariantClear(&slot);
        }
    }
};
static_assert(sizeof(CDetailsValues::Data) % alignof(Variant) == 0, "values follow the head aligned");

// A shared block is copied into one of its own before a change, with no room to spare.
template <>
CDetailsValues::Data* QSharedDataPointer<CDetailsValues::Data>::clone()
{
    return CDetailsValues::Data::Rebuild(*d, false, d->size, 0);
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
        Data* data = Data::Make(TheRegistry().empty, 0, 0);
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

CDetailsValues::Data* CDetailsValues::Writable(std::size_t room, std::uint32_t textNeed)
{
    const Data* data = d.constData();
    const bool alone = data->ref.loadRelaxed() == 1;
    if (alone && room <= data->capacity && data->HasTextRoom(textNeed))
        return d.data();
    d = Data::Rebuild(*const_cast<Data*>(data), alone, std::uint32_t(room), textNeed);
    return d.data();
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
    const Data& before = *d.constData();
    const std::vector<CObjectID>& ids = before.shape->ids;
    // Values set in key order (a record built from another map) go to the end without a search.
    std::size_t at = ids.size();
    if (!ids.empty() && !ObjectIDOrder()(ids.back(), id)) {
        const auto found = Find(before, id);
        if (found.second) {
            Writable(before.size, InlineNeed(value))->Replace(found.first, std::move(value));
            return;
        }
        at = found.first;
    }
    // A full block of these values alone is replaced by one twice as large (as an array grows);
    // a shared one is copied with room for the one value more.
    const bool alone = before.ref.loadRelaxed() == 1;
    const std::size_t room = alone && before.size == before.capacity
        ? std::max<std::size_t>(std::size_t(before.size) + 1, std::size_t(before.capacity) * 2)
        : std::size_t(before.size) + 1;
    Data* data = Writable(room, InlineNeed(value));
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
    if (count > 0 && std::uint32_t(count) > d.constData()->capacity)
        Writable(std::size_t(count), 0);
}

void CDetailsValues::SetValues(std::vector<std::pair<CObjectID, Variant>>&& entries)
{
    if (entries.empty())
        return;
    std::size_t texts = 0;
    for (const auto& entry : entries)
        texts += InlineNeed(entry.second);
    // Past this the texts are kept as they come, each change making the block anew.
    if (texts <= std::numeric_limits<std::uint32_t>::max() / 2)
        Writable(std::size_t(d.constData()->size) + entries.size(), std::uint32_t(texts));
    for (auto& entry : entries)
        SetValue(entry.first, std::move(entry.second));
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
