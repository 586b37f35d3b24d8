// wcSliderPopup: geometry in dialog units, drawing, and the mouse and key rules of the slider.
#include "views/controls/sliderpopup.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/muldiv.h"
#include "views/controls/sliderbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionFrame>
#include <cstdlib>

// Shows a small slider under its owner's drop button and reports changes of value to the owner as
// they happen. Mouse and keys both end in SetValue, which moves the thumb and calls OnPopupValue;
// OffsetOf and ValueAt convert between values and pixels on the track. m_pressed, m_changed,
// m_moved and m_sticky together decide whether a button release closes the popup or leaves it
// open. However it closes, m_closing lets OnPopupClosed be called just once.
wcSliderPopup::wcSliderPopup(QPoint anchor, int value, int minimum, int maximum, wcSliderButton* owner,
                             bool fromKeyboard)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner),
      m_value(qBound(minimum, value, maximum)), m_minimum(minimum), m_maximum(maximum), m_sticky(fromKeyboard)
{
    // The popup deletes itself after closing, so a pointer to it has to notice that, as the
    // owner's QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int width = DialogUnitsToPixelsX(52, base);
    const int height = DialogUnitsToPixelsY(11, base);
    m_length = DialogUnitsToPixelsX(42, base);
    m_margin = (width - m_length) / 2;
    m_trackY = DialogUnitsToPixelsY(3.5, base);
    m_thumbHalf = DialogUnitsToPixelsY(5, base) / 2;
    m_thumbOffset = OffsetOf(m_value);
    setFixedSize(width, height);
    // Puts the thumb, not the left edge, at the anchor: with an anchor at 500, a margin of 10 and
    // an offset of 42, the popup starts at 448.
    move(anchor.x() - m_margin - m_thumbOffset, anchor.y());
    show();
    // Taken after the move, because the mapping depends on where the popup stands.
    m_start = mapFromGlobal(QCursor::pos());
    setFocus(Qt::PopupFocusReason);
    // Qt tells only the application object that it lost the activation; its state signal
    // reaches every window.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            Close();
    });
}

int wcSliderPopup::OffsetOf(int value) const
{
    // For a range of 0 to 100 and a track 84 long, value 50 lies 42 pixels in.
    return MulDiv(std::abs(value - m_minimum), m_length, std::abs(m_maximum - m_minimum));
}

int wcSliderPopup::ValueAt(int x) const
{
    // Positions beyond the track count as its ends, so a drag past the edge gives the minimum or
    // maximum.
    const int offset = qBound(0, x - m_margin, m_length);
    return m_minimum + MulDiv(offset, m_maximum - m_minimum, m_length);
}

void wcSliderPopup::SetValue(int value)
{
    // A value outside the range is ignored, not clamped: a step from 3 down to -2 with minimum 0
    // leaves the thumb at 3.
    if (value < m_minimum || value > m_maximum || value == m_value)
        return;
    m_value = value;
    m_thumbOffset = OffsetOf(value);
    repaint();
    if (m_owner)
        m_owner->OnPopupValue(value);
    // Tells mouseReleaseEvent that the slider has been used.
    m_changed = true;
}

void wcSliderPopup::Close()
{
    if (m_closing)
        return;
    // Set before close(), whose close event would otherwise make event() report a second time.
    m_closing = true;
    // Read now, since closing takes the focus away; the owner gets it back only if the popup had
    // it.
    const bool hadFocus = hasFocus();
    if (m_owner)
        m_owner->OnPopupClosed(m_value);
    close();
    if (hadFocus && m_owner)
        m_owner->setFocus(Qt::PopupFocusReason);
}

void wcSliderPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    const int t = m_trackY;
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawLine(m_margin, t + 1, m_margin + m_length, t + 1);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(m_margin, t, m_margin + m_length, t);
    // The thumb: apex on the track, base below; lit on the left, shaded on the right.
    const int x = m_margin + m_thumbOffset;
    const int h = m_thumbHalf;
    QPolygon thumb;
    // The base is twice as wide as the thumb is high: with h = 8 it runs from x - 8 to x + 8, 8
    // rows below the apex.
    thumb << QPoint(x, t + 2) << QPoint(x - h, t + 2 + h) << QPoint(x + h, t + 2 + h);
    painter.setBrush(pal.color(QPalette::Light));
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawPolygon(thumb);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(x + 1, t + 3, x + h - 1, t + 1 + h);
    painter.setPen(pal.color(QPalette::Button));
    painter.drawLine(x - 1, t + 3, x - h + 1, t + 1 + h);
    // The raised edge round the popup.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void wcSliderPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        // Escape closes like Enter and does not restore the starting value, which the owner has
        // already seen change.
        Close();
        return;
    case Qt::Key_End:
        SetValue(m_maximum);
        break;
    case Qt::Key_Home:
        SetValue(m_minimum);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        if (m_value > m_minimum)
            SetValue(m_value - m_step);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        if (m_value < m_maximum && m_step != 0)
            SetValue(m_value + m_step);
        break;
    default:
        break;
    }
    event->accept();
}

void wcSliderPopup::mousePressEvent(QMouseEvent* event)
{
    // Only the left button closes from outside or moves the thumb.
    if (event->button() != Qt::LeftButton)
        return;
    // A Qt popup also receives presses made outside it, so the position has to be tested.
    if (!rect().contains(event->pos())) {
        Close();
        return;
    }
    m_pressed = true;
    SetValue(ValueAt(event->pos().x()));
}

void wcSliderPopup::mouseMoveEvent(QMouseEvent* event)
{
    // The move that the opening itself produces, at the start point's x, is not a drag.
    if (!m_moved) {
        // Until the pointer leaves the starting column, moves are ignored; after that m_moved
        // stays set and this test is skipped.
        if (event->pos().x() == m_start.x())
            return;
        m_moved = true;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // A drag that began on the owner's button counts as a press here once it enters the popup.
    if (rect().contains(event->pos()))
        m_pressed = true;
    // Dragging ends the sticky state, so the coming release closes the popup.
    if (m_pressed)
        m_sticky = false;
    SetValue(ValueAt(event->pos().x()));
}

void wcSliderPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A plain click on the drop button ends here with nothing pressed or changed, and the popup
    // stays open. From then on a click on the track moves the thumb but leaves the popup open,
    // while a drag clears m_sticky and its release closes it.
    if (m_sticky || (!m_changed && !m_pressed)) {
        m_sticky = true;
        return;
    }
    Close();
}

void wcSliderPopup::mouseDoubleClickEvent(QMouseEvent*) { Close(); }

bool wcSliderPopup::event(QEvent* event)
{
    // Closing by any other road (the window system) still reports the last value.
    if (event->type() == QEvent::Close && !m_closing) {
        // Marks the popup as closing, so that a later Close() returns early and does not report
        // again.
        m_closing = true;
        if (m_owner)
            m_owner->OnPopupClosed(m_value);
    }
    return QWidget::event(event);
}
