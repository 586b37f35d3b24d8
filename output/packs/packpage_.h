// CPackPage_: the base of the object pack pages (family, folder, image, subject). It resolves the
// page's pack layout and plate, settles the design version, builds the page's compositions part by
// part from the layout and plate, and answers the fields of the product, package, page texts,
// owner's customer, page image and pack.
#pragma once

#include "design/packs.h"
#include "document/packpagerecord.h"
#include "document/poses.h"
#include "model/details.h"
#include "output/pages/page.h"

#include <QString>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CMD5;
class COrderInfoSource;
class COrderItemInfoSource;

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
    // True when a picture hole of the page asks for the page object's picture and the object has
    // none (no picture matched to it): the page would print with its holes empty.
    bool LacksPicture();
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
    // The page image asked only for the orientation of a layout or plate: no hole wants it, so a
    // missing picture is not counted as wanted.
    ComPtr<zorImage::IImage> GetOrientationImage(PartState& state);
    // Whether an image of the page's picture (imageKey) is landscape: by its frame when the frame
    // has a size of its own; the engine fits a final image to its hole (a frame relative to the
    // parent), so such an image goes by the picture's own size.
    bool IsLandscapePageImage(zorImage::IImage* image) const;
    // The part's plate composition when it has one, else the page image with background.
    ComPtr<zorImage::IImage> GetHoleImage(PartState& state, const QString& view, int extra);
    // The design library's pack definitions of the job.
    const CPacks& GetPackDefinitions() const;
    PartState& GetPartState(int part);
    // The final image of an image use for the part being built (part 0 when none is).
    ComPtr<zorImage::IImage> ObjectImage(const QString& key, const QString& viewCode, int use, const QString& background);

    // What the object pages share: image requests (named images, sub-layout fields, holes) and
    // the text lookup of the folder, family and subject pages.
    bool ObjectImageRequest(const InfoSourceParameters& options, const QString* category, const QString& name, int flags,
                            VARIANT* value);
    bool ObjectFindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra);
    bool HoleImage(const InfoSourceParameters& options, int flags, VARIANT* value);
    bool SubLayoutField(const QString& name, int flags, VARIANT* value);
    // The plate design the name, or else its "@"-expanded form, names; empty when neither does.
    QString PlateDesignName(const QString& name);
    // The plate design instantiated and filled by the page, guarded against containing itself.
    ComPtr<zorImage::IImage> FillPlateDesign(const QString& design, bool landscape, int flags);
    // The element of another object's primary image (a labelled subject or family).
    bool AnswerObjectImageElement(const CObjectID& image, int flags, VARIANT* value);
    // The view code of a view set name; empty when the job has no such set.
    QString ViewCode(const QString& name) const;

    // The object pages' cache key tail: the poses of each kind, the layout's and plate's design
    // keys and the page texts.
    void AddObjectKeyTail(CMD5& md5) const;
    // An object page's cache key: its tag with the terminating zero, the key data, each text
    // followed by ",", and the object pages' tail.
    CacheKey ObjectCacheKey(const char* tag, std::initializer_list<QString> texts) const;
    // The pose, view, picture and background of the page object as the queue's record holds them.
    void TakeRecordPicture();
    // The pose, view, background and page texts of a new page of an object.
    void TakeNewPagePicture(const std::pair<QString, QString>& poseAndView, const QString& background,
                            const std::map<QString, QString>& texts);
    // The object's text, ":" and the layout's (and plate's) description.
    QString DescribeObject(const QString& objectText) const;
    // The owner when there is one, else the page object.
    CTypedObjectID OwnerOr(const CTypedObjectID& pageObject) const;

    // The object pages' own answers to the shared algorithms.
    // The object kind a hole's "fill" takes its poses from.
    virtual int PoseSourceKind(int fill);
    // The image a pose token stands for ("*" is answered by the base); empty when none.
    virtual QString PoseTokenImage(int kind, const QString& token);
    // Whether the fill is filled straight from the pose source, and with which image.
    virtual bool IsDirectFill(int fill);
    virtual QString DirectFillImage(int fill, const QString& chosen, bool poseList);
    // A named image ("folder", "family"): false when the page knows no such name; the key may be empty.
    virtual bool NamedImage(const QString& name, QString& key, QString& background);
    // The page object's own info source; none by default.
    virtual CInfoSource* OwnSource();
    // A field of another object found by label: -1 when no single object carries the label, else
    // the answer (0 or 1).
    virtual int LabelledField(const QString* category, const QString& name, int flags, VARIANT* value, int extra);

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
    std::map<int, PoseSet> posesByKind;
    std::map<QString, QString> pageTexts;
    std::unique_ptr<COrderInfoSource> orderSource;
    std::unique_ptr<COrderItemInfoSource> orderItemSource;
    std::map<int, std::unique_ptr<PartState>> parts;
    bool fieldMissed = false;
    // A hole asked for the page's picture while the page had none.
    bool pictureWanted = false;
    PartState* currentPart = nullptr;
    std::set<QString> usedPlateDesigns;
    CObjectDetails details;
    // What the last visit collected: the page's own keys and its sub-pages', under the text of the
    // cache key the page had then.
    std::set<QString> collectedKeys;
    QString collectedKeyText;

private:
    // The job's pack definitions with its stored pack sets, read once per page.
    mutable std::optional<CPacks> packDefinitions;

    void Settle();
    bool ProductField(const QString& name, VARIANT* value);
    bool RecordField(const QString& name, VARIANT* value);
    QString ObjectTextInSet(const CObjectID& set);
};

// The cache key as 32 upper-case hexadecimal digits, read as a GUID (one 32-bit, two 16-bit and
// eight 8-bit fields).
// The job's pack definitions (the document's stored pack sets), read once into the cache.
const CPacks& LoadPackDefinitions(const DocumentPtr& document, std::optional<CPacks>& definitions);
QString CacheKeyText(const CPage::CacheKey& key);
// A page's cache key from its MD5.
CPage::CacheKey FinishCacheKey(CMD5& md5);
// Cache key feeding: texts as UTF-16LE code units, integers as four little-endian bytes, and one
// ASCII separator byte.
void FeedKeyText(CMD5& md5, const QString& text);
void FeedKeyNumber(CMD5& md5, std::int32_t value);
void FeedKeyByte(CMD5& md5, char byte);
// An image object answered into an info source's value.
bool AnswerImage(VARIANT* value, const ComPtr<zorImage::IImage>& image);
// Whether an image is landscape (wider than high); false for none.
bool IsLandscapeImage(zorImage::IImage* image);

// The text the "package" and "product" fields answer: "[code] name", either part left out when empty.
QString BracketedCodeText(const QString& code, const QString& name);
// Colour corrections as "I+2/C0/R-1/G0/B0/S+3".
QString ColorCorrectionText(int intensity, int contrast, int red, int green, int blue, int saturation);
// The path a ".\" name of a layout field stands for: the layout file's folder, one backslash and
// the rest of the name; empty when the name is not such a name, climbs out of the folder or the
// layout file has no folder.
QString RelativeLayoutPath(const QString& layoutFile, const QString& name);
