// The colour-management settings and their profile section.
#include "document/colormanagement.h"

#include "platform/registry/profile.h"

namespace {

// Loading and saving share this name; entries written under another section would not be found
// again.
const QString kSection = QStringLiteral("Color Management");

// The dialog lists saturation before relative colorimetric; the list place is what is stored.
int IntentFromStored(int stored)
{
    // Stored 1 becomes intent 2 and stored 2 becomes intent 1; the swap undoes itself, so
    // IntentToStored uses the same pairs. Anything outside 1 to 3, including the -1 loading passes
    // as default, gives 0.
    switch (stored) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

int IntentToStored(int intent)
{
    switch (intent) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    // An unknown intent is stored as -1, which loads back as 0.
    default: return -1;
    }
}

// Folds the two stored numbers into one code: (0, 5) gives 5, (1, anything) gives -2, and (0, 0)
// or (0, 12) falls back to 1.
int SpaceFromStored(int space, int standard)
{
    if (space == -1)
        return -1;
    if (space == 1)
        return -2;
    if (space != 0)
        return 1;
    return standard >= 2 && standard <= 9 ? standard : 1;
}

// The inverse of SpaceFromStored: 5 is stored as (0, 5) and -2 as (1, 0). A code outside the known
// ones leaves (0, 0), which loads as 1.
void SpaceToStored(int code, int* space, int* standard)
{
    *space = 0;
    *standard = 0;
    if (code == -1)
        *space = -1;
    else if (code == -2)
        *space = 1;
    else if (code >= 1 && code <= 9)
        *standard = code;
}

} // namespace

ColorManagementSettings& ColorManagement()
{
    // Created on the first call and shared by all callers, so a change through the returned
    // reference is seen everywhere at once.
    static ColorManagementSettings settings;
    return settings;
}

void LoadColorManagementSettings()
{
    ColorManagementSettings& s = ColorManagement();
    // The current value is the default here, as for proofing and the path, so a missing entry
    // leaves it unchanged. The intent and the space instead fall back to 0 and 1.
    s.enabled = GetProfileInt(kSection, QStringLiteral("Enabled"), s.enabled ? 1 : 0) != 0;
    s.softProofing = GetProfileInt(kSection, QStringLiteral("SoftProofing"), s.softProofing ? 1 : 0) != 0;
    s.intent = IntentFromStored(int(GetProfileInt(kSection, QStringLiteral("Intent"), -1)));
    s.defaultProfileId = SpaceFromStored(int(GetProfileInt(kSection, QStringLiteral("BitmapSpace"), 0)),
                                         int(GetProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), 0)));
    s.defaultProfilePath = GetProfileString(kSection, QStringLiteral("BitmapSpaceIccFile"), s.defaultProfilePath);
}

void SaveColorManagementSettings()
{
    const ColorManagementSettings& s = ColorManagement();
    WriteProfileInt(kSection, QStringLiteral("Enabled"), s.enabled ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("SoftProofing"), s.softProofing ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("Intent"), IntentToStored(s.intent));
    int space = 0;
    int standard = 0;
    SpaceToStored(s.defaultProfileId, &space, &standard);
    WriteProfileInt(kSection, QStringLiteral("BitmapSpace"), space);
    WriteProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), standard);
    // The path is written whatever the space is, so it is kept while a built-in space is chosen.
    WriteProfileString(kSection, QStringLiteral("BitmapSpaceIccFile"), s.defaultProfilePath);
    // Values of earlier builds that nothing reads any more.
    for (const char* obsolete : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"})
        WriteProfileString(kSection, QString::fromLatin1(obsolete), QString());
}
