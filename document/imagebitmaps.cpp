// Engine bitmaps for the document and its back ends.
#include "document/imagebitmaps.h"

#include "core/base64.h"
#include "core/myexception.h"
#include "document/imagesource.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/stream.h"
#include "platform/system/tempfiles.h"
#include "zorimage/bitmap.h"
#include "zorimage/enginecalls.h"
#include "model/bmpcalckey.h"
#include "model/imagesrecord.h"
#include "zorimage/olerun.h"

#include <QBuffer>
#include <QFile>
#include <QCryptographicHash>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace {

// Makes, loads, shrinks, saves and fingerprints the engine's bitmaps. Objects are created through
// COM and started with OleRun before use. Where direct access to the pixels is needed, the code
// asks the bitmap for the engine's own class; some functions fall back to the public interface
// when that class is not behind it, others fail. Errors leave in three ways, as exceptions, as
// HRESULTs or as null and false, so check which one a function uses before calling it.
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

// An engine object of the class, created and running; a failure of either is thrown as a ComError.
ComPtr<IUnknown> CreateRunning(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        throw ComError(hr);
    hr = OleRun(unknown.Get());
    if (FAILED(hr))
        throw ComError(hr);
    return unknown;
}

} // namespace

ComPtr<zorImage::IBitmap> MakeBitmap()
{
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !object)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    hr = OleRun(object.Get());
    if (FAILED(hr))
        ThrowIfFailed(hr);
    ComPtr<zorImage::IBitmap> bitmap = object.As<zorImage::IBitmap>();
    if (!bitmap)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    return bitmap;
}

ComPtr<zorImage::IBitmap> MakeBitmapIfOffered()
{
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(zorImage::CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown,
                                  reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    // Success without an object is turned into an error, so OleRun below is not reached with null.
    if (SUCCEEDED(hr) && !object)
        hr = E_POINTER;
    ThrowIfFailed(hr);
    ThrowIfFailed(OleRun(object.Get()));
    return object.As<zorImage::IBitmap>();
}

QImage BitmapToQImage(zorImage::IBitmap* bitmap)
{
    if (zorImage::Bitmap* impl = ImplOf(bitmap)) {
        const QImage& pixels = impl->Pixels();
        if (pixels.isNull())
            return QImage();
        // Pixels may be in another format inside the engine; callers get 32 bits either way, and
        // the alpha format only where there is alpha to keep.
        return pixels.hasAlphaChannel() ? pixels.convertToFormat(QImage::Format_ARGB32)
                                        : pixels.convertToFormat(QImage::Format_RGB32);
    }
    if (!bitmap)
        return QImage();
    // GetDIB hands over a heap image that the caller must delete.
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

ComPtr<zorImage::IBitmap> MakeBitmap(zorImage::IBitmap* source, int budget, int bytesPerPixel, int bits, bool copyAlways)
{
    if (!source)
        return nullptr;
    try {
        LONG width = 0, height = 0;
        if (FAILED(source->get_Width(&width)) || FAILED(source->get_Height(&height)))
            return nullptr;
        const QSize size{int(width), int(height)};
        const QSize target = budget > 0 && bytesPerPixel > 0
                                 ? ShrinkSizeToBudget(std::uint32_t(width), std::uint32_t(height), std::uint32_t(bytesPerPixel),
                                                      std::uint32_t(budget))
                                 : size;
        // Both sides must get smaller. If the budget turned 2000 by 1 into 1000 by 1, the height
        // would be unchanged and the source would count as needing no resize.
        const bool shrink = target.width() < size.width() && target.height() < size.height();
        // The result is then the source itself with one more reference, so a change made to it
        // shows in the source. Callers that go on to edit the result need copyAlways.
        if (!shrink && !copyAlways)
            return ComPtr<zorImage::IBitmap>(source);
        ComPtr<zorImage::IBitmap> copy = MakeBitmap();
        if (FAILED(copy->Copy(source)))
            return nullptr;
        if (shrink) {
            const HRESULT hr = ResizeDraftOnlyOption() ? copy->Resize(target.width(), target.height(), bits)
                                                       : copy->ResizeSmooth(target.width(), target.height(), bits);
            if (FAILED(hr))
                return nullptr;
        }
        return copy;
    } catch (...) {
        // Callers test for null: a bitmap the engine cannot make is no error of theirs.
        return nullptr;
    }
}

ComPtr<zorImage::IBitmap> MakeBitmap24(zorImage::IBitmap* source, int budget, bool copyAlways)
{
    return MakeBitmap(source, budget, 3, 0, copyAlways);
}

// A budget of 1,200,000 bytes allows 1,200,000 pixels here, but 400,000 in MakeBitmap24.
ComPtr<zorImage::IBitmap> MakeBitmap8(zorImage::IBitmap* source, int budget, bool copyAlways)
{
    return MakeBitmap(source, budget, 1, 8, copyAlways);
}

ComPtr<zorImage::IBitmap3> LoadImageFromStream(IStream* stream)
{
    if (!stream)
        return nullptr;
    // Only a stream known to be empty is turned away here; one that cannot tell its size is still
    // tried.
    STATSTG stat{};
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) && stat.cbSize.QuadPart == 0)
        return nullptr;
    ComPtr<zorImage::IBitmap3> bitmap = MakeBitmap().As<zorImage::IBitmap3>();
    if (!bitmap)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    if (FAILED(bitmap->put_Mode(0)) || FAILED(bitmap->LoadFromStream(stream, 0)))
        return nullptr;
    return bitmap;
}

