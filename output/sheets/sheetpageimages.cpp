// The image sheet page: the images in job order over the sheets, their cells, the step-by-step
// loading of part 0 and the sheet's texts.
#include "output/sheets/sheetpageimages.h"

#include "core/myexception.h"
#include "document/imageinfosource.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"

#include <map>

using namespace zorImage;

namespace {

// Sorts the given images by job position, spreads them with their copies over the sheets and
// builds one composition per image and part. BuildCellEntry does the shared work: it clones the
// item design, fills the texts and puts one holder into the free holes. Parts 1 and 2 get their
// image there, while part 0 waits for PreloadCellAt, which ProcessNextItem calls cell by cell. The
// number and tag of a sheet come from its first and last image, and two sources answer the fields
// of cells and sheets.
const char kSource[] = "sheetpageimages";

} // namespace

CSheetPageImages::CSheetPageImages(const DocumentPtr& document, const QString& title, const QStringList& images,
                                   const CSheetDesign& design)
    : CSheetPageCells(document, design, true), m_title(title), m_given(images)
{
    // Must come before the layout, which reads m_ordered. The references below take the given
    // list, including images that sorting folds together.
    SortImages();
    LayOutSheets(false);
    for (const QString& image : m_given)
        m_ownReferences.insert(image);
}

CSheetPageImages::~CSheetPageImages() = default;

// The map sorts by index and keeps one image per index, the last one given. An id given twice
// therefore takes one place; copies come from the design's DuplicateCount.
void CSheetPageImages::SortImages()
{
    std::map<int, QString> byPosition;
    for (const QString& image : m_given)
        byPosition[GetDocument()->GetImageIndex(CObjectID(image))] = image;
    m_ordered.clear();
    for (const auto& entry : byPosition)
        m_ordered << entry.second;
    // The old position and sheets belong to the previous order, so the preload starts over and a
    // new layout is asked for.
    m_preload = -1;
    m_needsLayout = true;
}

// Each copy gets a running place p, and p / n is its sheet. With 2 copies and 4 cells, the second
// copy of the third image has p = 2 * 2 + 1 = 5 and lands on sheet 1.
bool CSheetPageImages::LayOutSheets(bool raise)
{
    m_budgets = Budgets();
    return LayOutWith(raise, 566, [this](int n) {
        m_budgets = PixelBudgets(n);
        m_sheets.clear();
        const int copies = GetSheetDesign().DuplicatePlace == 1 ? 1 : int(std::int16_t(GetSheetDesign().DuplicateCount));
        for (int i = 0; i < m_ordered.size(); ++i)
            for (int j = 0; j < copies; ++j) {
                const int p = copies * i + j;
                const size_t sheet = size_t(p / n);
                // Because p grows by one each time, at most one sheet is added here and none is
                // left empty.
                if (m_sheets.size() <= sheet)
                    m_sheets.resize(sheet + 1);
                m_sheets[sheet] << m_ordered[i];
            }
        // LayOutWith leaves no sheet current after this, so the pairs of the old one must go too.
        m_currentPairs.clear();
    });
}

int CSheetPageImages::GetPageCount() { return int(m_sheets.size()); }

void CSheetPageImages::SetCurrentPage(int index)
{
    if (!ChangeCurrentSheet(index))
        return;
    m_currentPairs.clear();
    // An index outside the sheets is accepted and leaves the pairs empty. Both halves of a pair
    // are the image's id, since the image is also the cell's object.
    if (m_current >= 0 && m_current < int(m_sheets.size()))
        for (const QString& image : m_sheets[size_t(m_current)])
            m_currentPairs.emplace_back(image, image);
    // These belong to the sheet just left.
    m_sheetFolder = CObjectID();
    m_folderDetails = CObjectDetails();
    m_jobDetails = CObjectDetails();
    m_resolved = false;
}

// Null means that no valid sheet is current. The pointer leads to a member that SetCurrentPage and
// a new layout refill or clear, so it should not be kept across them.
const CSheetPage::CellPairs* CSheetPageImages::CurrentSheetPairs()
{
    if (m_current < 0 || m_current >= int(m_sheets.size()))
        return nullptr;
    return &m_currentPairs;
}

bool CSheetPageImages::HasPendingItems()
{
    return HasPendingPartZero(m_parts[0], m_preload, int(m_currentPairs.size()));
}

