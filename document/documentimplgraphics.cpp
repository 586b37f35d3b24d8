// What both back ends share of the graphics: finding a graphic's file by name and loading it,
// cached until the file changes on disk.
#include "document/documentimpl.h"

#include "document/imagebitmaps.h"
#include "model/graphicscache.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>

namespace {

// "graphic/" with its terminating zero, then the path as UTF-16LE.
GraphicDigest FileGraphicKey(const QString& path)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData("graphic/", 9);
    for (QChar c : path) {
        const char bytes[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
        md5.addData(bytes, 2);
    }
    const QByteArray result = md5.result();
    GraphicDigest digest{};
    std::memcpy(digest.data(), result.constData(), digest.size());
    return digest;
}

} // namespace

QString CTheDocumentImpl::FindGraphicFile(const QString& name) const
{
    const QString path = GetGraphicFilePath(name);
    if (!path.isEmpty())
        return path;
    for (const char* extension : {"JPG", "JPEG", "PNG", "TIF"}) {
        // Either spelling of the extension, as a Windows site would find it.
        for (const QString& spelled : {QString::fromLatin1(extension), QString::fromLatin1(extension).toLower()}) {
            const QString found = GetGraphicFilePath(name + QLatin1Char('.') + spelled);
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

Graphic CTheDocumentImpl::GetGraphic(const CObjectID& graphic, int flags)
{
    const QString name = graphic.Text();
    const QString path = FindGraphicFile(name);
    if (path.isEmpty())
        return Graphic();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Graphic();
    const QDateTime written = QFileInfo(file).lastModified();
    file.close();
    if (!written.isValid())
        return Graphic();
    const ULONGLONG stamp = ULONGLONG(written.toMSecsSinceEpoch());

    GraphicsCache& cache = GetGraphicsCache(flags != 0 ? 1 : 0);
    if (cache.Contains(name) && cache.GetStamp(name) == stamp)
        return cache.Find(name).graphic;

    const GraphicDigest key = FileGraphicKey(path);
    Graphic loaded;
    ComPtr<zorImage::IBitmap> bitmap;
    if (SUCCEEDED(LoadBitmapFile(path, 0, std::addressof(bitmap))) && bitmap) {
        loaded = Graphic(bitmap.Get(), key);
    } else {
        ComPtr<zorImage::IGraphicObject> vector = CreateGraphicObject();
        if (!vector)
            return Graphic();
        BStr bpath(path);
        if (vector->LoadFile(bpath.Get(), 0) != S_OK)
            return Graphic();
        loaded = Graphic(vector.Get(), key);
    }
    cache.Put(name, GraphicsCache::ENTRY(loaded, name, path), stamp);
    return loaded;
}
