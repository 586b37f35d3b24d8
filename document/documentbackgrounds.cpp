// The document's background operations beyond the forwarders: adding a background from a Qt
// image, and the background raster with the user asked to retry when its file cannot be read.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "document/backgrounderrorhandler.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/stringtable.h"

#include <QBuffer>

namespace {

const StringTableRegistration kDocumentbackgroundsStrings{
    {917, "Cannot access background image file %1!s!"},
};

} // namespace

CObjectID CTheDocument::AddBackgroundImage(const QString& key, const QString& code, const QString& source, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, image.hasAlphaChannel() ? "PNG" : "JPG"))
        THROW_MYEXCEPTION(E_INVALIDARG);
    return AddBackground(key, code, source, bytes);
}

ComPtr<zorImage::IBitmap> CTheDocument::GetBackgroundBitmap(const CObjectID& background, BackgroundErrorHandler* handler)
{
    for (;;) {
        try {
            return Impl()->GetBackgroundBitmap(background, handler);
        } catch (const CMyException& e) {
            if (e.Error() != E_CANNOT_FIND_IMAGE_FILE && e.Error() != E_CANNOT_OPEN_IMAGE_FILE)
                throw;
            const QString message = FormatMessageInserts(LoadString(917), {GetBackgroundName(background)});
            if (!handler || !handler->OnError(message))
                return nullptr;
        }
    }
}
