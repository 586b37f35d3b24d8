// Details values: copy-on-write changes, merging and the values record.
#include "model/detailsvalues.h"

#include "core/archive.h"
#include "model/recordio.h"

#include <QAtomicInt>

#include <algorithm>
#include <atomic>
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

// A record given its values at once (an import's row, a record read from a file) keeps them packed:
// each value a tag byte and its bytes, a text of Latin-1 letters a byte a letter, in one block with
// no array of variants. A packed record's variants are made once, the first time they are asked
// for, and kept beside it until it changes; a change unpacks it.
// Tags: below kLatin1Long a Latin-1 text of that many letters; kLatin1Long a Latin-1 text of a
// 32-bit count of letters; kUtf16 a text of a 32-bit byte length and its units as they are;
// kNullText a null text; kRaw the 16 bytes of a variant that owns nothing.
constexpr unsigned char kLatin1Long = 0xF0;
constexpr unsigned char kUtf16 = 0xF1;
constexpr unsigned char kNullText = 0xF2;
constexpr unsigned char kRaw = 0xF3;
// A record whose packed bytes would pass this stays unpacked.
constexpr std::size_t kPackedLimit = std::size_t(1) << 28;

// Variants whose bits are the whole value: copied and cleared as bytes.
bool OwnsNothing(VARTYPE vt)
{
    switch (vt) {
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
        return true;
    default:
        return false;
    }
}

bool IsLatin1(const OLECHAR* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (units[i] > 0xFF)
            return false;
    return true;
}

std::uint32_t LoadU32(const unsigned char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// One packed value as read: a variant that owns nothing, or a text of units.
struct PackedValue {
    bool text = false;
    VARIANT raw{};
    bool null = false;
    bool latin1 = false;
    // The text's bytes (Latin-1 letters or UTF-16 units, unaligned) and their count of bytes.
    const unsigned char* bytes = nullptr;
    std::uint32_t byteLength = 0;

    std::uint32_t Units() const { return latin1 ? byteLength : byteLength / 2; }
    char16_t UnitAt(std::uint32_t i) const
    {
        if (latin1)
            return char16_t(bytes[i]);
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * std::size_t(i), sizeof unit);
        return unit;
    }
    // The byte length of the text as a BSTR's.
    std::uint32_t BstrBytes() const { return latin1 ? 2 * byteLength : byteLength; }
};

// The value at at, and the place after it.
const unsigned char* ReadPacked(const unsigned char* at, PackedValue& value)
{
    const unsigned char tag = *at++;
    value = PackedValue();
    if (tag == kRaw) {
        std::memcpy(&value.raw, at, sizeof(VARIANT));
        return at + sizeof(VARIANT);
    }
    value.text = true;
    if (tag == kNullText) {
        value.null = true;
        return at;
    }
    if (tag < kLatin1Long) {
        value.latin1 = true;
        value.byteLength = tag;
    } else {
        value.latin1 = tag == kLatin1Long;
        value.byteLength = LoadU32(at);
        at += sizeof(std::uint32_t);
    }
    value.bytes = at;
    return at + value.byteLength;
}

// The packed bytes of value, or 0 when it cannot be packed.
std::size_t PackedNeed(const VARIANT& value)
{
    if (OwnsNothing(value.vt))
        return 1 + sizeof(VARIANT);
    if (value.vt != VT_BSTR || value.wReserved1 || value.wReserved2 || value.wReserved3)
        return 0;
    if (!value.bstrVal)
        return 1;
    const std::uint32_t bytes = SysStringByteLen(value.bstrVal);
    if (bytes % 2 == 0 && IsLatin1(value.bstrVal, bytes / 2)) {
        const std::uint32_t letters = bytes / 2;
        return (letters < kLatin1Long ? 1 : 1 + sizeof(std::uint32_t)) + letters;
    }
    return 1 + sizeof(std::uint32_t) + bytes;
}