bool WriteImageToTempFile(zorImage::IBitmap* bitmap, IStream* target, int quality)
{
    if (!bitmap || !target)
        return false;
    LONG format = zorImage::FormatPng;
    LONG option = 0;
    VARIANT_BOOL alpha = VARIANT_FALSE;
    ThrowIfFailed(bitmap->HasAlpha(&alpha));
    // Alpha outranks the quality, as JPEG has no alpha channel: quality 90 with alpha is written
    // as a 32-bit PNG, without it as a 24-bit JPEG with option 91.
    if (quality != 0 && alpha == VARIANT_FALSE) {
        format = zorImage::FormatJpeg;
        option = quality + 1;
    }
    // The engine's 24 bits drop the alpha channel: a cut-out is written with it.
    return SaveThroughTempFile(bitmap, target, format, alpha != VARIANT_FALSE ? 32 : 24, option);
}

bool SaveThroughTempFile(zorImage::IBitmap* bitmap, IStream* target, LONG format, LONG bits, LONG option)
{
    if (!bitmap || !target)
        return false;
    // The engine's own bitmaps encode in memory the bytes the file would hold.
    if (zorImage::Bitmap* impl = ImplOf(bitmap)) {
        QByteArray bytes;
        const HRESULT hr = impl->EncodeFileBytes(format, bits, option, &bytes);
        // Only E_NOTIMPL leads on to the temporary file. Any other failure ends here, and a short
        // write counts as one.
        if (hr != E_NOTIMPL) {
            if (FAILED(hr))
                return false;
            ULONG written = 0;
            return SUCCEEDED(target->Write(bytes.constData(), ULONG(bytes.size()), &written)) && written == ULONG(bytes.size());
        }
    }
    const QString path = CreateTempFile(QString(), QStringLiteral("~jq"));
    if (path.isEmpty())
        return false;
    // The temporary file goes however the copy ends.
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{path};
    if (FAILED(bitmap->SaveFile(BStr(path).Get(), format, bits, option)))
        return false;
    // Declared after remove, so it is destroyed first: the file is closed before it is deleted,
    // and Windows may refuse to delete a file that is open.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (;;) {
        const QByteArray chunk = file.read(65536);
        // An empty block means either the end or a read error, and error() tells them apart. A
        // file of 150,000 bytes arrives as 65,536, 65,536 and 18,928 bytes, then an empty block.
        // On failure the target may already hold part of the bytes.
        if (chunk.isEmpty())
            return file.error() == QFileDevice::NoError;
        ULONG written = 0;
        if (FAILED(target->Write(chunk.constData(), ULONG(chunk.size()), &written)) || written != ULONG(chunk.size()))
            return false;
    }
}

