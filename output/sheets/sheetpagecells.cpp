// The shared paging and part-0 queries of the progressive sheet pages.
#include "output/sheets/sheetpagecells.h"

#include "core/myexception.h"

using namespace zorImage;

// Keeps the sheet state of the progressive pages: LayOutWith fills the sheets through a callback
// and leaves none current, ChangeCurrentSheet picks one, and ProcessNextItem then walks its cells
// through the subclass's PreloadCellAt. The layout flags, m_current and m_preload carry this state
// from call to call.
CSheetPageCells::CSheetPageCells(const DocumentPtr& document, const CSheetDesign& design, bool needsLayout)
    : CSheetPage(document, design), m_needsLayout(needsLayout)
{
    m_parts[0].progressive = true;
    m_parts[2].preview = true;
}

CSheetPageCells::~CSheetPageCells() = default;

bool CSheetPageCells::IsLaidOut()
{
    if (m_needsLayout)
        LayOutSheetsQuietly();
    return m_laidOut;
}

void CSheetPageCells::InvalidateLayout() { m_needsLayout = true; }

int CSheetPageCells::GetCurrentPage() { return m_current; }

bool CSheetPageCells::ChangeCurrentSheet(int index)
{
    if (index == m_current)
        return false;
    m_current = index;
    // PartComplete drops to PartBase; an empty part stays empty, as it has no base to go back to.
    for (Part& part : m_parts)
        if (part.state > PartBase)
            part.state = PartBase;
    return true;
}

ComPtr<IImage> CSheetPageCells::GetImage(int part) { return GetPartImage(m_parts, part); }

void CSheetPageCells::PrepareImage() { PreparePartZero(m_parts[0]); }

bool CSheetPageCells::TryPrepareImage() { return TryPreparePartZero(m_parts[0]); }

bool CSheetPageCells::HasPendingItems()
{
    const CellPairs* pairs = CurrentSheetPairs();
    return HasPendingPartZero(m_parts[0], m_preload, pairs ? int(pairs->size()) : 0);
}

bool CSheetPageCells::ProcessNextItem(int* progress)
{
    const int count = CurrentSheetCellCount();
    // With 2 cells the position runs -1, 0, 1, 2: three calls return true and the fourth returns
    // false.
    if (count < 0 || m_preload == count)
        return false;
    if (m_preload == -1) {
        m_preload = 0;
        if (progress)
            *progress = 0;
        return true;
    }
    try {
        PreloadCellAt(m_preload);
    } catch (...) {
        // The position stays, so the next call tries the same cell again; ProcessAllItems stops
        // here.
        return false;
    }
    ++m_preload;
    if (progress)
        *progress = m_preload;
    return true;
}

void CSheetPageCells::ProcessAllItems()
{
    while (ProcessNextItem())
        ;
}

bool CSheetPageCells::LayOutWith(bool raise, int noCellsLine, const std::function<void(int cells)>& lay)
{
    // Set before anything can throw, so that IsLaidOut tries a failed layout again.
    m_laidOut = false;
    m_needsLayout = true;
    const int n = GetCellCount();
    if (n <= 0) {
        if (raise)
            throw CMyException(E_FAIL, "E_FAIL", SourceName(), noCellsLine);
        // Without cells a retry would end the same way, so none is made until the layout is
        // invalidated.
        m_needsLayout = false;
        return false;
    }
    try {
        lay(n);
        // With no sheet current, picking sheet 0 counts as a change.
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
