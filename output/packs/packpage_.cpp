// The object pack page base: construction from a queue record or explicit data, building the
// page's parts from its layout and plate, and the base field lookups.
#include "output/packs/packpage_.h"

#include "core/md5.h"
#include "design/designs.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "output/orders/orderinfosource.h"
#include "output/orders/orderiteminfosource.h"
#include "output/packs/packslayout.h"
#include "output/pages/engineops.h"
#include "output/pages/pageoptions.h"
#include "platform/ui/stringtable.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <tuple>

using namespace zorImage;

namespace {

// This text opens both of Settle's error messages, for an unknown layout and for an unknown plate.
const StringTableRegistration kPackpage_Strings{{783, "unknown layout"}};

bool Same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Returns true for an empty text as well: a known field without a value counts as found, and the
// search stops there.
bool Answer(VARIANT* value, const QString& text)
{
    SetVariantText(value, text);
    return true;
}

void Feed(CMD5& md5, std::int32_t value) { FeedKeyNumber(md5, value); }
void Feed(CMD5& md5, const QString& text) { FeedKeyText(md5, text); }
void Comma(CMD5& md5) { FeedKeyByte(md5, ','); }

} // namespace

// Low byte first by shifting, whatever the machine's byte order: 258 is fed as 02 01 00 00.
void FeedKeyNumber(CMD5& md5, std::int32_t value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    md5.Update(bytes, 4);
}

// Feeds each UTF-16 unit low byte first, with neither length nor terminator: "ab" then "c" gives
// the same bytes as "a" then "bc". Callers that need the boundary feed a comma between the texts.
void FeedKeyText(CMD5& md5, const QString& text)
{
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        const BYTE bytes[2] = {BYTE(unit), BYTE(unit >> 8)};
        md5.Update(bytes, 2);
    }
}

void FeedKeyByte(CMD5& md5, char byte)
{
    const BYTE b = BYTE(byte);
    md5.Update(&b, 1);
}

CPage::CacheKey FinishCacheKey(CMD5& md5)
{
    CPage::CacheKey key;
    md5.Final(key.data());
    return key;
}

// Writes the key as the digits of a GUID without dashes: the first four bytes, then two pairs, are
// read low byte first, and the last eight one by one. Bytes 01 to 08 at the start become
// "0403020106050807".
QString CacheKeyText(const CPage::CacheKey& key)
{
    const auto word = [&](int at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | key[size_t(at + i)];
        return QStringLiteral("%1").arg(value, bytes * 2, 16, QLatin1Char('0')).toUpper();
    };
    QString text = word(0, 4) + word(4, 2) + word(6, 2);
    for (int i = 8; i < 16; ++i)
        text += word(i, 1);
    return text;
}

// Without an image the variant is left untouched and the field counts as not found.
bool AnswerImage(VARIANT* value, const ComPtr<IImage>& image)
{
    if (!image)
        return false;
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    // The temporary takes a reference of its own and Detach passes it to the variant, so whoever
    // clears the variant releases it. The caller's pointer keeps its own reference.
    value->punkVal = ComPtr<IImage>(image).Detach();
    return true;
}

bool IsLandscapeImage(IImage* image)
{
    if (!image)
        return false;
    TZorFrameSize frame;
    engine::Check<IImage>(image->get_Frame(&frame));
    // Strictly wider than high, so a square image counts as portrait.
    return frame.width > frame.height;
}

// Code "A1" with name "Prints" gives "[A1] Prints". The space is written only when both are there,
// and two empty parts give an empty text.
QString BracketedCodeText(const QString& code, const QString& name)
{
    QString text;
    if (!code.isEmpty())
        text = QLatin1Char('[') + code + QLatin1Char(']');
    if (!name.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += name;
    }
    return text;
}

// Zeros are written too, so the text has six parts for any input: 5, 0, -3, 0, 0, 0 gives
// "I+5/C0/R-3/G0/B0/S0". The minus sign comes from the number itself.
QString ColorCorrectionText(int intensity, int contrast, int red, int green, int blue, int saturation)
{
    const std::pair<char, int> values[] = {{'I', intensity}, {'C', contrast}, {'R', red},
                                           {'G', green},     {'B', blue},     {'S', saturation}};
    QStringList parts;
    for (const auto& [letter, value] : values)
        parts << QLatin1Char(letter) + (value > 0 ? QStringLiteral("+") : QString()) + QString::number(value);
    return parts.join(QLatin1Char('/'));
}

