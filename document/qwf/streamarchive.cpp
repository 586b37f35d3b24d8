// Archives over whole job-file streams.
#include "document/qwf/streamarchive.h"

#include "core/myexception.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

QByteArray ReadWholeStream(IStream* stream)
{
    if (!stream)
        throw CMyException(E_POINTER, "ReadWholeStream", __FILE__, __LINE__);
    STATSTG stat;
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Stat", __FILE__, __LINE__);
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
    bytes.truncate(int(read));
    return bytes;
}

StreamIn::StreamIn(IStream* stream)
    : streamarchive_detail::Bytes{ReadWholeStream(stream)}, ArchiveMemory(bytes.data(), std::uint32_t(bytes.size()))
{
}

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

std::atomic<std::uint64_t> g_writtenCount{0};

constexpr ULONG kChunk = 64 * 1024;

void SeekTo(IStream* stream, std::uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    const HRESULT hr = stream->Seek(to, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Seek", __FILE__, __LINE__);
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
    const std::uint32_t common = std::uint32_t(std::min<std::uint64_t>(oldSize, length));
    QByteArray chunk(int(kChunk), '\0');
    for (std::uint32_t done = 0; done < common;) {
        const ULONG want = std::min<ULONG>(kChunk, common - done);
        if (!ReadAt(stream, done, chunk.data(), want))
            return done;
        const char* old = chunk.constData();
        if (std::memcmp(old, bytes + done, want) != 0) {
            ULONG i = 0;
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
    for (std::uint32_t end = length; end > from;) {
        const ULONG want = std::min<ULONG>(kChunk, end - from);
        const std::uint32_t start = end - want;
        if (!ReadAt(stream, start, chunk.data(), want))
            return end;
        const char* old = chunk.constData();
        if (std::memcmp(old, bytes + start, want) != 0) {
            ULONG i = want;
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
    STATSTG stat;
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Stat", __FILE__, __LINE__);
    const std::uint64_t oldSize = stat.cbSize.QuadPart;
    const std::uint32_t first = FirstDifference(stream, oldSize, bytes, length);
    if (first == length && oldSize == length)
        return false;
    // Of the bytes both hold only the changed span is written, and then what the stream gains: a
    // list that grows by a record at its end (and a count at its start) keeps the rest.
    const std::uint32_t common = std::uint32_t(std::min<std::uint64_t>(oldSize, length));
    const std::uint32_t end = first < common ? LastDifferenceEnd(stream, bytes, first, common) : first;
    ++g_writtenCount;
    auto writeSpan = [&](std::uint32_t from, std::uint32_t to) {
        if (to <= from)
            return;
        SeekTo(stream, from);
        ULONG written = 0;
        HRESULT result = stream->Write(bytes + from, to - from, &written);
        if (SUCCEEDED(result) && written != to - from)
            result = STG_E_WRITEFAULT;
        if (FAILED(result))
            throw CMyException(result, "IStream::Write", __FILE__, __LINE__);
    };
    writeSpan(first, end);
    writeSpan(common, length);
    if (oldSize != length) {
        ULARGE_INTEGER size;
        size.QuadPart = length;
        hr = stream->SetSize(size);
        if (FAILED(hr))
            throw CMyException(hr, "IStream::SetSize", __FILE__, __LINE__);
    }
    return true;
}
