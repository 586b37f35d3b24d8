// The item and folder sheet pages on a real job file: which subjects a sheet takes and how their
// cells fall over the sheets (unmatched subjects, the pose, the order filter, page breaks, stacked
// order, duplicates, duplex backs), the page fields, and the folder sheets' pairs.
#include "output/sheets/sheetpagefolders.h"
#include "output/sheets/sheetpageitems.h"

#include "core/myexception.h"
#include "design/designs.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/preorderitem.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/pageoptions.h"
#include "output/sheets/itemsheetpages.h"
#include "platform/com/variant.h"
#include "tests/output/packs/designsjob.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <iterator>

using namespace zorImage;
using namespace packtest;

namespace {

// Fixture for sheet tests on a job with two folders, Class A and Class B. A test adds subjects
// with Subject(), stores a sheet with Sheet(), builds a page on the returned ID, and reads the
// result through Layout() and Text(), so a whole arrangement is compared as one string.
class ItemSheetJob : public DesignsJob {
protected:
    ItemSheetJob() : DesignsJob("itemsheets", "Items.qwf") {}
    void SetUp() override
    {
        DesignsJob::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the designs and the document are used.
        if (HasFatalFailure())
            return;
        FileItemDesign(*m_designs, m_folder);
        m_classA = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class A"), CDetailsValues(), QStringLiteral("A"));
        m_classB = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class B"), CDetailsValues(), QStringLiteral("B"));
    }
    // A subject of the folder with a picture of that pose (none when pose is null).
    CObjectID Subject(const CObjectID& folder, const char* key, const char* pose, QColor colour = Qt::red)
    {
        // The key is passed twice, so GetSubjectKey gives back "S1" for the subject made as "S1"
        // and the expected layouts can be written with these short names.
        const CObjectID subject =
            m_doc.CreateSubject(folder, QString::fromLatin1(key), CDetailsValues(), QString::fromLatin1(key));
        // Three states: a null pose gives no picture at all, an empty pose gives a picture with no
        // pose set, and any other text gives a picture with that pose.
        if (pose) {
            const CObjectID image = Picture(++m_pictures, colour);
            m_doc.MatchImageToSubject(m_doc.GetImageIndex(image), subject);
            if (*pose)
                m_doc.SetImagePose(image, QString::fromLatin1(pose));
            m_images[subject.Text()] = image.Text();
        }
        return subject;
    }
    // A portrait arrangement of across times down cells a sheet, so Grid(2, 1) holds two. Zero is
    // allowed in either direction and gives a sheet without cells.
    static CSheetDesign Grid(int across, int down)
    {
        CSheetDesign design;
        design.Item = QStringLiteral("Item");
        design.Arrangement.FormNoAcross = std::int16_t(across);
        design.Arrangement.FormNoDown = std::int16_t(down);
        design.Arrangement.FormLandscape = false;
        return design;
    }
    // Stores a sheet over all subjects of the job and returns its ID, which is what the page
    // classes take. The default empty pose does not restrict the pictures: in the first case below
    // S2 appears with its picture of pose 2.
    CObjectID Sheet(const CSheetDesign& design, const CSheetSettings& settings, const QString& pose = QString())
    {
        CItemSheetDescription description;
        description.Description = QStringLiteral("Sheet");
        description.ImagePose = pose;
        return m_doc.AddItemSheet(description, CItemsSet(CItemsSet::AllSubjects), design, settings);
    }
    // The subjects' keys of each sheet's cells; "-" for a cell without an image.
    std::vector<QStringList> Layout(CSheetPageItems& page)
    {
        // In each pair, first is the subject's ID as text and second the image's. An empty second
        // becomes a trailing "-", so S5, which has no picture, reads "S5-".
        std::vector<QStringList> sheets;
        for (const CSheetPage::CellPairs& sheet : page.GetSheets()) {
            QStringList cells;
            for (const CSheetPage::CellPair& cell : sheet)
                cells << m_doc.GetSubjectKey(CObjectID(cell.first)) + (cell.second.isEmpty() ? QStringLiteral("-") : QString());
            sheets.push_back(cells);
        }
        return sheets;
    }
    // Joins the sheets into one string in brackets, for example {S1,S2} and {S5-} into
    // "[S1,S2][S5-]". A failed comparison then prints the complete layout, and no sheets at all
    // gives an empty string.
    static std::string Text(const std::vector<QStringList>& sheets)
    {
        QStringList all;
        for (const QStringList& sheet : sheets)
            all << QLatin1Char('[') + sheet.join(QLatin1Char(',')) + QLatin1Char(']');
        return all.join(QString()).toStdString();
    }

