// wcSliderButton: the drop button beside the text, the value it reports, and the popup it opens.
#include "views/controls/sliderbutton.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/sliderpopup.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cwchar>

// Adds a drop button to a number field and keeps the text, the reported value and a slider popup
// in agreement. Typed text arrives through textChanged in OnTextUpdate, and slider moves arrive
// from the popup in OnPopupValue; both store m_value and emit ValueChanged. OpenPopup starts the
// popup from the value in the field, and OnPopupClosed puts the button back to its normal look.
// RecalcFrame has to follow a change of side, visibility or size, because drawing, hit testing and
// the text margins rest on the rectangle it computes.
wcSliderButton::wcSliderButton(QWidget* parent) : CUpDownEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &wcSliderButton::OnTextUpdate);
    RecalcFrame();
}

wcSliderButton::~wcSliderButton()
{
    // The popup calls back into this button, so it is deleted while the button is still whole. The
    // QPointer is null if the popup has already deleted itself.
    if (m_popup)
        delete m_popup.data();
}

bool wcSliderButton::Create(Side side, QWidget* parent)
{
    if (parent) {
        // Qt hides a widget when it moves to another parent, so it has to be shown again
        // afterwards.
        setParent(parent);
        setFont(parent->font());
    }
    m_side = side;
    RecalcFrame();
    return true;
}

void DDX_wcSliderButton(bool, wcSliderButton* control, wcSliderButton::Side side)
{
    // Later calls for the same control change nothing, so a side set since the first one stays.
    if (!control || control->m_bound)
        return;
    control->m_bound = true;
    control->m_side = side;
    control->RecalcFrame();
}

void wcSliderButton::SetRange(int minimum, int maximum, EditRange editRange)
{
    m_sliderMin = minimum;
    m_sliderMax = maximum;
    // The slider's limits are set in both cases; No leaves the field's own limits as they were and
    // sets just the step.
    if (editRange == EditRange::Yes)
        CUpDownEdit::SetRange(minimum, maximum, 1);
    else
        CUpDownEdit::SetStep(1);
}

void wcSliderButton::SetPos(int value)
{
    if (value < m_sliderMin || value > m_sliderMax)
        return;
    // Stored directly, because textChanged does not fire when the text stays the same.
    m_value = value;
    SetWindowText(FormatValue(value));
}

void wcSliderButton::ShowButton(bool show)
{
    m_buttonShown = show;
    RecalcFrame();
}

void wcSliderButton::SetButtonSide(Side side)
{
    m_side = side;
    RecalcFrame();
}

int wcSliderButton::CheckValue() const
{
    const QString t = text();
    if (t == QLatin1String("+") || t == QLatin1String("-"))
        return 3;
    // The text reads whole as one integer: a number, then nothing but blanks.
    const std::wstring w = t.toStdWString();
    wchar_t* end = nullptr;
    const long number = std::wcstol(w.c_str(), &end, 10);
    // No digits were read, as with empty text or letters.
    if (end == w.c_str())
        return 2;
    // Blanks after the number are skipped, including the control characters from tab to carriage
    // return: "12 " passes, "12a" gives 2.
    while (*end == L' ' || (*end >= 9 && *end <= 13))
        ++end;
    if (*end != 0)
        return 2;
    // With a range of 0 to 100, "150" gives 1 and "50" gives 0.
    return number < m_sliderMin || number > m_sliderMax ? 1 : 0;
}

void wcSliderButton::RecalcFrame()
{
    if (!m_buttonShown) {
        m_buttonRect = QRect();
        setTextMargins(0, 0, 0, 0);
    } else {
        const int h = height();
        // The button is 8/10 as wide as it is high: a field 25 high gets a button 20 wide. The
        // text margin on that side has the same width, so the text never runs under it.
        const int w = h * 8 / 10;
        m_buttonRect = m_side == Side::Left ? QRect(0, 0, w, h) : QRect(width() - w, 0, w, h);
        setTextMargins(m_side == Side::Left ? w : 0, 0, m_side == Side::Left ? 0 : w, 0);
    }
    update();
}

void wcSliderButton::DrawButton(ButtonState state)
{
    if (!m_buttonShown)
        return;
    // A disabled field overrides whatever look the caller asked for.
    if (!isEnabled())
        state = Inactive;
    if (state == m_drawnState)
        return;
    m_drawnState = state;
    update(m_buttonRect);
}

