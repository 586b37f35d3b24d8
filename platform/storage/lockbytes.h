// Byte arrays a compound file lives on: a file (pread/pwrite, fsync on Flush) and memory.
#pragma once

#include "platform/com/stream.h"

#include <QByteArray>
#include <QString>

namespace storage {

enum class FileOpen {
    Existing,     // the file must exist
    CreateNew,    // the file must not exist yet
    CreateAlways, // made or emptied (emptied only once the caller holds its locks)
};

// Opens path for reading, or for reading and writing when writable. Errors come as STG_E_*
// (STG_E_FILENOTFOUND, STG_E_ACCESSDENIED, STG_E_FILEALREADYEXISTS, STG_E_PATHNOTFOUND).
HRESULT CreateFileLockBytes(const QString& path, bool writable, FileOpen how, ILockBytes** bytes);

// The descriptor behind a file ILockBytes made above; -1 for any other ILockBytes.
int FileLockBytesDescriptor(ILockBytes* bytes);
// Empties the file (after the creator took its locks).
HRESULT TruncateFileLockBytes(ILockBytes* bytes);
// Removes the file when the last reference goes.
void SetFileLockBytesDeleteOnRelease(ILockBytes* bytes);
QString FileLockBytesPath(ILockBytes* bytes);

// A growable ILockBytes over memory.
HRESULT CreateMemoryLockBytes(const QByteArray& initial, ILockBytes** bytes);
// The bytes of a memory ILockBytes made above (empty for any other).
QByteArray MemoryLockBytesData(ILockBytes* bytes);

} // namespace storage
