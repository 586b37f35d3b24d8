// Engine bitmaps for the document and its back ends.
#include "document/imagebitmaps.h"

#include "core/myexception.h"
#include "document/imagesource.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "zorimage/bitmap.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

zorImage::Bitmap* ImplOf(zorImage::IBitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    zorImage::Bitmap* impl = nullptr;
    if (FAILED(bitmap->QueryInterface(zorImage::IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl))) || !impl)
        return nullptr;
    impl->Release(); // the caller holds its own reference
    return impl;
}

} // namespace

ComPtr<zorImage::IBitmap> MakeBitmap()
{
    ComPtr<zorImage::IBitmap> bitmap;
    const HRESULT hr = CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_INPROC_SERVER, zorImage::IID_IBitmap,
                                        reinterpret_cast<void**>(bitmap.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !bitmap)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    return bitmap;
}

QImage BitmapToQImage(zorImage::IBitmap* bitmap)
{
    if (zorImage::Bitmap* impl = ImplOf(bitmap)) {
        const QImage& pixels = impl->Pixels();
        if (pixels.isNull())
            return QImage();
        return pixels.hasAlphaChannel() ? pixels.convertToFormat(QImage::Format_ARGB32)
                                        : pixels.convertToFormat(QImage::Format_RGB32);
    }
    if (!bitmap)
        return QImage();
    QImage* copy = nullptr;
    if (FAILED(bitmap->GetDIB(&copy)) || !copy)
        return QImage();
    QImage out = *copy;
    delete copy;
    return out;
}

ComPtr<zorImage::IBitmap> BitmapFromQImage(const QImage& image)
{
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    zorImage::Bitmap* impl = ImplOf(bitmap.Get());
    if (!impl || !impl->SetPixels(image))
        THROW_MYEXCEPTION(E_OUTOFMEMORY);
    return bitmap;
}

ComPtr<zorImage::IBitmap> MakeBitmap24(zorImage::IBitmap* source, int budget, bool copyAlways)
{
    if (!source)
        return nullptr;
    LONG width = 0, height = 0;
    ThrowIfFailed(source->get_Width(&width));
    ThrowIfFailed(source->get_Height(&height));
    const QSize target = budget > 0 ? ShrinkSizeToBudget(std::uint32_t(width), std::uint32_t(height), 3, std::uint32_t(budget))
                                    : QSize(int(width), int(height));
    if (!copyAlways && target == QSize(int(width), int(height)))
        return ComPtr<zorImage::IBitmap>(source);
    ComPtr<zorImage::IBitmap> copy = MakeBitmap();
    ThrowIfFailed(copy->Copy(source));
    if (target != QSize(int(width), int(height)))
        ThrowIfFailed(copy->ResizeSmooth(target.width(), target.height(), 0));
    return copy;
}

HRESULT LoadBitmapFile(const QString& path, int fitBytes, ComPtr<zorImage::IBitmap>* bitmap)
{
    *bitmap = nullptr;
    ComPtr<zorImage::IBitmap> loaded = MakeBitmap();
    ThrowIfFailed(loaded->put_Mode(0));
    ThrowIfFailed(loaded->SetPersistOptions(0, 0));
    BStr file(path);
    HRESULT hr = S_OK;
    if (fitBytes > 0) {
        ComPtr<zorImage::IBitmap3> scaled = loaded.As<zorImage::IBitmap3>();
        if (!scaled)
            return E_NOINTERFACE;
        // Decode straight to the draft's size when the header tells the picture's size (one
        // scaled decode instead of a larger decode and a second scale of the large one);
        // otherwise the box a picture of that many bytes fits in whatever its shape. The engine
        // keeps the proportions, so a result a pixel off the draft's size is fitted after.
        const QSize stored = QImageReader(path).size();
        const bool known = stored.isValid() && !stored.isEmpty();
        const LONG side = LONG(std::ceil(std::sqrt(double(fitBytes) / 3.0) * 2.0));
        const QSize fit = known ? ShrinkSizeToBudget(std::uint32_t(stored.width()), std::uint32_t(stored.height()), 3, std::uint32_t(fitBytes))
                                : QSize(int(side), int(side));
        hr = scaled->LoadFileScaled(file.Get(), std::max(1, fit.width()), std::max(1, fit.height()), 24);
        if (SUCCEEDED(hr)) {
            if (!known) {
                *bitmap = MakeBitmap24(loaded.Get(), fitBytes, false);
                return S_OK;
            }
            LONG width = 0, height = 0;
            ThrowIfFailed(loaded->get_Width(&width));
            ThrowIfFailed(loaded->get_Height(&height));
            if (QSize(int(width), int(height)) != fit)
                ThrowIfFailed(loaded->ResizeSmooth(fit.width(), fit.height(), 0));
            *bitmap = loaded;
            return S_OK;
        }
    } else {
        hr = loaded->LoadFile(file.Get(), 24);
    }
    if (FAILED(hr))
        return hr;
    *bitmap = loaded;
    return S_OK;
}

void ApplyImageProcessing(zorImage::IBitmap* bitmap, const CImageProcessing& processing, int direction)
{
    if (!bitmap || processing.orientation == ImageOrientation())
        return;
    zorImage::Bitmap* impl = ImplOf(bitmap);
    if (!impl)
        ThrowIfFailed(E_NOINTERFACE);
    if (!impl->SetPixels(ApplyImageOrientation(impl->Pixels(), processing.orientation, direction)))
        ThrowIfFailed(E_OUTOFMEMORY);
}
