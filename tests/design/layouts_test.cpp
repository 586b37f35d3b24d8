// The XML layout designs: the strip of a compound layout (orientation rule, cut marks, frames),
// the list of a layout combo and the choice of a multi layout.
#include "design/chosenorder.h"
#include "design/designcompoundlayout.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designlayoutcombo.h"
#include "design/designlayoutfamilies.h"
#include "design/designengine.h"
#include "design/designmultilayout.h"
#include "design/designset.h"
#include "core/myexception.h"
#include "tests/support/thrownhr.h"
#include "design/designtemplate.h"
#include "tests/design/designtestutil.h"
#include "zorimage/holderimage.h"

#include <QFile>
#include <algorithm>

using namespace designtest;

namespace {

// Writes a small XML design and returns its path. It uses EXPECT because a fatal assertion cannot
// be used in a function that returns a value. The QFile closes when the function ends, so the text
// is on disk before a caller opens the path.
QString Write(const QString& folder, const QString& name, const QByteArray& text)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

TEST(CompoundLayouts, OrientationRule)
{
    struct Case {
        const char* name;
        double w, h, p, t;
        // True when the width lies across the paper and the height runs along the strip. 6x4 on
        // 10-inch paper fits both ways, and width across uses 4 inches of strip instead of 6.
        // 12x20 on 8-inch paper fits neither way: width across shows 8 of 12, height across only 8
        // of 20.
        bool widthAcross;
    } cases[] = {
        {"10x8 on 8-inch paper lies with its height across", 10, 8, 8, 1 / 25.4, false},
        {"8x10 on 8-inch paper lies with its width across", 8, 10, 8, 1 / 25.4, true},
        {"square: height across", 5, 5, 8, 1 / 25.4, false},
        {"both fit: the shorter strip", 6, 4, 10, 1 / 25.4, true},
        {"neither fits: more shown across", 12, 20, 8, 1 / 25.4, true},
        {"neither fits: more shown along", 20, 12, 8, 1 / 25.4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompoundMemberWidthAcross(c.w, c.h, c.p, c.t), c.widthAcross);
    }
}

// Places the members by hand, with sizes and no designs, so a.plt and b.plt need not exist.
// Offsets add up along the strip: the first member covers 0 to 10, the second 10 to 20, and the
// third starts at 20.
TEST(CompoundLayouts, StripGeometryAndCutMarks)
{
    const QString folder = testenv::NewFolder(QStringLiteral("compound"));
    const QString path = Write(folder, QStringLiteral("roll.pct"),
                               "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch' Orientation='LeftRight'>"
                               "<Layout File='a.plt' CutAfter='1'/><Layout File='a.plt' CutAfter='0'/>"
                               "<Layout File='b.plt' CutAfter='1'/></CompoundLayout></QuorbisDesign>");
    std::shared_ptr<CDesignCompoundLayout> layout = CreateCompoundLayout(DesignSource::File(path), true);
    ASSERT_TRUE(layout);
    // Comes before the first PlaceMember. The members are then placed in strip order, and the last
    // argument is the index of the Layout entry whose file and CutAfter apply.
    layout->BeginMembers();
    const CCutMarks none;
    layout->PlaceMember(nullptr, {Inches, 10, 8, 0}, none, 0);
    layout->PlaceMember(nullptr, {Inches, 10, 8, 0}, none, 1);
    CCutMarks own;
    own.units = Millimetres;
    // 25.4 mm is one inch from the member's start. With the member at 20 inches the mark must end
    // up at 21, in the strip's units.
    own.marks.push_back({25.4, false, false});
    layout->PlaceMember(nullptr, {Inches, 4, 6, 0}, own, 2);
    const std::vector<CompoundMember>& m = layout->Members();
    // An ASSERT, because the lines below index the vector.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_FALSE(m[0].widthAcross);
    EXPECT_DOUBLE_EQ(m[1].offset, 10);
    // Own marks of direction "along the width" mean the height lies across.
    EXPECT_TRUE(m[2].widthAcross == !own.direction);
    // The first two members lie with their height across and take 10 inches each. The third adds 6
    // or 4, depending on how it was turned, so the strip is 26 or 24 long.
    EXPECT_DOUBLE_EQ(layout->Length(), 10 + 10 + (m[2].widthAcross ? 6 : 4));
    // The strip is as wide as the PaperSize, 8 inches, whatever the members measure.
    EXPECT_DOUBLE_EQ(layout->Across(), 8);
    const CCutMarks& marks = layout->GetCutMarks();
    EXPECT_TRUE(marks.direction);
    // Three members give two marks: the hard cut after the first and the third member's own mark.
    // The second entry has CutAfter='0' and adds none.
    ASSERT_EQ(marks.marks.size(), 2u);
    // The next entry names the same file but is neither cut after nor last: no second flag.
    EXPECT_TRUE(marks.marks[0].hard);
    EXPECT_DOUBLE_EQ(marks.marks[0].offset, 10);
    EXPECT_FALSE(marks.marks[0].second);
    // The member's own mark, moved to its place and converted; cut after the last adds nothing.
    EXPECT_NEAR(marks.marks[1].offset, 21, 1e-9);
    EXPECT_FALSE(marks.marks[1].hard);
}

// The counterpart of the test above, where the second entry had CutAfter='0'. Now both entries
// name a.plt and the second is the last and cut after, so the one mark between them carries the
// second flag as well as the hard one.
TEST(CompoundLayouts, SecondFlagForTheSameFileTwiceAtTheEnd)
{
    const QString folder = testenv::NewFolder(QStringLiteral("compound2"));
    const QString path = Write(folder, QStringLiteral("twice.pct"),
                               "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch'>"
                               "<Layout File='a.plt' CutAfter='1'/><Layout File='a.plt' CutAfter='1'/></CompoundLayout></QuorbisDesign>");
    std::shared_ptr<CDesignCompoundLayout> layout = CreateCompoundLayout(DesignSource::File(path), true);
    ASSERT_TRUE(layout);
    layout->BeginMembers();
    layout->PlaceMember(nullptr, {Inches, 10, 8, 0}, CCutMarks(), 0);
    layout->PlaceMember(nullptr, {Inches, 10, 8, 0}, CCutMarks(), 1);
    const CCutMarks& marks = layout->GetCutMarks();
    // The last entry asks for a cut too, but the strip ends there, so only the cut between the two
    // remains.
    ASSERT_EQ(marks.marks.size(), 1u);
    EXPECT_TRUE(marks.marks[0].hard);
    EXPECT_TRUE(marks.marks[0].second);
}

TEST(CompoundLayouts, EmptyStripAndInvalidMembers)
{
    RegisterEngine();
    const QString folder = testenv::NewFolder(QStringLiteral("compound3"));
    const QString empty = Write(folder, QStringLiteral("empty.pct"),
                                "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch'/></QuorbisDesign>");
    std::shared_ptr<CDesignCompoundLayout> layout = CreateCompoundLayout(DesignSource::File(empty), true);
    // A layout without members still gives an image, with a frame of 0 by 0, so callers need not
    // handle a null.
    ComPtr<IImage> image = layout->GetDefaultImage(false);
    ASSERT_TRUE(image);
    TZorFrameSize size;
    ASSERT_EQ(image->get_Frame(&size), S_OK);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_TRUE(layout->GetCutMarks().IsEmpty());

    // A template of kind 10 saved under a .plt name: the extension suits a strip member, the
    // content does not.
    std::shared_ptr<CDesignTemplate> sheet = NewTemplate(10, false);
    ASSERT_TRUE(sheet->SaveAsSource(DesignSource::File(folder + QStringLiteral("/s.plt"))));
    const QString wrong = Write(folder, QStringLiteral("wrong.pct"),
                                "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch'><Layout File='s.plt'/>"
                                "</CompoundLayout></QuorbisDesign>");
    // Creation succeeds although the member is of the wrong kind. The member's file is opened only
    // when the cut marks are asked for, and that call throws.
    std::shared_ptr<CDesignCompoundLayout> bad = CreateCompoundLayout(DesignSource::File(wrong), true);
    ASSERT_TRUE(bad);
    // Checks for the place of the error inside the message text, so a change of that number or
    // wording has to be made in both places.
    EXPECT_EQ(ThrownMessage([&] { bad->GetCutMarks(); }).contains(QStringLiteral("designcompoundlayout(255)")), true);
    // With false as the second argument a file that does not exist gives a null pointer and no
    // exception.
    EXPECT_FALSE(CreateCompoundLayout(DesignSource::File(folder + QStringLiteral("/none.pct")), false));
}

// The child's centre lies 2.5 left of and 2 before the parent's centre (5, 4). Unturned, that
// offset is added to the target's centre: 55 - 2.5 = 52.5 and 100 - 2 = 98. Each quarter turn
// moves the offset (x, y) to (y, -x), so a quarter gives (-2, 2.5) and the centre (53, 102.5).
TEST(CompoundLayouts, MapFrameAtQuarterTurns)
{
    const TZorFrameSize parent{Inches, 10, 8, 0};
    const TZorFrame child{Inches, 2.5, 2, 1, 2, 0};
    struct Case {
        const char* name;
        // In whole turns: 0.25 is a quarter turn.
        double angle;
        double x, y, rotation;
    } cases[] = {
        {"none", 0, 52.5, 98, 0},
        {"quarter", 0.25, 53, 102.5, 0.25},
        {"half", 0.5, 57.5, 102, 0.5},
        {"three quarters", 0.75, 57, 97.5, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TZorFrame target{Inches, 55, 100, 10, 8, c.angle};
        const TZorFrame f = MapFrame(child, parent, target);
        EXPECT_NEAR(f.cx, c.x, 1e-9);
        EXPECT_NEAR(f.cy, c.y, 1e-9);
        // Parent and target are both 10 by 8, so the scale is 1. Width and height are not swapped
        // at a quarter turn; the turn is carried by the rotation alone.
        EXPECT_DOUBLE_EQ(f.width, 1);
        EXPECT_DOUBLE_EQ(f.height, 2);
        EXPECT_DOUBLE_EQ(f.rotation, c.rotation);
    }
    // A parent of zero width gives no scale to divide by. The result then comes back in Parent
    // units and nothing is thrown.
    const TZorFrame zero = MapFrame(child, {Inches, 0, 8, 0}, {Inches, 1, 1, 1, 1, 0});
    EXPECT_EQ(zero.units, Parent);
    // A parent size must be in real units. One that is itself given in Parent units is refused
    // with an exception.
    EXPECT_THROW(MapFrame(child, {Parent, 1, 1, 0}, {Inches, 1, 1, 1, 1, 0}), IllegalParentFrameUnits);
}

TEST(LayoutCombos, LayoutsAndCopies)
{
    const QString folder = testenv::NewFolder(QStringLiteral("combo"));
    const QString path = Write(folder, QStringLiteral("c.ptc"),
                               "<QuorbisDesign type='LayoutCombo'><LayoutCombo Key='K'><Layout File='big.plt' Copies='2'/>"
                               "<Layout File='noext'/></LayoutCombo></QuorbisDesign>");
    std::shared_ptr<CDesignLayoutCombo> combo = CreateLayoutCombo(DesignSource::File(path), true);
    ASSERT_TRUE(combo);
    // Pairs of name and copies in file order. The name loses its extension, and an entry written
    // without one stays as it is.
    const auto layouts = combo->GetComboLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].first, QStringLiteral("big"));
    EXPECT_EQ(layouts[0].second, 2);
    EXPECT_EQ(layouts[1].first, QStringLiteral("noext"));
    // The file list keeps the extension and adds the combo's own folder. Folder() is joined with
    // nothing between, so it must end with a separator.
    EXPECT_EQ(combo->GetLayoutFiles()[0], combo->File().Folder() + QStringLiteral("big.plt"));
    EXPECT_TRUE(combo->GetCutMarks().IsEmpty());
    // A combo only lists other layouts: it has no picture of its own, so the image is null and the
    // cut marks are empty.
    EXPECT_FALSE(combo->GetDefaultImage(false));
    const DesignHeader h = ReadLayoutComboHeader(path, false);
    // Kind 0 is also the kind pack layouts are made with. Only the combo flag tells the two apart
    // in a header.
    EXPECT_EQ(h.kind, 0);
    EXPECT_TRUE(h.combo);
    EXPECT_EQ(h.Key, QStringLiteral("K"));
    // The families make designs of these files through OpenDesign.
    RegisterLayoutFamilies();
    // OpenDesign makes a combo of this file only once the layout families have been registered,
    // hence the order.
    EXPECT_TRUE(OpenDesign(DesignSource::File(path))->IsLayoutCombo());
    EXPECT_TRUE(ReadDesignFileHeader(path).combo);
}

