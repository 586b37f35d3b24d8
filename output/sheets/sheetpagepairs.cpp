// The paging, cell entries, preload and description of the sheet pages whose sheets are lists of
// cell pairs.
#include "output/sheets/sheetpagepairs.h"

#include "core/myexception.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "zorimage/holderimage.h"

#include <set>

using namespace zorImage;

// Pages through m_sheets, where one entry is the list of cell pairs for one side of paper, and
// builds the cells' pictures when they are first needed. DistributeCells cuts a flat run of pairs
// into such lists. BuildCellEntry keeps one entry per part and pair, made from a clone of the item
// design, and leaves the filling of holders and images to the derived class. The methods about the
// current sheet go through CurrentSheetPairs, which yields null when m_current is out of range.
int CSheetPagePairs::GetPageCount() { return int(m_sheets.size()); }

// A duplex sheet's back follows its front.
bool CSheetPagePairs::IsBackSide() { return (m_current & 1) != 0; }

bool CSheetPagePairs::IsStacked() { return (GetSheetDesign().Flags & CSheetArrangement::Stacked) != 0; }

const CSheetPage::CellPairs* CSheetPagePairs::CurrentSheetPairs()
{
    if (m_current < 0 || m_current >= int(m_sheets.size()))
        return nullptr;
    return &m_sheets[size_t(m_current)];
}

ComPtr<IImage> CSheetPagePairs::BuildCellImage(Part& part, const CellPair& pair)
{
    // The part number is the distance from the first element, so part must be an element of
    // m_parts itself, not a copy.
    return BuildCellEntry(int(&part - &m_parts[0]), pair).composition;
}

CSheetPage::CellEntry& CSheetPagePairs::BuildCellEntry(int partNumber, const CellPair& pair)
{
    Part& part = m_parts[size_t(partNumber)];
    const auto found = part.cells.find(pair);
    if (found != part.cells.end())
        return found->second;
    CTheDocument& document = *GetDocument();
    const CObjectID image(pair.second);
    // Existence is tested before the orientation is asked for. A cell without an existing image
    // uses the design that is not landscape.
    const bool landscape = !pair.second.isEmpty() && document.ImageExists(image) && document.IsImageLandscape(image);
    ComPtr<IImage> item = GetItemImage(part.preview ? 1 : 0, landscape);
    if (!item)
        throw CMyException(E_FAIL, "E_FAIL", SourceName(), NoItemDesignLine());
    CellEntry entry;
    // The holders are filled in a clone, so the design itself stays unchanged for the next cell.
    engine::Check<IImage>(item->Clone(entry.composition.ReleaseAndGetAddressOf()));
    if (!entry.composition)
        engine::RaiseError(E_POINTER, IID_IImage);
    FillCellHolders(pair, part.preview, entry.composition.Get(), entry);
    // Part 0 gets its holders only; its images come later through PreloadCell.
    if (partNumber != 0)
        ShowCellImages(partNumber, pair, entry);
    // Stored last, so an exception on the way leaves no half-built entry to be found by the next
    // call.
    return part.cells[pair] = std::move(entry);
}

ComPtr<IHolderImage>& CSheetPagePairs::SharedHolder(CellEntry& entry, const QString& key, int newMode)
{
    // The lookup makes an empty slot for a new key. If creation fails the slot stays empty, and a
    // later call tries again.
    ComPtr<IHolderImage>& shared = entry.holders[key];
    if (shared)
        return shared;
    try {
        shared = engine::Create<IHolderImage>(CLSID_HolderImage);
    } catch (...) {
        // Any exception becomes an empty holder, so the single error below reports both ways of
        // failing.
        shared.Release();
    }
    if (!shared)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", SourceName(), NoHolderLine());
    // Only a new holder gets here; one that already exists keeps its mode whatever newMode says.
    if (newMode >= 0)
        if (ComPtr<IImage> shown = engine::Query<IImage>(shared))
            engine::Check<IImage>(shown->put_Mode(newMode));
    return shared;
}

ComPtr<ICompositeImage> CSheetPagePairs::ParentComposite(IImageParseItem* parsed)
{
    ComPtr<IImageParseItem> parentItem;
    engine::Check<IImageParseItem>(parsed->get_Parent(parentItem.ReleaseAndGetAddressOf()));
    ComPtr<IImage> parentImage;
    if (parentItem)
        engine::Check<IImageParseItem>(parentItem->get_Image(parentImage.ReleaseAndGetAddressOf()));
    return engine::Query<ICompositeImage>(parentImage);
}

int CSheetPagePairs::CurrentSheetCellCount()
{
    const CellPairs* pairs = CurrentSheetPairs();
    // -1 means there is no current sheet, which differs from 0 for a sheet without cells.
    return pairs ? int(pairs->size()) : -1;
}

// Nothing is checked here: a current sheet must exist and index must lie below
// CurrentSheetCellCount().
void CSheetPagePairs::PreloadCellAt(int index) { PreloadCell((*CurrentSheetPairs())[size_t(index)]); }

QString CSheetPagePairs::GetDescription()
{
    const CellPairs* pairs = CurrentSheetPairs();
    if (!pairs || pairs->empty())
        return QString();
    const QString first = pairs->front().first, last = pairs->back().first;
    if (first.isEmpty())
        return QString();
    QString text = CellObjectName(first);
    if (!last.isEmpty() && last != first)
        text += QStringLiteral(" ... ") + CellObjectName(last);
    return text;
}

CSheetPagePairs::Distribution CSheetPagePairs::DistributeCells(const CellPairs& cells, int n)
{
    Distribution out;
    const CellPair blank;
    if (IsStacked()) {
        const int count = int(cells.size());
        // Rounds up, so n must be positive. Ten cells at n = 4 need (10 + 3) / 4 = 3 sheets, and
        // the modulo below puts cells 0, 3, 6 and 9 on sheet 0, and 1, 4 and 7 on sheet 1. Each
        // position then runs on through the pile.
        const int sheets = (count + n - 1) / n;
        for (int j = 0; j < count; ++j) {
            const size_t sheet = size_t(j % sheets);
            if (out.sheets.size() <= sheet)
                out.sheets.resize(sheet + 1);
            out.sheets[sheet].push_back(cells[size_t(j)]);
        }
    } else {
        int sheet = 0;
        int used = 0;
        for (const CellPair& cell : cells) {
            if (cell == blank) {
                // A blank pair takes no place itself. A, blank, B puts A on sheet 0 and B on sheet
                // 1 and records break 1.
                ++sheet;
                used = 0;
                out.breaks.insert(sheet);
                continue;
            }
            if (used == n) {
                ++sheet;
                used = 0;
            }
            if (int(out.sheets.size()) <= sheet)
                out.sheets.resize(size_t(sheet) + 1);
            out.sheets[size_t(sheet)].push_back(cell);
            ++used;
        }
    }
    // Sheet k becomes sides 2k and 2k + 1, which is what IsBackSide's odd test expects. A break at
    // sheet 1 therefore moves to side 2.
    if (GetDuplexMode() != 0) {
        std::vector<CellPairs> sided;
        std::set<int> breaks;
        for (size_t k = 0; k < out.sheets.size(); ++k) {
            if (out.breaks.count(int(k)))
                breaks.insert(int(2 * k));
            sided.push_back(out.sheets[k]);
            sided.push_back(out.sheets[k]);
        }
        out.sheets = std::move(sided);
        out.breaks = std::move(breaks);
    }
    return out;
}
