/*
 * Builds a collage page of a pack and answers the fields and images its layout asks for. The
 * constructors settle the objects first, then one image per object, then the common folder and the
 * used references, each step reading the one before. GetImage builds a composition per part number
 * on first demand and keeps it, or keeps the failure. During the build the page passes itself to
 * FillComposition as the source, and image requests arriving in GetFieldValue are served from the
 * part that currentPart points to. Other requests go through FindField, which tries a chain of
 * sources until one answers.
 */
#include "output/packs/packspagecollage.h"

#include "core/md5.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "document/collageinfosource.h"
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"
#include "document/imageinfosource.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "output/packs/familypagecreator.h"
#include "output/packs/packpage_.h"
#include "output/packs/packslayout.h"
#include "output/packs/packsoptions.h"
#include "output/pages/pageoptions.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

#include <stdexcept>

using namespace zorImage;
using namespace packsoptions;

namespace {

// The collage's own copy of its layout, its holes left as the design has them: the version's form
// only when the design has that version, else the form for that many images. Errors of the
// library pass to the caller.
ComPtr<IImage> CollageComposition(const CPacks& packs, const QString& layout, int version, bool horizontal, bool fresh, int count)
{
    // Null for missing definitions or an unknown layout, which BuildPart records as a failed part.
    CDesigns* designs = packs.GetDesigns();
    if (!designs || !designs->GetPackLayoutSet().Contains(layout))
        return ComPtr<IImage>();
    CDesignSet& set = designs->GetPackLayoutSet();
    // There is no step from one version to another here: a customize request for a design with
    // only a customer version goes straight to the form for the image count.
    if (version == VersionPreview && set.HasPreviewVersion(layout))
        return set.GetPreviewImage(layout, horizontal, fresh);
    if (version == VersionCustomer && set.HasCustomerVersion(layout))
        return set.GetCustomerImage(layout, horizontal, fresh);
    if (version == VersionCustomize && set.HasCustomizeVersion(layout))
        return set.GetCustomizeImage(layout, horizontal, fresh);
    // This form is chosen by count alone; the orientation has no part in it.
    return set.GetImageForCount(layout, fresh, count);
}

// The first name of the TAB list the job knows as a view set gives the view.
QString ResolveImageView(const DocumentPtr& document, const QString& views)
{
    if (views.isEmpty() || document.isNull())
        return QString();
    const ImageViewSets sets = document->GetImageViewSets();
    // The order of the list is the preference: for "a", TAB, "b" with only b known to the job, the
    // text of b is returned. With no known name the result is empty.
    for (const QString& token : Tokens(views)) {
        const auto found = sets.find(token);
        if (found != sets.end())
            return found->second.Text();
    }
    return QString();
}

void FeedText(CMD5& md5, const QString& text) { FeedKeyText(md5, text); }

} // namespace

// Writes the number in base 32 with the digits 0 to 9 and A to V, lowest digit first, each put in
// front. For 42 the remainder 10 gives A, then 1 gives "1A". Zero never enters the loop and gives
// an empty text.
QString FormatCollageNumber(std::uint32_t number)
{
    QString text;
    while (number != 0) {
        const int digit = int(number % 32);
        text.prepend(QChar(digit <= 9 ? '0' + digit : 'A' + digit - 10));
        number /= 32;
    }
    return text;
}

// The null job id marks each object as one of the page's own job.
QList<JobTypedObjectID> MakeJobTypedObjectIDs(const CTypedKeyList& list)
{
    QList<JobTypedObjectID> ids;
    for (const CObjectID& key : list.keys)
        ids.append(JobTypedObjectID{QVariant(), list.type, key});
    return ids;
}