// Bytes are of none of the layout families: with the families joined, bytes that are no template
// still fail as no design, not as a bad argument.
TEST(LayoutCombos, SourcesOfNoLayoutFamilyStillOpenAsNoDesign)
{
    // The families must be joined first, as the test is about what they do with a source that is
    // not a file.
    RegisterLayoutFamilies();
    const DesignSource source = DesignSource::Bytes("junk bytes");
    // The source is opened twice, once for the error code and once for the text, since each helper
    // catches its own exception.
    EXPECT_EQ(ThrownHr([&] { OpenDesign(source); }), E_FILE_INVALID);
    EXPECT_EQ(ThrownMessage([&] { OpenDesign(source); }), QStringLiteral("Cannot open template file."));
}

// Members are described by hand. Each numbered entry pairs a hole's position, counted from 0, with
// a shape: 1 portrait, 2 landscape, 3 square. The counts say how many holes of each shape there
// are, and must agree with the numbered list.
TEST(MultiLayouts, ExactMatchThenRelaxationThenHolePositions)
{
    const QString folder = testenv::NewFolder(QStringLiteral("multi"));
    const QString path = Write(folder, QStringLiteral("m.pmt"), "<QuorbisDesign type='MultiLayout'><MultiLayout/></QuorbisDesign>");
    std::shared_ptr<CDesignMultiLayout> multi = CreateMultiLayout(DesignSource::File(path), true);
    ASSERT_TRUE(multi);
    CDesignMultiLayout::MemberHoles twoPortraitsAndMain;
    twoPortraitsAndMain.numbered = {{0, 1}, {1, 1}};
    twoPortraitsAndMain.counts = {{1, 2}};
    twoPortraitsAndMain.hasMain = true;
    twoPortraitsAndMain.mainShape = 2;
    multi->AddMember(QStringLiteral("TwoP"), twoPortraitsAndMain);
    CDesignMultiLayout::MemberHoles mixed;
    mixed.numbered = {{0, 3}, {1, 2}, {2, 1}};
    mixed.counts = {{1, 1}, {2, 1}, {3, 1}};
    multi->AddMember(QStringLiteral("Mixed"), mixed);
    // The same holes as Mixed under another name: when two members suit equally well, the one
    // added first is chosen.
    multi->AddMember(QStringLiteral("MixedAgain"), mixed);

    const LayoutImageSize portrait{4, 6}, landscape{6, 4};
    // Two portraits match the count {1: 2} and the landscape main image matches mainShape 2, so
    // TwoP fits as it is. Empty positions mean the images keep their order.
    LayoutChoice exact = multi->ChooseLayout({portrait, portrait}, landscape);
    EXPECT_EQ(exact.name, QStringLiteral("TwoP"));
    EXPECT_TRUE(exact.positions.empty());

    // Portrait, landscape, portrait: no member has {1: 2, 2: 1}; the last image is squared.
    LayoutChoice relaxed = multi->ChooseLayout({portrait, landscape, portrait}, {});
    EXPECT_EQ(relaxed.name, QStringLiteral("Mixed"));
    // One entry per hole, giving the image that goes there. Hole 0 is square and takes image 2,
    // the one that was squared; hole 1 is landscape and takes image 1; hole 2 is portrait and
    // takes image 0.
    EXPECT_EQ(relaxed.positions, (std::vector<std::int32_t>{2, 1, 0}));

    // Four images, but no member has more than three numbered holes. Squaring images cannot help,
    // so the name stays empty, which is how callers learn that nothing fits.
    LayoutChoice none = multi->ChooseLayout({landscape, landscape, landscape, landscape}, {});
    EXPECT_TRUE(none.name.isEmpty());
    EXPECT_TRUE(none.positions.empty());
    // A size of 0 by 0 has no shape and gives 0, which keeps a missing main image, passed as {},
    // apart from a square one.
    EXPECT_EQ(LayoutShape(0, 0), 0);
    EXPECT_EQ(LayoutShape(3, 3), 3);
    EXPECT_TRUE(ReadMultiLayoutHeader(path, false).multi);
}

} // namespace

