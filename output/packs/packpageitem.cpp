/*
 * Builds the pack page of one subject, including the composite and group pages embedded in its
 * layout. Build settles the page's image and the related folder and family, and the overrides use
 * these to answer pose, name and label requests. Embedded pages are created by GetEmbeddedPage and
 * owned by embeddedPages; PrepareEmbeddedPages reads the layout's areas once and notes in
 * placedPages where each page goes. GetSubPages, GetContentKinds and GetExtraCutMarks all depend
 * on that preparation and start it themselves.
 */
#include "output/packs/packpageitem.h"

#include "core/md5.h"
#include "core/zorframe.h"
#include "design/designs.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/group.h"
#include "model/groupnames.h"
#include "output/composites/compositepage.h"
#include "output/packs/packslayout.h"
#include "output/pages/grouppage.h"
#include "output/pages/render.h"
#include "platform/com/variant.h"

#include <algorithm>
#include <set>

using namespace zorImage;

namespace {

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A missing tag and one that cannot be converted both count as false, so a bad value in a layout
// does not stop the page.
bool TagBool(const InfoSourceParameters& tags, const char* name)
{
    const auto found = tags.constFind(QString::fromLatin1(name));
    if (found == tags.constEnd())
        return false;
    Variant converted;
    if (FAILED(VariantChangeType(&converted, &found.value(), 0, VT_BOOL)))
        return false;
    return converted.boolVal == VARIANT_TRUE;
}

// Returns an empty text for a missing or unconvertible tag; GetEmbeddedPage reads that as no
// version given.
QString TagText(const InfoSourceParameters& tags, const char* name)
{
    const auto found = tags.constFind(QString::fromLatin1(name));
    if (found == tags.constEnd())
        return QString();
    Variant converted;
    if (FAILED(VariantChangeType(&converted, &found.value(), 0, VT_BSTR)))
        return QString();
    return BstrToQString(converted.bstrVal);
}

// The groups of a sub-type that show the subject: those whose rows name it first, then those of
// its home folder and its other folders. Neither back end answers this yet, so the page asks the
// groups themselves.
std::vector<CObjectID> SubjectGroups(CTheDocument& document, const CObjectID& subject, const QString& subType)
{
    std::vector<CObjectID> named;
    std::vector<CObjectID> ofFolders;
    std::set<QString> folders;
    // The home folder is added separately and the set removes the duplicate if the other folders
    // contain it too.
    if (const CObjectID home = document.GetSubjectHomeFolder(subject); !home.IsEmpty())
        folders.insert(home.Text());
    for (const CObjectID& folder : document.GetSubjectFolders(subject))
        folders.insert(folder.Text());
    for (const CObjectID& group : document.GetGroups()) {
        // The sub-type is compared first, so the rows are read just for groups that can qualify.
        if (document.GetGroupHeader(group).SubType != subType)
            continue;
        const CGroupNames rows = document.GetGroupRows(group);
        bool names = false;
        // The outer condition is needed because the break below leaves only the inner loop;
        // together they end the search at the first row naming the subject.
        for (int list = 0; list < rows.GetListCount() && !names; ++list)
            for (const CGroupName& name : rows.GetList(list).Names)
                if (name.Type == CGroupName::TypeSubject && name.SubjectID.Text() == subject.Text()) {
                    names = true;
                    break;
                }
        // A group goes into one of the two lists at most. One that names the subject and also
        // belongs to its folder counts as naming it, so it cannot appear twice.
        if (names)
            named.push_back(group);
        else if (folders.count(document.GetGroupFolder(group).Text()))
            ofFolders.push_back(group);
    }
    // Appending keeps the order of GetGroups within each part. If groups 1 and 3 match by folder
    // and 2 names the subject, the result is 2, 1, 3.
    named.insert(named.end(), ofFolders.begin(), ofFolders.end());
    return named;
}

// The composites of a sub-type that show the subject: those that name it themselves first, then
// those that show it through a folder. Neither back end answers this yet, so the page asks the
// composites themselves.
std::vector<CObjectID> SubjectComposites(CTheDocument& document, const CObjectID& subject, const QString& subType)
{
    std::vector<CObjectID> named;
    std::vector<CObjectID> ofFolders;
    for (const CObjectID& composite : document.GetComposites()) {
        // Contains decides whether the composite shows the subject at all; the loop below only
        // finds out whether it lists the subject itself.
        if (document.GetCompositeHeader(composite).SubType != subType
            || !document.GetCompositeSubjects(composite).Contains(subject))
            continue;
        bool names = false;
        for (const CObjectID& listed : document.GetCompositeObjects(composite).includedSubjects)
            if (listed.Text() == subject.Text()) {
                names = true;
                break;
            }
        (names ? named : ofFolders).push_back(composite);
    }
    named.insert(named.end(), ofFolders.begin(), ofFolders.end());
    return named;
}

} // namespace

