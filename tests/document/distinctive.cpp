// Distinct engine objects for the forwarding cases: a bitmap made through the engine's classes,
// and an image item that only stands for itself.
#include "tests/document/distinctive.h"

#include "platform/com/activation.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

using namespace zorImage;

namespace {
// Every method refused: the forwarding cases only hand the object through.
class StandInImage : public ComObject<zorImage::IImage> {
public:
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
};
} // namespace

template <> ComPtr<zorImage::IBitmap> Distinctive<ComPtr<zorImage::IBitmap>>(int)
{
    zorImage::RegisterEngineClasses();
    ComPtr<IUnknown> unknown;
    CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (unknown)
        OleRun(unknown);
    return unknown.As<zorImage::IBitmap>();
}

template <> ComPtr<zorImage::IImage> Distinctive<ComPtr<zorImage::IImage>>(int)
{
    return ComPtr<zorImage::IImage>(MakeCom<StandInImage>().Get());
}

// The engine makes no bitmap-image elements yet, so a graphic cannot be built: the empty one.
template <> Graphic Distinctive<Graphic>(int)
{
    return Graphic();
}
