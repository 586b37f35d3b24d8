// CUpDownEdit: range, wrap, stepping and re-formatting of a number field.
#include "views/controls/updownedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <climits>

// Keeps the number only as the field's text: an operation parses the text, works out a new value
// and writes it back formatted. Step and Commit both go through SetValue, which wraps, refuses or
// clamps, and SetOwnText then puts the result in with m_reformat off so that SetWindowText does
// not parse it again. Typed digits go straight to QLineEdit and may leave the range until Enter or
// loss of focus commits them. A sign key replaces the whole text by way of m_pendingSign.
CUpDownEdit::CUpDownEdit(QWidget* parent) : QLineEdit(parent) {}

void CUpDownEdit::SetRange(int minimum, int maximum, int step)
{
    m_rangeOn = true;
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
}

void CUpDownEdit::SetStep(int step)
{
    // The bounds stay as they were: FormatValue and the sign keys still go by them while the range
    // is off.
    m_rangeOn = false;
    m_step = step;
}

void CUpDownEdit::SetWrap(bool wrap) { m_wrap = wrap; }

QString CUpDownEdit::FormatValue(int value) const
{
    if (m_minimum < 0 && value > 0)
        return QStringLiteral("+%1").arg(value);
    return QString::number(value);
}

int CUpDownEdit::ParseValue(const QString& text) const
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long value = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Long digit runs saturate instead of overflowing.
        if (value <= INT_MAX)
            value = value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (negative)
        value = -value;
    // The loop stops adding digits once past INT_MAX, so the value is at most about ten times that
    // and fits 64 bits; here it is cut to int.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void CUpDownEdit::SetOwnText(const QString& text)
{
    m_reformat = false;
    SetWindowText(text);
    m_reformat = true;
}

void CUpDownEdit::SetWindowText(const QString& text)
{
    // A pending sign is used up by the first call, whatever text came with it, and the lone sign
    // is not parsed, which would turn it into 0.
    if (m_pendingSign != NoSign) {
        const PendingSign sign = m_pendingSign;
        m_pendingSign = NoSign;
        setText(sign == Plus ? QStringLiteral("+") : sign == Minus ? QStringLiteral("-") : QString());
        return;
    }
    setText(text);
    if (m_reformat) {
        m_reformat = false;
        Commit(Clamp::No);
        m_reformat = true;
    }
}

void CUpDownEdit::SetValueText(int value) { SetOwnText(FormatValue(value)); }

bool CUpDownEdit::SetValue(int value, Clamp clamp)
{
    if (m_rangeOn) {
        // 64-bit arithmetic: a span of the whole int range must not overflow.
        const long long span = static_cast<long long>(m_maximum) - m_minimum + 1;
        long long v = value;
        // With wrap on and 1 to 100, the span is 100: 0 becomes 100, -1 becomes 99, and 101
        // becomes 1.
        if (v < m_minimum) {
            if (m_wrap && span > 0)
                v = m_maximum - ((static_cast<long long>(m_minimum) - v - 1) % span);
            else if (clamp == Clamp::No)
                return false;
            else
                v = m_minimum;
        }
        if (v > m_maximum) {
            if (m_wrap && span > 0)
                v = ((v - m_maximum - 1) % span) + m_minimum;
            else if (clamp == Clamp::No)
                return false;
            else
                v = m_maximum;
        }
        value = static_cast<int>(v);
    }
    const QString formatted = FormatValue(value);
    // Equal text is left alone, so the cursor and selection stay where they are.
    if (formatted != text())
        SetOwnText(formatted);
    return true;
}

bool CUpDownEdit::Step(int n)
{
    // Worked out in 64 bits and then cut to int, as n times m_step can pass the int range.
    const long long target = static_cast<long long>(GetParsedValue()) + static_cast<long long>(n) * m_step;
    const int value = static_cast<int>(qBound<long long>(INT_MIN, target, INT_MAX));
    if (!SetValue(value, Clamp::No))
        return false;
    repaint();
    return true;
}

void CUpDownEdit::Commit(Clamp clamp) { SetValue(GetParsedValue(), clamp); }

void CUpDownEdit::SetPendingText(PendingSign sign)
{
    m_pendingSign = sign;
    SetWindowText(QString());
}

void CUpDownEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The dialog's default button still sees the key.
        Commit(Clamp::Yes);
        event->ignore();
        return;
    case Qt::Key_Up:
        Step(1);
        return;
    case Qt::Key_Down:
        Step(-1);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    if (c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
        QLineEdit::keyPressEvent(event);
    } else if (c == QLatin1Char('+')) {
        // A sign is taken only if the range holds a number of that sign; with 1 to 100, a minus
        // does nothing.
        if (m_maximum > 0) {
            SetPendingText(Plus);
            setCursorPosition(1);
        }
    } else if (c == QLatin1Char('-')) {
        if (m_minimum < 0) {
            SetPendingText(Minus);
            setCursorPosition(1);
        }
    } else if (c == QLatin1Char('.')) {
        SetPendingText(Blank);
    } else if (c == QLatin1Char('*')) {
        Step(1);
    } else if (c == QLatin1Char('/')) {
        Step(-1);
    }
    // Every other character is swallowed.
}

void CUpDownEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CUpDownEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // With 1 to 100, a typed 250 becomes 100 here, or 50 with wrap on.
    Commit(Clamp::Yes);
}

void CUpDownEdit::wheelEvent(QWheelEvent* event)
{
    Step(event->angleDelta().y() / 120);
    event->accept();
}
