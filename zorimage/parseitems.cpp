// Parse items and their collection.
#include "zorimage/parseitems.h"

#include "zorimage/errors.h"

namespace zorImage {

namespace {
// The collection's methods report their failures under the first name with IID_IImageParseItems.
// The accessors of a single item use the second, through the three templates below, which hold the
// null checks so that each accessor can stay one line.
const QString kItemsSource = QStringLiteral("zorImage.ImageParseItems");
const QString kItemSource = QStringLiteral("zorImage.ImageParseItem");

// Used for the parent and the image. One that is not set is answered with S_OK and a null pointer,
// so a caller has to test the pointer as well as the result.
template <typename T> HRESULT Hand(T* value, T** out)
{
    if (!out)
        return ReportFailure(E_POINTER, IID_IImageParseItem, kItemSource, QStringLiteral("a result pointer is null"));
    *out = value;
    // The reference added here is the caller's own, to be released by the caller.
    if (value)
        value->AddRef();
    return S_OK;
}
template <typename T> HRESULT CopyOut(const T& value, T* out)
{
    if (!out)
        return ReportFailure(E_POINTER, IID_IImageParseItem, kItemSource, QStringLiteral("a result pointer is null"));
    *out = value;
    return S_OK;
}
// A null value is refused before the assignment, so the stored record keeps its earlier contents.
template <typename T> HRESULT CopyIn(const T* value, T* into)
{
    if (!value)
        return ReportFailure(E_POINTER, IID_IImageParseItem, kItemSource, QStringLiteral("no value was given"));
    *into = *value;
    return S_OK;
}
} // namespace

HRESULT ImageParseItems::get_Count(LONG* count)
{
    if (!count)
        return ReportFailure(E_POINTER, IID_IImageParseItems, kItemsSource, QStringLiteral("a result pointer is null"));
    *count = LONG(m_items.size());
    return S_OK;
}

// Indexes count from 0 and may come in any VARIANT type that VariantChangeType turns into VT_I4.
// The position is written to at only on success, so callers check the result before using it.
HRESULT ImageParseItems::IndexOf(const VARIANT& index, size_t* at) const
{
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, &index, 0, VT_I4)))
        return ReportFailure(E_INVALIDARG, IID_IImageParseItems, kItemsSource, QStringLiteral("the index is not a number"));
    // With three items, 0 to 2 pass while 3 and -1 are refused; an empty collection refuses every
    // index.
    if (number.lVal < 0 || size_t(number.lVal) >= m_items.size())
        return ReportFailure(E_INVALIDARG, IID_IImageParseItems, kItemsSource,
                             QStringLiteral("index %1 is outside the %2 parse items").arg(number.lVal).arg(m_items.size()));
    *at = size_t(number.lVal);
    return S_OK;
}

HRESULT ImageParseItems::Item(VARIANT index, IUnknown** item)
{
    if (!item)
        return ReportFailure(E_POINTER, IID_IImageParseItems, kItemsSource, QStringLiteral("a result pointer is null"));
    *item = nullptr;
    // The result is already null at this point, so a refused index cannot leave an old pointer in
    // the caller's variable.
    size_t at = 0;
    const HRESULT hr = IndexOf(index, &at);
    if (FAILED(hr))
        return hr;
    *item = m_items[at].Get();
    (*item)->AddRef();
    return S_OK;
}

HRESULT ImageParseItems::Add(IImageParseItem* item)
{
    if (!item)
        return ReportFailure(E_POINTER, IID_IImageParseItems, kItemsSource, QStringLiteral("no parse item was given"));
    // The new item goes to the end, at the index that was the count before the call. Nothing looks
    // for duplicates: an item added twice takes two places and has to be removed twice.
    m_items.emplace_back(item);
    return S_OK;
}

HRESULT ImageParseItems::Remove(VARIANT index)
{
    size_t at = 0;
    const HRESULT hr = IndexOf(index, &at);
    if (FAILED(hr))
        return hr;
    // Later items move down by one: removing index 1 of three leaves the former index 2 at index
    // 1. A caller that removes several by index should go from the highest down.
    m_items.erase(m_items.begin() + std::ptrdiff_t(at));
    return S_OK;
}

HRESULT ImageParseItem::get_Parent(IImageParseItem** parent) { return Hand(m_parent.Get(), parent); }
HRESULT ImageParseItem::put_Parent(IImageParseItem* parent)
{
    // Null is accepted here and in put_Image and clears the link, unlike the put methods for
    // records, which answer E_POINTER.
    m_parent = parent;
    return S_OK;
}
HRESULT ImageParseItem::get_Image(IImage** image) { return Hand(m_image.Get(), image); }
HRESULT ImageParseItem::put_Image(IImage* image)
{
    m_image = image;
    return S_OK;
}
HRESULT ImageParseItem::get_Frame(TZorFrame* frame) { return CopyOut(m_frame, frame); }
HRESULT ImageParseItem::put_Frame(const TZorFrame* frame) { return CopyIn(frame, &m_frame); }
HRESULT ImageParseItem::get_ParseFrame(TZorClip* clip) { return CopyOut(m_parseFrame, clip); }
HRESULT ImageParseItem::put_ParseFrame(const TZorClip* clip) { return CopyIn(clip, &m_parseFrame); }
HRESULT ImageParseItem::get_DeviceFrame(TZorFrame* frame) { return CopyOut(m_deviceFrame, frame); }
HRESULT ImageParseItem::put_DeviceFrame(const TZorFrame* frame) { return CopyIn(frame, &m_deviceFrame); }
HRESULT ImageParseItem::get_DeviceParseFrame(TZorClip* clip) { return CopyOut(m_deviceParseFrame, clip); }
HRESULT ImageParseItem::put_DeviceParseFrame(const TZorClip* clip) { return CopyIn(clip, &m_deviceParseFrame); }
HRESULT ImageParseItem::get_DevicePosition(TZorPosition* position) { return CopyOut(m_devicePosition, position); }
HRESULT ImageParseItem::put_DevicePosition(const TZorPosition* position) { return CopyIn(position, &m_devicePosition); }
HRESULT ImageParseItem::get_Context(TZorRenderContext* context) { return CopyOut(m_context, context); }

} // namespace zorImage
