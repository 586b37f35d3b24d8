// The composite page object on a job file: what it answers before and without its designs, and
// the info source that walks the members of a names list.
#include "output/composites/compositepage.h"
#include "tests/output/composites/arrangementstorecheck.h"

#include "design/designs.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each test a fresh job file in a folder of its own with two top-level subjects, Ann and
// Bob. The subject keys K-ANN and K-BOB are what the tests later read back through the "key"
// field.
class CompositePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine classes are registered first, and the fatal assertion ends the setup there if
        // that fails, so no document is made without them.
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        const QString folder = testenv::NewFolder(QStringLiteral("CompositePage"));
        // These options are shared by the whole process, so the path is set again for each test
        // and before the job is created.
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
        CDetailsValues values;
        ann = doc->CreateSubject(CObjectID(), QStringLiteral("Ann"), values, QStringLiteral("K-ANN"));
        bob = doc->CreateSubject(CObjectID(), QStringLiteral("Bob"), values, QStringLiteral("K-BOB"));
        // The pointer refers to the object that doc owns. It is usable only while doc lives.
        document = DocumentPtr(doc.get());
    }

    // Declared before document, so it is destroyed after it: the referring pointer goes first and
    // the job itself last.
    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    CObjectID ann, bob;
};

// The open job file keeps finished arrangements by key (in memory: the file itself keeps none).
TEST_F(CompositePageTest, TheOpenJobFileServesItsArrangements)
{
    arrangementstore::ExpectTheStoreServesArrangements(document);
}

// A page made with empty keys names no composite and so has no block design. The getters must
// still answer with plain defaults, before and after the failed preparation.
TEST_F(CompositePageTest, WithoutItsBlockDesignThePageFailsAndKeepsTheSelectionPending)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    // The count is 1 even with no members, because the whole page counts as one. A current page of
    // -1 means that no member is selected.
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_EQ(page.GetCurrentPage(), -1);
    EXPECT_EQ(page.GetContentKinds(), std::set<int>{2});
    // Chosen before anything is prepared, so the number can only be remembered. The preparation
    // that would apply it fails on the next line.
    page.SetCurrentPage(2);
    EXPECT_FALSE(page.Prepare());
    EXPECT_FALSE(page.IsPrepared());
    EXPECT_FALSE(page.IsValid());
    EXPECT_FALSE(page.GetErrorText().isEmpty());
    // A page that can't be prepared answers a null image and does not throw; the reason is in the
    // error text.
    EXPECT_FALSE(page.GetImage(0));
    // The same pair that CompositePixelBudgets gives for zero members.
    EXPECT_EQ(page.GetPixelBudgets(), std::make_pair(-1, -1));
    // The default version of nothing: no designs, no size.
    EXPECT_EQ(page.GetPageSize(), (DesignSize{zorImage::Inches, 0, 0, 0}));
    EXPECT_TRUE(page.GetCutMarks().IsEmpty());
    // The page object can be set on a page that failed to prepare. Clearing it empties the key but
    // leaves the type at OT_SUBJECT, so a caller has to test the key to see whether an object is
    // set.
    page.SetPageObject(CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(page.GetPageObject(), CTypedObjectID(OT_SUBJECT, ann));
    page.ClearPageObject();
    EXPECT_EQ(page.GetPageObject().type, OT_SUBJECT);
    EXPECT_TRUE(page.GetPageObject().key.IsEmpty());
}

