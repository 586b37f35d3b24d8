// Distinct engine objects for the forwarding cases: a bitmap made through the engine's classes,
// and an image item (a bitmap-image element for graphics) that only stands for itself. An object
// that cannot be made fails the test: an empty one would let any forwarder pass.
#include "tests/document/distinctive.h"

#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

#include <gtest/gtest.h>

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
    const HRESULT made =
        CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (FAILED(made) || !unknown) {
        ADD_FAILURE() << "the engine made no bitmap: " << std::hex << made;
        return {};
    }
    const HRESULT ran = OleRun(unknown.Get());
    if (FAILED(ran)) {
        ADD_FAILURE() << "the engine's bitmap does not run: " << std::hex << ran;
        return {};
    }
    ComPtr<zorImage::IBitmap> bitmap = unknown.As<zorImage::IBitmap>();
    if (!bitmap)
        ADD_FAILURE() << "the engine's bitmap is no IBitmap";
    return bitmap;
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
    if (SUCCEEDED(CoCreateInstance(CLSID_BitmapImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())))) {
        Graphic graphic(bitmap.Get(), digest);
        if (!graphic.GetItem())
            ADD_FAILURE() << "the graphic has no item";
        return graphic;
    }
    CoRegisterBuiltinClass(CLSID_BitmapImage, BuiltinCreatorOf<StandInImage>());
    Graphic graphic(bitmap.Get(), digest);
    CoRevokeBuiltinClass(CLSID_BitmapImage);
    if (!graphic.GetItem())
        ADD_FAILURE() << "the graphic has no item";
    return graphic;
}
