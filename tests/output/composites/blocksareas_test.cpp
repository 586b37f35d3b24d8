// Grouping the subjects of a composite into its blocks areas by the areas' labels.
#include "output/composites/blocksareas.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/support/regsvr.h"

#include <gtest/gtest.h>

namespace {

// IDs are the decimal text of the number. With one digit, text order and number order agree, which
// the expected order lists below depend on.
CObjectID Id(int n)
{
    return CObjectID(QString::number(n));
}

// Subjects 1 to 6; labels A (1, 2), B (3), C (4) in the page's label map; D is known only to
// the job (subject 5), E only to a subject outside the composite (99).
class CompositeGroupingTest : public ::testing::Test {
protected:
    // Each test gets fresh sources before it builds its CompositeGrouping. A test that wants
    // another lookup or order replaces the member of sources first, as the bottom-up test does.
    void SetUp() override
    {
        for (int n = 1; n <= 6; ++n)
            sources.subjects.insert(Id(n));
        labelMap[QStringLiteral("A")] = {Id(1), Id(2)};
        labelMap[QStringLiteral("B")] = {Id(3)};
        labelMap[QStringLiteral("C")] = {Id(4)};
        // The result points into labelMap, so it holds as long as the entry stays in the map. A
        // null pointer tells the caller that the page does not know the label, which is different
        // from a known label with an empty set.
        sources.pageLabel = [this](const QString& label) -> const ObjectIDSet* {
            auto it = labelMap.find(label);
            return it == labelMap.end() ? nullptr : &it->second;
        };
        // The job lookup has no map with a case-blind order behind it, so it compares without case
        // itself. An unknown label gives an empty list, not an error.
        sources.documentLabel = [](const QString& label) {
            if (label.compare(QStringLiteral("D"), Qt::CaseInsensitive) == 0)
                return CObjectIDList{Id(5)};
            if (label.compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0)
                return CObjectIDList{Id(99)};
            return CObjectIDList();
        };
        // Everything in the first list, in key order.
        sources.order = [](const ObjectIDSet& set) {
            // The second and third lists stay empty, so the leading count of an area alone in its
            // group is the size of the whole group.
            std::array<CObjectIDList, 3> lists;
            for (const CObjectID& id : set)
                lists[0].append(id);
            return lists;
        };
    }

    // Resolves the tab-separated text of one area and marks the area as grouped when the text
    // names something. FormGroups may take that mark away again when the labels collide with an
    // earlier area.
    CompositeArea Area(const QString& grouping, CompositeGrouping& grouping_)
    {
        CompositeArea area;
        bool named = false;
        area.labels = grouping_.ResolveLabels(grouping, &named);
        area.grouped = named;
        return area;
    }

