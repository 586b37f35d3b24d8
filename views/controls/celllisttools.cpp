// The tool bar, focus mark and picker size that the views of cells share.
#include "views/controls/celllisttools.h"

#include "views/controls/alphatoolbar.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include <set>

// Paints four 12-pixel button pictures side by side, registers them with a view's command ids as a
// tool bar resource, and supplies the focus triangle and the picker's size limit. Registration
// draws the strip itself, so the pictures must stay in the order of the four commands in its item
// list. The set of registered ids is the one state kept between calls.
QImage CellListToolBarButtons(CellListButtons look)
{
    QImage bitmap(12 * 4, 12, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
    bitmap.fill(Qt::transparent);
    QPainter p(&bitmap);
    if (look == CellListButtons::Blue) {
        p.setPen(QColor(30, 50, 110));
        p.drawRect(1, 1, 9, 9);
        p.drawRect(13, 1, 4, 4), p.drawRect(18, 1, 4, 4), p.drawRect(13, 6, 4, 4), p.drawRect(18, 6, 4, 4);
        p.drawLine(25, 6, 34, 6), p.drawLine(29, 1, 29, 10);
        p.drawRect(38, 5, 7, 5), p.drawArc(39, 1, 5, 8, 0, 180 * 16);
        return bitmap;
    }
    p.setPen(QColor(40, 40, 40));
    // One picture per page.
    p.drawRect(2, 2, 7, 7);
    // A grid of cells.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            p.drawRect(12 + 1 + i * 5, 1 + j * 5, 4, 4);
    // The cell-size picker.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.fillRect(24 + 1 + i * 4, 1 + j * 4, 3, 3, QColor(40, 40, 40));
    // A lock.
    p.drawRect(36 + 3, 5, 6, 5);
    // Arc angles count in sixteenths of a degree: 180 * 16 is the upper half circle.
    p.drawArc(36 + 4, 1, 4, 7, 0, 180 * 16);
    return bitmap;
}

void RegisterCellListToolBar(UINT resourceId, const CellListToolBarCommands& commands, CellListButtons look)
{
    static std::set<UINT> registered;
    // A repeated id returns here, so the first call's commands and look stay in force.
    if (!registered.insert(resourceId).second)
        return;
    ToolBarResource resource;
    resource.imageWidth = 12;
    resource.imageHeight = 12;
    resource.items = {commands.arrangeOff, commands.arrangeOn, 0, commands.cellSize, commands.lockCellSize};
    resource.bitmap = CellListToolBarButtons(look);
    RegisterToolBarResource(resourceId, resource);
}

QPixmap CellListFocusMark()
{
    QPixmap mark(11, 11);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setBrush(QColor(0, 0, 160));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)}));
    return mark;
}

QSize LargestCellPickerGrid()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the fallback gives 1024 / 24 = 42 columns and 768 / 24 = 32 rows.
    const QSize area = screen ? screen->availableSize() : QSize(1024, 768);
    return QSize(qMax(1, area.width() / 24), qMax(1, area.height() / 24));
}
