// CUpDownCtl: the two arrows stacked over the control's height.
#include "views/controls/updownctl.h"

#include <QToolButton>
#include <algorithm>

// Turns button clicks into signed steps and, once SetRange has been called, into a bounded
// position. Both clicks run through Step, which reports the raw step first and a position only
// when Bounded lets it change; SetPos and SetRange move the position silently.
CUpDownCtl::CUpDownCtl(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(1); });
}

void CUpDownCtl::SetRange(int lower, int upper)
{
    m_hasRange = true;
    m_lower = lower;
    m_upper = upper;
    m_pos = Bounded(m_pos);
}

int CUpDownCtl::Bounded(int pos) const
{
    if (!m_hasRange)
        return pos;
    // The bounds are sorted first, since std::clamp needs low <= high and lower may exceed upper.
    return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

void CUpDownCtl::SetPos(int pos)
{
    m_pos = Bounded(pos);
}

void CUpDownCtl::Step(int delta)
{
    emit DeltaPos(delta);
    if (!m_hasRange)
        return;
    // The up arrow moves towards the upper end of the range.
    const int towards = m_upper >= m_lower ? -delta : delta;
    // At 5, the up arrow (delta -1) gives 6 in a range 0 to 100, but 4 in a range 100 to 0.
    const int moved = Bounded(m_pos + towards);
    if (moved == m_pos)
        return;
    m_pos = moved;
    emit PosChanged(m_pos);
}

void CUpDownCtl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}
