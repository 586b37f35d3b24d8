// The short digest text of a picture's pixels.
#pragma once

#include <QString>

class QImage;

// MD5 of every scan line as stored (padding included), top line first, in the URL-safe base64
// alphabet without padding: 22 characters.
QString GetImageDigest(const QImage& image);
