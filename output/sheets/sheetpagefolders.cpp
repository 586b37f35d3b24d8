// The folder sheet page: the folders' pairs over the sheets, the folder cells with their holders
// by key, the step-by-step completion of part 0 and the sheet's description.
#include "output/sheets/sheetpagefolders.h"

#include "core/myexception.h"
#include "document/folderinfosource.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"

using namespace zorImage;

namespace {

// Turns the folders into a flat list of folder and image pairs, cuts it into sheets and fills the
// cells made from them. FillCellHolders puts holders shared by key into the holes of a cell, so an
// image given later to one shared holder shows in all its holes. ShowCellImages supplies final
// images for part 2 and small drafts otherwise, while PreloadCell gives the cells of part 0 large
// drafts one at a time. Changing the sheet drops the details that the field answers keep.
const char kFoldersSource[] = "sheetpagefolders";

// Whether the element carries a non-empty "poses" tag; the tag's name is matched without regard
// to case, as designs of other sites may spell it otherwise.
bool FoldersHasPosesTag(IImage* element)
{
    const InfoSourceParameters tags = ReadImageTags(element);
    // The first tag of that name decides; a value that is not text counts as no tag.
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it)
        if (it.key().compare(QLatin1String("poses"), Qt::CaseInsensitive) == 0)
            return it.value().vt == VT_BSTR && !BstrToQString(it.value().bstrVal).isEmpty();
    return false;
}

} // namespace

CSheetPageFolders::CSheetPageFolders(const DocumentPtr& document, const QString& name,
                                     const std::set<CObjectID>& folders, const CSheetDesign& design,
                                     const CSheetSettings& settings)
    : CSheetPagePairs(document, design, true), m_name(name), m_folders(folders.begin(), folders.end()),
      m_settings(settings)
{
    // A failure here is not raised: the layout stays marked as needed and IsLaidOut tries again.
    LayOutSheets(false);
}

CSheetPageFolders::~CSheetPageFolders() = default;

// Two folders of two images with 2 copies each give 4 + 4 pairs, and a ninth, empty one between
// them under FolderBreak. If the layout fails before PixelBudgets, the budgets are left at -1.
bool CSheetPageFolders::LayOutSheets(bool raise)
{
    m_budgets = Budgets();
    return LayOutWith(raise, 501, [this](int n) {
        CTheDocument& document = *GetDocument();
        m_budgets = PixelBudgets(n);
        m_sheets.clear();
        const CSheetArrangement& a = GetSheetDesign();
        // With DuplicatePlace 1 an image gets one cell, whatever DuplicateCount says.
        const int copies = a.DuplicatePlace == 1 ? 1 : int(a.DuplicateCount);
        CellPairs pairs;
        for (size_t f = 0; f < m_folders.size(); ++f) {
            const CObjectID& folder = m_folders[f];
            // A folder whose image list is empty gets no cell. The primary image is added
            // unchecked, so with WhatImages 0 a folder has its cell even if that id is empty.
            CObjectIDList images;
            if (m_settings.WhatImages != 0)
                images = document.GetFolderImages(folder);
            else
                images.push_back(document.GetFolderPrimaryImage(folder));
            // The empty pair marks the change of folder; none is put before the first, which needs
            // no break.
            if (f > 0 && m_settings.PageBreak == CSheetSettings::FolderBreak)
                pairs.emplace_back();
            for (const CObjectID& image : images)
                for (int c = 0; c < copies; ++c)
                    pairs.emplace_back(folder.Text(), image.Text());
        }
        m_sheets = DistributeCells(pairs, n).sheets;
    });
}

void CSheetPageFolders::SetCurrentPage(int index)
{
    if (!ChangeCurrentSheet(index))
        return;
    // Clearing the flag makes GetFieldValue read the job details again for the new sheet.
    m_currentFolder = CObjectID();
    m_jobDetails = CObjectDetails();
    m_jobDetailsLoaded = false;
}

