// Registration of an installed program's servers in the user's settings store.
#include "app/installedprogram.h"

#include "core/programlayout.h"
#include "platform/com/activation.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QStringList>

namespace {
const char kInstalledSection[] = "Settings";
const char kInstalledEntry[] = "InstalledServers";
} // namespace

QStringList PrepareInstalledProgram(const ProgramLayout& layout, const QString& version)
{
    QStringList failed;
    if (!layout.installed)
        return failed;
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
                        RegistryKey::Mode::Create);
        if (key.readString(QStringLiteral("CommonFilesDir")).isEmpty())
            key.writeString(QStringLiteral("CommonFilesDir"), layout.data);
    }
    const QString stamp = layout.servers + QLatin1Char(' ') + version;
    const QString section = QString::fromLatin1(kInstalledSection);
    const QString entry = QString::fromLatin1(kInstalledEntry);
    if (GetProfileString(section, entry) == stamp)
        return failed;
    const QDir folder(layout.servers);
    const QStringList libraries =
        folder.entryList({QStringLiteral("*.so"), QStringLiteral("*.ocx")}, QDir::Files, QDir::Name);
    for (const QString& library : libraries) {
        if (FAILED(CallServerRegistration(folder.absoluteFilePath(library), ServerRegistration::Register)))
            failed << library;
    }
    if (failed.isEmpty())
        WriteProfileString(section, entry, stamp);
    return failed;
}
