// Compaction of a compound file on disk: a whole copy that takes the file's place.
#pragma once

#include "platform/com/hresult.h"

#include <QString>

// The name the compact copy of path is written under until it replaces the file.
QString CompactCopyPath(const QString& path);

// Copies the compound file at path into a new one under CompactCopyPath, flushes it and renames
// it over the file, which keeps its mode bits; the file stays whole until the copy is complete on
// disk. A copy an earlier run left (killed in flight) is cleared first; on failure the copy is
// removed and the HRESULT returned (the last error holds the system's reason). A file another
// process holds gives its share error and leaves that process's copy alone.
HRESULT CompactCompoundFile(const QString& path);
