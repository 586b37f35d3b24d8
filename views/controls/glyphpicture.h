// A small picture drawn by code: tool bar and panel glyphs of our own, drawn on a 16 by 16 grid and
// scaled to the size asked for, so they stay sharp on any screen.
#pragma once

#include <QPixmap>

#include <functional>

class QPainter;

// A transparent square of size pixels with draw's strokes on it (in units of a sixteenth of the
// side, antialiased); null for a size of zero or less.
QPixmap GlyphPicture(int size, const std::function<void(QPainter&)>& draw);