// Writes the tags as key=value| pairs, such as "static=1|version=B|". GetEmbeddedPage uses the
// text as part of its lookup key. A value that cannot be converted is written as empty, but its
// key still appears.
QString OptionsToText(const InfoSourceParameters& tags)
{
    QString text;
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        Variant converted;
        const QString value = SUCCEEDED(VariantChangeType(&converted, &it.value(), 0, VT_BSTR))
            ? BstrToQString(converted.bstrVal)
            : QString();
        text += it.key() + QLatin1Char('=') + value + QLatin1Char('|');
    }
    return text;
}

CPackPageItem::CPackPageItem(const DocumentPtr& document, const CObjectID& packPage, int pageVersion)
    : CPackPage_(document, packPage, pageVersion)
{
    // The subject must be known before Build, which derives the folder, the family and the pose
    // lists from it.
    subjectKey = record.PageObject.key;
    TakeRecordPicture();
    Build();
}

CPackPageItem::CPackPageItem(const DocumentPtr& document, const CTypedObjectID& subject, const CTypedObjectID& pageOwner,
                             const std::pair<QString, QString>& poseAndView, const QString& background,
                             const CPacks::Layout& pageLayout, const CPacks::Plate& pagePlate,
                             const std::map<QString, QString>& texts, int pageVersion)
    : CPackPage_(document, pageOwner, pageLayout, pagePlate, pageVersion)
{
    subjectKey = subject.key;
    TakeNewPagePicture(poseAndView, background, texts);
    Build();
}

CPackPageItem::~CPackPageItem() = default;

void CPackPageItem::Build()
{
    CTheDocument& document = *GetDocument();
    // Both related keys are needed below for the {folder} and {family} poses and for the pose
    // lists, so they are looked up first.
    relatedFolderKey = document.GetSubjectHomeFolder(subjectKey).Text();
    relatedFamilyKey = document.GetSubjectFamily(subjectKey).Text();
    // The pose is used only when no image was taken over. The two braced tokens select the primary
    // image of the related folder or family; any other pose is looked up on the subject.
    if (imageKey.isEmpty()) {
        if (pose.isEmpty())
            imageKey = document.GetSubjectPrimaryImage(subjectKey).Text();
        else if (pose == QLatin1String("{folder}"))
            imageKey = document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
        else if (pose == QLatin1String("{family}"))
            imageKey = document.GetFamilyPrimaryImage(CObjectID(relatedFamilyKey)).Text();
        else
            imageKey = document.GetSubjectImageByPose(subjectKey, pose).Text();
    }
    // One list for each object type that PoseSourceKind can return; PoseTokenImage rejects a token
    // missing from the list of its type.
    posesByKind[OT_SUBJECT] = document.GetSubjectImagePoses(subjectKey);
    posesByKind[OT_FOLDER] = document.GetFolderImagePoses(CObjectID(relatedFolderKey));
    posesByKind[OT_FAMILY] = document.GetFamilyImagePoses(CObjectID(relatedFamilyKey));
    if (!imageKey.isEmpty())
        m_ownReferences.insert(imageKey);
}

CPage::CacheKey CPackPageItem::GetCacheKey()
{
    // Folder and family are included because their images and fields can show on the page, so a
    // change of either must lead to a different key.
    return ObjectCacheKey("packpageitem/", {subjectKey.Text(), imageKey, view, backgroundKey, relatedFolderKey, relatedFamilyKey});
}

