// The item sheet page: the sheet's subjects, their cells over the sheets, the cells' holders by
// pose, view and use, the step-by-step loading of part 0 and the sheet's description.
#include "output/sheets/sheetpageitems.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/hasordered.h"
#include "document/poses.h"
#include "document/thedocument.h"
#include "model/cropscale.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/render.h"
#include "output/sheets/itemsheetpages.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"

#include <cmath>

using namespace zorImage;

namespace {

// Turns an item sheet's settings into subjects, the subjects into cells, and the cells into filled
// sheets. The constructor reads the settings, BuildItems picks and filters the subjects, and
// LayOutSheets makes subject and image pairs that DistributeCells spreads over the sheets.
// FillCellHolders then points the holes of a cell's composition at holders kept in its CellEntry
// by pose, view and use. The pictures come later, from ShowCellImages or PreloadCell, which find
// each holder's key again in m_holderKeys. The adapter at the end offers the same page to
// printing.
const QChar kItemsKeySeparator(0x1f);

// Writes the low byte first whatever the machine's byte order, so 258 is fed as 2, 1, 0, 0 and the
// digest does not depend on the platform.
void ItemsFeedInt(CMD5& md5, std::int32_t value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    md5.Update(bytes, 4);
}

// Feeds UTF-16 units with no length or end mark, so callers must put something between two texts:
// "ab" then "c" would otherwise hash like "a" then "bc".
void ItemsFeedText(CMD5& md5, const QString& text)
{
    for (const QChar c : text) {
        const BYTE unit[2] = {BYTE(c.unicode() & 0xFF), BYTE(c.unicode() >> 8)};
        md5.Update(unit, 2);
    }
}

Variant ItemsTag(IImage* image, const char* name)
{
    Variant value;
    const BStr tag(QString::fromLatin1(name));
    engine::Check<IImage>(image->get_Tag(tag.Get(), &value));
    return value;
}

// The blank-trimmed, non-empty TAB-separated fields of a text.
QStringList ItemsTabFields(const QString& text)
{
    QStringList fields;
    QString rest = text;
    // SplitDelimitedField takes the first field off rest at each pass, which ends the loop; "a",
    // TAB, TAB, " b" gives a and b.
    while (!rest.isEmpty()) {
        const QString field = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char('\t')));
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}
} // namespace

CSheetPageItems::CSheetPageItems(const DocumentPtr& document, const CObjectID& sheet)
    : CSheetPagePairs(document, document->GetItemSheetLayout(sheet), false), m_sheet(sheet)
{
    CTheDocument& doc = *document;
    m_viewSets = doc.GetImageViewSets();
    m_description = doc.GetItemSheetDescription(sheet);
    m_objects = doc.GetItemSheetObjects(sheet);
    m_settings = doc.GetItemSheetSorts(sheet);
    // The order matters: BuildItems reads the description, objects and settings loaded above, and
    // LayOutSheets reads the m_items it leaves behind.
    BuildItems();
    LayOutSheets(false);
}

CSheetPageItems::~CSheetPageItems() = default;

void CSheetPageItems::BuildItems()
{
    m_items.clear();
    CTheDocument& document = *GetDocument();
    const SubjectSelection chosen = document.ResolveSubjectSelection(
        m_objects.includedFolders, m_objects.excludedFolders, m_objects.includedSubjects, m_objects.excludedSubjects);
    const CObjectIDList sorted = document.SortItems(chosen.first, m_settings, nullptr);

    m_orderSets.clear();
    const QString& filter = m_settings.FilterOrder;
    // A lone TAB stores a single empty id, so HasPreOrder is asked with an empty set. Other text
    // collects every set of that name, without regard to case. An empty filter leaves m_orderSets
    // empty, and the test below uses IsObjectOrdered instead.
    if (filter == QStringLiteral("\t")) {
        m_orderSets.insert(QString());
    } else if (!filter.isEmpty()) {
        for (const CObjectID& set : document.GetPreOrderSets())
            if (document.GetPreOrderSetName(set).compare(filter, Qt::CaseInsensitive) == 0)
                m_orderSets.insert(set.Text());
    }

    const QString& pose = m_description.ImagePose;
    for (const CObjectID& subject : sorted) {
        // A subject is unmatched when the selection lists it as such or when the sheet asks for a
        // pose it has no image of. It is dropped only if UnmatchedWhat is not 0.
        bool unmatched = chosen.second.count(subject) != 0;
        if (!unmatched && !pose.isEmpty())
            unmatched = document.GetSubjectImageByPose(subject, pose).IsEmpty();
        if (unmatched && m_settings.UnmatchedWhat != 0)
            continue;
        if (m_settings.FilterOrdered) {
            bool ordered = false;
            if (!m_orderSets.empty()) {
                for (const QString& set : m_orderSets)
                    if (document.HasPreOrder(CTypedObjectID(OT_SUBJECT, subject), CObjectID(set))) {
                        ordered = true;
                        break;
                    }
            } else {
                ordered = IsObjectOrdered(document, subject);
            }
            // The wanted value works both ways: true keeps the ordered subjects, false keeps those
            // not ordered.
            if (ordered != m_settings.FilterOrderedValue)
                continue;
        }
        m_items.push_back(subject.Text());
    }
    // The sheets were made from the old m_items, so the layout is marked stale and the stepwise
    // loading goes back to its start value.
    m_preload = -1;
    m_needsLayout = true;
}

