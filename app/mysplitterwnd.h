// CMySplitterWnd: the splitter of the mode frames, a grid of panes whose row heights and column
// widths are kept in the profile between runs.
#pragma once

#include <QWidget>
#include <vector>

class QSplitter;

class CMySplitterWnd : public QWidget {
    Q_OBJECT
public:
    // rows x columns panes; id is the control id that notifications carry.
    CMySplitterWnd(int rows, int columns, int id, QWidget* parent = nullptr);
    ~CMySplitterWnd() override;

    int GetRowCount() const { return int(m_rows.size()); }
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetDlgCtrlID() const { return m_id; }

    // Puts widget into the pane (taking ownership).
    void SetPane(int row, int column, QWidget* widget);
    QWidget* GetPane(int row, int column) const;

    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    // The current size (the ideal one before the first layout) and the minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;

    // Reads "Row%d Size", "Row%d Minumum", then the columns' values of section; stops at the
    // first missing value with false, keeping what it set before. Does not lay out.
    bool LoadLayout(const QString& section);
    // Writes the current and minimum size of every row and column to section.
    void SaveLayout(const QString& section) const;

    // The width of the bar between two panes, which the panes' sizes leave out.
    int GetSplitterBarSize() const;

    // Applies the ideal sizes, then tells the parent (code 1 from this splitter's id).
    virtual void RecalcLayout();

signals:
    // The notification the parent receives after every layout.
    void Notify(CMySplitterWnd* splitter, int id, int code);

private:
    struct Info {
        int ideal = 0;
        int minimum = 0;
    };
    QSplitter* RowSplitter(int row) const;
    void ColumnMoved();

    int m_id;
    std::vector<Info> m_rows;
    std::vector<Info> m_columns;
    QSplitter* m_outer;
    bool m_syncing = false;
};
