// CDragFrame: the outline of a selection of several rectangles: the edges of every rectangle
// and of their bounding rectangle, merged along each row and column, with eight grip squares;
// drawn by inverting pixels so that a second drawing erases it.
#pragma once

#include <QPoint>
#include <QRect>
#include <vector>

class QPainter;

class CDragFrame {
public:
    // 1: grips inverted; 2: grips outlined; other values: no grips.
    explicit CDragFrame(int gripStyle = 1);
    // The owner switches between filled and hollow grips as its selection changes kind.
    void SetGripStyle(int gripStyle) { m_gripStyle = gripStyle; }
    int GripStyle() const { return m_gripStyle; }

    struct LINE {
        QPoint start;
        QPoint end; // not drawn
        bool operator==(const LINE& o) const { return start == o.start && end == o.end; }
    };

    // An empty rectangle (left not below right, or top not below bottom) is ignored.
    void AddRect(const QRect& rect);
    // Removes the first rectangle equal to the given one.
    void RemoveRect(const QRect& rect);
    void Clear();
    // Inverts the outline's pixels (and the grips by the grip style); drawing twice erases.
    void Draw(QPainter* painter) const;
    // 1 to 9: the first grip square containing the point; 0 for none.
    int HitTest(QPoint point) const;
    // 1 to 9: the third of the bounding rectangle the point is in, numbered as the grips.
    int GetZone(QPoint point) const;
    // The point of the bounding rectangle a grip number belongs to; (0, 0) for another number.
    QPoint GetAnchor(int zone) const;

    // Rectangles here keep Windows' form: right and bottom are outside.
    struct Box {
        int left, top, right, bottom;
        bool operator==(const Box& o) const
        {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };
    const Box& Bounding() const { return m_bounding; }
    bool HasBounding() const { return m_hasBounding; }
    // Grips 1 to 9 at indexes 0 to 8.
    const Box& Grip(int number) const { return m_grips[size_t(number - 1)]; }
    // The horizontal segments (by row, then start) and then the vertical ones.
    const std::vector<LINE>& Lines() const { return m_lines; }
    int HorizontalCount() const { return m_horizontal; }
    int VerticalCount() const { return m_vertical; }
    const std::vector<QRect>& Rects() const { return m_rects; }

private:
    static Box BoxOf(const QRect& r);
    void UpdateGrips();
    // The segments from the rectangles and the bounding rectangle: the state every add and
    // remove leaves.
    void RebuildSegments();

    int m_gripStyle;
    Box m_bounding{0, 0, 0, 0};
    bool m_hasBounding = false;
    Box m_grips[9] = {};
    std::vector<QRect> m_rects;
    std::vector<LINE> m_lines;
    int m_horizontal = 0;
    int m_vertical = 0;
};
