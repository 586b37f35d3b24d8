// Share modes of an open compound file, held between processes as fcntl record locks.
#pragma once

#include "platform/com/types.h"

namespace storage {

// Holds the access and deny locks of one open of a file (open-file-description locks, so two
// opens conflict within one process as they do between processes). Released on destruction.
class ShareLock {
public:
    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

    // Takes the locks for an STGM mode on fd. Conflicts give STG_E_SHAREVIOLATION against a
    // direct exclusive holder and STG_E_LOCKVIOLATION otherwise.
    HRESULT Acquire(int fd, DWORD mode);
    void Release();

private:
    int m_fd = -1;
};

} // namespace storage
