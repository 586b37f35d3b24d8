// The curve graph's grid and painting.
#include "lutctl/lutgraph.h"

#include <QPaintEvent>
#include <QPainter>

// Fits a square plot of whole quarter-inch cells into the window, then paints the grid, axes and
// edge before the owner's callback adds the curve on top. A resize recomputes the plot and the
// steps and painting only reads them, so ComputeGrid must have run before the first paint. The
// widget is marked as painting opaquely, so paintEvent has to fill the exposed area itself.
CLutGraph::CLutGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LutGraph"));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLutGraph::SetEdge(bool sunken)
{
    if (sunken == m_sunken)
        return;
    m_sunken = sunken;
    update();
}

void CLutGraph::ComputeGrid()
{
    const int w = width(), h = height();
    // The minimum of 1 keeps the divisions below valid and the grid loops of paintEvent advancing.
    m_gx = std::max(1, logicalDpiX() / 4);
    m_gy = std::max(1, logicalDpiY() / 4);
    // The smaller count serves both directions. At 96 dpi a 200 by 150 window has steps of 24 and
    // min(188 / 24, 138 / 24) = 5 cells, so the plot is 120 by 120 at (40, 15).
    const int cells = std::max(0, std::min((w - m_gx / 2) / m_gx, (h - logicalDpiY() / 8) / m_gy));
    const int pw = cells * m_gx, ph = cells * m_gy;
    m_plot = QRect((w - pw) / 2, (h - ph) / 2, pw, ph);
}

void CLutGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ComputeGrid();
}

void CLutGraph::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    const QColor shadow = palette().color(QPalette::Dark);
    const int w = width(), h = height();
    const int left = m_plot.x();
    const int bottom = m_plot.y() + m_plot.height();
    painter.setPen(QPen(shadow, 1, Qt::DotLine));
    // Stepping outwards from the axes keeps the grid aligned with the plot while it covers the
    // whole window.
    for (int x = left - m_gx; x >= 0; x -= m_gx)
        painter.drawLine(x, 0, x, h);
    for (int x = left + m_gx; x < w; x += m_gx)
        painter.drawLine(x, 0, x, h);
    for (int y = bottom - m_gy; y >= 0; y -= m_gy)
        painter.drawLine(0, y, w, y);
    for (int y = bottom + m_gy; y < h; y += m_gy)
        painter.drawLine(0, y, w, y);
    painter.setPen(QPen(shadow, 1, Qt::SolidLine));
    painter.drawLine(left, 0, left, h);
    painter.drawLine(0, bottom, w, bottom);
    if (m_sunken) {
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, w - 1, 0);
        painter.drawLine(0, 0, 0, h - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.drawLine(0, h - 1, w - 1, h - 1);
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(0, 0, w - 1, h - 1);
    }
    if (isEnabled() && m_notify)
        m_notify(painter, m_plot, rect());
}
