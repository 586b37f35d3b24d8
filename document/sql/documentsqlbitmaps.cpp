// The database back end's engine bitmaps in and out of the streams of stored pictures.
#include "document/sql/documentsql.h"

#include "document/imagebitmaps.h"
#include "platform/com/stream.h"

// The image arrives as an IBitmap3 and is handed on through its plain IBitmap interface; a null
// from LoadImageFromStream is passed on as null.
ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadBitmapFromStream(IStream* stream)
{
    ComPtr<zorImage::IBitmap3> bitmap = LoadImageFromStream(stream);
    return bitmap ? bitmap.As<zorImage::IBitmap>() : nullptr;
}

// Only the IBitmap3 interface can write a stream here, so a null bitmap, or one that yields no
// IBitmap3, gives false before the stream is touched.
bool CTheDocumentSQL::SaveBitmapToStream(ComPtr<zorImage::IBitmap> bitmap, IStream* stream, int option)
{
    ComPtr<zorImage::IBitmap3> bitmap3 = bitmap ? bitmap.As<zorImage::IBitmap3>() : nullptr;
    // Gives up the method's own reference before encoding; bitmap3 keeps the object alive.
    bitmap = nullptr;
    return bitmap3 && SUCCEEDED(bitmap3->SaveToStream(stream, zorImage::FormatJpeg, 0, option));
}

bool CTheDocumentSQL::SaveImageThroughTempFile(zorImage::IBitmap* object, IStream* stream)
{
    return SaveThroughTempFile(object, stream, zorImage::FormatStored, 0, -1);
}

ComPtr<zorImage::IBitmap> CTheDocumentSQL::LoadBitmapFromBytes(const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    if (bytes.isEmpty() || FAILED(CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf())))
        return nullptr;
    return LoadBitmapFromStream(stream.Get());
}

// An empty array stands for a null object, a failed stream or a failed save alike, and
// LoadBitmapFromBytes turns it back into null.
QByteArray CTheDocumentSQL::SaveImageToBytes(zorImage::IBitmap* object)
{
    ComPtr<IStream> stream;
    if (!object || FAILED(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf())))
        return QByteArray();
    if (!SaveImageThroughTempFile(object, stream.Get()))
        return QByteArray();
    return MemoryStreamBytes(stream.Get());
}