bool CSheetPageItems::LayOutSheets(bool raise)
{
    return LayOutWith(raise, 815, [this](int n) {
        CTheDocument& document = *GetDocument();
        // Both results are cleared first, so the function can run again with another n without
        // keeping old sheets or breaks.
        m_sheets.clear();
        m_breakSheets.clear();
        const CSheetArrangement& a = GetSheetDesign();
        // With DuplicatePlace 1 each pair is added once here. Otherwise the copies follow one
        // another: a count of 3 with images A and B gives A A A B B B.
        const int copies = a.DuplicatePlace == 1 ? 1 : int(a.DuplicateCount);
        const QString& pose = m_description.ImagePose;
        const bool idBreaks = m_settings.PageBreak == CSheetSettings::IdentifierBreak && document.HasSubjectIdField();
        CellPairs cells;
        QString previous;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const CObjectID subject(m_items[i]);
            CObjectIDList images;
            if (m_settings.WhatImages == CSheetSettings::MainImageOnly) {
                // The id is added even when empty, so a subject kept without a matching image
                // still takes a cell, though no picture is loaded for it.
                images.push_back(pose.isEmpty() ? document.GetSubjectPrimaryImage(subject)
                                                : document.GetSubjectImageByPose(subject, pose));
            } else {
                for (const CObjectID& image : document.GetSubjectImages(subject))
                    if (m_settings.WhatImages == CSheetSettings::AllImages || !document.GetImagePose(image).empty())
                        images.push_back(image);
            }
            bool breaks = false;
            QString value;
            if (idBreaks)
                value = document.GetSubjectIdValue(subject);
            else if (m_settings.PageBreak == CSheetSettings::FolderBreak)
                value = document.GetSubjectHomeFolder(subject).Text();
            // Compares only with the subject before, so the sort order decides how many breaks
            // there are: folders F1, F1, F2 give one, F1, F2, F1 give two.
            if ((idBreaks || m_settings.PageBreak == CSheetSettings::FolderBreak) && value != previous) {
                breaks = true;
                previous = value;
            }
            // An empty pair marks a break for DistributeCells. The first subject usually differs
            // from the empty previous value, so the test on i keeps a marker from leading the
            // list.
            if (i > 0 && breaks)
                cells.emplace_back();
            for (const CObjectID& image : images)
                for (int c = 0; c < copies; ++c)
                    cells.emplace_back(subject.Text(), image.Text());
        }
        Distribution laid = DistributeCells(cells, n);
        m_sheets = std::move(laid.sheets);
        m_breakSheets = std::move(laid.breaks);
    });
}

void CSheetPageItems::SetCurrentPage(int index)
{
    // The field context is dropped only on a real change of sheet; clearing m_contextReady has it
    // worked out again for the new one.
    if (!ChangeCurrentSheet(index))
        return;
    m_currentFolder = CObjectID();
    m_currentSubject = CObjectID();
    m_folderDetails = CObjectDetails();
    m_jobDetails = CObjectDetails();
    m_contextReady = false;
}

// Lower case makes keys that differ only in case share a holder. The separator keeps pose "a" with
// view "bc" apart from pose "ab" with view "c".
QString CSheetPageItems::HolderKeyText(const HolderKey& key)
{
    return key.pose.toLower() + kItemsKeySeparator + key.view.toLower() + kItemsKeySeparator + QString::number(key.use);
}

QString CSheetPageItems::ViewSetOf(const QString& view) const
{
    const auto found = m_viewSets.find(view);
    return found == m_viewSets.end() ? QString() : found->second.Text();
}

QString CSheetPageItems::HolderImage(const CellPair& cell, const HolderKey& key)
{
    // Without a pose the cell shows its own image; with one, the subject's image of that pose
    // replaces it.
    if (key.pose.isEmpty())
        return cell.second;
    return GetDocument()->GetSubjectImageByPose(CObjectID(cell.first), key.pose).Text();
}

