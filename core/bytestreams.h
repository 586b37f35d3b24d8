// COM adapters over a QByteArray: a stream, a stream that fingerprints what it collected, and
// lock bytes for compound files in memory.
#pragma once

#include "platform/com/stream.h"

#include <QByteArray>

// IStream over a byte array: the caller's (which must outlive the stream) or its own.
class CBytes_IStream : public ComObject<IStream> {
public:
    explicit CBytes_IStream(QByteArray* array);
    CBytes_IStream();

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER newSize) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** clone) override;

protected:
    const QByteArray& Bytes() const { return *m_array; }

private:
    QByteArray* m_array;
    QByteArray m_own;
    quint32 m_position = 0;
};

// Collects what an object saves into it; the digest fingerprints the persisted form.
class CMD5_IStream : public CBytes_IStream {
public:
    CMD5_IStream() = default;
    // The 16-byte MD5 digest of everything written so far.
    QByteArray GetDigest() const;
};

// ILockBytes over the caller's byte array, on which a compound file is made or opened.
class CBytes_ILockBytes : public ComObject<ILockBytes> {
public:
    explicit CBytes_ILockBytes(QByteArray* array);

    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read) override;
    HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Flush() override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;

protected:
    ~CBytes_ILockBytes() override = default;
    // Derived classes that own their array point the adapter at it.
    void SetArray(QByteArray* array) { m_array = array; }

private:
    QByteArray* m_array;
};
