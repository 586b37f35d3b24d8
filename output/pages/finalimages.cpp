// Final-image modes, the program-wide cache of final images and the mode scopes.
#include "output/pages/finalimages.h"

#include "document/thedocument.h"
#include "output/pages/engineops.h"

#include <QCache>
#include <QReadWriteLock>
#include <QWeakPointer>

namespace {

// The cache and registry key a document by address only: they must not keep it open.
DocumentPtr Plain(const DocumentPtr& document) { return DocumentPtr(document.get()); }

struct FinalImageKey {
    QString background;
    QString imageKey;
    QString view;
    int kind = 0;
    DocumentPtr document;

    friend bool operator==(const FinalImageKey& a, const FinalImageKey& b)
    {
        return a.background == b.background && a.imageKey == b.imageKey && a.view == b.view && a.kind == b.kind &&
               a.document == b.document;
    }
};

QByteArray Utf16OrZero(const QString& text)
{
    if (text.isEmpty())
        return QByteArray(1, '\0');
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

uint qHash(const FinalImageKey& key, uint seed = 0)
{
    const CTheDocument* document = key.document.get();
    QByteArray bytes(reinterpret_cast<const char*>(&document), sizeof document);
    bytes += QByteArray(reinterpret_cast<const char*>(key.imageKey.utf16()), key.imageKey.size() * 2);
    bytes += Utf16OrZero(key.view);
    bytes += Utf16OrZero(key.background);
    return ::qHash(bytes, seed);
}

struct CachedImage {
    explicit CachedImage(zorImage::IImage* i) : image(i) {}
    ComPtr<zorImage::IImage> image;
};

constexpr int kCacheCost = 8;

struct Shared {
    QReadWriteLock lock; // non-recursive: never held while a FinalImages may be destroyed
    QMap<DocumentPtr, QWeakPointer<FinalImages>> registry;
    QCache<FinalImageKey, CachedImage> cache{kCacheCost};
};

Shared& Global()
{
    static Shared shared;
    return shared;
}

FinalImageKey KeyOf(const PageImageRef& ref, const QString& background, const DocumentPtr& document)
{
    return FinalImageKey{background, ref.key, ref.view, ref.kind, Plain(document)};
}

} // namespace

FinalImages::FinalImages(const DocumentPtr& document) : m_document(document) {}

FinalImages::~FinalImages()
{
    Flush();
    QWriteLocker locker(&Global().lock);
    const auto found = Global().registry.find(Plain(m_document));
    // A newer object may already stand under the document: only a dead entry is ours.
    if (found != Global().registry.end() && found->isNull())
        Global().registry.erase(found);
}

QSharedPointer<FinalImages> FinalImages::Get(const DocumentPtr& document)
{
    Shared& shared = Global();
    const DocumentPtr key = Plain(document);
    {
        QReadLocker locker(&shared.lock);
        const auto found = shared.registry.constFind(key);
        if (found != shared.registry.constEnd())
            if (QSharedPointer<FinalImages> live = found->toStrongRef())
                return live;
    }
    QWriteLocker locker(&shared.lock);
    const auto found = shared.registry.find(key);
    if (found != shared.registry.end()) {
        if (QSharedPointer<FinalImages> live = found->toStrongRef())
            return live;
        shared.registry.erase(found);
    }
    QSharedPointer<FinalImages> made(new FinalImages(document));
    shared.registry.insert(key, made.toWeakRef());
    return made;
}

int FinalImages::GetMode(int kind) const
{
    const auto own = m_modes.constFind(kind);
    if (own != m_modes.constEnd())
        return own.value();
    return m_modes.value(0, FinalImageRaster);
}

int FinalImages::MatchKind(const QString& imageKey) const
{
    if (!m_document || imageKey.isEmpty())
        return OT_NONE;
    return m_document->GetImageMatchObject(CObjectID(imageKey)).type;
}

bool FinalImages::Lookup(const PageImageRef& ref, const QString& background, ComPtr<zorImage::IImage>& out)
{
    out = nullptr;
    if (GetMode(MatchKind(ref.key)) != FinalImageRasterCached)
        return false;
    // Finding an entry makes it the most recently used, which changes the cache: the write lock.
    QWriteLocker locker(&Global().lock);
    CachedImage* cached = Global().cache.object(KeyOf(ref, background, m_document));
    if (!cached)
        return false;
    out = cached->image;
    return true;
}

void FinalImages::Store(const PageImageRef& ref, const QString& background, zorImage::IImage* image)
{
    if (GetMode(MatchKind(ref.key)) != FinalImageRasterCached)
        return;
    m_cachedEntries = true;
    auto* holder = new CachedImage(image);
    QWriteLocker locker(&Global().lock);
    Global().cache.insert(KeyOf(ref, background, m_document), holder, 1);
}

void FinalImages::UnifyKey(const PageImageRef& ref, zorImage::IImage* element)
{
    ComPtr<zorImage::IImage3> image3 = engine::Query<zorImage::IImage3>(element);
    if (!image3)
        return;
    GUID key{};
    engine::Check<zorImage::IImage>(element->get_Id(&key));
    const auto found = m_keys.constFind(ref);
    if (found == m_keys.constEnd()) {
        m_keys.insert(ref, key);
        return;
    }
    engine::Check<zorImage::IImage3>(image3->put_Id(found.value()));
}

bool FinalImages::PurgeDocument(const DocumentPtr& document)
{
    const DocumentPtr key = Plain(document);
    Shared& shared = Global();
    QWriteLocker locker(&shared.lock);
    bool removed = false;
    for (const FinalImageKey& entry : shared.cache.keys())
        if (entry.document == key)
            removed = shared.cache.remove(entry) || removed;
    return removed;
}

void FinalImages::Flush()
{
    PurgeDocument(m_document);
    m_cachedEntries = false;
}

FinalImageModeScope::Scope::Scope(const DocumentPtr& document, const QMap<int, int>& modes)
    : m_images(FinalImages::Get(document))
{
    m_saved = m_images->m_modes;
    m_images->m_modes = modes;
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it)
        if (it.value() > 0) {
            m_active = true;
            ++m_images->m_scopeCount;
            break;
        }
}

FinalImageModeScope::Scope::~Scope()
{
    if (m_active) {
        if (m_images->m_scopeCount != 0) {
            if (--m_images->m_scopeCount == 0)
                m_images->Flush();
        } else {
            m_images->Flush();
        }
    }
    m_images->m_modes = m_saved;
}

FinalImageModeScope::FinalImageModeScope(const DocumentPtr& document, const QMap<int, int>& modes)
    : m_scope(std::make_shared<Scope>(document, modes))
{
}

FinalImageModeScope FinalImageModeScope::Make(const DocumentPtr& document, int mode)
{
    return FinalImageModeScope(document, QMap<int, int>{{0, mode}});
}
