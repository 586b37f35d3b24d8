// The shipped export-type definitions, kept as resources of the library.
#include "exchange/export/starterexporttypes.h"

#include <QDir>
#include <QFile>

// Lists the export-type definitions embedded under :/exporttypes and copies those a folder lacks,
// registering the resources before every listing.
static void InitStarterExportResources()
{
    // Resources in a static library are not registered on their own, and the macro must be used
    // outside any namespace.
    Q_INIT_RESOURCE(exports);
}

QStringList StarterExportTypeFiles()
{
    InitStarterExportResources();
    return QDir(QStringLiteral(":/exporttypes")).entryList(QDir::Files, QDir::Name);
}

bool InstallStarterExportTypes(const QString& folder, QStringList* written, QString* error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    for (const QString& name : StarterExportTypeFiles()) {
        const QString target = QDir(folder).filePath(name);
        if (QFile::exists(target))
            continue;
        QFile source(QStringLiteral(":/exporttypes/") + name);
        QFile out(target);
        if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("cannot write %1").arg(target);
            return false;
        }
        out.write(source.readAll());
        // The list is added to, not cleared; after a failure it still names the files written
        // before it.
        written->append(target);
    }
    return true;
}