// value packed at at (its PackedNeed bytes); the place after it.
unsigned char* WritePacked(unsigned char* at, const VARIANT& value)
{
    if (value.vt != VT_BSTR) {
        *at++ = kRaw;
        std::memcpy(at, &value, sizeof(VARIANT));
        return at + sizeof(VARIANT);
    }
    if (!value.bstrVal) {
        *at++ = kNullText;
        return at;
    }
    const std::uint32_t bytes = SysStringByteLen(value.bstrVal);
    if (bytes % 2 == 0 && IsLatin1(value.bstrVal, bytes / 2)) {
        const std::uint32_t letters = bytes / 2;
        if (letters < kLatin1Long) {
            *at++ = static_cast<unsigned char>(letters);
        } else {
            *at++ = kLatin1Long;
            std::memcpy(at, &letters, sizeof letters);
            at += sizeof letters;
        }
        for (std::uint32_t i = 0; i < letters; ++i)
            *at++ = static_cast<unsigned char>(value.bstrVal[i]);
        return at;
    }
    *at++ = kUtf16;
    std::memcpy(at, &bytes, sizeof bytes);
    at += sizeof bytes;
    std::memcpy(at, value.bstrVal, bytes);
    return at + bytes;
}

// As VariantEqual: a packed value beside another.
bool PackedEqual(const PackedValue& a, const PackedValue& b)
{
    if (!a.text || !b.text)
        return !a.text && !b.text && VariantEqual(a.raw, b.raw);
    const std::uint32_t units = a.Units();
    if (units != b.Units())
        return false;
    // An empty text has no bytes to compare (its pointer may be null).
    if (units == 0)
        return true;
    if (a.latin1 == b.latin1)
        return std::memcmp(a.bytes, b.bytes, a.latin1 ? units : 2 * std::size_t(units)) == 0;
    for (std::uint32_t i = 0; i < units; ++i)
        if (a.UnitAt(i) != b.UnitAt(i))
            return false;
    return true;
}

