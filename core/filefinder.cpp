// Directory listing with Windows wildcard matching on local folders.
#include "core/filefinder.h"

#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>

QString FileFinder::FindFirst()
{
    const QString local = ToLocalPath(m_pattern);
    const int slash = local.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : local.left(slash));
    QString wildcard = local.mid(slash + 1);
    // "*.*" names every file on Windows, those without a dot too.
    if (wildcard == QLatin1String("*.*"))
        wildcard = QStringLiteral("*");
    QDir dir(folder);
    // Plain files only: no folders, hidden files or system entries (FIFOs, sockets, devices).
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    dir.setNameFilters({wildcard});
    m_names = dir.entryList();
    m_next = 0;
    return FindNext();
}

QString FileFinder::FindNext()
{
    if (m_next < 0 || m_next >= m_names.size())
        return QString();
    return m_names.at(m_next++);
}
