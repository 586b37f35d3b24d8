// DocumentIcmCache: standard spaces by number and the job's stored profiles, per image type.
#include "document/documenticmcache.h"

#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "core/myexception.h"
#include "document/thedocument.h"
#include "platform/com/stream.h"

namespace {

// Both the lookup and the attaching in instance() use this name, which is what keeps it to one
// cache per document.
const char kProperty[] = "DocumentIcmCache";

// Pushes the profile the document stores for an image type into a profile's stream.
class StoredProfileReader : public ColorProfile::ProfileReader {
public:
    StoredProfileReader(const CTheDocument* document, int imageType) : m_document(document), m_imageType(imageType) {}
    // The document writes to a COM stream and the profile reads from its own, so the bytes pass
    // through a memory stream in between. Either failure throws before anything reaches out.
    void stream(ColorProfile::ProfileStream& out) override
    {
        ComPtr<IStream> sink;
        if (FAILED(CreateMemoryStream(QByteArray(), sink.ReleaseAndGetAddressOf())))
            throw CMyException(E_OUTOFMEMORY, "E_OUTOFMEMORY", "icm", __LINE__);
        if (!m_document->GetColorProfileData(sink.Get(), m_imageType))
            throw CMyException(E_FAIL, "E_FAIL", "icm", __LINE__);
        const QByteArray bytes = MemoryStreamBytes(sink.Get());
        out.write(bytes.constData(), std::size_t(bytes.size()));
    }

private:
    const CTheDocument* m_document;
    int m_imageType;
};

} // namespace

// The document is also the QObject parent, so Qt deletes the cache along with it and nobody else
// has to own the pointer.
DocumentIcmCache::DocumentIcmCache(CTheDocument* document) : QObject(document), m_document(document) {}

DocumentIcmCache* DocumentIcmCache::instance(CTheDocument* document)
{
    if (!document)
        return nullptr;
    const QVariant held = document->property(kProperty);
    if (held.isValid()) {
        QObject* object = nullptr;
        if (held.canConvert<DocumentIcmCache*>())
            object = held.value<DocumentIcmCache*>();
        else if (held.canConvert<QObject*>())
            object = held.value<QObject*>();
        // A property that is already set is never replaced; the cast gives null if its object is
        // not a DocumentIcmCache.
        return qobject_cast<DocumentIcmCache*>(object);
    }
    static const int registered = qRegisterMetaType<DocumentIcmCache*>("DocumentIcmCache*");
    Q_UNUSED(registered);
    auto* cache = new DocumentIcmCache(document);
    QObject::connect(document, &TheDocumentSignals::fileClosed, cache, &DocumentIcmCache::fileClosed);
    QObject::connect(document, &TheDocumentSignals::icmChanged, cache, &DocumentIcmCache::icmChanged);
    document->setProperty(kProperty, QVariant::fromValue(cache));
    return cache;
}

std::shared_ptr<ColorSpace> DocumentIcmCache::getDocumentSpace(int imageType)
{
    // The lookup makes an empty entry for a new type. Empty counts as not cached, so a call after
    // a failure asks the document again.
    std::shared_ptr<ColorSpace>& entry = m_spaces[imageType];
    if (entry)
        return entry;
    const int number = m_document->GetColorProfileID(imageType);
    if (number == 0)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "icm", __LINE__);
    // The number selects the source: 0 is an error, -1 means unmanaged, -2 the profile stored in
    // the job, and other values a standard space.
    if (number == -1) {
        // The empty entry made above is removed, so size() does not count it. The reference entry
        // is invalid from here on.
        m_spaces.erase(imageType);
        return nullptr;
    }
    std::shared_ptr<ColorSpace> space;
    if (number == -2) {
        StoredProfileReader reader(m_document, imageType);
        space = ColorSpace::FromProfile(std::make_shared<ColorProfile>(reader));
    } else {
        space = ColorSpace::FromStandard(number);
    }
    m_spaces[imageType] = space;
    return space;
}

std::shared_ptr<ColorSpace> DocumentIcmCache::defaultSpace()
{
    if (!m_default)
        m_default = ColorSpace::sRGB();
    return m_default;
}

void DocumentIcmCache::clear()
{
    // Spaces handed out earlier stay usable through their shared pointers; only the next request
    // builds a new one.
    m_spaces.clear();
}

void DocumentIcmCache::fileClosed()
{
    clear();
}

void DocumentIcmCache::icmChanged()
{
    clear();
}
