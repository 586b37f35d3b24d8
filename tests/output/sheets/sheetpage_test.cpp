// The sheet page base and the image sheet page on a real job file: cell geometry, sizes, copies
// and budgets; the image order, the sheets, the step-by-step loading, texts and the cells drawn.
#include "output/sheets/sheetpageimages.h"

#include "core/myexception.h"
#include "design/designs.h"
#include "imagelib/imagelibinterfaces.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/pageoptions.h"
#include "tests/output/packs/designsjob.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>

using namespace zorImage;
using namespace packtest;

namespace {

// The page with its protected parts open to the tests.
class OpenSheet : public CSheetPageImages {
public:
    using CSheetPageImages::CSheetPageImages;
    using CSheetPageImages::LayOutSheets;
};

// Fixture for the sheet tests: a job whose design library holds one plate filed as "Item". By the
// sizes expected in the tests, that plate is two inches wide and three high.
class SheetJob : public DesignsJob {
protected:
    SheetJob() : DesignsJob("sheetpages", "Sheets.qwf") {}
    void SetUp() override
    {
        DesignsJob::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure must be
        // checked here. Without the check the next step would file a design through m_designs
        // although the job was not set up.
        if (HasFatalFailure())
            return;
        FileItemDesign(*m_designs, m_folder);
    }
    // Imports pictures numbered 1 to count and returns their ids in that order, so ids[0] is
    // picture 1. Hues lie 40 degrees apart and wrap at 360: pictures 1 to 9 differ in colour, and
    // picture 10 would repeat the 40 degrees of picture 1.
    QStringList Pictures(int count)
    {
        QStringList ids;
        for (int i = 1; i <= count; ++i)
            ids << Picture(i, QColor::fromHsv((i * 40) % 360, 255, 255)).Text();
        return ids;
    }
    // A portrait grid of the "Item" plate. Gaps, margins, flow, copies and flags keep their
    // defaults, so a test sets just what it is about. The item name must match a filed plate, or
    // the page has no cells.
    static CSheetDesign Grid(int across, int down)
    {
        CSheetDesign design;
        design.Item = QStringLiteral("Item");
        design.Arrangement.FormNoAcross = std::int16_t(across);
        design.Arrangement.FormNoDown = std::int16_t(down);
        design.Arrangement.FormLandscape = false;
        return design;
    }
};

void ExpectNear(double a, double b) { EXPECT_NEAR(a, b, 1e-9); }

TEST_F(SheetJob, APlainGridPlacesItsCellsByFlowGapsAndMargins)
{
    // The two gaps and two margins all differ, so that a mix-up of directions changes a result.
    // FormGapVertical separates columns and FormGapHorizontal separates rows.
    CSheetDesign design = Grid(3, 2);
    design.Arrangement.FormGapVertical = 0.1;
    design.Arrangement.FormGapHorizontal = 0.2;
    design.Arrangement.FormMarginLeft = 0.5;
    design.Arrangement.FormMarginTop = 0.25;
    const struct {
        const char* name;
        int flow;
        int cell;
        double x, y;
    } cases[] = {
        {"across: cell 4 is column 1, row 1", 0, 4, 3.6, 4.95},
        {"across: cell 2 is column 2, row 0", 0, 2, 5.7, 1.75},
        {"down: cell 1 is column 0, row 1", 1, 1, 1.5, 4.95},
        {"down: cell 2 is column 1, row 0", 1, 2, 3.6, 1.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flow decides how a cell index maps to a column and row. In this 3 x 2 grid, cell 2 is
        // the third column of the first row with flow 0, but the first row of the second column
        // with flow 1.
        design.Arrangement.Flow = c.flow;
        OpenSheet page(m_ptr, QString(), {}, design);
        const DesignSize size = page.GetSheetSize();
        // Width is three cells of 2, two gaps of 0.1 and the margin of 0.5 on both sides: 6 + 0.2
        // + 1 = 7.2. Height is two cells of 3, one gap of 0.2 and 0.25 twice: 6 + 0.2 + 0.5 = 6.7.
        ExpectNear(size.width, 7.2);
        ExpectNear(size.height, 6.7);
        // Must stop the test on a wrong count, because the next line indexes the cells without a
        // check.
        ASSERT_EQ(page.GetCellCount(), 6);
        const TZorFrame cell = page.GetCells()[size_t(c.cell)];
        // Frames are given by their centres. Column 1 lies at 0.5 + 1 x (2 + 0.1) + 1 = 3.6, and
        // row 1 at 0.25 + 1 x (3 + 0.2) + 1.5 = 4.95.
        ExpectNear(cell.cx, c.x);
        ExpectNear(cell.cy, c.y);
        ExpectNear(cell.width, 2);
        ExpectNear(cell.height, 3);
        EXPECT_EQ(cell.rotation, 0);
    }
}

TEST_F(SheetJob, SizesCopiesAndBudgetsFollowTheArrangement)
{
    // The plate is taller than wide, so a cell wider than high shows that landscape turns the cell
    // and not just the paper.
    CSheetDesign landscape = Grid(1, 1);
    landscape.Arrangement.FormLandscape = true;
    OpenSheet wide(m_ptr, QString(), {}, landscape);
    ASSERT_EQ(wide.GetCellCount(), 1);
    EXPECT_GT(wide.GetCells()[0].width, wide.GetCells()[0].height);

    // An explicit size is taken in its own units but answered in inches: 254 / 25.4 = 10 and 127 /
    // 25.4 = 5.
    CSheetDesign millimetres = Grid(1, 1);
    millimetres.Arrangement.FormExplicitSize = true;
    millimetres.Arrangement.FormUnits = Millimetres;
    millimetres.Arrangement.FormWidth = 254;
    millimetres.Arrangement.FormHeight = 127;
    OpenSheet metric(m_ptr, QString(), {}, millimetres);
    const DesignSize size = metric.GetPageSize();
    EXPECT_EQ(size.units, Inches);
    EXPECT_DOUBLE_EQ(size.width, 10);
    EXPECT_DOUBLE_EQ(size.height, 5);

    // DuplicatePlace chooses where copies are made. By default they are repeated within the cells,
    // so the page is printed once; with 1 the three copies become three printings of the page.
    CSheetDesign copies = Grid(1, 1);
    copies.Arrangement.DuplicateCount = 3;
    EXPECT_EQ(OpenSheet(m_ptr, QString(), {}, copies).GetCopies(), 1);
    copies.Arrangement.DuplicatePlace = 1;
    EXPECT_EQ(OpenSheet(m_ptr, QString(), {}, copies).GetCopies(), 3);

    // The budget shrinks as the argument grows, and both sizes agree for these inputs. Zero is a
    // case of its own that answers -1 instead of a pixel count.
    EXPECT_EQ(CSheetPage::PixelBudgets(600).large, 4096);
    EXPECT_EQ(CSheetPage::PixelBudgets(600).small, 4096);
    EXPECT_EQ(CSheetPage::PixelBudgets(2).large, 524288);
    EXPECT_EQ(CSheetPage::PixelBudgets(2).small, 524288);
    EXPECT_EQ(CSheetPage::PixelBudgets(0).large, -1);
    EXPECT_EQ(CSheetPage::FormatBlockName(3), QStringLiteral("block3"));
}

TEST_F(SheetJob, ADuplexBackMirrorsTheFrontAndShowsTheOtherHalf)
{
    // The item holds both sides side by side: four inches wide, each half two.
    const QString path = m_folder + QStringLiteral("/Duplex.pit");
    // One hole on a plate of 4 x 3 inches. The duplex flag set below makes the page treat the
    // plate as two halves of 2 x 3, so a cell is 2 inches wide.
    SaveDesign(2, path, {Hole{}}, DesignSize{Inches, 4, 3, 0}, {});
    FileDesign(m_designs->GetPlateKindSet(true), QStringLiteral("Duplex"), path);
    CSheetDesign design = Grid(2, 1);
    design.Item = QStringLiteral("Duplex");
    design.Arrangement.Flags = CSheetArrangement::CutLeftRight;
    design.Arrangement.FormMarginLeft = 0.5;

    // Lets the test turn the sheet over by setting a flag. The cells are asked for again after the
    // flag changes, so the page may not go on answering with the cells of the side it showed
    // before.
    class Sided : public OpenSheet {
    public:
        using OpenSheet::OpenSheet;
        bool IsBackSide() override { return back; }
        bool back = false;
    } page(m_ptr, QString(), {}, design);
    EXPECT_EQ(page.GetDuplexMode(), 1);
    // Two half plates of 2 inches and a margin of 0.5 on each side make 5. Cell 0 of the front is
    // centred at 0.5 + 1 = 1.5, and its mirror image on the back at 5 - 1.5 = 3.5.
    ExpectNear(page.GetSheetSize().width, 5);
    ASSERT_EQ(page.GetCellCount(), 2);
    ExpectNear(page.GetCells()[0].cx, 1.5);
    page.back = true;
    ASSERT_EQ(page.GetCellCount(), 2);
    // The back's cell 0 lies at the right edge, behind the front's cell 0.
    ExpectNear(page.GetCells()[0].cx, 3.5);
    ExpectNear(page.GetCells()[1].cx, 1.5);
    // The right half moves into view on the front, the left half stays on the back.
    ComPtr<IImage> front = page.GetItemImageVariant(0, 0, false);
    ComPtr<IImage> back = page.GetItemImageVariant(1, 0, false);
    ASSERT_TRUE(front && back);
    TZorFrameSize half;
    ASSERT_EQ(front->get_Frame(&half), S_OK);
    ExpectNear(half.width, 2);
    // Both variants are composites that still contain the plate's hole as item 0, so its frame
    // shows how far the contents were shifted for each side.
    TZorFrame frontHole, backHole;
    Variant first(LONG(0));
    ASSERT_EQ(engine::Query<ICompositeImage>(front)->get_ItemFrame(first, &frontHole), S_OK);
    ASSERT_EQ(engine::Query<ICompositeImage>(back)->get_ItemFrame(first, &backHole), S_OK);
    // The hole keeps its place at 0.5 on the back. On the front everything moves left by one half,
    // 0.5 - 2 = -1.5, which puts the hole's centre outside the visible 0 to 2 inches.
    ExpectNear(backHole.cx, 0.5);
    ExpectNear(frontHole.cx, -1.5);
}

TEST_F(SheetJob, ImagesGoInJobOrderOverTheSheets)
{
    const QStringList ids = Pictures(5);
    const QString A = ids[0], B = ids[1], C = ids[2], D = ids[3], E = ids[4];
    {
        // Given C, A, B, A: printed A, B, C, each once.
        OpenSheet page(m_ptr, QString(), {C, A, B, A}, Grid(2, 2));
        EXPECT_EQ(page.GetOrderedImages(), (QStringList{A, B, C}));
    }
    {
        // Two ids with no position: the one given later stays.
        OpenSheet page(m_ptr, QString(), {QStringLiteral("x1"), QStringLiteral("x2"), A}, Grid(2, 2));
        EXPECT_EQ(page.GetOrderedImages(), (QStringList{QStringLiteral("x2"), A}));
    }
    // Five images twice are ten cells, at four a sheet three sheets. Copies of one image lie side
    // by side, and the last sheet lists just its two used cells with no padding.
    CSheetDesign twice = Grid(2, 2);
    twice.Arrangement.DuplicateCount = 2;
    {
        OpenSheet page(m_ptr, QString(), ids, twice);
        ASSERT_EQ(page.GetPageCount(), 3);
        EXPECT_EQ(page.GetSheets()[0], (QStringList{A, A, B, B}));
        EXPECT_EQ(page.GetSheets()[1], (QStringList{C, C, D, D}));
        EXPECT_EQ(page.GetSheets()[2], (QStringList{E, E}));
        // Laying out the sheets does not choose one: the current page stays -1 until
        // SetCurrentPage is called.
        EXPECT_EQ(page.GetCurrentPage(), -1);
    }
    // With the copies made by printing the page again, each image takes one cell. Five images over
    // four cells give two sheets, and GetCopies reports the 2.
    twice.Arrangement.DuplicatePlace = 1;
    {
        OpenSheet page(m_ptr, QString(), ids, twice);
        EXPECT_EQ(page.GetPageCount(), 2);
        EXPECT_EQ(page.GetCopies(), 2);
    }
    // No copies means no sheets, yet the layout counts as done. This differs from the next case,
    // where a layout could not be made at all.
    CSheetDesign none = Grid(2, 2);
    none.Arrangement.DuplicateCount = 0;
    {
        OpenSheet page(m_ptr, QString(), ids, none);
        EXPECT_EQ(page.GetPageCount(), 0);
        EXPECT_TRUE(page.IsLaidOut());
    }
    // A plate name that is not filed leaves the page without cells. LayOutSheets then answers
    // false or throws E_FAIL, depending on whether its argument asks for an exception.
    CSheetDesign noItem = Grid(2, 2);
    noItem.Item = QStringLiteral("Missing");
    {
        OpenSheet page(m_ptr, QString(), ids, noItem);
        EXPECT_EQ(page.GetPageCount(), 0);
        EXPECT_FALSE(page.IsLaidOut());
        EXPECT_FALSE(page.LayOutSheets(false));
        try {
            page.LayOutSheets(true);
            ADD_FAILURE() << "a layout without cells was accepted";
        } catch (const CMyException& error) {
            EXPECT_EQ(error.Error(), E_FAIL);
        }
        // The sheet itself is still drawn, with no cells.
        EXPECT_TRUE(page.GetImage(1));
    }
    {
        OpenSheet page(m_ptr, QString(), ids, Grid(2, 2));
        try {
            // The page has a valid layout here, so the exception comes from the part number alone.
            page.GetImage(3);
            ADD_FAILURE() << "part 3 was answered";
        } catch (const CMyException& error) {
            EXPECT_EQ(error.Error(), E_UNEXPECTED);
        }
    }
}

TEST_F(SheetJob, TextsNameTheSheetsFirstAndLastImage)
{
    const QStringList ids = Pictures(5);
    // One cell per sheet, so sheet 0 holds just picture 2 and its texts carry no range. The texts
    // are empty until a current page is set.
    OpenSheet page(m_ptr, QString(), {ids[1], ids[4]}, Grid(1, 1));
    EXPECT_EQ(page.GetDescription(), QString());
    page.SetCurrentPage(0);
    EXPECT_EQ(page.GetDescription(), QStringLiteral("2"));
    EXPECT_EQ(page.GetObjectTag(), m_doc.GetImagePath(CObjectID(ids[1]), 0, 0));
    // Both pictures now share a sheet, and the texts join the first and the last with " - ".
    // Number and description use the picture numbers, while the tag uses the image paths.
    OpenSheet both(m_ptr, QString(), {ids[1], ids[4]}, Grid(2, 1));
    both.SetCurrentPage(0);
    EXPECT_EQ(both.GetDescription(), QStringLiteral("2 - 5"));
    EXPECT_EQ(both.GetObjectNumber(), QStringLiteral("2 - 5"));
    EXPECT_EQ(both.GetObjectTag(),
              m_doc.GetImagePath(CObjectID(ids[1]), 0, 0) + QStringLiteral(" - ") + m_doc.GetImagePath(CObjectID(ids[4]), 0, 0));
}

TEST_F(SheetJob, PartZeroLoadsOneCellPerStepAndTheCellsShowTheirImages)
{
    const QStringList ids = {Picture(1, Qt::red).Text(), Picture(2, Qt::green).Text(), Picture(3, Qt::blue).Text()};
    OpenSheet page(m_ptr, QString(), ids, Grid(3, 1));
    // Without a current page there is nothing to load, so the first call must answer false and not
    // start on sheet 0.
    EXPECT_FALSE(page.ProcessNextItem());
    page.SetCurrentPage(0);
    // Getting part 0 builds the sheet with empty holders and queues the loading. The same sheet
    // object is rendered further down, after the steps have filled it.
    ComPtr<IImage> sheet = page.GetImage(0);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(page.HasPendingItems());
    // Every hole of a cell shows the cell's one holder, empty before the steps.
    ComPtr<IImage> first = Named(sheet.Get(), "block0");
    ASSERT_TRUE(first);
    // Child 0 of the cell's block is a hole; what the hole holds is the holder shared by the cell.
    // The pointer is kept to show that loading fills this very object.
    ComPtr<IImage> holder = Held(Child(first.Get(), 0).Get());
    ASSERT_TRUE(holder);
    EXPECT_FALSE(Held(holder.Get()));
    std::vector<int> steps;
    // Starts at a value that no step reports, so a step that leaves the progress unset shows up in
    // the list.
    int progress = -5;
    while (page.ProcessNextItem(&progress))
        steps.push_back(progress);
    // Three cells give four successful calls, with progress running from 0 up to 3. The call after
    // those answers false and ends the loop.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(page.HasPendingItems());
    EXPECT_TRUE(Held(holder.Get()));
    // The sheet is 6 x 3 inches, so 600 x 300 pixels are 100 to the inch. Cell n begins at x =
    // 200n, and half an inch further in are the sample points 50, 250 and 450.
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(m_ptr, sheet.Get(), 600, 300);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    // Cells two inches wide; each hole one inch wide, half an inch in.
    const struct {
        const char* name;
        int x;
        QColor colour;
    } cells[] = {{"cell 0", 50, Qt::red}, {"cell 1", 250, Qt::green}, {"cell 2", 450, Qt::blue}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        ExpectColourAt(pixels, QPoint(cell.x, 100), cell.colour);
    }
}

TEST_F(SheetJob, DraftAndFieldImagesAreKeyedByWhatMadeThem)
{
    const QString id = Picture(1, Qt::red).Text();
    OpenSheet page(m_ptr, QString(), {id}, Grid(1, 1));
    // The draft carries an id computed from the picture's id, the flag and the pixel budget.
    // DraftImageKey given the same three values must yield the same bytes, or the finished draft
    // could not be found by its key.
    ComPtr<IImage> draft = page.MakeDraftImage(id, true, 4096);
    ASSERT_TRUE(draft);
    const GUID key = engine::GetId(draft.Get());
    const GUID expected = CSheetPage::DraftImageKey(id, true, 4096);
    EXPECT_EQ(std::memcmp(&key, &expected, sizeof key), 0);
    // Another budget must give another key; otherwise a draft of 4096 would answer for one of
    // 8192.
    const GUID small = CSheetPage::DraftImageKey(id, true, 8192);
    EXPECT_NE(std::memcmp(&key, &small, sizeof key), 0);
    const GUID raster = CSheetPageImages::FieldImageKey(id, 0, true), plain = CSheetPageImages::FieldImageKey(id, 0, false);
    EXPECT_NE(std::memcmp(&raster, &plain, sizeof raster), 0);
    // An empty image id yields no image and no exception.
    EXPECT_FALSE(page.MakeDraftImage(QString(), false, -1));
}

TEST_F(SheetJob, FieldsComeFromTheSheetsFolderTheJobAndTheDocument)
{
    const CObjectID one = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("C1"));
    const CObjectID two = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 2"), CDetailsValues(), QStringLiteral("C2"));
    // The pictures are created in this order so that the first gets index 1, the index by which it
    // is then matched to the folder.
    const CObjectID a = Picture(1, Qt::red), b = Picture(2, Qt::green), c = Picture(3, Qt::blue);
    // The first is also the folder's picture.
    m_doc.MatchImageToFolder(1, one);
    m_doc.SetImageFolder(a, one);
    m_doc.SetImageFolder(b, one);
    m_doc.SetImageFolder(c, two);
    const auto text = [](CInfoSource& source, const char* name, int kind = IskText) {
        Variant value;
        if (!source.FindField(nullptr, QString::fromLatin1(name), 0, &value, kind))
            return QStringLiteral("<none>");
        return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<image>");
    };
    OpenSheet shared(m_ptr, QStringLiteral("Title"), {a.Text(), b.Text()}, Grid(2, 1));
    shared.SetCurrentPage(0);
    EXPECT_EQ(text(shared, "sheet"), QStringLiteral("Title"));
    EXPECT_EQ(text(shared, "folder"), QStringLiteral("Class 1"));
    EXPECT_EQ(text(shared, "folder", IskImage), QStringLiteral("<image>"));
    // Pictures from two folders share this sheet, so neither class may be named as its folder.
    // What is answered instead is left open.
    OpenSheet mixed(m_ptr, QString(), {a.Text(), c.Text()}, Grid(2, 1));
    mixed.SetCurrentPage(0);
    EXPECT_NE(text(mixed, "folder"), QStringLiteral("Class 1"));
    EXPECT_NE(text(mixed, "folder"), QStringLiteral("Class 2"));
}

class SheetLayoutJob : public SheetJob {
protected:
    static void SetUpTestSuite()
    {
        // A static SetUpTestSuite hides the one of the base class, so the base version has to be
        // called by hand. The registration follows because the test below creates a grid image by
        // its class id.
        SheetJob::SetUpTestSuite();
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
};

TEST_F(SheetLayoutJob, ASheetLayoutGivesTheCellsOfItsGridsInTurn)
{
    // An eight by ten sheet with a grid of two across, then one of three across.
    std::shared_ptr<CDesignTemplate> layout = NewTemplate(10, false);
    ASSERT_TRUE(layout);
    // The size is set twice, on the design and on the frame of its root image, so that both
    // describe the same 8 x 10 sheet.
    layout->SetSize(DesignSize{Inches, 8, 10, 0});
    ComPtr<IImage> sheet = layout->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 8, 10, 0};
    ASSERT_EQ(sheet->put_Frame(&size), S_OK);
    const struct {
        TZorFrame frame;
        SHORT columns;
    } grids[] = {{{Inches, 2, 2, 4, 2, 0}, 2}, {{Inches, 4, 6, 6, 3, 0}, 3}};
    for (const auto& g : grids) {
        ComPtr<IImage> grid = engine::Create<IImage>(imagelib::CLSID_GridImage);
        ASSERT_TRUE(grid);
        ASSERT_EQ(engine::Query<imagelib::IGridImage>(grid)->put_Columns(g.columns), S_OK);
        ASSERT_EQ(engine::Query<imagelib::IGridImage>(grid)->put_Rows(1), S_OK);
        // The order of adding matters: the cells are expected grid by grid, so the grid of two
        // supplies cells 0 and 1 and the grid of three supplies cells 2 to 4.
        AddChild(sheet.Get(), grid.Get(), g.frame);
    }
    const QString path = m_folder + QStringLiteral("/Sheet.lay");
    ASSERT_TRUE(layout->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetSheetLayoutSet(), QStringLiteral("Sheet"), path);

    // The 1 x 1 grid is deliberately at odds with the layout. Five cells prove that the layout's
    // grids, not these counts, decide.
    CSheetDesign design = Grid(1, 1);
    design.Arrangement.Flags = CSheetArrangement::LayoutBackground;
    design.Arrangement.Layout = QStringLiteral("Sheet");
    OpenSheet page(m_ptr, QString(), {}, design);
    ExpectNear(page.GetSheetSize().width, 8);
    ExpectNear(page.GetSheetSize().height, 10);
    // The first grid is centred at 2 and 4 wide, so it spans 0 to 4 with centres at 1 and 3. The
    // second is centred at 4 and 6 wide, so it spans 1 to 7 with centres at 2, 4 and 6.
    const std::vector<std::pair<double, double>> expected{{1, 2}, {3, 2}, {2, 6}, {4, 6}, {6, 6}};
    ASSERT_EQ(page.GetCellCount(), int(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(page.GetCells()[i].cx, expected[i].first);
        ExpectNear(page.GetCells()[i].cy, expected[i].second);
        ExpectNear(page.GetCells()[i].width, 2);
    }
    ExpectNear(page.GetCells()[2].height, 3);
}

} // namespace