// The source holds pointers to the key list and to the label list, so both locals have to outlive
// it. The key list has an empty id in the middle to stand for a blank place.
TEST_F(CompositePageTest, TheNamesSourceWalksItsMembersAndCountsBlanks)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    const CObjectIDList keys{ann, CObjectID(), bob};
    const QStringList labels{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    CCompositePage::CMultipleItemsInfoSource names(&page, &keys, &labels);
    EXPECT_TRUE(names.IsMultiple());
    // After a reset the position is before the first key, so the source counts as empty until Next
    // has been called once.
    names.Reset();
    EXPECT_TRUE(names.IsCurrentEmpty());
    ASSERT_TRUE(names.Next());
    EXPECT_FALSE(names.IsCurrentEmpty());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("first"));
    Variant label;
    ASSERT_TRUE(names.FindField(nullptr, QStringLiteral("key"), 0, &label, IskText));
    // The text arrives as a BSTR of 16-bit units, which is why it is read through char16_t up to
    // its terminating null.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(label.bstrVal)), QStringLiteral("K-ANN"));
    // The blank position counts as an entry of the walk, and then the label list moves on.
    EXPECT_TRUE(names.Next());
    // Next answered true here although there is no subject, so its result alone does not tell that
    // a subject is current; IsCurrentEmpty does.
    EXPECT_TRUE(names.IsCurrentEmpty());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("second"));
    ASSERT_TRUE(names.Next());
    Variant second;
    ASSERT_TRUE(names.FindField(nullptr, QStringLiteral("key"), 0, &second, IskText));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(second.bstrVal)), QStringLiteral("K-BOB"));
    // Past the end is blank, and then it wraps to the first key.
    EXPECT_FALSE(names.Next());
    // The failing step is the one that brings up the last label. With no fourth label in the list
    // it is also where the labels end.
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("third"));
    ASSERT_TRUE(names.Next());
    // Dropping the subject sends later lookups to the page. The page was made without a composite,
    // so the field "composite" is not found.
    names.ReleaseCurrent();
    // With no subject current the page answers; with no composite it knows no name.
    Variant name;
    EXPECT_FALSE(names.FindField(nullptr, QStringLiteral("composite"), 0, &name, IskText));
}

// Keys and labels advance by separate rules, so a start index shifts the labels against the keys
// without skipping a key.
TEST_F(CompositePageTest, TheNamesSourceStartsAtTheLabelItIsGiven)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    const CObjectIDList keys{ann, CObjectID(), bob};
    const QStringList labels{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    CCompositePage::CMultipleItemsInfoSource names(&page, &keys, &labels, 1);
    // With start index 1 the steps go: Ann takes "b", the blank place moves on to "c", Bob stays
    // on "c", and the failing step at the end moves to "d". The step after a blank therefore does
    // not advance the label.
    const char* expected[] = {"b", "c", "c"};
    for (const char* label : expected) {
        ASSERT_TRUE(names.Next());
        EXPECT_EQ(names.GetCurrentLabel(), QString::fromLatin1(label));
    }
    EXPECT_FALSE(names.Next());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("d"));
    // An empty list ends at once and still moves to the next label.
    const CObjectIDList none;
    // Starting at index 2 the label would be "c"; the one failing step moves it to "d", just as
    // the end of a filled list does.
    CCompositePage::CMultipleItemsInfoSource empty(&page, &none, &labels, 2);
    EXPECT_FALSE(empty.Next());
    EXPECT_EQ(empty.GetCurrentLabel(), QStringLiteral("d"));
}

// The subject is asked first, and a field it does not answer goes on to the page, so both sources
// have to agree on whether the job's date is known.
TEST_F(CompositePageTest, ASubjectSourceFallsBackToThePage)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    CCompositePage::CPageItemInfoSource source(&page, document, ann);
    Variant own;
    ASSERT_TRUE(source.FindField(nullptr, QStringLiteral("key"), 0, &own, IskText));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(own.bstrVal)), QStringLiteral("K-ANN"));
    // The job's own answers reach the subject through the page.
    Variant date;
    // Both calls write into the same variant and run in no fixed order, so the comparison covers
    // the found result and not the text.
    EXPECT_EQ(source.FindField(nullptr, QStringLiteral("date"), 0, &date, IskText),
              page.FindField(nullptr, QStringLiteral("date"), 0, &date, IskText));
}

