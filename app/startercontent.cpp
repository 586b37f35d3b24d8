// The starter set's installation into the profile, through the program's own settings functions.
#include "app/startercontent.h"

#include "core/pathssettings.h"
#include "core/shellhelpers.h"
#include "design/startertemplates.h"
#include "document/packages.h"
#include "platform/registry/profile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const char* const kSection = "Settings";
const char* const kEntry = "StarterTemplates";
} // namespace

QString StarterTemplatesFolder()
{
    return QDir::cleanPath(GetProgramFolder() + QStringLiteral("/../Templates"));
}

bool InstallStarterContent(const QString& folder)
{
    const QString section = QString::fromLatin1(kSection);
    const QString entry = QString::fromLatin1(kEntry);
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !GetProfileString(section, entry).isEmpty())
        return false;
    LoadPathList(PathsList::Designs);
    QStringList designs = GetPathsList(PathsList::Designs);
    bool listed = false;
    for (const QString& path : designs)
        listed = listed || QDir::cleanPath(path).compare(folder, Qt::CaseInsensitive) == 0;
    if (!listed) {
        designs << folder;
        SetPathsList(PathsList::Designs, designs);
        SavePathList(PathsList::Designs);
    }
    CPackages defaults;
    defaults.ReadProfile();
    CPackages starter;
    if (defaults.IsEmpty() && ReadStarterPriceList(folder, &starter)) {
        starter.WriteProfile();
        // The defaults already read in this process follow the profile.
        CPackages::LoadDefaults() = starter;
    }
    WriteProfileString(section, entry, folder);
    return true;
}
