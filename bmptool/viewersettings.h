// ViewerSettings: the viewer's values, loaded once before the frame exists and saved at exit.
#pragma once

#include "core/windowstate.h"

#include <QString>

namespace diffel {

// How the bitmap is placed in the window. Any other value paints like Stretch.
enum DisplayMode : int { DisplayFit = 0, DisplayClip = 1, DisplayStretch = 2 };

struct ViewerSettings {
    int displayMode = DisplayFit;
    bool alwaysOnTop = false;
    QString filesPath;
    QString lastFile;
    // The 44 stored bytes; a length of 0 means none.
    WindowPlacement placement = EmptyPlacement();
    bool icmEnabled = false;
    QString icmImageProfile;
    int icmIntent = 0;
    bool icmProofing = false;
    QString icmPrinterProfile;

    static WindowPlacement EmptyPlacement();
};

// The one instance of the process.
ViewerSettings& Settings();

// The profile section and its entries, in the order they are loaded and saved.
extern const char kSettingsSection[];

// From the application profile (the key and application name must be set); the rules of each
// value are applied.
void LoadSettings(ViewerSettings& settings);
void SaveSettings(const ViewerSettings& settings);

} // namespace diffel
