// The commands' own pictures, drawn on a 16 by 16 grid and scaled to the size asked.
#include "app/commandglyphs.h"

#include "app/sheetformframe.h"
#include "views/controls/glyphpicture.h"
#include "views/design/designimageview.h"
#include "views/images/imagecommandids.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

// Named, not anonymous: the file is batched with others that have helpers of these names.
namespace commandglyphs {

// Draws commands' pictures from a table that maps command ids to drawing functions. CommandGlyph
// looks up the id and hands the function to GlyphPicture with the size wanted. One-off pictures
// are lambdas in the table, while families that differ in a few numbers, such as the alignment
// commands, come from functions that return a configured lambda. The helpers leave the painter's
// pen and brush as they last set them, so a drawing that mixes helpers with its own calls must set
// what it needs before painting.
const QColor kInk(30, 50, 110);
const QColor kPaper(250, 250, 250);
const QColor kAccent(40, 120, 200);
using Draw = std::function<void(QPainter&)>;

// Rectangles on half units give crisp edges: a pen one unit wide centred on 1.5 covers 1 to 2, a
// whole grid cell.
void Page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void Person(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double w = r.width(), h = r.height();
    p.drawEllipse(QRectF(r.left() + w * 0.32, r.top() + h * 0.1, w * 0.36, h * 0.38));
    // Angles are in sixteenths of a degree, so this is the upper half of an ellipse, the
    // shoulders. The ellipse is taller than the space left, but its half fits: with a height of 10
    // it starts at 5.2 and is 9 high, so the flat side lies at 9.7.
    p.drawChord(QRectF(r.left() + w * 0.12, r.top() + h * 0.52, w * 0.76, h * 0.9), 0, 180 * 16);
}

// Lines of equal length at the given offsets, horizontal or vertical.
void Bars(QPainter& p, Qt::Orientation along, std::initializer_list<std::pair<double, double>> spans, double at,
          double step, double thickness)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The offset runs across the bars while each span gives a bar's start and end along them.
    // Starting at 4 with step 5 and thickness 3, two bars cover 4 to 7 and 9 to 12.
    double offset = at;
    for (const auto& span : spans) {
        if (along == Qt::Horizontal)
            p.drawRect(QRectF(span.first, offset, span.second - span.first, thickness));
        else
            p.drawRect(QRectF(offset, span.first, thickness, span.second - span.first));
        offset += step;
    }
}

