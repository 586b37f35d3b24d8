// The pictures of the program's commands, from the icon theme or the program's own, shown on the
// mode tool bars and in the menus.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

// The theme name of the command's picture; empty for a command without one.
QString CommandPictureName(UINT id);

// The command's picture size pixels square: the theme's where it has one, else the program's own;
// null for a command with neither.
QPixmap CommandPicture(UINT id, int size);

// The strip of a mode tool bar's buttons, one 16 by 15 cell per command of items (0 being a
// separator, which takes none): the command's picture, or for a command without one its letter
// of letters (one per button), drawn with the running application's font.
QImage ModeButtonsBitmap(const std::vector<UINT>& items, const std::vector<const char*>& letters);