// Keeps the record's layout and plate names even when the library does not know them. layout and
// plate then stay at their defaults, and Settle can still name the missing one in the error text.
CPackPage_::CPackPage_(const DocumentPtr& document, const CObjectID& packPage, int pageVersion)
    : CPage(document), version(pageVersion)
{
    document->GetPackPage(packPage, record);
    owner = record.Owner;
    layoutKey = record.Layout;
    plateKey = record.Item;
    const CPacks& packs = GetPackDefinitions();
    if (packs.HasLayout(CPacks::Key(-1, layoutKey)))
        layout = packs.GetLayout(CPacks::Key(-1, layoutKey));
    // An empty plate name is looked up under the default key, not under pack -1.
    if (packs.IsValidPlateKey(CPacks::Key(-1, plateKey)))
        plate = packs.GetPlate(plateKey.isEmpty() ? CPacks::Key() : CPacks::Key(-1, plateKey));
    for (const auto& [name, value] : record.PackPageText)
        pageTexts[name] = value;
    // Settle reads the names, the layout, the plate and the version, so it has to come after all
    // of them are set.
    Settle();
}

// The names are taken from the given layout and plate, so Settle checks them against the library
// just like those of a record.
CPackPage_::CPackPage_(const DocumentPtr& document, const CTypedObjectID& pageOwner, const CPacks::Layout& pageLayout,
                       const CPacks::Plate& pagePlate, int pageVersion)
    : CPage(document), layoutKey(pageLayout.name), plateKey(pagePlate.name), version(pageVersion), owner(pageOwner),
      layout(pageLayout), plate(pagePlate)
{
    Settle();
}

CPackPage_::~CPackPage_() = default;

void CPackPage_::Settle()
{
    const CPacks& packs = GetPackDefinitions();
    // A layout the library does not file keeps the version: the page is invalid anyway, and the
    // library would refuse the question.
    CDesigns* designs = packs.GetDesigns();
    if (designs && designs->GetPackLayoutSet().Contains(layout.name)) {
        // The order of the two tests gives the fallback: a missing Customize version becomes
        // Customer, and if the layout has no Customer version either, Default. Swapping them would
        // send Customize straight to Default.
        if (version == VersionCustomize && !LayoutHasVersion(packs, layout.name, VersionCustomize))
            version = VersionCustomer;
        if (!LayoutHasVersion(packs, layout.name, version))
            version = VersionDefault;
    }
    typeText = layout.name;
    layoutText3 = layout.key;
    // The layout is checked first and hides a plate error. A non-empty errorText makes GetImage
    // return no image and keeps CollectReferences away from the layout's forms.
    if (!layoutKey.isEmpty() && !packs.HasLayout(CPacks::Key(-1, layoutKey)))
        errorText = QStringLiteral("%1 page: %2").arg(LoadString(783), layoutKey);
    else if (!plateKey.isEmpty() && !packs.IsValidPlateKey(CPacks::Key(-1, plateKey)))
        errorText = QStringLiteral("%1 item: %2").arg(LoadString(783), plateKey);
}

// Reads the pack sets on the first call and keeps them in the caller's optional. Without a
// document the empty definitions are kept as well, so a later call does not try again.
const CPacks& LoadPackDefinitions(const DocumentPtr& document, std::optional<CPacks>& definitions)
{
    if (!definitions) {
        definitions.emplace();
        if (document)
            document->GetPackSets(*definitions);
    }
    return *definitions;
}

const CPacks& CPackPage_::GetPackDefinitions() const { return LoadPackDefinitions(GetDocument(), packDefinitions); }

CPackPage_::PartState& CPackPage_::GetPartState(int part)
{
    std::unique_ptr<PartState>& state = parts[part];
    if (!state) {
        // Held by pointer, so a reference returned earlier stays good when states for other parts
        // are added.
        state = std::make_unique<PartState>();
        state->part = part;
    }
    return *state;
}

