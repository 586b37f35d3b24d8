// Parts of file paths written with "\", "/" or (where noted) ":" as separators.
#pragma once

#include <QString>
#include <QStringList>

// The text after the last "\", "/" or ":" before the last character (a trailing separator stays
// with the name); the whole path when there is none.
QString GetFileNamePart(const QString& path);
// The file name of a compiler's source path (__FILE__): after the last "\" or "/"; "" for null.
const char* SourceFileNamePart(const char* path);
// The last component without its extension (kept whole when its only dot is its first character);
// empty when the path ends with a separator.
QString GetFileTitlePart(const QString& path);
// The text after the last dot of the last component; empty when it has none.
QString GetFileExtension(const QString& path);
// The text before the last separator at an index above 0; empty when there is none.
QString GetFolderPart(const QString& path);
// name = the text after the last separator; path keeps the text up to and with it.
void SplitFileName(QString* path, QString* name);
// Appends "\" to a non-empty path that ends in neither "\" nor "/".
QString AddTrailingBackslash(const QString& path);
// The reference with its extension replaced by the given one, then by its lower-case spelling
// (local file systems tell the two apart); the reference's folder part is kept.
QStringList ExtensionSpellings(const QString& reference, const QString& extension);
// Drops one last "\" or "/".
QString RemoveTrailingSeparator(const QString& path);
// Joins with exactly one separator between folder and name ("\" when neither brings one).
QString CombinePath(const QString& folder, const QString& name);
// Two leading separators, a drive with a separator ("C:\"), or a local path beginning with "/".
bool IsAbsolutePath(const QString& path);
// Each of " \ / : | > < ? * becomes "_".
QString MakeValidFileName(const QString& text);