// Puts members in family order when one family can be named: the page object itself, or, for a
// page without object, the family that all its subjects share. Otherwise the list comes back in
// its given order.
CTypedKeyList SortFamilyMembers(CTheDocument& document, const CTypedObjectID& pageObject, const CTypedKeyList& members)
{
    CObjectID family;
    if (pageObject.type == OT_FAMILY) {
        family = pageObject.key;
    } else if (pageObject.type == OT_NONE && members.type == OT_SUBJECT && !members.keys.isEmpty()) {
        family = document.GetSubjectFamily(members.keys.front());
        for (const CObjectID& member : members.keys)
            if (document.GetSubjectFamily(member).Text() != family.Text()) {
                // One subject of another family is enough to give up the sorting, so the family is
                // emptied for the test below.
                family = CObjectID();
                break;
            }
    }
    if (family.IsEmpty())
        return members;
    CTypedKeyList sorted = members;
    const int n = sorted.keys.size();
    // A Shell sort: five members are compared at distance 2, then at distance 1. The last pass is
    // a plain insertion sort and settles the order. Members that compare equal may change places,
    // as with any sort that swaps over a distance.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i; j >= 0 && CompareFamilyMemberSubjects(document, family, sorted.keys[j], sorted.keys[j + gap]) > 0;
                 j -= gap)
                sorted.keys.swapItemsAt(j, j + gap);
    return sorted;
}

// Restores a page from its stored record. The record's job objects win; the member list is used
// only when there are none, and only that list goes through the family sort.
CPacksPageCollage::CPacksPageCollage(const DocumentPtr& document, const CObjectID& packPage) : CPage(document)
{
    document->GetPackPage(packPage, record);
    pageObject = record.PageObject;
    mainPose = record.Pose;
    mainImage = idImage(JobTypedObjectID{QVariant(), pageObject.type, pageObject.key}, mainPose);
    if (!record.JobObjects.isEmpty())
        objects = record.JobObjects;
    else if (record.Members.type != OT_NONE)
        objects = MakeJobTypedObjectIDs(SortFamilyMembers(*document, pageObject, record.Members));
    // Must follow the choice of objects and precede UpdateCommonFolder and AddUsedImages, which
    // both read images.
    images = GetObjectImages(objects);
    UpdateCommonFolder();
    numberText = FormatCollageNumber(record.CollageNumber);
    {
        // The layout and plate are copied into the page, so the getters need no further lookup for
        // their descriptions. One that the definitions do not know is passed over here.
        const CPacks& packs = LoadPackDefinitions(document, packDefinitions);
        if (packs.HasLayout(CPacks::Key(-1, record.Layout)))
            layout = packs.GetLayout(CPacks::Key(-1, record.Layout));
        if (packs.IsValidPlateKey(CPacks::Key(-1, record.Item)) && !record.Item.isEmpty())
            plate = packs.GetPlate(CPacks::Key(-1, record.Item));
    }
    owner = record.Owner;
    AddUsedImages();
}

// Makes a page from given parts instead of a record. The objects keep the order of the caller, and
// the main image is looked up without a pose, so it is the primary image of the page object.
CPacksPageCollage::CPacksPageCollage(const DocumentPtr& document, const CTypedObjectID& object,
                                     const QList<JobTypedObjectID>& collageObjects, int number,
                                     const CTypedObjectID& pageOwner, const CPacks::Layout& pageLayout,
                                     const CPacks::Plate& pagePlate, int pageVersion)
    : CPage(document), version(pageVersion), pageObject(object)
{
    mainImage = idImage(JobTypedObjectID{QVariant(), pageObject.type, pageObject.key}, QString());
    objects = collageObjects;
    images = GetObjectImages(objects);
    UpdateCommonFolder();
    numberText = FormatCollageNumber(std::uint32_t(number));
    layout = pageLayout;
    plate = pagePlate;
    owner = pageOwner;
    AddUsedImages();
}

// Turns the keys into objects of the page's own job and delegates; the list is not sorted on the
// way.
CPacksPageCollage::CPacksPageCollage(const DocumentPtr& document, const CTypedObjectID& object, const CTypedKeyList& list,
                                     int number, const CTypedObjectID& pageOwner, const CPacks::Layout& pageLayout,
                                     const CPacks::Plate& pagePlate, int pageVersion)
    : CPacksPageCollage(document, object, MakeJobTypedObjectIDs(list), number, pageOwner, pageLayout, pagePlate, pageVersion)
{
}

CPacksPageCollage::~CPacksPageCollage() = default;

