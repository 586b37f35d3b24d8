// The sheet page base: cells from the sheet design, the sheet and item compositions, size, cut
// marks, copies and draft images, and the part builder all sheet pages share.
#include "output/sheets/sheetpage.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "design/designs.h"
#include "document/icmsourcespace.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/render.h"
#include "output/pages/renderdevice.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/holderimage.h"

#include <algorithm>

using namespace zorImage;

namespace {

// Turns a sheet design into cell frames and then into finished sheet images. The constructor
// computes the cells once for each side, from the grids of a sheet layout or from the form
// numbers. PreparePart later clones the sheet image, writes the sheet texts, adds one named holder
// per cell and replaces the holders with cell images, using pairs that derived pages supply. Sheet
// and item images are cached in slots shared by sizing, layout and composition. The last functions
// make the keys, bitmaps and elements that cell images are composed from.
const char kSource[] = "sheetpage";

TZorFrameSize SizeOf(IImage* image)
{
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    return size;
}

ComPtr<IImage> CloneOf(IImage* image)
{
    ComPtr<IImage> copy;
    engine::Check<IImage>(image->Clone(copy.ReleaseAndGetAddressOf()));
    if (!copy)
        engine::RaiseError(E_POINTER, IID_IImage);
    return copy;
}

// Feeds the low byte first by shifting, so the digest does not depend on the byte order of the
// machine.
void FeedInt(CMD5& md5, std::int32_t value)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    md5.Update(bytes, 4);
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// Cell width and height of an item of size (w, h) as the landscape flag lays it.
std::pair<double, double> CellSize(double w, double h, bool landscape)
{
    return landscape ? std::make_pair(std::max(w, h), std::min(w, h)) : std::make_pair(std::min(w, h), std::max(w, h));
}

} // namespace

// Orders pairs by their first object and, where those tie, by their second. The texts are turned
// into CObjectID before comparing, so the order is that of the ids and not of the strings.
bool CSheetPage::PairLess::operator()(const CellPair& a, const CellPair& b) const
{
    const CObjectID a1(a.first), b1(b.first);
    if (a1 < b1)
        return true;
    if (b1 < a1)
        return false;
    return CObjectID(a.second) < CObjectID(b.second);
}

CSheetPage::CSheetPage(const DocumentPtr& document, const CSheetDesign& design) : CPage(document), m_design(design)
{
    // The qualified name runs the base version, since a derived override could not run during
    // construction anyway.
    CSheetPage::InvalidateLayout();
    LayOutCells(0);
    // Back cells are laid out just for duplex designs; for the others m_cells[1] stays empty and
    // GetCells never returns it.
    if (GetDuplexMode() != 0)
        LayOutCells(1);
}

CSheetPage::~CSheetPage() = default;

void CSheetPage::InvalidateLayout() {}
bool CSheetPage::IsBackSide() { return false; }
bool CSheetPage::IsStacked() { return false; }
bool CSheetPage::UsesItemLayout() { return true; }

const std::vector<TZorFrame>& CSheetPage::GetCells()
{
    return GetDuplexMode() != 0 && IsBackSide() ? m_cells[1] : m_cells[0];
}

int CSheetPage::GetCellCount() { return int(GetCells().size()); }

// Left-right cutting wins when both flags are set. The result 1 halves the item's width, 2 halves
// its height, and 0 means the design has a single side.
int CSheetPage::GetDuplexMode() const
{
    const std::uint32_t flags = m_design.Arrangement.Flags;
    if (flags & CSheetArrangement::CutLeftRight)
        return 1;
    if (flags & CSheetArrangement::CutTopBottom)
        return 2;
    return 0;
}

QString CSheetPage::FormatBlockName(int n) { return QStringLiteral("block%1").arg(n); }

// Shares a fixed number of pixels among the cells, so more cells mean smaller images, within 4096
// to 524288 each. With 8 cells the two budgets are 262144 and 131072; with one cell both are held
// at 524288; with 1000 cells both rise to 4096.
CSheetPage::Budgets CSheetPage::PixelBudgets(int cells)
{
    if (cells <= 0)
        return Budgets();
    return Budgets{Clamp(2097152 / cells, 4096, 524288), Clamp(1048576 / cells, 4096, 524288)};
}

