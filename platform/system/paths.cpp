// The drive and UNC mapping behind ToLocalPath, read from the environment or the registry.
#include "platform/system/paths.h"

#include "platform/registry/registry.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Turns stored Windows paths into local ones by replacing a mapped drive or share prefix with its
// folder. PathMappings loads the list on the first call, from the environment variable or else the
// registry, and ToLocalPath takes the first entry that fits, which makes the sort order in
// LoadMappings part of the matching. The lock guards the loaded flag and the list together.
QMutex g_mappingLock;
// ReloadPathMappings only clears this flag; the sources are read again at the next PathMappings
// call.
bool g_loaded = false;
QVector<PathMapping> g_mappings;

// Prefixes compare in one form: backslashes, no trailing separator.
QString NormalPrefix(QString prefix)
{
    prefix.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "C:/" ends up as "C:", while a lone backslash is kept.
    while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('\\')))
        prefix.chop(1);
    return prefix;
}

void AddMapping(QVector<PathMapping>* list, const QString& prefix, const QString& folder)
{
    const QString p = NormalPrefix(prefix.trimmed());
    QString f = folder.trimmed();
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (!p.isEmpty() && !f.isEmpty())
        list->append({p, f});
}

QVector<PathMapping> LoadMappings()
{
    QVector<PathMapping> list;
    if (qEnvironmentVariableIsSet("ORVANTA_PATH_MAP")) {
        const QStringList pairs = qEnvironmentVariable("ORVANTA_PATH_MAP").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& pair : pairs) {
            const int eq = pair.indexOf(QLatin1Char('='));
            // Skips a pair with no equals sign or nothing before it. The first sign splits, so a
            // folder may itself contain one.
            if (eq > 0)
                AddMapping(&list, pair.left(eq), pair.mid(eq + 1));
        }
    } else {
        const RegistryKey key(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorbis\\Path Mappings"));
        if (key.isValid())
            for (const QString& name : key.valueNames())
                AddMapping(&list, name, key.readString(name));
    }
    // Longest prefix first, so a mapped subfolder of a share beats the share itself. The sort is
    // stable: of two equal prefixes, the one read first wins.
    std::stable_sort(list.begin(), list.end(),
                     [](const PathMapping& a, const PathMapping& b) { return a.prefix.size() > b.prefix.size(); });
    return list;
}

} // namespace

QVector<PathMapping> PathMappings()
{
    QMutexLocker lock(&g_mappingLock);
    if (!g_loaded) {
        g_mappings = LoadMappings();
        g_loaded = true;
    }
    // Returns a copy, so a caller can walk it after the lock is released.
    return g_mappings;
}

void ReloadPathMappings()
{
    QMutexLocker lock(&g_mappingLock);
    g_loaded = false;
}

QString ToLocalPath(const QString& stored)
{
    QString path = stored;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const PathMapping& m : PathMappings()) {
        if (!path.startsWith(m.prefix, Qt::CaseInsensitive))
            continue;
        // The prefix must end at a component boundary: "C:" does not match "C:x" and
        // "\\srv\share" does not match "\\srv\shared".
        const int n = m.prefix.size();
        if (path.size() > n && path.at(n) != QLatin1Char('\\'))
            continue;
        // The rest is empty or starts with a separator: with "C:" mapped to "/mnt/c", "C:\a\b"
        // gives "/mnt/c/a/b".
        QString rest = path.mid(n);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return m.mountPoint + rest;
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// Mappings are not applied, so a stored path and its ToLocalPath form can differ here.
bool SamePath(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    QString x = a, y = b;
    x.replace(QLatin1Char('\\'), QLatin1Char('/'));
    y.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return x.compare(y, cs) == 0;
}