// Reads the union's string member only when the type says it holds one. A variant left empty by a
// failed lookup compares as an empty text.
QString Text(const Variant& value)
{
    return value.vt == VT_BSTR ? QString::fromUtf16(reinterpret_cast<const char16_t*>(value.bstrVal)) : QString();
}

// A source attached to the page base that answers every name with one text.
class FixedSource : public CInfoSource {
public:
    // Ignores the name, the flags and the kind, so the text "attached" in an answer proves that
    // this source was asked before the page's own.
    bool FindField(const QString*, const QString&, int, VARIANT* value, int) override
    {
        SetVariantText(value, QStringLiteral("attached"));
        return true;
    }
};

// Covers the order in which the page looks for an answer: its composite's single folder, the
// subject that carries the label given as category, and an attached source when the flags ask for
// it.
TEST_F(CompositePageTest, FieldAnswersOfFoldersLabelsAndThePageBase)
{
    const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
    const CObjectID hall = doc->CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    const CObjectID cid = doc->CreateSubject(room, QStringLiteral("Cid"), CDetailsValues(), QStringLiteral("K-CID"));
    const CObjectID dee = doc->CreateSubject(room, QStringLiteral("Dee"), CDetailsValues(), QStringLiteral("K-DEE"));
    doc->CreateSubject(hall, QStringLiteral("Eve"), CDetailsValues(), QStringLiteral("K-EVE"));
    CItemsSet one;
    // Only the folder is listed; Cid and Dee belong to the composite because they were created in
    // that room.
    one.includedFolders = {room};
    one.SetName(cid, QStringLiteral("Captain"));
    one.SetName(dee, QStringLiteral("Player"));
    // A copy, so the names Captain and Player are carried over and the two composites differ in
    // their folders alone.
    CItemsSet two = one;
    two.includedFolders = {room, hall};
    CCompositeVersions versions;
    const CObjectID single = doc->AddComposite(CCompositeHeader(), one, versions);
    const CObjectID both = doc->AddComposite(CCompositeHeader(), two, versions);

    // The page is addressed by the composite's id as text. The second key is empty, and the page
    // then works from the default version.
    CCompositePage page(document, {single.Text(), QString()}, QString(), 0);
    Variant folder;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("folder"), 0, &folder, IskText));
    EXPECT_EQ(Text(folder), QStringLiteral("Room 9"));
    // A label one subject carries answers from that subject.
    const QString captain = QStringLiteral("Captain");
    // A label is passed as the category: "Captain" leads to Cid, whose own key then answers.
    Variant key;
    ASSERT_TRUE(page.FindField(&captain, QStringLiteral("key"), 0, &key, IskText));
    EXPECT_EQ(Text(key), QStringLiteral("K-CID"));
    // With two folders there is no single folder to name.
    CCompositePage wide(document, {both.Text(), QString()}, QString(), 0);
    Variant none;
    EXPECT_FALSE(wide.FindField(nullptr, QStringLiteral("folder"), 0, &none, IskText));
    // A failed lookup leaves the variant empty, so callers need not clear a half-written value.
    EXPECT_EQ(none.vt, VT_EMPTY);
    // Flag bit 1 lets a source attached to the page base answer first.
    page.AddInfoSource(std::make_shared<FixedSource>());
    Variant first;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("folder"), 2, &first, IskText));
    EXPECT_EQ(Text(first), QStringLiteral("attached"));
    Variant own;
    // The attached source is still there. With flags 0 the page's own folder answers, so attaching
    // a source does not change ordinary lookups.
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("folder"), 0, &own, IskText));
    EXPECT_EQ(Text(own), QStringLiteral("Room 9"));
}

