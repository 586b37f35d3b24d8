// File and memory ILockBytes for compound files.
#include "platform/storage/lockbytes.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// Backs ILockBytes with either a file descriptor or a QByteArray, so a compound file can live on
// disk or in memory behind one interface. CreateFileLockBytes opens and vets the file, then hands
// the descriptor to an object that closes it on destruction. The free functions below reach past
// the interface with a dynamic_cast, and for an object of the wrong kind they give a neutral
// result or E_INVALIDARG. Emptying a file and marking it for deletion are separate calls, so a
// caller can take its share locks on the descriptor first. Failures leave as STG_E_* or
// Win32-derived HRESULTs, several of them through the errno table here.
HRESULT FromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    // CreateFileLockBytes catches EISDIR from open before it gets here and reports a directory
    // with a code of its own.
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case EEXIST:
        return STG_E_FILEALREADYEXISTS;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return STG_E_UNKNOWN;
    }
}

// 100-ns units since 1601 from a timespec.
FILETIME ToFileTime(const timespec& t)
{
    // The distance from 1601 to 1970 in 100-ns units. A time of 1 s and 250 ns after 1970 adds
    // 10000000 + 2, as the division drops the last 50 ns.
    const ULONGLONG epochDiff = 116444736000000000ULL;
    ULONGLONG v = epochDiff + static_cast<ULONGLONG>(t.tv_sec) * 10000000ULL + static_cast<ULONGLONG>(t.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

class FileLockBytes : public ComObject<ILockBytes> {
public:
    // Takes over fd: the destructor closes it, so the caller must not.
    FileLockBytes(int fd, const QString& path) : m_fd(fd), m_path(path) {}
    ~FileLockBytes() override
    {
        // The name goes before the descriptor closes, so the file is already out of the directory
        // when locks held through this open end.
        if (m_deleteOnRelease)
            ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
    }

    // Reaching the end of the file is no error: the call gives S_OK with a short count. Reading
    // 512 bytes at 768 of a 1000-byte file gets 232, then 0 from the next pread, so *read is 232.
    // Callers that need the whole range must check the count.
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        auto* out = static_cast<char*>(buffer);
        // pread may return less than asked, so the loop goes on from done. It names its own
        // offset, so the descriptor's file position plays no part.
        while (done < size) {
            ssize_t n = ::pread(m_fd, out + done, size - done, static_cast<off_t>(offset.QuadPart + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return STG_E_READFAULT;
            }
            if (n == 0)
                break;
            done += static_cast<ULONG>(n);
        }
        if (read)
            *read = done;
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        ULONG done = 0;
        const auto* in = static_cast<const char*>(buffer);
        while (done < size) {
            ssize_t n = ::pwrite(m_fd, in + done, size - done, static_cast<off_t>(offset.QuadPart + done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Running out of space or quota, or passing the file size limit, is kept apart
                // from other write errors so that a caller can tell a full disk from a failing
                // one.
                return errno == ENOSPC || errno == EDQUOT || errno == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
            }
            done += static_cast<ULONG>(n);
        }
        if (written)
            *written = done;
        // A large save hands the kernel its data in steps, so the disk writes while the rest is
        // prepared and the commit's flush waits for the last step only. Nothing here is a
        // promise of durability: Flush still makes it so.
        m_unstarted += done;
        // Counted over calls: with writes of 4 MiB, each fourth one reaches 16 MiB and starts
        // writeback. Offset and length 0 cover the whole file, and the result is ignored because
        // Flush is what reports whether the data got to disk.
        if (m_unstarted >= kWriteBehind) {
            m_unstarted = 0;
            ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        }
        return S_OK;
    }
    HRESULT Flush() override
    {
        // fdatasync writes out all that is pending, so the count towards the next early writeback
        // starts again.
        m_unstarted = 0;
        return ::fdatasync(m_fd) == 0 ? S_OK : STG_E_WRITEFAULT;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        return ::ftruncate(m_fd, static_cast<off_t>(size.QuadPart)) == 0 ? S_OK : FromErrno(errno);
    }
    // Region locks are not offered; share modes are kept by ShareLock, which works on the
    // descriptor itself.
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            return FromErrno(errno);
        *stat = STATSTG{};
        // STATFLAG_NONAME leaves pwcsName as STATSTG sets it up; otherwise the name is the path as
        // given at the open.
        if (!(flags & STATFLAG_NONAME))
            stat->pwcsName = m_path;
        stat->type = STGTY_LOCKBYTES;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(st.st_size);
        stat->mtime = ToFileTime(st.st_mtim);
        stat->atime = ToFileTime(st.st_atim);
        stat->ctime = ToFileTime(st.st_ctim);
        return S_OK;
    }

    int m_fd;
    // Bytes written since writeback was last started.
    static constexpr std::uint64_t kWriteBehind = 16u << 20;
    std::uint64_t m_unstarted = 0;
    QString m_path;
    bool m_deleteOnRelease = false;
};

// Keeps the contents in a QByteArray, which shares its buffer until written to. Writing therefore
// never alters the array passed in as initial, nor one handed out by MemoryLockBytesData.
class MemoryLockBytes : public ComObject<ILockBytes> {
public:
    explicit MemoryLockBytes(const QByteArray& initial) : m_data(initial) {}

    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        ULONGLONG have = static_cast<ULONGLONG>(m_data.size());
        // The offset is compared first because have - offset is unsigned and would wrap past the
        // end. With 100 bytes held, reading 64 at 80 gives 20 and reading at 100 gives 0.
        ULONG n = offset.QuadPart >= have ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(size, have - offset.QuadPart));
        if (n)
            std::memcpy(buffer, m_data.constData() + offset.QuadPart, n);
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        ULONGLONG end = offset.QuadPart + size;
        // Sizes are passed to resize as int, so an end beyond 2147483647 is refused as a full
        // medium before the cast could cut it.
        if (end > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
            return STG_E_MEDIUMFULL;
        // Both resize and data() may allocate, the latter when the buffer is still shared, so both
        // sit inside the try and no exception crosses the COM interface.
        try {
            if (end > static_cast<ULONGLONG>(m_data.size()))
                m_data.resize(static_cast<int>(end));
            std::memcpy(m_data.data() + offset.QuadPart, buffer, size);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        if (written)
            *written = size;
        return S_OK;
    }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        // The same int limit as in WriteAt, checked before the cast.
        if (size.QuadPart > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
            return STG_E_MEDIUMFULL;
        m_data.resize(static_cast<int>(size.QuadPart));
        return S_OK;
    }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_LOCKBYTES;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(m_data.size());
        return S_OK;
    }

    QByteArray m_data;
};

} // namespace