void CSheetPageItems::ShowCellImages(int partNumber, const CellPair& cell, CellEntry& entry)
{
    CTheDocument& document = *GetDocument();
    for (auto& holder : entry.holders) {
        // The key must already be registered by FillCellHolders, because operator[] would
        // otherwise add a default key with no pose or view.
        const HolderKey& key = m_holderKeys[holder.first];
        const QString shown = HolderImage(cell, key);
        // A missing image leaves the holder as it is and the other holders of the cell are still
        // handled.
        if (shown.isEmpty() || !document.ImageExists(CObjectID(shown)))
            continue;
        const QString viewSet = ViewSetOf(key.view);
        // Part 2 passes a reference to the image, with its view set and use, to FillImageHolder;
        // the other parts build the element here and put it in directly.
        if (partNumber == 2) {
            FillImageHolder(holder.second.Get(), HolderFinalImage, PageImageRef{shown, viewSet, key.use});
        } else {
            ComPtr<IImage> element = MakeFieldImage(shown, viewSet, key.use, true, false);
            engine::Check<IHolderImage>(holder.second->put_Image(element.Get()));
        }
    }
}

QString CSheetPageItems::CellObjectName(const QString& key) { return GetDocument()->GetSubjectDisplayName(CObjectID(key)); }

void CSheetPageItems::FillCellHolders(const CellPair& cell, bool preview, IImage* composition, CellEntry& entry)
{
    CTheDocument& document = *GetDocument();
    const CObjectID subject(cell.first);
    const PoseSet poses = document.GetSubjectImagePoses(subject);
    {
        CPageObjectInfoSource source(*this, GetDocument(), cell.first, cell.second);
        FillComposition(composition, &source, preview ? 1 : 0, 0);
    }
    const CacheKey pageKey = GetCacheKey();
    ForEachParsedElement(composition, [&](IImageParseItem* parsed, IImage* element) {
        ComPtr<ICompositeImage> parent = ParentComposite(parsed);
        // Only plain holders inside a composite are taken; labeled images and elements without a
        // parent composite stay as they are.
        if (!parent || !engine::Query<IHolderImage>(element) || engine::Query<ILabeledImage>(element))
            return;
        const Variant posesTag = ItemsTag(element, "poses");
        const Variant viewsTag = ItemsTag(element, "views");
        const Variant useTag = ItemsTag(element, "use");
        const QString posesText = posesTag.vt == VT_BSTR ? BstrToQString(posesTag.bstrVal) : QString();
        const QString viewsText = viewsTag.vt == VT_BSTR ? BstrToQString(viewsTag.bstrVal) : QString();
        HolderKey key;
        // The tag may hold a 16-bit or a 32-bit integer; any other type counts as use 0.
        key.use = useTag.vt == VT_I2 ? useTag.iVal : useTag.vt == VT_I4 ? int(useTag.lVal) : 0;
        key.pose = m_description.ImagePose;
        if (key.pose.isEmpty() && !posesText.isEmpty()) {
            // The TAB stays as the pose if the subject holds none of the listed ones. Being
            // non-empty, it keeps HolderImage from falling back to the cell's own image. The first
            // listed pose that the subject holds wins.
            key.pose = QStringLiteral("\t");
            for (const QString& field : ItemsTabFields(posesText))
                if (HoldsPose(poses, field)) {
                    key.pose = field;
                    break;
                }
        }
        key.view = m_description.ImageView;
        // The sheet's own view comes before the element's tag; among the tagged views the first
        // one known to m_viewSets is taken.
        if (key.view.isEmpty() && !viewsText.isEmpty()) {
            key.view = QStringLiteral("\t");
            for (const QString& field : ItemsTabFields(viewsText))
                if (m_viewSets.count(field)) {
                    key.view = field;
                    break;
                }
        }
        // The id and the image below are set on this copy, since both belong to one cell of one
        // page.
        ComPtr<IImage> copy = MakeChildPrivate(parent.Get(), element, false);
        if (!engine::PutId(copy.Get(), HolderCopyKey(pageKey, cell.first, key)))
            engine::RaiseError(E_POINTER, IID_IImage);
        const QString text = HolderKeyText(key);
        // emplace keeps an existing entry, so the first spelling of a key stays when a later one
        // differs only in case.
        m_holderKeys.emplace(text, key);
        // Holes of a cell with the same key text get the same holder, so a single put_Image on it
        // later fills them all.
        ComPtr<IHolderImage>& shared = SharedHolder(entry, text, 0);
        if (ComPtr<IHolderImage> hole = engine::Query<IHolderImage>(copy))
            engine::Check<IHolderImage>(hole->put_Image(engine::Query<IImage>(shared).Get()));
    });
}

