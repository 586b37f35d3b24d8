// File-name parts: pure text rules, so stored Windows paths and local paths split alike.
#include "core/filenameparts.h"

namespace {

bool IsSlash(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }
bool IsSeparatorOrColon(QChar c) { return IsSlash(c) || c == QLatin1Char(':'); }

// The index of the last separator (colon included) below limit, or -1.
int LastSeparator(const QString& path, int limit)
{
    // Clamping limit lets callers pass the full size; an empty path gives a start index below 0,
    // so the loop is skipped and -1 comes back.
    for (int i = qMin(limit, path.size()) - 1; i >= 0; --i)
        if (IsSeparatorOrColon(path.at(i)))
            return i;
    return -1;
}

} // namespace

QString GetFileNamePart(const QString& path)
{
    // The limit leaves the last character out of the search: "C:\Designs\" finds the separator at
    // index 2 and yields "Designs\", not an empty name.
    const int at = LastSeparator(path, path.size() - 1);
    return at < 0 ? path : path.mid(at + 1);
}

const char* SourceFileNamePart(const char* path)
{
    if (!path)
        return "";
    // The result points into path itself, so it lives no longer than path does. Colons do not
    // split here, unlike in the QString functions.
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    return name;
}

QString GetFileTitlePart(const QString& path)
{
    const QString name = path.mid(LastSeparator(path, path.size()) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 does not count, so ".pct" stays whole while "rose.v2.pct" becomes
    // "rose.v2".
    return dot > 0 ? name.left(dot) : name;
}

QString GetFileExtension(const QString& path)
{
    for (int i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.'))
            return path.mid(i + 1);
        // Stopping at a separator keeps a dot in a folder name from counting: "v1.2\rose" has no
        // extension.
        if (IsSeparatorOrColon(c))
            break;
    }
    return QString();
}

QString GetFolderPart(const QString& path)
{
    const int at = LastSeparator(path, path.size());
    return at > 0 ? path.left(at) : QString();
}

void SplitFileName(QString* path, QString* name)
{
    // Without a separator at is -1, so name gets the whole text and path becomes empty. The name
    // is copied out before truncate cuts it off, so path and name must be different strings.
    const int at = LastSeparator(*path, path->size());
    *name = path->mid(at + 1);
    path->truncate(at + 1);
}

QString AddTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || IsSlash(path.back()))
        return path;
    return path + QLatin1Char('\\');
}

QStringList ExtensionSpellings(const QString& reference, const QString& extension)
{
    const QString folder = GetFolderPart(reference);
    // The stem ends with the dot, so extension comes without one: "D:\Lib\rose.jpg" with "PCT"
    // gives "D:\Lib\rose.PCT", then "D:\Lib\rose.pct". An extension already in lower case gives a
    // single entry.
    const QString stem = (folder.isEmpty() ? QString() : AddTrailingBackslash(folder)) + GetFileTitlePart(reference) + QLatin1Char('.');
    QStringList spellings{stem + extension};
    if (extension.toLower() != extension)
        spellings.append(stem + extension.toLower());
    return spellings;
}

QString RemoveTrailingSeparator(const QString& path)
{
    if (!path.isEmpty() && IsSlash(path.back()))
        return path.left(path.size() - 1);
    return path;
}

QString CombinePath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    const bool folderEnds = IsSeparatorOrColon(folder.back());
    const bool nameBegins = IsSlash(name.front());
    if (folderEnds && nameBegins)
        return folder + name.midRef(1);
    if (folderEnds || nameBegins)
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}

bool IsAbsolutePath(const QString& path)
{
    // Local paths of this system are absolute from their first "/"; a leading "\" alone is still
    // relative to the current drive, as on Windows.
    if (path.startsWith(QLatin1Char('/')))
        return true;
    // The length test must come before at(2) is read; it also makes a bare "C:" relative.
    if (path.size() < 3)
        return false;
    if (IsSlash(path.at(0)) && IsSlash(path.at(1)))
        return true;
    return path.at(1) == QLatin1Char(':') && IsSlash(path.at(2));
}

QString MakeValidFileName(const QString& text)
{
    static const QString kRefused = QStringLiteral("\"\\/:|><?*");
    QString out = text;
    // Each character is replaced one for one, so the length stays the same: "a/b:c" becomes
    // "a_b_c".
    for (QChar& c : out)
        if (kRefused.contains(c))
            c = QLatin1Char('_');
    return out;
}
