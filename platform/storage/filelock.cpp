// Share-mode locks: one byte per access right and per denial, far beyond any file's data.
#include "platform/storage/filelock.h"

#include "platform/com/stream.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace storage {
namespace {

// Lock bytes: each holder takes a shared lock on the bytes of what it has and denies; a new
// open probes the opposite bytes for an exclusive lock to find a conflict.
constexpr off_t kBase = 0x7FFFFFFFFFFF0000LL;
constexpr off_t kHasRead = kBase + 0;
constexpr off_t kHasWrite = kBase + 1;
constexpr off_t kDeniesRead = kBase + 2;
constexpr off_t kDeniesWrite = kBase + 3;
constexpr off_t kDirectExclusive = kBase + 4;

int Lock(int fd, int cmd, short type, off_t at)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    int r;
    do {
        r = ::fcntl(fd, cmd, &fl);
    } while (r < 0 && errno == EINTR);
    if (cmd == F_OFD_GETLK && r == 0)
        return fl.l_type == F_UNLCK ? 0 : 1;
    return r < 0 ? -1 : 0;
}

// True when some other open holds a lock on the byte.
bool Held(int fd, off_t at) { return Lock(fd, F_OFD_GETLK, F_WRLCK, at) != 0; }

} // namespace

ShareLock::~ShareLock() { Release(); }

void ShareLock::Release()
{
    if (m_fd < 0)
        return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase;
    fl.l_len = 5;
    ::fcntl(m_fd, F_OFD_SETLK, &fl);
    m_fd = -1;
}

HRESULT ShareLock::Acquire(int fd, DWORD mode)
{
    Release();
    DWORD access = mode & 3;
    DWORD share = mode & 0x70;
    bool transacted = mode & STGM_TRANSACTED;
    bool read = access != STGM_WRITE;
    bool write = access == STGM_WRITE || access == STGM_READWRITE;
    bool denyRead = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ;
    bool denyWrite = share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE;
    bool directExclusive = !transacted && share == STGM_SHARE_EXCLUSIVE;

    // Take first, then look for others: two racing openers may both fail, never both pass.
    // (A guard lock would need write access, which a read-only open lacks.)
    bool ok = (!read || Lock(fd, F_OFD_SETLK, F_RDLCK, kHasRead) == 0) &&
              (!write || Lock(fd, F_OFD_SETLK, F_RDLCK, kHasWrite) == 0) &&
              (!denyRead || Lock(fd, F_OFD_SETLK, F_RDLCK, kDeniesRead) == 0) &&
              (!denyWrite || Lock(fd, F_OFD_SETLK, F_RDLCK, kDeniesWrite) == 0) &&
              (!directExclusive || Lock(fd, F_OFD_SETLK, F_RDLCK, kDirectExclusive) == 0);
    m_fd = fd;
    if (!ok) {
        Release();
        return STG_E_LOCKVIOLATION;
    }
    bool conflict = (read && Held(fd, kDeniesRead)) || (write && Held(fd, kDeniesWrite)) ||
                    (denyRead && Held(fd, kHasRead)) || (denyWrite && Held(fd, kHasWrite));
    HRESULT hr = S_OK;
    if (conflict) {
        hr = Held(fd, kDirectExclusive) ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
        Release();
    }
    return hr;
}

} // namespace storage
