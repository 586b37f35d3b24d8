// The composition control's layout, coordinates, painting and cursor.
#include "views/controls/imagecompositectrl.h"

#include "document/icmsourcespace.h"
#include "output/pages/displaydevice.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "views/design/designersettings.h"
#include "zorimage/enginecalls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

using namespace zorImage;

namespace {

constexpr COLORREF kMarginGrey = RGB(194, 194, 194);
const QColor kMarginColour(194, 194, 194);

// The engine's mapping of a frame onto a pixel rectangle; frames with a rotation cannot be.
TZorRenderContext BuildDisplayMapping(const TZorFrame& frame, const QRect& pixels, double dpiX, double dpiY)
{
    // The mapping takes a left top corner and a size, which cannot express a turn, so a rotated
    // frame is refused with an exception that callers must expect.
    if (frame.rotation != 0)
        throw IllegalMappingParameter();
    const RECT device{pixels.left(), pixels.top(), pixels.right() + 1, pixels.bottom() + 1};
    // Frames are kept by their centre, so half the size is taken off to get the corner: a centre
    // of 4 and a width of 8 start at 0.
    return MakeRenderContext(frame.units, frame.cx - frame.width / 2, frame.cy - frame.height / 2, frame.width,
                             frame.height, device, dpiX, dpiY);
}

QRect QRectOf(const TZorRect& r)
{
    // QRect's right and bottom are the last pixels inside, while the engine's lie one beyond. A
    // rectangle from 10 to 110 becomes one with right() 109 and a width of 100. The same
    // difference explains the + 1 wherever a QRect goes to GDI.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

double CImageCompositeCtrl::Dpi(bool horizontal) const
{
    return m_dpi[horizontal ? 0 : 1];
}

void CImageCompositeCtrl::UpdateLayout(bool invalidate)
{
    // Until CreateEx has made the window there is nothing to lay out, and the call does nothing.
    if (!m_created)
        return;
    QRect client = rect();
    if (invalidate) {
        // Any change of layout can move or scale the composition, so no part of the kept picture
        // can be used again. A caller passing false must see to the repaint itself.
        m_stale = QRegion(client);
        update();
    }
    HDC info = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!info) {
        // Without a device context there is no resolution to measure with. The layout and the
        // prepared lists are emptied, so that no lines from an earlier window size are painted.
        m_overlays = Overlays();
        m_layout = Layout();
        m_hRuler = Ruler();
        m_vRuler = Ruler();
        m_gridMajor.clear();
        m_gridMinor.clear();
        m_cutLines1.clear();
        m_cutLines2.clear();
        return;
    }
    const int dpiX = GetDeviceCaps(info, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(info, LOGPIXELSY);
    m_dpi[0] = dpiX;
    m_dpi[1] = dpiY;
    Layout layout;
    // Rulers are an eighth of an inch thick, 12 pixels at 96 dpi, and are left out when the window
    // is smaller than that. Both start in the window's corner and share the square there.
    m_overlays.rulers = GetDesignerSettings().showRulers && client.width() >= dpiY / 8 && client.height() >= dpiX / 8;
    if (m_overlays.rulers) {
        layout.horizontalRuler = QRect(client.left(), client.top(), client.width(), dpiX / 8);
        layout.verticalRuler = QRect(client.left(), client.top(), dpiY / 8, client.height());
        client.setLeft(client.left() + dpiY / 8);
        client.setTop(client.top() + dpiX / 8);
    }
    layout.edge = client;
    QRect work = client;
    // The sunken edge takes two pixels on each side.
    if (m_borderStyle & kCtrlExClientEdge) {
        const QRect adjusted = client.adjusted(2, 2, -2, -2);
        if (adjusted.width() >= 0 && adjusted.height() >= 0)
            work = adjusted;
    }
    layout.work = work;
    // A twelfth of an inch, 8 pixels at 96 dpi, stays free on each side, so a work area 200 pixels
    // wide leaves 184. If the margins do not fit, the composition gets the whole work area.
    const int mx = dpiX / 12, my = dpiY / 12;
    layout.available = work;
    if (work.width() >= 2 * mx && work.height() >= 2 * my)
        layout.available = work.adjusted(mx, my, -mx, -my);
    layout.composition = layout.available;
    if (m_composition) {
        const TZorFrameSize size = ReadSize();
        const QRect& a = layout.available;
        const TZorFrame area{Raw0, a.left() + a.width() * 0.5, a.top() + a.height() * 0.5, double(a.width()),
                             double(a.height()), 0};
        // The size is passed in the area's own unit, because only the composition's proportions
        // matter for the fit, not its physical size.
        const TZorFrameSize fit{Raw0, size.width, size.height, 0};
        layout.composition = QRectOf(area.ScaleToFit(fit).GetBounds().GetRect());
    }
    const QRect& c = layout.composition;
    // Top and bottom margins span the full work width, left and right ones only the composition's
    // height, so the four never overlap. A margin without room becomes an invalid rectangle, which
    // paintEvent skips.
    layout.topMargin = QRect(QPoint(work.left(), work.top()), QPoint(work.right(), c.top() - 1));
    layout.leftMargin = QRect(QPoint(work.left(), c.top()), QPoint(c.left() - 1, c.bottom()));
    layout.rightMargin = QRect(QPoint(c.right() + 1, c.top()), QPoint(work.right(), c.bottom()));
    layout.bottomMargin = QRect(QPoint(work.left(), c.bottom() + 1), QPoint(work.right(), work.bottom()));
    // The layout must be stored before the builders run, since they read the composition, ruler
    // and work rectangles from m_layout.
    m_layout = layout;
    BuildRulers(info, false);
    BuildGrid(info, false);
    BuildCutMarks(false);
    DeleteDC(info);
}

FramePoint CImageCompositeCtrl::PixelToUnits(QPoint point) const
{
    const QRect& c = m_layout.composition;
    // An empty composition rectangle counts as one pixel, which avoids a division by zero.
    const double w = c.width() > 0 ? c.width() : 1, h = c.height() > 0 ? c.height() : 1;
    // Pixels are measured from the composition's corner. With a width of 8 units on 400 pixels
    // starting at 20, pixel 120 gives 8 / 400 * 100 = 2. Points outside are not clamped and can
    // give negative values.
    return FramePoint{m_size.units, m_size.width / w * (point.x() - c.left()), m_size.height / h * (point.y() - c.top())};
}

TZorRenderContext CImageCompositeCtrl::BuildRenderContext(TZorFrame* frame) const
{
    const TZorFrameSize size = ReadSize();
    const QRect& c = m_layout.composition;
    // The composition's own frame starts at its origin, so its centre is half its size.
    TZorFrame own{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
    // A composition without a physical size is one unit per pixel of its rectangle.
    if (size.units == Parent)
        own = TZorFrame{Raw1, c.width() / 2.0, c.height() / 2.0, double(c.width()), double(c.height()), 0};
    // A caller that needs only the context may pass null for the frame.
    if (frame)
        *frame = own;
    return BuildDisplayMapping(own, c, Dpi(true), Dpi(false));
}

void CImageCompositeCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture always has the window's size, so window and picture coordinates are the same. At
    // least one pixel is kept, because a QImage of size zero cannot be painted on.
    if (m_picture.size() != size())
        m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    UpdateLayout(true);
    if (m_composition)
        ReparseItems();
}

void CImageCompositeCtrl::RenderPicture(const QRegion& region)
{
    if (m_picture.size() != size())
        m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&m_picture);
    HDC dc = CreatePainterDC(&painter);
    if (!dc)
        return;
    sRgbSourceSpace srgb;
    const QRect& c = m_layout.composition;
    // Each rectangle of the region is drawn on its own, so a few small changes far apart do not
    // make the engine draw everything between them. The price is one engine pass per rectangle.
    for (const QRect& drawing : region) {
        // IntersectClipRect can only shrink the clip. Without saving and restoring around each
        // rectangle, the second would be cut by the first and mostly come out empty.
        SaveDC(dc);
        IntersectClipRect(dc, drawing.left(), drawing.top(), drawing.right() + 1, drawing.bottom() + 1);
        // White page with its grey outline.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, c.left(), c.top(), c.right() + 1, c.bottom() + 1);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        // The holes' marks go under the composition, so that what lies over a hole hides them.
        painter.save();
        painter.setClipRect(drawing);
        PaintHoles(painter);
        painter.restore();
        try {
            TZorFrame frame;
            TZorRenderContext context = BuildRenderContext(&frame);
            // The engine draws only what meets the drawing rectangle.
            context.device = RECT{drawing.left(), drawing.top(), drawing.right() + 1, drawing.bottom() + 1};
            DisplayDevice device(dc);
            TZorClip placement;
            placement.kind = 0;
            placement.frame = DefaultFrame();
            // Background images, composition and foreground images share one context and one
            // frame, so all are placed by the composition's measures. A failing call throws, which
            // also skips the images after it in this rectangle.
            auto draw = [&](IImage* image) {
                engine::Check<IImage>(device.DrawImageRect(srgb, image, &context, &frame, &placement, 2));
            };
            for (const auto& image : m_backImages)
                draw(image.Get());
            draw(m_composition.Get());
            for (const auto& image : m_frontImages)
                draw(image.Get());
        } catch (...) {
            // A failing engine leaves the rest of the paint intact.
        }
        // This stands outside the try block, so the clip is restored even when the engine fails,
        // and the next rectangle starts from a clean state.
        RestoreDC(dc, -1);
        ++m_drawnRects;
        m_drawnPixels += (long long)drawing.width() * drawing.height();
    }
    // The device context works through the painter, so it is given up before the painter draws the
    // grid itself.
    DeleteDC(dc);
    if (m_overlays.grid) {
        // Inverted marks: only the pixels drawn anew may get them.
        painter.setClipRegion(region);
        PaintGrid(painter, region.boundingRect());
    }
}

void CImageCompositeCtrl::PaintHoles(QPainter& painter)
{
    // An empty hole draws nothing of its own: its place is marked with a dashed frame and its
    // diagonals, so that it can be seen and picked without being selected.
    try {
        const int count = ItemCount();
        for (int i = 0; i < count; ++i) {
            ComPtr<IImageParseItem> item = ItemAt(i);
            // The root stands for the composition itself, not for a place inside it, so it gets no
            // mark.
            if (!item || IsRoot(item.Get()))
                continue;
            ComPtr<IImage> image;
            engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
            // An item is taken for a hole only if its image answers to IHolderImage.
            if (!image || !engine::Query<IHolderImage>(image))
                continue;
            const QRect r = PixelRectOf(item.Get());
            if (r.width() < 2 || r.height() < 2)
                continue;
            painter.setPen(QPen(QColor(200, 200, 200), 1));
            painter.drawLine(r.topLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomLeft());
            painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            // Qt's outline with a pen one pixel wide reaches one pixel past the given width and
            // height; the reduction keeps it inside the item.
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    } catch (...) {
        // Items that cannot answer leave the holes unmarked.
    }
}

void CImageCompositeCtrl::PaintEdge(QPainter& painter)
{
    const QRect& e = m_layout.edge;
    // The edge is two lines thick on each side, so below 4 pixels the lines of opposite sides
    // would overlap. The two pixels match what UpdateLayout takes off the work area.
    if (e.width() < 4 || e.height() < 4)
        return;
    const QPalette& p = palette();
    // A sunken edge: shadow and dark outside-in on the top and left, light and highlight on the
    // bottom and right.
    painter.setPen(p.color(QPalette::Mid));
    painter.drawLine(e.topLeft(), e.topRight());
    painter.drawLine(e.topLeft(), e.bottomLeft());
    painter.setPen(p.color(QPalette::Light));
    painter.drawLine(e.bottomLeft(), e.bottomRight());
    painter.drawLine(e.topRight(), e.bottomRight());
    painter.setPen(p.color(QPalette::Dark));
    painter.drawLine(e.left() + 1, e.top() + 1, e.right() - 1, e.top() + 1);
    painter.drawLine(e.left() + 1, e.top() + 1, e.left() + 1, e.bottom() - 1);
    painter.setPen(p.color(QPalette::Midlight));
    painter.drawLine(e.left() + 1, e.bottom() - 1, e.right() - 1, e.bottom() - 1);
    painter.drawLine(e.right() - 1, e.top() + 1, e.right() - 1, e.bottom() - 1);
}

void CImageCompositeCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion update = event->region();
    if (m_overlays.rulers) {
        HDC dc = CreatePainterDC(&painter);
        if (dc) {
            PaintRuler(dc, m_hRuler, m_layout.horizontalRuler, update.boundingRect(), m_hFont);
            // Painted after the horizontal ruler, so the vertical one covers the corner the two
            // share.
            PaintRuler(dc, m_vRuler, m_layout.verticalRuler, update.boundingRect(), m_vFont);
            DeleteDC(dc);
        }
    }
    if (m_borderStyle & kCtrlExClientEdge)
        PaintEdge(painter);
    // From here on Qt's drawing is confined to the work area, so neither the rubber bands nor the
    // outline can spill onto the rulers or the edge.
    painter.setClipRect(m_layout.work);
    for (const QRect* margin : {&m_layout.topMargin, &m_layout.leftMargin, &m_layout.rightMargin, &m_layout.bottomMargin})
        if (margin->isValid())
            painter.fillRect(*margin, kMarginColour);
    const QRect& c = m_layout.composition;
    if (!m_composition) {
        painter.fillRect(c, kMarginColour);
        m_stale -= update;
        return;
    }
    const QRegion drawing = update & c;
    // The engine is asked only for pixels that are both to be painted and stale. When a rubber
    // band passes over an unchanged picture this is empty, and the paint merely copies from
    // m_picture.
    const QRegion stale = drawing & m_stale;
    if (!stale.isEmpty()) {
        RenderPicture(stale);
    }
    // Outside the composition nothing of the picture is shown.
    m_stale -= update;
    for (const QRect& r : drawing)
        painter.drawImage(r, m_picture, r);
    // The overlays invert what is under them.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // Filling with white in XOR mode inverts the frame's area. It happens on the window, never in
    // m_picture, so hiding the marquee only takes a repaint from the kept picture.
    if (m_marqueeShown && !m_frameBand.Rect().isEmpty())
        painter.fillRect(m_frameBand.Rect(), Qt::white);
    if (m_selectBand.start != m_selectBand.end) {
        QPen dotted(Qt::white);
        dotted.setStyle(Qt::DotLine);
        painter.setPen(dotted);
        painter.setBrush(Qt::NoBrush);
        const QRect band = m_selectBand.Rect();
        painter.drawRect(band.adjusted(0, 0, 0, 0));
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (HasSelection())
        m_outline.Draw(&painter);
    // Cut marks come last and so lie over the picture, the bands and the selection outline.
    if (m_overlays.cutMarks) {
        HDC dc = CreatePainterDC(&painter);
        if (dc) {
            IntersectClipRect(dc, m_layout.work.left(), m_layout.work.top(), m_layout.work.right() + 1,
                              m_layout.work.bottom() + 1);
            PaintCutMarks(dc);
            DeleteDC(dc);
        }
    }
}

void CImageCompositeCtrl::UpdateCursor()
{
    static const Qt::CursorShape sizing[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // Handles 1 to 8 run round the outline, so opposite ones differ by 4 and share a cursor: 1 and
    // 5 both give index 0, 3 and 7 both give index 2. Other codes give -1.
    auto byHandle = [&](int code) -> int { return code >= 1 && code <= 8 ? (code - 1) % 4 : -1; };
    int resource = 0;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The order decides: the frame tool wins over everything, then a selected root, which cannot
    // be dragged, then a running track. Only when none of these applies does the mouse position
    // count.
    if (m_toolMode == ToolFrame) {
        resource = 204;
    } else if (m_outlineMode == 2 && HasSelection()) {
        resource = 203;
    } else if (m_trackState == TrackMoving) {
        shape = Qt::SizeAllCursor;
    } else if (m_trackState == TrackResizing) {
        // While resizing, the handle stored for the track is used and not a new hit test, so the
        // cursor keeps its shape even if the mouse leaves the handle.
        const int i = byHandle(m_handleCode);
        if (i < 0)
            resource = 203;
        else
            shape = sizing[i];
    } else {
        // The live mouse position is used, since key presses and the Enter event also lead here.
        // Without a selection there is no outline to hit.
        const int hit = HasSelection() ? m_outline.HitTest(mapFromGlobal(QCursor::pos())) : 0;
        const int i = byHandle(hit);
        if (i >= 0)
            shape = sizing[i];
        else if (hit == 9)
            shape = Qt::SizeAllCursor;
        else
            resource = 203;
    }
    m_cursorResource = resource;
    m_cursorShape = resource == 204 ? Qt::BitmapCursor : shape;
    if (resource == 204)
        setCursor(m_frameCursor);
    else
        setCursor(shape);
}

bool CImageCompositeCtrl::event(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        UpdateCursor();
    return QWidget::event(event);
}

// Tab and Shift+Tab are the control's own keys, not the focus chain's.
bool CImageCompositeCtrl::focusNextPrevChild(bool)
{
    // When this returns false, QWidget passes the Tab key on to keyPressEvent, where OnKeyDown
    // uses it to select the next item.
    return false;
}

void CImageCompositeCtrl::keyPressEvent(QKeyEvent* event)
{
    // Keys the control does not use go to the base class, which leaves them to the parent.
    if (!OnKeyDown(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void CImageCompositeCtrl::keyReleaseEvent(QKeyEvent* event)
{
    OnKeyUp(event->key());
    QWidget::keyReleaseEvent(event);
}

void CImageCompositeCtrl::OnKeyUp(int key)
{
    if (key == Qt::Key_Control)
        UpdateCursor();
}

bool CImageCompositeCtrl::OnKeyDown(int key, Qt::KeyboardModifiers keys)
{
    switch (key) {
    case Qt::Key_Control:
        UpdateCursor();
        // Ctrl only refreshes the cursor here. Returning false lets the key travel on as if it had
        // not been handled.
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt reports Shift+Tab as a key of its own, so Shift is added to make sure SelectNextItem
        // sees the backward direction.
        SelectNextItem(key == Qt::Key_Backtab ? keys | Qt::ShiftModifier : keys);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        int dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
        int dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        // Ctrl makes the step ten times as large and Shift turns the move into a resize, so
        // Ctrl+Shift+Left calls NudgeResize(-10, 0).
        if (keys & Qt::ControlModifier) {
            dx *= 10;
            dy *= 10;
        }
        if (keys & Qt::ShiftModifier)
            NudgeResize(dx, dy);
        else
            NudgeMove(dx, dy);
        // Arrows count as handled even when the nudge has no effect, so they never reach the
        // parent.
        return true;
    }
    default:
        return false;
    }
}

void CImageCompositeCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers(), event->pos());
    else
        QWidget::mousePressEvent(event);
}

void CImageCompositeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->modifiers(), event->pos());
}

void CImageCompositeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(event->modifiers(), event->pos());
    else
        QWidget::mouseReleaseEvent(event);
}

void CImageCompositeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk();
}

void CImageCompositeCtrl::OnLButtonDblClk()
{
    // Qt sends the double click in place of the second press, so OnLButtonDown does not run for
    // it, and the flag is set here instead. The release that follows still arrives at OnLButtonUp.
    m_captured = true;
    m_user->OnDoubleClick();
}