// Builds one part and keeps it: the plate image is fetched first because it can decide the
// orientation, then the layout's form is chosen, then both are filled. Later calls return the kept
// image.
ComPtr<IImage> CPackPage_::GetImage(int part)
{
    PartState& state = GetPartState(part);
    if (!errorText.isEmpty() || state.done)
        return ComPtr<IImage>();
    if (state.image)
        return state.image;
    // The page's own image in the empty view, when the orientation needs it (GetPageImage caches it).
    ComPtr<IImage> pageImage;
    state.plateImage = GetPlateImage(part, pageImage);
    const bool landscape = IsLandscape(part, state.plateImage, pageImage);
    ComPtr<IImage> composition = GetLayoutVersionImage(GetPackDefinitions(), layout.name, version, landscape, part == 2);
    if (!composition) {
        // Remembers the failure, so that a layout without a form is not looked up again at each
        // call.
        state.done = true;
        return ComPtr<IImage>();
    }
    // Stored before the filling starts: a request for the same part from within the fill gets the
    // image being built and does not start a second build.
    state.image = composition;
    currentPart = &state;
    if (state.plateImage) {
        // The plate is filled before the layout, because GetHoleImage gives the plate image to the
        // holes and they need it complete. The flag is up for this fill alone.
        state.buildingPlate = true;
        FillComposition(state.plateImage.Get(), this, part != 0, 0);
        state.buildingPlate = false;
    }
    FillComposition(composition.Get(), this, part != 0, 1);
    const CacheKey key = GetCacheKey();
    GUID id;
    static_assert(sizeof id == sizeof key, "a cache key is an element id");
    // The cache key becomes the id of the finished image. The bytes are copied, which needs the
    // equal sizes asserted above.
    std::memcpy(&id, key.data(), sizeof id);
    engine::PutId(composition.Get(), id);
    return composition;
}

// pageImage works both ways: the page's picture is fetched only if the plate has orientations and
// none was passed, and it is left there for IsLandscape to use again.
ComPtr<IImage> CPackPage_::GetPlateImage(int part, ComPtr<IImage>& pageImage)
{
    if (plate.IsEmpty())
        return ComPtr<IImage>();
    const CPacks& packs = GetPackDefinitions();
    bool landscape = false;
    if (HasPlateOrientations(packs, plate.name)) {
        if (!pageImage)
            pageImage = GetOrientationImage(GetPartState(part));
        landscape = IsLandscapePageImage(pageImage.Get());
    }
    return engine::Query<IImage>(::GetPlateImage(packs, plate.name, landscape, part == 2));
}

// Answers false at once for a layout that is not filed or has no orientations, so no picture is
// read for it. Otherwise the plate decides, and the page's own picture is asked only when there is
// no plate image. The images fetched on the way go back to the caller.
bool CPackPage_::IsLandscape(int part, ComPtr<IImage>& plateImage, ComPtr<IImage>& pageImage)
{
    const CPacks& packs = GetPackDefinitions();
    CDesigns* designs = packs.GetDesigns();
    if (!designs || !designs->GetPackLayoutSet().Contains(layout.name) || !HasLayoutOrientations(packs, layout.name, version))
        return false;
    if (!plateImage)
        plateImage = GetPlateImage(part, pageImage);
    if (plateImage)
        return IsLandscapeImage(plateImage.Get());
    if (!pageImage)
        pageImage = GetOrientationImage(GetPartState(part));
    return IsLandscapePageImage(pageImage.Get());
}

bool CPackPage_::IsLandscapePageImage(IImage* image) const
{
    if (!image)
        return false;
    TZorFrameSize frame;
    engine::Check<IImage>(image->get_Frame(&frame));
    // Physical units carry the shape: 6 by 4 inches is landscape. For other units the document is
    // asked by the image key, and without a key or document the answer is portrait.
    if (frame.units == Inches || frame.units == Millimetres || frame.units == Twips)
        return frame.width > frame.height;
    CTheDocument* document = GetDocument().get();
    return document && !imageKey.isEmpty() && document->IsImageLandscape(CObjectID(imageKey));
}

DesignSize CPackPage_::GetPageSize()
{
    // Left empty, so that IsLandscape fetches what it needs. Asking for the size may therefore
    // read the plate or the picture when the layout has orientations.
    ComPtr<IImage> plateImage, pageImage;
    const bool landscape = IsLandscape(0, plateImage, pageImage);
    PackLayoutSize size;
    GetLayoutVersionSize(GetPackDefinitions(), layout.name, version, landscape, size);
    return DesignSize{Inches, size.width, size.height, 0};
}

CCutMarks CPackPage_::GetCutMarks()
{
    CCutMarks marks = GetLayoutCutMarks(GetPackDefinitions(), layout.name);
    const CCutMarks extra = GetExtraCutMarks();
    marks.marks.insert(marks.marks.end(), extra.marks.begin(), extra.marks.end());
    // Layout marks at 1 and 5 with an extra one at 3 come out as 1, 3, 5. Equal offsets are
    // ordered by hard, then by second, and the stable sort keeps a layout mark ahead of an extra
    // one that equals it.
    std::stable_sort(marks.marks.begin(), marks.marks.end(), [](const CutMark& a, const CutMark& b) {
        return std::make_tuple(a.offset, a.hard, a.second) < std::make_tuple(b.offset, b.hard, b.second);
    });
    return marks;
}