// A label stands for a subject only when it is unique within the composite. With two carriers the
// page picks neither, which keeps one person's data from appearing under another's label.
TEST_F(CompositePageTest, ALabelTwoSubjectsShareAnswersThroughNeither)
{
    const CObjectID room = doc->CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
    const CObjectID cid = doc->CreateSubject(room, QStringLiteral("Cid"), CDetailsValues(), QStringLiteral("K-CID"));
    const CObjectID dee = doc->CreateSubject(room, QStringLiteral("Dee"), CDetailsValues(), QStringLiteral("K-DEE"));
    CItemsSet items;
    items.includedFolders = {room};
    items.SetName(cid, QStringLiteral("Team"));
    items.SetName(dee, QStringLiteral("Team"));
    const CObjectID composite = doc->AddComposite(CCompositeHeader(), items, CCompositeVersions());
    CCompositePage page(document, {composite.Text(), QString()}, QString(), 0);
    const QString team = QStringLiteral("Team");
    Variant key;
    EXPECT_FALSE(page.FindField(&team, QStringLiteral("key"), 0, &key, IskText));
    // The result is checked as well as the return value, so an answer written along with "not
    // found" would also be caught.
    EXPECT_NE(Text(key), QStringLiteral("K-CID"));
    EXPECT_NE(Text(key), QStringLiteral("K-DEE"));
}

// The page's arrangement of one pass: the engine's cells given to the pass's subjects.
std::vector<CCompositePage::Placement> Arranged(const CompositeArrangementRequest& request, const CObjectIDList& subjects,
                                               int members, QString* failure = nullptr, const CObjectID& skip = CObjectID())
{
    // Made without a cache, so the cells are searched anew on each call and the tests do not
    // influence one another.
    CCompositePage::ARRANGEMENT arrangement;
    // The block is 1 by 1 in. and the board 3 by 1 in. They matter as proportions: cells are
    // scaled to the area, and a board stays three times as wide as high.
    arrangement.Start(CCompositePage::ArrangementInput(request, subjects), {zorImage::Inches, 1, 1, 0}, members, 0, 0, 0,
                      {zorImage::Inches, 3, 1, 0});
    // The search has to be over before its message, its success or its cells are read.
    arrangement.Wait();
    if (failure)
        *failure = arrangement.GetMessage();
    // An empty list stands for failure, so callers that index into the result check its size
    // first.
    if (!arrangement.Succeeded())
        return {};
    // The engine only knows cells and counts. This step gives each cell a subject in list order
    // and passes over the subject to skip.
    return CCompositePage::AssignCells(arrangement, request, subjects, skip);
}

TEST(CompositePageArrangement, BlocksFillTheAreaInRowsAndTooManyFail)
{
    CompositeArrangementRequest request;
    CompositeArea area;
    // A frame is a centre and a size: centre (5, 4) and 8 by 6 in. cover 1 to 9 across and 1 to 7
    // down, the bounds tested below.
    area.frame = {zorImage::Inches, 5, 4, 8, 6, 0};
    request.areas.push_back(area);
    // The area at index 0 belongs to no group, written as -1.
    request.areaGroups[0] = -1;
    // A new request already holds one entry for the subjects without a group. The area's index has
    // to be entered there too, next to areaGroups.
    request.groups.begin()->second.areas.insert(0);
    CObjectIDList subjects;
    for (int n = 1; n <= 6; ++n)
        subjects << CObjectID(QString::number(n));
    QString failure;
    std::vector<CCompositePage::Placement> placements = Arranged(request, subjects, 6, &failure);
    EXPECT_TRUE(failure.isEmpty());
    ASSERT_EQ(placements.size(), 6u);
    // Three across and two down give the largest squares: 8/3 in.
    for (const auto& placed : placements) {
        EXPECT_EQ(placed.area, 0);
        // Three squares across 8 in. give a side of 8/3, and two rows then need 16/3 of the 6 in.
        // height. Two across and three down would only reach 6/3 = 2 in.
        EXPECT_DOUBLE_EQ(placed.frame.width, 8.0 / 3);
        EXPECT_GE(placed.frame.cx - placed.frame.width / 2, 1 - 1e-9);
        EXPECT_LE(placed.frame.cy + placed.frame.height / 2, 7 + 1e-9);
    }
    // Subjects 0 and 3 open the two rows. The vertical coordinate grows downwards, so the first
    // row has the smaller one.
    EXPECT_LT(placements[0].frame.cy, placements[3].frame.cy);
    // Fewer members than subjects place only the first ones.
    placements = Arranged(request, subjects, 5);
    // Counts the placements in area 0 instead of the list's length, so the check holds whether or
    // not the sixth subject has an entry without an area.
    int placed = 0;
    for (const auto& p : placements)
        placed += p.area == 0;
    EXPECT_EQ(placed, 5);
    // The member of a per-member page takes no block.
    placements = Arranged(request, subjects, 5, nullptr, subjects[2]);
    ASSERT_EQ(placements.size(), 5u);
    for (const auto& p : placements)
        EXPECT_NE(p.subject, subjects[2]);
    // An area with no height leaves no valid block size.
    request.areas[0].frame.height = 0;
    placements = Arranged(request, subjects, 6, &failure);
    EXPECT_EQ(failure, QStringLiteral("Could not get valid block size"));
    EXPECT_TRUE(placements.empty());
}

