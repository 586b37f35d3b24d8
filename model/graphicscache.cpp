// The content digest of a graphic, from the engine's own writers.
#include "model/graphicscache.h"

#include "platform/com/stream.h"

#include <QCryptographicHash>

namespace {
bool IsZero(const GraphicDigest& digest)
{
    for (BYTE b : digest)
        if (b)
            return false;
    return true;
}

// The bitmap's bytes as its save-to-stream operation writes them.
bool SavedBytes(zorImage::IBitmap* bitmap, LONG format, LONG bits, LONG option, QByteArray* bytes)
{
    ComPtr<zorImage::IBitmap3> saver;
    if (FAILED(bitmap->QueryInterface(zorImage::IID_IBitmap3, reinterpret_cast<void**>(saver.GetAddressOf()))) || !saver)
        return false;
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStream(QByteArray(), stream.GetAddressOf())))
        return false;
    if (FAILED(saver->SaveToStream(stream.Get(), format, bits, option)))
        return false;
    *bytes = MemoryStreamBytes(stream.Get());
    return true;
}
} // namespace

const GraphicDigest& Graphic::GetDigest() const
{
    if (!IsZero(m_digest) || m_kind != Raster || !m_bitmap)
        return m_digest;
    QByteArray image;
    if (!SavedBytes(m_bitmap.Get(), zorImage::FormatJpeg, 0, 2, &image))
        return m_digest;
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(image);
    const std::int32_t colour = m_maskColour;
    md5.addData(reinterpret_cast<const char*>(&colour), sizeof colour);
    if (m_mask) {
        QByteArray mask;
        if (!SavedBytes(m_mask.Get(), zorImage::FormatPng, 0, -1, &mask))
            return m_digest;
        md5.addData(mask);
    }
    const QByteArray result = md5.result();
    std::copy(result.begin(), result.end(), m_digest.begin());
    return m_digest;
}
