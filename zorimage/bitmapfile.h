// A picture file looked at without decoding it: size, depth, format and page count, its EXIF tags,
// and any of its pictures loaded into a bitmap.
#pragma once

#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <map>

namespace zorImage {

class BitmapFile final : public ComObject<IBitmapFile, IImageMetadata> {
public:
    HRESULT Open(BSTR path) override;
    HRESULT get_FileSize(LONG* bytes) override;
    HRESULT get_ImageCount(LONG* count) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT get_BitsPerPixel(LONG* bits) override;
    HRESULT get_FileFormat(LONG* format) override;
    HRESULT LoadImage(LONG index, IBitmap* target) override;
    // The file's EXIF tags as the bitmap answers them. Sizes and pixels stay as the file stores
    // them: callers turn the picture upright by the orientation themselves, and the PDF writer
    // embeds the file's bytes with the sizes answered here.
    HRESULT GetProperty(LONG tag, VARIANT* value) override;

private:
    QString m_path;
    QByteArray m_data;
    std::map<LONG, QVariant> m_metadata;
    LONG m_count = 0, m_width = 0, m_height = 0, m_bits = 0, m_format = 0;
};

} // namespace zorImage
