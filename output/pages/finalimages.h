// Final images per open document: the final-image mode of each match kind, the program-wide
// cache of at most 8 final images, the identity key of each image use, and the scope through
// which a print run switches the modes on while it runs.
#pragma once

#include "document/documentptr.h"
#include "output/pages/pageimageref.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <memory>

// Modes of a match kind: the source of final images and whether they are cached.
enum FinalImageMode : int {
    FinalImageRaster = 0,      // the raw raster, not cached
    FinalImageObject = 1,      // the image object with its corrections, not cached
    FinalImageRasterCached = 2 // the raw raster, cached
};

class FinalImages : public QObject {
public:
    ~FinalImages() override;

    // The document's object, made on first use.
    static QSharedPointer<FinalImages> Get(const DocumentPtr& document);

    int GetMode(int kind) const;
    bool IsObjectMode(int kind) const { return GetMode(kind) == FinalImageObject; }
    const QMap<int, int>& Modes() const { return m_modes; }
    // The match kind of an image: 0 none, 1 folder, 2 subject, 3 miscellaneous, 4 family.
    int MatchKind(const QString& imageKey) const;

    // Whether the cache holds the image use with that background; its image (maybe null) in out.
    bool Lookup(const PageImageRef& ref, const QString& background, ComPtr<zorImage::IImage>& out);
    void Store(const PageImageRef& ref, const QString& background, zorImage::IImage* image);
    // The first identity key recorded for an image use in this document wins.
    void UnifyKey(const PageImageRef& ref, zorImage::IImage* element);
    void Flush();
    // Removes every cached image of the document; whether any was there.
    static bool PurgeDocument(const DocumentPtr& document);
    bool HasCachedEntries() const { return m_cachedEntries; }
    int ScopeCount() const { return m_scopeCount; }

private:
    friend class FinalImageModeScope;
    explicit FinalImages(const DocumentPtr& document);

    DocumentPtr m_document;
    int m_scopeCount = 0;
    QMap<int, int> m_modes;
    bool m_cachedEntries = false;
    QMap<PageImageRef, GUID> m_keys;
};

// Installs a mode table on a document for as long as the last copy of the scope lives.
class FinalImageModeScope {
public:
    FinalImageModeScope(const DocumentPtr& document, const QMap<int, int>& modes);
    // The table {0: mode}.
    static FinalImageModeScope Make(const DocumentPtr& document, int mode);

    class Scope {
    public:
        Scope(const DocumentPtr& document, const QMap<int, int>& modes);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_active = false;
        QMap<int, int> m_saved;
        QSharedPointer<FinalImages> m_images;
    };

private:
    std::shared_ptr<Scope> m_scope;
};