// As VariantEqual: a packed value beside a variant.
bool PackedEqual(const PackedValue& a, const VARIANT& b)
{
    if (!a.text)
        return VariantEqual(a.raw, b);
    if (b.vt != VT_BSTR)
        return false;
    const std::uint32_t units = SysStringLen(b.bstrVal);
    if (units != a.Units())
        return false;
    for (std::uint32_t i = 0; i < units; ++i)
        if (a.UnitAt(i) != b.bstrVal[i])
            return false;
    return true;
}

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
        Data* data = Make(from.shape, std::max(capacity, from.m_count), from.textUsed - from.textDead + extraText);
        Variant* source = from.Values();
        for (; data->m_count < from.m_count; ++data->m_count) {
            Variant& slot = *new (data->Values() + data->m_count) Variant();
            VARIANT& value = source[data->m_count];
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
    // A packed block of count values in bytes bytes (filled by the caller), taking over the
    // caller's hold of shape.
    static Data* MakePacked(Shape* shape, std::uint32_t count, std::uint32_t bytes)
    {
        // The head's room fields are made (then overlaid) whatever the bytes: at least a whole head.
        void* block = std::malloc(std::max<std::size_t>(sizeof(Data), kPackedHead + std::size_t(bytes)));
        if (!block)
            throw std::bad_alloc();
        auto* data = new (block) Data(shape, 0, 0);
        data->m_count = count | kPackedBit;
        new (data->ExpandedPlace()) std::atomic<Data*>(nullptr);
        return data;
    }
    // full's values packed in a new block, or null when one of them cannot be (an array, an
    // interface) or they would take too many bytes.
    static Data* Pack(const Data& full)
    {
        std::size_t bytes = 0;
        const Variant* values = full.Values();
        for (std::uint32_t i = 0; i < full.m_count; ++i) {
            const std::size_t need = PackedNeed(values[i]);
            if (need == 0)
                return nullptr;
            bytes += need;
            if (bytes > kPackedLimit)
                return nullptr;
        }
        Acquire(full.shape);
        Data* data = MakePacked(full.shape, full.m_count, std::uint32_t(bytes));
        unsigned char* at = data->PackedBytes();
        for (std::uint32_t i = 0; i < full.m_count; ++i)
            at = WritePacked(at, values[i]);
        return data;
    }
    // entries packed in a new block, as the values an empty record is given by them would be,
    // or null when they are not in id order one an id, one of them is empty or cannot be packed,
    // or they would take too many bytes: the record is then given them one by one.
    static Data* PackEntries(const std::vector<std::pair<CObjectID, Variant>>& entries)
    {
        const ObjectIDOrder before;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i > 0 && !before(entries[i - 1].first, entries[i].first))
                return nullptr;
            if (entries[i].second.vt == VT_EMPTY)
                return nullptr;
            const std::size_t need = PackedNeed(entries[i].second);
            if (need == 0)
                return nullptr;
            bytes += need;
            if (bytes > kPackedLimit)
                return nullptr;
        }
        std::vector<CObjectID> ids;
        ids.reserve(entries.size());
        for (const auto& entry : entries)
            ids.push_back(entry.first);
        Shape* shape = ShapeOf(std::move(ids));
        Data* data;
        try {
            data = MakePacked(shape, std::uint32_t(entries.size()), std::uint32_t(bytes));
        } catch (...) {
            Release(shape);
            throw;
        }
        unsigned char* at = data->PackedBytes();
        for (const auto& entry : entries)
            at = WritePacked(at, entry.second);
        return data;
    }
    // packed's values as variants in a new block with room for capacity values (at least its
    // count) and extraText bytes of texts beyond its own.
    static Data* Unpack(const Data& packed, std::uint32_t capacity, std::uint32_t extraText)
    {
        std::uint32_t texts = 0;
        PackedValue value;
        const unsigned char* at = packed.PackedBytes();
        const std::uint32_t count = packed.Count();
        for (std::uint32_t i = 0; i < count; ++i) {
            at = ReadPacked(at, value);
            if (value.text && !value.null && value.BstrBytes() <= kInlineTextBytes)
                texts += InlineRoom(value.BstrBytes());
        }
        Acquire(packed.shape);
        Data* data = Make(packed.shape, std::max(capacity, count), texts + extraText);
        at = packed.PackedBytes();
        for (; data->m_count < count; ++data->m_count) {
            Variant& slot = *new (data->Values() + data->m_count) Variant();
            at = ReadPacked(at, value);
            if (!value.text) {
                static_cast<VARIANT&>(slot) = value.raw;
                continue;
            }
            slot.vt = VT_BSTR;
            if (value.null)
                continue;
            const std::uint32_t bytes = value.BstrBytes();
            char* units;
            if (bytes <= kInlineTextBytes) {
                units = data->PutInline(slot, bytes);
            } else {
                slot.bstrVal = SysAllocStringByteLen(nullptr, bytes);
                if (!slot.bstrVal) {
                    delete data;
                    throw std::bad_alloc();
                }
                units = reinterpret_cast<char*>(slot.bstrVal);
            }
            if (value.latin1) {
                for (std::uint32_t u = 0; u < value.byteLength; ++u) {
                    const char16_t unit = value.bytes[u];
                    std::memcpy(units + 2 * std::size_t(u), &unit, sizeof unit);
                }
            } else {
                std::memcpy(units, value.bytes, bytes);
            }
        }
        return data;
    }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data()
    {
        if (IsPacked()) {
            delete Expanded().load(std::memory_order_acquire);
            Release(shape);
            return;
        }
        Variant* values = Values();
        for (std::uint32_t i = 0; i < m_count; ++i) {
            if (HoldsInline(values[i]))
                VariantInit(&values[i]);
            values[i].~Variant();
        }
        Release(shape);
    }
    static void operator delete(void* block) { std::free(block); }

    Variant* Values() { return reinterpret_cast<Variant*>(this + 1); }
    const Variant* Values() const { return reinterpret_cast<const Variant*>(this + 1); }
    bool IsPacked() const { return (m_count & kPackedBit) != 0; }
    // How many values: one a shape's id, in its order.
    std::uint32_t Count() const { return m_count & ~kPackedBit; }
    // A packed block's variants, made when first asked for: in place of its room fields.
    void* ExpandedPlace() const
    {
        return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(this)) + kPackedHead
            - sizeof(std::atomic<Data*>);
    }
    std::atomic<Data*>& Expanded() const { return *std::launder(static_cast<std::atomic<Data*>*>(ExpandedPlace())); }
    const unsigned char* PackedBytes() const { return reinterpret_cast<const unsigned char*>(this) + kPackedHead; }
    unsigned char* PackedBytes() { return reinterpret_cast<unsigned char*>(this) + kPackedHead; }
    // The variants of the values: a packed block's made once and kept (readers on other threads
    // may ask at once: the first made is kept, the others freed).
    const Data& Readable() const
    {
        if (!IsPacked())
            return *this;
        std::atomic<Data*>& slot = Expanded();
        Data* made = slot.load(std::memory_order_acquire);
        if (made)
            return *made;
        Data* mine = Unpack(*this, Count(), 0);
        if (slot.compare_exchange_strong(made, mine, std::memory_order_acq_rel, std::memory_order_acquire))
            return *mine;
        delete mine;
        return *made;
    }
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
        new (values + m_count) Variant();
        for (std::size_t i = m_count; i > at; --i)
            static_cast<VARIANT&>(values[i]) = values[i - 1];
        VariantInit(&values[at]);
        Store(values[at], std::move(value));
        ++m_count;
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
        for (std::size_t i = at; i + 1 < m_count; ++i)
            static_cast<VARIANT&>(values[i]) = values[i + 1];
        VariantInit(&values[m_count - 1]);
        values[--m_count].~Variant();
    }

    // The count's bit of a packed block: it holds no variants (its values are made apart when
    // asked for) and no room fields: the pointer to those variants lies in their place and its
    // bytes follow, a head of 24 bytes where a block of variants has 32 (a million subjects'
    // values 16 MB less, most of them a step of the allocator's sizes down).
    static constexpr std::uint32_t kPackedBit = 0x80000000u;
    static constexpr std::size_t kPackedHead = 24;
    // The count (Count), with kPackedBit for a packed block; an unpacked block's count stays
    // below it (its variants would take 32 GB).
    std::uint32_t m_count = 0;
    Shape* shape;
    // A block of variants' room for them, and its texts' bytes after the values: room, used, and
    // of them no longer a value's.
    std::uint32_t capacity;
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
        std::memcpy(PutInline(slot, bytes), text, bytes);
    }
    // A text of bytes bytes after the block's texts, zero but for its units, which the caller
    // fills at the place answered; slot (empty) pointed at it; room is there.
    char* PutInline(Variant& slot, std::uint32_t bytes)
    {
        const std::uint32_t room = InlineRoom(bytes);
        char* at = Texts() + textUsed;
        std::memcpy(at, &bytes, kTextPrefix);
        std::memset(at + kTextPrefix, 0, room - kTextPrefix);
        textUsed += room;
        slot.vt = VT_BSTR;
        slot.bstrVal = reinterpret_cast<BSTR>(at + kTextPrefix);
        return at + kTextPrefix;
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
// A packed block's variants' pointer lies in capacity and textRoom (16 bytes in, aligned), its
// bytes after them.
static_assert(sizeof(CDetailsValues::Data) == CDetailsValues::Data::kPackedHead + 2 * sizeof(std::uint32_t)
                  && CDetailsValues::Data::kPackedHead % alignof(std::atomic<CDetailsValues::Data*>) == 0,
              "the head's fields as laid out");

// A shared block is copied into one of its own before a change, with no room to spare.
template <>
CDetailsValues::Data* QSharedDataPointer<CDetailsValues::Data>::clone()
{
    if (d->IsPacked())
        return CDetailsValues::Data::Unpack(*d, d->Count(), 0);
    return CDetailsValues::Data::Rebuild(*d, false, d->Count(), 0);
}

CDetailsValues::EntryRef CDetailsValues::EntryRange::const_iterator::operator*() const
{
    return EntryRef{m_data->shape->ids[m_at], m_data->Readable().Values()[m_at]};
}

std::size_t CDetailsValues::EntryRange::size() const { return m_data->Count(); }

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
    if (data->IsPacked()) {
        d = Data::Unpack(*data, std::uint32_t(room), textNeed);
        return d.data();
    }
    const bool alone = data->ref.loadRelaxed() == 1;
    if (alone && room <= data->capacity && data->HasTextRoom(textNeed))
        return d.data();
    d = Data::Rebuild(*const_cast<Data*>(data), alone, std::uint32_t(room), textNeed);
    return d.data();
}