// The base has no sub-pages, so without an override IsFillable is false, HasRoom and CanFill are
// true, and the fill calls do nothing.
std::vector<std::shared_ptr<CPage>> CPackPage_::GetSubPages() { return {}; }

CCutMarks CPackPage_::GetExtraCutMarks()
{
    CCutMarks none;
    return none;
}

bool CPackPage_::IsFillable()
{
    for (const auto& page : GetSubPages())
        if (page->IsFillable())
            return true;
    return false;
}

void CPackPage_::FillItems()
{
    for (const auto& page : GetSubPages())
        if (page->IsFillable())
            page->FillItems();
}

// One full sub-page is enough for false. Sub-pages that cannot be filled do not count, and with
// none to count the answer is true.
bool CPackPage_::HasRoom()
{
    for (const auto& page : GetSubPages())
        if (page->IsFillable() && !page->HasRoom())
            return false;
    return true;
}

bool CPackPage_::CanFill()
{
    for (const auto& page : GetSubPages())
        if (page->IsFillable() && !page->CanFill())
            return false;
    return true;
}

void CPackPage_::ProcessAllItems()
{
    for (const auto& page : GetSubPages())
        if (page->IsFillable())
            page->ProcessAllItems();
}

// Does one step per call and keeps its place in subPageIndex between calls. Sub-pages that cannot
// be filled are passed over within the same call.
bool CPackPage_::ProcessNextItem(int* progress)
{
    for (;;) {
        const std::vector<std::shared_ptr<CPage>> pages = GetSubPages();
        if (subPageIndex >= int(pages.size()))
            return false;
        CPage& page = *pages[size_t(subPageIndex)];
        if (!page.IsFillable()) {
            ++subPageIndex;
            continue;
        }
        // A finished sub-page moves the index on, but the call still returns true. With one
        // fillable sub-page, its false sets the index to 1, and the next call finds no page left
        // and returns false.
        if (!page.ProcessNextItem(progress))
            ++subPageIndex;
        return true;
    }
}

void CPackPage_::CollectReferences(std::set<QString>& references, std::set<CPage*>& visited)
{
    // Pages are walked once per cache key: a page whose key an earlier page of the visit had takes
    // that page's keys.
    const QString keyText = CacheKeyText(GetCacheKey());
    // A page met again adds the keys it has collected and stops, which also ends the recursion
    // when sub-pages lead back here.
    if (!visited.insert(this).second) {
        references.insert(collectedKeys.begin(), collectedKeys.end());
        return;
    }
    // collectedKeyText is set when a walk ends, so a page that is still on its first walk does not
    // match and its unfinished keys are not taken.
    for (CPage* page : visited)
        if (auto* other = dynamic_cast<CPackPage_*>(page); other && other != this && other->collectedKeyText == keyText) {
            collectedKeys = other->collectedKeys;
            collectedKeyText = keyText;
            references.insert(collectedKeys.begin(), collectedKeys.end());
            return;
        }
    std::set<QString> keys;
    if (!imageKey.isEmpty())
        keys.insert(imageKey);
    // The set has to be exactly {1}; a sub-page with further content kinds is skipped.
    for (const auto& page : GetSubPages())
        if (page->GetContentKinds() == std::set<int>{1})
            page->CollectReferences(keys, visited);
    CTheDocument* document = GetDocument().get();
    CDesigns* designs = document ? document->GetDesigns() : nullptr;
    if (errorText.isEmpty() && designs && designs->GetPackLayoutSet().Contains(layout.name)) {
        // A throwaway state for the dry fill, so the parts built for rendering are left alone.
        // currentPart points to this local during the fills and has to be set back before the
        // block ends.
        PartState collecting;
        collecting.collecting = true;
        PartState* previous = currentPart;
        currentPart = &collecting;
        CDesignSet& layouts = designs->GetPackLayoutSet();
        bool landscape = false;
        // Follows the rule of IsLandscape, plate before picture, but asks the document by key and
        // so does without the page image.
        if (!plate.IsEmpty() && designs->GetPlateSet().Contains(plate.name))
            landscape = IsLandscapeImage(designs->GetPlateSet().GetImage(plate.name, false).Get());
        else if (!imageKey.isEmpty())
            landscape = document->IsImageLandscape(CObjectID(imageKey));
        std::vector<ComPtr<IImage>> forms;
        if (version == VersionPreview && layouts.HasPreviewVersion(layout.name))
            forms.push_back(layouts.GetPreviewImage(layout.name, landscape, false));
        else if (version == VersionCustomer && layouts.HasCustomerVersion(layout.name))
            forms.push_back(layouts.GetCustomerImage(layout.name, landscape, false));
        else if (version == VersionCustomize && layouts.HasCustomizeVersion(layout.name))
            forms.push_back(layouts.GetCustomizeImage(layout.name, landscape, false));
        // Added for each version, so the references of the ordinary form are collected along with
        // those of a special one.
        forms.push_back(layouts.GetOrientedImage(layout.name, landscape, false));
        // A form the library shares between versions is filled once.
        std::set<IImage*> filled;
        for (const ComPtr<IImage>& form : forms)
            if (form && filled.insert(form.Get()).second)
                FillComposition(form.Get(), this, 0, 2);
        currentPart = previous;
    }
    // Only the page's own keys join its used set; the sub-pages keep theirs.
    if (!imageKey.isEmpty())
        m_ownReferences.insert(imageKey);
    keys.insert(m_ownReferences.begin(), m_ownReferences.end());
    collectedKeys = keys;
    collectedKeyText = keyText;
    references.insert(keys.begin(), keys.end());
}