    CObjectID m_classA, m_classB;
    // Number of the last picture made; it is incremented before use, so the first picture is 1 and
    // each later one gets a new number.
    int m_pictures = 0;
    // Image ID by subject ID, both as text, filled only for subjects that were given a picture.
    std::map<QString, QString> m_images;
};

// Reaches the cell entries of a folder sheet.
class FoldersPageProbe : public CSheetPageFolders {
public:
    using CSheetPageFolders::CSheetPageFolders;
    // Passes on the reference from BuildCellEntry, so a test looks at the entry itself and not at
    // a copy.
    CellEntry& Entry(int part, const CellPair& cell) { return BuildCellEntry(part, cell); }
};

// Runs one table of settings over the same five subjects. Each case starts again from a two-cell
// grid and default settings and changes only what it names, so a difference from the first case's
// layout comes from that change.
TEST_F(ItemSheetJob, SubjectsAndCellsFollowTheSheetsSettings)
{
    // Five subjects: 1 and 2 in class A, 3 and 4 in class B, 5 in class B without a picture.
    const CObjectID s1 = Subject(m_classA, "S1", "1"), s2 = Subject(m_classA, "S2", "2");
    Subject(m_classB, "S3", "1");
    Subject(m_classB, "S4", "1");
    Subject(m_classB, "S5", nullptr);
    // S1 is ordered without a set and S2 in the set Spring. The two order filter cases rely on
    // this difference, and S3 to S5 have no order.
    const CObjectID set = m_doc.AddPreOrderSet(QStringLiteral("Spring"));
    m_doc.CreatePreOrder(CTypedObjectID(OT_SUBJECT, s1), CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("P"), QString(), 1)},
                         CObjectID(), CObjectID());
    m_doc.CreatePreOrder(CTypedObjectID(OT_SUBJECT, s2), CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("P"), QString(), 1)},
                         CObjectID(), set);
    struct Case {
        const char* name;
        std::function<void(CSheetDesign&, CSheetSettings&, QString& pose)> change;
        const char* sheets;
        int copies;
        // Zero-based numbers of the sheets that follow a page break. With the folder break S3
        // opens Class B on sheet 1, so only 1 is listed; sheet 2 with S5 continues the same
        // folder.
        std::set<int> breaks;
    };
    // The stacked case reads down through the pile: five subjects in two cells need three sheets,
    // so the first cell position takes S1, S2, S3 and the second S4, S5, which gives
    // [S1,S4][S2,S5-][S3].
    const Case cases[] = {
        {"every subject, two cells a sheet", [](CSheetDesign&, CSheetSettings&, QString&) {}, "[S1,S2][S3,S4][S5-]", 1, {}},
        {"unmatched ignored", [](CSheetDesign&, CSheetSettings& s, QString&) { s.UnmatchedWhat = 1; }, "[S1,S2][S3,S4]", 1, {}},
        {"unmatched with a pose: the subjects without it are left out",
         [](CSheetDesign&, CSheetSettings& s, QString& pose) {
             // The value 1 leaves out subjects that have no image for the sheet. With pose 1 asked
             // for, S2 has only a picture of pose 2 and drops out together with S5, and S3 moves
             // up beside S1.
             s.UnmatchedWhat = 1;
             pose = QStringLiteral("1");
         },
         "[S1,S3][S4]", 1, {}},
        {"unmatched kept with a pose: their cells have no image",
         [](CSheetDesign&, CSheetSettings&, QString& pose) { pose = QStringLiteral("1"); }, "[S1,S2-][S3,S4][S5-]", 1, {}},
        {"order filter TAB: a pre-order in the default set",
         [](CSheetDesign&, CSheetSettings& s, QString&) {
             // The first flag turns the filter on; the second chooses between subjects that are
             // ordered (true) and those that are not (false).
             s.FilterOrdered = s.FilterOrderedValue = true;
             // A TAB selects pre-orders that belong to no named set, so S1 passes while S2,
             // ordered only in Spring, does not.
             s.FilterOrder = QStringLiteral("\t");
         },
         "[S1]", 1, {}},
        {"order filter by name, not ordered there",
         [](CSheetDesign&, CSheetSettings& s, QString&) {
             s.FilterOrdered = true;
             s.FilterOrderedValue = false;
             // The set was created as "Spring", so this also checks that the name is matched
             // without regard to case. Only S2 is ordered there and is left out.
             s.FilterOrder = QStringLiteral("spring");
         },
         "[S1,S3][S4,S5-]", 1, {}},
        {"page break on the folder",
         [](CSheetDesign&, CSheetSettings& s, QString&) { s.PageBreak = CSheetSettings::FolderBreak; },
         "[S1,S2][S3,S4][S5-]", 1, {1}},
        {"page break on the identifier without an identifier field",
         [](CSheetDesign&, CSheetSettings& s, QString&) { s.PageBreak = CSheetSettings::IdentifierBreak; },
         "[S1,S2][S3,S4][S5-]", 1, {}},
        {"stacked", [](CSheetDesign& d, CSheetSettings&, QString&) { d.Arrangement.Flags = CSheetArrangement::Stacked; },
         "[S1,S4][S2,S5-][S3]", 1, {}},
        {"duplicates adjacent",
         [](CSheetDesign& d, CSheetSettings& s, QString&) {
             // S5 is left out, so four subjects times three copies make 12 cells, or three sheets
             // of four. S2's copies run over from the first sheet to the second.
             s.UnmatchedWhat = 1;
             d.Arrangement.DuplicateCount = 3;
             d.Arrangement.FormNoAcross = 4;
         },
         "[S1,S1,S1,S2][S2,S2,S3,S3][S3,S4,S4,S4]", 1, {}},
        {"duplicates on separate pages",
         [](CSheetDesign& d, CSheetSettings& s, QString&) {
             s.UnmatchedWhat = 1;
             d.Arrangement.DuplicateCount = 3;
             // Here the copies do not take cells: the layout stays at two sheets and the count of
             // 3 is reported by GetCopies() instead.
             d.Arrangement.DuplicatePlace = 1;
         },
         "[S1,S2][S3,S4]", 3, {}},
        {"duplex backs repeat their fronts",
         [](CSheetDesign& d, CSheetSettings& s, QString&) {
             s.UnmatchedWhat = 1;
             // Each front is followed by a back with the same cells, so the two fronts become four
             // sheets.
             d.Arrangement.Flags = CSheetArrangement::CutLeftRight;
         },
         "[S1,S2][S1,S2][S3,S4][S3,S4]", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSheetDesign design = Grid(2, 1);
        CSheetSettings settings;
        QString pose;
        // The change must come before Sheet(), which hands the design, settings and pose to the
        // document; the page gets nothing but the sheet's ID.
        c.change(design, settings, pose);
        const CObjectID sheet = Sheet(design, settings, pose);
        CSheetPageItems page(m_ptr, sheet);
        ASSERT_TRUE(page.IsLaidOut());
        EXPECT_EQ(Text(Layout(page)), std::string(c.sheets));
        EXPECT_EQ(page.GetCopies(), c.copies);
        // Checks every sheet, so a break reported where none is expected fails as well as a
        // missing one.
        for (int i = 0; i < page.GetPageCount(); ++i)
            EXPECT_EQ(page.IsPageAfterBreak(i), c.breaks.count(i) != 0) << "sheet " << i;
        // Removes the case's sheet so that the next case does not start with it in the job.
        m_doc.DeleteItemSheet(sheet);
    }
}

