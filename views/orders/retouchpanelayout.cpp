// The retouch page's pane layout.
#include "views/orders/retouchpanelayout.h"

#include "platform/registry/profile.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/muldiv.h"

#include <algorithm>

namespace {

// Turns two remembered pane heights and a pair of visibility bits into the line that divides a
// page into an upper and a lower part. The heights matter as a ratio, so the same state fits pages
// of different heights. Start must come first: it records the children's original rectangles,
// which Apply shifts, and loads the state that Save writes back. A drag or a toggle from the
// splitter changes the state, while a resize leaves it alone; both paths then place the children
// with Apply, which reads the line back from the splitter.
QString Section() { return QStringLiteral("Orders Frame\\Retouch"); }

// Scaled as the system's MulDiv does: rounded, -1 for a zero denominator.
int Scale(int n, int numerator, int denominator) { return MulDiv(n, numerator, denominator); }

} // namespace

CRetouchPaneLayout::CRetouchPaneLayout() : m_tracker(TrackerMessage) {}

int CRetouchPaneLayout::MinimumHeight() { return GetDialogBaseUnits().width * 50 / 4; }

int CRetouchPaneLayout::Position() const
{
    std::vector<int> lines;
    m_tracker.GetRowLines(lines);
    return lines.empty() ? 0 : lines.front();
}

void CRetouchPaneLayout::SetPosition(int y) { m_tracker.SetRowLines({y}); }

void CRetouchPaneLayout::Start(QWidget* page, const std::vector<QWidget*>& children, const QRect& rect)
{
    m_page = page;
    m_children = children;
    m_rects.clear();
    for (QWidget* child : children)
        m_rects.push_back(child->geometry());
    m_initialSplit = m_rects.size() > 1 ? m_rects[1].center().y() : rect.height() / 2;
    // QRect's bottom is top + height - 1, so the added 1 gives the height of a rectangle that
    // starts at 0.
    m_initialHeight = rect.bottom() + 1;
    const int minimum = MinimumHeight();
    m_visible = (GetProfileInt(Section(), QStringLiteral("Pane1Visible"), 1) ? 1 : 0) |
                (GetProfileInt(Section(), QStringLiteral("Pane2Visible"), 1) ? 2 : 0);
    m_height1 = int(GetProfileInt(Section(), QStringLiteral("Pane1Height"), minimum));
    m_height2 = int(GetProfileInt(Section(), QStringLiteral("Pane2Height"), minimum));
    SetPosition(ComputePosition(m_initialHeight));
}

int CRetouchPaneLayout::ComputePosition(int height) const
{
    if (!(m_visible & 3))
        return Scale(m_initialSplit, height, m_initialHeight);
    // Both heights count in the total even while one pane is hidden. With 200 and 300 on a page
    // 1000 high the line is at 400; hiding the lower pane gives 1000, hiding the upper one 0.
    const int total = m_height1 + m_height2;
    int n = (m_visible & 1) ? m_height1 : 0;
    if (!(m_visible & 2))
        n = total;
    // A stored layout of no height at all gives the grid the page.
    const int y = total <= 0 ? height : Scale(n, height, total);
    return std::max(0, std::min(y, height));
}

bool CRetouchPaneLayout::DragTo(int p)
{
    const int height = m_page ? m_page->height() : m_initialHeight;
    // The splitter needs correcting whenever the bar does not end where it was dropped.
    const int given = p;
    p = std::max(0, std::min(p, height));
    // Heights that add up to less than the initial page give way to the split from creation.
    if (m_height1 + m_height2 < m_initialHeight) {
        m_height1 = m_initialSplit;
        m_height2 = m_initialHeight - m_initialSplit;
        m_visible = 3;
    }
    const int minimum = MinimumHeight();
    const int total = m_height1 + m_height2;
    // On a page lower than two minimums the flags stay as they were. Otherwise at least one bit
    // gets set: with a minimum of 100 and a height of 600, p = 40 leaves 2, and the line goes to
    // 0.
    if (height >= 2 * minimum)
        m_visible = (p >= minimum ? 1 : 0) | (height - p >= minimum ? 2 : 0);
    // Collapsing the lower pane puts p back to the former proportion, so showing it again restores
    // the earlier split.
    if (!(m_visible & 2))
        p = Scale(m_height1, height, total);
    m_height1 = Scale(p, total, height);
    m_height2 = Scale(height - p, total, height);
    return ComputePosition(height) != given;
}

void CRetouchPaneLayout::Apply(bool active)
{
    if (!active || !m_page || m_children.size() < 3)
        return;
    const int y = Position();
    const int width = m_page->width();
    const int height = m_page->height();
    // The shift is applied to the rectangles from creation, not to the current geometry, so
    // repeated calls don't add up.
    const int dy = y - m_initialSplit;
    m_page->setUpdatesEnabled(false);
    QRect grid = m_rects[0];
    grid.setBottom(grid.bottom() + dy);
    grid.setRight(width - 1);
    m_children[0]->setGeometry(grid);
    m_children[0]->setVisible(y > 0);
    QRect divider = m_rects[1].translated(0, dy);
    divider.setRight(width - 1);
    m_children[1]->setGeometry(divider);
    m_children[1]->hide();
    QRect strip = m_rects[2];
    strip.setTop(strip.top() + dy);
    strip.setRight(width - 1);
    strip.setBottom(height - 1);
    m_children[2]->setGeometry(strip);
    m_children[2]->setVisible(y < height);
    m_page->setUpdatesEnabled(true);
    m_page->update();
}

void CRetouchPaneLayout::OnTrackerMessage(std::uintptr_t wParam, std::intptr_t lParam, bool active)
{
    // A double click on a row line carries its line in the high word.
    int pane = int(lParam & 0xFFFF);
    if (pane == 0)
        pane = int((lParam >> 16) & 0xFFFF);
    if (pane == 2)
        return;
    const int height = m_page ? m_page->height() : m_initialHeight;
    if (wParam == 0) {
        const int p = Position();
        if (DragTo(p))
            SetPosition(ComputePosition(height));
    } else if (wParam == 1) {
        if (pane == 1) {
            // Toggling goes from 3 to 1 and back to 3; from 2 it gives 1, because the upper pane
            // is shown in either case.
            m_visible ^= 2;
            m_visible |= 1;
        }
        SetPosition(ComputePosition(height));
    } else {
        return;
    }
    Apply(active);
}

void CRetouchPaneLayout::OnSize(bool active)
{
    if (!m_page || m_children.empty() || m_page->width() <= 0)
        return;
    SetPosition(ComputePosition(m_page->height()));
    Apply(active);
}

void CRetouchPaneLayout::Save() const
{
    WriteProfileInt(Section(), QStringLiteral("Pane1Visible"), (m_visible & 1) ? 1 : 0);
    WriteProfileInt(Section(), QStringLiteral("Pane1Height"), m_height1);
    WriteProfileInt(Section(), QStringLiteral("Pane2Visible"), (m_visible & 2) ? 1 : 0);
    WriteProfileInt(Section(), QStringLiteral("Pane2Height"), m_height2);
}
