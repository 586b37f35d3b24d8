// CPackPageItem: the pack page of one subject: images of the subject, its home folder and its
// family, fields of subjects found by label, and the composite pages of the subject shown in the
// layout's page areas.
#pragma once

#include "output/packs/packpage_.h"

#include <tuple>

class CItemInfoSource;

class CPackPageItem : public CPackPage_ {
public:
    CPackPageItem(const DocumentPtr& document, const CObjectID& packPage, int version);
    CPackPageItem(const DocumentPtr& document, const CTypedObjectID& subject, const CTypedObjectID& owner,
                  const std::pair<QString, QString>& poseAndView, const QString& background, const CPacks::Layout& layout,
                  const CPacks::Plate& plate, const std::map<QString, QString>& pageTexts, int version);
    ~CPackPageItem() override;

    CacheKey GetCacheKey() override;
    // The pack page kind and the kinds of the embedded pages.
    std::set<int> GetContentKinds() override;
    CTypedObjectID GetOwner() override { return OwnerOr(GetPageObject()); }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(OT_SUBJECT, subjectKey); }
    QString GetDescription() override;
    std::vector<std::shared_ptr<CPage>> GetSubPages() override;
    CCutMarks GetExtraCutMarks() override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    std::shared_ptr<CPage> GetPageForArea(std::int32_t number, const QString& name, const InfoSourceParameters& tags) override;

    std::shared_ptr<CItemInfoSource> GetItemSource(const CObjectID& image);

    // An embedded page's reference: area number (1 composite, 2 group), page name (the sub-type)
    // and the text of the area's tags.
    using EmbeddedRef = std::tuple<std::int32_t, QString, QString>;
    std::shared_ptr<CPage> GetEmbeddedPage(std::int32_t number, const QString& name, const InfoSourceParameters& tags);
    void PrepareEmbeddedPages();

protected:
    int PoseSourceKind(int fill) override;
    QString PoseTokenImage(int kind, const QString& token) override;
    bool IsDirectFill(int fill) override { return fill == 3 || fill == 4; }
    QString DirectFillImage(int fill, const QString& chosen, bool poseList) override;
    bool NamedImage(const QString& name, QString& key, QString& background) override;
    CInfoSource* OwnSource() override;
    int LabelledField(const QString* category, const QString& name, int flags, VARIANT* value, int extra) override;

    struct PlacedPage {
        CPage* page = nullptr;
        zorImage::TZorFrame frame;
        bool ignoreCutMarks = false;
        // The area's fit mode: 1 fit inside, 2 fill, else the frame as it is.
        std::int32_t fitMode = 0;
    };

    CObjectID subjectKey;
    std::map<CObjectID, std::shared_ptr<CItemInfoSource>> itemSources;
    std::map<int, std::map<CObjectID, CObjectID>> poseImages;
    bool embeddedPrepared = false;
    std::map<EmbeddedRef, std::shared_ptr<CPage>> embeddedPages;
    std::vector<PlacedPage> placedPages;
    bool collectingCutMarks = false;

private:
    void Build();
};

// The text form of an area's tags: name "=" value "|" for each, in name order.
QString OptionsToText(const InfoSourceParameters& tags);
