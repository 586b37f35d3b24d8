// What the object pack pages (folder, family, image, subject) share: the image requests of their
// designs (named images, sub-layout fields and the hole options "fill", "no-background", "use",
// "poses", "views", "item") and the text lookup of the folder, family and subject pages.
#include "output/packs/packpage_.h"

#include "core/md5.h"
#include "core/textconv.h"
#include "design/designs.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "output/packs/packslayout.h"
#include "output/packs/packsoptions.h"
#include "output/pages/engineops.h"
#include "output/pages/pageoptions.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

using namespace zorImage;
using namespace packsoptions;

// Answers the image and text requests a design makes while it is filled for one part of an
// object's page. ObjectImageRequest treats an unnamed request as a hole, then tries named images,
// fields and finally plate designs used as sub-layouts. HoleImage and SubLayoutField both build
// designs through FillPlateDesign, which passes the page itself as the source for the images
// inside, so requests can nest. The current part's state carries what nesting needs: the designs
// in progress, the plate-building flag and the images already built. Holes and sub-layouts are
// refused when no part is current.
ComPtr<IImage> CPackPage_::ObjectImage(const QString& key, const QString& viewCode, int use, const QString& background)
{
    if (key.isEmpty())
        return ComPtr<IImage>();
    const int part = currentPart ? currentPart->part : 0;
    return GetFinalImage(GetDocument(), PageImageRef{key, viewCode, use}, background, part, true);
}

// An unknown view name gives an empty code, the same text ObjectImageRequest passes for a named
// image without a view.
QString CPackPage_::ViewCode(const QString& name) const
{
    const ImageViewSets views = GetDocument()->GetImageViewSets();
    const auto found = views.find(name);
    return found != views.end() ? found->second.Text() : QString();
}

// Feeds what shapes the page besides its object into the cache key. The order and separators are
// part of the key, so changing either changes the key of an unchanged page. Layout and plate go in
// by name only; a changed description alone leaves this tail as it was.
void CPackPage_::AddObjectKeyTail(CMD5& md5) const
{
    for (const auto& [kind, poses] : posesByKind) {
        FeedKeyNumber(md5, kind);
        FeedKeyByte(md5, ',');
        // The count and the separators mark where each entry ends. A kind with poses A and B feeds
        // the kind, a comma, 2, then A, comma, B, comma and a closing semicolon.
        FeedKeyNumber(md5, std::int32_t(poses.size()));
        for (const QString& p : poses) {
            FeedKeyText(md5, p);
            FeedKeyByte(md5, ',');
        }
        FeedKeyByte(md5, ';');
    }
    FeedKeyText(md5, layout.name);
    FeedKeyByte(md5, ',');
    FeedKeyText(md5, plate.name);
    FeedKeyByte(md5, ',');
    FeedKeyNumber(md5, std::int32_t(pageTexts.size()));
    for (const auto& [name, text] : pageTexts) {
        FeedKeyText(md5, name);
        FeedKeyByte(md5, ':');
        FeedKeyText(md5, text);
        FeedKeyByte(md5, ',');
    }
}

// For the object text "Smith", layout "Large" and plate "Star" the result is "Smith: Large /
// Star", or "Smith: Large" without a plate. Passing all texts in one arg call keeps a "%1" inside
// one of them from being replaced in turn.
QString CPackPage_::DescribeObject(const QString& objectText) const
{
    const QString text = objectText + QLatin1Char(':');
    if (plate.name.isEmpty())
        return QStringLiteral("%1 %2").arg(text, layout.description);
    return QStringLiteral("%1 %2 / %3").arg(text, layout.description, plate.description);
}

// An owner counts only with both a type and a key; a half-filled one falls back to the page's own
// object.
CTypedObjectID CPackPage_::OwnerOr(const CTypedObjectID& pageObject) const
{
    return owner.type != OT_NONE && !owner.key.IsEmpty() ? owner : pageObject;
}

// The defaults from here to LabelledField serve page classes that override nothing: no pose
// tokens, no named images, no source of their own.
int CPackPage_::PoseSourceKind(int) { return OT_FOLDER; }
QString CPackPage_::PoseTokenImage(int, const QString&) { return QString(); }
bool CPackPage_::IsDirectFill(int fill) { return fill == 3; }
QString CPackPage_::DirectFillImage(int, const QString& chosen, bool poseList)
{
    // A pose list without a match gives an empty key, which makes HoleImage refuse the request
    // instead of showing the page's image.
    return !chosen.isEmpty() ? chosen : poseList ? QString() : imageKey;
}
bool CPackPage_::NamedImage(const QString&, QString&, QString&) { return false; }
CInfoSource* CPackPage_::OwnSource() { return nullptr; }
// The answer has three states: negative means not handled and lets ObjectFindField go on, 0 ends
// the lookup as not found, and a positive value ends it as found.
int CPackPage_::LabelledField(const QString*, const QString&, int, VARIANT*, int) { return -1; }

