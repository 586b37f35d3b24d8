// CSheetPage: the base of the pages that print item sheets, a grid of equal cells with one job
// object per cell; it turns a sheet design into cell frames, builds the sheet and item
// compositions, knows the sheet's size, cut marks and copies, and builds the three part images
// from the cells its subclass fills.
#pragma once

#include "output/pages/page.h"
#include "model/sheetdesign.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class CropScale;

class CSheetPage : public CPage {
public:
    // A cell's content: object id and image id; two empty texts are a blank cell.
    using CellPair = std::pair<QString, QString>;
    using CellPairs = std::vector<CellPair>;
    struct PairLess {
        bool operator()(const CellPair& a, const CellPair& b) const;
    };
    // A cell's composition and the holders in it, by key text.
    struct CellEntry {
        ComPtr<zorImage::IImage> composition;
        std::map<QString, ComPtr<zorImage::IHolderImage>> holders;
    };
    enum PartStateValue : std::int32_t { PartEmpty = 0, PartBase = 2, PartComplete = 3 };
    struct Part {
        bool progressive = false;
        bool preview = false;
        std::int32_t state = PartEmpty;
        bool failed = false;
        ComPtr<zorImage::IImage> composition;
        std::map<CellPair, CellEntry, PairLess> cells;
    };
    struct Budgets {
        int large = -1;
        int small = -1;
    };

    CSheetPage(const DocumentPtr& document, const CSheetDesign& design);
    ~CSheetPage() override;

    int GetCopies() override;
    // A sheet lays its items out in cells.
    bool IsMultiItem() override { return true; }
    DesignSize GetPageSize() override;
    CCutMarks GetCutMarks() override;
    // Sheet pages lay their cells out with an item design.
    bool UsesItemLayout() override;
    void Render(RenderDevice& device, int part, RenderPageContext context) override;

    // The step-by-step loading a progressive page offers (nothing in the base).
    virtual bool IsProgressive() { return false; }
    virtual void PrepareImage() {}
    virtual bool HasPendingItems() { return false; }
    virtual bool TryPrepareImage() { return false; }

    virtual bool IsLaidOut() = 0;
    // Lays the sheets out when they are out of date; true when they are laid out.
    bool BuildSheets() { return IsLaidOut(); }
    virtual void InvalidateLayout();
    virtual bool IsBackSide();
    virtual bool IsStacked();

    const CSheetArrangement& GetSheetDesign() const { return m_design.Arrangement; }
    const std::vector<zorImage::TZorFrame>& GetCells();
    int GetCellCount();
    int GetDuplexMode() const;
    static QString FormatBlockName(int n);
    // The pixel budgets of draft images for n cells (both -1 without cells).
    static Budgets PixelBudgets(int cells);

    ComPtr<zorImage::IImage> GetSheetImage(int version);
    DesignSize GetSheetSize();
    ComPtr<zorImage::IImage> GetItemImageVariant(int half, int version, bool horizontal);
    ComPtr<zorImage::IImage> GetItemImage(int version, bool horizontal);
    void LayOutCells(int side);
    ComPtr<zorImage::IImage> MakeDraftImage(const QString& image, bool large, int budget);
    // The id a draft image gets.
    static GUID DraftImageKey(const QString& image, bool large, int budget);
    // The id a field's image element gets (level 0 from the field lookup).
    static GUID FieldImageKey(const QString& image, int level, bool raster);

protected:
    // Walks the parse of an image over the unit rectangle, in order, with each item and its
    // element: an item without the parse item interface ends the walk, one without an element is
    // passed over.
    static void ForEachParsedElement(zorImage::IImage* image,
                                     const std::function<void(zorImage::IImageParseItem*, zorImage::IImage*)>& visit);

    // What each subclass gives the part builder.
    virtual const char* SourceName() const = 0;
    // The pairs of the current sheet; null when no sheet is current.
    virtual const CellPairs* CurrentSheetPairs() = 0;
    virtual bool IsLaidOutAndCurrent() = 0;
    virtual bool LayOutSheetsQuietly() = 0;
    virtual void ResetPreloadPosition() = 0;
    // The composition of one cell, built once per part.
    virtual ComPtr<zorImage::IImage> BuildCellImage(Part& part, const CellPair& pair) = 0;
    // The multiple-object source the sheet's texts are filled through.
    virtual void FillSheetTexts(zorImage::IImage* composition, const CellPairs& pairs, bool preview) = 0;
    virtual int BuildPartBaseLine() const = 0;
    virtual int AddCellHoldersLine() const = 0;
    virtual int GetImageLine() const = 0;

    // The bitmaps of an image's element: for print (raster) the use's source image with the print
    // mask and background, else the use's draft object with the draft mask and default background;
    // false when a raster source is missing.
    struct ElementBitmaps {
        ComPtr<zorImage::IBitmap> bitmap, mask, background;
    };
    bool LoadElementBitmaps(const QString& key, int use, bool raster, ElementBitmaps* bitmaps);
    // The bitmaps' element placed by the image's view in the view set (none: the image's own view)
    // and tagged with the image's colour type; null when it cannot be made. The view, when asked.
    ComPtr<zorImage::IImage> MakeBitmapElement(const QString& key, const ElementBitmaps& bitmaps, const QString& viewSet,
                                               CropScale* shownView = nullptr);

    ComPtr<zorImage::IImage> PreparePart(Part& part);
    void BuildPartBase(Part& part);
    void AddCellHolders(Part& part);
    void PlaceCellImage(Part& part, const CellPair& pair, int n);
    void ClearPartCache(Part& part);
    // The image of part 0, 1 or 2 of the subclass's part records.
    ComPtr<zorImage::IImage> GetPartImage(std::array<Part, 3>& parts, int part);
    // The part-0 queries every sheet page answers alike.
    void PreparePartZero(Part& part);
    bool TryPreparePartZero(Part& part);
    bool HasPendingPartZero(Part& part, int preloadPosition, int pairCount);

private:
    ComPtr<zorImage::IImage> ItemDesignImage(int version, bool horizontal);

    CSheetDesign m_design;
    std::array<ComPtr<zorImage::IImage>, 2> m_sheetImages;
    std::array<ComPtr<zorImage::IImage>, 8> m_itemImages;
    std::array<std::vector<zorImage::TZorFrame>, 2> m_cells;
};
