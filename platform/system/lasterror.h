// The thread's last Win32 error, as the file and system helpers report it, and errno mapping.
#pragma once

#include "platform/com/hresult.h"

DWORD GetLastError();
void SetLastError(DWORD error);
// The Win32 error number closest to a C library errno value (ERROR_GEN_FAILURE-like 31 when none).
DWORD Win32ErrorFromErrno(int error);
// Sets the last error from errno and returns it.
DWORD SetLastErrorFromErrno();
// HRESULT_FROM_WIN32 of the last error; E_FAIL when no error is set.
HRESULT GetLastHRESULT();
