// exporttypes COMMONDIR: installs the shipped export-type definitions into the program's shared
// folder ("Quorbis Shared\Exports" under COMMONDIR), files already there kept, and records
// COMMONDIR as the common files folder when none is recorded yet, as an installation would.
#include "core/shellhelpers.h"
#include "exchange/export/starterexporttypes.h"
#include "platform/registry/registry.h"
#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: exporttypes COMMONDIR\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString common = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    {
        RegistryKey version(HKEY_LOCAL_MACHINE, key, RegistryKey::Mode::Create);
        if (version.readString(QStringLiteral("CommonFilesDir")).isEmpty())
            version.writeString(QStringLiteral("CommonFilesDir"), common);
    }
    const QString folder = ToLocalPath(GetCommonFilesFolder() + QStringLiteral("\\Exports"));
    QStringList written;
    QString error;
    if (!InstallStarterExportTypes(folder, &written, &error)) {
        std::fprintf(stderr, "exporttypes: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& path : written)
        std::printf("wrote %s\n", qPrintable(path));
    return 0;
}
