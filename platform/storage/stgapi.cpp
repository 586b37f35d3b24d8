// The Stg* entry points: compound files on a path or on an ILockBytes.
#include "platform/storage/lockbytes.h"
#include "platform/storage/storageimpl.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace storage {
namespace {

// Opens, creates and recognises compound files, given a path or an ILockBytes. The open and create
// calls check the mode, obtain the bytes, build a Document around a CompoundFile and end in
// Finish, which makes the root storage. Those that take a path also hold share locks, taken before
// the file is emptied or parsed; those on an ILockBytes take none. The recognisers only compare
// the leading bytes with the signature. Apart from this, an atomic counter is raised by NoteChange
// and read by StgChangeCount.
std::atomic<std::uint64_t> g_changes{0};

const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool CanWrite(DWORD mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }

HRESULT CheckRootMode(DWORD mode)
{
    DWORD access = mode & 3;
    DWORD share = mode & 0x70;
    // The masks let through values that name no mode: access 3, and share values above
    // STGM_SHARE_DENY_NONE. A share of 0 passes here, but the last check refuses it for direct
    // writing.
    if (access > STGM_READWRITE || share > STGM_SHARE_DENY_NONE)
        return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    // Direct mode writes at once, so only a sole writer may use it.
    if (!(mode & STGM_TRANSACTED) && CanWrite(mode) && share != STGM_SHARE_EXCLUSIVE)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

// A new document on a file, holding the share locks its mode asks for.
HRESULT LockedDocument(ILockBytes* bytes, DWORD mode, DocumentPtr* doc)
{
    // doc is set only on success. On a conflict the new Document goes away with its ShareLock, and
    // the caller's pointer stays as it was.
    auto locked = std::make_shared<Document>();
    locked->lock = std::make_unique<ShareLock>();
    const HRESULT hr = locked->lock->Acquire(FileLockBytesDescriptor(bytes), mode);
    if (FAILED(hr))
        return hr;
    *doc = std::move(locked);
    return S_OK;
}

HRESULT Finish(const DocumentPtr& doc, DWORD mode, IStorage** storage) { return MakeRootStorage(doc, mode, storage); }

} // namespace

HRESULT CreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, int version, IStorage** storage)
{
    if (!storage || !bytes)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    HRESULT hr = CheckRootMode(mode);
    if (FAILED(hr))
        return hr;
    // Creating needs write access, and 3 and 4 are the only format versions accepted.
    if (!CanWrite(mode) || (version != 3 && version != 4))
        return STG_E_INVALIDFLAG;
    auto doc = std::make_shared<Document>();
    hr = CompoundFile::Create(bytes, version, &doc->file);
    if (FAILED(hr))
        return hr;
    doc->bytes = bytes;
    doc->rootMode = mode;
    return Finish(doc, mode, storage);
}

} // namespace storage

using namespace storage;

