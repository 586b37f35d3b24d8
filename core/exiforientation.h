// The EXIF orientation tag (274) of a picture file.
#pragma once

#include <QString>

// The tag's value, 0 when the file has no EXIF block or no orientation in it.
int ReadExifOrientation(const QString& path);