void CSheetPageItems::PreloadCell(const CellPair& cell)
{
    CellEntry& entry = BuildCellEntry(0, cell);
    CTheDocument& document = *GetDocument();
    for (auto& holder : entry.holders) {
        ComPtr<IImage> shown;
        engine::Check<IHolderImage>(holder.second->get_Image(shown.ReleaseAndGetAddressOf()));
        // A holder that already has a picture is passed over, so loading the same cell again does
        // not rebuild it.
        if (shown)
            continue;
        const HolderKey& key = m_holderKeys[holder.first];
        const QString image = HolderImage(cell, key);
        if (image.isEmpty() || !document.ImageExists(CObjectID(image)))
            continue;
        ComPtr<IImage> element = MakeFieldImage(image, ViewSetOf(key.view), key.use, true, false);
        engine::Check<IHolderImage>(holder.second->put_Image(element.Get()));
    }
}

GUID CSheetPageItems::HolderCopyKey(const CacheKey& pageKey, const QString& subject, const HolderKey& key)
{
    CMD5 md5;
    md5.Update(pageKey.data(), pageKey.size());
    ItemsFeedText(md5, subject);
    md5.Update("/", 1);
    ItemsFeedText(md5, key.pose);
    md5.Update("/", 1);
    ItemsFeedText(md5, key.view);
    md5.Update("/", 1);
    ItemsFeedInt(md5, key.use);
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

// The cell and raster flags go into the digest, so the same image with the same view set gets
// separate ids as a cell image and as a field image.
GUID CSheetPageItems::FieldImageKey(const QString& image, const QString& viewSet, bool cell, bool raster)
{
    CMD5 md5;
    md5.Update("image/", 7);
    ItemsFeedText(md5, image);
    ItemsFeedInt(md5, 0);
    ItemsFeedText(md5, viewSet);
    ItemsFeedInt(md5, cell ? 1 : 0);
    ItemsFeedInt(md5, raster ? 1 : 0);
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

// Returns null for an empty key or when the bitmaps can't be loaded, but raises an error when the
// element can't be made or given its id.
ComPtr<IImage> CSheetPageItems::MakeFieldImage(const QString& key, const QString& viewSet, int use, bool cell,
                                               bool raster)
{
    if (key.isEmpty())
        return ComPtr<IImage>();
    // The key is recorded before loading, so an image that fails to load is still listed among the
    // page's references.
    m_ownReferences.insert(key);
    ElementBitmaps bitmaps;
    if (!LoadElementBitmaps(key, use, raster, &bitmaps))
        return ComPtr<IImage>();
    CropScale view;
    ComPtr<IImage> element = MakeBitmapElement(key, bitmaps, viewSet, &view);
    if (!element)
        engine::RaiseError(E_POINTER, IID_IImage);
    if (view.trimOn)
        engine::Check<IImage>(element->put_Mode(0));
    if (!engine::PutId(element.Get(), FieldImageKey(key, viewSet, cell, raster)))
        engine::RaiseError(E_POINTER, IID_IImage);
    return element;
}

void CSheetPageItems::FillSheetTexts(IImage* composition, const CellPairs& pairs, bool preview)
{
    // This source answers for the sheet as a whole, unlike the one in FillCellHolders, which asks
    // the cell's subject before the page.
    CMultipleObjectInfoSource source(*this, preview, pairs);
    FillComposition(composition, &source, preview ? 1 : 0, 0);
}

namespace {

// The print road's view of an item sheet page.
class ItemSheetPagesOfPage : public CItemSheetPages {
public:
    ItemSheetPagesOfPage(const DocumentPtr& document, const CObjectID& sheet) : m_page(document, sheet) {}
    CPage& Page() override { return m_page; }
    bool IsLaidOut() override { return m_page.IsLaidOut(); }
    bool IsPageAfterBreak(int index) override { return m_page.IsPageAfterBreak(index); }

private:
    // Held by value, so the reference returned by Page() is valid only as long as this adapter
    // lives.
    CSheetPageItems m_page;
};

} // namespace

void InstallItemSheetPagesMaker()
{
    // Must run before item sheet pages are asked for. Each call makes a new page, whose
    // constructor already chooses the subjects and tries the layout, so IsLaidOut can be asked at
    // once.
    SetItemSheetPagesMaker([](const DocumentPtr& document, const CObjectID& sheet) -> std::unique_ptr<CItemSheetPages> {
        return std::make_unique<ItemSheetPagesOfPage>(document, sheet);
    });
}
