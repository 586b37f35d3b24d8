// Archives over whole job-file streams.
#include "document/qwf/streamarchive.h"

#include "core/myexception.h"

#include <algorithm>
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

// Whether the stream already holds exactly these bytes; read in pieces, so nothing the size of
// the stream is allocated.
bool StreamHolds(IStream* stream, const BYTE* bytes, std::uint32_t length)
{
    STATSTG stat;
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart != length)
        return false;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)))
        return false;
    constexpr ULONG Piece = 64 * 1024;
    QByteArray piece(int(Piece), '\0');
    for (std::uint32_t done = 0; done < length;) {
        const ULONG want = std::min<ULONG>(Piece, length - done);
        ULONG read = 0;
        if (FAILED(stream->Read(piece.data(), want, &read)) || read != want
            || std::memcmp(piece.constData(), bytes + done, want) != 0)
            return false;
        done += want;
    }
    return true;
}

} // namespace

bool StreamOut::Commit()
{
    // A stream that already holds the content is left alone: a save writes only what changed.
    if (StreamHolds(m_stream.Get(), Buffer(), Length()))
        return false;
    LARGE_INTEGER start;
    start.QuadPart = 0;
    HRESULT hr = m_stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG written = 0;
    if (SUCCEEDED(hr) && Length() > 0)
        hr = m_stream->Write(Buffer(), Length(), &written);
    if (SUCCEEDED(hr) && written != Length())
        hr = STG_E_WRITEFAULT;
    if (SUCCEEDED(hr)) {
        ULARGE_INTEGER size;
        size.QuadPart = Length();
        hr = m_stream->SetSize(size);
    }
    if (FAILED(hr))
        throw CMyException(hr, "IStream::Write", __FILE__, __LINE__);
    return true;
}