ComPtr<IImage> CSheetPageImages::BuildCellImage(Part& part, const CellPair& pair)
{
    // The part's number is its distance from the first record, so the part must be an element of
    // m_parts: for the third record this gives 2.
    return BuildCellEntry(int(&part - &m_parts[0]), pair.second).composition;
}

// Builds a cell once per part and image; copies of an image on the sheet share the entry. The
// reference stays valid while other cells are added, as std::map does not move its elements.
CSheetPage::CellEntry& CSheetPageImages::BuildCellEntry(int partNumber, const QString& image)
{
    Part& part = m_parts[size_t(partNumber)];
    const CellPair key(image, image);
    const auto found = part.cells.find(key);
    if (found != part.cells.end())
        return found->second;
    CTheDocument& document = *GetDocument();
    const CObjectID id(image);
    // An image missing from the document takes the upright item design.
    const bool landscape = document.ImageExists(id) && document.IsImageLandscape(id);
    ComPtr<IHolderImage> holder;
    try {
        holder = engine::Create<IHolderImage>(CLSID_HolderImage);
    } catch (const _com_error& error) {
        // A missing interface is let through to the check below, which reports it with this page's
        // source name; other errors go straight to the caller.
        if (error.Error() != E_NOINTERFACE)
            throw;
    }
    if (!holder)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 754);
    ComPtr<IImage> holderImage = engine::Query<IImage>(holder);
    if (!holderImage)
        engine::RaiseError(E_POINTER, IID_IImage);
    // The holder shows its image as the hole it is put into places it.
    engine::Check<IImage>(holderImage->put_Mode(0));
    ComPtr<IImage> item = GetItemImage(part.preview ? 1 : 0, landscape);
    if (!item)
        throw CMyException(E_FAIL, "E_FAIL", kSource, 762);
    ComPtr<IImage> cell;
    // Texts and holders go into a clone, so the item design stays unfilled for the next cell.
    engine::Check<IImage>(item->Clone(cell.ReleaseAndGetAddressOf()));
    if (!cell)
        engine::RaiseError(E_POINTER, IID_IImage);
    FillCellHolders(image, part.preview, cell.Get(), holder.Get());
    // Part 0 leaves here with an empty holder, which is how PreloadCellAt knows that its draft is
    // still to be made.
    if (partNumber == 2) {
        FillImageHolder(holder.Get(), HolderFinalImage, PageImageRef{image, QString(), 0});
    } else if (partNumber == 1 && document.ImageExists(id)) {
        engine::Check<IHolderImage>(holder->put_Image(MakeDraftImage(image, false, GetBudgets().small).Get()));
    }
    // Stored last: if a step above throws, no half-built cell is found by the next call.
    CellEntry& entry = part.cells[key];
    entry.composition = cell;
    entry.holders[QString()] = holder;
    return entry;
}

// Fills the texts, then puts the one holder into the holes without a label. The image can be set
// on that holder later and shows in all of them.
void CSheetPageImages::FillCellHolders(const QString& image, bool preview, IImage* cell, IHolderImage* holder)
{
    {
        CPageObjectInfoSource source(*this, GetDocument(), image);
        FillComposition(cell, &source, preview ? 1 : 0, 0);
    }
    ComPtr<IImage> shown = engine::Query<IImage>(holder);
    ForEachParsedElement(cell, [&](IImageParseItem* parsed, IImage* element) {
        ComPtr<IImageParseItem> parentItem;
        engine::Check<IImageParseItem>(parsed->get_Parent(parentItem.ReleaseAndGetAddressOf()));
        ComPtr<IImage> parentImage;
        if (parentItem)
            engine::Check<IImageParseItem>(parentItem->get_Image(parentImage.ReleaseAndGetAddressOf()));
        ComPtr<ICompositeImage> parent = engine::Query<ICompositeImage>(parentImage);
        // Any labelled holder is left alone here, whatever its label, and so is an element whose
        // parent is not a composite, as the private copy has to be placed in one.
        if (!engine::Query<IHolderImage>(element) || engine::Query<ILabeledImage>(element) || !parent)
            return;
        ComPtr<IImage> copy = MakeChildPrivate(parent.Get(), element, false);
        ComPtr<IHolderImage> hole = engine::Query<IHolderImage>(copy);
        if (hole)
            engine::Check<IHolderImage>(hole->put_Image(shown.Get()));
    });
}