// The fill option does not change the cells or the order of the subjects, only which cell each
// subject takes.
TEST(CompositePageArrangement, TheFillOptionChoosesWhichCellEachBlockTakes)
{
    // Three across and two down; the subjects' cells as (row, column).
    struct Case {
        const char* name;
        int fill;
        // One entry per subject in list order. With fill 1 the first subject stands at the right
        // end of the top row, (0, 2), and the fourth at the right end of the second, (1, 2): each
        // row runs backwards while the rows keep their order.
        std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {"reading order", 0, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
        {"the order list from its end", 1, {{0, 2}, {0, 1}, {0, 0}, {1, 2}, {1, 1}, {1, 0}}},
        {"the placing order backwards", 2, {{1, 2}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}},
        {"the placing order", 3, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}},
    };
    CObjectIDList subjects;
    for (int n = 1; n <= 6; ++n)
        subjects << CObjectID(QString::number(n));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeArrangementRequest request;
        CompositeArea area;
        area.frame = {zorImage::Inches, 5, 4, 8, 6, 0};
        area.fill = c.fill;
        request.areas.push_back(area);
        request.areaGroups[0] = -1;
        request.groups.begin()->second.areas.insert(0);
        const std::vector<CCompositePage::Placement> placements = Arranged(request, subjects, 6);
        ASSERT_EQ(placements.size(), 6u);
        for (size_t i = 0; i < placements.size(); ++i) {
            SCOPED_TRACE(i);
            // The placements come back in the subjects' order for each option, so an index here
            // means the same subject as in the table.
            EXPECT_EQ(placements[i].subject, subjects[int(i)]);
            const double side = 8.0 / 3;
            // The area starts at 1 in. both ways, so the distance from there divided by the side
            // gives the row. The rows leave 2/3 in. of the height unused; a centre shifted down by
            // even that much still gives 0.75 and 1.75, so the whole number is right.
            const int row = int(std::floor((placements[i].frame.cy - 1) / side));
            const int column = int(std::floor((placements[i].frame.cx - 1) / side));
            EXPECT_EQ(std::make_pair(row, column), c.cells[i]);
        }
    }
}

