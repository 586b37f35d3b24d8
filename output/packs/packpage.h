// CPackPage: the page of one print-queue entry. It reads the entry's pack page record and holds
// the one page the record's pack type and object type make (an object pack page, a collage, a
// group, composite or image page, wrapped for digital output when the record asks), and forwards
// every page operation to it.
#pragma once

#include "output/packs/packpage_.h"

#include <QCache>
#include <memory>
#include <optional>

class CPackPage : public CPage {
public:
    // Pages shared by the entries of one print run, by the hexadecimal text of their key.
    using PageCache = QCache<QString, std::shared_ptr<CPage>>;

    CPackPage(const DocumentPtr& document, const CObjectID& packPage, int version);
    CPackPage(const DocumentPtr& document, PageCache* cache, const CObjectID& packPage, int version);
    // An object pack page from explicit data, without a record.
    CPackPage(const DocumentPtr& document, const CTypedObjectID& object, const CTypedObjectID& owner,
              const std::pair<QString, QString>& poseAndView, const QString& background, const CPacks::Layout& layout,
              const CPacks::Plate& plate, int version);
    ~CPackPage() override;

    // The held page.
    const std::shared_ptr<CPage>& GetPage() const { return page; }

    CacheKey GetCacheKey() override;
    std::set<int> GetContentKinds() override;
    CTypedObjectID GetOwner() override;
    CTypedObjectID GetPageObject() override;
    QString GetDescription() override;
    QString GetErrorText() override;
    QString GetObjectNumber() override;
    QString GetObjectTag() override;
    QString GetUniqueName() override;
    QString GetColorCorrections() override;
    QString GetDesignName() override;
    QString GetDesignDescription() override;
    QString GetSizeCode() override;
    QString GetPriceCode() override;
    QString GetTypeField() override;
    QString GetProductKey() override;
    QString GetOrderKey() override;
    QString GetOrderItemKey() override;
    QString GetComponentNumber() override;
    QString GetCustomerKey() override;
    bool IsMultiSubject() override;
    bool IsMultiItem() override;
    bool IsMemberSelected() override;
    int GetPageCount() override;
    int GetCurrentPage() override;
    void SetCurrentPage(int index) override;
    void SelectPageByObject(const CTypedObjectID& object) override;
    void ClearPageObject() override;
    int GetCopies() override;
    bool IsValid() override;
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    bool IsFillable() override;
    void FillItems() override;
    bool HasRoom() override;
    bool CanFill() override;
    bool ProcessNextItem(int* progress = nullptr) override;
    void ProcessAllItems() override;
    void Refresh() override;
    bool HasPendingItems() override;
    bool IsArranged() override;
    bool IsMemberPage() override;
    CCutMarks GetCutMarks() override;
    bool UsesItemLayout() override;
    int GetDesignVersion() override;
    void Render(RenderDevice& device, int part, RenderPageContext context) override;
    std::set<QString> GetOwnReferences() override;
    void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited) override;
    void AddInfoSource(const std::shared_ptr<CInfoSource>& source) override;
    std::shared_ptr<CPage> GetPageForArea(std::int32_t number, const QString& name, const InfoSourceParameters& tags) override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    bool IsMultiple() override;
    void Reset() override;
    bool Next() override;
    void ReleaseCurrent() override;

private:
    CPage& Held() const;
    // The held page with this entry's member selected again: a group or composite page shared
    // through a print run's cache carries the selection of the entry made last.
    CPage& Selected() const;

    std::shared_ptr<CPage> page;
    // A group or composite page, which entries of one print run may share.
    bool shared = false;
    // The member this entry shows; none after ClearPageObject (the generic page).
    std::optional<CTypedObjectID> selection;
};

// The key under which a print run shares a composite page: MD5 of "composite/" and NUL, the
// composite key, the version key between two commas when there is one, and the specialize text,
// as 32 lower-case hexadecimal digits.
QString CompositePageCacheKey(const QString& composite, const QString& versionKey, const QString& specialize);
// The same for a group page, with its version number after the key.
QString GroupPageCacheKey(const QString& group, std::int32_t version, const QString& specialize);
// Whether a record's digital output wraps its page in a download page.
bool WrapsForDownload(const CPackPageRecord& record);
// Whether a queue page is an object pack page whose holes want the object's picture while the
// object has none: it would print with its holes empty.
bool PageLacksPicture(CPage& page);
