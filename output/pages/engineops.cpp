// The engine's calling rules: creation, error raising and the element ids.
#include "output/pages/engineops.h"

#include "platform/com/activation.h"
#include "zorimage/olerun.h"

#include <cstring>

namespace engine {

ComPtr<IUnknown> CreateObject(REFCLSID clsid)
{
    ComPtr<IUnknown> object;
    Check(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
          IID_IUnknown);
    if (!object)
        RaiseError(E_POINTER, IID_IUnknown);
    Check(OleRun(object.Get()), IID_IUnknown);
    return object;
}

GUID GetId(zorImage::IImage* image)
{
    GUID id{};
    if (!image)
        RaiseError(E_POINTER, zorImage::IID_IImage);
    Check(image->get_Id(&id), zorImage::IID_IImage);
    return id;
}

bool PutId(IUnknown* element, const GUID& id)
{
    ComPtr<zorImage::IImage3> stamped = Query<zorImage::IImage3>(element);
    if (!stamped)
        return false;
    Check(stamped->put_Id(id), zorImage::IID_IImage3);
    return true;
}

GUID IdOfDigest(const unsigned char digest[16])
{
    GUID id;
    static_assert(sizeof(GUID) == 16, "an element id is 16 bytes");
    std::memcpy(&id, digest, 16);
    return id;
}

VARIANT IndexVariant(LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    return at;
}

ComPtr<zorImage::IImage> ChildAt(zorImage::ICompositeImage* composite, LONG index)
{
    ComPtr<zorImage::IImage> child;
    Check<zorImage::ICompositeImage>(composite->get_Item(IndexVariant(index), child.ReleaseAndGetAddressOf()));
    return child;
}

ComPtr<zorImage::IImageParseItem> ParseItemAt(zorImage::IImageParseItems* items, LONG index)
{
    ComPtr<IUnknown> entry;
    Check<zorImage::IImageParseItems>(items->Item(IndexVariant(index), entry.ReleaseAndGetAddressOf()));
    return Query<zorImage::IImageParseItem>(entry);
}

} // namespace engine