// A valid sheet gives its number of places, copies included; -1 makes ProcessNextItem stop at
// once.
int CSheetPageImages::CurrentSheetCellCount()
{
    if (m_current < 0 || m_current >= int(m_sheets.size()))
        return -1;
    return int(m_sheets[size_t(m_current)].size());
}

// The index must lie on the current sheet, which ProcessNextItem ensures by stopping at the count.
void CSheetPageImages::PreloadCellAt(int index)
{
    const QString& image = m_sheets[size_t(m_current)][index];
    CellEntry& entry = BuildCellEntry(0, image);
    const ComPtr<IHolderImage>& holder = entry.holders[QString()];
    ComPtr<IImage> shown;
    engine::Check<IHolderImage>(holder->get_Image(shown.ReleaseAndGetAddressOf()));
    // With 2 copies, cells 0 and 1 share one entry: step 0 makes the draft and step 1 finds it
    // already shown.
    if (!shown)
        engine::Check<IHolderImage>(holder->put_Image(MakeDraftImage(image, true, GetBudgets().large).Get()));
}

QString CSheetPageImages::FirstOfSheet() const
{
    if (m_current < 0 || m_current >= int(m_sheets.size()) || m_sheets[size_t(m_current)].isEmpty())
        return QString();
    return m_sheets[size_t(m_current)].front();
}

QString CSheetPageImages::LastOfSheet() const
{
    if (m_current < 0 || m_current >= int(m_sheets.size()) || m_sheets[size_t(m_current)].isEmpty())
        return QString();
    return m_sheets[size_t(m_current)].back();
}

QString CSheetPageImages::GetDescription() { return GetObjectNumber(); }

// Images 5, 5, 6, 6 give "5 - 6"; a sheet filled with copies of image 5 gives just "5". Without a
// current sheet the text is empty.
QString CSheetPageImages::GetObjectNumber()
{
    const QString first = FirstOfSheet(), last = LastOfSheet();
    if (first.isEmpty())
        return QString();
    CTheDocument& document = *GetDocument();
    const int from = document.GetImageIndex(CObjectID(first));
    if (last.isEmpty() || last == first)
        return QString::number(from);
    return QStringLiteral("%1 - %2").arg(from).arg(document.GetImageIndex(CObjectID(last)));
}

QString CSheetPageImages::GetObjectTag()
{
    const QString first = FirstOfSheet(), last = LastOfSheet();
    if (first.isEmpty())
        return QString();
    CTheDocument& document = *GetDocument();
    const QString from = document.GetImagePath(CObjectID(first), 0, 0);
    if (last.isEmpty() || last == first)
        return from;
    // Both paths go into one arg call: with chained calls a "%2" inside the first path would be
    // taken as a place marker.
    return QStringLiteral("%1 - %2").arg(from, document.GetImagePath(CObjectID(last), 0, 0));
}

void CSheetPageImages::FillSheetTexts(IImage* composition, const CellPairs& pairs, bool preview)
{
    CMultipleObjectInfoSource source(*this, preview, pairs);
    FillComposition(composition, &source, preview ? 1 : 0, 0);
}

CSheetPageImages::CPageObjectInfoSource::CPageObjectInfoSource(CInfoSource& page, const DocumentPtr& document,
                                                               const QString& image)
    : m_page(page), m_image(std::make_unique<CImageInfoSource>(document, CObjectID(image)))
{
}

CSheetPageImages::CPageObjectInfoSource::~CPageObjectInfoSource() = default;

bool CSheetPageImages::CPageObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                        VARIANT* value, int kind)
{
    // The image answers first, so a page field of the same name shows only when the image has
    // none.
    return m_image->FindField(category, name, flags, value, kind) || m_page.FindField(category, name, flags, value, kind);
}

CSheetPageImages::CMultipleObjectInfoSource::CMultipleObjectInfoSource(CInfoSource& page, bool preview,
                                                                       const CellPairs& pairs)
    : m_page(page), m_preview(preview), m_pairs(pairs)
{
}

bool CSheetPageImages::CMultipleObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                            VARIANT* value, int kind)
{
    // With an item set its answer is final: the page is not asked even when the item returns
    // false.
    if (m_item)
        return m_item->FindField(category, name, flags, value, kind);
    return m_page.FindField(category, name, flags, value, kind);
}
