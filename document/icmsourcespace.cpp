// The source spaces of colour-managed drawing: sRGB, the job's, or per bitmap element.
#include "document/icmsourcespace.h"

#include "core/colorspace.h"
#include "core/myexception.h"
#include "document/colormanagement.h"
#include "document/documenticmcache.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/imageinterfaces.h"

#include <algorithm>

// Finds the colour space an object is drawn from and hands its handle to the drawing layer. The
// base class does the comparing and the handle keeping, and relies on the derived GetColorSpace
// for the choice: fixed sRGB, the document's space from its cache, or a space picked by the image
// type tagged on a bitmap element.
const char16_t kIcmTransformTag[] = u"_Corvel_IcmTransform";

bool IcmSourceSpace::IsSameAs(IUnknown* object, const ColorSpace* space)
{
    if (!space)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "icm", __LINE__);
    const std::shared_ptr<ColorSpace> own = GetColorSpace(object);
    return own && own->IsSame(*space);
}

// The handle belongs to the colour space, so the space is kept in m_handed for as long as this
// object lives. Destroying this object while a drawing still uses the handle could leave that
// handle dangling.
HCOLORSPACE IcmSourceSpace::GetSourceHandle(IUnknown* object)
{
    std::shared_ptr<ColorSpace> space = GetColorSpace(object);
    if (!space)
        return nullptr;
    const ColorSpaceHandle* handle = space->GetHandle(GetColorManagementSettings().intent);
    // Taken after the handle, because the move empties space. The search compares pointers, so
    // drawing with one space many times stores it once.
    if (std::find(m_handed.begin(), m_handed.end(), space) == m_handed.end())
        m_handed.push_back(std::move(space));
    return handle->colorSpace;
}

std::shared_ptr<ColorSpace> IcmSourceSpace::StandardRgb()
{
    if (!m_srgb)
        m_srgb = ColorSpace::sRGB();
    return m_srgb;
}

std::shared_ptr<ColorSpace> sRgbSourceSpace::GetColorSpace(IUnknown*)
{
    return StandardRgb();
}

DocSourceSpace::DocSourceSpace(CTheDocument* document)
    : m_imageType(-2), m_cache(DocumentIcmCache::instance(document))
{
}

std::shared_ptr<ColorSpace> DocSourceSpace::GetColorSpace(IUnknown*)
{
    if (!m_cache)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "icm", __LINE__);
    return m_cache->getDocumentSpace(m_imageType);
}

// A null document is allowed here and makes each object sRGB.
ImageSourceSpace::ImageSourceSpace(CTheDocument* document)
    : m_cache(document ? DocumentIcmCache::instance(document) : nullptr)
{
}

namespace {

// The image type tagged on a bitmap element; 0 for anything else.
LONG TaggedImageType(IUnknown* object)
{
    if (!object)
        return 0;
    ComPtr<zorImage::IBitmapImage> element;
    HRESULT hr = object->QueryInterface(zorImage::IID_IBitmapImage,
                                        reinterpret_cast<void**>(element.ReleaseAndGetAddressOf()));
    // An object without the interface is simply no bitmap element and counts as untagged; other
    // failures are raised.
    if (hr == E_NOINTERFACE)
        return 0;
    if (FAILED(hr))
        throw CMyException(hr, "hr", "icm", __LINE__);
    if (!element)
        return 0;
    ComPtr<zorImage::IImage> image;
    hr = object->QueryInterface(zorImage::IID_IImage, reinterpret_cast<void**>(image.ReleaseAndGetAddressOf()));
    if (hr == E_NOINTERFACE)
        return 0;
    if (FAILED(hr))
        throw CMyException(hr, "hr", "icm", __LINE__);
    if (!image)
        return 0;
    BSTR name = SysAllocString(kIcmTransformTag);
    VARIANT value;
    VariantInit(&value);
    hr = image->get_Tag(name, &value);
    SysFreeString(name);
    if (FAILED(hr))
        throw CMyException(hr, "hr", "icm", __LINE__);
    LONG type = 0;
    // An element without a tag leaves the variant empty, which means type 0. A tag holding the
    // text "3" converts to 3, and one that is no number gives a type mismatch and also counts as
    // 0. Other conversion errors are raised, after value is cleared by hand because a VARIANT has
    // no destructor.
    if (value.vt != VT_EMPTY) {
        VARIANT converted;
        VariantInit(&converted);
        hr = VariantChangeType(&converted, &value, 0, VT_I4);
        if (SUCCEEDED(hr))
            type = converted.lVal;
        else if (hr != DISP_E_TYPEMISMATCH) {
            VariantClear(&value);
            throw CMyException(hr, "hr", "icm", __LINE__);
        }
        VariantClear(&converted);
    }
    VariantClear(&value);
    return type;
}

} // namespace

std::shared_ptr<ColorSpace> ImageSourceSpace::GetColorSpace(IUnknown* object)
{
    if (!m_cache)
        return StandardRgb();
    const LONG type = TaggedImageType(object);
    if (type != 0)
        return m_cache->getDocumentSpace(int(type));
    // Untagged objects and those tagged 0 share the cache's default space.
    return m_cache->defaultSpace();
}