// Subjects 2 and 4 carry the group of the left area. Each area takes subjects of its own group
// only, and the area without a group takes the rest.
TEST(CompositePageArrangement, GroupsFillTheirOwnAreas)
{
    CObjectIDList subjects;
    for (int n = 1; n <= 5; ++n)
        subjects << CObjectID(QString::number(n));
    CompositeArrangementRequest request;
    CompositeArea left;
    // The left area covers 0 to 4 in. across and the right one, with its centre at 7, covers 5 to
    // 9, so the areas don't touch.
    left.frame = {zorImage::Inches, 2, 1, 4, 2, 0};
    left.grouped = true;
    left.labels = {QStringLiteral("Blue")};
    // Copied for its size and then turned into an area without a group: both the flag and the
    // labels have to be cleared.
    CompositeArea right = left;
    right.frame.cx = 7;
    right.grouped = false;
    right.labels.clear();
    request.areas = {left, right};
    // Group number 1 has to be the same in groups, groupLabels, areaGroups and subjectGroups;
    // together they tie the labels, the area and the subjects to each other.
    request.groups[left.labels] = {1, 2, {0}};
    // Relies on the entry without labels still being the first after the insertion above: an empty
    // label list sorts before {"Blue"}.
    request.groups.begin()->second.areas.insert(1);
    request.groupLabels[1] = left.labels;
    request.areaGroups = {{0, 1}, {1, -1}};
    // Subjects left out of this map belong to no group.
    request.subjectGroups[subjects[1]] = 1;
    request.subjectGroups[subjects[3]] = 1;
    const std::vector<CCompositePage::Placement> placements = Arranged(request, subjects, 5);
    ASSERT_EQ(placements.size(), 5u);
    for (const auto& p : placements)
        EXPECT_EQ(p.area, (p.subject == subjects[1] || p.subject == subjects[3]) ? 0 : 1) << p.subject.Text().toStdString();
}

// The board takes part of the area's cells, so the blocks must give way to it without being
// covered or dropped.
TEST(CompositePageArrangement, AnAreaThatTakesTheBoardGivesItCellsOfItsRow)
{
    CObjectIDList subjects;
    for (int n = 1; n <= 3; ++n)
        subjects << CObjectID(QString::number(n));
    // With 0 the area takes no board and the run shows the plain result; with 2 it takes one.
    for (int boardPlace : {0, 2}) {
        SCOPED_TRACE(boardPlace);
        CompositeArrangementRequest request;
        CompositeArea area;
        area.frame = {zorImage::Inches, 4, 1, 8, 2, 0};
        area.boardPlace = boardPlace;
        request.areas.push_back(area);
        request.areaGroups[0] = -1;
        request.groups.begin()->second.areas.insert(0);
        const std::vector<CCompositePage::Placement> placements = Arranged(request, subjects, 3);
        // The board comes as one more placement after those of the subjects, which keeps a
        // subject's index equal to its index in the list.
        ASSERT_EQ(placements.size(), boardPlace ? 4u : 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(placements[i].board);
            EXPECT_EQ(placements[i].subject, subjects[int(i)]);
        }
        if (!boardPlace)
            continue;
        const auto& board = placements.back();
        EXPECT_TRUE(board.board);
        // The board belongs to no subject, so code that looks placements up by subject has to
        // check the board flag or allow for an empty id.
        EXPECT_TRUE(board.subject.IsEmpty());
        // The board keeps its proportions and stays clear of the blocks.
        EXPECT_DOUBLE_EQ(board.frame.width, 3 * board.frame.height);
        for (size_t i = 0; i < 3; ++i) {
            const auto& b = placements[i].frame;
            // Two frames are apart when one lies wholly left of, right of, above or below the
            // other. The margin of 1e-9 lets edges touch despite rounding.
            const bool apart = b.cx + b.width / 2 <= board.frame.cx - board.frame.width / 2 + 1e-9
                || b.cx - b.width / 2 >= board.frame.cx + board.frame.width / 2 - 1e-9
                || b.cy + b.height / 2 <= board.frame.cy - board.frame.height / 2 + 1e-9
                || b.cy - b.height / 2 >= board.frame.cy + board.frame.height / 2 - 1e-9;
            EXPECT_TRUE(apart) << i;
        }
    }
}

} // namespace