bool CPackPage_::ObjectImageRequest(const InfoSourceParameters& options, const QString* category, const QString& name,
                                    int flags, VARIANT* value)
{
    CTheDocument* document = GetDocument().get();
    if (!document)
        return false;
    if (name.isEmpty())
        return HoleImage(options, flags, value);
    if (!category) {
        QString key, background;
        if (NamedImage(name, key, background)) {
            // A recognized name ends the request here even without an image, so it never falls
            // through to a field or sub-layout of the same name. A collecting pass also stops
            // before the image is built or its key recorded.
            if (key.isEmpty() || (currentPart && currentPart->collecting))
                return false;
            ComPtr<IImage> image = ObjectImage(key, QString(), 0, background);
            m_ownReferences.insert(key);
            return AnswerImage(value, image);
        }
    }
    if (FindField(category, name, flags, value, IskImage))
        return true;
    // Sub-layouts are addressed by bare name, so a request with a category ends here.
    if (category)
        return false;
    return SubLayoutField(name, flags, value);
}

// Finds the plate design a name stands for, or returns an empty string. The name is tried
// literally first, so a design whose name happens to contain field text is still found; only then
// are the fields in it expanded.
QString CPackPage_::PlateDesignName(const QString& name)
{
    CTheDocument* document = GetDocument().get();
    CDesigns* designs = document ? document->GetDesigns() : nullptr;
    if (!designs)
        return QString();
    CDesignSet& plates = designs->GetPlateSet();
    if (plates.Contains(name))
        return name;
    const QString expanded = ExpandInfoSourceText(this, name);
    return !expanded.isEmpty() && plates.Contains(expanded) ? expanded : QString();
}

// Builds one plate design with this page as its image source. Returns null without a current part,
// for an unknown design, or when the design is already being filled further up the call chain,
// which would otherwise recurse without end.
ComPtr<IImage> CPackPage_::FillPlateDesign(const QString& design, bool landscape, int flags)
{
    PartState* state = currentPart;
    if (!state || state->platesInProgress.count(design))
        return ComPtr<IImage>();
    // A composition of the page's own: the fill changes it in place.
    ComPtr<IImage> composition = ::GetPlateImage(GetPackDefinitions(), design, landscape, true);
    if (!composition)
        return ComPtr<IImage>();
    // The earlier value is put back instead of false, because a plate filled inside another must
    // leave the outer one still marked as building. The destructor does this on every way out,
    // exceptions included.
    const bool building = state->buildingPlate;
    state->buildingPlate = true;
    state->platesInProgress.insert(design);
    struct Restore {
        PartState& state;
        const QString& design;
        bool building;
        ~Restore()
        {
            state.platesInProgress.erase(design);
            state.buildingPlate = building;
        }
    } restore{*state, design, building};
    FillComposition(composition.Get(), this, (flags & IsfExtra) != 0, 0);
    return composition;
}

bool CPackPage_::SubLayoutField(const QString& name, int flags, VARIANT* value)
{
    PartState* state = currentPart;
    if (!state)
        return false;
    const QString design = PlateDesignName(name);
    if (design.isEmpty() || state->platesInProgress.count(design))
        return false;
    // The part's orientation image decides whether the landscape or portrait form of the design is
    // used.
    ComPtr<IImage> page = GetOrientationImage(*state);
    ComPtr<IImage> composition = FillPlateDesign(design, IsLandscapePageImage(page.Get()), flags);
    if (!composition)
        return false;
    // Stored under the design name alone, whereas HoleImage adds a tab and the hole key to the
    // name for its entries in the same map.
    state->imagesByKey2[design] = composition;
    usedPlateDesigns.insert(design);
    return AnswerImage(value, composition);
}

namespace {

// Puts a part's page images back as they were when it was made: entries added since are dropped,
// changed ones restored.
class PageImageSnapshot {
public:
    // The copied maps hold references, so an image replaced in the state meanwhile stays alive
    // until it is put back.
    explicit PageImageSnapshot(CPackPage_::PartState& state) : m_state(state), m_with(state.pageImages), m_without(state.altPageImages) {}
    ~PageImageSnapshot()
    {
        m_state.pageImages = std::move(m_with);
        m_state.altPageImages = std::move(m_without);
    }
    PageImageSnapshot(const PageImageSnapshot&) = delete;
    PageImageSnapshot& operator=(const PageImageSnapshot&) = delete;

private:
    CPackPage_::PartState& m_state;
    std::map<QString, ComPtr<IImage>> m_with;
    std::map<QString, ComPtr<IImage>> m_without;
};

} // namespace

