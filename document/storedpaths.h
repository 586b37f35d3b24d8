// Tests and clean-ups of stored file references, as either back end meets them.
#pragma once

#include <QString>

#include <functional>

// "C:" or "C:name": a drive without a separator after it.
bool IsDriveRelativePath(const QString& text);
// "\\", "\\server", "\\server\\...": a UNC path that names no share.
bool IsUncPathWithoutShare(const QString& text);
// Drops a leading "." and the separators after it (".\a" becomes "a", "." becomes empty).
void StripCurrentDirPrefix(QString& text);
// The file a stored picture reference names: resolve(reference), else resolve of the reference
// with each spelling of another picture extension ("PNG", "JPG", "JPEG"), as files copied from
// another system often carry; empty when none is found.
QString ResolveWithPictureExtensions(const QString& reference, const std::function<QString(const QString&)>& resolve);
