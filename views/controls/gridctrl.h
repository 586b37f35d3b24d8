// CGridCtrl: the typed grid on which the program's editable tables are built. Each cell holds a
// display text and a VARIANT value and has a kind that decides how the two are converted, drawn,
// edited and compared; columns carry default items and choices; what happens is reported through
// the grid's named signals, each carrying a GridNotify record.
#pragma once

#include "views/controls/griditem.h"
#include "views/controls/gridlinesums.h"
#include "views/controls/variantlabel.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <set>
#include <utility>
#include <vector>

class CGridDropTarget;
template <typename Line> struct GridLineAxis;
class CInPlaceEditor;
class CTitleTip;
class QMimeData;
class QPainter;
class QPrinter;
class QAction;
class QMenu;

// A cell position; −1, −1 for none.
struct CCellID {
    int row = -1;
    int col = -1;
    CCellID() = default;
    CCellID(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& o) const { return row == o.row && col == o.col; }
    bool operator!=(const CCellID& o) const { return !(*this == o); }
};

// A range of cells, inclusive at both ends.
struct CCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    CCellRange() = default;
    CCellRange(int r1, int c1, int r2, int c2) : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2) {}
    bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
    bool operator==(const CCellRange& o) const
    {
        return minRow == o.minRow && minCol == o.minCol && maxRow == o.maxRow && maxCol == o.maxCol;
    }
};

// The notification codes, each sent through its own signal.
enum GridNotifyCode : int {
    GVN_LBUTTONDOWN = -2,
    GVN_DBLCLK = -3,
    GVN_SELCHANGING = -100, // the focus leaves a cell
    GVN_SELCHANGED = -101,  // the focus arrives at a cell
    GVN_DELETEITEM = -103,
    GVN_BEGINLABELEDIT = -105,
    GVN_ENDLABELEDIT = -106,
    GVN_BEGINDRAG = -109,
    GVN_KEYDOWN = -120,
    GVN_ROWSELCHANGING = -123,
    GVN_ROWSELCHANGED = -124,
    GVN_SELECTIONCHANGED = -126,
    GVN_DELETEROW = -128,
    GVN_OWNERDRAW = -129,
    GVN_SORTBEGIN = -130,
    GVN_SORTEND = -131,
};

// The record of a notification: the code, the cell and a second cell; a receiver may store an
// answer in result (the sort operations return it).
struct GridNotify {
    int code = 0;
    int iRow = -1;
    int iColumn = -1;
    int iRow2 = -1;
    int iColumn2 = -1;
    long result = 0;
};

// What the print handling of a grid's owner hands to the three printing steps.
struct GridPrintInfo {
    int minPage = 1;
    int maxPage = 0;
    int currentPage = 1;
    QRect drawRect; // logical units of the page
};

// The cell on which a sort compares and the sort direction.
struct GridSortKey {
    int column;
    bool ascending;
    bool operator==(const GridSortKey& o) const { return column == o.column && ascending == o.ascending; }
};
using GridSortKeys = std::vector<GridSortKey>;

// All that a scroll bar holds, read or set at once.
struct GridScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
};

// Whether a row count includes the trailing new-entry row.
enum class NewEntry { Excluded, Included };
// Whether GetItem turns the pilcrow signs of the text back into carriage returns.
enum class LineBreaks { AsStored, Restored };
// Whether a selection change is drawn at once or by invalidation.
enum class Draw { Later, Now };
// Whether SelectRows always selects the one row.
enum class SingleRow { AsMode, Forced };

class CGridCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Clipboard commands handed to an owner's object instead of the grid's own behaviour.
    class CClipboardOps {
    public:
        virtual void Cut(CGridCtrl* grid) = 0;
        virtual void Copy(CGridCtrl* grid) = 0;
        virtual void Paste(CGridCtrl* grid) = 0;
        virtual bool UpdateCopy(CGridCtrl* grid) = 0;
        virtual bool UpdateCut(CGridCtrl* grid) = 0;
        virtual bool UpdatePaste(CGridCtrl* grid) = 0;
        virtual ~CClipboardOps() = default;
    };

    enum MouseMode {
        MOUSE_NOTHING = 0,
        MOUSE_SELECT_ALL = 1,
        MOUSE_SELECT_COL = 2,
        MOUSE_SELECT_ROW = 3,
        MOUSE_SELECT_CELLS = 4,
        MOUSE_OVER_ROW_DIVIDE = 6,
        MOUSE_SIZING_ROW = 7,
        MOUSE_OVER_COL_DIVIDE = 8,
        MOUSE_SIZING_COL = 9,
        MOUSE_PREPARE_EDIT = 10,
        MOUSE_PREPARE_DRAG = 11,
    };

    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Makes "plenthGridCtl" known, for dialogs that place the grid by class name; the
    // constructor does the same.
    static bool RegisterWindowClass();

    // Settings.
    int GetGridLines() const { return m_nGridLines; }
    void SetGridLines(int lines);
    bool IsEditable() const { return m_bEditable; }
    void SetEditable(bool on) { m_bEditable = on; }
    bool GetDragAndDrop() const { return m_bDragAndDrop; }
    void SetDragAndDrop(bool on);
    bool GetListMode() const { return m_bListMode; }
    void SetListMode(bool on);
    bool GetSingleSelection() const { return m_bSingleSelection; }
    void SetSingleSelection(bool on) { m_bSingleSelection = on; }
    bool IsSelectable() const { return m_bEnableSelection; }
    void EnableSelection(bool on);
    bool GetHeaderSort() const { return m_bHeaderSort; }
    void SetHeaderSort(bool on);
    bool IsAutoScrolling() const { return m_nAutoScrollTimer != 0; }
    bool GetHandleTabKey() const { return m_bHandleTabKey; }
    void SetHandleTabKey(bool on) { m_bHandleTabKey = on; }
    // Qt's backing store buffers every paint; the setting is kept for the owners that set it.
    bool GetDoubleBuffering() const { return m_bDoubleBuffer; }
    void SetDoubleBuffering(bool on) { m_bDoubleBuffer = on; }
    bool GetTitleTips() const { return m_bTitleTips; }
    void SetTitleTips(bool on);
    bool GetNewEntryRow() const { return m_bNewEntryRow; }
    void SetNewEntryRow(bool on);
    bool GetNoFocusFrame() const { return m_bNoFocusFrame; }
    void SetNoFocusFrame(bool on);
    bool GetNoSelectionHighlight() const { return m_bNoSelectionHighlight; }
    void SetNoSelectionHighlight(bool on);
    bool GetEditOnKeystroke() const { return m_bEditOnKeystroke; }
    void SetEditOnKeystroke(bool on) { m_bEditOnKeystroke = on; }
    bool GetEditOnClick() const { return m_bEditOnClick; }
    void SetEditOnClick(bool on) { m_bEditOnClick = on; }
    bool GetExtendCellBackground() const { return m_bExtendCellBackground; }
    void SetExtendCellBackground(bool on);
    bool GetRowResize() const { return m_bAllowRowResize; }
    void SetRowResize(bool on) { m_bAllowRowResize = on; }
    bool GetColumnResize() const { return m_bAllowColumnResize; }
    void SetColumnResize(bool on) { m_bAllowColumnResize = on; }
    int GetResizeCaptureRange() const { return m_nResizeCaptureRange; }
    void SetResizeCaptureRange(int pixels) { m_nResizeCaptureRange = pixels; }
    int GetAutoScrollInterval() const { return m_nAutoScrollInterval; }
    void SetAutoScrollInterval(int ms) { m_nAutoScrollInterval = ms; }
    int GetWheelScrollLines() const { return m_nWheelScrollLines; }
    void SetWheelScrollLines(int lines) { m_nWheelScrollLines = lines; }
    bool GetModified() const { return m_bModified; }
    bool GetRedraw() const { return m_bAllowDraw; }
    int GetStretchMode() const { return m_nStretchMode; }
    int GetStretchColumn() const { return m_nStretchColumn; }
    int GetCellMargin() const { return m_nMargin; }
    CGridCtrl::MouseMode GetMouseMode() const { return m_MouseMode; }

    // Colours (0x00BBGGRR); ResetColours fills them from the palette.
    void ResetColours();
    COLORREF GetTextColour() const { return m_crText; }
    void SetTextColour(COLORREF c) { m_crText = c; }
    COLORREF GetTextBkColour() const { return m_crTextBk; }
    void SetTextBkColour(COLORREF c) { m_crTextBk = c; }
    COLORREF GetBkColour() const { return m_crBk; }
    void SetBkColour(COLORREF c) { m_crBk = c; }
    COLORREF GetFixedTextColour() const { return m_crFixedText; }
    void SetFixedTextColour(COLORREF c) { m_crFixedText = c; }
    COLORREF GetFixedBkColour() const { return m_crFixedBk; }
    void SetFixedBkColour(COLORREF c) { m_crFixedBk = c; }
    COLORREF GetGridColour() const { return m_crGrid; }
    void SetGridColour(COLORREF c) { m_crGrid = c; }

    // Images that cells show by index; the grid does not own the list.
    void SetImageList(const std::vector<QPixmap>* images) { m_pImageList = images; }
    const std::vector<QPixmap>* GetImageList() const { return m_pImageList; }
    // The grid takes ownership of the object.
    void SetClipboardOps(CClipboardOps* ops);
    CClipboardOps* GetClipboardOps() const { return m_pClipboardOps; }

    // Rows and columns.
    int GetRowCount(NewEntry entry = NewEntry::Excluded) const;
    bool SetRowCount(int count);
    int GetColumnCount() const { return m_nCols; }
    bool SetColumnCount(int count);
    int GetFixedRowCount() const { return m_nFixedRows; }
    bool SetFixedRowCount(int count);
    int GetFixedColumnCount() const { return m_nFixedCols; }
    bool SetFixedColumnCount(int count);
    int InsertRow(const QString* text, int index = -1);
    int InsertRow(const QString& text, int index = -1) { return InsertRow(&text, index); }
    bool DeleteRow(int row);
    void DeleteNonFixedRows();
    void DeleteAllItems();
    int GetRowHeight(int row) const;
    bool SetRowHeight(int row, int height);
    int GetColumnWidth(int col) const;
    bool SetColumnWidth(int col, int width);
    int GetDefaultRowHeight() const { return m_nDefRowHeight; }
    void SetDefaultRowHeight(int height) { m_nDefRowHeight = height; }
    int GetDefaultColumnWidth() const { return m_nDefColWidth; }
    Variant GetRowData(int row) const;
    void SetRowData(int row, const VARIANT& value);
    Variant GetColumnData(int col) const;
    void SetColumnData(int col, const VARIANT& value);
    DWORD GetColumnFlags(int col) const;
    void SetColumnFlags(int col, DWORD flags);
    void SetColumnItem(int col, const GridItem& item);
    GridItem GetColumnItem(int col) const;
    void SetColumnChoices(int col, const VariantLabels& choices);
    VariantLabels GetColumnChoices(int col) const;
    bool AutoSizeColumn(int col, int minWidth = 0);
    bool AutoSizeRow(int row, int minHeight = 0);
    void AutoSizeColumns();

    // Cells.
    bool GetItem(GridItem* item, LineBreaks lineBreaks = LineBreaks::AsStored);
    bool SetItem(const GridItem& item);
    virtual QString GetItemText(int row, int col);
    virtual Variant GetItemValue(int row, int col);
    virtual QString GetItemTextUpper(int row, int col);
    // A null text leaves the cell without text.
    virtual bool SetItemText(int row, int col, const QString* text);
    bool SetItemText(int row, int col, const QString& text) { return SetItemText(row, col, &text); }
    virtual bool SetItemValue(int row, int col, const VARIANT& value);
    QString GetStoredText(int row, int col) const;
    bool IsItemTextAbsent(int row, int col) const;
    DWORD GetItemState(int row, int col) const;
    bool SetItemState(int row, int col, DWORD state);
    bool IsItemReadOnly(int row, int col) const;
    bool SetItemReadOnly(int row, int col, bool on);
    bool SetItemNoHighlight(int row, int col, bool on);
    int GetItemKind(int row, int col) const;
    bool SetItemKind(int row, int col, int kind); // keeps the kind parameter
    bool SetItemKind(int row, int col, int kind, int param);
    DWORD GetItemFormat(int row, int col) const;
    bool SetItemFormat(int row, int col, DWORD format);
    bool SetItemEllipsis(int row, int col, int ellipsis);
    int GetItemImage(int row, int col) const;
    bool SetItemImage(int row, int col, int image);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemBkColour(int row, int col, COLORREF colour);
    COLORREF GetItemFgColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF colour);
    QFont GetItemFont(int row, int col) const;
    bool SetItemFont(int row, int col, const QFont& font);
    DWORD GetItemData(int row, int col) const;
    bool SetItemData(int row, int col, DWORD value);
    bool GetModified(int row, int col) const;
    void SetModified(bool modified = true, int row = -1, int col = -1);
    bool IsCellEditable(int row, int col) const;
    bool IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    bool IsValid(int row, int col) const;
    bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    bool IsValid(const CCellRange& range) const;
    // Returns the previous setting.
    bool SetRedraw(bool allow, bool resetScrollBars = false);
    // The grid's default font for cells; the font handler of the grid.
    void SetGridFont(const QFont& font);
    QFont GetGridFont() const { return m_font; }
    // The label of the first choice of the column whose value equals the value.
    QString GetChoiceLabel(int col, const VARIANT& value) const;

    // Geometry, drawing and scrolling.
    bool GetCellRect(int row, int col, QRect* rect) const;
    QPoint GetCellOrigin(int row, int col) const;
    bool GetTextRect(int row, int col, QRect* rect) const;
    CCellID GetCellFromPoint(QPoint point, bool allowFixed = true) const;
    bool IsCellVisible(int row, int col) const;
    CCellID GetTopLeftNonFixedCell() const;
    CCellRange GetVisibleNonFixedCellRange(QRect* rect = nullptr) const;
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    void RedrawCell(int row, int col);
    void InvalidateCell(int row, int col);
    void DrawCellNow(int row, int col);
    void RedrawRow(int row);
    void InvalidateRow(int row);
    void EnsureVisible(int row, int col);
    void ResetScrollBars();
    void StretchColumns();
    bool SetStretchColumn(int col);
    void SetStretchAllColumns();
    QSize CheckBoxSize() const;

    // Selection and focus.
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    CCellID SetFocusCell(int row, int col);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    void SetFocusRow(int row, SingleRow single = SingleRow::AsMode);
    bool EditFocusCell();
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, Draw draw = Draw::Later);
    void SetSelectedRange(const CCellRange& r, Draw draw = Draw::Later)
    {
        SetSelectedRange(r.minRow, r.minCol, r.maxRow, r.maxCol, draw);
    }
    void SetSelectedRows(int first, int last, Draw draw = Draw::Later);
    bool SelectRow(int row, bool select);
    void SelectRows(int row, int col, SingleRow single = SingleRow::AsMode);
    void SelectAllCells();
    void SelectAll(bool on);
    CCellRange GetSelectedCellRange() const;
    CCellRange GetSelectedRowRange() const;
    int GetNextSelectedRow(int row) const;
    bool IsRowSelected(int row) const { return m_SelectedRows.count(row) != 0; }
    const std::set<std::pair<int, int>>& GetSelectedCells() const { return m_SelectedCells; }
    const std::set<int>& GetSelectedRows() const { return m_SelectedRows; }
    CCellID GetSelectionStart() const { return m_SelectionStartCell; }
    void OnSelecting(const CCellID& cell);
    bool IsOverColumnDivider(QPoint point) const;
    bool IsOverRowDivider(QPoint point) const;

    // Editing, sorting, exchanging and the clipboard.
    long SortByColumn(int col, bool ascending);
    long SortByCurrentKeys();
    long SortByKeys(const GridSortKeys& keys, int firstRow = -1, int endRow = -1);
    using RowCompare = int (*)(CGridCtrl* grid, int row1, int row2, qintptr user);
    void SortRows(RowCompare compare, bool ascending, qintptr user);
    const GridSortKeys& GetSortKeys() const { return m_SortKeys; }
    int CompareCells(int col, int row1, int row2);
    static int CompareTexts(const QString& a, const QString& b, bool numericPrefix);
    static QString NumericSortKey(const QString& text);
    bool SwapRows(int row1, int row2);
    bool SwapColumns(int col1, int col2);
    // The text the copy command puts on the clipboard; empty when there is no range.
    QString CopiedText() const;
    bool PasteText(int row, int col, const QString& text);

    // Virtual operations, in the grid's order.
    virtual void CutSelectedText();
    virtual QMimeData* CopyTextFromGrid();
    virtual bool PasteTextToGrid(int row, int col, const QMimeData* mime);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual bool OnUpdateEditCopy();
    virtual bool OnUpdateEditCut();
    virtual bool OnUpdateEditPaste();
    // Cut, Copy and Paste for the mouse, enabled as the commands are; the grid's context menu.
    void AddEditCommands(QMenu* menu);
    virtual void OnEditSelectAll();
    virtual int OnBeginPrinting(QPainter* painter, GridPrintInfo* info);
    virtual void OnPrint(QPainter* painter, GridPrintInfo* info);
    virtual void OnEndPrinting(QPainter* painter, GridPrintInfo* info);
    // While a page prints: cells draw without selection, focus and drop marks.
    bool IsPrinting() const { return m_bPrinting; }
    virtual void SetScrollPos(Qt::Orientation bar, int pos);
    virtual void SetScrollRange(Qt::Orientation bar, int min, int max);
    virtual int GetScrollPos(Qt::Orientation bar) const;
    virtual std::pair<int, int> GetScrollRange(Qt::Orientation bar) const;
    virtual void ShowScrollBar(Qt::Orientation bar, bool show);
    virtual void SetScrollInfo(Qt::Orientation bar, const GridScrollInfo& info);
    virtual GridScrollInfo GetScrollInfo(Qt::Orientation bar) const;
    virtual bool IsFocusWithin() const;
    virtual void EndEditing();
    virtual void PrintColumnHeadings(QPainter* painter, GridPrintInfo* info);
    virtual void PrintHeader(QPainter* painter, GridPrintInfo* info);
    virtual void PrintFooter(QPainter* painter, GridPrintInfo* info);
    virtual QPixmap CreateDragImage(QSize* size);
    virtual void OnFixedColumnClick(const CCellID& cell);
    virtual void OnFixedRowClick(const CCellID& cell);
    virtual QSize GetCellExtent(int row, int col);
    virtual void OnEndEditCellValue(int row, int col, const VARIANT& value);
    virtual void OnEndEditCell(int row, int col, const QString& text);
    virtual void OnEditCell(int row, int col, UINT character);
    virtual void OnDraw(QPainter& painter, const QRect& clip);
    virtual bool DrawFixedCell(QPainter& painter, int row, int col, QRect rect, bool erase = false);
    virtual bool DrawCell(QPainter& painter, int row, int col, QRect rect, bool erase = false);
    virtual CGridCell* CreateCell(int row, int col);
    virtual void DestroyCell(int row, int col);
    virtual void EmptyCell(CGridCell* cell, int row, int col);
    virtual void OnRowDeleting(int row);
    virtual bool PreNotify(GridNotify& notify, long* result);

    // Prints every page on the printer; the Print command of a grid's owner.
    void Print(QPrinter* printer);

    // Drag and drop of text into the cells.
    Qt::DropAction OnGridDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point);
    Qt::DropAction OnGridDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point);
    void OnGridDragLeave();
    bool OnGridDrop(const QMimeData* mime, Qt::DropAction effect, QPoint point);
    void NotifyBeginDrag();
    CCellID GetDragOverCell() const { return m_idDragOver; }
    CTitleTip* GetTitleTip() const { return m_pTitleTip; }

    // The editor open over a cell, if any.
    QWidget* GetInPlaceEditor() const { return m_pEditor; }
    // The end-of-edit report of an editor: the cell, its text or value by mask, the end key.
    // Shift held with a Tab end key moves back.
    void OnEndInPlaceEdit(const GridItem& result, Qt::KeyboardModifiers endModifiers = Qt::NoModifier);
    // Makes the grid take an editor's report; an editor calls it before it starts, since its
    // first character may already end the edit.
    void ListenToEditor(CInPlaceEditor* editor);

