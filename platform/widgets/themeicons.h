// Pictures from the desktop's icon theme, with the theme scripts/setup installs (Adwaita) behind
// it where the desktop names none or lacks a picture.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The theme installed with the program: used when the desktop names no theme of its own, and for
// the pictures a desktop theme lacks.
QString FallbackIconThemeName();

// Makes the system's icon folders searchable (a platform without a desktop searches none) and
// puts the fallback theme behind the desktop's, once a run. Needs the Qt application.
void InstallIconThemes();

// The theme's picture of that name; a null icon when no theme has one.
QIcon ThemeIcon(const QString& name);
