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

const char kFoldersSource[] = "sheetpagefolders";

// Whether the element carries a non-empty "poses" tag; the tag's name is matched without regard
// to case, as designs of other sites may spell it otherwise.
bool FoldersHasPosesTag(IImage* element)
{
    const InfoSourceParameters tags = ReadImageTags(element);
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
    LayOutSheets(false);
}

CSheetPageFolders::~CSheetPageFolders() = default;

bool CSheetPageFolders::LayOutSheets(bool raise)
{
    m_laidOut = false;
    m_needsLayout = true;
    const int n = GetCellCount();
    if (n <= 0) {
        m_budgets = Budgets();
        if (raise)
            throw CMyException(E_FAIL, "E_FAIL", kFoldersSource, 501);
        m_needsLayout = false;
        return false;
    }
    try {
        CTheDocument& document = *GetDocument();
        m_budgets = PixelBudgets(n);
        m_sheets.clear();
        const CSheetArrangement& a = GetSheetDesign();
        const int copies = a.DuplicatePlace == 1 ? 1 : int(a.DuplicateCount);
        CellPairs pairs;
        for (size_t f = 0; f < m_folders.size(); ++f) {
            const CObjectID& folder = m_folders[f];
            CObjectIDList images;
            if (m_settings.WhatImages != 0)
                images = document.GetFolderImages(folder);
            else
                images.push_back(document.GetFolderPrimaryImage(folder));
            if (f > 0 && m_settings.PageBreak == CSheetSettings::FolderBreak)
                pairs.emplace_back();
            for (const CObjectID& image : images)
                for (int c = 0; c < copies; ++c)
                    pairs.emplace_back(folder.Text(), image.Text());
        }
        const CellPair blank;
        if (IsStacked()) {
            const int count = int(pairs.size());
            const int sheets = (count + n - 1) / n;
            for (int i = 0; i < count; ++i) {
                const size_t sheet = size_t(i % sheets);
                if (m_sheets.size() <= sheet)
                    m_sheets.resize(sheet + 1);
                m_sheets[sheet].push_back(pairs[size_t(i)]);
            }
        } else {
            size_t sheet = 0;
            int used = 0;
            for (const CellPair& pair : pairs) {
                if (pair == blank) {
                    ++sheet;
                    used = 0;
                    continue;
                }
                if (used == n) {
                    ++sheet;
                    used = 0;
                }
                if (m_sheets.size() <= sheet)
                    m_sheets.resize(sheet + 1);
                m_sheets[sheet].push_back(pair);
                ++used;
            }
        }
        if (GetDuplexMode() != 0) {
            std::vector<CellPairs> sided;
            for (const CellPairs& sheet : m_sheets) {
                sided.push_back(sheet);
                sided.push_back(sheet);
            }
            m_sheets = std::move(sided);
        }
        m_current = -1;
        m_needsLayout = false;
        m_laidOut = true;
        return true;
    } catch (...) {
        if (raise)
            throw;
        return false;
    }
}

void CSheetPageFolders::SetCurrentPage(int index)
{
    if (!ChangeCurrentSheet(index))
        return;
    m_currentFolder = CObjectID();
    m_jobDetails = CObjectDetails();
    m_jobDetailsLoaded = false;
}

ComPtr<IImage> CSheetPageFolders::BuildCellImage(Part& part, const CellPair& pair)
{
    return BuildCellEntry(int(&part - &m_parts[0]), pair).composition;
}

CSheetPage::CellEntry& CSheetPageFolders::BuildCellEntry(int partNumber, const CellPair& pair)
{
    Part& part = m_parts[size_t(partNumber)];
    const auto found = part.cells.find(pair);
    if (found != part.cells.end())
        return found->second;
    CTheDocument& document = *GetDocument();
    const CObjectID image(pair.second);
    const bool landscape = !pair.second.isEmpty() && document.ImageExists(image) && document.IsImageLandscape(image);
    ComPtr<IImage> item = GetItemImage(part.preview ? 1 : 0, landscape);
    if (!item)
        throw CMyException(E_FAIL, "E_FAIL", kFoldersSource, 835);
    CellEntry entry;
    engine::Check<IImage>(item->Clone(entry.composition.ReleaseAndGetAddressOf()));
    if (!entry.composition)
        engine::RaiseError(E_POINTER, IID_IImage);
    FillCellHolders(pair, part.preview, entry.composition.Get(), entry);
    if (partNumber != 0) {
        for (auto& holder : entry.holders) {
            // Only the holders without a key show the cell's image.
            const QString shown = holder.first.isEmpty() ? pair.second : QString();
            if (shown.isEmpty() || !document.ImageExists(CObjectID(shown)))
                continue;
            if (partNumber == 2)
                FillImageHolder(holder.second.Get(), HolderFinalImage, PageImageRef{shown, QString(), 0});
            else
                engine::Check<IHolderImage>(
                    holder.second->put_Image(MakeDraftImage(shown, false, m_budgets.small).Get()));
        }
    }
    return part.cells[pair] = std::move(entry);
}

