// The icon-theme pictures of the program's commands, shown on the mode tool bars and in the menus.
#pragma once

#include "platform/com/types.h"

#include <QImage>
#include <QString>
#include <vector>

// The theme name of the command's picture; empty for a command without one.
QString CommandPictureName(UINT id);

// The strip of a mode tool bar's buttons, one 16 by 15 cell per command of items (0 being a
// separator, which takes none): the command's theme picture, or where the themes have none its
// letter of letters (one per button), drawn with the running application's font.
QImage ModeButtonsBitmap(const std::vector<UINT>& items, const std::vector<const char*>& letters);