QString CPackPageItem::GetDescription()
{
    CTheDocument* document = GetDocument().get();
    return DescribeObject(document ? document->GetSubjectDisplayName(subjectKey) : QString());
}

std::shared_ptr<CItemInfoSource> CPackPageItem::GetItemSource(const CObjectID& image)
{
    // The slot is created on first access and filled through the reference, so the map and the
    // caller share ownership of the source.
    std::shared_ptr<CItemInfoSource>& source = itemSources[image];
    if (!source)
        source = std::make_shared<CItemInfoSource>(GetDocument(), subjectKey);
    return source;
}

CInfoSource* CPackPageItem::OwnSource() { return GetItemSource(CObjectID(imageKey)).get(); }

int CPackPageItem::PoseSourceKind(int fill)
{
    return fill == 3 ? OT_FOLDER : fill == 4 ? OT_FAMILY : OT_SUBJECT;
}

// The braced tokens are answered before the pose list is checked, since they stand for primary
// images and need not be listed. They also bypass the cache.
QString CPackPageItem::PoseTokenImage(int kind, const QString& token)
{
    CTheDocument& document = *GetDocument();
    if (token == QLatin1String("{folder}"))
        return document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
    if (token == QLatin1String("{family}"))
        return document.GetFamilyPrimaryImage(CObjectID(relatedFamilyKey)).Text();
    if (!posesByKind[kind].count(token))
        return QString();
    // Separate caches per object type are required: the same pose token can mean different images
    // for the subject, its folder and its family.
    auto& cache = poseImages[kind];
    const auto found = cache.find(CObjectID(token));
    if (found != cache.end())
        return found->second.Text();
    const CObjectID image = kind == OT_FOLDER ? document.GetFolderImageByPose(CObjectID(relatedFolderKey), token)
        : kind == OT_FAMILY                   ? document.GetFamilyImageByPose(CObjectID(relatedFamilyKey), token)
                                              : document.GetSubjectImageByPose(subjectKey, token);
    // An empty image is cached as well, so a listed pose without a picture is queried once.
    cache[CObjectID(token)] = image;
    return image.Text();
}

// The order of preference is the chosen image, then nothing if a pose list was given, then a
// primary image: the folder's for fill 3, the family's for any other fill.
QString CPackPageItem::DirectFillImage(int fill, const QString& chosen, bool poseList)
{
    if (!chosen.isEmpty())
        return chosen;
    if (poseList)
        return QString();
    CTheDocument& document = *GetDocument();
    return (fill == 3 ? document.GetFolderPrimaryImage(CObjectID(relatedFolderKey))
                      : document.GetFamilyPrimaryImage(CObjectID(relatedFamilyKey)))
        .Text();
}

bool CPackPageItem::NamedImage(const QString& name, QString& key, QString& background)
{
    CTheDocument& document = *GetDocument();
    if (Same(name, "folder"))
        key = document.GetFolderPrimaryImage(CObjectID(relatedFolderKey)).Text();
    else if (Same(name, "family"))
        key = document.GetFamilyPrimaryImage(CObjectID(relatedFamilyKey)).Text();
    else
        return false;
    // The named image is shown with the page's own background.
    background = backgroundKey;
    return true;
}

// The result has three states: -1 if the label does not identify exactly one subject, 0 if it does
// but there is no answer, 1 if there is one. When a category is present it is the label and name
// is the field. The search is limited to the home folder if the subject has one.
int CPackPageItem::LabelledField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    CTheDocument& document = *GetDocument();
    const QString label = category ? *category : name;
    const QString field = category ? name : QString();
    const CObjectIDList subjects = relatedFolderKey.isEmpty()
        ? document.FindSubjectsByLabel(label)
        : document.FindSubjectsByLabelInFolder(label, CObjectID(relatedFolderKey));
    // An ambiguous label is treated like an unknown one, so none of several matching subjects is
    // picked at random.
    if (subjects.size() != 1)
        return -1;
    const CObjectID subject = subjects.front();
    if (extra != IskImage)
        return CItemInfoSource(GetDocument(), subject).FindField(nullptr, field, flags, value, extra) ? 1 : 0;
    if (!field.isEmpty() && !Same(field, "image"))
        return 0;
    return AnswerObjectImageElement(document.GetSubjectPrimaryImage(subject), flags, value) ? 1 : 0;
}

