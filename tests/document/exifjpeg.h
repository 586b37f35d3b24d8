// Test helper: a JPEG whose EXIF block, written by libexif, carries an orientation.
#pragma once

#include "tests/support/exifblock.h"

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
    return WithExifBlock(jpeg, exif);
}

} // namespace testenv
