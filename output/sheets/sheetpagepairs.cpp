// The paging of the sheet pages whose sheets are lists of cell pairs.
#include "output/sheets/sheetpagepairs.h"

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