HRESULT StgCreateDocfile(const QString& name, DWORD mode, DWORD, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    HRESULT hr = CheckRootMode(mode);
    if (FAILED(hr))
        return hr;
    if (!CanWrite(mode))
        return STG_E_INVALIDFLAG;
    QString path = name;
    bool temporary = path.isEmpty();
    if (temporary) {
        // mkstemp makes the file and fills in the X's in pattern, so the path is read back from
        // there. Its descriptor is closed because CreateFileLockBytes opens one of its own.
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/~stgXXXXXX");
        int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return STG_E_ACCESSDENIED;
        ::close(fd);
        path = QFile::decodeName(pattern);
    }
    ComPtr<ILockBytes> bytes;
    // A temporary file already exists by now, so CreateNew would refuse it. Without STGM_CREATE a
    // named file must be new, and an existing one gives STG_E_FILEALREADYEXISTS.
    hr = CreateFileLockBytes(path, true, (mode & STGM_CREATE) || temporary ? FileOpen::CreateAlways : FileOpen::CreateNew,
                             bytes.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    // The locks come before emptying, so a file in use by another stays whole.
    DocumentPtr doc;
    hr = LockedDocument(bytes.Get(), mode, &doc);
    if (FAILED(hr))
        return hr;
    // Only here can there be old contents: a temporary file or one made by CreateNew starts empty.
    if (!temporary && (mode & STGM_CREATE) && FAILED(hr = TruncateFileLockBytes(bytes.Get())))
        return hr;
    // Set only once the locks are held, so a create refused by a conflict does not delete the file
    // another holder is using. Temporary files go on release whatever the mode says.
    if (temporary || (mode & STGM_DELETEONRELEASE))
        SetFileLockBytesDeleteOnRelease(bytes.Get());
    hr = CompoundFile::Create(bytes.Get(), 3, &doc->file);
    if (FAILED(hr))
        return hr;
    doc->bytes = bytes;
    doc->path = path;
    doc->rootMode = mode;
    return Finish(doc, mode, storage);
}

HRESULT StgOpenStorage(const QString& name, IStorage*, DWORD mode, const SNB* exclude, DWORD, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    HRESULT hr = CheckRootMode(mode);
    if (FAILED(hr))
        return hr;
    // Both flags ask for a new storage, which is the business of the create calls.
    if (mode & (STGM_CREATE | STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    if (name.isEmpty())
        return STG_E_INVALIDNAME;
    ComPtr<ILockBytes> bytes;
    hr = CreateFileLockBytes(name, CanWrite(mode), FileOpen::Existing, bytes.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    DocumentPtr doc;
    // Locked before CompoundFile::Open, so parsing starts only once the share modes are known to
    // agree.
    hr = LockedDocument(bytes.Get(), mode, &doc);
    if (FAILED(hr))
        return hr;
    hr = CompoundFile::Open(bytes.Get(), CanWrite(mode), &doc->file);
    if (FAILED(hr))
        return hr;
    // Comes after the locks and the parse, so a file in use or not readable as a compound file is
    // not marked for removal.
    if (mode & STGM_DELETEONRELEASE)
        SetFileLockBytesDeleteOnRelease(bytes.Get());
    doc->bytes = bytes;
    doc->path = name;
    doc->rootMode = mode;
    // Excluding empties elements of the opened storage, which needs a writable transacted mode. A
    // null or empty list passes in any mode.
    if (exclude && !exclude->isEmpty() && !((mode & STGM_TRANSACTED) && CanWrite(mode)))
        return STG_E_INVALIDFUNCTION;
    hr = Finish(doc, mode, storage);
    if (SUCCEEDED(hr) && exclude)
        EmptyExcludedElements(*storage, *exclude);
    return hr;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD, IStorage** storage)
{
    return storage::CreateDocfileOnILockBytes(bytes, mode, 3, storage);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage*, DWORD mode, const SNB* exclude, DWORD,
                                   IStorage** storage)
{
    if (!storage || !bytes)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    HRESULT hr = CheckRootMode(mode);
    if (FAILED(hr))
        return hr;
    if (mode & (STGM_CREATE | STGM_CONVERT))
        return STG_E_INVALIDFLAG;
    // Unlike StgOpenStorage, this refuses a non-empty exclusion list in every mode.
    if (exclude && !exclude->isEmpty())
        return STG_E_INVALIDFUNCTION;
    auto doc = std::make_shared<Document>();
    hr = CompoundFile::Open(bytes, CanWrite(mode), &doc->file);
    if (FAILED(hr))
        return hr;
    doc->bytes = bytes;
    doc->rootMode = mode;
    return Finish(doc, mode, storage);
}

// Opens read-only and takes no share locks, so it neither conflicts with other holders nor blocks
// them.
HRESULT StgIsStorageFile(const QString& name)
{
    ComPtr<ILockBytes> bytes;
    HRESULT hr = CreateFileLockBytes(name, false, FileOpen::Existing, bytes.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return StgIsStorageILockBytes(bytes.Get());
}

HRESULT StgIsStorageILockBytes(ILockBytes* bytes)
{
    if (!bytes)
        return STG_E_INVALIDPOINTER;
    uint8_t head[8] = {};
    ULONG got = 0;
    ULARGE_INTEGER at;
    at.QuadPart = 0;
    HRESULT hr = bytes->ReadAt(at, head, sizeof head, &got);
    if (FAILED(hr))
        return hr;
    // S_FALSE is a success code, so callers must compare with S_OK rather than use SUCCEEDED. A
    // 5-byte file gives got = 5 and S_FALSE, not an error.
    return got == sizeof head && std::memcmp(head, kSignature, 8) == 0 ? S_OK : S_FALSE;
}

namespace storage {
// The increment is atomic, so calls from several threads are all counted.
void NoteChange()
{
    ++g_changes;
}
} // namespace storage

// The value means something only against an earlier reading: a different count tells that
// NoteChange ran in between, not what changed.
std::uint64_t StgChangeCount()
{
    return storage::g_changes.load();
}
