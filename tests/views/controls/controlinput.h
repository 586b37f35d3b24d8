// What the control tests hand to the controls: a whole-number value and a mouse move sent
// straight to a widget.
#pragma once

#include "platform/com/variant.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

inline Variant I4(LONG v)
{
    return Variant(v);
}

// A mouse move delivered straight to the widget, with the buttons held.
inline void SendMouseMove(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
