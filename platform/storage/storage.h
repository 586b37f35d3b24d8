// Structured storage on compound files: IStorage, IEnumSTATSTG and the Stg* entry points.
#pragma once

#include "platform/com/stream.h"

#include <QString>
#include <cstdint>
#include <QStringList>

extern const IID IID_IStorage;
extern const IID IID_IEnumSTATSTG;

// Names of elements left out of a copy or an open (a string name block).
using SNB = QStringList;

// MoveElementTo flags.
constexpr DWORD STGMOVE_MOVE = 0;
constexpr DWORD STGMOVE_COPY = 1;

struct IEnumSTATSTG : IUnknown {
    virtual HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG** clone) = 0;
};
ORVANTA_DECLARE_IID(IEnumSTATSTG, IID_IEnumSTATSTG);

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(const QString& name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT OpenStream(const QString& name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT CreateStorage(const QString& name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) = 0;
    virtual HRESULT OpenStorage(const QString& name, IStorage* priority, DWORD mode, const SNB* exclude, DWORD reserved,
                                IStorage** storage) = 0;
    // Copies every element (less the excluded names; an excluded IID_IStorage or IID_IStream
    // leaves out all storages or streams) into dest, merging with what dest holds.
    virtual HRESULT CopyTo(DWORD excludeIidCount, const IID* excludeIids, const SNB* exclude, IStorage* dest) = 0;
    virtual HRESULT MoveElementTo(const QString& name, IStorage* dest, const QString& newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) = 0;
    virtual HRESULT DestroyElement(const QString& name) = 0;
    virtual HRESULT RenameElement(const QString& oldName, const QString& newName) = 0;
    virtual HRESULT SetElementTimes(const QString& name, const FILETIME* created, const FILETIME* accessed,
                                    const FILETIME* modified) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
};
ORVANTA_DECLARE_IID(IStorage, IID_IStorage);

// Creates a compound file. An empty name makes a temporary file that goes with the last
// release. Without STGM_CREATE an existing file gives STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(const QString& name, DWORD mode, DWORD reserved, IStorage** storage);
// Opens a compound file; another process's share mode gives STG_E_LOCKVIOLATION (or
// STG_E_SHAREVIOLATION against a direct exclusive holder); a file that is no compound file
// gives STG_E_FILEALREADYEXISTS, a damaged one STG_E_INVALIDHEADER or STG_E_DOCFILECORRUPT.
HRESULT StgOpenStorage(const QString& name, IStorage* priority, DWORD mode, const SNB* exclude, DWORD reserved,
                       IStorage** storage);
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* bytes, DWORD mode, DWORD reserved, IStorage** storage);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* bytes, IStorage* priority, DWORD mode, const SNB* exclude,
                                   DWORD reserved, IStorage** storage);
// How many changes the compound files of this process have taken so far: a stream written or
// resized, an element created, removed or renamed, a time, class or state set. Lets a caller
// see whether some work changed a file at all.
std::uint64_t StgChangeCount();
// The streams below storage whose units the file does not hold whole (a broken, looping or
// shared chain), as paths with '/' between names, sorted. They fail to open or copy with
// STG_E_DOCFILECORRUPT and are written empty by a commit; every other element reads as usual.
// Empty for a storage that is not a compound file's.
QStringList DamagedStreams(IStorage* storage);
// Lets go of the file beneath a transacted or read-only root storage, as its last release would:
// its uncommitted changes dropped, its handle closed and its share locks released now, while the
// element tree read into memory is freed only when the root goes (on whatever thread releases
// it). The root and everything opened on it answer STG_E_REVERTED after it. E_INVALIDARG for a
// storage that is not such a root of a compound file (a writable direct root's release commits).
HRESULT StgLetGoOfFile(IStorage* root);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when it is missing.
HRESULT StgIsStorageFile(const QString& name);
HRESULT StgIsStorageILockBytes(ILockBytes* bytes);
