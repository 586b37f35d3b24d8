// COM adapters over a QByteArray.
#include "core/bytestreams.h"

#include "core/md5.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr quint64 kMaxArray = quint64(std::numeric_limits<int>::max());

// Grows array to at least end bytes (never shrinks) and takes its own copy of shared data.
bool MakeRoom(QByteArray& array, quint64 end)
{
    if (end > kMaxArray)
        return false;
    try {
        if (end > quint64(array.size()))
            array.resize(int(end));
        array.detach();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

CBytes_IStream::CBytes_IStream(QByteArray* array) : m_array(array) {}

CBytes_IStream::CBytes_IStream() : m_array(&m_own) {}

HRESULT CBytes_IStream::Read(void* buffer, ULONG size, ULONG* read)
{
    quint32 have = quint32(m_array->size());
    ULONG n = m_position >= have ? 0 : std::min<ULONG>(size, have - m_position);
    if (n)
        std::memcpy(buffer, m_array->constData() + m_position, n);
    m_position += n;
    if (read)
        *read = n;
    return S_OK;
}

HRESULT CBytes_IStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (!MakeRoom(*m_array, quint64(m_position) + size))
        return E_OUTOFMEMORY;
    if (size)
        std::memcpy(m_array->data() + m_position, buffer, size);
    m_position += size;
    if (written)
        *written = size;
    return S_OK;
}

HRESULT CBytes_IStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    // Only the offset's low 32 bits count; a negative move wraps within them.
    quint32 offset = move.u.LowPart;
    quint32 target;
    switch (origin) {
    case STREAM_SEEK_SET:
        target = offset;
        break;
    case STREAM_SEEK_CUR:
        target = m_position + offset;
        break;
    case STREAM_SEEK_END:
        target = quint32(m_array->size()) + offset;
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    if (target > quint32(m_array->size()))
        return STG_E_INVALIDPOINTER;
    m_position = target;
    if (newPosition)
        newPosition->QuadPart = target;
    return S_OK;
}

// Sets the array's size (the low 32 bits): a writer that cuts the stream after a shorter
// rewrite must not keep the old tail; growth reads as zeros.
HRESULT CBytes_IStream::SetSize(ULARGE_INTEGER newSize)
{
    quint64 size = newSize.u.LowPart;
    if (size > kMaxArray)
        return E_OUTOFMEMORY;
    try {
        int old = m_array->size();
        m_array->resize(int(size));
        if (int(size) > old)
            std::memset(m_array->data() + old, 0, size_t(int(size) - old));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CBytes_IStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT CBytes_IStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT CBytes_IStream::Revert() { return E_NOTIMPL; }
HRESULT CBytes_IStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CBytes_IStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT CBytes_IStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
HRESULT CBytes_IStream::Clone(IStream**) { return E_NOTIMPL; }

QByteArray CMD5_IStream::GetDigest() const
{
    QByteArray digest(16, 0);
    MD5Digest(reinterpret_cast<BYTE*>(digest.data()), Bytes().constData(), size_t(Bytes().size()));
    return digest;
}

CBytes_ILockBytes::CBytes_ILockBytes(QByteArray* array) : m_array(array) {}

HRESULT CBytes_ILockBytes::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read)
{
    quint64 have = quint64(m_array->size());
    ULONG n = offset.QuadPart >= have ? 0 : ULONG(std::min<quint64>(size, have - offset.QuadPart));
    if (n)
        std::memcpy(buffer, m_array->constData() + offset.QuadPart, n);
    if (read)
        *read = n;
    return S_OK;
}

HRESULT CBytes_ILockBytes::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG size, ULONG* written)
{
    if (offset.QuadPart > kMaxArray || !MakeRoom(*m_array, offset.QuadPart + size))
        return E_OUTOFMEMORY;
    if (size)
        std::memcpy(m_array->data() + offset.QuadPart, buffer, size);
    if (written)
        *written = size;
    return S_OK;
}

HRESULT CBytes_ILockBytes::Flush() { return S_OK; }

HRESULT CBytes_ILockBytes::SetSize(ULARGE_INTEGER size)
{
    quint64 n = size.u.LowPart;
    if (n > kMaxArray)
        return E_OUTOFMEMORY;
    try {
        m_array->resize(int(n));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CBytes_ILockBytes::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return S_OK; }
HRESULT CBytes_ILockBytes::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return S_OK; }

HRESULT CBytes_ILockBytes::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = quint64(m_array->size());
    return S_OK;
}
