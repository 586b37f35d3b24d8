// The thread's last Win32 error and the mapping of errno values onto Win32 error numbers.
#include "platform/system/lasterror.h"

#include <cerrno>

namespace {
// Keeps one Win32 error number per thread and translates errno values into such numbers. After a
// failed system call, SetLastErrorFromErrno maps and stores errno, and the caller reads the result
// through GetLastError or GetLastHRESULT. The value stays until the same thread sets another, so
// it tells something only after a reported failure.
thread_local DWORD t_lastError = ERROR_SUCCESS;
constexpr DWORD kGeneralFailure = 31; // "A device attached to the system is not functioning."
} // namespace

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return 4; // too many open files
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    // On Linux EWOULDBLOCK has the same value, so it is covered here and a case of its own would
    // not compile.
    case EAGAIN: return ERROR_LOCK_VIOLATION;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSYS:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECANCELED: return ERROR_OPERATION_ABORTED;
    case EFAULT: return ERROR_NOACCESS;
    case EIO: return ERROR_WRITE_FAULT;
    default: return kGeneralFailure;
    }
}

DWORD SetLastErrorFromErrno()
{
    // errno must be read before any other library call, which could overwrite it.
    const DWORD error = Win32ErrorFromErrno(errno);
    SetLastError(error);
    return error;
}

HRESULT GetLastHRESULT()
{
    const DWORD error = GetLastError();
    // HRESULT_FROM_WIN32 of 0 is S_OK, which would turn a failure with no number set into a
    // success.
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}
