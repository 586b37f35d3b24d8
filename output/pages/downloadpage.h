// A page wrapped for digital output: the inner page's picture with a download badge on it.
#pragma once

#include "output/pages/page.h"

class CDownloadPage : public CPage {
public:
    CDownloadPage(const DocumentPtr& document, const std::shared_ptr<CPage>& inner);
    ~CDownloadPage() override;

    CacheKey GetCacheKey() override { return m_inner->GetCacheKey(); }
    std::set<int> GetContentKinds() override { return m_inner->GetContentKinds(); }
    CTypedObjectID GetOwner() override { return m_inner->GetOwner(); }
    CTypedObjectID GetPageObject() override { return m_inner->GetPageObject(); }
    QString GetDescription() override { return m_inner->GetDescription(); }
    QString GetErrorText() override { return m_inner->GetErrorText(); }
    QString GetObjectNumber() override { return m_inner->GetObjectNumber(); }
    QString GetObjectTag() override { return m_inner->GetObjectTag(); }
    QString GetUniqueName() override { return m_inner->GetUniqueName(); }
    QString GetColorCorrections() override { return m_inner->GetColorCorrections(); }
    QString GetDesignName() override { return m_inner->GetDesignName(); }
    QString GetDesignDescription() override { return m_inner->GetDesignDescription(); }
    QString GetSizeCode() override { return m_inner->GetSizeCode(); }
    QString GetPriceCode() override { return m_inner->GetPriceCode(); }
    QString GetTypeField() override { return m_inner->GetTypeField(); }
    QString GetProductKey() override { return m_inner->GetProductKey(); }
    bool IsMultiSubject() override { return m_inner->IsMultiSubject(); }
    bool IsMultiItem() override { return m_inner->IsMultiItem(); }
    bool IsMemberSelected() override { return m_inner->IsMemberSelected(); }
    bool IsWholeGroup() override { return m_inner->IsWholeGroup(); }
    int GetPageCount() override { return m_inner->GetPageCount(); }
    int GetCurrentPage() override { return m_inner->GetCurrentPage(); }
    void SetCurrentPage(int index) override { m_inner->SetCurrentPage(index); }
    void SelectPageByObject(const CTypedObjectID& object) override { m_inner->SelectPageByObject(object); }
    void ClearPageObject() override { m_inner->ClearPageObject(); }
    void SetPageObject(const CTypedObjectID& object) override { m_inner->SetPageObject(object); }
    int GetCopies() override { return m_inner->GetCopies(); }
    bool IsValid() override { return m_inner->IsValid(); }
    DesignSize GetPageSize() override { return m_inner->GetPageSize(); }
    ComPtr<zorImage::IImage> GetImage(int part) override;
    bool IsFillable() override { return m_inner->IsFillable(); }
    void FillItems() override { m_inner->FillItems(); }
    bool HasRoom() override { return m_inner->HasRoom(); }
    bool CanFill() override { return m_inner->CanFill(); }
    bool ProcessNextItem(int* progress = nullptr) override { return m_inner->ProcessNextItem(progress); }
    void ProcessAllItems() override { m_inner->ProcessAllItems(); }
    bool UsesItemLayout() override { return m_inner->UsesItemLayout(); }
    int GetDesignVersion() override { return m_inner->GetDesignVersion(); }
    std::set<QString> GetOwnReferences() override { return m_inner->GetOwnReferences(); }
    void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited) override
    {
        m_inner->CollectReferences(references, visited);
    }
    void AddInfoSource(const std::shared_ptr<CInfoSource>& source) override { m_inner->AddInfoSource(source); }
    // Lookups asked of the download page reach the inner page, whose sources it was given.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override
    {
        return m_inner->FindField(category, name, flags, value, kind);
    }
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override
    {
        return m_inner->GetFieldValue(parameters, category, name, flags, value, kind);
    }
    std::int32_t Query(std::int32_t a, std::int32_t b, std::int32_t c) override { return m_inner->Query(a, b, c); }

    // The badge's frame on a page of that size.
    static zorImage::TZorFrame BadgeFrame(const DesignSize& size);

private:
    ComPtr<zorImage::IImage> GetBadge();

    struct Part {
        BYTE a, b;
        ComPtr<zorImage::IImage> picture;
        int Level() const { return b ? 2 : a ? 0 : 1; }
    };

    std::shared_ptr<CPage> m_inner;
    ComPtr<zorImage::IBitmapImage> m_badge;
    bool m_badgeMade = false;
    Part m_parts[3] = {{1, 0, nullptr}, {0, 0, nullptr}, {0, 1, nullptr}};
};

// The bytes of the download badge: a 128 x 128 PNG with alpha, a globe above a downward arrow.
QByteArray DownloadBadgeResource();