bool CPackPageItem::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                                  int flags, VARIANT* value, int kind)
{
    if (kind == IskImage)
        return ObjectImageRequest(parameters, category, name, flags, value);
    return FindField(category, name, flags, value, kind);
}

bool CPackPageItem::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return ObjectFindField(category, name, flags, value, kind);
}

// Uses the same lookup as the layout's areas, so an area asked for here with equal number, name
// and tags gets the very page object that was prepared for it.
std::shared_ptr<CPage> CPackPageItem::GetPageForArea(std::int32_t number, const QString& name,
                                                     const InfoSourceParameters& tags)
{
    return GetEmbeddedPage(number, name, tags);
}

// Finds or creates the page for an area. Number 1 stands for a composite and 2 for a group, with
// name as the sub-type; any other number gives a null page.
std::shared_ptr<CPage> CPackPageItem::GetEmbeddedPage(std::int32_t number, const QString& name,
                                                      const InfoSourceParameters& tags)
{
    // All three parts identify the page. Two areas with the same number and name but different
    // tags, for instance one of them static, get separate pages and so can have separate
    // selections.
    const EmbeddedRef ref{number, name, OptionsToText(tags)};
    const auto found = embeddedPages.find(ref);
    if (found != embeddedPages.end())
        return found->second;
    const bool isStatic = TagBool(tags, "static");
    const QString versionText = TagText(tags, "version");
    std::shared_ptr<CPage> page;
    CTheDocument& document = *GetDocument();
    if (number == 1) {
        // The first composite of the sub-type that shows the subject: one naming the subject itself
        // before one that shows it through its folders.
        for (const CObjectID& composite : SubjectComposites(document, subjectKey, name)) {
            // Without a version tag the key stays empty and no code is looked up.
            const QString versionKey =
                versionText.isEmpty() ? QString() : document.GetComposite(composite).FindKeyByCode(versionText);
            page = std::make_shared<CCompositePage>(GetDocument(), CCompositePage::Keys{composite.Text(), versionKey},
                                                    QString(), 0);
            break;
        }
    }
    if (number == 2) {
        const std::vector<CObjectID> groups = SubjectGroups(document, subjectKey, name);
        if (!groups.empty()) {
            // The front group is one whose rows name the subject, if there is any; otherwise it is
            // one found through a folder.
            const CObjectID& group = groups.front();
            const std::int32_t groupVersion =
                versionText.isEmpty() ? 0 : document.GetGroup(group).FindVersionByCode(versionText);
            page = std::make_shared<CGroupPage>(GetDocument(), CTypedObjectID(), group, groupVersion, QString());
        }
    }
    if (page) {
        // A static page is cleared of its page object, while any other is set to this page's
        // subject.
        if (isStatic)
            page->ClearPageObject();
        else
            page->SelectPageByObject(CTypedObjectID(OT_SUBJECT, subjectKey));
    }
    // A null page is stored too, so the search through all groups or composites is not repeated
    // for an area without a match.
    embeddedPages[ref] = page;
    return page;
}

void CPackPageItem::PrepareEmbeddedPages()
{
    if (embeddedPrepared)
        return;
    // Set before the work starts, so a call that arrives here during the preparation returns at
    // once and no area is placed twice.
    embeddedPrepared = true;
    CTheDocument& document = *GetDocument();
    // Orientation starts from the page's image; with no image it is not landscape.
    bool landscape = !imageKey.isEmpty() && document.IsImageLandscape(CObjectID(imageKey));
    if (!plate.name.isEmpty()) {
        CDesigns* designs = document.GetDesigns();
        // If the plate exists and has an image, the orientation of that image replaces the one of
        // the picture, because it decides which form of the layout is read below.
        if (designs && designs->GetPlateSet().Contains(plate.name))
            if (ComPtr<IImage> image = designs->GetPlateSet().GetOrientedImage(plate.name, landscape, false))
                landscape = IsLandscapeImage(image.Get());
    }
    ComPtr<IImage> composition = GetLayoutVersionImage(GetPackDefinitions(), layout.name, version, landscape, true);
    for (const PageArea& area : GetPageAreas(composition.Get())) {
        PlacedPage placed;
        // The plain pointer stays valid because embeddedPages owns the page for as long as this
        // page lives. It is null for an area without a match, which readers of placedPages have to
        // check.
        placed.page = GetEmbeddedPage(area.number, area.name, area.tags).get();
        placed.frame = area.frame;
        placed.ignoreCutMarks = TagBool(area.tags, "ignore-cutmarks");
        placed.fitMode = area.fitMode;
        placedPages.push_back(placed);
    }
}

