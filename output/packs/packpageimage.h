// CPackPageImage: the pack page of one image: its holes show the image, its fields are the
// image's, its folder's and the page's.
#pragma once

#include "output/packs/packpage_.h"

class CPackPageImage : public CPackPage_ {
public:
    // From a queue record: the record's view and background are the page's (the queued crop and
    // background are kept).
    CPackPageImage(const DocumentPtr& document, const CObjectID& packPage, int version);
    CPackPageImage(const DocumentPtr& document, const CTypedObjectID& image, const CTypedObjectID& owner,
                   const std::pair<QString, QString>& poseAndView, const CPacks::Layout& layout, const CPacks::Plate& plate,
                   int version);
    ~CPackPageImage() override;

    CacheKey GetCacheKey() override;
    std::set<int> GetContentKinds() override { return {1}; }
    CTypedObjectID GetOwner() override { return OwnerOr(GetPageObject()); }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(OT_IMAGE, CObjectID(imageKey)); }
    QString GetDescription() override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    void Build();
    bool ImageHole(const InfoSourceParameters& options, int flags, VARIANT* value);
};