// Whole-sheet repetition is left to the copies count. With any other DuplicatePlace the result is
// 1, because the duplicates then take up cells on the sheet and must not be multiplied again.
int CSheetPage::GetCopies()
{
    return m_design.Arrangement.DuplicatePlace == 1 ? m_design.Arrangement.DuplicateCount : 1;
}

// Gives the size in inches whatever the sheet's units: 210 millimetres become about 8.268. Units
// other than inches and millimetres give a zero size. The numbers pass through float, so they
// carry single precision only.
DesignSize CSheetPage::GetPageSize()
{
    const DesignSize size = GetSheetSize();
    double width = 0, height = 0;
    if (size.units == Inches) {
        width = size.width;
        height = size.height;
    } else if (size.units == Millimetres) {
        width = size.width / 25.4;
        height = size.height / 25.4;
    }
    return DesignSize{Inches, double(float(width)), double(float(height)), 0};
}

CCutMarks CSheetPage::GetCutMarks()
{
    CDesigns* designs = GetDesigns();
    const QString& layout = m_design.Arrangement.Layout;
    if (designs && !layout.isEmpty() && designs->GetSheetLayoutSet().Contains(layout))
        return designs->GetSheetLayoutSet().GetCutMarks(layout);
    return CCutMarks();
}

// Slot 1 is the preview image and slot 0 serves every other version. A layout design that cannot
// be found is not cached, so a later call looks it up again. Callers share the returned image and
// must clone it before changing it, as BuildPartBase does.
ComPtr<IImage> CSheetPage::GetSheetImage(int version)
{
    const int slot = version == 1 ? 1 : 0;
    if (m_sheetImages[size_t(slot)])
        return m_sheetImages[size_t(slot)];
    const CSheetArrangement& a = m_design.Arrangement;
    if (a.Flags & CSheetArrangement::LayoutBackground) {
        CDesigns* designs = GetDesigns();
        if (!designs || !designs->GetSheetLayoutSet().Contains(a.Layout))
            return ComPtr<IImage>();
        CDesignSet& set = designs->GetSheetLayoutSet();
        ComPtr<IImage> image = slot == 1 && set.HasPreviewVersion(a.Layout) ? set.GetPreviewImage(a.Layout, false, false)
                                                                             : set.GetImage(a.Layout, false);
        m_sheetImages[size_t(slot)] = engine::Query<IImage>(image);
        return m_sheetImages[size_t(slot)];
    }
    ComPtr<IImage> sheet;
    try {
        sheet = engine::Create<IImage>(CLSID_CompositeImage);
    } catch (...) {
        sheet.Release();
    }
    if (!sheet)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 187);
    // GetSheetSize asks for the sheet image only when the layout flag is set, and this point is
    // reached only when it is not, so the two functions do not call each other endlessly.
    const DesignSize size = GetSheetSize();
    const TZorFrameSize frame = size.ToFrameSize();
    engine::Check<IImage>(sheet->put_Frame(&frame));
    // The blank sheet looks the same in both versions, so one image fills both slots.
    m_sheetImages[0] = sheet;
    m_sheetImages[1] = sheet;
    return sheet;
}

// Takes the size from the layout image, from the explicit form size, or from the cells, in that
// order. A zero size in inches means that the layout or item design is not available.
DesignSize CSheetPage::GetSheetSize()
{
    const CSheetArrangement& a = m_design.Arrangement;
    const DesignSize none{Inches, 0, 0, 0};
    if (a.Flags & CSheetArrangement::LayoutBackground) {
        CDesigns* designs = GetDesigns();
        if (!designs || !designs->GetSheetLayoutSet().Contains(a.Layout))
            return none;
        ComPtr<IImage> sheet = GetSheetImage(0);
        if (!sheet)
            return none;
        const TZorFrameSize size = SizeOf(sheet.Get());
        return DesignSize{size.units, size.width, size.height, 0};
    }
    if (a.FormExplicitSize)
        return DesignSize{a.FormUnits, a.FormWidth, a.FormHeight, 0};
    ComPtr<IImage> item = GetItemImageVariant(0, 0, false);
    if (!item)
        return none;
    const TZorFrameSize own = SizeOf(item.Get());
    const double w = ConvertUnits(own.width, own.units, a.FormUnits), h = ConvertUnits(own.height, own.units, a.FormUnits);
    const auto [cellWidth, cellHeight] = CellSize(w, h, a.FormLandscape);
    // A gap lies only between columns, so there is one fewer than there are columns, while the
    // margin counts on both sides. Three cells of 2 with margins of 0.25 and gaps of 0.125 give 6
    // + 0.5 + 0.25 = 6.75.
    const double width = a.FormNoAcross * cellWidth + 2 * a.FormMarginLeft + (a.FormNoAcross - 1) * a.FormGapVertical;
    const double height = a.FormNoDown * cellHeight + 2 * a.FormMarginTop + (a.FormNoDown - 1) * a.FormGapHorizontal;
    return DesignSize{a.FormUnits, width, height, 0};
}

