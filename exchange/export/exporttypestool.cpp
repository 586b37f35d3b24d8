// exporttypes COMMONDIR: installs the shipped export-type definitions into the program's shared
// folder ("Quorbis Shared\Exports" under COMMONDIR), files already there kept, and records
// COMMONDIR as the common files folder when none is recorded yet, as an installation would.
#include "core/shellhelpers.h"
#include "exchange/export/starterexporttypes.h"
#include "platform/registry/registry.h"
#include "platform/system/paths.h"
#include "platform/system/tooloptions.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {
// Answers help and version requests, accepts exactly one folder argument and turns it into an
// absolute path. It then makes sure a common files folder is recorded, and after that asks for the
// program's shared exports folder and installs the definitions there. Files reported as written
// are listed on standard output; a failure is told on standard error and gives exit status 1.
const char kUsage[] = "usage: exporttypes COMMONDIR\n"
                      "  Installs the shipped export-type definitions into the program's shared folder\n"
                      "  (\"Quorbis Shared/Exports\" under COMMONDIR); files already there are kept.\n"
                      "  COMMONDIR is recorded as the common files folder when none is recorded yet.\n"
                      "  --help shows this text, --version the tool's version.\n"
                      "  Exit status: 0 when the definitions were installed, 1 when that failed, 2 for\n"
                      "  bad arguments.\n";
} // namespace

int main(int argc, char** argv)
{
    // Zero or more is the exit status of a request already answered; a negative number means the
    // run goes on.
    const int answered = AnswerHelpAndVersion(argc, argv, "exporttypes", kUsage, ORVANTA_VERSION);
    if (answered >= 0)
        return answered;
    // The count is tested first, so argv[1] exists when its first character is read.
    if (argc != 2 || argv[1][0] == '-')
        return RefuseArguments(kUsage);
    QCoreApplication app(argc, argv);
    // A relative folder would change its meaning with the working directory, so the absolute form
    // is what gets recorded.
    const QString common = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
    {
        // A value already recorded is left alone; the block ends the key object's life before the
        // folder is looked up.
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
