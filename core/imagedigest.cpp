// GetImageDigest: MD5 over the stored scan lines, written as a 22-character key text.
#include "core/imagedigest.h"

#include "core/base64.h"
#include "core/md5.h"

#include <QImage>

QString GetImageDigest(const QImage& image)
{
    CMD5 md5;
    for (int y = 0; y < image.height(); ++y)
        md5.Update(image.constScanLine(y), size_t(image.bytesPerLine()));
    BYTE digest[16];
    md5.Final(digest);
    std::string text = Base64Encode(digest, sizeof(digest), Base64Alphabet::UrlSafe);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return QString::fromLatin1(text.c_str());
}