// Expects that the design library exists and holds the item; GetItemImageVariant checks both
// before it calls.
ComPtr<IImage> CSheetPage::ItemDesignImage(int version, bool horizontal)
{
    CDesignSet& set = GetDesigns()->GetPlateKindSet(true);
    // A design without a preview version shows its default one in the preview.
    if (version == 1 && set.HasPreviewVersion(m_design.Item))
        return set.GetPreviewImage(m_design.Item, horizontal, false);
    return set.GetOrientedImage(m_design.Item, horizontal, false);
}

ComPtr<IImage> CSheetPage::GetItemImageVariant(int half, int version, bool horizontal)
{
    // One bit for each choice gives eight separate slots: 1 for horizontal, 2 for preview, 4 for
    // the second half. A horizontal preview of half 1 lands in slot 7.
    const size_t slot = size_t((horizontal ? 1 : 0) + 2 * (version == 1 ? 1 : 0) + 4 * (half == 1 ? 1 : 0));
    if (m_itemImages[slot])
        return m_itemImages[slot];
    CDesigns* designs = GetDesigns();
    if (!designs || m_design.Item.isEmpty() || !designs->GetPlateKindSet(true).Contains(m_design.Item))
        return ComPtr<IImage>();
    ComPtr<IImage> image = ItemDesignImage(version, horizontal);
    const int duplex = GetDuplexMode();
    if (duplex != 0) {
        // The item design holds both sides; each half shows one of them.
        image = CloneOf(image.Get());
        TZorFrameSize size = SizeOf(image.Get());
        double dx = 0, dy = 0;
        if (duplex == 1) {
            // Half 1 is the left part and half 0 the right one, whose elements move left by half
            // the width. On a design 4 wide, an element centred at 3 moves to 1 and the frame
            // shrinks to 2. In the top-bottom case it is half 1 that moves, up from the bottom.
            dx = half == 1 ? 0 : -size.width / 2;
            size.width /= 2;
        } else {
            dy = half == 1 ? -size.height / 2 : 0;
            size.height /= 2;
        }
        engine::Check<IImage>(image->put_Frame(&size));
        if (ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(image)) {
            LONG count = 0;
            engine::Check<ICompositeImage>(composite->get_Count(&count));
            for (LONG i = 0; i < count; ++i) {
                const Variant key(i);
                TZorFrame frame;
                engine::Check<ICompositeImage>(composite->get_ItemFrame(key, &frame));
                frame.cx += dx;
                frame.cy += dy;
                engine::Check<ICompositeImage>(composite->put_ItemFrame(key, &frame));
                TZorPlacement placement;
                engine::Check<ICompositeImage>(composite->get_ItemPlacement(key, &placement));
                // A placement of kind 1 has a frame of its own that has to move with the item
                // frame, or the two would disagree. Frames in Parent units are left as they are.
                if (placement.kind == 1 && placement.frame.units != Parent) {
                    placement.frame.cx += dx;
                    placement.frame.cy += dy;
                    engine::Check<ICompositeImage>(composite->put_ItemPlacement(key, &placement));
                }
            }
        }
    }
    m_itemImages[slot] = image;
    return image;
}

// Visits the parsed elements in order. An entry without an image is passed over, but one that is
// not an IImageParseItem ends the whole walk.
void CSheetPage::ForEachParsedElement(IImage* image, const std::function<void(IImageParseItem*, IImage*)>& visit)
{
    ComPtr<IImageParseItems> items = ParseImageItems(image, RECT{0, 0, 1, 1});
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(Variant(i), entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> parsed = engine::Query<IImageParseItem>(entry);
        if (!parsed)
            return;
        ComPtr<IImage> element;
        engine::Check<IImageParseItem>(parsed->get_Image(element.ReleaseAndGetAddressOf()));
        if (element)
            visit(parsed.Get(), element.Get());
    }
}

