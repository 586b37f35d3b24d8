// The program's colour-management settings as the job's colour profiles and the render devices
// use them: whether colour management is on, whether the screen proofs the printer, the rendering
// intent and the default profile new jobs take.
#pragma once

#include <QString>

struct ColorManagementSettings {
    bool enabled = false;
    // The screen shows what the print will look like (through the print profile).
    bool softProofing = false;
    // The colour space new jobs take: a built-in space 1-9 (1 sRGB), -1 none, or -2 with a
    // profile file's path.
    int defaultProfileId = 1;
    QString defaultProfilePath;
    // The rendering intent colour-managed drawing uses (0 perceptual, 1 relative colorimetric,
    // 2 saturation, 3 absolute colorimetric).
    int intent = 0;
};

// The settings in place; the colour settings of the application write them.
ColorManagementSettings& ColorManagement();
inline const ColorManagementSettings& GetColorManagementSettings()
{
    return ColorManagement();
}

// The profile section "Color Management": "Enabled", "SoftProofing", "Intent", "BitmapSpace",
// "BitmapSpaceStd" and "BitmapSpaceIccFile". The intent is stored as its place in the colour
// dialog's list (perceptual, saturation, relative, absolute); the default colour space as
// "BitmapSpace" -1 none, 1 a profile file, 0 a built-in space whose code is in "BitmapSpaceStd".
void LoadColorManagementSettings();
void SaveColorManagementSettings();
