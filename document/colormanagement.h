// The program's colour-management settings as the job's colour profiles use them: whether colour
// management is on and the default profile new jobs take.
#pragma once

#include <QString>

struct ColorManagementSettings {
    bool enabled = false;
    // An id of the program's profile list, 0 for none, or -2 with a profile file's path.
    int defaultProfileId = 0;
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
