// The bitmap file.
#include "zorimage/bitmapfile.h"

#include "platform/com/bstr.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"

#include <QBuffer>
#include <QImageReader>

namespace zorImage {

namespace {
const QString kSource = QStringLiteral("zorImage.BitmapFile");
HRESULT Fail(HRESULT hr, const QString& text) { return ReportFailure(hr, IID_IBitmapFile, kSource, text); }

// Also decides what Open accepts: 0 means a format without a code here, and Open refuses the file
// even when Qt has a reader for it, as with GIF.
LONG FormatCode(const QByteArray& format)
{
    if (format == "jpeg" || format == "jpg")
        return 10;
    if (format == "png")
        return 75;
    if (format == "bmp")
        return 2;
    if (format == "tiff" || format == "tif")
        return 3;
    return 0;
}

// Reports a nominal depth, not the storage size: RGBA64 counts as 32, and RGB32, which takes four
// bytes a pixel but has no alpha, falls to the default of 24. So does an invalid format, which the
// reader gives when it cannot tell the format without decoding.
LONG BitsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return 8;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA64:
        return 32;
    default:
        return 24;
    }
}
} // namespace

// Works on locals until the file has been accepted, so a failed Open leaves the members describing
// the file opened before.
HRESULT BitmapFile::Open(BSTR path)
{
    const QString file = BstrToQString(path);
    if (file.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no file name was given"));
    QByteArray data;
    QString error;
    HRESULT hr = codec::ReadFileBytes(file, &data, &error);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("%1: %2").arg(file, error));
    // QBuffer works on data itself, not on a copy, so data has to stay in place while the reader
    // is in use.
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const LONG format = FormatCode(reader.format());
    if (!size.isValid() || format == 0)
        return Fail(ZI_E_UNKNOWNFORMAT, QStringLiteral("%1 is not a picture the engine reads").arg(file));
    m_path = file;
    m_format = format;
    m_width = size.width();
    m_height = size.height();
    m_bits = BitsOf(reader.imageFormat());
    // Qt answers 0 for formats without several pictures and -1 on error; both become 1, so that
    // index 0 stays valid in LoadImage.
    m_count = std::max(reader.imageCount(), 1);
    m_metadata = codec::ReadMetadata(data);
    // Moved last, since the reader and ReadMetadata above still need the bytes.
    m_data = std::move(data);
    return S_OK;
}

// Returns from the method that uses it; the semicolon after the use ends the return statement.
#define ZF_OUT(p)                                                                                                    \
    if (!(p))                                                                                                        \
    return Fail(E_POINTER, QStringLiteral("a result pointer is null"))

// This and the getters below answer the fields as Open left them and do not check that a file is
// open, unlike GetProperty and LoadImage.
HRESULT BitmapFile::get_FileSize(LONG* bytes)
{
    ZF_OUT(bytes);
    *bytes = LONG(m_data.size());
    return S_OK;
}
HRESULT BitmapFile::get_ImageCount(LONG* count)
{
    ZF_OUT(count);
    *count = m_count;
    return S_OK;
}
HRESULT BitmapFile::get_Width(LONG* width)
{
    ZF_OUT(width);
    *width = m_width;
    return S_OK;
}
HRESULT BitmapFile::get_Height(LONG* height)
{
    ZF_OUT(height);
    *height = m_height;
    return S_OK;
}
HRESULT BitmapFile::get_BitsPerPixel(LONG* bits)
{
    ZF_OUT(bits);
    *bits = m_bits;
    return S_OK;
}
HRESULT BitmapFile::get_FileFormat(LONG* format)
{
    ZF_OUT(format);
    *format = m_format;
    return S_OK;
}

HRESULT BitmapFile::GetProperty(LONG tag, VARIANT* value)
{
    ZF_OUT(value);
    // A path that is not empty marks an open file: Open refuses an empty name and sets m_path only
    // on success.
    if (m_path.isEmpty())
        return Fail(E_UNEXPECTED, QStringLiteral("no file is open"));
    return codec::MetadataProperty(m_metadata, tag, value);
}

// Picture 0 is handed to the target as a path; later ones are decoded here from the bytes Open
// kept and passed on as an image.
HRESULT BitmapFile::LoadImage(LONG index, IBitmap* target)
{
    if (!target)
        return Fail(E_POINTER, QStringLiteral("no bitmap to load into"));
    if (m_path.isEmpty())
        return Fail(E_UNEXPECTED, QStringLiteral("no file is open"));
    // Indexes start at 0, so a file of 3 pictures takes 0 to 2.
    if (index < 0 || index >= m_count)
        return Fail(E_INVALIDARG, QStringLiteral("picture %1 is not in the file's %2").arg(index).arg(m_count));
    if (index == 0) {
        BStr path(m_path);
        return target->LoadFile(path.Get(), 0);
    }
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.jumpToImage(index))
        return Fail(ZI_E_CORRUPT, QStringLiteral("picture %1 of %2 cannot be reached").arg(index).arg(m_path));
    // The size is asked again after the jump, because pictures in one file can differ in size and
    // m_width and m_height describe the one Open looked at.
    const QSize size = reader.size();
    // Multiplied in 64 bits, as 50000 by 50000 is 2,500,000,000 and would overflow an int. The
    // check stands before read(), which allocates the pixels.
    if (size.isValid() && qint64(size.width()) * size.height() > PixelBudget())
        return Fail(ZI_E_TOOLARGE, QStringLiteral("picture %1 of %2 is beyond the pixel budget").arg(index).arg(m_path));
    QImage picture = reader.read();
    if (picture.isNull())
        return Fail(ZI_E_CORRUPT, QStringLiteral("picture %1 of %2 cannot be decoded").arg(index).arg(m_path));
    return target->LoadDIB(new QImage(std::move(picture)));
}

} // namespace zorImage