// The result has one item for each position, so it can be shorter than the items or repeat one:
// (2, 0) on A, B, C gives C and A. Valid positions are 0 to 2. A single one outside that range
// refuses the whole list, while an empty list means no reordering.
TEST(MultiLayouts, AChoicesPositionsOrderTheItemsOrRefuseThem)
{
    // As the legacy and family page creators take their pictures and members.
    const QList<QString> items{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const struct {
        const char* name;
        std::vector<std::int32_t> positions;
        const char* ordered; // null: no page
    } cases[] = {
        {"(2, 0, 1)", {2, 0, 1}, "CAB"},
        {"(2, 0)", {2, 0}, "CA"},
        {"no list: all as they are", {}, "ABC"},
        {"a position twice", {1, 1}, "BB"},
        {"a position past the items", {0, 3}, nullptr},
        {"a negative position", {-1, 0}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<QString>> ordered = ItemsInChosenOrder(items, c.positions);
        // Settles whether there is a result at all, before the value is read below.
        ASSERT_EQ(ordered.has_value(), c.ordered != nullptr);
        if (ordered) {
            EXPECT_EQ(QStringList(*ordered).join(QString()), QString::fromLatin1(c.ordered));
        }
    }
}

// Unlike the tests that place sizes by hand, this one saves two real templates and lets the layout
// load them from the strip's own folder.
TEST(CompoundLayouts, StripOfRealMemberTemplates)
{
    RegisterEngine();
    const QString folder = testenv::NewFolder(QStringLiteral("compoundreal"));
    struct Member {
        const char* file;
        double width, height;
    } members[] = {{"wide.plt", 10, 8}, {"tall.plt", 8, 10}};
    for (const Member& m : members) {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        // Pack layouts keep the frame of their stored composition.
        t->SetSize({Inches, m.width, m.height, 0});
        const TZorFrameSize frame{Inches, m.width, m.height, 0};
        // Asked for with true, the image is the template's own, so the frame put on it goes into
        // the saved file.
        ComPtr<IImage> composition = t->GetDefaultImage(true);
        ASSERT_TRUE(composition);
        ASSERT_EQ(composition->put_Frame(&frame), S_OK);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(folder + QLatin1Char('/') + QString::fromUtf8(m.file))));
    }
    const QString path = Write(folder, QStringLiteral("roll.pct"),
                               "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch'>"
                               "<Layout File='wide.plt' CutAfter='1'/><Layout File='tall.plt' CutAfter='1'/>"
                               "</CompoundLayout></QuorbisDesign>");
    std::shared_ptr<CDesignCompoundLayout> layout = CreateCompoundLayout(DesignSource::File(path), true);
    ASSERT_TRUE(layout);
    // Asking for the cut marks loads and places the members, which is why neither BeginMembers nor
    // PlaceMember is called. Members() is read after it for the same reason.
    const CCutMarks& marks = layout->GetCutMarks();
    const std::vector<CompoundMember>& m = layout->Members();
    ASSERT_EQ(m.size(), 2u);
    // 10x8 on 8-inch paper lies with its height across, 8x10 with its width across.
    EXPECT_FALSE(m[0].widthAcross);
    EXPECT_TRUE(m[1].widthAcross);
    // The designs are kept with the members, unlike in the tests that pass a null design.
    EXPECT_TRUE(m[0].design && m[1].design);
    EXPECT_DOUBLE_EQ(m[1].offset, 10);
    // Each member takes 10 inches along the strip, the first with its width and the second with
    // its height.
    EXPECT_DOUBLE_EQ(layout->Length(), 20);
    EXPECT_DOUBLE_EQ(layout->Across(), 8);
    // One hard cut between the two; none after the last.
    ASSERT_EQ(marks.marks.size(), 1u);
    EXPECT_DOUBLE_EQ(marks.marks[0].offset, 10);
    EXPECT_TRUE(marks.marks[0].hard);
    EXPECT_FALSE(marks.marks[0].second);
    ComPtr<IImage> strip = layout->GetDefaultImage(false);
    ASSERT_TRUE(strip);
    TZorFrameSize size;
    ASSERT_EQ(strip->get_Frame(&size), S_OK);
    // Compares the longer and shorter sides, so the check holds whichever way the strip image
    // lies.
    EXPECT_DOUBLE_EQ(std::max(size.width, size.height), 20);
    EXPECT_DOUBLE_EQ(std::min(size.width, size.height), 8);

    // A member named with a folder makes the layout file invalid.
    const QString outside = Write(folder, QStringLiteral("outside.pct"),
                                  "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='8.00inch'>"
                                  "<Layout File='../wide.plt'/></CompoundLayout></QuorbisDesign>");
    // Members are looked up beside the layout file only. With false as the second argument the
    // invalid file gives null.
    EXPECT_FALSE(CreateCompoundLayout(DesignSource::File(outside), false));
}