ComPtr<IImage> CSheetPage::GetItemImage(int version, bool horizontal)
{
    return GetItemImageVariant(GetDuplexMode() != 0 && IsBackSide() ? 1 : 0, version, horizontal);
}

// Appends the cells of one side to its list without clearing it, so it must run once per side. If
// the sheet or the item image is missing, the list stays empty and the page has no cells.
void CSheetPage::LayOutCells(int side)
{
    std::vector<TZorFrame>& cells = m_cells[side == 1 ? 1 : 0];
    ComPtr<IImage> sheet = GetSheetImage(0);
    // Only the size of this image matters here, and both halves of a duplex design have the same
    // size, so half 1 serves for either side.
    ComPtr<IImage> item = GetItemImageVariant(1, 0, false);
    if (!sheet || !item)
        return;
    const CSheetArrangement& a = m_design.Arrangement;
    const int units = a.FormUnits;
    struct Grid {
        int columns, rows;
        double cellWidth, cellHeight, firstX, firstY, stepX, stepY;
    };
    std::vector<Grid> grids;
    if (a.Flags & CSheetArrangement::LayoutBackground) {
        const TZorFrameSize sheetSize = SizeOf(sheet.Get());
        const double sheetWidth = ConvertUnits(sheetSize.width, sheetSize.units, units);
        ForEachParsedElement(sheet.Get(), [&](IImageParseItem* parsed, IImage* element) {
            ComPtr<imagelib::IGridImage> grid = engine::Query<imagelib::IGridImage>(element);
            if (!grid)
                return;
            TZorFrame frame;
            engine::Check<IImageParseItem>(parsed->get_Frame(&frame));
            frame = frame.ConvertTo(units);
            SHORT columns = 0, rows = 0;
            engine::Check<imagelib::IGridImage>(grid->get_Columns(&columns));
            engine::Check<imagelib::IGridImage>(grid->get_Rows(&rows));
            if (columns <= 0 || rows <= 0)
                return;
            Grid g{columns, rows, frame.width / columns, frame.height / rows, 0, 0, 0, 0};
            // The frame is stored by its centre, so the top left corner is found first and then
            // turned about that centre by the frame's rotation. The first cell's centre lies half
            // a cell in from this corner.
            const auto [x, y] = RotatePoint(frame.cx - frame.width / 2, frame.cy - frame.height / 2, frame.cx, frame.cy,
                                            frame.rotation);
            // The back is mirrored across the sheet's width so that each back cell falls behind
            // its front cell when the sheet is turned over sideways.
            g.firstX = side == 1 ? sheetWidth - x - g.cellWidth / 2 : x + g.cellWidth / 2;
            g.stepX = side == 1 ? -g.cellWidth : g.cellWidth;
            g.firstY = y + g.cellHeight / 2;
            g.stepY = g.cellHeight;
            grids.push_back(g);
        });
    } else {
        const TZorFrameSize own = SizeOf(item.Get());
        const auto [cellWidth, cellHeight] =
            CellSize(ConvertUnits(own.width, own.units, units), ConvertUnits(own.height, own.units, units), a.FormLandscape);
        Grid g{a.FormNoAcross, a.FormNoDown, cellWidth, cellHeight, 0, 0, cellWidth + a.FormGapVertical,
               cellHeight + a.FormGapHorizontal};
        if (side == 1) {
            const DesignSize size = GetSheetSize();
            // Mirrors the first column: on a sheet 8.5 wide with a margin of 0.5 and cells 2 wide,
            // the front starts at 1.5 and the back at 7. The negated step then runs from right to
            // left.
            g.firstX = ConvertUnits(size.width, size.units, units) - a.FormMarginLeft - cellWidth / 2;
            g.stepX = -g.stepX;
        } else {
            g.firstX = a.FormMarginLeft + cellWidth / 2;
        }
        g.firstY = a.FormMarginTop + cellHeight / 2;
        grids.push_back(g);
    }
    for (const Grid& g : grids) {
        if (g.columns <= 0 || g.rows <= 0)
            continue;
        for (int i = 0; i < g.columns * g.rows; ++i) {
            // With 3 columns and 2 rows, cell 3 is column 1, row 1 when Flow is 1, and column 0,
            // row 1 otherwise. This order decides which pair lands in which cell, since pairs are
            // matched to cells by index.
            const int column = a.Flow == 1 ? i / g.rows : i % g.columns;
            const int row = a.Flow == 1 ? i % g.rows : i / g.columns;
            cells.push_back(TZorFrame{units, g.firstX + column * g.stepX, g.firstY + row * g.stepY, g.cellWidth,
                                      g.cellHeight, 0});
        }
    }
}

