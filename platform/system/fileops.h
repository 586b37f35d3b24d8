// File moves that replace their target, and deletion, reporting through the last error.
#pragma once

#include <QString>

// Moves a file onto the target, replacing it atomically; across file systems the copy is written
// beside the target and renamed over it before the source is removed. False with the last error.
bool MoveFileReplace(const QString& from, const QString& to);
// Removes a file (not a folder); false with the last error.
bool DeleteFilePath(const QString& path);