// Finds the image that stands for an object: its primary image, or the one of the pose when a pose
// is given. An image object stands for itself, whatever the pose. When nothing is found the key is
// empty, and callers test for that.
JobImageID CPacksPageCollage::idImage(const JobTypedObjectID& ref, const QString& pose)
{
    if (ref.type == OT_NONE || ref.key.IsEmpty())
        return JobImageID{QVariant(), CObjectID()};
    // The lookup must run in the document of the object's own job, since the key belongs to that
    // job.
    const DocumentPtr document = GetDocumentForJob(GetDocument(), ref.jobId);
    if (document.isNull())
        return JobImageID{ref.jobId, CObjectID()};
    CObjectID image;
    switch (ref.type) {
    case OT_FOLDER:
        image = pose.isEmpty() ? document->GetFolderPrimaryImage(ref.key) : document->GetFolderImageByPose(ref.key, pose);
        break;
    case OT_SUBJECT:
        image = pose.isEmpty() ? document->GetSubjectPrimaryImage(ref.key) : document->GetSubjectImageByPose(ref.key, pose);
        break;
    case OT_FAMILY:
        image = pose.isEmpty() ? document->GetFamilyPrimaryImage(ref.key) : document->GetFamilyImageByPose(ref.key, pose);
        break;
    case OT_IMAGE:
        image = ref.key;
        break;
    default:
        // Reached only by a type outside the four cases with a key and a job that was found; an
        // object without type or key has already returned empty above.
        throw std::invalid_argument("Invalid object type in CPacksPageCollage::idImage()");
    }
    return JobImageID{ref.jobId, image};
}

// Adds an entry for each object, an empty one too, so images and objects have the same length and
// share their positions.
QList<JobImageID> CPacksPageCollage::GetObjectImages(const QList<JobTypedObjectID>& list)
{
    QList<JobImageID> result;
    for (const JobTypedObjectID& ref : list)
        result.append(idImage(ref, QString()));
    return result;
}

// Finds the folder the page's own images have in common. Images of other jobs are left out,
// because their folder keys belong to another document.
void CPacksPageCollage::UpdateCommonFolder()
{
    commonFolder = CObjectID();
    for (const JobImageID& image : images) {
        if (image.key.IsEmpty() || !image.jobId.isNull())
            continue;
        const CObjectID folder = GetDocument()->GetImageFolder(image.key);
        if (commonFolder.IsEmpty()) {
            commonFolder = folder;
        } else if (folder.Text() != commonFolder.Text()) {
            // Empty is also the starting state, so the loop has to stop here. With folders F1, F2,
            // F2 it would otherwise clear at the second image and take F2 at the third.
            commonFolder = CObjectID();
            break;
        }
    }
}

// Records the images by key text, without their job ids. It runs last in the constructors, when
// both the main image and the list are known; GetFieldValue adds an image chosen by pose later.
void CPacksPageCollage::AddUsedImages()
{
    if (!mainImage.key.IsEmpty())
        m_ownReferences.insert(mainImage.key.Text());
    for (const JobImageID& image : images)
        if (!image.key.IsEmpty())
            m_ownReferences.insert(image.key.Text());
}

QString CPacksPageCollage::GetDescription()
{
    // Both texts go in with one arg call, so a place marker inside the description is not replaced
    // in turn.
    return QStringLiteral("Collage%1: %2").arg(numberText, layout.description);
}

// Feeds the page's identity into the digest in a fixed order. Any change to the order, the
// separators or the fields gives every collage a new key.
CPage::CacheKey CPacksPageCollage::GetCacheKey()
{
    CMD5 md5;
    // The length 17 covers the 16 characters and the closing zero.
    md5.Update("packpagecollage/", 17);
    FeedKeyNumber(md5, owner.type);
    FeedText(md5, owner.key.Text());
    FeedKeyByte(md5, ',');
    FeedKeyNumber(md5, version);
    FeedKeyByte(md5, ',');
    FeedText(md5, commonFolder.Text());
    FeedKeyByte(md5, ',');
    FeedKeyNumber(md5, pageObject.type);
    FeedText(md5, pageObject.key.Text());
    // The count goes in ahead of the entries, so a longer object list cannot run into the data
    // that follows it; the images below are fed the same way.
    FeedKeyNumber(md5, objects.size());
    // Collages of different jobs with equal keys are different pages: an object or image of
    // another job has its job id in front, as its length and its text; one of the page's own
    // job adds nothing.
    const auto job = [&md5](const QVariant& id) {
        if (id.isNull())
            return;
        const QString text = id.toString();
        FeedKeyNumber(md5, std::int32_t(text.size()));
        FeedText(md5, text);
    };
    for (const JobTypedObjectID& object : objects) {
        FeedKeyNumber(md5, object.type);
        job(object.jobId);
        FeedText(md5, object.key.Text());
        FeedKeyByte(md5, ',');
    }
    FeedText(md5, mainImage.key.Text());
    FeedText(md5, mainPose);
    FeedKeyNumber(md5, images.size());
    for (const JobImageID& image : images) {
        job(image.jobId);
        FeedText(md5, image.key.Text());
        FeedKeyByte(md5, ',');
    }
    FeedKeyNumber(md5, 0);
    return FinishCacheKey(md5);
}

