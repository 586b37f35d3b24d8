// The shared paging and part-0 queries of the progressive sheet pages.
#include "output/sheets/sheetpagecells.h"

using namespace zorImage;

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
