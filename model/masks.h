// The job's list of masks as the job file stores it, the mask image cache and the masks settings.
#pragma once

#include "model/keyedlist.h"
#include "model/graphicscache.h"

// Mask id to code (also its shown name), a second text and a value.
class CMasks : public CKeyedList {
public:
    friend Archive& ReadArchiveMasks(Archive& ar, CMasks& list);
    friend Archive& WriteArchiveMasks(Archive& ar, const CMasks& list);

protected:
    [[noreturn]] void ThrowInvalidArg(Site site) const override;
    [[noreturn]] void ThrowBadPosition() const override;
    [[noreturn]] void ThrowBadSchema(Site site) const override;
};

// Empties the list, then stores each entry read (a repeated id replaces the earlier value).
Archive& ReadArchiveMasks(Archive& ar, CMasks& list);
Archive& WriteArchiveMasks(Archive& ar, const CMasks& list);

// Profile section "Masks".
struct MasksSettings {
    QString path;          // "Path"
    bool reference = true; // "Reference"
    bool keepPath = true;  // "KeepPath"
    QString fromField;     // "FromField"
};

MasksSettings& TheMasksSettings();
void LoadMasksSettings();
void SaveMasksSettings();

// Mask images of the engine by (mask id, level): ids in plain case-sensitive order, then levels.
class CMaskImageCache {
public:
    static constexpr std::uint32_t DefaultCapacity = 16;

    struct Key {
        QString id;
        std::int32_t level = 0;
        bool operator<(const Key& o) const
        {
            const int c = QString::compare(id, o.id, Qt::CaseSensitive);
            return c != 0 ? c < 0 : level < o.level;
        }
    };
    using Cache = TickLruCache<Key, ComPtr<IUnknown>>;

    explicit CMaskImageCache(std::uint32_t capacity = DefaultCapacity, Cache::Clock clock = &CacheTickCount);

    bool Contains(const QString& id, std::int32_t level) const { return m_cache.Contains(Key{id, level}); }
    // Only level 0.
    bool ContainsId(const QString& id) const { return Contains(id, 0); }
    // A new reference the caller releases, after renewing the entry; null when missing.
    IUnknown* Get(const QString& id, std::int32_t level);
    void Put(const QString& id, std::int32_t level, IUnknown* image);
    // Only level 0.
    void RemoveId(const QString& id) { m_cache.Remove(Key{id, 0}); }
    void RemoveAll() { m_cache.RemoveAll(); }
    std::size_t GetCount() const { return m_cache.Count(); }

private:
    Cache m_cache;
};