void Line(QPainter& p, double x1, double y1, double x2, double y2, const QColor& colour = kInk, double width = 1)
{
    // The flat cap ends the stroke exactly at its end points, so the coordinates given are the
    // full extent of the line.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Arrow(QPainter& p, double x1, double y1, double x2, double y2)
{
    Line(p, x1, y1, x2, y2, kInk, 1.5);
    // The line is taken backwards, from the tip to the tail, so that turning it by 30 degrees
    // either way gives the two sides of the head. For an arrow from (8, 8) to (14, 8) the sides
    // start at (14, 8) and end near (10.5, 6) and (10.5, 10). They are drawn with the pen that
    // Line has just set.
    const QLineF line(x2, y2, x1, y1);
    QLineF head = line;
    head.setLength(4);
    for (const double turn : {30.0, -30.0}) {
        QLineF side = head;
        side.setAngle(line.angle() + turn);
        p.drawLine(side);
    }
}

// Align: the common edge or centre line and two bars set against it.
Draw Align(bool vertical, double line, std::pair<double, double> first, std::pair<double, double> second)
{
    // The values are captured by copy because the function is kept in the table long after this
    // call returns. The bars lie across the common line: with the line at 14 and spans 3 to 14 and
    // 7 to 14, both bars end on it; with spans 2 to 14 and 5 to 11, both have their middle at 8.
    return [=](QPainter& p) {
        if (vertical) {
            Bars(p, Qt::Horizontal, {first, second}, 4, 5, 3);
            Line(p, line, 1, line, 15);
        } else {
            Bars(p, Qt::Vertical, {first, second}, 4, 5, 3);
            Line(p, 1, line, 15, line);
        }
    };
}

// Same size: a dashed frame the second shape is brought to, with the arrows of the sides that change.
Draw SameSize(bool width, bool height)
{
    return [=](QPainter& p) {
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawRect(QRectF(5, 5, 6, 6));
        // Each direction takes two arrows from the centre, so they point outwards to 2 and to 14,
        // just past the dashed frame.
        if (width)
            Arrow(p, 8, 8, 14, 8), Arrow(p, 8, 8, 2, 8);
        if (height)
            Arrow(p, 8, 8, 8, 14), Arrow(p, 8, 8, 8, 2);
    };
}

// Stacking order: two overlapping squares, the moved one drawn in the accent colour.
Draw Stack(bool front, bool all)
{
    return [=](QPainter& p) {
        const QRectF back(2.5, 2.5, 8, 8), fore(5.5, 5.5, 8, 8);
        p.setPen(QPen(kInk, 1));
        // The order of drawing makes the overlap. The accent square is at the lower right in both
        // cases: for front it is painted second and covers the paper one, otherwise it is painted
        // first and is partly covered.
        p.setBrush(front ? kPaper : kAccent);
        p.drawRect(front ? back : fore);
        p.setBrush(front ? kAccent : kPaper);
        p.drawRect(front ? fore : back);
        // The bar marks a move all the way: below the squares at 15 for front, above them at 1 for
        // back.
        if (all)
            Line(p, 1, front ? 15 : 1, 15, front ? 15 : 1, kInk, 1.5);
    };
}

// Placing a picture in its frame: the frame, and the picture filling, fitting or stretched.
Draw Place(int how)
{
    return [=](QPainter& p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        // The inside of the frame is 10 by 8 units from (3, 4). Filling uses a 14 by 14 picture
        // that overhangs it, fitting a 6 by 8 one that keeps room at the sides, and stretching
        // exactly the 10 by 8 area. A value other than 0 or 1 is drawn as stretched.
        const QRectF picture = how == 0 ? QRectF(1, 1, 14, 14) : how == 1 ? QRectF(5, 4, 6, 8) : QRectF(3, 4, 10, 8);
        p.save();
        // Only the filling picture is larger than the frame, so only it needs the clip; restore
        // then removes the clip.
        if (how == 0)
            p.setClipRect(QRectF(3, 4, 10, 8));
        Person(p, picture, kAccent);
        p.restore();
    };
}

// The orientation versions: pages upright, lying, or both.
Draw Orientation(bool horizontal, bool vertical)
{
    return [=](QPainter& p) {
        // The second flag matters only when the first is set: with horizontal false the upright
        // page is drawn whatever vertical says.
        if (horizontal && vertical) {
            Page(p, QRectF(1.5, 5.5, 8, 6));
            Page(p, QRectF(9.5, 2.5, 5, 11));
        } else if (horizontal) {
            Page(p, QRectF(1.5, 4.5, 13, 8));
        } else {
            Page(p, QRectF(4.5, 1.5, 8, 13));
        }
    };
}

const QHash<UINT, Draw>& Glyphs()
{
    using namespace ImagesCmd;
    using View = CDesignImageView;
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. Ids must be unique here, since a repeated key leaves only one of its drawings in the
    // table.
    static const QHash<UINT, Draw> glyphs{
        // The image tools.
        {ToolCrop,
         [](QPainter& p) {
             // Four strokes enclose the square from 4 to 12, and each runs 3 units past it at one
             // end, which gives the two overlapping corners.
             Line(p, 4, 1, 4, 12, kInk, 2);
             Line(p, 1, 4, 12, 4, kInk, 2);
             Line(p, 12, 4, 12, 15, kInk, 2);
             Line(p, 4, 12, 15, 12, kInk, 2);
         }},
        {ToolAlpha,
         [](QPainter& p) {
             // Sixteen cells of 3 units fill 2 to 14; the parity of x + y alternates their
             // colours.
             for (int y = 0; y < 4; ++y)
                 for (int x = 0; x < 4; ++x)
                     p.fillRect(QRectF(2 + 3 * x, 2 + 3 * y, 3, 3), (x + y) % 2 ? QColor(190, 190, 190) : kPaper);
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(1.5, 1.5, 12, 12));
             // The colour is partly transparent (170 of 255), so the checks show through the
             // figure.
             Person(p, QRectF(3, 3, 10, 10), QColor(30, 50, 110, 170));
         }},
        {ToolHeight,
         [](QPainter& p) {
             Person(p, QRectF(1, 3, 10, 12), kAccent);
             Arrow(p, 13, 8, 13, 1);
             Arrow(p, 13, 8, 13, 15);
         }},
        {ToolChromaKey,
         [](QPainter& p) {
             p.fillRect(QRectF(1, 1, 14, 14), QColor(40, 170, 60));
             Person(p, QRectF(3, 3, 10, 12), kInk);
         }},
        // The item sheet commands.
        {CSheetFormFrame::ID_SHEET_NEW,
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 10, 13));
             Line(p, 11, 9, 11, 15, QColor(40, 150, 40), 2);
             Line(p, 8, 12, 14, 12, QColor(40, 150, 40), 2);
         }},
        {CSheetFormFrame::ID_SHEET_REMOVE,
         [](QPainter& p) {
             Page(p, QRectF(2.5, 1.5, 10, 13));
             Line(p, 8, 12, 14, 12, QColor(200, 40, 40), 2);
         }},
        {CSheetFormFrame::ID_SHEET_OBJECTS,
         [](QPainter& p) {
             Person(p, QRectF(0, 3, 9, 11), kAccent);
             // The figures overlap between 7 and 9, and this one, painted later, lies in front.
             Person(p, QRectF(7, 3, 9, 11), kInk);
         }},
        {CSheetFormFrame::ID_SHEET_LAYOUT,
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 13, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(kAccent);
             for (int y = 0; y < 2; ++y)
                 for (int x = 0; x < 2; ++x)
                     p.drawRect(QRectF(3.5 + 5 * x, 3.5 + 5 * y, 4, 4));
         }},
        {CSheetFormFrame::ID_SHEET_SETTINGS,
         [](QPainter& p) {
             Page(p, QRectF(1.5, 1.5, 13, 13));
             for (int row = 0; row < 3; ++row) {
                 Line(p, 4, 4.5 + 3.5 * row, 12, 4.5 + 3.5 * row);
                 // Line has set a pen again in this row, so it is cleared each time; otherwise the
                 // knobs would get an outline.
                 p.setPen(Qt::NoPen);
                 p.setBrush(kAccent);
                 p.drawEllipse(QPointF(row == 1 ? 9 : 6, 4.5 + 3.5 * row), 1.6, 1.6);
             }
         }},
        // The designer's components.
        {33612,
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(2.5, 1.5, 11, 13));
             Person(p, QRectF(4, 4, 8, 10), kAccent);
         }},
        {33650,
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             Line(p, 6, 1.5, 6, 14.5), Line(p, 10.5, 1.5, 10.5, 14.5);
             Line(p, 1.5, 6, 14.5, 6), Line(p, 1.5, 10.5, 14.5, 10.5);
         }},
        {33653,
         [](QPainter& p) {
             QLinearGradient fill(0, 0, 16, 16);
             fill.setColorAt(0, kAccent);
             fill.setColorAt(1, kPaper);
             p.setPen(QPen(kInk, 1));
             p.setBrush(fill);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
         }},
        {33652,
         [](QPainter& p) {
             p.setPen(QPen(kInk, 2));
             p.setBrush(Qt::NoBrush);
             // The arc starts at 20 degrees and spans 140, so it ends at 160 and forms a bow over
             // the text.
             p.drawArc(QRectF(2, 4, 12, 14), 20 * 16, 140 * 16);
             QFont font = p.font();
             font.setPixelSize(7);
             font.setBold(true);
             p.setFont(font);
             p.drawText(QRectF(0, 7, 16, 9), Qt::AlignCenter, QStringLiteral("abc"));
         }},
        {33611,
         [](QPainter& p) {
             p.fillRect(QRectF(0, 0, 16, 16), kPaper);
             int x = 2;
             for (const int w : {1, 2, 1, 1, 3, 1, 2})
                 p.fillRect(QRectF(x, 2, w, 12), kInk), x += w + 1;
         }},
        {33657,
         [](QPainter& p) {
             p.fillRect(QRectF(0, 0, 16, 16), kPaper);
             p.setPen(QPen(kInk, 1.5));
             p.setBrush(Qt::NoBrush);
             for (const QPointF& corner : {QPointF(1.5, 1.5), QPointF(9.5, 1.5), QPointF(1.5, 9.5)})
                 p.drawRect(QRectF(corner, QSizeF(5, 5)));
             for (const QPointF& dot : {QPointF(10, 10), QPointF(13, 11), QPointF(11, 13), QPointF(14, 14), QPointF(8, 12)})
                 p.fillRect(QRectF(dot, QSizeF(2, 2)), kInk);
         }},
        {33613,
         [](QPainter& p) {
             p.setPen(QPen(kInk, 1));
             p.setBrush(kPaper);
             p.drawRect(QRectF(2.5, 0.5, 11, 10));
             Person(p, QRectF(4, 2, 8, 8.5), kAccent);
             Line(p, 3, 13, 13, 13, kInk, 1.5);
             Line(p, 5, 15, 11, 15, kInk, 1);
         }},
        {33660,
         [](QPainter& p) {
             Page(p, QRectF(0.5, 0.5, 9, 12));
             Page(p, QRectF(5.5, 3.5, 9, 12));
             Line(p, 10, 7, 10, 13, QColor(40, 150, 40), 2);
             Line(p, 7, 10, 13, 10, QColor(40, 150, 40), 2);
         }},
        // The designer's view and arranging tools.
        {View::kShowRulersCommand,
         [](QPainter& p) {
             p.fillRect(QRectF(0, 0, 16, 4), QColor(240, 220, 150));
             p.fillRect(QRectF(0, 0, 4, 16), QColor(240, 220, 150));
             // The marks stand at 5, 8, 11 and 14 on both rulers; odd positions get 3 units and
             // even ones 2, so long and short alternate.
             for (int i = 5; i < 16; i += 3)
                 Line(p, i, 0, i, i % 2 ? 3 : 2), Line(p, 0, i, i % 2 ? 3 : 2, i);
         }},
        {View::kShowCutMarksCommand,
         [](QPainter& p) {
             Page(p, QRectF(3.5, 3.5, 9, 9));
             // The marks line up with the page's edges at 3.5 and 12.5 but stop at 2 and resume at
             // 14, which keeps them 1.5 units clear of the page.
             Line(p, 3.5, 0, 3.5, 2), Line(p, 12.5, 0, 12.5, 2), Line(p, 3.5, 14, 3.5, 16), Line(p, 12.5, 14, 12.5, 16);
             Line(p, 0, 3.5, 2, 3.5), Line(p, 0, 12.5, 2, 12.5), Line(p, 14, 3.5, 16, 3.5), Line(p, 14, 12.5, 16, 12.5);
         }},
        {View::kShowGridCommand,
         [](QPainter& p) {
             for (int y = 2; y < 16; y += 4)
                 for (int x = 2; x < 16; x += 4)
                     p.fillRect(QRectF(x, y, 1.5, 1.5), kInk);
         }},
        {View::kSnapToGridCommand,
         [](QPainter& p) {
             for (int y = 2; y < 16; y += 4)
                 for (int x = 2; x < 16; x += 4)
                     p.fillRect(QRectF(x, y, 1.5, 1.5), kInk);
             p.setPen(QPen(kInk, 1));
             p.setBrush(kAccent);
             // The edges at 2.5 and 10.5 pass through the dots that start at 2 and 10, so the
             // square sits on the grid; it is painted after the dots and covers those inside it.
             p.drawRect(QRectF(2.5, 2.5, 8, 8));
         }},
        {View::kMoveUpCommand, Stack(true, false)},
        {View::kMoveDownCommand, Stack(false, false)},
        {View::kMoveToTopCommand, Stack(true, true)},
        {View::kMoveToBottomCommand, Stack(false, true)},
        {View::kAlignLeftCommand, Align(true, 2, {2, 13}, {2, 9})},
        {View::kAlignRightCommand, Align(true, 14, {3, 14}, {7, 14})},
        {View::kAlignCentresVerticallyCommand, Align(true, 8, {2, 14}, {5, 11})},
        {View::kAlignTopCommand, Align(false, 2, {2, 13}, {2, 9})},
        {View::kAlignBottomCommand, Align(false, 14, {3, 14}, {7, 14})},
        {View::kAlignCentresHorizontallyCommand, Align(false, 8, {2, 14}, {5, 11})},
        {View::kSameWidthCommand, SameSize(true, false)},
        {View::kSameHeightCommand, SameSize(false, true)},
        {View::kSameSizeCommand, SameSize(true, true)},
        {View::kSameAngleCommand,
         [](QPainter& p) {
             Line(p, 2, 14, 15, 14, kInk, 1.5);
             Line(p, 2, 14, 12, 3, kInk, 1.5);
             p.setPen(QPen(kAccent, 1.5));
             p.setBrush(Qt::NoBrush);
             // The circle's box is centred on (2, 14), where the two lines meet, with a radius of
             // 6. The slanted line rises 11 over 10, about 48 degrees, so the arc ends on it.
             // Moving that line means changing the span too.
             p.drawArc(QRectF(-4, 8, 12, 12), 0, 48 * 16);
         }},
        // The layout bar: the mask and the placing of a picture.
        {33633,
         [](QPainter& p) {
             p.fillRect(QRectF(1, 1, 14, 14), kInk);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawEllipse(QRectF(3, 2, 10, 12));
         }},
        {View::kPlaceFillCommand, Place(0)},
        {View::kPlaceFitCommand, Place(1)},
        {View::kPlaceStretchCommand, Place(2)},
        // The orientation versions.
        {33619, Orientation(true, true)},
        {33621, Orientation(true, false)},
        {33622, Orientation(false, true)},
    };
    return glyphs;
}

} // namespace commandglyphs

QPixmap CommandGlyph(UINT id, int size)
{
    const auto& glyphs = commandglyphs::Glyphs();
    const auto found = glyphs.find(id);
    // An id without a drawing must stop here, as there is no function to pass on; CommandPicture
    // hands the null pixmap on to its own callers.
    if (found == glyphs.end())
        return QPixmap();
    return GlyphPicture(size, found.value());
}
