// The program's own pictures of the commands the icon themes have none for: the image tools, the
// item sheet commands and the template designer's bars.
#pragma once

#include "platform/com/types.h"

#include <QPixmap>

// The command's own picture, size pixels square; null for a command without one.
QPixmap CommandGlyph(UINT id, int size);
