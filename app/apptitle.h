// The program's title: the name of its settings key, of the Qt application, of the program in the
// usage records of the job files it saves, and the caption of its message boxes.
#pragma once

#include "platform/com/types.h"

#include <QString>

// The string-table id of the title, as the framework looks it up.
constexpr UINT AFX_IDS_APP_TITLE = 57344;

// The title (string 57344); the first call puts it in the string table.
QString ApplicationTitle();

// The product name and edition (string 101): the base caption of the main window and the caption
// of message boxes; the first call puts it in the string table.
QString ProductName();

// The application name earlier builds kept their settings under, read once at the first start
// under the title's key.
QString EarlierProfileName();