// Feeds the tag with its NUL, the data common to object pages, the given texts with a comma after
// each, and the object's tail. The order is part of the key: moving a step changes the key of each
// page made this way.
CPage::CacheKey CPackPage_::ObjectCacheKey(const char* tag, std::initializer_list<QString> texts) const
{
    CMD5 md5;
    md5.Update(tag, std::strlen(tag) + 1);
    AddKeyData(md5);
    for (const QString& text : texts) {
        FeedKeyText(md5, text);
        FeedKeyByte(md5, ',');
    }
    AddObjectKeyTail(md5);
    return FinishCacheKey(md5);
}

// Needs the record to be loaded, which the constructor taking a pack page does.
void CPackPage_::TakeRecordPicture()
{
    pose = record.Pose;
    view = record.View;
    imageKey = record.ImageID.Text();
    backgroundKey = record.BackgroundID.Text();
}

// Replaces all page texts at once and leaves imageKey alone, so the picture has to be set
// separately.
void CPackPage_::TakeNewPagePicture(const std::pair<QString, QString>& poseAndView, const QString& background,
                                    const std::map<QString, QString>& texts)
{
    pose = poseAndView.first;
    view = poseAndView.second;
    backgroundKey = background;
    pageTexts = texts;
}

// Feeds the names as asked for, not the layout and plate found, so pages with different unknown
// layouts still get different keys. The version is the one Settle arrived at. The owner type needs
// no comma after it because it takes a fixed four bytes.
void CPackPage_::AddKeyData(CMD5& md5) const
{
    Feed(md5, owner.type);
    Feed(md5, owner.key.Text());
    Comma(md5);
    Feed(md5, layoutKey);
    Comma(md5);
    Feed(md5, plateKey);
    Comma(md5);
    Feed(md5, std::int32_t(version));
    Comma(md5);
}

// Keeps images with and without background in separate caches. If the page's view is "Front", a
// request for the empty name and one for "Front" share one entry. A null entry is not taken as a
// hit, so a picture that could not be had is tried again.
ComPtr<IImage> CPackPage_::GetPageImage(PartState& state, const QString& viewName, int extra, bool withBackground)
{
    // Cached under the view it shows, so that the empty name and the page's view name are one entry.
    const QString name = viewName.isEmpty() ? view : viewName;
    auto& cache = withBackground ? state.pageImages : state.altPageImages;
    const auto found = cache.find(name);
    if (found != cache.end() && found->second)
        return found->second;
    CTheDocument* document = GetDocument().get();
    // Notes that a picture was asked for and there is none; LacksPicture reads this after the
    // build.
    if (document && imageKey.isEmpty())
        pictureWanted = true;
    if (!document || imageKey.isEmpty())
        return ComPtr<IImage>();
    // A view the job does not know is the image's own.
    const ImageViewSets views = document->GetImageViewSets();
    const auto code = views.find(name);
    const QString known = code != views.end() ? code->second.Text() : QString();
    // Without background is no background at all ("-"), not the image's own ("").
    const QString background = withBackground ? backgroundKey : QStringLiteral("-");
    ComPtr<IImage> image =
        GetFinalImage(GetDocument(), PageImageRef{imageKey, known, extra}, background, state.part, true);
    // Corrected before it is cached, so that a later hit needs no second correction.
    CorrectHolePlacement(image.Get());
    m_ownReferences.insert(imageKey);
    cache[name] = image;
    return image;
}

