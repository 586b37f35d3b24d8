// The colour folders and profiles of this system, as the project's colour layer keeps them.
#include "bmptool/colorsystem.h"

#include "core/colordirectory.h"
#include "platform/gdi/gditypes.h"
#include "platform/system/lasterror.h"

namespace diffel {

namespace {

bool EnumerateAll(QStringList& names)
{
    return EnumColorProfileNames(ColorProfileFilter(), names);
}

const ColorSystemModule kColorLayer = {&GetColorDirectory, &EnumerateAll};
const ColorSystemModule* g_module = nullptr;

} // namespace

const ColorSystemModule* LoadColorSystem()
{
    // The colour layer is part of the program, so the first load always finds it.
    if (!g_module)
        g_module = &kColorLayer;
    return g_module;
}

bool QueryColorDirectory(QString& directory)
{
    const ColorSystemModule* module = LoadColorSystem();
    if (!module || !module->getColorDirectory) {
        SetLastError(ERROR_ICM_NOT_ENABLED);
        return false;
    }
    QString found;
    if (!module->getColorDirectory(found)) {
        directory.clear();
        return false;
    }
    directory = found;
    return true;
}

bool EnumInstalledProfiles(QStringList& names)
{
    const ColorSystemModule* module = LoadColorSystem();
    if (!module || !module->enumColorProfiles) {
        SetLastError(ERROR_ICM_NOT_ENABLED);
        return false;
    }
    return module->enumColorProfiles(names);
}

bool MakeProfilePathAbsolute(QString& path)
{
    QString copy = path;
    const int kind = ClassifyProfilePath(copy);
    if (kind == 0) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    if (kind < 0)
        return true;
    QString directory;
    if (!QueryColorDirectory(directory))
        return false;
    if (path.isEmpty()) {
        if (!directory.isEmpty() && !directory.endsWith('/') && !directory.endsWith('\\'))
            directory += '/';
        path = directory;
        return true;
    }
    // A name found in the user's own colour folder is taken from there, as the list shows it.
    QString full = path;
    if (!MakeColorProfilePath(full))
        return false;
    path = full;
    return true;
}

bool MakeProfilePathRelative(QString& path)
{
    QString directory;
    if (!QueryColorDirectory(directory))
        return false;
    QString copy = path;
    if (!MakeColorProfileName(copy)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    path = copy;
    return true;
}

LONG IntentToLcs(int index)
{
    switch (index) {
    case 0: return LCS_GM_IMAGES;
    case 1: return LCS_GM_GRAPHICS;
    case 2: return LCS_GM_BUSINESS;
    case 3: return LCS_GM_ABS_COLORIMETRIC;
    default: return 0;
    }
}

} // namespace diffel
