// CDragFrame: bounding rectangle, grips, merged outline segments, hit tests and drawing.
#include "core/controls/dragframe.h"

#include <QPainter>
#include <algorithm>
#include <map>

namespace {
// Keeps a list of rectangles and derives from it a bounding box, nine grip squares and a list of
// one-pixel-wide segments, which drawing inverts and the hit tests query. Adding or removing a
// rectangle updates the bounding box first, then the grips, then the segments, because both are
// computed from the box. Boxes are half-open: left and top are inside, right and bottom are
// outside.
bool Inside(const CDragFrame::Box& b, QPoint p)
{
    return p.x() >= b.left && p.x() < b.right && p.y() >= b.top && p.y() < b.bottom;
}

// Intervals merged where they overlap or touch, per row (or column), ascending.
using Spans = std::map<int, std::vector<std::pair<int, int>>>;

void Add(Spans& spans, int line, int from, int to) { spans[line].emplace_back(from, to); }

// Sorting puts the intervals in order of their starts, so each one needs comparing only with the
// last merged one. {0,5}, {5,9}, {12,14} becomes {0,9}, {12,14}.
void Merge(std::vector<std::pair<int, int>>& list)
{
    std::sort(list.begin(), list.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& s : list) {
        // The maximum matters when an interval lies inside the previous one: {0,10} followed by
        // {2,4} must stay {0,10}.
        if (!merged.empty() && s.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, s.second);
        else
            merged.push_back(s);
    }
    list.swap(merged);
}
} // namespace

CDragFrame::CDragFrame(int gripStyle) : m_gripStyle(gripStyle) {}

// QRect::right() is the last column inside, so one is added to get the outside edge: QRect(10, 20,
// 5, 4) becomes {10, 20, 15, 24}.
CDragFrame::Box CDragFrame::BoxOf(const QRect& r) { return Box{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

void CDragFrame::UpdateGrips()
{
    const Box& b = m_bounding;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    // Each grip is 7 pixels wide and centred on the left column, the middle or the last column
    // inside. For left 10 and right 30 the columns are 7 to 14, 17 to 24 and 26 to 33, the last
    // centred on 29.
    const int x1l = b.left - 3, x1r = b.left + 4, x2l = cx - 3, x2r = cx + 4, x3l = b.right - 4, x3r = b.right + 3;
    const int y1t = b.top - 3, y1b = b.top + 4, y2t = cy - 3, y2b = cy + 4, y3t = b.bottom - 4, y3b = b.bottom + 3;
    // The order runs clockwise from the top left, with the centre last. HitTest, GetZone and
    // GetAnchor rely on this numbering.
    m_grips[0] = {x1l, y1t, x1r, y1b};
    m_grips[1] = {x2l, y1t, x2r, y1b};
    m_grips[2] = {x3l, y1t, x3r, y1b};
    m_grips[3] = {x3l, y2t, x3r, y2b};
    m_grips[4] = {x3l, y3t, x3r, y3b};
    m_grips[5] = {x2l, y3t, x2r, y3b};
    m_grips[6] = {x1l, y3t, x1r, y3b};
    m_grips[7] = {x1l, y2t, x1r, y2b};
    m_grips[8] = {x2l, y2t, x2r, y2b};
}

void CDragFrame::RebuildSegments()
{
    m_lines.clear();
    m_horizontal = m_vertical = 0;
    if (!m_hasBounding)
        return;
    Spans rows, columns;
    auto edges = [&](const Box& b) {
        // Rows and columns name pixels that are covered, hence the minus one for the outside edges
        // bottom and right.
        Add(rows, b.top, b.left, b.right);
        Add(rows, b.bottom - 1, b.left, b.right);
        Add(columns, b.left, b.top, b.bottom);
        Add(columns, b.right - 1, b.top, b.bottom);
    };
    // With a single rectangle the bounding edges repeat its own, and merging removes the
    // duplicates; inverting them twice would make them vanish.
    edges(m_bounding);
    for (const QRect& r : m_rects)
        edges(BoxOf(r));
    // The map iterates its keys in ascending order, which gives the segments their documented
    // order.
    for (auto& row : rows) {
        Merge(row.second);
        for (const auto& s : row.second)
            m_lines.push_back({QPoint(s.first, row.first), QPoint(s.second, row.first)});
    }
    m_horizontal = int(m_lines.size());
    for (auto& column : columns) {
        Merge(column.second);
        for (const auto& s : column.second)
            m_lines.push_back({QPoint(column.first, s.first), QPoint(column.first, s.second)});
    }
    m_vertical = int(m_lines.size()) - m_horizontal;
}

void CDragFrame::AddRect(const QRect& rect)
{
    const Box b = BoxOf(rect);
    // Rejected before any state changes, so the segments and the bounding box never see an empty
    // rectangle.
    if (b.left >= b.right || b.top >= b.bottom)
        return;
    m_rects.push_back(rect);
    // The first rectangle replaces the box instead of being united with it; the zero box would
    // otherwise stretch the result to the origin.
    if (!m_hasBounding) {
        m_bounding = b;
        m_hasBounding = true;
    } else {
        m_bounding = {std::min(m_bounding.left, b.left), std::min(m_bounding.top, b.top),
                      std::max(m_bounding.right, b.right), std::max(m_bounding.bottom, b.bottom)};
    }
    UpdateGrips();
    RebuildSegments();
}

void CDragFrame::RemoveRect(const QRect& rect)
{
    const auto it = std::find(m_rects.begin(), m_rects.end(), rect);
    if (it == m_rects.end())
        return;
    // Clearing here also guarantees that front() below has a rectangle to return.
    if (m_rects.size() == 1) {
        Clear();
        return;
    }
    m_rects.erase(it);
    // The box may shrink, so it is united afresh from the rectangles that remain.
    Box united = BoxOf(m_rects.front());
    for (const QRect& r : m_rects) {
        const Box o = BoxOf(r);
        united = {std::min(united.left, o.left), std::min(united.top, o.top), std::max(united.right, o.right),
                  std::max(united.bottom, o.bottom)};
    }
    m_bounding = united;
    UpdateGrips();
    RebuildSegments();
}

void CDragFrame::Clear()
{
    m_rects.clear();
    m_lines.clear();
    m_horizontal = m_vertical = 0;
    m_hasBounding = false;
    m_bounding = {0, 0, 0, 0};
    for (Box& g : m_grips)
        g = {0, 0, 0, 0};
}

void CDragFrame::Draw(QPainter* painter) const
{
    painter->save();
    // This mode inverts what is already there and ignores the source colour, so the black passed
    // below has no effect on the result.
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::black, 0));
    painter->setBackgroundMode(Qt::TransparentMode);
    // The end point of a segment is not drawn; each pixel is inverted once.
    for (const LINE& line : m_lines) {
        if (line.start.y() == line.end.y())
            painter->fillRect(QRect(line.start.x(), line.start.y(), line.end.x() - line.start.x(), 1), Qt::black);
        else
            painter->fillRect(QRect(line.start.x(), line.start.y(), 1, line.end.y() - line.start.y()), Qt::black);
    }
    if (m_hasBounding && (m_gripStyle == 1 || m_gripStyle == 2)) {
        // The centre grip at index 8 is not drawn, although HitTest still reports it as 9.
        for (int i = 0; i < 8; ++i) {
            const Box& g = m_grips[i];
            const int w = g.right - g.left, h = g.bottom - g.top;
            if (m_gripStyle == 1) {
                painter->fillRect(QRect(g.left, g.top, w, h), Qt::black);
                continue;
            }
            // The outline as four disjoint strips, so every pixel is inverted once and a second
            // draw erases it.
            painter->fillRect(QRect(g.left, g.top, w, 1), Qt::black);
            painter->fillRect(QRect(g.left, g.bottom - 1, w, 1), Qt::black);
            // The side strips leave out the corner pixels that the top and bottom strips cover: a
            // grip 7 high gets sides 5 high.
            painter->fillRect(QRect(g.left, g.top + 1, 1, h - 2), Qt::black);
            painter->fillRect(QRect(g.right - 1, g.top + 1, 1, h - 2), Qt::black);
        }
    }
    painter->restore();
}

