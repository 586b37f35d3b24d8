// The icon themes: the desktop's, then the installed fallback.
#include "platform/widgets/themeicons.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

QString FallbackIconThemeName() { return QStringLiteral("Adwaita"); }

void InstallIconThemes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QStringList paths = QIcon::themeSearchPaths();
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/icons");
    folders << QStringLiteral("/usr/share/icons");
    for (const QString& folder : folders)
        if (!paths.contains(folder) && QDir(folder).exists())
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    // "hicolor" is what a platform without a desktop theme reports: it has next to no pictures.
    const QString desktop = QIcon::themeName();
    if (desktop.isEmpty() || desktop == QLatin1String("hicolor"))
        QIcon::setThemeName(FallbackIconThemeName());
    QIcon::setFallbackThemeName(FallbackIconThemeName());
}

QIcon ThemeIcon(const QString& name)
{
    if (name.isEmpty() || !QIcon::hasThemeIcon(name))
        return QIcon();
    return QIcon::fromTheme(name);
}