GUID CSheetPage::DraftImageKey(const QString& image, bool large, int budget)
{
    CMD5 md5;
    // The length 13 takes in the terminating zero, which separates the prefix from the image key.
    // The prefix keeps these ids apart from those of FieldImageKey.
    md5.Update("image/draft/", 13);
    for (const QChar c : image) {
        const BYTE unit[2] = {BYTE(c.unicode() & 0xFF), BYTE(c.unicode() >> 8)};
        md5.Update(unit, 2);
    }
    FeedInt(md5, large ? 1 : 0);
    FeedInt(md5, budget);
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

ComPtr<IImage> CSheetPage::MakeDraftImage(const QString& key, bool large, int budget)
{
    CTheDocument* document = GetDocument().get();
    if (!document || key.isEmpty())
        return ComPtr<IImage>();
    const CObjectID image(key);
    ComPtr<IBitmap> bitmap = document->GetImageObject(image, 0, large ? ImageObjectRenderDraft : ImageObjectKeyedDraft);
    if (!bitmap)
        return ComPtr<IImage>();
    // A budget of -1 keeps the bitmap at its full size; any other value has it reduced first.
    if (budget != -1) {
        bitmap = ReduceBitmapToBudget(bitmap.Get(), budget);
        if (!bitmap)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 456);
    }
    ComPtr<IBitmap> mask = document->GetImageMaskBitmap(image, 0);
    ComPtr<IBitmap> background = document->GetImageBackgroundDefaultBitmap(image);
    const CropScale view = document->GetImageViewCombined(image, CObjectID());
    const BitmapPlacement placement = ViewPlacement(view);
    ComPtr<IImage> element = CreateBitmapImageElement(bitmap.Get(), mask.Get(), background.Get(), placement);
    if (!element)
        return element;
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<IImage>(element->put_Tag(tag.Get(), Variant(LONG(document->GetImageType(image)))));
    // The id is derived from the same key, size choice and budget as the request, so equal
    // requests yield elements with equal ids.
    engine::PutId(element.Get(), DraftImageKey(key, large, budget));
    return element;
}

// Moves a part from empty to base to complete. While no layout is to be had, callers get the base,
// a sheet without cell images, and a later call tries to finish it. An exception marks the part as
// failed and is passed on; the state is kept, so another call can try again and clears the mark if
// it succeeds.
ComPtr<IImage> CSheetPage::PreparePart(Part& part)
{
    try {
        if (part.state == PartComplete)
            return part.composition;
        if (part.state == PartEmpty) {
            BuildPartBase(part);
            part.state = PartBase;
        }
        if ((IsLaidOutAndCurrent() || LayOutSheetsQuietly()) && part.state == PartBase) {
            ClearPartCache(part);
            // The base is built anew because the earlier one may predate the layout and lack its
            // sheet texts. It also discards holders left by an attempt that failed halfway, so
            // AddCellHolders starts from a composition without them.
            BuildPartBase(part);
            AddCellHolders(part);
            if (const CellPairs* pairs = CurrentSheetPairs()) {
                const CellPair blank;
                for (int n = 0; n < int(pairs->size()); ++n)
                    if ((*pairs)[size_t(n)] != blank)
                        PlaceCellImage(part, (*pairs)[size_t(n)], n);
            }
            ResetPreloadPosition();
            part.state = PartComplete;
        }
        part.failed = false;
        return part.composition;
    } catch (...) {
        part.failed = true;
        throw;
    }
}

