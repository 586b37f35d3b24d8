// CSheetPagePairs: the progressive sheet pages whose sheets are lists of cell pairs, the folder
// sheets and the item sheets: how many sheets there are, the current one's pairs, whether it is a
// back side and whether the design stacks its cells.
#pragma once

#include "output/sheets/sheetpagecells.h"

#include <vector>

class CSheetPagePairs : public CSheetPageCells {
public:
    using CSheetPageCells::CSheetPageCells;

    int GetPageCount() override;
    bool IsBackSide() override;
    bool IsStacked() override;

    const std::vector<CellPairs>& GetSheets() const { return m_sheets; }

protected:
    const CellPairs* CurrentSheetPairs() override;

    std::vector<CellPairs> m_sheets;
};
