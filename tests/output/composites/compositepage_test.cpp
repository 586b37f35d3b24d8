// The composite page object on a job file: what it answers before and without its designs, and
// the info source that walks the members of a names list.
#include "output/composites/compositepage.h"

#include "design/designs.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace {

class CompositePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
        const QString folder = testenv::NewFolder(QStringLiteral("CompositePage"));
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Class.qwf"), 0, JobAttributes(), false));
        CDetailsValues values;
        ann = doc->CreateSubject(CObjectID(), QStringLiteral("Ann"), values, QStringLiteral("K-ANN"));
        bob = doc->CreateSubject(CObjectID(), QStringLiteral("Bob"), values, QStringLiteral("K-BOB"));
        document = DocumentPtr(doc.get());
    }

    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    CObjectID ann, bob;
};

TEST_F(CompositePageTest, WithoutItsBlockDesignThePageFailsAndKeepsTheSelectionPending)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    EXPECT_EQ(page.GetPageCount(), 1);
    EXPECT_EQ(page.GetCurrentPage(), -1);
    EXPECT_EQ(page.GetContentKinds(), std::set<int>{2});
    page.SetCurrentPage(2);
    EXPECT_FALSE(page.Prepare());
    EXPECT_FALSE(page.IsPrepared());
    EXPECT_FALSE(page.IsValid());
    EXPECT_FALSE(page.GetErrorText().isEmpty());
    EXPECT_FALSE(page.GetImage(0));
    EXPECT_EQ(page.GetPixelBudgets(), std::make_pair(-1, -1));
    // The default version of nothing: no designs, no size.
    EXPECT_EQ(page.GetPageSize(), (DesignSize{zorImage::Inches, 0, 0, 0}));
    EXPECT_TRUE(page.GetCutMarks().IsEmpty());
    page.SetPageObject(CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(page.GetPageObject(), CTypedObjectID(OT_SUBJECT, ann));
    page.ClearPageObject();
    EXPECT_EQ(page.GetPageObject().type, OT_SUBJECT);
    EXPECT_TRUE(page.GetPageObject().key.IsEmpty());
}

TEST_F(CompositePageTest, TheNamesSourceWalksItsMembersAndCountsBlanks)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    const CObjectIDList keys{ann, CObjectID(), bob};
    const QStringList labels{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")};
    CCompositePage::CMultipleItemsInfoSource names(&page, &keys, &labels);
    EXPECT_TRUE(names.IsMultiple());
    names.Reset();
    EXPECT_TRUE(names.IsCurrentEmpty());
    ASSERT_TRUE(names.Next());
    EXPECT_FALSE(names.IsCurrentEmpty());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("first"));
    Variant label;
    ASSERT_TRUE(names.FindField(nullptr, QStringLiteral("key"), 0, &label, IskText));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(label.bstrVal)), QStringLiteral("K-ANN"));
    // The blank position counts as an entry of the walk, and then the label list moves on.
    EXPECT_TRUE(names.Next());
    EXPECT_TRUE(names.IsCurrentEmpty());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("second"));
    ASSERT_TRUE(names.Next());
    Variant second;
    ASSERT_TRUE(names.FindField(nullptr, QStringLiteral("key"), 0, &second, IskText));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(second.bstrVal)), QStringLiteral("K-BOB"));
    // Past the end is blank, and then it wraps to the first key.
    EXPECT_FALSE(names.Next());
    EXPECT_EQ(names.GetCurrentLabel(), QStringLiteral("third"));
    ASSERT_TRUE(names.Next());
    names.ReleaseCurrent();
    // With no subject current the page answers; with no composite it knows no name.
    Variant name;
    EXPECT_FALSE(names.FindField(nullptr, QStringLiteral("composite"), 0, &name, IskText));
}

TEST_F(CompositePageTest, ASubjectSourceFallsBackToThePage)
{
    CCompositePage page(document, CCompositePage::Keys(), QString(), 0);
    CCompositePage::CPageItemInfoSource source(&page, document, ann);
    Variant own;
    ASSERT_TRUE(source.FindField(nullptr, QStringLiteral("key"), 0, &own, IskText));
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(own.bstrVal)), QStringLiteral("K-ANN"));
    // The job's own answers reach the subject through the page.
    Variant date;
    EXPECT_EQ(source.FindField(nullptr, QStringLiteral("date"), 0, &date, IskText),
              page.FindField(nullptr, QStringLiteral("date"), 0, &date, IskText));
}

