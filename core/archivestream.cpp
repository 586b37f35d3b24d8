// The stream archive: Read, Write, Seek and SetSize of the stream, failures as Archive::Exception.
#include "core/archivestream.h"

namespace {

IStream* Checked(IStream* stream)
{
    if (!stream)
        ARCHIVE_THROW_HR(E_POINTER);
    return stream;
}

} // namespace

ArchiveStream::ArchiveStream(IStream* stream) : m_stream(Checked(stream)) {}

ArchiveStream::~ArchiveStream() = default;

std::uint32_t ArchiveStream::Read(void* buffer, std::uint32_t n)
{
    ULONG read = 0;
    const HRESULT hr = m_stream->Read(buffer, n, &read);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    return read;
}

std::uint32_t ArchiveStream::Write(const void* buffer, std::uint32_t n)
{
    ULONG written = 0;
    const HRESULT hr = m_stream->Write(buffer, n, &written);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    return written;
}

std::uint32_t ArchiveStream::Seek(std::int32_t offset, std::int32_t origin)
{
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position{};
    // The origin goes through unchanged: the stream refuses the ones it does not know.
    const HRESULT hr = m_stream->Seek(move, DWORD(origin), &position);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    return position.u.LowPart;
}

std::uint32_t ArchiveStream::SetLength(std::uint32_t length)
{
    // Zero-extended: a length of 2 GiB or more is a length, not a negative number.
    ULARGE_INTEGER size;
    size.QuadPart = length;
    const HRESULT hr = m_stream->SetSize(size);
    if (FAILED(hr))
        ARCHIVE_THROW_HR(hr);
    return length;
}

std::uint64_t ArchiveStream::Remaining()
{
    STATSTG stat;
    if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)))
        return RemainingUnknown;
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    ULARGE_INTEGER position{};
    if (FAILED(m_stream->Seek(zero, STREAM_SEEK_CUR, &position)))
        return RemainingUnknown;
    return stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}