// Answers a hole in three stages: the options pick a pose, view and background, the image for that
// choice is fetched or taken from the part's cache, and a plate or item design may then be filled
// with it. Direct fills leave after the first stage with a plain image.
bool CPackPage_::HoleImage(const InfoSourceParameters& options, int flags, VARIANT* value)
{
    PartState* state = currentPart;
    if (!state)
        return false;
    // A hole's request leaves the page as it found it.
    struct Restore {
        CPackPage_& page;
        PartState& state;
        QString pose, view, imageKey;
        ComPtr<IImage> plateImage;
        ~Restore()
        {
            page.pose = pose;
            page.view = view;
            page.imageKey = imageKey;
            state.plateImage = plateImage;
        }
    } restore{*this, *state, pose, view, imageKey, state->plateImage};

    const int fill = IntOption(options, "fill", -1);
    const int kind = PoseSourceKind(fill);
    const bool noBackground = fill == 1 && BoolOption(options, "no-background");
    const int use = BoolOption(options, "use") ? 1 : 0;
    const bool poseList = Option(options, "poses") != nullptr;

    QString token, chosen;
    if (poseList) {
        // The first token that yields an image wins, so the list is in order of preference; "*"
        // stands for the page's current image.
        for (const QString& t : Tokens(TextOption(options, "poses"))) {
            const QString image = t == QLatin1String("*") ? imageKey : PoseTokenImage(kind, t);
            if (!image.isEmpty()) {
                token = t;
                chosen = image;
                m_ownReferences.insert(image);
                break;
            }
        }
    }
    QString viewName, viewCode;
    // The first known, non-empty view wins. Views are not resolved while collecting.
    if (Option(options, "views") && !state->collecting) {
        const ImageViewSets views = GetDocument()->GetImageViewSets();
        for (const QString& t : Tokens(TextOption(options, "views"))) {
            const auto found = views.find(t);
            if (found != views.end() && !found->second.IsEmpty()) {
                viewName = t;
                viewCode = found->second.Text();
                break;
            }
        }
    }

    if (IsDirectFill(fill)) {
        // While collecting, an unmatched pose list is not reported as one, so the default
        // DirectFillImage falls back to the page's image.
        const QString image = DirectFillImage(fill, chosen, poseList && !state->collecting);
        if (image.isEmpty())
            return false;
        imageKey = image;
        ComPtr<IImage> answer = ObjectImage(image, viewCode, use, backgroundKey);
        m_ownReferences.insert(image);
        return AnswerImage(value, answer);
    }

    // Stays empty when the hole asks for nothing special, which means the page's own images serve
    // it. Otherwise it names the choice: pose token "A" with no view and the background kept gives
    // "A", tab, tab, "+".
    QString holeKey;
    if (poseList || !viewName.isEmpty() || noBackground)
        holeKey = token + QLatin1Char('\t') + viewName + QLatin1Char('\t') + (noBackground ? QLatin1Char('-') : QLatin1Char('+'));
    // The test is for the entry, not for a usable image, so a choice that gave null is not
    // requested again for this part.
    if (!holeKey.isEmpty() && !state->imagesByKey.count(holeKey)) {
        const QString key = poseList ? chosen : imageKey;
        state->imagesByKey[holeKey] =
            ObjectImage(key, viewCode, 0, noBackground ? QStringLiteral("-") : backgroundKey);
    }
    const auto held = [&]() -> ComPtr<IImage> {
        const auto found = state->imagesByKey.find(holeKey);
        return found != state->imagesByKey.end() ? found->second : ComPtr<IImage>();
    };
    // Inside a plate being filled, the hole gets the bare image. Decorating it here would put a
    // plate within the plate.
    if (state->buildingPlate)
        return AnswerImage(value, holeKey.isEmpty() ? GetPageImage(*state, QString(), 0, true) : held());

    const bool decorate = !holeKey.isEmpty() && !plate.name.isEmpty();
    QString itemDesign;
    // Without special choices, fill 0 behaves like a missing fill: the finished plate image if
    // there is one, else the page image.
    if (fill == -1 || (fill == 0 && holeKey.isEmpty()))
        return AnswerImage(value, state->plateImage ? state->plateImage : GetPageImage(*state, QString(), 0, true));
    if (fill == 1 && holeKey.isEmpty())
        return AnswerImage(value, GetPageImage(*state, QString(), 0, true));
    if (fill == 2) {
        itemDesign = TextOption(options, "item");
    } else if (fill == 0) {
        itemDesign = plate.name;
        if (itemDesign.isEmpty())
            return AnswerImage(value, held());
    } else if (ComPtr<IImage> cached = held()) {
        return AnswerImage(value, cached);
    }
    if (decorate)
        itemDesign = plate.name;

    // Decoration: the item design filled with the chosen image.
    const QString itemKey = itemDesign + QLatin1Char('\t') + holeKey;
    // Looked up before any state is changed; holes with the same design and the same choices share
    // one composition.
    const auto decorated = state->imagesByKey2.find(itemKey);
    if (decorated != state->imagesByKey2.end())
        return AnswerImage(value, decorated->second);
    // The page images as they were: the fill below may build some of the chosen image, which
    // must not stay cached as the page's own.
    const PageImageSnapshot snapshot(*state);
    // Fields and holes inside the design read these members, so they must describe the chosen
    // image before the fill starts. The restore object above puts them back.
    if (!token.isEmpty()) {
        pose = token;
        imageKey = chosen;
    }
    if (!viewName.isEmpty())
        view = viewName;
    const QString design = itemDesign.isEmpty() ? QString() : PlateDesignName(itemDesign);
    if (design.isEmpty() || state->platesInProgress.count(design))
        return false;
    ComPtr<IImage> base = holeKey.isEmpty() ? GetPageImage(*state, QString(), 0, true) : held();
    // The item design's own page-image requests for the current view get the chosen image.
    state->pageImages[view] = base;
    ComPtr<IImage> composition = FillPlateDesign(design, IsLandscapePageImage(base.Get()), flags);
    if (!composition)
        return false;
    state->imagesByKey2[itemKey] = composition;
    usedPlateDesigns.insert(design);
    return AnswerImage(value, composition);
}