// The size follows the default form of the layout, whatever version the page has. For an unknown
// layout GetLayoutSize leaves the fresh record alone, and the page measures 0 by 0.
DesignSize CPacksPageCollage::GetPageSize()
{
    PackLayoutSize size;
    GetLayoutSize(LoadPackDefinitions(GetDocument(), packDefinitions), layout.name, false, size);
    return DesignSize{Inches, double(size.width), double(size.height), 0};
}

CCutMarks CPacksPageCollage::GetCutMarks()
{
    return GetLayoutCutMarks(LoadPackDefinitions(GetDocument(), packDefinitions), layout.name);
}

// Returns the composition of a part, built on first request and shared by later ones. A failed
// part is remembered, so it answers null at once instead of being tried again.
ComPtr<IImage> CPacksPageCollage::GetImage(int number)
{
    auto found = parts.find(number);
    if (found == parts.end()) {
        found = parts.emplace(number, Part()).first;
        found->second.part = number;
    }
    Part& part = found->second;
    if (part.failed)
        return ComPtr<IImage>();
    if (!part.image)
        BuildPart(part);
    return part.image;
}

// Collects the images before anything else, because filling the holes draws on the part's lists.
void CPacksPageCollage::BuildPart(Part& part)
{
    CollectPartImages(part);
    // The count is that of all the page's images, not just those usable in this part, so the parts
    // agree on the form. Any part but 0 asks for a fresh composition of its own.
    part.image = CollageComposition(LoadPackDefinitions(GetDocument(), packDefinitions), layout.name, version, part.design,
                                    part.part != 0, images.size());
    if (!part.image) {
        part.failed = true;
        return;
    }
    // Must be set before the fill, which calls back into GetFieldValue; without it unnamed image
    // holes would find no part. The pointer leads into parts, so the entry must not be moved or
    // erased while it is in use.
    currentPart = &part;
    FillComposition(part.image.Get(), this, part.part != 0, 1);
}

// Sorts the page's images into a main image and the numbered ones. Images whose job or final
// picture cannot be had are dropped, so the ones after them move up.
void CPacksPageCollage::CollectPartImages(Part& part)
{
    part.mainImage = JobImageID{QVariant(), mainImage.key};
    part.images.clear();
    part.design = false;
    for (const JobImageID& image : images) {
        const DocumentPtr document = GetDocumentForJob(GetDocument(), image.jobId);
        if (document.isNull() || image.key.IsEmpty())
            continue;
        ComPtr<IImage> object = GetFinalImage(document, PageImageRef{image.key.Text(), QString(), 0}, QString(), part.part, true);
        if (!object)
            continue;
        // Without a main image of its own, the page takes a folder image from the list, the last
        // one if there are several. For A, G, B with G a folder image, G becomes main and index 2
        // means B.
        if (mainImage.key.IsEmpty() && document->IsImageFolderImage(image.key))
            part.mainImage = image;
        else
            part.images.append(image);
    }
}

// Makes the field source that fits the object's type. Other types, such as OT_NONE, give null,
// which the callers store and test.
std::shared_ptr<CInfoSource> CPacksPageCollage::MakeSource(const DocumentPtr& document, const CTypedObjectID& object)
{
    switch (object.type) {
    case OT_FOLDER:
        return std::make_shared<CFolderInfoSource>(document, object.key);
    case OT_SUBJECT:
        return std::make_shared<CItemInfoSource>(document, object.key);
    case OT_FAMILY:
        return std::make_shared<CFamilyInfoSource>(document, object.key);
    case OT_IMAGE:
        return std::make_shared<CImageInfoSource>(document, object.key);
    default:
        return nullptr;
    }
}

