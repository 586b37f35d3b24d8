// The desktop folder as the XDG user-directory convention names it.
#include "platform/system/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// user-dirs.dirs holds shell assignments such as XDG_DESKTOP_DIR="$HOME/Desktop".
QString DesktopFromUserDirs()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QLatin1String("XDG_DESKTOP_DIR=")))
            continue;
        // 16 is the length of "XDG_DESKTOP_DIR=". The first line with that key decides, even if
        // its value is empty.
        QString value = line.mid(16).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // Nothing expands the shell variable for us, so "$HOME/Desktop" loses its first five
        // characters and gets the home path in front.
        if (value.startsWith(QLatin1String("$HOME")))
            value = QDir::homePath() + value.mid(5);
        return value;
    }
    return QString();
}

} // namespace

QString DesktopFolder()
{
    // A later source is consulted only when the earlier ones gave an empty string. Existence is
    // tested once, at the end, so a configured folder that is missing yields an empty result and
    // not ~/Desktop.
    QString folder = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (folder.isEmpty())
        folder = DesktopFromUserDirs();
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Desktop");
    if (!QFileInfo(folder).isDir())
        return QString();
    return QDir::cleanPath(folder);
}
