// Graphic values with their engine items and content digests, and the graphics cache.
#include "model/graphicscache.h"

#include "core/bytestreams.h"
#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "zorimage/olerun.h"

#include <algorithm>

using namespace zorImage;

namespace {
bool IsZero(const GraphicDigest& digest)
{
    return std::all_of(digest.begin(), digest.end(), [](BYTE b) { return b == 0; });
}

// An engine element created by class id, started and asked for its element interface.
template <typename Element> ComPtr<Element> CreateElement(REFCLSID clsid)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        throw ComError(hr);
    hr = OleRun(unknown.Get());
    if (FAILED(hr))
        throw ComError(hr);
    ComPtr<Element> element = unknown.As<Element>();
    if (!element)
        throw ComError(E_POINTER);
    return element;
}

// The element's failure with the error information it set, never a stale one of this thread.
template <typename Put> void PutObject(Put put)
{
    SetErrorInfo(0, nullptr);
    ThrowIfFailed(put());
}

template <typename Element> ComPtr<IImage> ItemOf(const ComPtr<Element>& element)
{
    ComPtr<IImage> item = element.template As<IImage>();
    if (!item)
        throw ComError(E_POINTER);
    return item;
}

// The bitmap as its save-to-stream operation writes it, appended to the digest stream.
bool FeedBitmap(IBitmap* bitmap, LONG format, LONG bits, LONG option, IStream* md5)
{
    ComPtr<IBitmap3> saver = ComPtr<IBitmap>(bitmap).As<IBitmap3>();
    return saver && SUCCEEDED(saver->SaveToStream(md5, format, bits, option));
}

bool FeedRaster(IImage* item, std::int32_t maskColour, IBitmap* mask, IStream* md5)
{
    ComPtr<IBitmapImage> element = ComPtr<IImage>(item).As<IBitmapImage>();
    ComPtr<IBitmap> bitmap;
    if (!element || FAILED(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf())) || !bitmap)
        return false;
    if (!FeedBitmap(bitmap.Get(), FormatJpeg, 0, 2, md5))
        return false;
    const auto colour = static_cast<std::uint32_t>(maskColour);
    const BYTE bytes[4] = {BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16), BYTE(colour >> 24)};
    ULONG written = 0;
    if (FAILED(md5->Write(bytes, sizeof bytes, &written)) || written != sizeof bytes)
        return false;
    return !mask || FeedBitmap(mask, FormatPng, 0, -1, md5);
}

bool FeedVector(IImage* item, IStream* md5)
{
    ComPtr<IGraphicImage> element = ComPtr<IImage>(item).As<IGraphicImage>();
    ComPtr<IGraphicObject> object;
    if (!element || FAILED(element->get_Graphic(object.ReleaseAndGetAddressOf())) || !object)
        return false;
    ComPtr<IGraphicObject2> persist = object.As<IGraphicObject2>();
    return persist && SUCCEEDED(persist->SaveToStream(md5, 0));
}
} // namespace

Graphic::Graphic(IBitmap* bitmap, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(-1), m_digest(digest)
{
    BuildBitmapItem();
}

Graphic::Graphic(IBitmap* bitmap, std::int32_t maskColour, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(maskColour), m_digest(digest)
{
    BuildBitmapItem();
}

Graphic::Graphic(IBitmap* bitmap, std::int32_t maskColour, IBitmap* mask, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(maskColour), m_mask(mask), m_digest(digest)
{
    BuildBitmapItem();
}

Graphic::Graphic(IBitmap* bitmap, IBitmap* mask, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(-1), m_mask(mask), m_digest(digest)
{
    BuildBitmapItem();
}

Graphic::Graphic(IBitmap* bitmap, const std::pair<std::int32_t, IBitmap*>& mask, const GraphicDigest& digest)
    : m_kind(Raster), m_bitmap(bitmap), m_maskColour(mask.first), m_mask(mask.second), m_digest(digest)
{
    BuildBitmapItem();
}

Graphic::Graphic(IGraphicObject* vector, const GraphicDigest& digest)
    : m_kind(Vector), m_vector(vector), m_maskColour(-1), m_digest(digest)
{
    ComPtr<IGraphicImage> element = CreateElement<IGraphicImage>(CLSID_GraphicImage);
    PutObject([&] { return element->put_Graphic(m_vector.Get()); });
    m_item = ItemOf(element);
}

void Graphic::BuildBitmapItem()
{
    ComPtr<IBitmapImage> element = CreateElement<IBitmapImage>(CLSID_BitmapImage);
    PutObject([&] { return element->put_Bitmap(m_bitmap.Get()); });
    m_item = ItemOf(element);
}

const GraphicDigest& Graphic::GetDigest() const
{
    if (!IsZero(m_digest) || !m_item)
        return m_digest;
    auto md5 = ComPtr<CMD5_IStream>::Attach(new CMD5_IStream());
    bool fed = false;
    if (m_kind == Raster)
        fed = FeedRaster(m_item.Get(), m_maskColour, m_mask.Get(), md5.Get());
    else if (m_kind == Vector)
        fed = FeedVector(m_item.Get(), md5.Get());
    if (fed) {
        const QByteArray result = md5->GetDigest();
        std::copy(result.begin(), result.end(), m_digest.begin());
    }
    return m_digest;
}

GraphicsCache::GraphicsCache(std::uint32_t capacity, TickLruCache<QString, ENTRY>::Clock clock)
    : m_cache(capacity, std::move(clock))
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
