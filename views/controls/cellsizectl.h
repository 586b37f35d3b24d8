// CCellSizeCtl: a popup grid of small squares on which the user picks a number of columns and
// rows with the mouse or the arrow keys, like a table-size picker.
#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

class QEventLoop;

class CCellSizeCtl : public QWidget {
    Q_OBJECT
public:
    CCellSizeCtl();
    ~CCellSizeCtl() override;

    // Shows the popup at the screen point and returns when it has closed; false when it cannot
    // be made. The chosen counts are then in Columns() and Rows().
    bool Track(QPoint screenPoint, QWidget* parent);
    // Shows the popup without waiting (Track's first step).
    bool Open(QPoint screenPoint, QWidget* parent);

    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    void SetColumns(int n) { m_columns = n; }
    void SetRows(int n) { m_rows = n; }
    void SetMinimum(int columns, int rows) { m_minColumns = columns, m_minRows = rows; }
    // 0 to 9: the cells' border style.
    void SetBorderStyle(int style) { m_borderStyle = style; }
    // Bit 0: grows to the left; bit 1: grows upwards.
    int Direction() const { return m_direction; }
    int ShownColumns() const { return m_shownColumns; }
    int ShownRows() const { return m_shownRows; }
    int CellWidth() const { return m_cellWidth; }
    int GapWidth() const { return m_gapWidth; }
    // The selected block in the popup's own coordinates.
    QRect SelectedBlock() const;
    bool IsOpen() const { return m_open; }
    // Changes the counts by (dc, dr) as a mouse move or arrow key does.
    void Resize(int dc, int dr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QSize WindowSize() const;
    QRect CellRect(int column, int row) const;
    void Place();

    int m_columns = 2, m_rows = 2;
    int m_minColumns = 1, m_minRows = 1;
    int m_initialColumns = 2, m_initialRows = 2;
    int m_shownColumns = 2, m_shownRows = 2;
    int m_cellWidth = 0, m_cellHeight = 0, m_gapWidth = 0, m_gapHeight = 0;
    int m_borderStyle = 0;
    int m_direction = 0;
    QPoint m_anchorCorner; // the screen corner that stays in place
    QPoint m_lastCursor;
    bool m_columnArmed = false, m_rowArmed = false;
    bool m_closeOnRelease = false;
    bool m_open = false;
    QEventLoop* m_loop = nullptr;
};