TEST_F(ItemSheetJob, ADuplexBackIsTheOddSheetAndTheDescriptionNamesTheSheetsSubjects)
{
    Subject(m_classA, "S1", "");
    Subject(m_classA, "S2", "");
    CSheetDesign design = Grid(2, 1);
    design.Arrangement.Flags = CSheetArrangement::CutTopBottom;
    CSheetPageItems page(m_ptr, Sheet(design, CSheetSettings()));
    // Two subjects fill one front, and its back makes the second page.
    ASSERT_EQ(page.GetPageCount(), 2);
    // This has to be asked before the first SetCurrentPage, while no sheet is current.
    EXPECT_TRUE(page.IsBackSide()) << "no sheet current counts as odd";
    page.SetCurrentPage(0);
    EXPECT_FALSE(page.IsBackSide());
    const QString both = page.GetDescription();
    EXPECT_TRUE(both.contains(QStringLiteral(" ... "))) << both.toStdString();
    page.SetCurrentPage(1);
    EXPECT_TRUE(page.IsBackSide());
    // The back repeats the front's subjects, so its description is the same.
    EXPECT_EQ(page.GetDescription(), both);
    // The parts built elsewhere in these tests are 0, 1 and 2; 3 is the first number beyond them.
    EXPECT_THROW(page.GetImage(3), CMyException);
}

