// CSheetPagePairs: the progressive sheet pages whose sheets are lists of cell pairs, the folder
// sheets and the item sheets: how many sheets there are, the current one's pairs, whether it is a
// back side and whether the design stacks its cells; the cells' entries built from the item
// design, their part-0 preload and the sheet's description by its first and last objects.
#pragma once

#include "output/sheets/sheetpagecells.h"

#include <set>
#include <vector>

class CSheetPagePairs : public CSheetPageCells {
public:
    using CSheetPageCells::CSheetPageCells;

    int GetPageCount() override;
    bool IsBackSide() override;
    bool IsStacked() override;

    const std::vector<CellPairs>& GetSheets() const { return m_sheets; }

    // The objects of the sheet's first and last cells, by their display names.
    QString GetDescription() override;

protected:
    const CellPairs* CurrentSheetPairs() override;
    ComPtr<zorImage::IImage> BuildCellImage(Part& part, const CellPair& pair) override;
    int CurrentSheetCellCount() override;
    void PreloadCellAt(int index) override;

    // The cells on sheets: in the order a cut stack keeps when the design stacks them, else in
    // turn, a blank cell starting a new sheet (a page break); each sheet twice for duplex.
    struct Distribution {
        std::vector<CellPairs> sheets;
        std::set<int> breaks;
    };
    Distribution DistributeCells(const CellPairs& cells, int perSheet);
    // The cell's entry in the part, made on first use: a copy of the item design for the
    // orientation of the cell's image, its holders filled, then its images for parts 1 and 2.
    CellEntry& BuildCellEntry(int part, const CellPair& pair);
    // The holder shared by the cell's holes of one key, made on first use; a new one gets the
    // mode newMode unless it is negative.
    ComPtr<zorImage::IHolderImage>& SharedHolder(CellEntry& entry, const QString& key, int newMode = -1);
    // The composite that holds a parsed element; null when none does.
    static ComPtr<zorImage::ICompositeImage> ParentComposite(zorImage::IImageParseItem* parsed);

    virtual void FillCellHolders(const CellPair& pair, bool preview, zorImage::IImage* composition, CellEntry& entry) = 0;
    // Parts 1 and 2: the final or draft images of the cell's holders.
    virtual void ShowCellImages(int part, const CellPair& pair, CellEntry& entry) = 0;
    // Part 0: the draft images of the cell's holders that show none yet.
    virtual void PreloadCell(const CellPair& pair) = 0;
    virtual QString CellObjectName(const QString& key) = 0;
    // The error lines of a missing item design and of a holder that cannot be made.
    virtual int NoItemDesignLine() const = 0;
    virtual int NoHolderLine() const = 0;

    std::vector<CellPairs> m_sheets;
};
