// The pre-orders page's pane layout.
#include "views/orders/preorderspanelayout.h"

#include "platform/registry/profile.h"
#include "platform/widgets/dialogunits.h"

#include <algorithm>

namespace {

// Start reads and Save writes under this one section, so the two stay in step through it.
QString Section() { return QStringLiteral("Orders Frame\\Pre-Orders"); }

// The product is formed in 64 bits and the quotient truncated: Scale(300, 800, 1000) is 240. A
// zero denominator gives -1, which ComputeSplit then clamps to the left edge.
int Scale(int n, int numerator, int denominator) { return denominator == 0 ? -1 : int(qint64(n) * numerator / denominator); }

} // namespace

CPreOrdersPaneLayout::CPreOrdersPaneLayout() : m_tracker(TrackerMessage) {}

int CPreOrdersPaneLayout::MinimumWidth()
{
    // A horizontal dialog unit is a quarter of the base width, so 50 units at a base width of 8
    // make 100 pixels. The result is worked out once and kept.
    static const int width = GetDialogBaseUnits().width * 50 / 4;
    return width;
}

int CPreOrdersPaneLayout::Position() const
{
    std::vector<int> lines;
    m_tracker.GetColumnLines(lines);
    // A tracker that has no line yet counts as a split at 0.
    return lines.empty() ? 0 : lines.front();
}

void CPreOrdersPaneLayout::SetPosition(int x) { m_tracker.SetColumnLines({x}); }

void CPreOrdersPaneLayout::Start(QWidget* page, const std::vector<QWidget*>& children, const QRect& rect)
{
    m_page = page;
    m_children = children;
    m_rects.clear();
    // These rectangles are the baseline Apply shifts from, so they have to be taken before it
    // first moves a child.
    for (QWidget* child : children)
        m_rects.push_back(child->geometry());
    m_initialSplit = m_rects.size() > 1 ? m_rects[1].center().x() : rect.width() / 2;
    m_initialWidth = rect.right() + 1;
    m_initialHeight = rect.bottom() + 1;
    const int minimum = MinimumWidth();
    // Bit 1 stands for the tree and bit 2 for the grid; a profile without the entries shows both.
    m_visible = (GetProfileInt(Section(), QStringLiteral("Pane1Visible"), 1) ? 1 : 0) |
                (GetProfileInt(Section(), QStringLiteral("Pane2Visible"), 1) ? 2 : 0);
    m_width1 = int(GetProfileInt(Section(), QStringLiteral("Pane1Width"), minimum));
    m_width2 = int(GetProfileInt(Section(), QStringLiteral("Pane2Width"), minimum));
    int x = 0;
    ComputeSplit(rect, x);
    SetPosition(x);
}

bool CPreOrdersPaneLayout::ComputeSplit(const QRect& given, int& x) const
{
    const QRect rect = given.isEmpty() && m_page ? m_page->rect() : given;
    const int width = rect.right() + 1;
    if (!(m_visible & 3)) {
        x = Scale(m_initialSplit, width, m_initialWidth);
        return false;
    }
    // The stored widths count as a proportion, not as pixels: 300 and 700 on a page 800 wide put
    // the split at 240. With the tree hidden it falls to 0, with the grid hidden to 800.
    const int total = m_width1 + m_width2;
    int n = (m_visible & 1) ? m_width1 : 0;
    if (!(m_visible & 2))
        n = total;
    x = Scale(n, width, total);
    x = std::max(rect.left(), std::min(x, width));
    return true;
}

bool CPreOrdersPaneLayout::DragTo(int p)
{
    const int width = m_page ? m_page->width() : m_initialWidth;
    p = std::max(0, std::min(p, width));
    // Widths that add up to less than the initial page, such as two minimums from an empty
    // profile, are replaced by the initial split before the drag is applied.
    if (m_width1 + m_width2 < m_initialWidth) {
        m_width1 = m_initialSplit;
        m_width2 = m_initialWidth - m_initialSplit;
        m_visible = 3;
    }
    const int minimum = MinimumWidth();
    const int total = m_width1 + m_width2;
    // A page too narrow for two minimum panes keeps the visibility it had.
    if (width >= 2 * minimum) {
        m_visible = (p >= minimum ? 1 : 0) | (width - p >= minimum ? 2 : 0);
    }
    // Hiding the grid keeps the former proportion, so showing it again brings back the old split
    // instead of a sliver.
    if (!(m_visible & 2))
        p = Scale(m_width1, width, total);
    m_width1 = Scale(p, total, width);
    m_width2 = Scale(width - p, total, width);
    int x = 0;
    ComputeSplit(QRect(0, 0, width, m_page ? m_page->height() : m_initialHeight), x);
    return x != p;
}

void CPreOrdersPaneLayout::Apply(bool active)
{
    if (!active || !m_page || m_children.size() < 3)
        return;
    const int x = Position();
    // The offsets are taken from the starting geometry, so repeated calls do not add up.
    const int dx = x - m_initialSplit;
    const int dy = m_page->height() - m_initialHeight;
    QRect tree = m_rects[0];
    tree.setRight(tree.right() + dx);
    tree.setHeight(tree.height() + dy);
    m_children[0]->setGeometry(tree);
    m_children[0]->setVisible(x > 0);
    QRect bar = m_rects[1].translated(dx, 0);
    bar.setHeight(bar.height() + dy);
    m_children[1]->setGeometry(bar);
    m_children[1]->hide();
    QRect grid = m_rects[2];
    grid.setLeft(grid.left() + dx);
    grid.setRight(m_page->width() - 1);
    grid.setHeight(grid.height() + dy);
    m_children[2]->setGeometry(grid);
    m_children[2]->setVisible(x < m_page->width());
    m_page->update();
}

void CPreOrdersPaneLayout::OnTrackerMessage(std::uintptr_t wParam, std::intptr_t lParam, bool active)
{
    if ((lParam & 0xFFFF) == 2)
        return;
    if (wParam == 0) {
        if (DragTo(Position())) {
            int x = 0;
            ComputeSplit(QRect(), x);
            SetPosition(x);
        }
    } else if (wParam == 1) {
        // This switches the grid on or off and forces the tree on, so at least one pane remains.
        if ((lParam & 0xFFFF) == 1) {
            m_visible ^= 2;
            m_visible |= 1;
        }
        int x = 0;
        ComputeSplit(QRect(), x);
        SetPosition(x);
    } else {
        return;
    }
    Apply(active);
}

void CPreOrdersPaneLayout::OnSize(bool active)
{
    if (!m_page || m_children.empty() || m_page->height() <= 0)
        return;
    int x = 0;
    // Resizing leaves the stored widths alone; the proportion does not drift with rounding,
    // however often the page changes size.
    ComputeSplit(m_page->rect(), x);
    SetPosition(x);
    Apply(active);
}

void CPreOrdersPaneLayout::Save() const
{
    WriteProfileInt(Section(), QStringLiteral("Pane1Visible"), (m_visible & 1) ? 1 : 0);
    WriteProfileInt(Section(), QStringLiteral("Pane1Width"), m_width1);
    WriteProfileInt(Section(), QStringLiteral("Pane2Visible"), (m_visible & 2) ? 1 : 0);
    WriteProfileInt(Section(), QStringLiteral("Pane2Width"), m_width2);
}
