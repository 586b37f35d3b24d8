// Test helper: an EXIF block made with libexif put into a JPEG, as a camera writes it.
#pragma once

#include <QByteArray>

#include <libexif/exif-data.h>

#include <cstdlib>

namespace testenv {

// The JPEG with exif saved as an APP1 block right after the start of image; exif is released.
inline QByteArray WithExifBlock(const QByteArray& jpeg, ExifData* exif)
{
    unsigned char* block = nullptr;
    unsigned int size = 0;
    exif_data_save_data(exif, &block, &size);
    QByteArray app1("\xFF\xE1", 2);
    app1.append(char((size + 2) >> 8)).append(char((size + 2) & 0xFF));
    app1.append(reinterpret_cast<const char*>(block), int(size));
    std::free(block);
    exif_data_unref(exif);
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace testenv