// Works on a clone of the cached sheet image, since texts and cells are added to it. Without
// current pairs the sheet is left with its texts unfilled.
void CSheetPage::BuildPartBase(Part& part)
{
    ComPtr<IImage> sheet = GetSheetImage(part.preview ? 1 : 0);
    if (!sheet)
        throw CMyException(E_FAIL, "E_FAIL", SourceName(), BuildPartBaseLine());
    part.composition = CloneOf(sheet.Get());
    const CellPairs* pairs = CurrentSheetPairs();
    if (!pairs)
        return;
    // Each object once where it fills neighbouring cells; leading blanks left out.
    CellPairs listed;
    CellPair previous;
    // Compares each pair with the one before it, starting from a blank: blank, A, A, B, A is
    // listed as A, B, A. A blank after an object is still listed once, and an object that returns
    // later is listed again.
    for (const CellPair& pair : *pairs) {
        if (pair == previous)
            continue;
        listed.push_back(pair);
        previous = pair;
    }
    FillSheetTexts(part.composition.Get(), listed, part.preview);
}

void CSheetPage::AddCellHolders(Part& part)
{
    // One empty holder is shared by all the cells; PlaceCellImage later swaps in the real image
    // under the cell's block name.
    ComPtr<IImage> holder;
    try {
        holder = engine::Create<IImage>(CLSID_HolderImage);
    } catch (...) {
        holder.Release();
    }
    if (!holder)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", SourceName(), AddCellHoldersLine());
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(part.composition);
    if (!composite)
        engine::RaiseError(E_NOINTERFACE, IID_ICompositeImage);
    const std::vector<TZorFrame>& cells = GetCells();
    for (int n = 0; n < int(cells.size()); ++n) {
        TZorPlacement placement;
        placement.kind = 1;
        placement.frame = cells[size_t(n)];
        engine::Check<ICompositeImage>(
            composite->Add(Variant(FormatBlockName(n)), 0, &cells[size_t(n)], &placement, holder.Get()));
    }
}

// Needs the block that AddCellHolders added for n, because the cell's frame is read and its item
// replaced by that name. When no image can be built, the holder stays in place.
void CSheetPage::PlaceCellImage(Part& part, const CellPair& pair, int n)
{
    ComPtr<IImage> cell = BuildCellImage(part, pair);
    if (!cell)
        return;
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(part.composition);
    if (!composite)
        engine::RaiseError(E_NOINTERFACE, IID_ICompositeImage);
    const TZorFrameSize size = SizeOf(cell.Get());
    const bool landscape = size.width > size.height;
    const Variant name(FormatBlockName(n));
    TZorFrame frame;
    engine::Check<ICompositeImage>(composite->get_ItemFrame(name, &frame));
    const bool wide = frame.width > frame.height;
    // When image and cell lie in different directions, the frame's sides are swapped and it gets a
    // quarter turn, so it still covers the same area. An image of 3.5 by 2 in a cell of 2 by 3.5
    // gets a frame of 3.5 by 2 with rotation 0.25. A square counts as not landscape.
    if (landscape != wide) {
        std::swap(frame.width, frame.height);
        frame.rotation = 0.25;
        engine::Check<ICompositeImage>(composite->put_ItemFrame(name, &frame));
    }
    engine::Check<ICompositeImage>(composite->put_Item(name, cell.Get()));
}

void CSheetPage::ClearPartCache(Part& part)
{
    // Holders that the page image holder fills are let go of before they are dropped.
    for (auto& cell : part.cells)
        for (auto& holder : cell.second.holders)
            DetachHolder(holder.second.Get());
    part.cells.clear();
}

ComPtr<IImage> CSheetPage::GetPartImage(std::array<Part, 3>& parts, int part)
{
    // The array has three parts, so the range is checked before the index is used. Unlike the part
    // zero helpers below, this call lets errors reach the caller and tries a failed part again.
    if (part < 0 || part > 2)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", SourceName(), GetImageLine());
    return PreparePart(parts[size_t(part)]);
}

// Drops the exception because the caller gets no result; PreparePart has already recorded it in
// part.failed.
void CSheetPage::PreparePartZero(Part& part)
{
    try {
        PreparePart(part);
    } catch (...) {
    }
}

bool CSheetPage::TryPreparePartZero(Part& part)
{
    // A part that has failed is not tried again here, which keeps repeated calls from running into
    // the same error each time.
    if (part.failed)
        return false;
    try {
        PreparePart(part);
    } catch (...) {
        return false;
    }
    return true;
}

