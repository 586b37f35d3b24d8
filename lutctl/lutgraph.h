// CLutGraph: the curve graph's window: a quarter-inch grid with solid axes on the button face,
// which hands its plot rectangle to its owner to draw the curve while it is enabled.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

class CLutGraph : public QWidget {
public:
    explicit CLutGraph(QWidget* parent = nullptr);

    // The paint notification: the painter, the plot rectangle and the client rectangle.
    using PaintNotification = std::function<void(QPainter&, const QRect& plot, const QRect& client)>;
    void SetPaintNotification(PaintNotification notify) { m_notify = std::move(notify); }

    // A sunken three-dimensional edge, or a thin border.
    void SetEdge(bool sunken);
    bool SunkenEdge() const { return m_sunken; }
    QRect PlotRect() const { return m_plot; }
    int StepX() const { return m_gx; }
    int StepY() const { return m_gy; }
    // Recomputes the grid for the window's size and resolution.
    void ComputeGrid();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintNotification m_notify;
    QRect m_plot;
    int m_gx = 0;
    int m_gy = 0;
    bool m_sunken = false;
};
