/*
 * Builds the pack page of one family and answers the image and field requests made of it. Both
 * constructors set familyKey, take over the picture settings and then run Build, which settles the
 * page's image, its folder and the lists of poses. GetFieldValue and FindField hand requests to
 * the base class, and the overrides here supply what depends on the family: pose images, direct
 * fills, images asked for by name and labelled fields. Info sources and pose images stay in maps
 * on the page, so a repeated request can reuse them.
 */
#include "output/packs/packpagefamily.h"

#include "core/md5.h"
#include "document/familyinfosource.h"
#include "document/thedocument.h"

namespace {

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CPackPageFamily::CPackPageFamily(const DocumentPtr& document, const CObjectID& packPage, int pageVersion)
    : CPackPage_(document, packPage, pageVersion)
{
    // Build passes familyKey to its document lookups and fills imageKey only while it is empty, so
    // the key and the picture settings have to be in place before it runs.
    familyKey = record.PageObject.key;
    TakeRecordPicture();
    Build();
}

CPackPageFamily::CPackPageFamily(const DocumentPtr& document, const CTypedObjectID& family, const CTypedObjectID& pageOwner,
                                 const std::pair<QString, QString>& poseAndView, const QString& background,
                                 const CPacks::Layout& pageLayout, const CPacks::Plate& pagePlate, int pageVersion,
                                 const std::map<QString, QString>& texts)
    : CPackPage_(document, pageOwner, pageLayout, pagePlate, pageVersion)
{
    familyKey = family.key;
    TakeNewPagePicture(poseAndView, background, texts);
    Build();
}

CPackPageFamily::~CPackPageFamily() = default;

void CPackPageFamily::Build()
{
    CTheDocument& document = *GetDocument();
    // The folder comes first because the {folder} pose and the list of folder poses below both use
    // this key.
    relatedFolderKey = document.GetFamilyFolder(familyKey).Text();
    // An image that is already set wins. Otherwise the pose decides, and a pose without a picture
    // can leave imageKey empty, which is why it is checked again before it is recorded as a
    // reference.
    if (imageKey.isEmpty()) {
        if (pose.isEmpty())
            imageKey = document.GetFamilyPrimaryImage(familyKey).Text();
        else if (pose == QLatin1String("{folder}"))
            imageKey = document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
        else
            imageKey = document.GetFamilyImageByPose(familyKey, pose).Text();
    }
    posesByKind[OT_FAMILY] = document.GetFamilyImagePoses(familyKey);
    posesByKind[OT_FOLDER] = document.GetFolderImagePoses(CObjectID(relatedFolderKey));
    if (!imageKey.isEmpty())
        m_ownReferences.insert(imageKey);
}

CPage::CacheKey CPackPageFamily::GetCacheKey()
{
    // The folder key takes part because folder images can appear on the page: the same family in
    // another folder must not share a cache entry.
    return ObjectCacheKey("packpagefamily/", {familyKey.Text(), imageKey, view, backgroundKey, relatedFolderKey});
}

QString CPackPageFamily::GetDescription()
{
    CTheDocument* document = GetDocument().get();
    return DescribeObject(document ? document->GetFamilyDisplayName(familyKey) : QString());
}

CInfoSource* CPackPageFamily::OwnSource()
{
    // The reference points at the map's own slot, so the assignment below also stores the new
    // source. The map keeps ownership and the caller gets a plain pointer.
    std::shared_ptr<CFamilyInfoSource>& source = familySources[CObjectID(imageKey)];
    if (!source)
        source = std::make_shared<CFamilyInfoSource>(GetDocument(), familyKey, CObjectID(imageKey));
    return source.get();
}

int CPackPageFamily::PoseSourceKind(int fill) { return fill == 3 ? OT_FOLDER : OT_FAMILY; }

// Resolves one token of a pose list for the given object type. A token that is neither {folder}
// nor in that type's list gives an empty key and leaves no cache entry.
QString CPackPageFamily::PoseTokenImage(int kind, const QString& token)
{
    CTheDocument& document = *GetDocument();
    auto& cache = poseImages[kind];
    const auto found = cache.find(CObjectID(token));
    if (found != cache.end())
        return found->second.Text();
    CObjectID image;
    if (token == QLatin1String("{folder}"))
        image = document.GetFolderPrimaryImage(document.GetFamilyFolder(familyKey));
    else if (posesByKind[kind].count(token))
        image = kind == OT_FOLDER ? document.GetFolderImageByPose(CObjectID(relatedFolderKey), token)
                                  : document.GetFamilyImageByPose(familyKey, token);
    else
        return QString();
    // Also an empty result: a pose no picture carries is not asked again.
    cache[CObjectID(token)] = image;
    return image.Text();
}

QString CPackPageFamily::DirectFillImage(int fill, const QString& chosen, bool poseList)
{
    CTheDocument& document = *GetDocument();
    // Fill 4 falls back to the page's own image only when no pose list was given; a list without a
    // match gives an empty key.
    if (fill == 4)
        return !chosen.isEmpty() ? chosen : poseList ? QString() : imageKey;
    // The folder's primary image stands in, also when no pose of the list was found.
    return !chosen.isEmpty() ? chosen : document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
}

bool CPackPageFamily::NamedImage(const QString& name, QString& key, QString& background)
{
    CTheDocument& document = *GetDocument();
    if (Same(name, "folder"))
        key = document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
    else if (Same(name, "family"))
        key = document.GetFamilyPrimaryImage(familyKey).Text();
    else
        return false;
    background.clear();
    return true;
}

// Returns -1 when the label does not pick out exactly one family, 0 when it does but the request
// has no answer, and 1 when it is answered. With category "A1" and name "code", the field code of
// the family labelled A1 is read; with no category, name itself is the label and the field is
// empty.
int CPackPageFamily::LabelledField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    CTheDocument& document = *GetDocument();
    const QString label = category ? *category : name;
    const QString field = category ? name : QString();
    const CObjectIDList families = relatedFolderKey.isEmpty()
        ? document.FindFamiliesByLabel(label)
        : document.FindFamiliesByLabelInFolder(label, CObjectID(relatedFolderKey));
    // Two families with the same label count as no match, just like none at all. The call to
    // front() relies on this check.
    if (families.size() != 1)
        return -1;
    const CObjectID family = families.front();
    if (extra == IskImage) {
        // The label did match, so a field other than image ends with 0, not -1.
        if (!field.isEmpty() && !Same(field, "image"))
            return 0;
        return AnswerObjectImageElement(document.GetFamilyPrimaryImage(family), flags, value) ? 1 : 0;
    }
    return CFamilyInfoSource(GetDocument(), family).FindField(nullptr, field, flags, value, extra) ? 1 : 0;
}

bool CPackPageFamily::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                                    int flags, VARIANT* value, int kind)
{
    if (kind == IskImage)
        return ObjectImageRequest(parameters, category, name, flags, value);
    return FindField(category, name, flags, value, kind);
}

bool CPackPageFamily::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return ObjectFindField(category, name, flags, value, kind);
}
