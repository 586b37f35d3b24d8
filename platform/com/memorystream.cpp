// An IStream over growable memory, with clones that share the bytes, and the stream IIDs.
#include "platform/com/stream.h"
#include "platform/com/streamseek.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

const IID IID_ISequentialStream = {0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_ILockBytes = {0x0000000A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// A QByteArray holds at most this many bytes.
constexpr ULONGLONG kMaxSize = ULONGLONG(std::numeric_limits<int>::max()) - 64;

// The contents that a stream and its clones hold in common; the last of them to go frees it. The
// mutex must be held for every access to bytes once the streams are in use.
struct SharedBytes {
    std::mutex mutex;
    QByteArray bytes;
};

// Grows (zero-filling) or shrinks the bytes to size.
void Resize(QByteArray& bytes, int size)
{
    const int old = bytes.size();
    bytes.resize(size);
    // QByteArray::resize leaves the added bytes uninitialized, so they are cleared here.
    if (size > old)
        std::memset(bytes.data() + old, 0, size_t(size - old));
}

// The bytes are shared and locked, but the position belongs to one object and no lock covers it,
// so calls on the same object must not overlap. Clones may be used from different threads.
class MemoryStream : public ComObject<IStream> {
public:
    MemoryStream(std::shared_ptr<SharedBytes> data, ULONGLONG position) : m_data(std::move(data)), m_position(position) {}

    // The copy shares its storage with the stream until the next write detaches it, so the caller
    // keeps the contents as they were at this moment.
    QByteArray Bytes() const
    {
        std::lock_guard<std::mutex> lock(m_data->mutex);
        return m_data->bytes;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_data->mutex);
        const ULONGLONG length = ULONGLONG(m_data->bytes.size());
        // Reading at or past the end succeeds with a count of 0. A short read is S_OK too: with 10
        // bytes, position 8 and size 5, two bytes are read, and only the count tells.
        if (m_position >= length)
            return S_OK;
        const ULONG n = ULONG(std::min<ULONGLONG>(size, length - m_position));
        if (n)
            std::memcpy(buffer, m_data->bytes.constData() + m_position, n);
        m_position += n;
        if (read)
            *read = n;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size)
            return STG_E_INVALIDPOINTER;
        // An empty write ends here, so it does not stretch the stream to a position past the end.
        if (size == 0)
            return S_OK;
        std::lock_guard<std::mutex> lock(m_data->mutex);
        const ULONGLONG end = m_position + size;
        // The limit also keeps the casts to int below in range.
        if (end > kMaxSize)
            return STG_E_MEDIUMFULL;
        // A gap left by seeking past the end is filled with zeros: with 4 bytes, position 10 and a
        // write of 3, the stream grows to 13 and bytes 4 to 9 are zero.
        if (end > ULONGLONG(m_data->bytes.size()))
            Resize(m_data->bytes, int(end));
        std::memcpy(m_data->bytes.data() + m_position, buffer, size);
        m_position = end;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        // Only the size needs the lock; the new position is worked out from this sample, and
        // another clone may change the size meanwhile.
        ULONGLONG size;
        {
            std::lock_guard<std::mutex> lock(m_data->mutex);
            size = ULONGLONG(m_data->bytes.size());
        }
        const HRESULT hr = SeekTarget(origin, m_position, size, move.QuadPart, &m_position);
        if (FAILED(hr))
            return hr;
        if (newPosition)
            newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        if (newSize.QuadPart > kMaxSize)
            return STG_E_MEDIUMFULL;
        std::lock_guard<std::mutex> lock(m_data->mutex);
        // The position is left alone, so after shrinking it can lie past the end, where Read gives
        // nothing and Write fills the gap.
        Resize(m_data->bytes, int(newSize.QuadPart));
        return S_OK;
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!target)
            return STG_E_INVALIDPOINTER;
        // Take the bytes first: the target may share them (a clone of this stream).
        QByteArray chunk;
        {
            // The lock ends with this block, before the target is called: a clone's Write takes
            // the same mutex, which is not recursive, and would wait forever.
            std::lock_guard<std::mutex> lock(m_data->mutex);
            const ULONGLONG length = ULONGLONG(m_data->bytes.size());
            if (m_position < length) {
                // A size larger than what is left, such as the greatest 64-bit value, copies the
                // rest of the stream.
                const ULONGLONG n = std::min(size.QuadPart, length - m_position);
                chunk = m_data->bytes.mid(int(m_position), int(n));
            }
        }
        // The position moves before the write, so if the target is this very stream the copy lands
        // behind the bytes just read. It stays moved when the write fails, and read and written
        // then differ.
        m_position += ULONGLONG(chunk.size());
        if (read)
            read->QuadPart = ULONGLONG(chunk.size());
        ULONG done = 0;
        const HRESULT hr = target->Write(chunk.constData(), ULONG(chunk.size()), &done);
        if (written)
            written->QuadPart = done;
        return hr;
    }

    // Writes go straight into the shared bytes, so Commit has nothing left to do and Revert takes
    // nothing back.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG();
        stat->type = STGTY_STREAM;
        std::lock_guard<std::mutex> lock(m_data->mutex);
        stat->cbSize.QuadPart = ULONGLONG(m_data->bytes.size());
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    // The clone starts at this stream's present position and sees every later write to the bytes,
    // from either side.
    HRESULT Clone(IStream** clone) override
    {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        *clone = new MemoryStream(m_data, m_position);
        return S_OK;
    }

protected:
    // Adds ISequentialStream, the base of IStream, to the interfaces the object answers; the
    // reference taken is the caller's.
    HRESULT QueryOtherInterface(REFIID iid, void** object) override
    {
        if (iid != IID_ISequentialStream)
            return E_NOINTERFACE;
        *object = static_cast<ISequentialStream*>(this);
        AddRef();
        return S_OK;
    }

private:
    std::shared_ptr<SharedBytes> m_data;
    // Each clone seeks on its own; positions past the end are allowed until a write fills them.
    ULONGLONG m_position;
};

} // namespace

HRESULT CreateMemoryStream(const QByteArray& initial, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    auto data = std::make_shared<SharedBytes>();
    // The first write detaches the stream's bytes from initial, so the caller's array is not
    // changed.
    data->bytes = initial;
    *stream = new MemoryStream(std::move(data), 0);
    return S_OK;
}

// Gives the whole contents whatever the position. A null pointer or another kind of stream gives
// an empty array, just as an empty memory stream does.
QByteArray MemoryStreamBytes(IStream* stream)
{
    if (const auto* memory = dynamic_cast<const MemoryStream*>(stream))
        return memory->Bytes();
    return QByteArray();
}