// Only image requests are handled here; other kinds go to FindField. The order of the tests
// matters: a numbered object first, then the images of the page object and common folder, then
// named images, and last the unnamed holes served from the current part.
bool CPacksPageCollage::GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name,
                                      int flags, VARIANT* value, int kind)
{
    if (GetDocument().isNull())
        return false;
    if (kind != IskImage)
        return FindField(category, name, flags, value, kind);
    // Numbers count from 1: "#3" asks objects[2]. "#0" becomes -1, which FindObjectField takes as
    // the page object itself.
    if (category && category->startsWith(QLatin1Char('#')))
        return FindObjectField(LeadingInt(category->mid(1)) - 1, options, name, flags, value, IskImage);
    const QString views = TextOption(options, "views");
    // An absent option gives -1, which matches neither fill value tested below. A value that does
    // not convert raises an error before any image is looked for.
    const int fill = IntOption(options, "fill", -1, VT_INT);
    const int use = IntOption(options, "use", 0, VT_I2);
    const int partNumber = currentPart ? currentPart->part : 0;
    if (!category) {
        // A hole can show the page object itself, but only when its fill value fits the type: 4
        // for a family, 3 for a folder. Otherwise the request goes on to the rules below.
        if ((fill == 4 && pageObject.type == OT_FAMILY) || (fill == 3 && pageObject.type == OT_FOLDER)) {
            CObjectID key;
            if (Option(options, "poses")) {
                QString line = TextOption(options, "poses");
                // Every token is asked, an empty one too.
                do {
                    const QString pose = TrimBlanks(SplitDelimitedField(&line, QLatin1Char('\t')));
                    // The poses are tried from left to right and the first one with an image ends
                    // the loop.
                    key = pageObject.type == OT_FAMILY ? GetDocument()->GetFamilyImageByPose(pageObject.key, pose)
                                                       : GetDocument()->GetFolderImageByPose(pageObject.key, pose);
                } while (key.IsEmpty() && !line.isEmpty());
            }
            // No pose was given or none had an image, so the main image stands in.
            if (key.IsEmpty())
                key = mainImage.key;
            if (key.IsEmpty())
                return false;
            // A pose may bring in an image that the constructor did not record, so it is added to
            // the references here.
            m_ownReferences.insert(key.Text());
            ComPtr<IImage> image = GetFinalImage(
                GetDocument(), PageImageRef{key.Text(), ResolveImageView(GetDocument(), views), 0}, QString(), partNumber, true);
            CorrectHolePlacement(image.Get());
            return AnswerImage(value, image);
        }
        if (Same(name, "folder")) {
            // Images from several folders leave no common folder, and the hole then stays without
            // an answer.
            if (commonFolder.IsEmpty())
                return false;
            const CObjectID key = GetDocument()->GetFolderImage(commonFolder);
            if (key.IsEmpty())
                return false;
            return AnswerImage(value, GetFinalImage(GetDocument(), PageImageRef{key.Text(), QString(), 0}, QString(), partNumber, true));
        }
    }
    // From here on only unnamed holes remain, and they are chosen by index.
    if (!name.isEmpty())
        return FindField(category, name, flags, value, IskImage);
    if (!currentPart)
        return false;
    JobImageID image;
    const QString index = TextOption(options, "index");
    int at = -1;
    // Holes without an index take the images in the order they ask, so the counter advances on
    // each such request, even past the last image. Index "2" gives position 1 and leaves the
    // counter alone; "main" leaves the position at -1.
    if (!Option(options, "index"))
        at = currentPart->nextIndex++;
    else if (Same(index, "main"))
        image = currentPart->mainImage;
    else
        at = LeadingInt(index) - 1;
    // A position outside the list, such as -1 from index "0", leaves the image empty and the
    // request unanswered.
    if (at >= 0 && at < currentPart->images.size())
        image = currentPart->images[at];
    if (image.key.IsEmpty())
        return false;
    const DocumentPtr document = GetDocumentForJob(GetDocument(), image.jobId);
    if (document.isNull())
        return false;
    // The view is resolved against the image's own document, since the known view sets belong to a
    // job.
    return AnswerImage(value, GetFinalImage(document, PageImageRef{image.key.Text(), ResolveImageView(document, views), use},
                                            QString(), partNumber, true));
}

