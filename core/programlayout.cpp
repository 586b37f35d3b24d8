// The installed and the build-folder layout of the program's own files.
#include "core/programlayout.h"

#include "core/shellhelpers.h"

#include <QDir>
#include <QFileInfo>

#ifndef ORVANTA_INSTALL_BINDIR
#define ORVANTA_INSTALL_BINDIR "bin"
#endif
#ifndef ORVANTA_INSTALL_LIBDIR
#define ORVANTA_INSTALL_LIBDIR "lib/orvanta"
#endif
#ifndef ORVANTA_INSTALL_DATADIR
#define ORVANTA_INSTALL_DATADIR "share/orvanta"
#endif
#ifndef ORVANTA_INSTALL_DOCDIR
#define ORVANTA_INSTALL_DOCDIR "share/doc/orvanta"
#endif

ProgramLayout GetProgramLayout(const QString& programFolder)
{
    const QString program = QDir::cleanPath(programFolder.isEmpty() ? GetProgramFolder() : programFolder);
    const QString bin = QStringLiteral(ORVANTA_INSTALL_BINDIR);
    ProgramLayout layout;
    if (program.endsWith(QLatin1Char('/') + bin)) {
        const QString prefix = program.left(program.size() - bin.size() - 1);
        const QString data = prefix + QStringLiteral("/" ORVANTA_INSTALL_DATADIR);
        if (QFileInfo(data).isDir()) {
            layout.installed = true;
            layout.data = data;
            layout.servers = prefix + QStringLiteral("/" ORVANTA_INSTALL_LIBDIR "/servers");
            layout.docs = prefix + QStringLiteral("/" ORVANTA_INSTALL_DOCDIR);
            return layout;
        }
    }
    const QString build = QDir::cleanPath(program + QStringLiteral("/.."));
    layout.data = build;
    layout.servers = build + QStringLiteral("/servers");
    layout.docs = program;
    return layout;
}