// A zero in either direction leaves no cells to fill. The page can still be constructed and
// queried: asking for a layout throws, whereas ProcessNextItem just reports that there is nothing
// to do.
TEST_F(ItemSheetJob, ASheetWithoutCellsIsNotLaidOut)
{
    Subject(m_classA, "S1", "");
    for (const auto& counts : {std::make_pair(0, 1), std::make_pair(2, 0), std::make_pair(0, 0)}) {
        // Shows both counts as one number: 1 for 0 by 1, 20 for 2 by 0 and 0 for 0 by 0.
        SCOPED_TRACE(counts.first * 10 + counts.second);
        CSheetPageItems page(m_ptr, Sheet(Grid(counts.first, counts.second), CSheetSettings()));
        EXPECT_EQ(page.GetCellCount(), 0);
        EXPECT_FALSE(page.IsLaidOut());
        EXPECT_EQ(page.GetPageCount(), 0);
        EXPECT_THROW(page.LayOutSheets(true), CMyException);
        EXPECT_FALSE(page.ProcessNextItem());
    }
}

TEST_F(ItemSheetJob, PageFieldsAndTheCellsImages)
{
    const CObjectID s1 = Subject(m_classA, "S1", "", Qt::red);
    Subject(m_classA, "S2", "", Qt::blue);
    CSheetSettings settings;
    settings.PageBreak = CSheetSettings::FolderBreak;
    CItemSheetDescription description;
    description.Description = QStringLiteral("Room list");
    CItemsSet objects;
    // Takes the subjects through their folder instead of the AllSubjects set that Sheet() uses.
    objects.includedFolders.push_back(m_classA);
    CSheetPageItems page(m_ptr, m_doc.AddItemSheet(description, objects, Grid(2, 1), settings));
    // Returns an empty string both for a field that is not found and for a value that is not text,
    // so either one fails against the non-empty texts expected below.
    const auto text = [&](const char* name) {
        Variant value;
        return page.FindField(nullptr, QString::fromLatin1(name), 0, &value, 0) && value.vt == VT_BSTR
            ? BstrToQString(value.bstrVal)
            : QString();
    };
    // With no page current the number is 0. After SetCurrentPage(0) it is 1, since the field
    // counts from one while pages are indexed from zero.
    EXPECT_EQ(text("pagenumber"), QStringLiteral("0"));
    page.SetCurrentPage(0);
    EXPECT_EQ(text("PageNo"), QStringLiteral("1"));
    EXPECT_EQ(text("pagetotal"), QStringLiteral("1"));
    EXPECT_EQ(text("sheet"), QStringLiteral("Room list"));
    EXPECT_EQ(text("folder"), QStringLiteral("Class A"));
    EXPECT_EQ(page.GetCurrentFolder(), m_classA.Text());

    // The cells of part 0 are filled one per step and show their subjects' pictures.
    ComPtr<IImage> sheet = page.GetImage(0);
    ASSERT_TRUE(sheet);
    std::vector<int> steps;
    // Starts at -1, a value no step is expected to report, so a first step that failed to set it
    // would show up in the list.
    int progress = -1;
    while (page.ProcessNextItem(&progress))
        steps.push_back(progress);
    // One step to start and one for each of the two cells.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    // Rendering waits until the loop above has ended, because the cells get their pictures only in
    // those steps.
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(m_ptr, sheet.Get(), 400, 300);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    // At 400 pixels wide the two cells meet near x = 200, so x = 50 falls in the first cell (S1,
    // red) and x = 250 in the second (S2, blue). The limits are loose because scaling can shift
    // the colours a little.
    const QColor left = pixels.pixelColor(50, 100), right = pixels.pixelColor(250, 100);
    EXPECT_GT(left.red(), 150) << left.name().toStdString();
    EXPECT_LT(left.blue(), 100) << left.name().toStdString();
    EXPECT_GT(right.blue(), 150) << right.name().toStdString();
    EXPECT_LT(right.red(), 100) << right.name().toStdString();

    // No ProcessNextItem calls are made for these parts: their images must already show the
    // pictures when GetImage returns.
    for (int part : {1, 2}) {
        ComPtr<IImage> built = page.GetImage(part);
        ASSERT_TRUE(built);
        ComPtr<IBitmap> shot = RenderImageToBitmap(m_ptr, built.Get(), 400, 300);
        ASSERT_TRUE(shot);
        const QImage seen = BitmapToQImage(shot.Get());
        EXPECT_GT(seen.pixelColor(50, 100).red(), 150) << part << seen.pixelColor(50, 100).name().toStdString();
        EXPECT_GT(seen.pixelColor(250, 100).blue(), 150) << part << seen.pixelColor(250, 100).name().toStdString();
    }

    // A field image of the subject carries the key of what made it.
    const QString image = m_images[s1.Text()];
    ComPtr<IImage> element = page.MakeFieldImage(image, QString(), 0, true, false);
    ASSERT_TRUE(element);
    const GUID key = engine::GetId(element.Get());
    // The key is made from the same image, text and two flags as the call above; the 0 passed
    // there as third argument has no part in it.
    const GUID expected = CSheetPageItems::FieldImageKey(image, QString(), true, false);
    EXPECT_EQ(std::memcmp(&key, &expected, sizeof key), 0);
}

