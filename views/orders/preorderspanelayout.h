// CPreOrdersPaneLayout: the split of the pre-orders page between the tree of sets and the grid:
// kept as a proportion of the page width, a pane dragged narrower than its minimum collapses, and
// the pane state lives in the profile ("Orders Frame\Pre-Orders").
#pragma once

#include "views/controls/splitter.h"

#include <QRect>
#include <QWidget>
#include <vector>

class CPreOrdersPaneLayout {
public:
    enum { TrackerMessage = 1124 };

    CPreOrdersPaneLayout();

    // Takes the children's rectangles (tree, bar, grid), the initial split and size, and reads the
    // pane state; the split is computed for rect.
    void Start(QWidget* page, const std::vector<QWidget*>& children, const QRect& rect);
    // The split for rect (the page's client rectangle when empty); false when no pane is visible.
    bool ComputeSplit(const QRect& rect, int& x) const;
    // The bar dragged to x: collapses panes narrower than their minimum; true when the split
    // then differs from x.
    bool DragTo(int x);
    // Places the children for the tracker's position (only while the page is active).
    void Apply(bool active);
    void OnTrackerMessage(std::uintptr_t wParam, std::intptr_t lParam, bool active);
    void Save() const;
    void OnSize(bool active);

    CSplitter& Tracker() { return m_tracker; }
    int Position() const;
    void SetPosition(int x);
    bool PaneVisible(int pane) const { return (m_visible & (1 << (pane - 1))) != 0; }
    int PaneWidth(int pane) const { return pane == 1 ? m_width1 : m_width2; }
    int InitialSplit() const { return m_initialSplit; }
    static int MinimumWidth();

private:
    QWidget* m_page = nullptr;
    std::vector<QWidget*> m_children;
    std::vector<QRect> m_rects;
    int m_initialSplit = 0;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    int m_visible = 3;
    int m_width1 = 0;
    int m_width2 = 0;
    CSplitter m_tracker;
};
