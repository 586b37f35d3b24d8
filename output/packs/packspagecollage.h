// CPacksPageCollage: one printed pack page showing the images of several objects at once (the
// members of a family, the subjects of a folder, chosen images), laid out by a pack layout whose
// holes ask for images by number or for the page's main image.
#pragma once

#include "design/packs.h"
#include "document/packpagerecord.h"
#include "model/details.h"
#include "output/pages/page.h"

#include <QList>
#include <map>
#include <memory>
#include <optional>

// An image key together with the job it comes from. Keeping both lets one list hold images of
// different jobs, where the key alone would not tell which job to read it from.
struct JobImageID {
    QVariant jobId;
    CObjectID key;
};

// The page keeps one Part for each part number in parts, while objects, images, record and
// numberText are shared by all parts. Most description getters only hand out these members, so
// they are right only once a constructor has filled them.
class CPacksPageCollage : public CPage {
public:
    // Starts from a stored pack page key alone. The two constructors below take the page's
    // objects, number, owner, layout and plate from the caller instead.
    CPacksPageCollage(const DocumentPtr& document, const CObjectID& packPage);
    CPacksPageCollage(const DocumentPtr& document, const CTypedObjectID& pageObject, const QList<JobTypedObjectID>& objects,
                      int number, const CTypedObjectID& owner, const CPacks::Layout& layout, const CPacks::Plate& plate,
                      int version);
    // Takes objects as plain typed keys, without the job ids that JobTypedObjectID carries.
    CPacksPageCollage(const DocumentPtr& document, const CTypedObjectID& pageObject, const CTypedKeyList& objects, int number,
                      const CTypedObjectID& owner, const CPacks::Layout& layout, const CPacks::Plate& plate, int version);
    ~CPacksPageCollage() override;

    JobImageID idImage(const JobTypedObjectID& ref, const QString& pose);
    QList<JobImageID> GetObjectImages(const QList<JobTypedObjectID>& objects);

    CacheKey GetCacheKey() override;
    // The set holds 1 whatever the page shows, an empty collage included.
    std::set<int> GetContentKinds() override { return {1}; }
    // Returns pageObject and not the member called owner. The two are separate constructor
    // arguments, so they must not be swapped.
    CTypedObjectID GetOwner() override { return pageObject; }
    QString GetDescription() override;
    QString GetObjectNumber() override { return numberText; }
    QString GetObjectTag() override { return numberText; }
    // With an empty numberText the name is just "Collage", so such pages share one name.
    QString GetUniqueName() override { return QStringLiteral("Collage") + numberText; }
    QString GetTypeField() override { return layout.name; }
    QString GetProductKey() override { return layout.key; }
    QString GetOrderKey() override { return record.OrderKey; }
    QString GetOrderItemKey() override { return record.OrderItemKey; }
    // Sequence counts from 0 and the shown number from 1: a Sequence of 0 gives "1".
    QString GetComponentNumber() override { return QString::number(record.Sequence + 1); }
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    CCutMarks GetCutMarks() override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    // This getter and the three after it return references to members: copy the value if it must
    // outlive the page.
    const QList<JobTypedObjectID>& GetObjects() const { return objects; }
    const QList<JobImageID>& GetImages() const { return images; }
    const CObjectID& GetCommonFolder() const { return commonFolder; }
    const QString& GetNumberText() const { return numberText; }

private:
    // The working state of one part. failed is kept apart from image because a null image alone
    // cannot tell a part not yet built from one that could not be built.
    struct Part {
        int part = 0;
        bool failed = false;
        ComPtr<zorImage::IImage> image;
        JobImageID mainImage;
        QList<JobImageID> images;
        bool design = false;
        int nextIndex = 0;
    };

    void UpdateCommonFolder();
    void AddUsedImages();
    void BuildPart(Part& part);
    void CollectPartImages(Part& part);
    bool FindObjectField(int index, const InfoSourceParameters& options, const QString& name, int flags, VARIANT* value,
                         int extra);
    bool FindOwnerField(const QString& name, int flags, VARIANT* value, int extra);
    bool FindPackField(const QString& name, VARIANT* value, int extra);
    std::shared_ptr<CInfoSource> MakeSource(const DocumentPtr& document, const CTypedObjectID& object);

    CPackPageRecord record;
    int version = 0;
    CTypedObjectID pageObject;
    QList<JobTypedObjectID> objects;
    JobImageID mainImage;
    QString mainPose;
    QList<JobImageID> images;
    CObjectID commonFolder;
    QString numberText;
    CTypedObjectID owner;
    // Held by value, as is plate: GetTypeField and GetProductKey read this member and need no
    // lookup in packDefinitions.
    CPacks::Layout layout;
    // Empty until first filled; mutable so that a const method can fill it.
    mutable std::optional<CPacks> packDefinitions;
    CPacks::Plate plate;
    std::shared_ptr<CInfoSource> ownerSource;
    // Tells a source not yet made from one that was made and came out null, which ownerSource
    // alone cannot.
    bool ownerSourceMade = false;
    std::map<std::tuple<QString, int, QString>, std::shared_ptr<CInfoSource>> objectSources;
    // Inserting into a std::map leaves its other elements where they are, so a Part pointer stays
    // valid while more parts are added. A vector or hash map with open addressing would not keep
    // this.
    std::map<int, Part> parts;
    CObjectDetails details;
    // Does not own its Part. A pointer into parts dangles once that element is erased or the map
    // cleared.
    Part* currentPart = nullptr;
};

// The collage number in base 32 (digits 0-9 and A-V); empty for 0.
QString FormatCollageNumber(std::uint32_t number);
// The members of a family collage in family order: member number, first sort text, name key and
// second sort text; unchanged when no one family owns them.
CTypedKeyList SortFamilyMembers(CTheDocument& document, const CTypedObjectID& pageObject, const CTypedKeyList& members);
// Brings a plain typed key list into the element type that the objects member uses.
QList<JobTypedObjectID> MakeJobTypedObjectIDs(const CTypedKeyList& list);
