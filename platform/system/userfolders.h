// The user's home and desktop folders.
#pragma once

#include <QString>

// $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Desktop; empty when that folder does not exist.
QString DesktopFolder();
