// Archives over whole job-file streams.
#include "document/qwf/streamarchive.h"

#include "core/myexception.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <stdexcept>

// Takes the size from Stat and fetches everything with a single Read from offset 0, wherever the
// stream's position was.
QByteArray ReadWholeStream(IStream* stream)
{
    if (!stream)
        throw CMyException(E_POINTER, "ReadWholeStream", __FILE__, __LINE__);
    STATSTG stat;
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Stat", __FILE__, __LINE__);
    // QByteArray counts its bytes in an int, so a larger size is refused before the cast below
    // could change it.
    if (stat.cbSize.QuadPart > std::uint64_t(std::numeric_limits<int>::max() - 16))
        throw CMyException(STG_E_DOCFILECORRUPT, "ReadWholeStream", __FILE__, __LINE__);
    LARGE_INTEGER start;
    start.QuadPart = 0;
    hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Seek", __FILE__, __LINE__);
    QByteArray bytes(int(stat.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (!bytes.isEmpty()) {
        hr = stream->Read(bytes.data(), ULONG(bytes.size()), &read);
        if (FAILED(hr))
            throw CMyException(hr, "IStream::Read", __FILE__, __LINE__);
    }
    // A read that gives fewer bytes than Stat announced shortens the result, so the zero fill
    // doesn't pass for content.
    bytes.truncate(int(read));
    return bytes;
}

// The Bytes base must stay ahead of ArchiveMemory in the class's base list: bases are built in
// that order, and ArchiveMemory is given a pointer into the array that Bytes holds.
StreamIn::StreamIn(IStream* stream)
    : streamarchive_detail::Bytes{ReadWholeStream(stream)}, ArchiveMemory(bytes.data(), std::uint32_t(bytes.size()))
{
}

// Copies from the current position on without moving it; at the end the result is empty.
QByteArray StreamIn::Rest() const
{
    return bytes.mid(int(Position()));
}

StreamOut::StreamOut(IStream* stream) : ArchiveMemory(4000), m_stream(stream)
{
    if (!stream)
        throw CMyException(E_POINTER, "StreamOut", __FILE__, __LINE__);
}

namespace {

// Goes up once for each stream a commit changed, from both CommitBytes and
// ChunkedStreamOut::Commit.
std::atomic<std::uint64_t> g_writtenCount{0};
// Read only when a ChunkedStreamOut is built, so switching it doesn't affect one already in use.
std::atomic<bool> g_wholeForTests{false};

constexpr ULONG kChunk = 64 * 1024;

void SeekTo(IStream* stream, std::uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    const HRESULT hr = stream->Seek(to, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Seek", __FILE__, __LINE__);
}

// A Write that reports success but takes fewer bytes is turned into STG_E_WRITEFAULT, so a partial
// write can't pass as done. Zero length returns without moving the stream.
void WriteAt(IStream* stream, std::uint64_t offset, const BYTE* bytes, std::uint32_t length)
{
    if (length == 0)
        return;
    SeekTo(stream, offset);
    ULONG written = 0;
    HRESULT result = stream->Write(bytes, length, &written);
    if (SUCCEEDED(result) && written != length)
        result = STG_E_WRITEFAULT;
    if (FAILED(result))
        throw CMyException(result, "IStream::Write", __FILE__, __LINE__);
}

std::uint64_t StreamSize(IStream* stream)
{
    STATSTG stat;
    const HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Stat", __FILE__, __LINE__);
    return stat.cbSize.QuadPart;
}

void CutAt(IStream* stream, std::uint64_t length)
{
    ULARGE_INTEGER size;
    size.QuadPart = length;
    const HRESULT hr = stream->SetSize(size);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::SetSize", __FILE__, __LINE__);
}

// Reads length bytes at offset; false when the stream does not give them, so that they are
// written again.
bool ReadAt(IStream* stream, std::uint64_t offset, char* into, ULONG length)
{
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    ULONG read = 0;
    return SUCCEEDED(stream->Seek(to, STREAM_SEEK_SET, nullptr)) && SUCCEEDED(stream->Read(into, length, &read))
        && read == length;
}

// Where the stream's bytes first differ from the new ones (the shorter length when one is the
// start of the other), read in chunks so nothing the size of the stream is allocated.
std::uint32_t FirstDifference(IStream* stream, std::uint64_t oldSize, const BYTE* bytes, std::uint32_t length)
{
    // Bytes past the shorter of the two lengths have no counterpart; CommitBytes handles them by
    // appending or cutting.
    const std::uint32_t common = std::uint32_t(std::min<std::uint64_t>(oldSize, length));
    QByteArray chunk(int(kChunk), '\0');
    for (std::uint32_t done = 0; done < common;) {
        const ULONG want = std::min<ULONG>(kChunk, common - done);
        if (!ReadAt(stream, done, chunk.data(), want))
            return done;
        const char* old = chunk.constData();
        if (std::memcmp(old, bytes + done, want) != 0) {
            ULONG i = 0;
            // Needs no bound, because memcmp has just found a difference in this chunk. The cast
            // to char matters: bytes are unsigned, and where char is signed a value from 0x80 up
            // would never compare equal.
            while (old[i] == char(bytes[done + i]))
                ++i;
            return done + i;
        }
        done += want;
    }
    return common;
}

// For a stream of the new bytes' length: the end of the last byte that differs, at or after from.
std::uint32_t LastDifferenceEnd(IStream* stream, const BYTE* bytes, std::uint32_t from, std::uint32_t length)
{
    QByteArray chunk(int(kChunk), '\0');
    // Walks back from the end. With from 10 and length 100000 it compares 34464 to 100000 first,
    // then 10 to 34464, and stops at the first chunk that differs.
    for (std::uint32_t end = length; end > from;) {
        const ULONG want = std::min<ULONG>(kChunk, end - from);
        const std::uint32_t start = end - want;
        if (!ReadAt(stream, start, chunk.data(), want))
            return end;
        const char* old = chunk.constData();
        if (std::memcmp(old, bytes + start, want) != 0) {
            ULONG i = want;
            // Stops before i reaches 0, as the chunk is known to hold a byte that differs.
            while (old[i - 1] == char(bytes[start + i - 1]))
                --i;
            return start + i;
        }
        end = start;
    }
    return from;
}

} // namespace

std::uint64_t StreamOut::WrittenCount()
{
    return g_writtenCount.load();
}

bool StreamOut::Commit() { return CommitBytes(m_stream.Get(), Buffer(), Length()); }

bool StreamOut::CommitBytes(IStream* stream, const BYTE* bytes, std::uint32_t length)
{
    // Only what differs is written: a save of a table that did not change writes nothing, and
    // one changed record rewrites the sectors from it on (or around it, when the length stays).
    if (!stream)
        throw CMyException(E_POINTER, "StreamOut", __FILE__, __LINE__);
    const std::uint64_t oldSize = StreamSize(stream);
    const std::uint32_t first = FirstDifference(stream, oldSize, bytes, length);
    // Both tests are needed: when 1200 old bytes start with the 1000 new ones, first equals
    // length, yet the stream must still be cut.
    if (first == length && oldSize == length)
        return false;
    // Of the bytes both hold only the changed span is written, and then what the stream gains: a
    // list that grows by a record at its end (and a count at its start) keeps the rest.
    const std::uint32_t common = std::uint32_t(std::min<std::uint64_t>(oldSize, length));
    // Example: 100 old bytes become 120 and only byte 2 of the old ones changes. first is 2 and
    // end is 3, so one byte is written there and 20 more at offset 100. When no common byte
    // differs, the span is empty.
    const std::uint32_t end = first < common ? LastDifferenceEnd(stream, bytes, first, common) : first;
    ++g_writtenCount;
    if (end > first)
        WriteAt(stream, first, bytes + first, end - first);
    if (length > common)
        WriteAt(stream, common, bytes + common, length - common);
    if (oldSize != length)
        CutAt(stream, length);
    return true;
}

ChunkedStreamOut::ChunkedStreamOut(IStream* stream, std::uint32_t chunk) : ChunkedStreamOut({stream}, chunk) {}

// Every target must be non-null, and its size is taken here, before any flush can change it; Flush
// and Commit compare against this old size.
ChunkedStreamOut::ChunkedStreamOut(std::initializer_list<IStream*> streams, std::uint32_t chunk)
    : m_whole(g_wholeForTests.load())
{
    // With an empty chunk the loop in Write would never make progress, since a flush frees no room
    // and each pass takes 0 bytes.
    if (chunk == 0)
        throw std::invalid_argument("ChunkedStreamOut chunk must be at least 1");
    for (IStream* stream : streams) {
        if (!stream)
            throw CMyException(E_POINTER, "ChunkedStreamOut", __FILE__, __LINE__);
        m_targets.push_back({ComPtr<IStream>(stream), StreamSize(stream)});
    }
    m_chunk.resize(chunk);
    OpenRoom();
}

ChunkedStreamOut::~ChunkedStreamOut() = default;

void ChunkedStreamOut::SetWholeForTests(bool whole) { g_wholeForTests = whole; }

// Turns the advance of m_room back into m_filled. Until this has run, m_filled and Length() may
// lag behind what was put into the room, so the public calls that use them begin with it. A second
// call finds no room and changes nothing.
void ChunkedStreamOut::CloseRoom()
{
    if (!m_room)
        return;
    m_filled = std::uint32_t(m_room - m_chunk.data());
    m_room = m_roomEnd = nullptr;
}

// Points the room at the unused rest of the chunk. It has to follow any resize of m_chunk, which
// may move the buffer and leave the old pointers dangling.
void ChunkedStreamOut::OpenRoom()
{
    m_room = m_chunk.data() + m_filled;
    m_roomEnd = m_chunk.data() + m_chunk.size();
}

std::uint32_t ChunkedStreamOut::Read(void*, std::uint32_t)
{
    ARCHIVE_THROW_HR(STG_E_ACCESSDENIED);
}

std::uint32_t ChunkedStreamOut::Write(const void* buffer, std::uint32_t n)
{
    CloseRoom();
    if (m_committed)
        ARCHIVE_THROW_HR(E_UNEXPECTED);
    // Positions are 32-bit, as a buffered stream's are.
    if (Length() + n > 0xFFFFFFFFu)
        ARCHIVE_THROW_HR(STG_E_MEDIUMFULL);
    const BYTE* in = static_cast<const BYTE*>(buffer);
    for (std::uint32_t left = n; left > 0;) {
        // A full chunk is flushed only when more bytes arrive. With 1 MiB chunks, a first write of
        // 2.5 MiB flushes twice and leaves 0.5 MiB for the next write or Commit.
        if (m_filled == m_chunk.size()) {
            // In whole mode nothing may reach the streams before Commit, so the buffer doubles
            // instead, capped at the 32-bit limit on positions.
            if (m_whole)
                m_chunk.resize(std::min<std::size_t>(m_chunk.size() * 2, 0xFFFFFFFFu));
            else
                Flush();
        }
        const std::uint32_t take = std::min<std::uint32_t>(left, std::uint32_t(m_chunk.size() - m_filled));
        std::memcpy(m_chunk.data() + m_filled, in, take);
        m_filled += take;
        in += take;
        left -= take;
    }
    OpenRoom();
    return n;
}

// The position is always the end of the content, so origins 1 and 2 mean the same. Seek(0, 1)
// therefore serves to ask for the position, as CRecordRooms::Write does.
std::uint32_t ChunkedStreamOut::Seek(std::int32_t offset, std::int32_t origin)
{
    CloseRoom();
    const std::int64_t length = std::int64_t(Length());
    std::int64_t to = offset;
    if (origin == 1 || origin == 2)
        to += length;
    else if (origin != 0)
        throw std::invalid_argument("Archive Origin");
    // What is flushed is in the streams already: the content can only grow at its end.
    if (to != length)
        ARCHIVE_THROW_HR(STG_E_INVALIDFUNCTION);
    OpenRoom();
    return std::uint32_t(length);
}

// Accepts only the length already reached, for the same reason as Seek: flushed bytes can't be
// taken back.
std::uint32_t ChunkedStreamOut::SetLength(std::uint32_t length)
{
    CloseRoom();
    if (length != Length())
        ARCHIVE_THROW_HR(STG_E_INVALIDFUNCTION);
    OpenRoom();
    return length;
}

void ChunkedStreamOut::Flush()
{
    const BYTE* bytes = m_chunk.data();
    const std::uint32_t n = m_filled;
    const std::uint64_t at = m_flushed;
    for (Target& target : m_targets) {
        IStream* stream = target.stream.Get();
        // Example: with an old size of 1000, a chunk of 300 bytes at 900 has 100 bytes to compare
        // and 200 that are simply appended. Earlier flushes ended at this offset, so the bytes
        // compared are still the old ones.
        const std::uint32_t common = at < target.oldSize ? std::uint32_t(std::min<std::uint64_t>(target.oldSize - at, n)) : 0;
        // The span of the bytes both hold that differ: from the first that differs to the last.
        std::uint32_t first = 0, end = 0;
        if (common > 0) {
            m_old.resize(common);
            const char* old = m_old.data();
            if (!ReadAt(stream, at, m_old.data(), common)) {
                end = common; // unreadable: written again
            } else if (std::memcmp(old, bytes, common) != 0) {
                // Both loops rely on memcmp having found a difference, which stops them inside the
                // common bytes.
                while (old[first] == char(bytes[first]))
                    ++first;
                end = common;
                while (old[end - 1] == char(bytes[end - 1]))
                    --end;
            }
        }
        // Equal bytes leave first and end at 0, so nothing is written and the target isn't marked.
        if (end > first) {
            WriteAt(stream, at + first, bytes + first, end - first);
            target.written = true;
        }
        if (n > common) {
            WriteAt(stream, at + common, bytes + common, n - common);
            target.written = true;
        }
    }
    // Moves on only after the last target, because each one takes the chunk at the same offset.
    m_flushed += n;
    m_filled = 0;
}

bool ChunkedStreamOut::Commit()
{
    CloseRoom();
    if (m_committed)
        ARCHIVE_THROW_HR(E_UNEXPECTED);
    // Set before any writing, so a commit that throws can't be repeated and later writes are
    // refused.
    m_committed = true;
    bool any = false;
    if (m_whole) {
        // CommitBytes stands before the || so that it runs for every target, even once one has
        // reported a change.
        for (Target& target : m_targets)
            any = StreamOut::CommitBytes(target.stream.Get(), m_chunk.data(), m_filled) || any;
        return any;
    }
    Flush();
    for (Target& target : m_targets) {
        // Catches content that only became shorter: 5000 old bytes that start with the 4200 new
        // ones cause no write in Flush, yet the stream is cut and counts as written.
        if (target.oldSize != m_flushed) {
            CutAt(target.stream.Get(), m_flushed);
            target.written = true;
        }
        if (target.written) {
            ++g_writtenCount;
            any = true;
        }
    }
    return any;
}
