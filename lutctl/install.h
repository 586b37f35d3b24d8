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

// What the registry says of one class's servers.
struct ClassServers {
    DWORD result = 0;          // 0, the error of opening the class key (2: not registered) or of a read
    bool otherServer = false;  // an entry other than InprocServer32
    bool hasInproc32 = false;
    QString path;              // InprocServer32's full path, as the registry has it
    int directoryLength = 0;   // up to and including the last "\", "/" or ":"
    QString fileName;
};
struct RegisteredServers {
    ClassServers lut;
    ClassServers control;
};
RegisteredServers QueryClassServers();
// The installation from what the registry said.
HRESULT InstallSharedControl(const RegisteredServers& servers, InstallMessages messages, const QString& runningFile);

// The Common Files folder from the machine's settings, without a trailing separator, or the
// Win32 error (ERROR_FILE_NOT_FOUND when none is set).
DWORD ResolveCommonFilesDir(QString* folder);

} // namespace gradix
