// CSheetPageCells: what the progressive sheet pages share: the three part records, the current
// sheet, the part-0 preload position and the layout flags, with the paging and part queries over
// them.
#pragma once

#include "output/sheets/sheetpage.h"

#include <array>

class CSheetPageCells : public CSheetPage {
public:
    CSheetPageCells(const DocumentPtr& document, const CSheetDesign& design, bool needsLayout);
    ~CSheetPageCells() override;

    int GetCurrentPage() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;

    bool IsProgressive() override { return true; }
    void PrepareImage() override;
    bool HasPendingItems() override;
    bool TryPrepareImage() override;

    bool IsLaidOut() override;
    void InvalidateLayout() override;

    // The part-0 preload, one cell of the current sheet a call (the first call only starts it).
    bool ProcessNextItem(int* progress = nullptr) override;
    void ProcessAllItems() override;

protected:
    bool IsLaidOutAndCurrent() override { return m_laidOut && !m_needsLayout; }
    void ResetPreloadPosition() override { m_preload = -1; }

    // Makes index the current sheet and sends the finished parts back to their base; false when
    // it already was current.
    bool ChangeCurrentSheet(int index);
    // Lays the sheets out by lay (given the cells a sheet holds), leaving no sheet current; false
    // when the design has no cells (error line noCellsLine) or lay throws, or with raise the error.
    bool LayOutWith(bool raise, int noCellsLine, const std::function<void(int cells)>& lay);
    // The number of cells of the current sheet (-1: no sheet is current), and the part-0 preload
    // of one of them.
    virtual int CurrentSheetCellCount() = 0;
    virtual void PreloadCellAt(int index) = 0;

    bool m_laidOut = false;
    bool m_needsLayout;
    int m_preload = -1;
    int m_current = -1;
    std::array<Part, 3> m_parts;
};
