// Temporary files: the per-user private temp folder and new files of mode 0600 in it.
#pragma once

#include "platform/com/types.h"

#include <QString>

// $TMPDIR when it names a folder, else /tmp.
QString SystemTempPath();
// "<temp path>/orvanta-<uid>": created with mode 0700 on first use and refused when it is a link
// or another user's; empty on failure (last error set).
QString PrivateTempFolder();
// The name "<folder>/<prefix, at most 3 characters><unique in hex>.tmp" (unique taken to 16 bits).
QString TempFileName(const QString& folder, const QString& prefix, UINT unique);
// Creates a new empty file of that form with a free number, exclusively and with mode 0600, in the
// folder (the private temp folder when empty); its path, or empty on failure (last error set).
QString CreateTempFile(const QString& folder, const QString& prefix);