// Looking at the shape of the picture is not a hole asking for it, so the flag is put back.
// Otherwise a layout with orientations but no picture hole would be reported as lacking its
// picture.
ComPtr<IImage> CPackPage_::GetOrientationImage(PartState& state)
{
    const bool wanted = pictureWanted;
    ComPtr<IImage> image = GetPageImage(state, QString(), 0, true);
    pictureWanted = wanted;
    return image;
}

bool CPackPage_::LacksPicture()
{
    // A page with a picture, with an error text or without a document answers false and builds
    // nothing.
    if (!imageKey.isEmpty() || !errorText.isEmpty() || !GetDocument())
        return false;
    // The screen build fills the holes from the job's stored pictures only, so that asking reads
    // no picture file; the print builds its own part.
    GetImage(RenderScreen);
    return pictureWanted;
}

// With a plate the layout's holes show the plate, whatever view is asked for; viewName and extra
// count only without one.
ComPtr<IImage> CPackPage_::GetHoleImage(PartState& state, const QString& viewName, int extra)
{
    if (state.plateImage)
        return state.plateImage;
    return GetPageImage(state, viewName, extra, true);
}

QString CPackPage_::GetObjectNumber()
{
    CTheDocument* document = GetDocument().get();
    if (!document)
        return QStringLiteral("0");
    return QString::number(document->GetImageIndex(CObjectID(imageKey)));
}

QString CPackPage_::GetObjectTag()
{
    CTheDocument* document = GetDocument().get();
    return document ? document->GetImagePath(CObjectID(imageKey), 0, 0) : QString();
}

QString CPackPage_::GetColorCorrections()
{
    CTheDocument* document = GetDocument().get();
    if (!document)
        return QString();
    const ColorCorrection c = document->GetImageColorCorrection(CObjectID(imageKey));
    return ColorCorrectionText(c.intensity, c.contrast, c.red, c.green, c.blue, c.saturation);
}

bool CPackPage_::GetFieldValue(const InfoSourceParameters&, const QString*, const QString&, int, VARIANT*, int)
{
    return false;
}

bool CPackPage_::ProductField(const QString& name, VARIANT* value)
{
    if (Same(name, "code"))
        return Answer(value, record.ProductCode);
    if (Same(name, "name") || Same(name, "description"))
        return Answer(value, record.ProductDescription);
    return false;
}

// Uses the document without a test, so callers have to make sure there is one; FindField does so
// before it calls RecordField.
QString CPackPage_::ObjectTextInSet(const CObjectID& set)
{
    return GetDocument()->GetPreOrdersText(record.PageObject, set);
}

bool CPackPage_::RecordField(const QString& name, VARIANT* value)
{
    CTheDocument* document = GetDocument().get();
    if (Same(name, "package"))
        return Answer(value, BracketedCodeText(record.PackageCode, record.PackageName));
    if (Same(name, "packagecode"))
        return Answer(value, record.PackageCode);
    if (Same(name, "packagename") || Same(name, "packagedescription") || Same(name, "packagetitle"))
        return Answer(value, record.PackageName);
    if (Same(name, "product"))
        return Answer(value, BracketedCodeText(record.ProductCode, record.ProductDescription));
    if (Same(name, "productcode"))
        return Answer(value, record.ProductCode);
    if (Same(name, "productname") || Same(name, "productdescription") || Same(name, "producttitle"))
        return Answer(value, record.ProductDescription);
    if (Same(name, "orderkey"))
        return Answer(value, record.OrderKey);
    if (Same(name, "customerkey")) {
        // Imported pages name their customer as their owner; pages of orders carry the key.
        const bool owned = record.CustomerKey.isEmpty() && record.Owner.type == OT_CUSTOMER;
        return Answer(value, owned ? record.Owner.key.Text() : record.CustomerKey);
    }
    if (Same(name, "ordersetname"))
        return Answer(value, document->GetPreOrderSetName(record.PreOrderSet));
    if (Same(name, "order-thisorder"))
        return Answer(value, record.OrderKey.isEmpty() ? QString() : document->GetOrderText(record.OrderKey));
    if (Same(name, "order-thisset"))
        return Answer(value, record.OrderKey.isEmpty() ? QString() : ObjectTextInSet(record.PreOrderSet));
    if (Same(name, "order-defaultset"))
        return Answer(value, ObjectTextInSet(CObjectID()));
    // "order(set name)": the prefix keeps its case.
    const int close = name.indexOf(QLatin1Char(')'));
    // The prefix is six characters long, so a closing bracket at 6 means an empty set name. In
    // "order(Fall)" it is at 10, and mid(6, 4) gives "Fall". Text after the first closing bracket
    // is ignored.
    if (name.startsWith(QLatin1String("order(")) && close >= 6) {
        const QString setName = name.mid(6, close - 6);
        QStringList texts;
        // Set names need not be unique: the texts of all sets with this name are joined by " / ".
        // If no set matches, the field is still answered, with an empty text.
        for (const CObjectID& set : document->GetPreOrderSets())
            if (document->GetPreOrderSetName(set).compare(setName, Qt::CaseInsensitive) == 0)
                texts << ObjectTextInSet(set);
        return Answer(value, texts.join(QStringLiteral(" / ")));
    }
    return false;
}

