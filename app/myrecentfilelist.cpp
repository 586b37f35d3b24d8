// The recent-file list and its database-path rule.
#include "app/myrecentfilelist.h"

#include "platform/registry/profile.h"

#include <QFileInfo>

namespace {
bool IsDatabasePath(const QString& path) { return path.startsWith(QLatin1String("SQL:")); }
} // namespace

CMyRecentFileList::CMyRecentFileList(int firstCommandOffset, const QString& section, const QString& entryFormat,
                                     int size, int displayLength)
    : m_firstCommandOffset(firstCommandOffset)
    , m_section(section)
    , m_entryFormat(entryFormat)
    , m_size(qMax(1, size))
    , m_displayLength(displayLength)
{
    for (int i = 0; i < m_size; ++i)
        m_entries << QString();
}

void CMyRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    int found = m_size - 1;
    QString entry = path;
    if (IsDatabasePath(path)) {
        for (int i = 0; i < m_size - 1; ++i) {
            if (m_entries[i] == path) {
                found = i;
                break;
            }
        }
    } else {
        entry = QFileInfo(path).absoluteFilePath();
        for (int i = 0; i < m_size - 1; ++i) {
            if (m_entries[i] == entry) {
                found = i;
                break;
            }
        }
    }
    for (int i = found; i > 0; --i)
        m_entries[i] = m_entries[i - 1];
    m_entries[0] = entry;
}

void CMyRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_size)
        return;
    m_entries.removeAt(index);
    m_entries << QString();
}

QStringList CMyRecentFileList::Entries() const
{
    QStringList list;
    for (const QString& e : m_entries) {
        if (!e.isEmpty())
            list << e;
    }
    return list;
}

void CMyRecentFileList::ReadList()
{
    // Entries are kept together from the first place on, also when the profile has gaps.
    int filled = 0;
    for (int i = 0; i < m_size; ++i)
        m_entries[i].clear();
    for (int i = 0; i < m_size; ++i) {
        const QString entry =
            GetProfileString(m_section, QString(m_entryFormat).replace(QLatin1String("%d"), QString::number(i + 1)));
        if (!entry.isEmpty())
            m_entries[filled++] = entry;
    }
}

void CMyRecentFileList::WriteList() const
{
    for (int i = 0; i < m_size; ++i)
        WriteProfileString(m_section, QString(m_entryFormat).replace(QLatin1String("%d"), QString::number(i + 1)),
                           m_entries[i]);
}

QString CMyRecentFileList::GetDisplayName(int index) const
{
    if (index < 0 || index >= m_size || m_entries[index].isEmpty())
        return QString();
    QString name = m_entries[index];
    if (!IsDatabasePath(name))
        name = QFileInfo(name).fileName();
    if (name.size() > m_displayLength)
        name = name.left(qMax(0, m_displayLength - 3)) + QStringLiteral("...");
    return QStringLiteral("&%1 ").arg(index + 1 + m_firstCommandOffset) + name.replace(QLatin1Char('&'), QLatin1String("&&"));
}
