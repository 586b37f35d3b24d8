// The selection outline: merged segments, grips, zones and anchors, and drawing that erases
// itself.
#include "core/controls/dragframe.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Rectangles as Windows gives them: left, top, right, bottom (right and bottom outside).
QRect R(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); }

TEST(DragFrame, SideBySideRectanglesShareOneTopSegment)
{
    CDragFrame frame;
    frame.AddRect(R(0, 0, 10, 10));
    frame.AddRect(R(10, 0, 20, 10));
    ASSERT_GE(frame.HorizontalCount(), 1);
    // The two top edges meet at x=10 and come out as one segment. Its end point is exclusive: the
    // last pixel is at x=19, yet the line ends at 20.
    EXPECT_EQ(frame.Lines().front(), (CDragFrame::LINE{QPoint(0, 0), QPoint(20, 0)}));
    EXPECT_EQ(frame.HorizontalCount(), 2) << "top and bottom rows";
    // Columns 0, 9, 10 and 19.
    EXPECT_EQ(frame.VerticalCount(), 4);
    EXPECT_TRUE((frame.Bounding() == CDragFrame::Box{0, 0, 20, 10}));
}

TEST(DragFrame, AddingAndRemovingAnInnerRectangleRestoresTheOutline)
{
    CDragFrame frame;
    frame.AddRect(R(0, 0, 40, 40));
    frame.AddRect(R(50, 50, 60, 60));
    // The copy is compared as a whole later, so a removal has to bring back the same segments in
    // the same order.
    const std::vector<CDragFrame::LINE> before = frame.Lines();
    frame.AddRect(R(10, 10, 20, 20));
    EXPECT_NE(frame.Lines(), before);
    frame.RemoveRect(R(10, 10, 20, 20));
    EXPECT_EQ(frame.Lines(), before);
    // Removing the far one shrinks the bounding rectangle back.
    frame.RemoveRect(R(50, 50, 60, 60));
    EXPECT_TRUE((frame.Bounding() == CDragFrame::Box{0, 0, 40, 40}));
    // This rectangle lies inside the remaining one but does not equal it. Removal goes by
    // equality, not by overlap.
    frame.RemoveRect(R(1, 1, 2, 2));
    EXPECT_EQ(frame.Rects().size(), 1u) << "no equal rectangle: nothing happens";
    frame.RemoveRect(R(0, 0, 40, 40));
    EXPECT_FALSE(frame.HasBounding());
    EXPECT_TRUE(frame.Lines().empty());
    // Left and right are both 5, so the width is zero although the height is 4.
    frame.AddRect(R(5, 5, 5, 9));
    EXPECT_TRUE(frame.Rects().empty()) << "an empty rectangle is ignored";
}

TEST(DragFrame, GripsHitTestZonesAndAnchors)
{
    CDragFrame frame;
    frame.AddRect(R(100, 200, 110, 230));
    // A grip is 7 pixels square and centred on a corner pixel: 100 - 3 = 97, and 104 is one past
    // 103. Grip 5 centres on the last inside pixel (109, 229), which gives 106 to 113.
    EXPECT_TRUE((frame.Grip(1) == CDragFrame::Box{97, 197, 104, 204}));
    EXPECT_TRUE((frame.Grip(5) == CDragFrame::Box{106, 226, 113, 233}));
    const struct {
        QPoint point;
        int grip;
    } hits[] = {{{100, 200}, 1}, {{103, 203}, 1}, {{104, 200}, 2}, {{112, 232}, 5}, {{113, 232}, 0},
                {{105, 215}, 9}, {{50, 50}, 0}};
    // Column 103 is still in grip 1 and 104 is not. Column 113 is one past grip 5 and gives 0,
    // while 9 stands for the inside away from the grips.
    for (const auto& h : hits) {
        SCOPED_TRACE(h.grip);
        EXPECT_EQ(frame.HitTest(h.point), h.grip);
    }
    // Ten wide: columns split at offsets 3 and 7.
    const struct {
        int x, y, zone;
    } zones[] = {{100, 200, 1}, {102, 200, 1}, {103, 200, 2}, {106, 200, 2}, {107, 200, 3}, {109, 229, 5},
                 {100, 215, 8}, {105, 215, 9}, {50, 215, 8}, {500, 500, 5}};
    // Unlike HitTest, a point outside still gets a zone, that of the nearest edge or corner: (50,
    // 215) gives 8 and (500, 500) gives 5.
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        EXPECT_EQ(frame.GetZone(QPoint(z.x, z.y)), z.zone);
    }
    // Anchors use the outside right and bottom, so the middles are 100 + 10/2 = 105 and 200 + 30/2
    // = 215.
    EXPECT_EQ(frame.GetAnchor(1), QPoint(100, 200));
    EXPECT_EQ(frame.GetAnchor(4), QPoint(110, 215));
    EXPECT_EQ(frame.GetAnchor(6), QPoint(105, 230));
    EXPECT_EQ(frame.GetAnchor(0), QPoint(0, 0));
}

TEST(DragFrame, DrawingTwiceLeavesThePictureAsItWas)
{
    for (int style : {1, 2}) {
        SCOPED_TRACE(style);
        CDragFrame frame(style);
        frame.AddRect(R(10, 10, 40, 30));
        frame.AddRect(R(30, 20, 60, 50));
        QImage picture(80, 80, QImage::Format_RGB32);
        picture.fill(QColor(200, 120, 40));
        const QImage before = picture.copy();
        {
            // The block ends the painter before the picture is read.
            QPainter painter(&picture);
            frame.Draw(&painter);
        }
        EXPECT_NE(picture, before);
        // The mask drops the top byte, which ~ would flip too but an RGB32 picture does not use
        // for colour.
        auto inverted = [&](int x, int y) { return (picture.pixel(x, y) & 0xFFFFFF) == (~before.pixel(x, y) & 0xFFFFFF); };
        EXPECT_TRUE(inverted(20, 10)) << "an edge";
        EXPECT_TRUE(inverted(38, 29)) << "the last pixel of an inner edge";
        EXPECT_EQ(picture.pixel(40, 29), before.pixel(40, 29)) << "the end point is left out";
        // Where a row and a column cross, the pixel is inverted twice, as each segment draws alone.
        EXPECT_EQ(picture.pixel(39, 29), before.pixel(39, 29));
        // Grip 1 spans 7..13 each way: its corner is inverted in both styles, its inside only
        // when grips are filled.
        EXPECT_TRUE(inverted(7, 7)) << "a grip's outline";
        EXPECT_TRUE(inverted(13, 8)) << "a grip's right side";
        if (style == 1)
            EXPECT_TRUE(inverted(8, 8)) << "a filled grip";
        else
            EXPECT_EQ(picture.pixel(8, 8), before.pixel(8, 8)) << "an outlined grip's inside";
        {
            QPainter painter(&picture);
            frame.Draw(&painter);
        }
        // Inverting a pixel twice gives its first value back, so a second identical Draw erases
        // the outline.
        EXPECT_EQ(picture, before);
    }
}

} // namespace
