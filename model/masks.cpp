// The job's list of masks as the job file stores it, the mask image cache and the masks settings.
#include "model/masks.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "platform/registry/profile.h"

namespace {
const QString Section = QStringLiteral("Masks");
} // namespace

// CKeyedList leaves the choice of error to these overrides; the site is ignored, so every invalid
// argument gives the same E_INVALIDARG.
void CMasks::ThrowInvalidArg(Site) const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

// A bad position raises E_HANDLE, so callers can tell it from a bad argument.
void CMasks::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

void CMasks::ThrowBadSchema(Site) const
{
    ARCHIVE_THROW_BADSCHEMA();
}

Archive& ReadArchiveMasks(Archive& ar, CMasks& list)
{
    return list.ReadList(ar);
}

Archive& WriteArchiveMasks(Archive& ar, const CMasks& list)
{
    return list.WriteList(ar);
}

MasksSettings& TheMasksSettings()
{
    // Built on the first call with the header's defaults and shared by all callers, so saving
    // before any load writes those defaults over the stored values.
    static MasksSettings settings;
    return settings;
}

void LoadMasksSettings()
{
    MasksSettings& s = TheMasksSettings();
    s.path = GetProfileString(Section, QStringLiteral("Path"));
    // An absent entry counts as 1, and any nonzero number reads as true: a stored 2 is saved back
    // as 1.
    s.reference = GetProfileInt(Section, QStringLiteral("Reference"), 1) != 0;
    s.keepPath = GetProfileInt(Section, QStringLiteral("KeepPath"), 1) != 0;
    s.fromField = GetProfileString(Section, QStringLiteral("FromField"));
}

void SaveMasksSettings()
{
    const MasksSettings& s = TheMasksSettings();
    WriteProfileString(Section, QStringLiteral("Path"), s.path);
    WriteProfileInt(Section, QStringLiteral("Reference"), s.reference ? 1 : 0);
    WriteProfileInt(Section, QStringLiteral("KeepPath"), s.keepPath ? 1 : 0);
    WriteProfileString(Section, QStringLiteral("FromField"), s.fromField);
}

CMaskImageCache::CMaskImageCache(std::uint32_t capacity, Cache::Clock clock) : m_cache(capacity, std::move(clock))
{
}

IUnknown* CMaskImageCache::Get(const QString& id, std::int32_t level)
{
    ComPtr<IUnknown>* image = m_cache.Find(Key{id, level});
    // An entry holding an empty pointer counts as missing, which also keeps AddRef off null.
    if (!image || !*image)
        return nullptr;
    (*image)->AddRef();
    // The caller's own reference keeps the image alive if the cache later drops its entry.
    return image->Get();
}

void CMaskImageCache::Put(const QString& id, std::int32_t level, IUnknown* image)
{
    m_cache.Put(Key{id, level}, ComPtr<IUnknown>(image));
}
