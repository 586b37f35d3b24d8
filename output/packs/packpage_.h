// CPackPage_: the base of the object pack pages (family, folder, image, subject). It resolves the
// page's pack layout and plate, settles the design version, builds the page's compositions part by
// part from the layout and plate, and answers the fields of the product, package, page texts,
// owner's customer, page image and pack.
#pragma once

#include "design/packs.h"
#include "document/packpagerecord.h"
#include "output/pages/page.h"

#include <QString>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CMD5;

class CPackPage_ : public CPage {
public:
    // The build state of one part of the page.
    struct PartState {
        int part = 0;
        bool done = false;
        bool collecting = false;
        ComPtr<zorImage::IImage> image;
        ComPtr<zorImage::IImage> plateImage;
        std::map<QString, ComPtr<zorImage::IImage>> pageImages;
        std::map<QString, ComPtr<zorImage::IImage>> altPageImages;
        std::map<QString, ComPtr<zorImage::IImage>> imagesByKey;
        std::map<QString, ComPtr<zorImage::IImage>> imagesByKey2;
        bool buildingPlate = false;
        std::set<QString> platesInProgress;
    };

    ~CPackPage_() override;

    CacheKey GetCacheKey() override = 0;
    std::set<int> GetContentKinds() override = 0;
    CTypedObjectID GetOwner() override { return owner; }
    CTypedObjectID GetPageObject() override = 0;
    QString GetDescription() override = 0;
    QString GetErrorText() override { return errorText; }
    // The page image's position within its type, its path and its colour corrections.
    QString GetObjectNumber() override;
    QString GetObjectTag() override;
    QString GetColorCorrections() override;
    QString GetDesignName() override { return layout.name; }
    QString GetDesignDescription() override { return layout.description; }
    QString GetSizeCode() override { return layout.sizeCode; }
    QString GetPriceCode() override { return layout.priceCode; }
    QString GetTypeField() override { return typeText; }
    // The layout's key text.
    QString GetProductKey() override { return layoutText3; }
    QString GetOrderKey() override { return record.OrderKey; }
    QString GetOrderItemKey() override { return record.OrderItemKey; }
    // The record's sequence number plus one.
    QString GetComponentNumber() override { return QString::number(record.Sequence + 1); }
    bool IsValid() override { return errorText.isEmpty(); }
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    // Item processing over the sub-pages: any has items, reset, ready, done.
    bool IsFillable() override;
    void FillItems() override;
    bool HasRoom() override;
    bool CanFill() override;
    bool ProcessNextItem(int* progress = nullptr) override;
    void ProcessAllItems() override;
    CCutMarks GetCutMarks() override;
    int GetDesignVersion() override { return version; }
    // The image keys the page needs: its own, its object sub-pages' and those the fields of its
    // layout's forms ask for; each page is walked once per visit.
    void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited) override;

    // The sub-pages whose items the page processes; none by default.
    virtual std::vector<std::shared_ptr<CPage>> GetSubPages();
    // Cut marks added to the layout's; none by default.
    virtual CCutMarks GetExtraCutMarks();

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    const CPacks::Layout& GetLayout() const { return layout; }
    const CPacks::Plate& GetPlate() const { return plate; }
    const CPackPageRecord& GetRecord() const { return record; }

protected:
    // From the queue's record of the pack page.
    CPackPage_(const DocumentPtr& document, const CObjectID& packPage, int version);
    // From explicit data, without a record.
    CPackPage_(const DocumentPtr& document, const CTypedObjectID& owner, const CPacks::Layout& layout,
               const CPacks::Plate& plate, int version);

    // Feeds the owner, layout, plate and version into a cache key.
    void AddKeyData(CMD5& md5) const;
    ComPtr<zorImage::IImage> GetPlateImage(int part, ComPtr<zorImage::IImage>& pageImage);
    bool IsLandscape(int part, ComPtr<zorImage::IImage>& plateImage, ComPtr<zorImage::IImage>& pageImage);
    // The page's own image in the view (empty: the page's view), with or without its background.
    ComPtr<zorImage::IImage> GetPageImage(PartState& state, const QString& view, int extra, bool withBackground);
    // The part's plate composition when it has one, else the page image with background.
    ComPtr<zorImage::IImage> GetHoleImage(PartState& state, const QString& view, int extra);
    // The design library's pack definitions of the job.
    const CPacks& GetPackDefinitions() const;
    PartState& GetPartState(int part);

    // The base lookups the object pages call by category.
    bool FindCustomerField(const QString& name, VARIANT* value, int extra);
    bool FindImageField(const QString& name, VARIANT* value, int extra);
    bool FindPackField(const QString& name, VARIANT* value, int extra);
    bool FindRelativeFileField(const QString& name, int flags, VARIANT* value, int extra);

    QString errorText;
    int subPageIndex = 0;
    QString layoutKey;
    QString plateKey;
    CPackPageRecord record;
    int version = 0;
    CTypedObjectID owner;
    QString typeText;
    QString layoutText3;
    CPacks::Layout layout;
    CPacks::Plate plate;
    QString pose, view;
    QString imageKey;
    QString backgroundKey, relatedFolderKey, relatedFamilyKey;
    std::map<int, std::set<QString>> posesByKind;
    std::map<QString, QString> pageTexts;
    std::map<int, std::unique_ptr<PartState>> parts;
    bool fieldMissed = false;
    PartState* currentPart = nullptr;
    std::set<QString> usedPlateDesigns;
    // What the last visit collected: the page's own keys and its sub-pages'.
    std::set<QString> collectedKeys;

private:
    void Settle();
    bool ProductField(const QString& name, VARIANT* value);
    bool RecordField(const QString& name, VARIANT* value);
    QString ObjectTextInSet(const CObjectID& set);
};

// The text the "package" and "product" fields answer: "[code] name", either part left out when empty.
QString BracketedCodeText(const QString& code, const QString& name);
// Colour corrections as "I+2/C0/R-1/G0/B0/S+3".
QString ColorCorrectionText(int intensity, int contrast, int red, int green, int blue, int saturation);
// The path a ".\" name of a layout field stands for: the layout file's folder, one backslash and
// the rest of the name; empty when the name is not such a name, climbs out of the folder or the
// layout file has no folder.
QString RelativeLayoutPath(const QString& layoutFile, const QString& name);
