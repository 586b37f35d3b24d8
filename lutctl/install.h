// Installing the control into the shared folder: copies the running library there (replacing
// an older registered copy) and registers the copy.
#pragma once

#include "platform/com/hresult.h"

#include <QString>

namespace gradix {

enum class InstallMessages { Hide, Show };

// S_OK when the file was copied and registered, S_FALSE when nothing was done, else the error.
// runningFile is the library being installed (the caller's own module for DllInstallServer).
HRESULT InstallSharedControl(InstallMessages messages, const QString& runningFile);

// The Common Files folder from the machine's settings, without a trailing separator, or the
// Win32 error (ERROR_FILE_NOT_FOUND when none is set).
DWORD ResolveCommonFilesDir(QString* folder);

} // namespace gradix