void wcSliderButton::paintEvent(QPaintEvent* event)
{
    CUpDownEdit::paintEvent(event);
    if (!m_buttonShown || m_buttonRect.isEmpty())
        return;
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.rect = m_buttonRect;
    // Drops the flags that initFrom took from the widget, so that the arrow follows m_drawnState.
    option.state = QStyle::State_None;
    if (m_drawnState != Inactive && isEnabled())
        option.state |= QStyle::State_Enabled;
    option.state |= m_drawnState == Pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    painter.fillRect(m_buttonRect, palette().color(QPalette::Button));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void wcSliderButton::resizeEvent(QResizeEvent* event)
{
    CUpDownEdit::resizeEvent(event);
    RecalcFrame();
}

void wcSliderButton::changeEvent(QEvent* event)
{
    CUpDownEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        m_drawnState = isEnabled() ? Inactive : Normal; // force the redraw below
        DrawButton(isEnabled() ? Normal : Inactive);
    }
}

void wcSliderButton::mousePressEvent(QMouseEvent* event)
{
    if (m_buttonShown && event->button() == Qt::LeftButton && m_buttonRect.contains(event->pos())) {
        // m_tracking is set before the popup opens, since OnPopupClosed clears it. The line edit
        // does not see this press, so the caret stays put.
        m_tracking = true;
        DrawButton(Pushed);
        OpenPopup(event->pos().x(), false);
        return;
    }
    CUpDownEdit::mousePressEvent(event);
}

void wcSliderButton::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking) {
        // While the press lasts, the button looks pushed only with the pointer over it.
        DrawButton(m_buttonRect.contains(event->pos()) ? Pushed : Normal);
        return;
    }
    CUpDownEdit::mouseMoveEvent(event);
}

void wcSliderButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tracking) {
        m_tracking = false;
        DrawButton(Normal);
        return;
    }
    CUpDownEdit::mouseReleaseEvent(event);
}

void wcSliderButton::keyPressEvent(QKeyEvent* event)
{
    // The period key, or the keypad's decimal key, which some layouts give as a comma.
    const bool decimalKey =
        event->key() == Qt::Key_Period || ((event->modifiers() & Qt::KeypadModifier) && event->key() == Qt::Key_Comma);
    if ((event->modifiers() & Qt::ControlModifier) && decimalKey) {
        OpenPopup(m_buttonRect.center().x(), true);
        // The field's own handling of the key does nothing; the line edit would type it.
        event->accept();
        return;
    }
    CUpDownEdit::keyPressEvent(event);
}

void wcSliderButton::OnTextUpdate(const QString& text)
{
    const int value = ParseValue(text.left(511));
    if (value < m_sliderMin || value > m_sliderMax) {
        // m_value keeps the last value in range and ValueChanged is not emitted, so half-typed
        // numbers outside the range go unreported.
        OnOutOfRange();
        return;
    }
    m_value = value;
    emit ValueChanged(value);
}

void wcSliderButton::OpenPopup(int x, bool fromKeyboard)
{
    if (!m_buttonShown)
        return;
    const int parsed = GetParsedValue();
    const int value = qBound(m_sliderMin, parsed, m_sliderMax);
    // The field is rewritten to match the thumb: with a range of 0 to 100, a typed 150 becomes 100
    // before the popup opens.
    if (value != parsed)
        SetWindowText(FormatValue(value));
    DrawButton(Pushed);
    const int below = GetDialogBaseUnits().height / 8;
    // x follows the pointer while y follows the button. bottomLeft() is the last row inside the
    // rectangle, hence the 1; below adds one vertical dialog unit, 2 pixels for a base height of
    // 16.
    const QPoint anchor(mapToGlobal(QPoint(x, 0)).x(), mapToGlobal(m_buttonRect.bottomLeft()).y() + 1 + below);
    // An earlier popup is removed first, so a button has at most one.
    if (m_popup)
        delete m_popup.data();
    m_popup = new wcSliderPopup(anchor, value, m_sliderMin, m_sliderMax, this, fromKeyboard);
}

void wcSliderButton::OnPopupValue(int value)
{
    if (value >= m_sliderMin && value <= m_sliderMax) {
        m_value = value;
        SetWindowText(FormatValue(value));
    }
    // Draws at once instead of queueing, so the number keeps up with the thumb.
    repaint();
    emit ValueChanged(value);
}

void wcSliderButton::OnPopupClosed(int value)
{
    // The release that would end the tracking may go to the popup instead of the button, so it is
    // ended here too.
    m_tracking = false;
    DrawButton(Normal);
    emit PopupClosed(value);
}

wcUnitSliderButton::wcUnitSliderButton(const QString& unit, QWidget* parent) : wcSliderButton(parent), m_unit(unit) {}

// SetPos, OpenPopup and OnPopupValue write their text through this override, so the unit appears
// whichever way the value was set.
QString wcUnitSliderButton::FormatValue(int value) const { return wcSliderButton::FormatValue(value) + m_unit; }