// Failures to read the picture come back as an HRESULT, but failures to create or set up the
// bitmap are thrown, so callers must be ready for both. The result is assigned only on success.
HRESULT LoadBitmapFile(const QString& path, int fitBytes, ComPtr<zorImage::IBitmap>* bitmap)
{
    *bitmap = nullptr;
    ComPtr<zorImage::IBitmap> loaded = MakeBitmap();
    ThrowIfFailed(loaded->put_Mode(0));
    ThrowIfFailed(loaded->SetPersistOptions(0, 0));
    BStr file(path);
    if (fitBytes <= 0) {
        const HRESULT hr = loaded->LoadFile(file.Get(), 24);
        if (FAILED(hr))
            return hr;
        *bitmap = loaded;
        return S_OK;
    }
    zorImage::Bitmap* impl = ImplOf(loaded.Get());
    if (!impl)
        return E_NOINTERFACE;
    // One decode straight to the size the budget gives the picture's own (the decoder reads that
    // from the header it parses anyway): no larger decode, and no second scale of a larger one.
    const HRESULT hr = impl->LoadFileSized(
        file.Get(),
        [fitBytes](const QSize& size) {
            // Three bytes a pixel match the 24 bits asked for below and the count MakeBitmap24
            // uses, so both steps work to the same budget.
            return ShrinkSizeToBudget(std::uint32_t(size.width()), std::uint32_t(size.height()), 3, std::uint32_t(fitBytes));
        },
        24);
    if (FAILED(hr))
        return hr;
    // The engine's own stored form is read whole: it is fitted here; anything else is at size.
    ComPtr<zorImage::IBitmap> fitted = MakeBitmap24(loaded.Get(), fitBytes, false);
    // MakeBitmap24 swallows the engine's error and answers null, so a fixed code stands in for it.
    if (!fitted)
        return E_CANNOT_CREATE_BITMAP;
    *bitmap = fitted;
    return S_OK;
}

// Builds a temporary image record from the stored fields, so the record's own reader does the
// decoding and the two stay in step.
ImageProcessing CImageProcessing::Decode() const
{
    CImageRecord record;
    record.flags = ImageFlagImageProcessing;
    record.orientation = orientation;
    record.lutBlob = lutBlob;
    // A sharpen blob of exactly six bytes holds three 16-bit words and is first rewritten in the
    // record's form; any other length is passed on as it is.
    record.sharpenBlob = sharpenBlob.size() == 6 ? SharpenValuesBlob(SharpenValuesFromWords(sharpenBlob)) : sharpenBlob;
    return GetImageProcessing(record);
}

CImageProcessing CImageProcessing::Encode(const ImageProcessing& processing)
{
    CImageRecord record;
    SetImageProcessing(record, processing);
    CImageProcessing stored;
    stored.orientation = record.orientation;
    stored.lutBlob = record.lutBlob;
    stored.sharpenBlob = record.sharpenBlob;
    return stored;
}

CSharpenValues SharpenValuesFromWords(const QByteArray& words)
{
    CSharpenValues values;
    // Too short a blob gives the default values instead of reading past its end.
    if (words.size() < 6)
        return values;
    // Low byte first: 2C 01 reads as 300 and FF FF as -1. The quint8 casts matter because char may
    // be signed, and a low byte of 80 would then fill the high bits with ones.
    auto word = [&words](int i) { return std::int16_t(quint8(words[2 * i]) | (quint8(words[2 * i + 1]) << 8)); };
    values.on = word(0) != 0;
    values.kernel = word(1);
    values.strength = word(2);
    return values;
}