// A category settles the request: "product", "order" and "orderitem" go to their own source,
// another name is refused, and none falls through to the fields below. Without a category an
// optional reference tries the page texts, then the base class, and the record's fields come last.
bool CPackPage_::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (kind != 0)
        return false;
    if (category && !category->isEmpty()) {
        if (Same(*category, "product"))
            return ProductField(name, value);
        CTheDocument* document = GetDocument().get();
        if (Same(*category, "order")) {
            // Made at the first request and kept for later ones. Without an order key nothing is
            // kept, and the next request tests again.
            if (!orderSource) {
                if (record.OrderKey.isEmpty() || !document)
                    return false;
                orderSource = std::make_unique<COrderInfoSource>(GetDocument(), document->GetOrderID(record.OrderKey));
            }
            return orderSource->FindField(nullptr, name, flags, value, 0);
        }
        if (Same(*category, "orderitem")) {
            if (!orderItemSource) {
                if (record.OrderItemKey.isEmpty() || !document)
                    return false;
                orderItemSource = std::make_unique<COrderItemInfoSource>(
                    GetDocument(), document->GetOrderItemID(record.OrderItemKey), QString(), record.Sequence);
            }
            return orderItemSource->FindField(nullptr, name, flags, value, 0);
        }
        return false;
    }
    // Bit 2 is the value 2 (the '?' of an optional field reference).
    if (flags & IsfOptional) {
        // The map is keyed by exact case, hence the walk; if two names differ in case alone, the
        // first in map order answers. A page text hides a record field of the same name, but only
        // for optional references.
        for (const auto& [text, answer] : pageTexts)
            if (text.compare(name, Qt::CaseInsensitive) == 0)
                return Answer(value, answer);
        if (CPage::FindField(nullptr, name, flags, value, kind))
            return true;
    }
    CTheDocument* document = GetDocument().get();
    // The record's fields need a database job, and RecordField relies on this test for its
    // document.
    if (!document || !document->IsDatabase())
        return false;
    return RecordField(name, value);
}

bool CPackPage_::FindCustomerField(const QString& name, VARIANT* value, int extra)
{
    if (extra != 0)
        return false;
    // Without an owner any name is answered with an empty text, even an unknown one. With an owner
    // an unknown name gives false.
    if (owner.IsEmpty())
        return Answer(value, QString());
    CTheDocument* document = GetDocument().get();
    CCustomer customer;
    // A gone job answers the known names empty.
    if (document && owner.type == 7)
        customer = document->GetCustomer(owner.key);
    else if (document && owner.type == 3 && document->CustomerExists(owner.key))
        customer = document->GetCustomer(document->FindCustomerByKey(owner.key.Text()));
    // Several names share a field: "postal", "postcode" and "zipcode" give the same text, as do
    // "phone", "mobile" and "cell".
    const struct {
        const char* name;
        int field;
    } fields[] = {
        {"key", CCustomer::FieldCustomerKey}, {"firstname", CCustomer::FieldFirstname},
        {"lastname", CCustomer::FieldLastname}, {"username", CCustomer::FieldUsername},
        {"address", CCustomer::FieldAddress}, {"city", CCustomer::FieldCity},
        {"state", CCustomer::FieldState}, {"postal", CCustomer::FieldPostal},
        {"postcode", CCustomer::FieldPostal}, {"zipcode", CCustomer::FieldPostal},
        {"country", CCustomer::FieldCountry}, {"countrycode", CCustomer::FieldCountryCode},
        {"email", CCustomer::FieldEmail}, {"phone", CCustomer::FieldPhone},
        {"mobile", CCustomer::FieldPhone}, {"cell", CCustomer::FieldPhone},
    };
    for (const auto& f : fields)
        if (Same(name, f.name)) {
            QString text = customer[f.field];
            if (f.field == CCustomer::FieldAddress)
                text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
            return Answer(value, text);
        }
    return false;
}