const VARIANT& CDetailsValues::GetValue(const CObjectID& id) const
{
    const auto found = Find(*d, id);
    return found.second ? d->Readable().Values()[found.first] : EmptyVariant();
}

bool CDetailsValues::HasValue(const CObjectID& id) const { return Find(*d, id).second; }

bool CDetailsValues::IsEmpty() const { return d->Count() == 0; }

int CDetailsValues::GetCount() const { return int(d->Count()); }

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
            Writable(before.Count(), InlineNeed(value))->Replace(found.first, std::move(value));
            return;
        }
        at = found.first;
    }
    // A full block of these values alone is replaced by one twice as large (as an array grows);
    // a shared one is copied with room for the one value more.
    // (A packed block has no capacity: it is made anew with room for one more.)
    const bool alone = before.ref.loadRelaxed() == 1;
    const std::size_t room = alone && !before.IsPacked() && before.Count() == before.capacity
        ? std::max<std::size_t>(std::size_t(before.Count()) + 1, std::size_t(before.capacity) * 2)
        : std::size_t(before.Count()) + 1;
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
    if (d.constData()->IsPacked())
        d = Data::Unpack(*d.constData(), d.constData()->Count(), 0);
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
    if (count > 0 && (d.constData()->IsPacked() || std::uint32_t(count) > d.constData()->capacity))
        Writable(std::size_t(count), 0);
}

