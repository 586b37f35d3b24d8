// A picture file looked at without decoding it: size, depth, format and page count, and any of
// its pictures loaded into a bitmap.
#pragma once

#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QString>

namespace zorImage {

class BitmapFile final : public ComObject<IBitmapFile> {
public:
    HRESULT Open(BSTR path) override;
    HRESULT get_FileSize(LONG* bytes) override;
    HRESULT get_ImageCount(LONG* count) override;
    HRESULT get_Width(LONG* width) override;
    HRESULT get_Height(LONG* height) override;
    HRESULT get_BitsPerPixel(LONG* bits) override;
    HRESULT get_FileFormat(LONG* format) override;
    HRESULT LoadImage(LONG index, IBitmap* target) override;

private:
    QString m_path;
    QByteArray m_data;
    LONG m_count = 0, m_width = 0, m_height = 0, m_bits = 0, m_format = 0;
};

} // namespace zorImage
