// The colour-management settings and their profile section.
#include "document/colormanagement.h"

#include "platform/registry/profile.h"

namespace {

const QString kSection = QStringLiteral("Color Management");

// The dialog lists saturation before relative colorimetric; the list place is what is stored.
int IntentFromStored(int stored)
{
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
    default: return -1;
    }
}

} // namespace

ColorManagementSettings& ColorManagement()
{
    static ColorManagementSettings settings;
    return settings;
}

void LoadColorManagementSettings()
{
    ColorManagementSettings& s = ColorManagement();
    s.enabled = GetProfileInt(kSection, QStringLiteral("Enabled"), s.enabled ? 1 : 0) != 0;
    s.softProofing = GetProfileInt(kSection, QStringLiteral("SoftProofing"), s.softProofing ? 1 : 0) != 0;
    s.intent = IntentFromStored(int(GetProfileInt(kSection, QStringLiteral("Intent"), -1)));
}

void SaveColorManagementSettings()
{
    const ColorManagementSettings& s = ColorManagement();
    WriteProfileInt(kSection, QStringLiteral("Enabled"), s.enabled ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("SoftProofing"), s.softProofing ? 1 : 0);
    WriteProfileInt(kSection, QStringLiteral("Intent"), IntentToStored(s.intent));
}
