// The EXIF orientation tag of a picture file, read with libexif.
#include "core/exiforientation.h"

#include <QFile>
#include <libexif/exif-data.h>

int ReadExifOrientation(const QString& path)
{
    ExifData* data = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!data)
        return 0;
    int orientation = 0;
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_ORIENTATION); entry && entry->size >= 2)
        orientation = int(std::int16_t(exif_get_short(entry->data, exif_data_get_byte_order(data))));
    exif_data_unref(data);
    return orientation;
}