namespace {

// One hole to be drawn. The width and height are in inches and decide its shape.
struct Hole {
    double width, height;
    const char* index; // the "index" tag, none when null
    bool main;         // item key "main"
};

// A pack layout whose composition holds the holes, saved beside the multi layout.
void SaveHoles(const QString& path, std::initializer_list<Hole> holes)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    // Fetched with true so that the holes added below become part of the saved template.
    ComPtr<ICompositeImage> page = t->GetDefaultImage(true).As<ICompositeImage>();
    ASSERT_TRUE(page);
    // Left edge of the next hole: the holes stand side by side from left to right and do not
    // overlap.
    double x = 0;
    for (const Hole& h : holes) {
        ComPtr<IImage> holder = designengine::Create<IImage>(CLSID_HolderImage, "test", 1);
        if (h.index) {
            // The BStr keeps ownership of the string and the VARIANT only borrows its pointer. The
            // BStr must therefore live until put_Tag returns, and the VARIANT must not be cleared.
            BStr value(QString::fromUtf8(h.index));
            VARIANT v;
            VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = value.Get();
            BStr name(QStringLiteral("index"));
            ASSERT_EQ(holder->put_Tag(name.Get(), v), S_OK);
        }
        VARIANT key;
        // A hole that is not the main one is added under this empty key.
        VariantInit(&key);
        // Declared outside the if, because the key still points into it when Add is called further
        // down.
        BStr mainKey(QStringLiteral("main"));
        if (h.main) {
            key.vt = VT_BSTR;
            key.bstrVal = mainKey.Get();
        }
        // Frames are given by their centre. A second hole 4 wide starts at x = 4, so its centre is
        // at 6.
        const TZorFrame frame{Inches, x + h.width / 2, h.height / 2, h.width, h.height, 0};
        TZorPlacement placement{};
        ASSERT_EQ(page->Add(key, 0, &frame, &placement, holder.Get()), S_OK);
        x += h.width;
    }
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
}

} // namespace