signals:
    void LButtonDownNotify(GridNotify& notify);
    void DblClickNotify(GridNotify& notify);
    void FocusLeaving(GridNotify& notify);
    void FocusArrived(GridNotify& notify);
    void CellDeleting(GridNotify& notify);
    void BeginLabelEdit(GridNotify& notify);
    void EndLabelEdit(GridNotify& notify);
    void BeginDrag(GridNotify& notify);
    void KeyDownNotify(int key, quint32 modifiers);
    void RowSelectionChanging(GridNotify& notify);
    void RowSelectionChanged(GridNotify& notify);
    void SelectionChanged(GridNotify& notify);
    void RowDeleting(GridNotify& notify);
    void OwnerDraw(int row, int col, QPainter* painter, QRect rect);
    void SortBegins(GridNotify& notify);
    void SortEnded(GridNotify& notify);
    // A release of the left button on a valid cell, as a button's click reaches its owner.
    void Clicked();

protected:
    long SendNotify(int code, int row = -1, int col = -1, int row2 = -1, int col2 = -1);
    long SendNotify(int code, const CCellID& cell, const CCellID& cell2 = CCellID())
    {
        return SendNotify(code, cell.row, cell.col, cell2.row, cell2.col);
    }
    CGridCell* GetCell(int row, int col) const;
    QString StoredKindText(int row, int col, const VARIANT& value) const;
    // The own SetItemValue, not the one a subclass overrides.
    bool StoreItemValue(int row, int col, const VARIANT& value);
    void ApplyItem(CGridCell* cell, const GridItem& item);
    void ReleaseRow(int row);
    void FillBackground(QPainter& painter, const QRect& clip);
    QColor Colour(COLORREF c) const;
    int ClientWidth() const;
    int ClientHeight() const;
    QRect ClientRect() const;
    bool NextCellByKey(int key, Qt::KeyboardModifiers mods, CCellID from, CCellID* to);
    void ScrollVertical(int request);
    void ScrollHorizontal(int request);
    void OnEndEditSkip(UINT endKey, Qt::KeyboardModifiers endModifiers);
    void HandleHeaderSort(const CCellID& cell, Qt::KeyboardModifiers mods);
    void StartAutoScroll();
    void StopAutoScroll();
    // A key-down of the automatic scrolling, reported as a typed one is.
    void AutoScrollKey(int key);
    void OpenEditor(QWidget* editor);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void scrollContentsBy(int dx, int dy) override;

