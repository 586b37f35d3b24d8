/*
 * Runs a caller's drawing function on a scaled transparent pixmap: at size 32 one unit covers two
 * pixels.
 */
#include "views/controls/glyphpicture.h"

#include <QPainter>

QPixmap GlyphPicture(int size, const std::function<void(QPainter&)>& draw)
{
    if (size <= 0)
        return QPixmap();
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return picture;
}