bool CPackPage_::AnswerObjectImageElement(const CObjectID& image, int flags, VARIANT* value)
{
    if (image.IsEmpty())
        return false;
    m_ownReferences.insert(image.Text());
    // The final level reads the full bitmap, its mask and background; a preview the image object.
    const int level = (flags & IsfExtra) ? RenderFinal : RenderScreen;
    ComPtr<IImage> element =
        GetFinalImage(GetDocument(), PageImageRef{image.Text(), ViewCode(view), 0}, QString(), level, true);
    if (!element)
        return false;
    engine::Check<IImage>(element->put_Mode(0));
    return AnswerImage(value, element);
}

// Looks up a text field from the nearest source outwards: the base page, the page's own source,
// labelled fields, then the current pose, view and owner, the details, and the document. The first
// source that answers wins, so moving a step changes which value a shared name shows.
bool CPackPage_::ObjectFindField(const QString* category, const QString& name, int flags, VARIANT* value, int extra)
{
    if (CPackPage_::FindField(category, name, flags, value, extra))
        return true;
    CTheDocument* document = GetDocument().get();
    if (!document)
        return false;
    if (CInfoSource* own = OwnSource())
        if (own->FindField(category, name, flags, value, extra))
            return true;
    const int labelled = LabelledField(category, name, flags, value, extra);
    if (labelled >= 0)
        return labelled != 0;
    // Set once the page's own sources have failed, even if one of the fallbacks below then finds
    // the field.
    fieldMissed = true;
    if (!category) {
        if (Same(name, "pose")) {
            SetVariantText(value, pose);
            return true;
        }
        if (Same(name, "view")) {
            SetVariantText(value, view);
            return true;
        }
        if (Same(name, "owner") || Same(name, "customer")) {
            SetVariantText(value, document->GetObjectDisplayName(GetOwner()));
            return true;
        }
        {
            // A separate variant is used because an empty answer counts as not found here; the
            // caller's value stays untouched and the search goes on.
            Variant answer;
            if (document->FindDetailsField(details, name, flags, &answer, extra) && answer.vt != VT_EMPTY) {
                VariantClear(value);
                VariantCopy(value, &answer);
                return true;
            }
        }
        return document->FindField(nullptr, name, flags, value, extra) || FindImageField(name, value, extra)
            || FindPackField(name, value, extra) || FindRelativeFileField(name, flags, value, extra)
            || CPage::FindField(nullptr, name, flags, value, extra);
    }
    // The document comes before the category checks, so it can answer image, pack and customer
    // fields first. Those three categories then end with their own lookup and do not reach
    // CPage::FindField.
    if (document->FindField(category, name, flags, value, extra))
        return true;
    if (Same(*category, "image"))
        return FindImageField(name, value, extra);
    if (Same(*category, "pack"))
        return FindPackField(name, value, extra);
    if (Same(*category, "customer"))
        return FindCustomerField(name, value, extra);
    return CPage::FindField(category, name, flags, value, extra);
}
