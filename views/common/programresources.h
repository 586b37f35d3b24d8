// The program's own pictures, as its resources name them: PNG resources by name and icons by id.
#pragma once

#include "platform/com/types.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

// The PNG resource of that name; a null picture when the program has none.
QPixmap LoadPngResource(const QString& name);
// The icon resource of that id; a null icon when the program has none.
QIcon LoadIconResource(UINT id);
