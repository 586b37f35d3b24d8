// Stored paths from Windows sites on this system: both separators, drive letters and UNC prefixes.
#pragma once

#include <QString>
#include <QVector>

inline bool IsPathSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// A drive ("C:") or UNC prefix ("\\server\share") and the local folder it stands for.
struct PathMapping {
    QString prefix;
    QString mountPoint;
};

// The mappings from $ORVANTA_PATH_MAP ("prefix=folder" pairs separated by ";") when it is set,
// else from the values of HKEY_CURRENT_USER\Software\Quorbis\Path Mappings (value name = prefix,
// text = folder). Read once; ReloadPathMappings reads them again.
QVector<PathMapping> PathMappings();
void ReloadPathMappings();

// The local form of a stored path: a mapped drive or UNC prefix (matched without regard to case,
// the longest first) becomes its folder, and every backslash becomes "/".
QString ToLocalPath(const QString& stored);
// Stored paths compare equal when they differ only in their separators (and case, when asked).
bool SamePath(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