void CSheetPageFolders::ShowCellImages(int partNumber, const CellPair& pair, CellEntry& entry)
{
    CTheDocument& document = *GetDocument();
    for (auto& holder : entry.holders) {
        // Only the holders without a key show the cell's image.
        const QString shown = holder.first.isEmpty() ? pair.second : QString();
        // Holders with the "\t" key end here too, as their text is empty, and so do cells whose
        // image is no longer in the document.
        if (shown.isEmpty() || !document.ImageExists(CObjectID(shown)))
            continue;
        if (partNumber == 2)
            FillImageHolder(holder.second.Get(), HolderFinalImage, PageImageRef{shown, QString(), 0});
        else
            engine::Check<IHolderImage>(
                holder.second->put_Image(MakeDraftImage(shown, false, m_budgets.small).Get()));
    }
}

QString CSheetPageFolders::CellObjectName(const QString& key) { return GetDocument()->GetFolderDisplayName(CObjectID(key)); }

// Fills the cell's texts, then gives its holes the entry's holders. Two holes without a "poses"
// tag both get the holder with the empty key, so one put_Image on it serves both.
void CSheetPageFolders::FillCellHolders(const CellPair& pair, bool preview, IImage* composition, CellEntry& entry)
{
    {
        CPageObjectInfoSource source(*this, GetDocument(), pair.first);
        FillComposition(composition, &source, preview ? 1 : 0, 0);
    }
    ForEachParsedElement(composition, [&](IImageParseItem* parsed, IImage* element) {
        ComPtr<ICompositeImage> parent = ParentComposite(parsed);
        if (!parent || !engine::Query<IHolderImage>(element))
            return;
        // A holder labelled as the folder's keeps its content. A label that cannot be read, or is
        // not text, leaves the text empty and the holder is treated like the others.
        if (ComPtr<ILabeledImage> labelled = engine::Query<ILabeledImage>(element)) {
            Variant label;
            QString text;
            if (SUCCEEDED(labelled->get_Label(&label)) && label.vt == VT_BSTR)
                text = BstrToQString(label.bstrVal);
            if (text.compare(QLatin1String("@folder"), Qt::CaseInsensitive) == 0
                || text.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0)
                return;
        }
        const QString key = FoldersHasPosesTag(element) ? QStringLiteral("\t") : QString();
        // The hole is changed in a copy private to this parent, so the element it came from keeps
        // its own image.
        ComPtr<IImage> copy = MakeChildPrivate(parent.Get(), element, false);
        ComPtr<IHolderImage>& shared = SharedHolder(entry, key);
        ComPtr<IHolderImage> hole = engine::Query<IHolderImage>(copy);
        if (!hole)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kFoldersSource, 762);
        engine::Check<IHolderImage>(hole->put_Image(engine::Query<IImage>(shared).Get()));
    });
}

void CSheetPageFolders::PreloadCell(const CellPair& pair)
{
    CellEntry& entry = BuildCellEntry(0, pair);
    CTheDocument& document = *GetDocument();
    for (auto& holder : entry.holders) {
        ComPtr<IImage> shown;
        engine::Check<IHolderImage>(holder.second->get_Image(shown.ReleaseAndGetAddressOf()));
        // A holder that already shows an image is passed over, so a repeated call makes no second
        // draft.
        if (shown)
            continue;
        const QString image = holder.first.isEmpty() ? pair.second : QString();
        if (image.isEmpty() || !document.ImageExists(CObjectID(image)))
            continue;
        engine::Check<IHolderImage>(holder.second->put_Image(MakeDraftImage(image, true, m_budgets.large).Get()));
    }
}

void CSheetPageFolders::FillSheetTexts(IImage* composition, const CellPairs& pairs, bool preview)
{
    CMultipleObjectInfoSource source(*this, pairs);
    FillComposition(composition, &source, preview ? 1 : 0, 0);
}
