// CPickList: a light owner-drawn list of single-line items with separators, one selection, its
// own scroll bar and, for popup use, hot tracking and a size grip.
#pragma once

#include "platform/com/variant.h"
#include "views/common/valuetexts.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QScrollBar;

class CPickList : public QWidget {
    Q_OBJECT
public:
    // Style bits of the list's own.
    enum Style : unsigned { PLS_POPUP = 0x1, PLS_SIZEGRIP = 0x2 };

    struct Item {
        bool separator = false;
        QString text;
        Variant value;
        bool greyed = false;
    };

    explicit CPickList(QWidget* parent = nullptr, unsigned style = 0, Qt::WindowFlags flags = Qt::WindowFlags());
    ~CPickList() override;

    // Dialog templates place the list by its class name "plenthPickListCtl".
    static bool RegisterWindowClass();

    unsigned GetListStyle() const { return m_style; }
    // A null text adds a separator. Returns the new item's index.
    int AddItem(const QString* text, bool greyed = false, bool select = false);
    int AddItem(const QString& text, bool greyed = false, bool select = false) { return AddItem(&text, greyed, select); }
    void ResetContent();
    int GetCount() const { return int(m_items.size()); }
    int GetCurSel() const { return m_selection; }
    void SetCurSel(int index);
    void SelectNext();
    void SelectPrevious();
    const VARIANT& GetItemValue(int index) const;
    void SetItemValue(int index, const VARIANT& value);
    QString GetItemText(int index) const;
    bool IsSeparator(int index) const;
    bool IsGreyed(int index) const;
    int GetLineHeight() const;
    void SetLineHeight(int height);
    QRect GetItemRect(int index) const;
    int GetTopIndex() const { return m_topIndex; }
    void SetTopIndex(int index);
    void EnsureVisible(int index);
    void PageUp();
    void PageDown();
    void SetRedraw(bool on);
    // The selected item's text length plus 1 (1 when nothing is selected), and its text.
    int GetSelTextLength() const;
    QString GetSelText() const;
    // Whole lines that fit the client height.
    int VisibleLines() const;
    bool IsScrollBarShown() const { return m_scrollBarShown; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    QRect GripRect() const;

    virtual void OnItemClick(int index);
    virtual void OnItemDblClick(int index);

signals:
    void SelChange();
    void ItemClicked();
    void ItemDoubleClicked();
    void FocusGained();
    void FocusLost();

protected:
    void UpdateScrollBar();
    int ItemAt(QPoint point) const;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Scrolls the selection into view and repaints, after a move by key.
    void ShowSelection();

    unsigned m_style;
    int m_scrollBarWidth;
    int m_gripWidth;
    int m_gripHeight;
    bool m_scrollBarShown = false;
    QScrollBar* m_scrollBar = nullptr;
    bool m_resizing = false;
    QPoint m_dragStart;
    QRect m_startRect;
    bool m_redraw = true;
    std::vector<Item> m_items;
    int m_topIndex = 0;
    int m_selection = -1;
    mutable int m_lineHeight = -1;
};

// Saving reads the selected item's text into the string; loading does nothing.
void DDX_PickListText(DataExchange dx, CPickList* list, QString& text);