void ApplyImageProcessing(zorImage::IBitmap* bitmap, const CImageProcessing& processing, int direction)
{
    if (!bitmap || !processing.IsSet())
        return;
    // A negative direction takes back the orientation only; the tone table and the sharpening are
    // left in the picture. It needs the engine's own class and raises E_NOINTERFACE for any other
    // bitmap.
    if (direction < 0) {
        if (processing.orientation == ImageOrientation())
            return;
        zorImage::Bitmap* impl = ImplOf(bitmap);
        if (!impl)
            ThrowIfFailed(E_NOINTERFACE);
        if (!impl->SetPixels(ApplyImageOrientation(impl->Pixels(), processing.orientation, direction)))
            ThrowIfFailed(E_OUTOFMEMORY);
        return;
    }
    // Clears the thread's COM error object, so one left by an earlier call cannot be mistaken for
    // the cause of a failure here.
    SetErrorInfo(0, nullptr);
    if (!ApplyImageProcessing(static_cast<IUnknown*>(bitmap), processing.Decode()))
        engine::RaiseError(E_FAIL, zorImage::IID_IBitmap2);
}

ComPtr<zorImage::IGraphicObject> CreateGraphicObject()
{
    ComPtr<IUnknown> unknown = CreateRunning(zorImage::CLSID_GraphicObject);
    return unknown.As<zorImage::IGraphicObject>();
}

ComPtr<zorImage::IImage> CreateBitmapImage(zorImage::IBitmap* bitmap)
{
    ComPtr<IUnknown> unknown = CreateRunning(zorImage::CLSID_BitmapImage);
    // Both interfaces belong to one object: the bitmap is set through the first, and the second is
    // returned and keeps the object alive.
    ComPtr<zorImage::IBitmapImage> element = unknown.As<zorImage::IBitmapImage>();
    ComPtr<zorImage::IImage> image = unknown.As<zorImage::IImage>();
    if (!element || !image)
        throw ComError(E_NOINTERFACE);
    ThrowIfFailed(element->put_Bitmap(bitmap));
    return image;
}

bool CalcBitmapKey(zorImage::IBitmap* image, QCryptographicHash* digest)
{
    if (!image)
        return false;
    // The engine hands the rows over, three bytes a pixel (blue, green, red), and the key
    // processor digests each row's bytes.
    QCryptographicHash own(QCryptographicHash::Md5);
    // Attach takes over the reference that new starts with; adding another would leak the
    // processor. Without a caller's digest the hash is discarded, and the call only tells whether
    // the raster can be read.
    auto processor = ComPtr<CBmpCalcKey>::Attach(new CBmpCalcKey(digest ? digest : &own));
    const HRESULT hr = image->Process(static_cast<zorImage::IBitmapProcess*>(processor.Get()), 1);
    // Success alone is not enough: a call that handed over no rows has added nothing to the
    // digest, and GetBitmapKey must then use the PNG form.
    return SUCCEEDED(hr) && processor->RowArrived();
}

QString GetBitmapKey(zorImage::IBitmap* image)
{
    if (!image)
        return QString();
    QCryptographicHash digest(QCryptographicHash::Md5);
    const QImage picture = BitmapToQImage(image);
    // The size goes first, so pictures of one colour and the same pixel count keep apart.
    const std::int32_t size[2] = {picture.width(), picture.height()};
    // A white picture of 2 by 6 and one of 3 by 4 both feed 36 equal raster bytes; only these
    // eight bytes differ.
    digest.addData(reinterpret_cast<const char*>(size), int(sizeof size));
    if (!CalcBitmapKey(image, &digest)) {
        // Drops the size and any rows already added, so the key depends on the PNG alone. The PNG
        // header carries the width and height, so the size need not be added again.
        digest.reset();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        digest.addData(png);
    }
    const QByteArray bytes = digest.result();
    // The MD5 has 16 bytes, 128 bits, which take 22 characters at six bits each.
    return QString::fromLatin1(GuidToKeyText(bytes.constData()));
}
