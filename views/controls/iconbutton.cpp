// IconButton: only the icon, centred, disabled, active while pressed, on while checked.
#include "views/controls/iconbutton.h"

#include <QPaintEvent>
#include <QPainter>

IconButton::IconButton(QWidget* parent) : QAbstractButton(parent) {}

QSize IconButton::sizeHint() const { return iconSize(); }

QIcon::Mode IconButton::PaintMode() const
{
    // The disabled test comes first, so isDown() matters only for an enabled button. The checked
    // look is chosen apart from this in PaintState, so a pressed, checked button paints Active
    // with On.
    if (!isEnabled())
        return QIcon::Disabled;
    return isDown() ? QIcon::Active : QIcon::Normal;
}

QIcon::State IconButton::PaintState() const { return isChecked() ? QIcon::On : QIcon::Off; }

void IconButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    icon().paint(&painter, event->rect(), Qt::AlignCenter, PaintMode(), PaintState());
}