    // The case-blind order lets a page text "a" find the entry "A".
    std::map<QString, ObjectIDSet, CStringLessNoCase> labelMap;
    CompositeLabelSources sources;
};

// Tabs separate the labels and the blanks around a label are dropped, so "A\tB" and " B \tA" give
// the same set and share group 1. The third area has no text and stays outside the groups with -1.
TEST_F(CompositeGroupingTest, LabelsInEitherOrderFormOneGroup)
{
    CompositeGrouping grouping(sources);
    CompositeArrangementRequest request;
    request.areas.push_back(Area(QStringLiteral("A\tB"), grouping));
    request.areas.push_back(Area(QStringLiteral(" B \tA"), grouping));
    request.areas.push_back(Area(QString(), grouping));
    CObjectIDList order;
    grouping.FormGroups(request, false, order);
    ASSERT_EQ(request.areaGroups.size(), 3u);
    EXPECT_EQ(request.areaGroups[0], 1);
    EXPECT_EQ(request.areaGroups[1], 1);
    EXPECT_EQ(request.areaGroups[2], -1);
    // The group is found by its set of labels, not by the text of either area. Its count is 3:
    // subjects 1 and 2 through A and 3 through B.
    const CompositeGroup& group = request.groups.at(CompositeLabelSet{QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(group.areas, (std::set<int>{0, 1}));
    EXPECT_EQ(group.count, 3);
    // Two areas share the group, so neither gets the counts; the ungrouped area does.
    EXPECT_EQ(request.areas[0].leadingCount, 0);
    // Subjects 4, 5 and 6 are left over. C and D would name two of them, but no area asks for
    // these labels.
    EXPECT_EQ(request.areas[2].leadingCount, 3);
    EXPECT_EQ(order, (CObjectIDList{Id(1), Id(2), Id(3), Id(4), Id(5), Id(6)}));
    EXPECT_EQ(request.subjectGroups[Id(3)], 1);
    EXPECT_EQ(request.subjectGroups[Id(6)], -1);
}

// The sets {A} and {A, B} are different but share A, and a subject under A could then belong to
// two groups. The later area loses its group; {C} shares nothing and keeps its own.
TEST_F(CompositeGroupingTest, AnAreaWhoseLabelsOverlapAnEarlierOnesIsLeftOut)
{
    CompositeGrouping grouping(sources);
    CompositeArrangementRequest request;
    request.areas.push_back(Area(QStringLiteral("A"), grouping));
    request.areas.push_back(Area(QStringLiteral("A\tB"), grouping));
    request.areas.push_back(Area(QStringLiteral("C"), grouping));
    CObjectIDList order;
    grouping.FormGroups(request, false, order);
    // Asked with count, because the index operator would create the missing entry and hide that
    // the area was left out.
    EXPECT_EQ(request.areaGroups.count(1), 0u);
    EXPECT_FALSE(request.areas[1].grouped);
    EXPECT_TRUE(request.areas[0].grouped);
    EXPECT_EQ(request.areaGroups[0], 1);
    // The area left out uses up no group number: C follows A directly with 2.
    EXPECT_EQ(request.areaGroups[2], 2);
    // Alone in their groups: the counts are the sizes of their first lists.
    EXPECT_EQ(request.areas[0].leadingCount, 2);
    EXPECT_EQ(request.areas[2].leadingCount, 1);
    // Subject 3 has the label B alone, and the one area that names B was left out, so it falls
    // back to the ungrouped subjects.
    EXPECT_EQ(request.subjectGroups[Id(3)], -1);
}

// A tab can never be a label typed into the text, since it separates the fields. It therefore
// marks an area that names something but matches no subject of the composite, apart from one with
// blank text, which names nothing and is ungrouped.
TEST_F(CompositeGroupingTest, LabelsThatNameNobodyBecomeTheTabLabel)
{
    struct Case {
        const char* name;
        const char* text;
        bool named;
        CompositeLabelSet labels;
    } cases[] = {
        {"page label", "a", true, {QStringLiteral("a")}},
        {"job label of a member", "D", true, {QStringLiteral("D")}},
        {"job label of an outsider only", "E", true, {QStringLiteral("\t")}},
        {"unknown and empty fields", "Z\t\t", true, {QStringLiteral("\t")}},
        {"one usable among unknown", "Z\tC", true, {QStringLiteral("C")}},
        {"blank text", "  ", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeGrouping grouping(sources);
        bool named = false;
        // Both outcomes matter: the set says whom the area takes, and named keeps an area for
        // nobody apart from an area without labels.
        EXPECT_EQ(grouping.ResolveLabels(QString::fromLatin1(c.text), &named), c.labels);
        EXPECT_EQ(named, c.named);
    }
}

// E leads to subject 99, who is not in the composite. The area keeps a group of its own with count
// 0 and so does not take part in sharing out the ungrouped subjects; all six go to the second
// area.
TEST_F(CompositeGroupingTest, AnAreaForNobodyGetsNoSubjectsAndTheRestGoUngrouped)
{
    CompositeGrouping grouping(sources);
    CompositeArrangementRequest request;
    request.areas.push_back(Area(QStringLiteral("E"), grouping));
    request.areas.push_back(Area(QString(), grouping));
    CObjectIDList order;
    grouping.FormGroups(request, false, order);
    EXPECT_EQ(request.areaGroups[0], 1);
    EXPECT_EQ(request.groups.at(CompositeLabelSet{QStringLiteral("\t")}).count, 0);
    EXPECT_EQ(request.areas[0].leadingCount, 0);
    EXPECT_EQ(request.areas[1].leadingCount, 6);
    EXPECT_EQ(order.size(), 6);
}

// The ungrouped subjects form a group even when there is no area to hold them, so the count of 6
// is still there to be read.
TEST_F(CompositeGroupingTest, WithoutAreasEverySubjectIsUngrouped)
{
    CompositeGrouping grouping(sources);
    CompositeArrangementRequest request;
    CObjectIDList order;
    grouping.FormGroups(request, false, order);
    EXPECT_EQ(order.size(), 6);
    EXPECT_EQ(request.groups.size(), 1u);
    EXPECT_EQ(request.groups.begin()->second.count, 6);
}

TEST_F(CompositeGroupingTest, BottomUpPutsTheSecondListFirst)
{
    // Deals the subjects out in turn: the first list gets 1 and 4, the second 2 and 5, the third 3
    // and 6. Three different lists are needed to see which one goes where.
    sources.order = [](const ObjectIDSet& set) {
        std::array<CObjectIDList, 3> lists;
        int i = 0;
        for (const CObjectID& id : set)
            lists[size_t(i++ % 3)].append(id);
        return lists;
    };
    struct Case {
        const char* name;
        bool bottomUp;
        CObjectIDList order;
    } cases[] = {
        {"first, third, second", false, {Id(1), Id(4), Id(3), Id(6), Id(2), Id(5)}},
        {"second, third, first", true, {Id(2), Id(5), Id(3), Id(6), Id(1), Id(4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeGrouping grouping(sources);
        CompositeArrangementRequest request;
        request.areas.push_back(Area(QString(), grouping));
        CObjectIDList order;
        grouping.FormGroups(request, c.bottomUp, order);
        EXPECT_EQ(order, c.order);
        // The counts are the sizes of the two outer lists. Each has two subjects, so the numbers
        // are the same in both directions.
        EXPECT_EQ(request.areas[0].leadingCount, 2);
        EXPECT_EQ(request.areas[0].trailingCount, 2);
    }
}

} // namespace

// Reading a page design made of the image library's real elements.
#include "imagelib/imagelibinterfaces.h"
#include "output/pages/engineops.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/records.h"

namespace {

using namespace zorImage;

// A page of 10 x 8 inches with three subjects, filled by each test with real elements. The label
// lookups stay unset, as no area here carries a grouping text.
class BlocksAreasDesign : public testenv::CompositionLibraryTest {
protected:
    void SetUp() override
    {
        for (int n = 1; n <= 3; ++n)
            sources.subjects.insert(Id(n));
        sources.order = [](const ObjectIDSet& set) {
            std::array<CObjectIDList, 3> lists;
            for (const CObjectID& id : set)
                lists[0].append(id);
            return lists;
        };
        design = engine::Create<IImage>(CLSID_CompositeImage);
        ASSERT_TRUE(design);
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(design->put_Frame(&size), S_OK);
    }
    // Puts a new element on top of those added before, so the order of the calls is the stacking
    // order. The element is returned so that a test can tag it afterwards; the design holds the
    // same object and Read sees the tag.
    ComPtr<IImage> Add(REFCLSID clsid, const TZorFrame& frame)
    {
        ComPtr<IImage> child = engine::Create<IImage>(clsid);
        EXPECT_TRUE(child);
        VARIANT key;
        VariantInit(&key);
        const TZorPlacement placement{};
        EXPECT_EQ(engine::Query<ICompositeImage>(design)->Add(key, 0, &frame, &placement, child.Get()), S_OK);
        return child;
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves just this helper, and
    // the test itself goes on.
    static void Tag(IImage* image, const char* name, const Variant& value)
    {
        BStr key(QString::fromLatin1(name));
        ASSERT_EQ(image->put_Tag(key.Get(), value), S_OK);
    }
    // Builds a new grouping and request for each call, so one design can be read in several passes
    // without leftovers. The flags belong to the caller and are not reset here.
    CompositeArrangementRequest Read(BlocksAreasPass pass, BlocksAreasFlags& flags)
    {
        CompositeGrouping grouping(sources);
        CompositeArrangementRequest request;
        CObjectIDList order;
        ReadBlocksAreasOf(design.Get(), pass, grouping, request, order, flags);
        EXPECT_EQ(order.size(), 3);
        return request;
    }

    CompositeLabelSources sources;
    ComPtr<IImage> design;
};

// Obstacles are told apart by their horizontal centre, so the items of a test that may become
// obstacles need different cx values.
std::vector<double> Centres(const std::vector<TZorFrame>& frames)
{
    std::vector<double> xs;
    for (const TZorFrame& f : frames)
        xs.push_back(f.cx);
    return xs;
}

// One design is read three times: in pass 0, in pass 1 and with the group-type option. The
// elements stay the same, so any difference in the obstacles comes from the pass.
TEST_F(BlocksAreasDesign, ObstaclesFollowTheStackingOrder)
{
    Add(CLSID_CompositeImage, {Inches, 1, 1, 1, 1, 0});                                 // below: no obstacle
    ComPtr<IImage> area = Add(imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 4, 8, 6, 0});
    Tag(area.Get(), "Align", Variant(LONG(2)));
    Tag(area.Get(), "Place", Variant(QStringLiteral("3")));
    Add(imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 4, 0, 6, 0});           // zero width: nothing
    Add(CLSID_CompositeImage, {Inches, 2, 1, 1, 1, 0});                                 // above: obstacle
    ComPtr<IImage> marked = Add(CLSID_CompositeImage, {Inches, 3, 1, 1, 1, 0});
    Tag(marked.Get(), "watermark", Variant(true));                                      // watermark: none
    ComPtr<IImage> later = Add(imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 7, 8, 1, 0});
    Add(imagelib::CLSID_SpacerImage, {Inches, 4, 1, 1, 1, 0});                          // spacer: every area
    Add(CLSID_HolderImage, {Inches, 6, 1, 1, 1, 0});                                    // holder: pass 1 only
    Add(imagelib::CLSID_CompositeMainBlockImage, {Inches, 7, 1, 2, 2, 0});              // main block: pass 1 only

    BlocksAreasFlags generic;
    BlocksAreasPass pass0;
    const CompositeArrangementRequest first = Read(pass0, generic);
    // Three blocks areas were added, but the one without width is dropped and takes no index, so
    // areas[1] is the one at the bottom.
    ASSERT_EQ(first.areas.size(), 2u);
    EXPECT_EQ(first.areas[0].align, 2);
    EXPECT_EQ(first.areas[0].place, 3);
    EXPECT_EQ(Centres(first.areas[0].obstacles), (std::vector<double>{2, 4}));
    EXPECT_EQ(Centres(first.areas[1].obstacles), (std::vector<double>{4}));
    // The design does contain a holder and a main block; pass 0 does not report them.
    EXPECT_FALSE(generic.perMemberPages);
    EXPECT_FALSE(generic.hasMainBlock);

    BlocksAreasFlags member;
    BlocksAreasPass pass1;
    pass1.pass = 1;
    pass1.mainBlockSize = {Inches, 1, 2, 0};
    const CompositeArrangementRequest second = Read(pass1, member);
    // The list is not in pure stacking order: the spacer at 4 comes after the holder at 6, though
    // it was added earlier, and the main block comes last.
    EXPECT_EQ(Centres(second.areas[0].obstacles), (std::vector<double>{2, 6, 4, 7}));
    EXPECT_EQ(Centres(second.areas[1].obstacles), (std::vector<double>{6, 4, 7}));
    // The main block's obstacle is the main block design fitted into the item: 1 x 2 in 2 x 2.
    const TZorFrame main = second.areas[1].obstacles.back();
    // The scale is the smaller of 2 / 1 and 2 / 2, which is 1, so the design keeps its own size.
    EXPECT_DOUBLE_EQ(main.width, 1);
    EXPECT_DOUBLE_EQ(main.height, 2);
    EXPECT_TRUE(member.perMemberPages);
    EXPECT_TRUE(member.hasMainBlock);

    // With the group-type option only spacers count as obstacles (main blocks are no obstacles in pass 0).
    BlocksAreasFlags grouped;
    BlocksAreasPass groupType;
    groupType.groupType = true;
    // The plain item at 2 was an obstacle in pass 0 and no longer counts here.
    EXPECT_EQ(Centres(Read(groupType, grouped).areas[0].obstacles), (std::vector<double>{4}));
}

// An untagged area takes the board place of the pass as long as it is alone. Once a second area is
// added, its own tag decides, and without a tag that is 0.
TEST_F(BlocksAreasDesign, ASingleAreaTakesTheBoardWhateverItsTag)
{
    Add(imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 4, 8, 6, 0});
    BlocksAreasFlags flags;
    BlocksAreasPass pass;
    pass.boardPlace = 3;
    EXPECT_EQ(Read(pass, flags).areas[0].boardPlace, 3);
    Add(imagelib::CLSID_CompositeBlocksAreaImage, {Inches, 5, 7, 8, 1, 0});
    const CompositeArrangementRequest two = Read(pass, flags);
    EXPECT_EQ(two.areas[0].boardPlace, 0);
    EXPECT_EQ(two.areas[1].boardPlace, 0);
}

// In these cases a first number 0 lets the second choose the pass code: 0 for 1 and 1 for 2. A
// first number 1 lets it choose by unfeatured: 0 wants true, 1 wants false. A missing tag or one
// that cannot be read as such a pair leaves the item in use.
TEST_F(BlocksAreasDesign, UsageTagsChooseThePass)
{
    struct Case {
        const char* usage;
        int passCode;
        bool unfeatured;
        bool used;
    } cases[] = {
        {"0/0", 1, false, true}, {"0/0", 2, false, false}, {"0/1", 2, false, true}, {"0/1", 1, false, false},
        {"1/0", 2, true, true},  {"1/0", 2, false, false}, {"1/1", 1, false, true}, {"1/1", 1, true, false},
        {"2/0", 1, false, true}, {"x", 2, false, true},    {nullptr, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usage ? c.usage : "no tag");
        // A new item for each case, so that no tag is carried over into the case without one.
        ComPtr<IImage> item = engine::Create<IImage>(CLSID_CompositeImage);
        if (c.usage)
            Tag(item.Get(), "usage", Variant(QString::fromLatin1(c.usage)));
        EXPECT_EQ(IsCompositeItemUsed(item.Get(), c.passCode, c.unfeatured), c.used);
    }
}

TEST_F(BlocksAreasDesign, NoDesignIsAnError)
{
    BlocksAreasFlags flags;
    CompositeGrouping grouping(sources);
    CompositeArrangementRequest request;
    CObjectIDList order;
    EXPECT_ANY_THROW(ReadBlocksAreasOf(nullptr, BlocksAreasPass(), grouping, request, order, flags));
}

} // namespace
