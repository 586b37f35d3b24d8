/*
 * Builds the pack page of one image, fills its image holes and looks up its fields. Build finds
 * the image's folder, which later serves both the folder image and the folder's fields.
 * GetFieldValue splits the requests: a request for the folder's image is answered directly, an
 * unnamed image request goes to ImageHole, and everything else goes to FindField. ImageHole
 * depends on currentPart, the state of the part being built, and can answer only while that is
 * set. FindField tries a fixed chain of sources and stops at the first that answers.
 */
#include "output/packs/packpageimage.h"

#include "core/md5.h"
#include "core/textconv.h"
#include "document/fieldtexts.h"
#include "document/folderinfosource.h"
#include "document/imageinfosource.h"
#include "document/thedocument.h"
#include "output/packs/packsoptions.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

using namespace zorImage;
using namespace packsoptions;

CPackPageImage::CPackPageImage(const DocumentPtr& document, const CObjectID& packPage, int pageVersion)
    : CPackPage_(document, packPage, pageVersion)
{
    // The three values have to be set before Build, which looks up the folder by imageKey.
    imageKey = record.PageObject.key.Text();
    view = record.View;
    backgroundKey = record.BackgroundID.Text();
    Build();
}

CPackPageImage::CPackPageImage(const DocumentPtr& document, const CTypedObjectID& image, const CTypedObjectID& pageOwner,
                               const std::pair<QString, QString>& poseAndView, const CPacks::Layout& pageLayout,
                               const CPacks::Plate& pagePlate, int pageVersion)
    : CPackPage_(document, pageOwner, pageLayout, pagePlate, pageVersion)
{
    imageKey = image.key.Text();
    pose = poseAndView.first;
    view = poseAndView.second;
    Build();
}

CPackPageImage::~CPackPageImage() = default;

void CPackPageImage::Build()
{
    relatedFolderKey = GetDocument()->GetImageFolder(CObjectID(imageKey)).Text();
    if (!imageKey.isEmpty())
        m_ownReferences.insert(imageKey);
}

CPage::CacheKey CPackPageImage::GetCacheKey()
{
    CMD5 md5;
    // The 15 bytes are the 14 characters of the prefix and its terminating zero.
    md5.Update("packpageimage/", 15);
    AddKeyData(md5);
    // The comma marks where each text ends: view "ab" with background "c" gives "ab,c,", while "a"
    // with "bc" gives "a,bc,".
    for (const QString& text : {imageKey, view, backgroundKey}) {
        FeedKeyText(md5, text);
        FeedKeyByte(md5, ',');
    }
    return FinishCacheKey(md5);
}

QString CPackPageImage::GetDescription()
{
    CTheDocument* document = GetDocument().get();
    if (!document)
        return DescribeObject(QString());
    const QString name = document->GetImageDisplayName(CObjectID(imageKey));
    // An image without a name of its own would be described by the same placeholder as every other
    // one, so its index is used instead. Index 12 with layout description "Large" gives "#12
    // Large", and a plate described as "Blue" makes it "#12 Large / Blue".
    if (name == document->GetEmptyImageDisplayName()) {
        const QString number = QStringLiteral("#%1").arg(document->GetImageIndex(CObjectID(imageKey)));
        return plate.name.isEmpty() ? QStringLiteral("%1 %2").arg(number, layout.description)
                                    : QStringLiteral("%1 %2 / %3").arg(number, layout.description, plate.description);
    }
    return DescribeObject(name);
}

bool CPackPageImage::GetFieldValue(const InfoSourceParameters& options, const QString* category, const QString& name,
                                   int flags, VARIANT* value, int kind)
{
    CTheDocument* document = GetDocument().get();
    if (!document)
        return false;
    if (kind != IskImage)
        return FindField(category, name, flags, value, kind);
    // This test stands before the general one for named requests, which would otherwise send the
    // name folder to FindField.
    if (!category && Same(name, "folder")) {
        if (relatedFolderKey.isEmpty())
            return false;
        const CObjectID image = document->GetFolderImage(CObjectID(relatedFolderKey));
        if (image.IsEmpty())
            return false;
        // The folder's image now appears on the page, so it is recorded as a reference like the
        // page's own image.
        m_ownReferences.insert(image.Text());
        return AnswerImage(value, ObjectImage(image.Text(), QString(), 0, QString()));
    }
    if (!name.isEmpty())
        return FindField(category, name, flags, value, IskImage);
    return ImageHole(options, flags, value);
}

