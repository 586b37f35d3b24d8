// Small least-recently-used caches by tick count: the graphics cache and the shared eviction rule.
#pragma once

#include "platform/com/types.h"
#include "platform/com/unknown.h"
#include "platform/system/clock.h"
#include "zorimage/imageinterfaces.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

// Entries remember the tick of their last put or find, and the order of those uses. A put of a
// new key into a full cache drops the entry used longest ago: the smallest tick, and among
// entries of one tick the one used first, so the order holds within one tick as well (a burst
// of puts never grows the cache past its capacity). Ages are tick differences, so the wrap of
// the 32-bit tick count after 49 days does not make old entries look new.
template <typename Key, typename Value, typename Compare = std::less<Key>>
class TickLruCache {
public:
    using Clock = std::function<DWORD()>;

    struct Slot {
        Value value;
        DWORD lastUse = 0;
        std::uint64_t order = 0;
    };
    using Map = std::map<Key, Slot, Compare>;

    TickLruCache(std::uint32_t capacity, Clock clock) : m_capacity(capacity), m_clock(std::move(clock)) {}

    std::uint32_t Capacity() const { return m_capacity; }
    std::size_t Count() const { return m_entries.size(); }
    bool Contains(const Key& key) const { return m_entries.count(key) != 0; }

    // Renews the entry's last use; null when missing.
    Value* Find(const Key& key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return nullptr;
        it->second.lastUse = m_clock();
        it->second.order = ++m_uses;
        return std::addressof(it->second.value);
    }
    // No renewal.
    const Value* Peek(const Key& key) const
    {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : std::addressof(it->second.value);
    }

    Value& Put(const Key& key, Value value)
    {
        const DWORD now = m_clock();
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            it->second.value = std::move(value);
            it->second.lastUse = now;
            it->second.order = ++m_uses;
            return it->second.value;
        }
        while (m_entries.size() >= m_capacity && EvictOldest(now)) {
        }
        Slot& slot = m_entries[key];
        slot.value = std::move(value);
        slot.lastUse = now;
        slot.order = ++m_uses;
        return slot.value;
    }

    bool Remove(const Key& key) { return m_entries.erase(key) != 0; }
    void RemoveAll() { m_entries.clear(); }
    const Map& Entries() const { return m_entries; }

private:
    // The entry with the greatest age, the one used first among entries of equal age.
    bool EvictOldest(DWORD now)
    {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (oldest == m_entries.end()) {
                oldest = it;
                continue;
            }
            const DWORD age = now - it->second.lastUse, oldestAge = now - oldest->second.lastUse;
            if (age > oldestAge || (age == oldestAge && it->second.order < oldest->second.order))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return false;
        m_entries.erase(oldest);
        return true;
    }

    std::uint32_t m_capacity;
    Clock m_clock;
    Map m_entries;
    std::uint64_t m_uses = 0;
};

// The tick source of the program's caches.
inline DWORD CacheTickCount()
{
    return GetTickCount();
}

using GraphicDigest = std::array<BYTE, 16>;

// One graphic: a raster bitmap with an optional mask, or a vector graphic object, with its
// displayable item and a content digest. Copies share the engine objects.
class Graphic {
public:
    enum Kind : std::int32_t { None = 0, Raster = 1, Vector = 2 };

    Graphic() = default;
    // Each of these builds the item: a bitmap-image element holding the bitmap, or a graphic-image
    // element holding the vector object. Failures throw ComError: the code of a failed creation
    // or start, E_POINTER for an element without the interface asked, and the element's own error
    // (with its error information) when it refuses the object.
    Graphic(zorImage::IBitmap* bitmap, const GraphicDigest& digest);
    Graphic(zorImage::IBitmap* bitmap, std::int32_t maskColour, const GraphicDigest& digest);
    Graphic(zorImage::IBitmap* bitmap, std::int32_t maskColour, zorImage::IBitmap* mask, const GraphicDigest& digest);
    // A bitmap with a mask bitmap and no mask colour.
    Graphic(zorImage::IBitmap* bitmap, zorImage::IBitmap* mask, const GraphicDigest& digest);
    // A bitmap with both mask members from the pair {mask colour, mask bitmap}.
    Graphic(zorImage::IBitmap* bitmap, const std::pair<std::int32_t, zorImage::IBitmap*>& mask, const GraphicDigest& digest);
    Graphic(zorImage::IGraphicObject* vector, const GraphicDigest& digest);

    Kind GetKind() const { return m_kind; }
    zorImage::IBitmap* GetBitmap() const { return m_bitmap.Get(); }
    zorImage::IBitmap* GetMask() const { return m_mask.Get(); }
    zorImage::IGraphicObject* GetVector() const { return m_vector.Get(); }
    // The element's IImage.
    IUnknown* GetItem() const { return m_item.Get(); }
    std::int32_t GetMaskColour() const { return m_maskColour; }

    // Computed on first call when all zero, from what the item holds: MD5 of the bitmap as JPEG,
    // the mask colour (4 bytes little-endian) and the mask as PNG; or of the vector object's own
    // persisted form. A digest handed in is never recomputed; one that could not be computed
    // stays zero.
    const GraphicDigest& GetDigest() const;

private:
    void BuildBitmapItem();

    // Released in reverse order: mask, vector, bitmap, then the item.
    Kind m_kind = None;
    ComPtr<zorImage::IImage> m_item;
    ComPtr<zorImage::IBitmap> m_bitmap;
    ComPtr<zorImage::IGraphicObject> m_vector;
    std::int32_t m_maskColour = -1;
    ComPtr<zorImage::IBitmap> m_mask;
    mutable GraphicDigest m_digest{};
};

// Graphics by text key (case-sensitive order), with two texts and a 64-bit source stamp each.
class GraphicsCache {
public:
    static constexpr std::uint32_t DefaultCapacity = 16;

    struct ENTRY {
        ENTRY() = default;
        explicit ENTRY(const Graphic& g) : graphic(g) {}
        ENTRY(const Graphic& g, const QString& first, const QString& second) : graphic(g), firstText(first), secondText(second) {}

        Graphic graphic;
        QString firstText;
        QString secondText;
        ULONGLONG stamp = 0;
    };

    explicit GraphicsCache(std::uint32_t capacity = DefaultCapacity, TickLruCache<QString, ENTRY>::Clock clock = &CacheTickCount);

    bool Contains(const QString& key) const { return m_cache.Contains(key); }
    // Put without a stamp puts a zero stamp.
    // The entry inside the cache (valid until the next put), or the shared empty entry.
    const ENTRY& Find(const QString& key);
    ULONGLONG GetStamp(const QString& key) const;
    void Put(const QString& key, const ENTRY& entry, ULONGLONG stamp = 0);
    void Remove(const QString& key) { m_cache.Remove(key); }
    void RemoveAll() { m_cache.RemoveAll(); }
    void Clear() { m_cache.RemoveAll(); }
    std::size_t GetCount() const { return m_cache.Count(); }

    static const ENTRY& EmptyEntry();

private:
    TickLruCache<QString, ENTRY> m_cache;
};
