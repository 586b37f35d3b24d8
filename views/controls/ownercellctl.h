// COwnerCellCtl: a scrolling page of equally sized cells that the owner draws, with keys, sorted
// insertion, an ordered selection, keyboard and wheel navigation and postponed drawing.
#pragma once

#include "views/controls/ownerctl.h"
#include "platform/com/variant.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

// Declares a widget that pages through a vector of cells, and the owner interface that draws those
// cells and hears about them. Paint and input come in through the base's dispatch, go to the
// owner's OnCtl methods and by default return to the overrides here; cell events likewise have a
// method on the owner and an operation on the control. The page is the run of columns times rows
// cells that starts at m_top, so scrolling comes down to moving that one index. Callers name a
// cell through CellRef, by position or by key. Postponed work waits in two containers beside a
// cell timer of its own.
class COwnerCellCtl;
class QScrollBar;

// Extends the base owner interface, so one object can step in at the raw input level or at the
// cell level. An OnCtl override that does not call its inherited version ends the event there: the
// control's own handler, and whatever cell events it would raise, are not reached.
class COwnerCellCtlOwner : public COwnerCtlOwner {
public:
    virtual void OnCellInserted(COwnerCellCtl* ctl, int index, void* data);
    // Gets only the data pointer, no index, so an owner that must know which cell went has to find
    // it from the pointer.
    virtual void OnCellDeleted(COwnerCellCtl* ctl, void* data);
    virtual bool OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode);
    virtual int OnCompareCells(COwnerCellCtl* ctl, int index1, void* data1, int index2, void* data2);
    virtual void OnCellLButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellLButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellLButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonDown(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonUp(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonDblClk(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellMouseMove(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellMouseWheel(COwnerCellCtl* ctl, int index, const QRect& cell, UINT flags, short delta, int x, int y);
    virtual void OnCellNavigateKey(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags);
    virtual void OnCellKeyUp(COwnerCellCtl* ctl, UINT key, UINT repeat, UINT flags);
    virtual void OnCellChar(COwnerCellCtl* ctl, UINT character, UINT repeat, UINT flags);
    virtual void OnCellClick(COwnerCellCtl* ctl, UINT flags, int index);
    // By default the owner's own OnCellClick, so overriding the left version covers the right.
    virtual void OnCellRClick(COwnerCellCtl* ctl, UINT flags, int index);
    virtual void OnCellActivate(COwnerCellCtl* ctl, int index);
    // By default the owner's own OnCellActivate.
    virtual void OnCellRActivate(COwnerCellCtl* ctl, int index);
    virtual void OnCellSelChanged(COwnerCellCtl* ctl, int index);
    virtual void OnCellHover(COwnerCellCtl* ctl, int index);
    virtual void OnCellTopIndexChanged(COwnerCellCtl* ctl);
    virtual void OnCellLayoutChanged(COwnerCellCtl* ctl);
};

class COwnerCellCtl : public COwnerCtl {
    Q_OBJECT
public:
    // Single bits that combine: MultipleSelection with HideScrollBar is 2 + 4 = 6. They are kept
    // in m_cellStyle, apart from the window style passed to Create.
    enum CellStyle : UINT {
        // The owner may decline a cell during a paint; it is drawn on an idle pass.
        PostponedDrawing = 1,
        // Ctrl toggles, Shift extends.
        MultipleSelection = 2,
        // The scroll bar hides while everything fits (else it is disabled).
        HideScrollBar = 4,
        // Clearing the selection is reported like any other change.
        NotifyEmptySelection = 8,
    };
    // The draw modes of OnDrawCell.
    enum DrawMode { DrawNow = 0, DrawOrDecline = 1, DrawPostponed = 2 };

    struct Cell {
        int key = 0;
        void* data = nullptr;
        Variant value;
    };
    // kind decides which of the two numbers counts. Index(7) holds index 7 and key 0, Key(7) holds
    // index -1 and key 7, so the unused field is only filler and must not be read without testing
    // kind. A default CellRef is by index with -1 and names no cell.
    struct CellRef {
        enum Kind { ByIndex = 0, ByKey = 1 };
        int kind = ByIndex;
        int index = -1;
        int key = 0;
        static CellRef Index(int i) { return {ByIndex, i, 0}; }
        static CellRef Key(int k) { return {ByKey, -1, k}; }
    };
    // A default CellPos has index -1, which is no position in the vector. Test the index for
    // "none", not the key, since key 0 is just the default value.
    struct CellPos {
        int index = -1;
        int key = 0;
    };

    COwnerCellCtl(int columns, int rows, UINT cellStyle, COwnerCellCtlOwner* owner, QWidget* parent = nullptr);
    ~COwnerCellCtl() override;

    COwnerCellCtlOwner* GetCellOwner() const { return m_owner; }
    UINT GetCellStyle() const { return m_cellStyle; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    // Read from the window style on each call, not stored, so the answer follows a later style
    // change.
    bool IsHorizontal() const { return (GetStyle() & WS_HSCROLL) != 0; }

    bool Create(UINT style, const QRect& rect, QWidget* parent, UINT id) override;
    // The base's Create calls this before it sets the parent and the geometry, so an
    // implementation cannot rely on either.
    void SetStyle(UINT style) override;
    static bool RegisterWindowClass();

    // Queries.
    int GetCellCount() const { return int(m_cells.size()); }
    int GetTopIndex() const { return m_top; }
    // Counts positions, not cells: the last page may hold fewer cells than this.
    int GetPageSize() const { return m_columns * m_rows; }
    bool CanScrollUp() const { return m_top > 0; }
    // True only if a cell lies past the page. With 3 columns and 4 rows the page is 12: at top 0,
    // 12 cells give 12 < 12, false, and 13 cells give 12 < 13, true.
    bool CanScrollDown() const { return m_top + GetPageSize() < GetCellCount(); }
    QRect GetCellRect(int position) const;
    bool IsCellVisible(const CellRef& ref) const;
    void* GetCellData(const CellRef& ref) const;
    int GetCellKey(int index) const;
    int GetCellIndex(int key) const;
    Variant GetCellValue(const CellRef& ref) const;
    int GetSelectedCount() const { return int(m_selection.size()); }
    int IsSelected(const CellRef& ref) const;
    CellPos GetFirstSelected() const;
    CellPos GetNextSelected(const CellRef& ref) const;
    int GetFocus() const { return m_focus; }
    int GetAnchor() const { return m_anchor; }
    // The client area the page covers (without the scroll bar).
    QRect ClientRect() const;
    // Hit test: the index under the point (-1 for none) and the position's rectangle.
    int CellAt(int x, int y, QRect* cell) const;

    // Changes.
    CellPos InsertCell(const CellRef& ref, void* data, const VARIANT& value);
    CellPos FindSortedPosition(void* data, const VARIANT& value);
    int SetCells(int count, void* const* data, const VARIANT* values);
    void SetCellData(const CellRef& ref, void* data);
    void DeleteCell(const CellRef& ref);
    void DeleteAllCells();
    void SwapCells(int index1, int index2);
    void SortCells();
    void SetSelected(const CellRef& ref, bool select);
    void SetCurSel(const CellRef& ref, bool ensureVisible);
    void ExtendSelection(const CellRef& ref);
    void SetTopIndex(const CellRef& ref);
    void ScrollToRow(const CellRef& ref);
    void ScrollPageUp();
    void ScrollPageDown();
    void EnsureVisible(const CellRef& ref);
    void SetGridSize(int columns, int rows);
    bool SetRedraw(bool on);
    bool IsRedrawEnabled() const { return m_redraw; }
    void InvalidateCell(const CellRef& ref);
    void RedrawCell(const CellRef& ref);
    void RedrawCellLater(const CellRef& ref, UINT delay);
    static void DrawCellFrame(QPainter& dc, const QRect& rect, bool cell, bool selected);
    // The one-pixel outline drawRect(outline.adjusted(0, 0, -1, -1)) draws with a pen of width 1:
    // filled as its four edges where the painter only moves, does not smooth and does not clip it,
    // which the painter's stroker would take many times longer for.
    static void DrawOutline(QPainter& dc, const QRect& outline, const QColor& color);

    // Pending work, for the owners and tests that watch it.
    int PendingDrawCount() const { return int(m_pendingDraws.size()); }
    // Counts distinct entries: a number put into the set twice still counts once.
    int PendingRedrawCount() const { return int(m_pendingRedraws.size()); }
    bool IsCellTimerArmed() const { return m_cellTimerId != 0; }

    // Overrides of the control base.
    void Redraw() override;
    void RedrawNow() override;
    // The base version kills the timer still pending before it starts the new one, so there is at
    // most one delayed redraw of the whole control.
    std::uintptr_t SetTimer(UINT elapse) override;
    // The painter works on the control's picture, not on the screen. In an ordinary paint, update
    // is the bounding rectangle of the invalid region while the painter is clipped to the region
    // itself, so a cell inside update may be drawn without any pixel changing. RedrawNow passes
    // the whole client area for both rectangles.
    void OnPaint(QPainter& dc, const QRect& client, const QRect& update) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnRButtonUp(UINT flags, int x, int y) override;
    void OnRButtonDblClk(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    // Here x and y are screen coordinates, unlike in the other mouse handlers, so they need
    // mapping to the widget before they are compared with cell rectangles.
    void OnMouseWheel(UINT flags, short delta, int x, int y) override;
    // key is a Windows virtual key code, already translated from Qt's. The text of the same key
    // press follows through OnChar, after this call returns.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    // character is one UTF-16 unit; a character outside the basic plane comes as two calls.
    void OnChar(UINT character, UINT repeat, UINT flags) override;
    // In the base, SubclassControl calls this after the control has taken over its place and id,
    // while Create does not.
    void Initialize() override;
    // The base constructor signs the control up with the program's event source when there is one,
    // so program events arrive here without further setup.
    void OnEvent(EventSource* source, Event* event) override;

    // The control's own operations, reached through the owner's defaults.
    virtual void OnCellInserted(int index, void* data);
    virtual void OnCellDeleted(void* data);
    virtual bool OnDrawCell(QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode);
    virtual int OnCompareCells(int index1, void* data1, int index2, void* data2);
    virtual void OnCellLButtonDown(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellLButtonUp(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellLButtonDblClk(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonDown(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonUp(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellRButtonDblClk(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellMouseMove(int index, const QRect& cell, UINT flags, int x, int y);
    virtual void OnCellMouseWheel(int index, const QRect& cell, UINT flags, short delta, int x, int y);
    virtual void OnNavigateKey(UINT key, UINT repeat, UINT flags);
    virtual void OnCellKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnCellChar(UINT character, UINT repeat, UINT flags);
    virtual void OnCellClick(UINT flags, int index);
    virtual void OnCellRClick(UINT flags, int index);
    virtual void OnCellActivate(int index);
    virtual void OnCellRActivate(int index);
    virtual void OnCellHover(int index);
    virtual void OnCellSelChanged(int index);
    virtual void OnCellTopIndexChanged();
    virtual void UpdateScrollBars();

    // The scroll handling of both bars: SB_LINEUP 0, SB_LINEDOWN 1, SB_PAGEUP 2, SB_PAGEDOWN 3,
    // SB_THUMBPOSITION 4, SB_THUMBTRACK 5.
    enum ScrollCode { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5 };
    void OnScroll(int code, int position);
    QScrollBar* VerticalBar() const { return m_vbar; }
    QScrollBar* HorizontalBar() const { return m_hbar; }

protected:
    // The base version refits the picture to the new size and marks the whole client area invalid.
    void resizeEvent(QResizeEvent* event) override;
    // The base version acts on its own redraw timer and hands any other id to OnTimer, so the cell
    // timer has to be told apart by its id.
    void timerEvent(QTimerEvent* event) override;

private:
    int Resolve(const CellRef& ref) const;
    int ResolveOrThrow(const CellRef& ref) const;
    void NotifyLayoutChanged();
    void NotifyTopIndexChanged();
    void NotifySelChanged(int index);
    void NotifyDeleted(void* data);
    bool NotifyDrawCell(QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode);
    int NotifyCompare(int index1, void* data1, int index2, void* data2);
    void DropPendingWork();
    void KillCellTimer();
    void DrawCellAtOnce(int index);
    void ShiftSelection(int from, int by);
    void PlaceScrollBars();
    void OnBarAction(QScrollBar* bar, int action);

    // Has the derived owner type, which the cell callbacks need. The base dispatches paint and
    // input through its own m_owner.
    COwnerCellCtlOwner* m_owner;
    bool m_redraw = true;
    UINT m_cellStyle;
    int m_columns;
    int m_rows;
    // Insertion and deletion shift the cells behind them, so an index names the same cell only
    // until the next change, while the key is part of the Cell and moves along with it.
    std::vector<Cell> m_cells;
    std::unordered_map<int, int> m_keyMap;
    // An ordered map: iteration runs by ascending map key, whatever the order of insertion.
    std::map<int, int> m_selection;
    int m_lastOrder = 0;
    int m_keyCounter = 0;
    int m_top = 0;
    // Like m_focus, starts at -1, which is no valid position; test it before using it as an index
    // into m_cells.
    int m_anchor = -1;
    int m_focus = -1;
    // The bar the last update used while the bar may hide: 0 horizontal, 1 vertical, -1 none.
    int m_rememberedBar = -1;
    // Holds one rectangle per map key, so assigning to a waiting entry replaces its rectangle
    // instead of queueing a second one.
    std::map<int, QRect> m_pendingDraws;
    std::set<int> m_pendingRedraws;
    // 0 while no cell timer runs, which is what IsCellTimerArmed tests. It is separate from the
    // base's m_timerId, so a cell timer and a delayed redraw of the whole control can be pending
    // together.
    int m_cellTimerId = 0;
    // Both bar pointers start as null, and VerticalBar and HorizontalBar return them as they are.
    QScrollBar* m_vbar = nullptr;
    QScrollBar* m_hbar = nullptr;
};
