// The job's list of graphics as the job file stores it, the graphics cache and the graphics settings.
#include "model/graphics.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "platform/registry/profile.h"

namespace {
const QString Section = QStringLiteral("Graphics");
} // namespace

void CGraphics::ThrowInvalidArg() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CGraphics::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

void CGraphics::ThrowBadSchema() const
{
    ARCHIVE_THROW_BADSCHEMA();
}

Archive& ReadArchiveGraphics(Archive& ar, CGraphics& list)
{
    return list.ReadList(ar);
}

Archive& WriteArchiveGraphics(Archive& ar, const CGraphics& list)
{
    return list.WriteList(ar);
}

GraphicsSettings& TheGraphicsSettings()
{
    static GraphicsSettings settings;
    return settings;
}

void LoadGraphicsSettings()
{
    GraphicsSettings& s = TheGraphicsSettings();
    s.path = GetProfileString(Section, QStringLiteral("Path"));
    s.reference = GetProfileInt(Section, QStringLiteral("Reference"), 1) != 0;
    s.keepPath = GetProfileInt(Section, QStringLiteral("KeepPath"), 1) != 0;
}

void SaveGraphicsSettings()
{
    const GraphicsSettings& s = TheGraphicsSettings();
    WriteProfileString(Section, QStringLiteral("Path"), s.path);
    WriteProfileInt(Section, QStringLiteral("Reference"), s.reference ? 1 : 0);
    WriteProfileInt(Section, QStringLiteral("KeepPath"), s.keepPath ? 1 : 0);
}

Graphic::Graphic(zorImage::IBitmap* bitmap, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(-1), m_digest(digest)
{
}

Graphic::Graphic(zorImage::IBitmap* bitmap, std::int32_t maskColour, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(maskColour), m_digest(digest)
{
}

Graphic::Graphic(zorImage::IBitmap* bitmap, std::int32_t maskColour, zorImage::IBitmap* mask, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(maskColour), m_mask(mask), m_digest(digest)
{
}

Graphic::Graphic(IUnknown* vector, const GraphicDigest& digest) : m_kind(Vector), m_vector(vector), m_maskColour(-1), m_digest(digest)
{
}

GraphicsCache::GraphicsCache(std::uint32_t capacity, TickLruCache<QString, ENTRY>::Clock clock) : m_cache(capacity, std::move(clock))
{
}

const GraphicsCache::ENTRY& GraphicsCache::EmptyEntry()
{
    static const ENTRY empty;
    return empty;
}

const GraphicsCache::ENTRY& GraphicsCache::Find(const QString& key)
{
    const ENTRY* entry = m_cache.Find(key);
    return entry ? *entry : EmptyEntry();
}

ULONGLONG GraphicsCache::GetStamp(const QString& key) const
{
    const ENTRY* entry = m_cache.Peek(key);
    return entry ? entry->stamp : 0;
}

void GraphicsCache::Put(const QString& key, const ENTRY& entry, ULONGLONG stamp)
{
    ENTRY stored = entry;
    stored.stamp = stamp;
    m_cache.Put(key, std::move(stored));
}
