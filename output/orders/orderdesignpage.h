// What the order header page and the order item strip page share: a design of one set of the
// design library, filled from the page's own fields into three part images kept for the page's
// life, with its size, cut marks, texts and a cache key of what it shows.
#pragma once

#include "output/pages/page.h"

#include <array>

class CDesignSet;

class COrderDesignPage : public CPage {
public:
    ~COrderDesignPage() override;

    CacheKey GetCacheKey() override;
    QString GetDescription() override;
    QString GetTypeField() override;
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    CCutMarks GetCutMarks() override;
    CDesigns* GetDesigns() override { return m_designs; }

    const QString& GetID() const { return m_id; }
    const QString& GetDesignNameText() const { return m_designName; }

protected:
    enum SetKind { HeaderSet, ItemStripSet };
    // designs null: the document's library.
    COrderDesignPage(const DocumentPtr& document, const QString& id, const QString& designName, CDesigns* designs,
                     SetKind set, const char* keyPrefix, const char* sourceFile);

    const DocumentPtr& OrderDocument() const { return m_orderDocument; }
    // The page's design set; null without a library.
    CDesignSet* GetSet();
    bool HasDesign();
    ComPtr<zorImage::IImage> BuildPartImage(int variant);

private:
    DocumentPtr m_orderDocument;
    CDesigns* m_designs = nullptr;
    QString m_designName;
    QString m_id;
    SetKind m_set;
    const char* m_keyPrefix;
    const char* m_sourceFile;
    std::array<ComPtr<zorImage::IImage>, 3> m_parts;
};
