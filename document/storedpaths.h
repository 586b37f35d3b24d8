// Tests and clean-ups of stored file references, as either back end meets them.
#pragma once

#include <QString>

// "C:" or "C:name": a drive without a separator after it.
bool IsDriveRelativePath(const QString& text);
// "\\", "\\server", "\\server\\...": a UNC path that names no share.
bool IsUncPathWithoutShare(const QString& text);
// Drops a leading "." and the separators after it (".\a" becomes "a", "." becomes empty).
void StripCurrentDirPrefix(QString& text);