int CDragFrame::HitTest(QPoint point) const
{
    if (!m_hasBounding)
        return 0;
    // Grips overlap on a small box; the lowest number wins there.
    for (int i = 0; i < 9; ++i)
        if (Inside(m_grips[i], point))
            return i + 1;
    return 0;
}

int CDragFrame::GetZone(QPoint point) const
{
    // Splits an extent into three parts, spreading the remainder symmetrically: 10 gives 3, 4, 3
    // and 11 gives 4, 3, 4. Values outside the extent fall into the nearest outer part.
    auto third = [](int low, int extent, int value) {
        const int first = low + extent / 3 + (extent % 3 == 2 ? 1 : 0);
        const int second = low + 2 * (extent / 3) + (extent % 3 != 0 ? 1 : 0);
        return value < first ? 0 : value < second ? 1 : 2;
    };
    const int column = third(m_bounding.left, m_bounding.right - m_bounding.left, point.x());
    const int row = third(m_bounding.top, m_bounding.bottom - m_bounding.top, point.y());
    static const int zones[3][3] = {{1, 2, 3}, {8, 9, 4}, {7, 6, 5}};
    return zones[row][column];
}

QPoint CDragFrame::GetAnchor(int zone) const
{
    const Box& b = m_bounding;
    // The right and bottom anchors lie on the outside edges, one pixel past the last one inside:
    // box {10, 20, 15, 24} gives (15, 24) for zone 5.
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    switch (zone) {
    case 1: return QPoint(b.left, b.top);
    case 2: return QPoint(cx, b.top);
    case 3: return QPoint(b.right, b.top);
    case 4: return QPoint(b.right, cy);
    case 5: return QPoint(b.right, b.bottom);
    case 6: return QPoint(cx, b.bottom);
    case 7: return QPoint(b.left, b.bottom);
    case 8: return QPoint(b.left, cy);
    case 9: return QPoint(cx, cy);
    default: return QPoint(0, 0);
    }
}
