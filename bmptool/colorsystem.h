// The viewer's access to the system's colour management: the colour folder, profile paths in
// their stored form, the installed profiles and the rendering intents.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <QStringList>

namespace diffel {

constexpr DWORD ERROR_ICM_NOT_ENABLED = 2018;

// The colour-management module: its two entry points, looked up when first needed.
struct ColorSystemModule {
    bool (*getColorDirectory)(QString& directory);
    bool (*enumColorProfiles)(QStringList& names);
};

// The module, loaded on the first call and kept; null (ERROR_ICM_NOT_ENABLED) when it is not there.
const ColorSystemModule* LoadColorSystem();
// The colour folder; false with the last error set when it cannot be asked.
bool QueryColorDirectory(QString& directory);
// The installed profiles, as names relative to the colour folders.
bool EnumInstalledProfiles(QStringList& names);

// A relative name (in the colour folder) becomes the full path; an absolute path stays. False
// and unchanged for an invalid name (ERROR_INVALID_NAME) or without a colour folder.
bool MakeProfilePathAbsolute(QString& path);
// A path inside the colour folder (any letter case) becomes relative; other absolute paths come
// back normalised; a relative one unchanged. False and unchanged on failure.
bool MakeProfilePathRelative(QString& path);

// The intent of the colour-space record for an index of the intent list; 0 outside 0 to 3.
LONG IntentToLcs(int index);

} // namespace diffel