TEST_F(ItemSheetJob, TheInstalledMakerGivesThePrintRoadTheItemSheetsPages)
{
    Subject(m_classA, "S1", "");
    const CObjectID sheet = Sheet(Grid(1, 1), CSheetSettings());
    // The maker is shared by the whole process, so it is cleared first; otherwise one installed
    // earlier could keep the next call from throwing.
    SetItemSheetPagesMaker(nullptr);
    EXPECT_THROW(MakeItemSheetPages(m_ptr, sheet), CMyException);
    InstallItemSheetPagesMaker();
    const std::unique_ptr<CItemSheetPages> pages = MakeItemSheetPages(m_ptr, sheet);
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->IsLaidOut());
    EXPECT_EQ(pages->Page().GetPageCount(), 1);
    // Puts the shared maker back to none, so that later tests do not depend on this one.
    SetItemSheetPagesMaker(nullptr);
}

TEST_F(ItemSheetJob, FolderSheetsGivePairsOfFoldersAndImages)
{
    const CObjectID s1 = Subject(m_classA, "S1", "");
    (void)s1;
    // Each folder's picture: one matched to the folder itself.
    for (const CObjectID& folder : {m_classA, m_classB}) {
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::green);
        // The counter goes on from the subject's picture, so the files are f2.jpg and f3.jpg and
        // the import numbers stay distinct.
        const QString path = m_folder + QStringLiteral("/f%1.jpg").arg(++m_pictures);
        ASSERT_TRUE(picture.save(path, "JPG"));
        const CObjectID image = ImportImageFile(m_doc, path, false, m_pictures);
        m_doc.MatchImageToFolder(m_doc.GetImageIndex(image), folder);
    }
    const std::set<CObjectID> folders{m_classA, m_classB};
    struct Case {
        const char* name;
        std::function<void(CSheetDesign&, CSheetSettings&)> change;
        // Number of cells expected on each sheet, in sheet order. With two folders on a two-cell
        // grid, two copies of each make four cells and thus {2, 2}.
        std::vector<int> perSheet;
    };
    const Case cases[] = {
        {"sequential", [](CSheetDesign&, CSheetSettings&) {}, {2}},
        {"copies", [](CSheetDesign& d, CSheetSettings&) { d.Arrangement.DuplicateCount = 2; }, {2, 2}},
        {"page break on folder", [](CSheetDesign&, CSheetSettings& s) { s.PageBreak = 2; }, {1, 1}},
        {"page break stacked: the blank takes a cell",
         [](CSheetDesign& d, CSheetSettings& s) {
             // Without stacking, this break leaves each folder alone on a sheet, {1, 1}. Stacked,
             // the blank is a pair in its own right, so two folders count as three cells: two on
             // the first sheet and one on the second.
             s.PageBreak = 2;
             d.Arrangement.Flags = CSheetArrangement::Stacked;
         },
         {2, 1}},
        {"duplex", [](CSheetDesign& d, CSheetSettings&) { d.Arrangement.Flags = CSheetArrangement::CutLeftRight; }, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSheetDesign design = Grid(2, 1);
        CSheetSettings settings;
        c.change(design, settings);
        // Unlike an item sheet, a folder sheet is not stored in the document first: the page takes
        // its name, folders, design and settings directly.
        CSheetPageFolders page(m_ptr, QStringLiteral("Folders"), folders, design, settings);
        ASSERT_TRUE(page.BuildSheets());
        std::vector<int> counts;
        for (const CSheetPage::CellPairs& sheet : page.GetSheets())
            counts.push_back(int(sheet.size()));
        EXPECT_EQ(counts, c.perSheet);
    }
    // BuildSheets is not called on this page, so the calls below also show that it lays itself out
    // when needed.
    CSheetPageFolders page(m_ptr, QStringLiteral("Folders"), folders, Grid(2, 1), CSheetSettings());
    page.SetCurrentPage(0);
    // The folders go in the key order of the set.
    EXPECT_EQ(page.GetDescription().toStdString(),
              (m_doc.GetFolderDisplayName(*folders.begin()) + QStringLiteral(" ... ")
               + m_doc.GetFolderDisplayName(*folders.rbegin()))
                  .toStdString());
    Variant value;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("sheet"), 0, &value, 0));
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("Folders"));
    // Asking for part 0 comes before the loop, which then fills the cells of that image.
    ASSERT_TRUE(page.GetImage(0));
    int steps = 0;
    while (page.ProcessNextItem())
        ++steps;
    EXPECT_EQ(steps, 3) << "one step to start, then one per cell";
    EXPECT_FALSE(page.HasPendingItems());
}