HRESULT CreateFileLockBytes(const QString& path, bool writable, FileOpen how, ILockBytes** bytes)
{
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    *bytes = nullptr;
    if (path.isEmpty())
        return STG_E_INVALIDNAME;
    int flags = O_CLOEXEC | (writable ? O_RDWR : O_RDONLY);
    // O_EXCL makes the check for an existing file and its creation one step. CreateAlways leaves
    // out O_TRUNC on purpose: old contents stay until TruncateFileLockBytes is called, after the
    // caller has its locks.
    if (how == FileOpen::CreateNew)
        flags |= O_CREAT | O_EXCL;
    else if (how == FileOpen::CreateAlways)
        flags |= O_CREAT;
    // Opened without waiting, so a pipe named like a job file is refused at once rather than
    // waiting for a writer; its type is checked before anything is read.
    int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK, 0666);
    // A directory opened for writing fails here with EISDIR, while one opened read-only succeeds
    // and is caught by the type check below. Both give the same code.
    if (fd < 0)
        return errno == EISDIR ? HRESULT_FROM_WIN32(ERROR_DIRECTORY_NOT_SUPPORTED) : FromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // st starts zeroed, so when fstat itself fails this is false and the generic open error is
        // returned.
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return HRESULT_FROM_WIN32(folder ? ERROR_DIRECTORY_NOT_SUPPORTED : ERROR_OPEN_FAILED);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *bytes = new FileLockBytes(fd, path);
    return S_OK;
}

// The descriptor stays owned by the object: it is good only while bytes is referenced and must not
// be closed by the caller.
int FileLockBytesDescriptor(ILockBytes* bytes)
{
    auto* f = dynamic_cast<FileLockBytes*>(bytes);
    return f ? f->m_fd : -1;
}

// Truncates through the descriptor already open, so locks taken on it stay in force, which
// reopening the file would not give.
HRESULT TruncateFileLockBytes(ILockBytes* bytes)
{
    auto* f = dynamic_cast<FileLockBytes*>(bytes);
    if (!f)
        return E_INVALIDARG;
    return ::ftruncate(f->m_fd, 0) == 0 ? S_OK : FromErrno(errno);
}

// Only sets a flag; the file keeps its name until the object is destroyed. Any other kind of
// ILockBytes is left as it is.
void SetFileLockBytesDeleteOnRelease(ILockBytes* bytes)
{
    if (auto* f = dynamic_cast<FileLockBytes*>(bytes))
        f->m_deleteOnRelease = true;
}

QString FileLockBytesPath(ILockBytes* bytes)
{
    auto* f = dynamic_cast<FileLockBytes*>(bytes);
    return f ? f->m_path : QString();
}

HRESULT CreateMemoryLockBytes(const QByteArray& initial, ILockBytes** bytes)
{
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    *bytes = new MemoryLockBytes(initial);
    return S_OK;
}

// The result is a snapshot: a later WriteAt or SetSize on the object does not show in it.
QByteArray MemoryLockBytesData(ILockBytes* bytes)
{
    auto* m = dynamic_cast<MemoryLockBytes*>(bytes);
    return m ? m->m_data : QByteArray();
}

} // namespace storage
