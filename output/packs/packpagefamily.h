// CPackPageFamily: the pack page of one family: the family's and its folder's images by pose, and
// the fields of the family and of other families found by label.
#pragma once

#include "output/packs/packpage_.h"

// A forward declaration is enough because the map below holds the sources through shared_ptr; the
// .cpp file includes the full type.
class CFamilyInfoSource;

class CPackPageFamily : public CPackPage_ {
public:
    CPackPageFamily(const DocumentPtr& document, const CObjectID& packPage, int version);
    CPackPageFamily(const DocumentPtr& document, const CTypedObjectID& family, const CTypedObjectID& owner,
                    const std::pair<QString, QString>& poseAndView, const QString& background, const CPacks::Layout& layout,
                    const CPacks::Plate& plate, int version, const std::map<QString, QString>& pageTexts);
    ~CPackPageFamily() override;

    CacheKey GetCacheKey() override;
    std::set<int> GetContentKinds() override { return {1}; }
    CTypedObjectID GetOwner() override { return OwnerOr(GetPageObject()); }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(OT_FAMILY, familyKey); }
    QString GetDescription() override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

protected:
    // Fill 3 takes its poses from the folder's list, any other fill from the family's.
    int PoseSourceKind(int fill) override;
    QString PoseTokenImage(int kind, const QString& token) override;
    // These two fills differ in their fallback inside DirectFillImage: 3 turns to the folder's
    // primary image, 4 to the image of the page.
    bool IsDirectFill(int fill) override { return fill == 3 || fill == 4; }
    QString DirectFillImage(int fill, const QString& chosen, bool poseList) override;
    bool NamedImage(const QString& name, QString& key, QString& background) override;
    CInfoSource* OwnSource() override;
    int LabelledField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    CObjectID familyKey;
    // Kept per image because each source is constructed with both the family and an image.
    std::map<CObjectID, std::shared_ptr<CFamilyInfoSource>> familySources;
    // The outer key is the object type whose poses are asked for, the inner one the pose token
    // wrapped as an object ID. A stored empty image means the document was asked and had none.
    std::map<int, std::map<CObjectID, CObjectID>> poseImages;

private:
    // Runs once, as the last step of each constructor.
    void Build();
};