bool CPackPage_::FindImageField(const QString& name, VARIANT* value, int extra)
{
    if (extra != 0)
        return false;
    CTheDocument* document = GetDocument().get();
    // Answered ahead of the document test because GetObjectNumber copes without one and gives "0".
    if (Same(name, "no") || Same(name, "imageno"))
        return Answer(value, GetObjectNumber());
    if (!document) {
        // Without a document the known names answer empty texts.
        for (const char* known : {"tag", "imagetag", "filename", "imagefilename", "pathfilename", "imagepathfilename",
                                  "corrections", "imagecorrections"})
            if (Same(name, known))
                return Answer(value, QString());
        return false;
    }
    if (Same(name, "tag") || Same(name, "imagetag"))
        return Answer(value, document->GetImagePath(CObjectID(imageKey), 0, 0));
    if (Same(name, "filename") || Same(name, "imagefilename")) {
        const QString path = document->GetImagePath(CObjectID(imageKey), 0, 1);
        // Cuts after the last separator of any of the three kinds: "C:\Jobs\a.jpg" gives "a.jpg".
        // With none of them cut is -1, and the whole text is kept.
        const int cut = std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                                  path.lastIndexOf(QLatin1Char(':'))});
        return Answer(value, path.mid(cut + 1));
    }
    if (Same(name, "pathfilename") || Same(name, "imagepathfilename"))
        return Answer(value, document->GetImageFile(CObjectID(imageKey)));
    if (Same(name, "corrections") || Same(name, "imagecorrections"))
        return Answer(value, GetColorCorrections());
    return false;
}

bool CPackPage_::FindPackField(const QString& name, VARIANT* value, int extra)
{
    if (extra != 0)
        return false;
    if (Same(name, "layout") || Same(name, "packlayout"))
        return Answer(value, layout.description);
    if (Same(name, "design") || Same(name, "packdesign"))
        return Answer(value, plate.description);
    return false;
}

// Resolves a name starting with ".\" against the layout file's folder: "C:\Packs\a.lay" and
// ".\img/x.png" give "C:\Packs\img\x.png". An empty result means refused.
QString RelativeLayoutPath(const QString& layoutFile, const QString& name)
{
    if (!name.startsWith(QLatin1String(".\\")))
        return QString();
    const QString rest = name.mid(2);
    const QStringList steps = rest.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    // A ".." step, a colon or a leading separator is refused. The separator has to be looked for
    // in rest, because the split drops empty steps and would hide it. Only a whole step counts as
    // "..", so a file named "a..b" passes.
    if (steps.isEmpty() || steps.contains(QStringLiteral("..")) || rest.contains(QLatin1Char(':'))
        || rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/')))
        return QString();
    const int cut = std::max(layoutFile.lastIndexOf(QLatin1Char('\\')), layoutFile.lastIndexOf(QLatin1Char('/')));
    // A layout file of a bare name has no folder to resolve against.
    if (cut < 0)
        return QString();
    // Trailing separators go, so that exactly one is put back in the join. A layout file directly
    // under a leading separator leaves an empty folder and is refused.
    QString folder = layoutFile.left(cut);
    while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('\\') + steps.join(QLatin1Char('\\'));
}

bool CPackPage_::FindRelativeFileField(const QString& name, int flags, VARIANT* value, int extra)
{
    CTheDocument* document = GetDocument().get();
    // Only requests with extra 1 are taken, and the same kind is passed on to the document with
    // the full path.
    if (extra != 1 || layout.file.isEmpty() || !document)
        return false;
    // Joined to the layout's folder with one separator; a name that climbs out of it is refused.
    const QString path = RelativeLayoutPath(layout.file, name);
    if (path.isEmpty())
        return false;
    return document->FindField(nullptr, path, flags, value, 1);
}
