// Test helper: a JPEG whose EXIF block, written by libexif, carries an orientation.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <libexif/exif-data.h>

#include <cstdlib>

namespace testenv {

// The picture as a JPEG with an APP1 block of that orientation right after the start of image
// (0: no block at all).
inline QByteArray JpegWithOrientation(const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (orientation == 0)
        return jpeg;
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    entry->tag = EXIF_TAG_ORIENTATION;
    entry->format = EXIF_FORMAT_SHORT;
    entry->components = 1;
    entry->size = 2;
    entry->data = static_cast<unsigned char*>(std::malloc(2));
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_unref(entry);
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
