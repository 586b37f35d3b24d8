// The viewer's settings in the profile section "Settings".
#include "bmptool/viewersettings.h"

#include "platform/registry/profile.h"

#include <algorithm>

namespace diffel {

// Moves the viewer's settings between one shared instance and a section of the application
// profile. Loading repairs or drops values that break a rule, while saving writes the fields as
// they stand, so both must use the same keys and the rules take effect at the next load.
const char kSettingsSection[] = "Settings";

namespace {
const char kDisplayMode[] = "DisplayMode";
const char kAlwaysOnTop[] = "AlwaysOnTop";
const char kFilesPath[] = "FilesPath";
const char kLastFile[] = "LastFile";
const char kWindowPlacement[] = "WindowPlacement";
const char kIcmEnabled[] = "IcmEnabled";
const char kIcmImageProfile[] = "IcmImageProfile";
const char kIcmIntent[] = "IcmIntent";
const char kIcmProofing[] = "IcmProofing";
const char kIcmPrinterProfile[] = "IcmPrinterProfile";
} // namespace

WindowPlacement ViewerSettings::EmptyPlacement()
{
    WindowPlacement none;
    none.length = 0;
    return none;
}

ViewerSettings& Settings()
{
    // Built on the first call and kept until the process ends, so a change made through the
    // reference is seen by later callers.
    static ViewerSettings settings;
    return settings;
}

void LoadSettings(ViewerSettings& s)
{
    // Out-of-range modes move to the nearest end: a stored 7 becomes 2, a stored -1 becomes 0.
    s.displayMode = std::clamp(int(GetProfileInt(kSettingsSection, kDisplayMode, DisplayFit)), 0, 2);
    s.alwaysOnTop = GetProfileInt(kSettingsSection, kAlwaysOnTop, 0) != 0;
    s.filesPath = GetProfileString(kSettingsSection, kFilesPath);
    s.lastFile = GetProfileString(kSettingsSection, kLastFile);
    QByteArray bytes;
    s.placement = ViewerSettings::EmptyPlacement();
    // Resetting again discards whatever a failed fromBytes may have left in the placement.
    if (!GetProfileBinary(kSettingsSection, kWindowPlacement, &bytes) || !WindowPlacement::fromBytes(bytes, &s.placement))
        s.placement = ViewerSettings::EmptyPlacement();
    const bool icm = GetProfileInt(kSettingsSection, kIcmEnabled, 0) != 0;
    s.icmImageProfile = GetProfileString(kSettingsSection, kIcmImageProfile).trimmed();
    // The flag counts only with a profile path, so the path is read and trimmed first; one of
    // blanks alone turns colour management off.
    s.icmEnabled = icm && !s.icmImageProfile.isEmpty();
    const int intent = int(GetProfileInt(kSettingsSection, kIcmIntent, 0));
    // Not clamped like the display mode: a stored 4 is ignored and the field keeps its earlier
    // value, 0 in a fresh instance.
    if (intent >= 0 && intent <= 3)
        s.icmIntent = intent;
    const bool proofing = GetProfileInt(kSettingsSection, kIcmProofing, 0) != 0;
    s.icmPrinterProfile = GetProfileString(kSettingsSection, kIcmPrinterProfile).trimmed();
    s.icmProofing = proofing && !s.icmPrinterProfile.isEmpty();
}

void SaveSettings(const ViewerSettings& s)
{
    // No range check here: a mode of 5 is stored as 5 and loads as 2.
    WriteProfileInt(kSettingsSection, kDisplayMode, s.displayMode);
    WriteProfileInt(kSettingsSection, kAlwaysOnTop, s.alwaysOnTop ? 1 : 0);
    WriteProfileString(kSettingsSection, kFilesPath, s.filesPath);
    WriteProfileString(kSettingsSection, kLastFile, s.lastFile);
    WriteProfileBinary(kSettingsSection, kWindowPlacement, s.placement.toBytes());
    WriteProfileInt(kSettingsSection, kIcmEnabled, s.icmEnabled ? 1 : 0);
    WriteProfileString(kSettingsSection, kIcmImageProfile, s.icmImageProfile);
    WriteProfileInt(kSettingsSection, kIcmIntent, s.icmIntent);
    WriteProfileInt(kSettingsSection, kIcmProofing, s.icmProofing ? 1 : 0);
    WriteProfileString(kSettingsSection, kIcmPrinterProfile, s.icmPrinterProfile);
}

} // namespace diffel