void CDetailsValues::SetValues(std::vector<std::pair<CObjectID, Variant>>&& entries, bool pack)
{
    if (entries.empty())
        return;
    // An empty record given its values in id order: packed at once, without the variants' block.
    if (pack && d.constData()->Count() == 0) {
        if (Data* packed = Data::PackEntries(entries)) {
            d = packed;
            return;
        }
    }
    std::size_t texts = 0;
    for (const auto& entry : entries)
        texts += InlineNeed(entry.second);
    // Past this the texts are kept as they come, each change making the block anew.
    if (texts <= std::numeric_limits<std::uint32_t>::max() / 2)
        Writable(std::size_t(d.constData()->Count()) + entries.size(), std::uint32_t(texts));
    for (auto& entry : entries)
        SetValue(entry.first, std::move(entry.second));
    if (pack)
        Pack();
}

void CDetailsValues::Pack()
{
    const Data* data = d.constData();
    if (data->IsPacked() || data->Count() == 0)
        return;
    if (Data* packed = Data::Pack(*data))
        d = packed;
}

bool CDetailsValues::IsPacked() const { return d.constData()->IsPacked(); }

std::size_t CDetailsValues::BlockBytes() const
{
    const Data& data = *d.constData();
    if (!data.IsPacked())
        return sizeof(Data) + std::size_t(data.capacity) * sizeof(Variant) + data.textRoom;
    PackedValue value;
    const unsigned char* at = data.PackedBytes();
    for (std::uint32_t i = 0; i < data.Count(); ++i)
        at = ReadPacked(at, value);
    return std::max<std::size_t>(sizeof(Data), std::size_t(at - reinterpret_cast<const unsigned char*>(&data)));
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

void CDetailsValues::WriteEntries(Archive& ar) const
{
    const Data& data = *d.constData();
    const std::uint32_t count = data.Count();
    recordio::WriteInt32(ar, std::int32_t(count));
    if (!data.IsPacked()) {
        for (std::uint32_t i = 0; i < count; ++i) {
            WriteArchiveObjectID(ar, data.shape->ids[i]);
            ar.WriteVariant(data.Values()[i]);
        }
        return;
    }
    // Packed values written as their variants would be, without making them: a text as its
    // type, byte length and UTF-16 units.
    PackedValue value;
    const unsigned char* at = data.PackedBytes();
    char16_t units[256];
    for (std::uint32_t i = 0; i < count; ++i) {
        WriteArchiveObjectID(ar, data.shape->ids[i]);
        at = ReadPacked(at, value);
        if (!value.text) {
            ar.WriteVariant(value.raw);
            continue;
        }
        const WORD vt = VT_BSTR;
        ar.Put(&vt, sizeof vt);
        const DWORD length = value.null ? 0 : value.BstrBytes();
        ar.Put(&length, sizeof length);
        if (!value.latin1) {
            ar.Put(value.bytes, value.byteLength);
            continue;
        }
        for (std::uint32_t from = 0; from < value.byteLength;) {
            const std::uint32_t n = std::min<std::uint32_t>(value.byteLength - from, 256);
            for (std::uint32_t u = 0; u < n; ++u)
                units[u] = value.bytes[from + u];
            ar.Put(units, n * std::uint32_t(sizeof(char16_t)));
            from += n;
        }
    }
}

bool CDetailsValues::operator==(const CDetailsValues& other) const
{
    if (d == other.d)
        return true;
    const Data* a = d.constData();
    const Data* b = other.d.constData();
    const std::uint32_t count = a->Count();
    if (count != b->Count())
        return false;
    if (a->shape != b->shape)
        for (std::size_t i = 0; i < count; ++i)
            if (a->shape->ids[i] != b->shape->ids[i])
                return false;
    // Packed values are compared as they lie, without making their variants.
    if (!a->IsPacked())
        std::swap(a, b);
    if (a->IsPacked()) {
        PackedValue x, y;
        const unsigned char* at = a->PackedBytes();
        const unsigned char* other_at = b->IsPacked() ? b->PackedBytes() : nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            at = ReadPacked(at, x);
            if (other_at) {
                other_at = ReadPacked(other_at, y);
                if (!PackedEqual(x, y))
                    return false;
            } else if (!PackedEqual(x, b->Values()[i])) {
                return false;
            }
        }
        return true;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!VariantEqual(a->Values()[i], b->Values()[i]))
            return false;
    return true;
}

bool CDetailsValues::IsSharedWith(const CDetailsValues& other) const { return d.constData() == other.d.constData(); }

bool CDetailsValues::SharesIdsWith(const CDetailsValues& other) const { return d->shape == other.d->shape; }

Archive& ReadArchiveDetailsValues(Archive& ar, CDetailsValues& values)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const std::int32_t count = recordio::ReadListCount(ar);
    std::vector<std::pair<CObjectID, Variant>> entries;
    entries.reserve(std::size_t(std::min<std::int32_t>(count, 64)));
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        Variant value;
        ar.ReadVariant(value);
        entries.emplace_back(std::move(id), std::move(value));
    }
    // The record's block made once for its values, and packed.
    CDetailsValues read;
    read.SetValues(std::move(entries));
    values = read;
    return ar;
}

Archive& WriteArchiveDetailsValues(Archive& ar, const CDetailsValues& values)
{
    ar.WriteSchema(0x0100);
    values.WriteEntries(ar);
    return ar;
}
