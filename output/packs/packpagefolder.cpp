/*
 * Builds the pack page of one folder and answers image and field requests for it. The constructors
 * set folderKey, take the picture settings and call Build, which picks the page's image and loads
 * the folder's poses. Requests then go through GetFieldValue or FindField to the base class, while
 * PoseTokenImage, NamedImage and OwnSource supply the folder's part. The only object type with a
 * pose list here is the folder itself.
 */
#include "output/packs/packpagefolder.h"

#include "core/md5.h"
#include "document/folderinfosource.h"
#include "document/thedocument.h"

CPackPageFolder::CPackPageFolder(const DocumentPtr& document, const CObjectID& packPage, int pageVersion)
    : CPackPage_(document, packPage, pageVersion)
{
    // Must precede Build, which uses folderKey for every lookup in the document.
    folderKey = record.PageObject.key;
    TakeRecordPicture();
    Build();
}

CPackPageFolder::CPackPageFolder(const DocumentPtr& document, const CTypedObjectID& folder, const CTypedObjectID& pageOwner,
                                 const std::pair<QString, QString>& poseAndView, const QString& background,
                                 const CPacks::Layout& pageLayout, const CPacks::Plate& pagePlate,
                                 const std::map<QString, QString>& texts, int pageVersion)
    : CPackPage_(document, pageOwner, pageLayout, pagePlate, pageVersion)
{
    folderKey = folder.key;
    TakeNewPagePicture(poseAndView, background, texts);
    Build();
}

CPackPageFolder::~CPackPageFolder() = default;

void CPackPageFolder::Build()
{
    CTheDocument& document = *GetDocument();
    // An image already taken over is kept. Without one, an empty pose selects the folder's primary
    // image and any other pose the folder's image for that pose.
    if (imageKey.isEmpty())
        imageKey = (pose.isEmpty() ? document.GetFolderPrimaryImage(folderKey) : document.GetFolderImageByPose(folderKey, pose))
                       .Text();
    posesByKind[OT_FOLDER] = document.GetFolderImagePoses(folderKey);
    // An empty key is not recorded, so the set of references holds no entry for a page without an
    // image.
    if (!imageKey.isEmpty())
        m_ownReferences.insert(imageKey);
}

CPage::CacheKey CPackPageFolder::GetCacheKey()
{
    return ObjectCacheKey("packpagefolder/", {folderKey.Text(), imageKey, view, backgroundKey});
}

QString CPackPageFolder::GetDescription()
{
    CTheDocument* document = GetDocument().get();
    return DescribeObject(document ? document->GetFolderDisplayName(folderKey) : QString());
}

std::shared_ptr<CFolderInfoSource> CPackPageFolder::GetFolderSource(const CObjectID& image)
{
    // A new entry starts as a null pointer, which the test below detects; assigning through the
    // reference stores the source in the map.
    std::shared_ptr<CFolderInfoSource>& source = folderSources[image];
    if (!source)
        source = std::make_shared<CFolderInfoSource>(GetDocument(), folderKey);
    return source;
}

CInfoSource* CPackPageFolder::OwnSource() { return GetFolderSource(CObjectID(imageKey)).get(); }

// The object type is ignored because the folder is the single source of poses on this page. The
// pose list is checked before the cache, so an unknown token costs no document query.
QString CPackPageFolder::PoseTokenImage(int, const QString& token)
{
    if (!posesByKind[OT_FOLDER].count(token))
        return QString();
    const auto found = poseImages.find(CObjectID(token));
    if (found != poseImages.end())
        return found->second.Text();
    const CObjectID image = GetDocument()->GetFolderImageByPose(folderKey, token);
    // An empty result is stored too, which spares a second query for a listed pose that yields no
    // image.
    poseImages[CObjectID(token)] = image;
    return image.Text();
}

bool CPackPageFolder::NamedImage(const QString& name, QString& key, QString& background)
{
    // Folder is the one name known here, in upper or lower case. For any other name key and
    // background stay untouched.
    if (name.compare(QLatin1String("folder"), Qt::CaseInsensitive) != 0)
        return false;
    key = GetDocument()->GetFolderPrimaryImage(folderKey).Text();
    background.clear();
    return true;
}

bool CPackPageFolder::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                                    int flags, VARIANT* value, int kind)
{
    // Image requests need the parameters, which FindField does not receive, so they branch off
    // here.
    if (kind == IskImage)
        return ObjectImageRequest(parameters, category, name, flags, value);
    return FindField(category, name, flags, value, kind);
}

bool CPackPageFolder::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return ObjectFindField(category, name, flags, value, kind);
}