std::vector<std::shared_ptr<CPage>> CPackPageItem::GetSubPages()
{
    PrepareEmbeddedPages();
    std::vector<std::shared_ptr<CPage>> pages;
    // Pages are listed once each, even if several areas share one, and null entries are left out.
    // Pages created through GetPageForArea are in the same map and are returned as well.
    for (const auto& [ref, page] : embeddedPages)
        if (page)
            pages.push_back(page);
    return pages;
}

std::set<int> CPackPageItem::GetContentKinds()
{
    // Starts with the page's own kind and adds those of the embedded pages; the set drops repeated
    // kinds.
    std::set<int> kinds{1};
    for (const auto& page : GetSubPages()) {
        const std::set<int> more = page->GetContentKinds();
        kinds.insert(more.begin(), more.end());
    }
    return kinds;
}

// Collects cut marks from the embedded pages and converts their positions to those of this page.
CCutMarks CPackPageItem::GetExtraCutMarks()
{
    CCutMarks result;
    // A nested call returns an empty result. This ends the recursion if GetCutMarks, called below
    // for this page's own marks, asks for the extra marks in turn.
    if (collectingCutMarks)
        return result;
    collectingCutMarks = true;
    // The destructor resets the flag on every way out, including an exception; otherwise all later
    // calls would return no marks.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{collectingCutMarks};
    const CCutMarks own = GetCutMarks();
    PrepareEmbeddedPages();
    for (const PlacedPage& placed : placedPages) {
        // Rotated areas are left out, since the calculation below only shifts and scales along one
        // axis.
        if (!placed.page || placed.ignoreCutMarks || placed.frame.rotation != 0)
            continue;
        const CCutMarks marks = placed.page->GetCutMarks();
        // Only marks running in the same direction as the page's own can be added to the result.
        if (marks.direction != own.direction)
            continue;
        const DesignSize size = placed.page->GetPageSize();
        // The page size is brought into the units of the area's frame so that both can be
        // compared.
        const double w = ConvertUnits(size.width, size.units, placed.frame.units);
        const double h = ConvertUnits(size.height, size.units, placed.frame.units);
        // A page without a size of its own has no positions to scale.
        if (!(w > 0) || !(h > 0))
            continue;
        // The page as the area places it, from its top-left corner.
        const TZorFrameSize pageSize{placed.frame.units, w, h, 0};
        // Fit and fill start from the size of the embedded page. In any other mode the area's
        // frame is taken as it is, so width and height may scale by different factors.
        const TZorFrame area = placed.fitMode == kPlaceFit    ? placed.frame.ScaleToFit(pageSize)
                               : placed.fitMode == kPlaceFill ? placed.frame.ScaleToFill(pageSize)
                                                              : placed.frame;
        // The frame stores its centre: cx 4 with width 2 puts the left edge at 3.
        const double x = area.cx - area.width / 2;
        const double y = area.cy - area.height / 2;
        const double W = area.width;
        const double H = area.height;
        const auto add = [&](double position) { result.marks.push_back(CutMark{position, true, false}); };
        if (own.direction) {
            add(x);
            // Each mark is scaled from the page's width to the placed width and then moved to the
            // left edge. On a page 4 wide, placed 2 wide at 3, a mark at 1 lands at 2 * 1 / 4 + 3
            // = 3.5.
            for (const CutMark& mark : marks.marks)
                add(W * mark.offset / w + x);
            add(x + w);
        } else {
            add(y);
            // The same calculation along the height, measured from the top edge.
            for (const CutMark& mark : marks.marks)
                add(H * mark.offset / h + y);
            add(y + h);
        }
    }
    return result;
}