// Chooses the image for an unnamed hole from the options views, use, fill, no-background and item.
// Returns false when nothing can be shown.
bool CPackPageImage::ImageHole(const InfoSourceParameters& options, int flags, VARIANT* value)
{
    PartState* state = currentPart;
    if (!state)
        return false;
    QString viewName;
    // The first listed view that exists and is not empty is taken. If the list names A and B and
    // only B has content, B is used; if neither has, viewName stays empty.
    if (Option(options, "views")) {
        const ImageViewSets views = GetDocument()->GetImageViewSets();
        for (const QString& token : Tokens(TextOption(options, "views"))) {
            const auto found = views.find(token);
            if (found != views.end() && !found->second.IsEmpty()) {
                viewName = token;
                break;
            }
        }
    }
    const int use = IntOption(options, "use", 0);
    // While the plate itself is being built, the page image is returned before fill is read, so
    // the branches below that use plateImage or fill a plate design are not reached.
    if (state->buildingPlate)
        return AnswerImage(value, GetPageImage(*state, viewName, use, true));
    const int fill = IntOption(options, "fill", -1);
    const Variant* noBackground = Option(options, "no-background");
    bool withBackground = true;
    // A value that cannot be read as a Boolean raises a COM error here instead of falling back to
    // the default.
    if (noBackground) {
        Variant converted;
        const HRESULT hr = VariantChangeType(&converted, noBackground, 0, VT_BOOL);
        if (FAILED(hr))
            throw ComError(hr);
        withBackground = converted.boolVal == VARIANT_FALSE;
    }
    if (fill == 1)
        return AnswerImage(value, GetPageImage(*state, viewName, use, withBackground));
    // Also covers a missing fill, read as -1: the finished plate is shown if there is one,
    // otherwise the page image.
    if (fill != 2)
        return AnswerImage(value, state->plateImage ? state->plateImage : GetPageImage(*state, viewName, 0, true));
    // Needed even when the composition is cached: without a page image the hole stays unanswered,
    // and its orientation selects the form of the design.
    ComPtr<IImage> image = GetPageImage(*state, viewName, use, true);
    if (!image || !Option(options, "item"))
        return false;
    const QString item = TextOption(options, "item");
    const auto cached = state->imagesByKey2.find(item);
    if (cached != state->imagesByKey2.end())
        return AnswerImage(value, cached->second);
    const QString design = PlateDesignName(item);
    if (design.isEmpty())
        return false;
    ComPtr<IImage> composition = FillPlateDesign(design, IsLandscapePageImage(image.Get()), flags);
    if (!composition)
        return false;
    // Stored only after success, so a failed composition is tried again at the next request.
    state->imagesByKey2[item] = composition;
    usedPlateDesigns.insert(design);
    return AnswerImage(value, composition);
}

bool CPackPageImage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (CPackPage_::FindField(category, name, flags, value, kind))
        return true;
    CTheDocument* document = GetDocument().get();
    if (!document)
        return false;
    if (CImageInfoSource(GetDocument(), CObjectID(imageKey)).FindField(category, name, flags, value, kind))
        return true;
    if (!relatedFolderKey.isEmpty()
        && CFolderInfoSource(GetDocument(), CObjectID(relatedFolderKey)).FindField(category, name, flags, value, kind))
        return true;
    // The extras are read once, on the first field that the sources above do not know, and then
    // kept for later fields.
    if (!fieldMissed) {
        details = document->GetImageExtras(CObjectID(imageKey));
        fieldMissed = true;
    }
    // With a category the search ends inside this block; the details, the combined name and the
    // relative files are reserved for plain names.
    if (category) {
        if (document->FindField(category, name, flags, value, kind))
            return true;
        if (Same(*category, "image"))
            return FindImageField(name, value, kind);
        if (Same(*category, "pack"))
            return FindPackField(name, value, kind);
        return CPage::FindField(category, name, flags, value, kind);
    }
    {
        // The answer goes into a local variant first, so an empty result leaves the caller's value
        // as it was for the sources that follow.
        Variant answer;
        if (document->FindDetailsField(details, name, flags, &answer, kind) && answer.vt != VT_EMPTY) {
            VariantClear(value);
            VariantCopy(value, &answer);
            return true;
        }
    }
    // Joins first and last name with a space; if the first name is empty, the last name stands
    // alone without a leading space.
    if (Same(name, "name") && kind == 0) {
        const QString first = GetFirstNameValue(details.fields, details.values);
        const QString last = GetLastNameValue(details.fields, details.values);
        SetVariantText(value, first.isEmpty() ? last : first + QLatin1Char(' ') + last);
        return true;
    }
    // The order sets the precedence: a name known to several sources is answered by the leftmost
    // one, and the rest are not called.
    return document->FindField(nullptr, name, flags, value, kind) || FindImageField(name, value, kind)
        || FindPackField(name, value, kind) || FindRelativeFileField(name, flags, value, kind)
        || CPage::FindField(nullptr, name, flags, value, kind);
}
