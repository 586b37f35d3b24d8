// Distinct engine objects for the forwarding cases: a bitmap made through the engine's classes,
// and an image item (a bitmap-image element for graphics) that only stands for itself.
#include "tests/document/distinctive.h"

#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

using namespace zorImage;

namespace {
// Every method of the item refused: the forwarding cases only hand the object through.
class StandInImage : public ComObject<IImage, IBitmapImage> {
public:
    HRESULT get_Bitmap(IBitmap** bitmap) override
    {
        *bitmap = m_bitmap.Get();
        if (*bitmap)
            (*bitmap)->AddRef();
        return S_OK;
    }
    HRESULT put_Bitmap(IBitmap* bitmap) override
    {
        m_bitmap = bitmap;
        return S_OK;
    }
    HRESULT get_Id(GUID*) override { return E_UNEXPECTED; }
    HRESULT get_Frame(TZorFrameSize*) override { return E_UNEXPECTED; }
    HRESULT put_Frame(const TZorFrameSize*) override { return E_UNEXPECTED; }
    HRESULT get_Position(TZorPosition*) override { return E_UNEXPECTED; }
    HRESULT put_Position(const TZorPosition*) override { return E_UNEXPECTED; }
    HRESULT get_Mode(LONG*) override { return E_UNEXPECTED; }
    HRESULT put_Mode(LONG) override { return E_UNEXPECTED; }
    HRESULT Parse(IUnknown*, IUnknown*, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override
    {
        return E_UNEXPECTED;
    }
    HRESULT Draw(HDC, const TZorRenderContext*, const TZorFrame*, const TZorClip*, LONG) override { return E_UNEXPECTED; }
    HRESULT Clone(zorImage::IImage**) override { return E_UNEXPECTED; }
    HRESULT put_Tag(BSTR, VARIANT) override { return E_UNEXPECTED; }
    HRESULT get_Tag(BSTR, VARIANT*) override { return E_UNEXPECTED; }
    HRESULT RemoveTag(BSTR) override { return E_UNEXPECTED; }

private:
    ComPtr<IBitmap> m_bitmap;
};
} // namespace

template <> ComPtr<zorImage::IBitmap> Distinctive<ComPtr<zorImage::IBitmap>>(int)
{
    zorImage::RegisterEngineClasses();
    ComPtr<IUnknown> unknown;
    CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (unknown)
        OleRun(unknown.Get());
    return unknown.As<zorImage::IBitmap>();
}

template <> ComPtr<zorImage::IImage> Distinctive<ComPtr<zorImage::IImage>>(int)
{
    return ComPtr<zorImage::IImage>(MakeCom<StandInImage>().Get());
}

// Until the engine makes bitmap-image elements, the graphic's item is a stand-in, registered
// only while the graphic is built so that no other test meets it.
template <> Graphic Distinctive<Graphic>(int seed)
{
    GraphicDigest digest{};
    digest[0] = BYTE(seed);
    digest[1] = BYTE(seed >> 8);
    digest[15] = 0x5A;
    const ComPtr<IBitmap> bitmap = Distinctive<ComPtr<IBitmap>>(seed);
    ComPtr<IUnknown> element;
    if (SUCCEEDED(CoCreateInstance(CLSID_BitmapImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf()))))
        return Graphic(bitmap.Get(), digest);
    CoRegisterBuiltinClass(CLSID_BitmapImage, BuiltinCreatorOf<StandInImage>());
    Graphic graphic(bitmap.Get(), digest);
    CoRevokeBuiltinClass(CLSID_BitmapImage);
    return graphic;
}