// A holder with a "poses" tag of text, in whatever letters its name is written, is keyed apart
// and shows no folder image; an empty tag and no tag share the holder of the folder's image.
TEST_F(ItemSheetJob, FolderCellsKeyAHolderByItsPosesTagInAnyLetters)
{
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString path = m_folder + QStringLiteral("/folder.jpg");
    ASSERT_TRUE(picture.save(path, "JPG"));
    const CObjectID image = ImportImageFile(m_doc, path, false, ++m_pictures);
    m_doc.MatchImageToFolder(m_doc.GetImageIndex(image), m_classA);
    const QString tagged = m_folder + QStringLiteral("/Tagged.pit");
    // Five holes in a fixed order: no tag, the tag in three spellings with text, and the tag with
    // empty text. The table of expected results below follows this order.
    SaveDesign(2, tagged,
               {Hole{}, Hole{{{"poses", "Front"}}}, Hole{{{"POSES", "Front"}}}, Hole{{{"Poses", "Side"}}},
                Hole{{{"PoSeS", ""}}}},
               DesignSize{Inches, 6, 3, 0}, {});
    FileDesign(m_doc.GetDesigns()->GetPlateKindSet(true), QStringLiteral("Tagged"), tagged);
    CSheetDesign design = Grid(1, 1);
    design.Item = QStringLiteral("Tagged");
    FoldersPageProbe page(m_ptr, QStringLiteral("Folders"), {m_classA}, design, CSheetSettings());
    ASSERT_TRUE(page.BuildSheets());
    ASSERT_EQ(page.GetSheets().size(), 1u);
    const CSheetPage::CellPair cell = page.GetSheets()[0][0];
    ASSERT_EQ(cell.second, image.Text());
    CSheetPage::CellEntry& entry = page.Entry(1, cell);
    // Five holes but only two holders: the empty key for holes that show the folder's image, and
    // the TAB key for all holes with a pose. Front and Side share the latter, as a folder has no
    // poses to tell them apart.
    ASSERT_EQ(entry.holders.size(), 2u);
    // Uses count because operator[] on a map would insert a missing key and hide the failure.
    ASSERT_EQ(entry.holders.count(QString()), 1u);
    ASSERT_EQ(entry.holders.count(QStringLiteral("\t")), 1u);
    const bool posed[] = {false, true, true, true, false};
    for (LONG i = 0; i < LONG(std::size(posed)); ++i) {
        SCOPED_TRACE(i);
        // Child i of the composition belongs to hole i, and what it holds is the holder shared
        // among holes with the same key.
        ComPtr<IImage> shared = Held(Child(entry.composition.Get(), i).Get());
        ASSERT_TRUE(shared);
        const QString key = posed[i] ? QStringLiteral("\t") : QString();
        // Compares the interface pointers, so an equal but separate holder would fail.
        EXPECT_EQ(shared.Get(), engine::Query<IImage>(entry.holders[key]).Get());
        EXPECT_EQ(bool(Held(shared.Get())), !posed[i]) << "only the holders without a pose show the folder's image";
    }
}

} // namespace
