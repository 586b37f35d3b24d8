// CRetouchPaneLayout: the split of the retouch page between the grid above and the image strip
// below: kept as a proportion of the page height, a pane dragged lower than its minimum collapses,
// and the pane state lives in the profile ("Orders Frame\Retouch").
#pragma once

#include "views/controls/splitter.h"

#include <QRect>
#include <QWidget>
#include <vector>

class CRetouchPaneLayout {
public:
    enum { TrackerMessage = 1124 };

    CRetouchPaneLayout();

    // Takes the children (grid, divider, strip) with their rectangles and the page's client
    // rectangle at creation, and reads the pane state.
    void Start(QWidget* page, const std::vector<QWidget*>& children, const QRect& rect);
    // The divider position for a client height.
    int ComputePosition(int height) const;
    // The bar dragged to p: collapses panes lower than their minimum; true when the position then
    // differs from p.
    bool DragTo(int p);
    // Places the children for the splitter's position (only while the page is current).
    void Apply(bool active);
    void OnTrackerMessage(std::uintptr_t wParam, std::intptr_t lParam, bool active);
    void OnSize(bool active);
    void Save() const;

    CSplitter& Tracker() { return m_tracker; }
    int Position() const;
    void SetPosition(int y);
    bool PaneVisible(int pane) const { return (m_visible & (1 << (pane - 1))) != 0; }
    int PaneHeight(int pane) const { return pane == 1 ? m_height1 : m_height2; }
    // 50 horizontal dialog units: the default height of each pane and the height below which a
    // dragged pane collapses.
    static int MinimumHeight();

private:
    QWidget* m_page = nullptr;
    std::vector<QWidget*> m_children;
    std::vector<QRect> m_rects;
    int m_initialSplit = 0;
    int m_initialHeight = 0;
    int m_visible = 3;
    int m_height1 = 0;
    int m_height2 = 0;
    CSplitter m_tracker;
};