public:
    // The kinds of scroll step, as the bars and the keys request them.
    enum ScrollRequest { SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK, SB_TOP, SB_BOTTOM };
    void OnVScroll(int request, int trackPos = 0);
    void OnHScroll(int request, int trackPos = 0);
    // Handles a key going down as the grid's keyboard rules say; false when the key is not the
    // grid's (it then goes to the dialog).
    bool HandleKeyDown(int key, Qt::KeyboardModifiers mods);
    // One step of the automatic scrolling while the mouse selects, for a cursor at point.
    void OnAutoScroll(QPoint point);

private:
    // Before a scroll step: editing ends when the focus is elsewhere, and the title tip hides.
    void BeginScrollStep();
    // One scroll request on bar, a line down or up being lineDown or lineUp pixels (no line down
    // at 0) and a page page pixels.
    static void ScrollStep(QScrollBar* bar, int request, int trackPos, int lineDown, int lineUp, int page);
    struct RowRecord {
        int height = 0;
        Variant data;
    };
    struct ColumnRecord {
        int width = 0;
        int baseWidth = 0;
        Variant data;
        GridItem defaultItem;
        VariantLabels choices;
        DWORD flags = 0;
    };
    // The rows' heights and the columns' widths as one kind of axis, for the sums and searches
    // that run the same way along both.
    GridLineAxis<RowRecord> RowAxis() const;
    GridLineAxis<ColumnRecord> ColumnAxis() const;
    void RowChanged(int row) { m_RowSums.Changed(row); }

    std::vector<std::vector<CGridCell*>> m_RowData;
    std::vector<RowRecord> m_Rows;
    // Told of every change to a row's height or place (RowChanged).
    GridLineSums m_RowSums;
    std::vector<ColumnRecord> m_Cols;
    int m_nRows = 0;
    int m_nFixedRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;

    int m_nGridLines = GVL_BOTH;
    bool m_bEditable = true;
    bool m_bModified = false;
    bool m_bDragAndDrop = false;
    bool m_bListMode = false;
    bool m_bSingleSelection = false;
    bool m_bAllowDraw = true;
    bool m_bEnableSelection = true;
    bool m_bHeaderSort = true;
    bool m_bHandleTabKey = true;
    bool m_bDoubleBuffer = true;
    bool m_bTitleTips = true;
    int m_nStretchMode = 0;
    int m_nStretchColumn = -1;
    bool m_bNewEntryRow = false;
    bool m_bNoFocusFrame = false;
    bool m_bNoSelectionHighlight = false;
    bool m_bEditOnKeystroke = true;
    bool m_bEditOnClick = false;
    bool m_bExtendCellBackground = false;
    bool m_bAllowRowResize = false;
    bool m_bAllowColumnResize = false;
    int m_nResizeCaptureRange = 3;
    int m_nAutoScrollInterval = 25;
    int m_nWheelScrollLines = 3;

    COLORREF m_crText = 0, m_crTextDisabled = 0, m_crTextBk = 0, m_crTextBkDisabled = 0, m_crBk = 0;
    COLORREF m_crFixedText = 0, m_crFixedTextDisabled = 0, m_crFixedBk = 0, m_crGrid = 0;

    QFont m_font;
    int m_nMargin = 0;
    int m_nDefColWidth = 0;
    int m_nDefRowHeight = 0;
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;

    const std::vector<QPixmap>* m_pImageList = nullptr;
    CClipboardOps* m_pClipboardOps = nullptr;

    CCellID m_idCurrentCell;
    CCellID m_SelectionStartCell;
    std::set<std::pair<int, int>> m_SelectedCells;
    std::set<int> m_SelectedRows;
    std::set<std::pair<int, int>> m_PrevSelectedCells;
    std::set<int> m_PrevSelectedRows;
    GridSortKeys m_SortKeys;

    MouseMode m_MouseMode = MOUSE_NOTHING;
    QPoint m_LeftClickDownPoint;
    CCellID m_LeftClickDownCell;
    QPoint m_LastMousePoint;
    int m_nAutoScrollTimer = 0;
    int m_nSizedIndex = -1; // the column or row that a divider drag sizes
    bool m_bResizing = false;
    bool m_bSettingFont = false;
    bool m_bCapture = false;
    Qt::KeyboardModifiers m_InputModifiers; // of the press or key that is being handled
    bool m_bPrinting = false;

    CCellID m_idDragOver;
    CTitleTip* m_pTitleTip = nullptr;
    CGridDropTarget* m_pDropTarget = nullptr;
    QPointer<QWidget> m_pEditor;

    // Printing state between the three steps.
    QFont m_PrinterFont;
    int m_nPrintCharWidth = 0;
    int m_nPrintCharHeight = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nBodyHeight = 0;
    int m_nPrintHorzRes = 0;
    int m_nPrintVertRes = 0;

    void timerEvent(QTimerEvent* event) override;
    friend class CGridDropTarget;
};