TEST(CompositeArrangement, BlocksFillTheAreaInRowsAndTooManyFail)
{
    CompositeArrangementRequest request;
    CompositeArea area;
    area.frame = {zorImage::Inches, 5, 4, 8, 6, 0};
    request.areas.push_back(area);
    request.areaGroups[0] = -1;
    CObjectIDList subjects;
    for (int n = 1; n <= 6; ++n)
        subjects << CObjectID(QString::number(n));
    CCompositePage::ARRANGEMENT arrangement;
    arrangement.Arrange(request, subjects, 6, {zorImage::Inches, 1, 1, 0});
    ASSERT_TRUE(arrangement.finished);
    EXPECT_TRUE(arrangement.failure.isEmpty());
    ASSERT_EQ(arrangement.placements.size(), 6u);
    // Three across and two down give the largest squares: 8/3 in.
    for (const auto& placed : arrangement.placements) {
        EXPECT_EQ(placed.area, 0);
        EXPECT_DOUBLE_EQ(placed.frame.width, 8.0 / 3);
        EXPECT_GE(placed.frame.cx - placed.frame.width / 2, 1 - 1e-9);
        EXPECT_LE(placed.frame.cy + placed.frame.height / 2, 7 + 1e-9);
    }
    EXPECT_LT(arrangement.placements[0].frame.cy, arrangement.placements[3].frame.cy);
    EXPECT_DOUBLE_EQ(arrangement.blockHeight, 8.0 / 3);
    // With a second, smaller area the name lists keep the first area's block height.
    {
        CompositeArrangementRequest two = request;
        CompositeArea small;
        small.frame = {zorImage::Inches, 5, 9, 8, 2, 0};
        two.areas.push_back(small);
        two.areaGroups[1] = -1;
        CCompositePage::ARRANGEMENT both;
        both.Arrange(two, subjects, 6, {zorImage::Inches, 1, 1, 0});
        ASSERT_TRUE(both.failure.isEmpty());
        ASSERT_EQ(both.placements.back().area, 1);
        EXPECT_DOUBLE_EQ(both.placements.back().frame.height, 2);
        EXPECT_DOUBLE_EQ(both.blockHeight, 8.0 / 3);
    }
    // Fewer members than subjects place only the first ones.
    arrangement.Arrange(request, subjects, 5, {zorImage::Inches, 1, 1, 0});
    EXPECT_EQ(arrangement.placements.size(), 5u);
    // A subject of a group with no area is kept without a place.
    request.subjectGroups[subjects[0]] = 4;
    arrangement.Arrange(request, subjects, 6, {zorImage::Inches, 1, 1, 0});
    ASSERT_EQ(arrangement.placements.size(), 6u);
    int unplaced = 0;
    for (const auto& placed : arrangement.placements)
        unplaced += placed.area == -1;
    EXPECT_EQ(unplaced, 1);
    // An area with no height leaves no valid block size.
    request.areas[0].frame.height = 0;
    arrangement.Arrange(request, subjects, 6, {zorImage::Inches, 1, 1, 0});
    EXPECT_EQ(arrangement.failure, QStringLiteral("Could not get valid block size"));
    EXPECT_TRUE(arrangement.placements.empty());
}

TEST(CompositeArrangement, AnAreaThatTakesTheBoardGivesItTheFirstOrLastPlace)
{
    CObjectIDList subjects;
    for (int n = 1; n <= 3; ++n)
        subjects << CObjectID(QString::number(n));
    const struct {
        const char* name;
        int boardPlace;
        int boardIndex; // -1: no board
    } cases[] = {{"no board", 0, -1}, {"first", 1, 0}, {"last", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeArrangementRequest request;
        CompositeArea area;
        area.frame = {zorImage::Inches, 4, 1, 8, 2, 0};
        area.boardPlace = c.boardPlace;
        request.areas.push_back(area);
        request.areaGroups[0] = -1;
        CCompositePage::ARRANGEMENT arrangement;
        arrangement.Arrange(request, subjects, 3, {zorImage::Inches, 1, 1, 0});
        ASSERT_TRUE(arrangement.failure.isEmpty());
        ASSERT_EQ(arrangement.placements.size(), c.boardIndex < 0 ? 3u : 4u);
        int subject = 0;
        for (size_t i = 0; i < arrangement.placements.size(); ++i) {
            const auto& placed = arrangement.placements[i];
            EXPECT_EQ(placed.board, int(i) == c.boardIndex);
            if (!placed.board)
                EXPECT_EQ(placed.subject, subjects[subject++]);
            else
                EXPECT_TRUE(placed.subject.IsEmpty());
        }
        // The places run left to right across the area.
        for (size_t i = 1; i < arrangement.placements.size(); ++i)
            EXPECT_GT(arrangement.placements[i].frame.cx, arrangement.placements[i - 1].frame.cx);
    }
}

} // namespace
