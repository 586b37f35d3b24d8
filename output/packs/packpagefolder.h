// CPackPageFolder: the pack page of one folder (a class print): the folder's images by pose and
// the folder's fields.
#pragma once

#include "output/packs/packpage_.h"

// Declared only, since this header uses the type just inside shared_ptr.
class CFolderInfoSource;

class CPackPageFolder : public CPackPage_ {
public:
    CPackPageFolder(const DocumentPtr& document, const CObjectID& packPage, int version);
    CPackPageFolder(const DocumentPtr& document, const CTypedObjectID& folder, const CTypedObjectID& owner,
                    const std::pair<QString, QString>& poseAndView, const QString& background, const CPacks::Layout& layout,
                    const CPacks::Plate& plate, const std::map<QString, QString>& pageTexts, int version);
    ~CPackPageFolder() override;

    CacheKey GetCacheKey() override;
    std::set<int> GetContentKinds() override { return {1}; }
    CTypedObjectID GetOwner() override { return OwnerOr(GetPageObject()); }
    // Built from folderKey on each call, so it is valid as soon as the constructor has set the
    // key.
    CTypedObjectID GetPageObject() override { return CTypedObjectID(OT_FOLDER, folderKey); }
    QString GetDescription() override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    // The folder's info source, made on first use.
    std::shared_ptr<CFolderInfoSource> GetFolderSource(const CObjectID& image);

protected:
    // The kind argument has no effect: tokens are looked up among the folder's poses whatever is
    // passed.
    QString PoseTokenImage(int kind, const QString& token) override;
    // On success key receives the folder's primary image, which may be empty, and background is
    // cleared.
    bool NamedImage(const QString& name, QString& key, QString& background) override;
    CInfoSource* OwnSource() override;

    // Set by the constructors before Build runs; the methods here do not change it afterwards, and
    // the caches below depend on that.
    CObjectID folderKey;
    std::map<CObjectID, std::shared_ptr<CFolderInfoSource>> folderSources;
    // Maps pose tokens to images. One level is enough because there is one pose list, and entries
    // are never dropped while the page lives.
    std::map<CObjectID, CObjectID> poseImages;

private:
    // Expects folderKey, pose and imageKey to be set already.
    void Build();
};