// Asks the sources from the most specific to the most general: owner, the collage's images, common
// folder, then document and pack. The first one that answers wins, so moving a source changes
// which value a shared field name shows.
bool CPacksPageCollage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    // With bit 2 set the page's own fields are asked first; in any case they are the last resort
    // at the end.
    if ((flags & 2) && CPage::FindField(category, name, flags, value, kind))
        return true;
    if (GetDocument().isNull())
        return false;
    CTheDocument& document = *GetDocument();
    if (!category && FindOwnerField(name, flags, value, kind))
        return true;
    CCollageInfoSource::Images list;
    for (const JobImageID& image : images)
        list.append(qMakePair(image.jobId, image.key));
    if (CCollageInfoSource(GetDocument(), list).FindField(category, name, flags, value, kind))
        return true;
    if (!commonFolder.IsEmpty() && CFolderInfoSource(GetDocument(), commonFolder).FindField(category, name, flags, value, kind))
        return true;
    if (category) {
        // A numbered object or the "pack" category settles the request: its answer is returned
        // even when it is false, and the page's fields are not tried.
        if (category->startsWith(QLatin1Char('#')))
            return FindObjectField(LeadingInt(category->mid(1)) - 1, InfoSourceParameters(), name, flags, value, kind);
        if (document.FindField(category, name, flags, value, kind))
            return true;
        if (Same(*category, "pack"))
            return FindPackField(name, value, kind);
    } else {
        // The details answer into a local variant, because they may report success with an empty
        // value. In that case the caller's value stays untouched and the search goes on.
        Variant answer;
        if (document.FindDetailsField(details, name, flags, &answer, kind) && answer.vt != VT_EMPTY) {
            VariantClear(value);
            VariantCopy(value, &answer);
            return true;
        }
        if (document.FindField(nullptr, name, flags, value, kind) || FindPackField(name, value, kind))
            return true;
    }
    return CPage::FindField(category, name, flags, value, kind);
}

// Answers a field from one object of the page, with -1 for the page object and 0 upwards for the
// collage's objects. The category is dropped on the way, so the object's source sees a plain field
// name.
bool CPacksPageCollage::FindObjectField(int index, const InfoSourceParameters& options, const QString& name, int flags,
                                        VARIANT* value, int extra)
{
    JobTypedObjectID ref;
    if (index == -1)
        ref = JobTypedObjectID{QVariant(), pageObject.type, pageObject.key};
    else if (index >= 0 && index < objects.size())
        ref = objects[index];
    else
        return false;
    // The job id is part of the key, as objects of two jobs may have equal keys. Sources are kept
    // for reuse, and a null one is kept too, so a missing job is not looked up for each field.
    const auto key = std::make_tuple(ref.jobId.toString(), ref.type, ref.key.Text());
    auto found = objectSources.find(key);
    if (found == objectSources.end()) {
        const DocumentPtr document = GetDocumentForJob(GetDocument(), ref.jobId);
        found = objectSources.emplace(key, document.isNull() ? nullptr : MakeSource(document, CTypedObjectID(ref.type, ref.key)))
                    .first;
    }
    if (!found->second)
        return false;
    return found->second->GetFieldValue(options, nullptr, name, flags, value, extra);
}

// The source is made on first use. The separate flag is needed because an owner of another type
// gives a null source, which alone could not tell "not made yet" from "none".
bool CPacksPageCollage::FindOwnerField(const QString& name, int flags, VARIANT* value, int extra)
{
    if (!ownerSourceMade) {
        ownerSource = MakeSource(GetDocument(), owner);
        ownerSourceMade = true;
    }
    return ownerSource && ownerSource->FindField(nullptr, name, flags, value, extra);
}

// Answers requests of kind 0 only, with the descriptions rather than the names: "layout" gives
// that of the layout, "design" that of the plate.
bool CPacksPageCollage::FindPackField(const QString& name, VARIANT* value, int extra)
{
    if (extra != 0)
        return false;
    if (Same(name, "layout") || Same(name, "packlayout")) {
        SetVariantText(value, layout.description);
        return true;
    }
    if (Same(name, "design") || Same(name, "packdesign")) {
        SetVariantText(value, plate.description);
        return true;
    }
    return false;
}