// Repeats the earlier choice with the same two sets of holes, now read from saved templates. Equal
// results show that the analysis of a composition yields the same positions and shapes as the
// lists written by hand.
TEST(MultiLayouts, ChoosesAmongRealMemberTemplatesByTheirHoles)
{
    RegisterEngine();
    const QString folder = testenv::NewFolder(QStringLiteral("multireal"));
    // Two portrait holes and a landscape main hole.
    SaveHoles(folder + QStringLiteral("/TwoP.plt"), {{4, 6, "1", false}, {4, 6, "2", false}, {6, 4, nullptr, true}});
    // A square, a landscape and a portrait hole, numbered in that order.
    SaveHoles(folder + QStringLiteral("/Mixed.plt"), {{3, 3, "1", false}, {6, 4, "2", false}, {4, 6, "3", false}});
    const QString path = Write(folder, QStringLiteral("m.pmt"),
                               "<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='TwoP.plt'/>"
                               "<Layout File='Mixed.plt'/></MultiLayout></QuorbisDesign>");
    // No AddMember is needed: the members come from the Layout entries of the file.
    std::shared_ptr<CDesignMultiLayout> multi = CreateMultiLayout(DesignSource::File(path), true);
    ASSERT_TRUE(multi);
    const LayoutImageSize portrait{4, 6}, landscape{6, 4};
    LayoutChoice exact = multi->ChooseLayout({portrait, portrait}, landscape);
    EXPECT_EQ(exact.name, QStringLiteral("TwoP"));
    EXPECT_TRUE(exact.positions.empty());
    LayoutChoice relaxed = multi->ChooseLayout({portrait, landscape, portrait}, {});
    EXPECT_EQ(relaxed.name, QStringLiteral("Mixed"));
    EXPECT_EQ(relaxed.positions, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_TRUE(multi->ChooseLayout({landscape, landscape, landscape, landscape}, {}).name.isEmpty());
}

// Goes through a design set, as a caller would, and tells which member was drawn by counting the
// holes in the image it got. The members are listed as One, Four, Three, out of order on purpose:
// a search that stopped at the first one large enough would be noticed.
TEST(MultiLayouts, TheFormForANumberOfImagesIsTheMemberWithThatManyHoles)
{
    RegisterEngine();
    RegisterLayoutFamilies();
    const QString folder = testenv::NewFolder(QStringLiteral("multicount"));
    // Has no index tag. Such holes still count among the numbered ones, as the expected numbers of
    // holes rely on it.
    const Hole portrait{4, 6, nullptr, false};
    SaveHoles(folder + QStringLiteral("/One.plt"), {portrait});
    SaveHoles(folder + QStringLiteral("/Four.plt"), {portrait, portrait, portrait, portrait});
    // The main hole is not one of the images' holes.
    SaveHoles(folder + QStringLiteral("/Three.plt"), {portrait, portrait, {6, 4, nullptr, false}, {6, 4, nullptr, true}});
    const QString multi = Write(folder, QStringLiteral("m.pmt"),
                                "<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='One.plt'/>"
                                "<Layout File='Four.plt'/><Layout File='Three.plt'/></MultiLayout></QuorbisDesign>");
    const QString combo = Write(folder, QStringLiteral("c.ptc"),
                                "<QuorbisDesign type='LayoutCombo'><LayoutCombo><Layout File='Four.plt' Copies='2'/>"
                                "</LayoutCombo></QuorbisDesign>");
    CDesignSet set;
    // Enters a file under the name the cases use and leaves the remaining texts empty.
    const auto file = [&set](const char* name, const QString& path) {
        set.Insert(QString::fromLatin1(name), DesignSource::File(path), QString(), QString::fromLatin1(name), QString(),
                   QString(), QString(), QString(), QString(), 0);
    };
    file("Multi", multi);
    file("Plain", folder + QStringLiteral("/Three.plt"));
    file("Combo", combo);
    file("Empty", Write(folder, QStringLiteral("e.pmt"), "<QuorbisDesign type='MultiLayout'><MultiLayout/></QuorbisDesign>"));
    const struct {
        const char* name;
        const char* design;
        int count;
        // Two images take Three with its 3 holes, although Four is listed before it. Five images
        // exceed the largest member, which holds 4, so no form is given. Three also has a main
        // hole, which is reported by hasMain and not counted.
        int holes; // -1: the design gives none
        bool main;
    } cases[] = {
        {"one image", "Multi", 1, 1, false},
        {"no image takes the smallest", "Multi", 0, 1, false},
        {"two: the fewest holes above, not the first above", "Multi", 2, 3, true},
        {"three", "Multi", 3, 3, true},
        {"four", "Multi", 4, 4, false},
        {"more than any member holds", "Multi", 5, -1, false},
        {"a plain layout whatever the count", "Plain", 9, 3, true},
        {"a layout combination is never drawn", "Combo", 1, -1, false},
        {"a multi layout without members", "Empty", 1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.design);
        // No form is reported by an exception with the code E_FAIL, not by a null image.
        // ADD_FAILURE does not throw, so it cannot be mistaken for the expected error.
        if (c.holes < 0) {
            try {
                set.GetImageForCount(name, false, c.count);
                ADD_FAILURE() << "a form was given";
            } catch (const CMyException& e) {
                EXPECT_EQ(e.Error(), E_FAIL);
            }
            continue;
        }
        ComPtr<IImage> image = set.GetImageForCount(name, false, c.count);
        ASSERT_TRUE(image);
        // Analyses the picture itself, so the check depends on what was drawn and not on a
        // member's name.
        const CDesignMultiLayout::MemberHoles holes = CDesignMultiLayout::AnalyseComposition(image.Get());
        EXPECT_EQ(int(holes.numbered.size()), c.holes);
        EXPECT_EQ(holes.hasMain, c.main);
        // Each caller has a copy of its own, for either part.
        EXPECT_NE(set.GetImageForCount(name, true, c.count).Get(), image.Get());
    }
    // A name the set does not hold throws as well, so callers need only one way of handling
    // errors.
    EXPECT_THROW(set.GetImageForCount(QStringLiteral("Unknown"), false, 1), CMyException);

    // A default split by orientation gives its vertical form, the form the layout's size measures.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize({Inches, 4, 6, 0});
    const TZorFrameSize upright{Inches, 4, 6, 0};
    // The upright frame is put on before the split, so that the vertical form starts out as 4 by
    // 6.
    ASSERT_EQ(t->GetDefaultImage(true)->put_Frame(&upright), S_OK);
    t->SplitVersion(VersionDefault, true);
    ASSERT_TRUE(t->IsDefaultVersionSplit());
    const QString split = folder + QStringLiteral("/Split.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(split)));
    // Added after the earlier lookups: the set can still grow once images have been taken from it.
    file("Split", split);
    ComPtr<IImage> vertical = set.GetImageForCount(QStringLiteral("Split"), false, 1);
    ASSERT_TRUE(vertical);
    TZorFrameSize size;
    ASSERT_EQ(vertical->get_Frame(&size), S_OK);
    // 4 by 6 and not 6 by 4 shows that the vertical form was returned.
    EXPECT_DOUBLE_EQ(size.width, 4);
    EXPECT_DOUBLE_EQ(size.height, 6);
}