void CSheetPageFolders::FillCellHolders(const CellPair& pair, bool preview, IImage* composition, CellEntry& entry)
{
    {
        CPageObjectInfoSource source(*this, GetDocument(), pair.first);
        FillComposition(composition, &source, preview ? 1 : 0, 0);
    }
    ForEachParsedElement(composition, [&](IImageParseItem* parsed, IImage* element) {
        ComPtr<IImageParseItem> parentItem;
        engine::Check<IImageParseItem>(parsed->get_Parent(parentItem.ReleaseAndGetAddressOf()));
        ComPtr<IImage> parentImage;
        if (parentItem)
            engine::Check<IImageParseItem>(parentItem->get_Image(parentImage.ReleaseAndGetAddressOf()));
        ComPtr<ICompositeImage> parent = engine::Query<ICompositeImage>(parentImage);
        if (!parent || !engine::Query<IHolderImage>(element))
            return;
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
        ComPtr<IImage> copy = MakeChildPrivate(parent.Get(), element, false);
        ComPtr<IHolderImage>& shared = entry.holders[key];
        if (!shared) {
            try {
                shared = engine::Create<IHolderImage>(CLSID_HolderImage);
            } catch (...) {
                shared.Release();
            }
            if (!shared)
                throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kFoldersSource, 762);
        }
        ComPtr<IHolderImage> hole = engine::Query<IHolderImage>(copy);
        if (!hole)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kFoldersSource, 762);
        engine::Check<IHolderImage>(hole->put_Image(engine::Query<IImage>(shared).Get()));
    });
}

void CSheetPageFolders::PreloadCell(const CellPair& pair, int budget)
{
    CellEntry& entry = BuildCellEntry(0, pair);
    CTheDocument& document = *GetDocument();
    for (auto& holder : entry.holders) {
        ComPtr<IImage> shown;
        engine::Check<IHolderImage>(holder.second->get_Image(shown.ReleaseAndGetAddressOf()));
        if (shown)
            continue;
        const QString image = holder.first.isEmpty() ? pair.second : QString();
        if (image.isEmpty() || !document.ImageExists(CObjectID(image)))
            continue;
        engine::Check<IHolderImage>(holder.second->put_Image(MakeDraftImage(image, true, budget).Get()));
    }
}

bool CSheetPageFolders::ProcessNextItem(int* progress)
{
    const CellPairs* pairs = CurrentSheetPairs();
    if (!pairs || m_preload == int(pairs->size()))
        return false;
    if (m_preload == -1) {
        m_preload = 0;
        if (progress)
            *progress = 0;
        return true;
    }
    try {
        PreloadCell((*pairs)[size_t(m_preload)], m_budgets.large);
    } catch (...) {
        return false;
    }
    ++m_preload;
    if (progress)
        *progress = m_preload;
    return true;
}

void CSheetPageFolders::ProcessAllItems()
{
    while (ProcessNextItem())
        ;
}

QString CSheetPageFolders::GetDescription()
{
    const CellPairs* pairs = CurrentSheetPairs();
    if (!pairs || pairs->empty())
        return QString();
    const QString first = pairs->front().first, last = pairs->back().first;
    if (first.isEmpty())
        return QString();
    CTheDocument& document = *GetDocument();
    QString text = document.GetFolderDisplayName(CObjectID(first));
    if (!last.isEmpty() && last != first)
        text += QStringLiteral(" ... ") + document.GetFolderDisplayName(CObjectID(last));
    return text;
}

void CSheetPageFolders::FillSheetTexts(IImage* composition, const CellPairs& pairs, bool preview)
{
    CMultipleObjectInfoSource source(*this, pairs);
    FillComposition(composition, &source, preview ? 1 : 0, 0);
}