bool CSheetPage::HasPendingPartZero(Part& part, int preloadPosition, int pairCount)
{
    if (part.failed)
        return false;
    try {
        // Must come before the pairs are asked for, since preparing the part may be what lays out
        // the sheets.
        PreparePart(part);
    } catch (...) {
        return false;
    }
    if (!CurrentSheetPairs())
        return false;
    return preloadPosition != pairCount;
}

void CSheetPage::Render(RenderDevice& device, int part, RenderPageContext context)
{
    // The extra value is a cell number counted from 1, so 3 selects cells[2]. Zero or less draws
    // the whole page through the base class, and a number past the last cell draws nothing.
    const int n = int(context.extra);
    if (part != 0 || n <= 0) {
        CPage::Render(device, part, context);
        return;
    }
    const std::vector<TZorFrame>& cells = GetCells();
    if (n > int(cells.size()))
        return;
    ComPtr<IImage> image = GetImage(0);
    if (!image)
        return;
    // The cell's frame on the sheet, in the request's units and relative to its page frame.
    const TZorFrame& page = context.frame;
    TZorFrame cell = cells[size_t(n - 1)].ConvertTo(page.units);
    // Cell centres are measured from the sheet's top left corner, while the page frame is given by
    // its centre. For a page 8.5 wide centred at 0, a cell at 1.5 moves to 1.5 - 4.25 = -2.75.
    cell.cx += page.cx - page.width / 2;
    cell.cy += page.cy - page.height / 2;
    const TZorClip clip = ClipOfFrame(cell);
    ImageSourceSpace source(GetDocument().get());
    // The whole sheet is drawn at its usual place and clipped to the cell, so the cell looks just
    // as it does on the full page.
    engine::Check<IImage>(device.DrawImageRect(source, image.Get(), &context.transform, &page, &clip, context.flags));
}

// Level and raster are part of the digest, so the same image at another level or in the other mode
// gets a different id. The length 7 again includes the terminating zero.
GUID CSheetPage::FieldImageKey(const QString& image, int level, bool raster)
{
    CMD5 md5;
    md5.Update("image/", 7);
    for (const QChar c : image) {
        const BYTE unit[2] = {BYTE(c.unicode() & 0xFF), BYTE(c.unicode() >> 8)};
        md5.Update(unit, 2);
    }
    FeedInt(md5, level);
    FeedInt(md5, raster ? 1 : 0);
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

// Fills the caller's struct for MakeBitmapElement. When a raster source image is not found it
// returns false before touching the mask and background, so these must not be used then.
bool CSheetPage::LoadElementBitmaps(const QString& key, int use, bool raster, ElementBitmaps* bitmaps)
{
    CTheDocument& document = *GetDocument();
    const CObjectID image(key);
    if (raster) {
        bitmaps->bitmap = GetSourceImage(GetDocument(), key, use);
        if (!bitmaps->bitmap)
            return false;
        bitmaps->mask = document.GetImageMaskBitmap(image, 1);
        OnErrorAbortRetryIgnore handler;
        bitmaps->background = document.GetImageBackgroundBitmap(image, &handler);
    } else {
        bitmaps->bitmap = document.GetImageObject(image, use, 2);
        bitmaps->mask = document.GetImageMaskBitmap(image, 0);
        bitmaps->background = document.GetImageBackgroundDefaultBitmap(image);
    }
    return true;
}

ComPtr<IImage> CSheetPage::MakeBitmapElement(const QString& key, const ElementBitmaps& bitmaps, const QString& viewSet,
                                             CropScale* shownView)
{
    CTheDocument& document = *GetDocument();
    const CObjectID image(key);
    const CropScale view = document.GetImageViewCombined(image, CObjectID(viewSet));
    // The view is handed out before the element is made, so the caller receives it even when the
    // returned element is null. Passing null for shownView skips this.
    if (shownView)
        *shownView = view;
    ComPtr<IImage> element =
        CreateBitmapImageElement(bitmaps.bitmap.Get(), bitmaps.mask.Get(), bitmaps.background.Get(), ViewPlacement(view));
    if (!element)
        return element;
    BStr tag(QStringLiteral("_Corvel_IcmTransform"));
    engine::Check<IImage>(element->put_Tag(tag.Get(), Variant(LONG(document.GetImageType(image)))));
    return element;
}
