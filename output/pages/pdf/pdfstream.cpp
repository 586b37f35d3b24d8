// The PDF stream objects.
#include "output/pages/pdf/pdfstream.h"

#include "core/compression.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pdf {

BufferStreamObject::BufferStreamObject() : m_text(std::make_unique<MemoryOutput>()) {}

const std::vector<std::uint8_t>& BufferStreamObject::GetCompressed()
{
    const std::int64_t length = m_text->Position();
    if (length != m_compressedLength) {
        // No text stays no bytes; a compression failure leaves an empty copy: the stream is then
        // written empty.
        m_copy = length == 0 ? std::vector<std::uint8_t>()
                             : CompressBytes(m_text->Bytes().constData(), std::size_t(length), -1);
        m_compressedLength = length;
    }
    return m_copy;
}

std::int64_t BufferStreamObject::GetLength()
{
    if (m_compressed)
        return std::int64_t(GetCompressed().size());
    return m_text->Position();
}

bool BufferStreamObject::Write(Output& out)
{
    if (GetLength() == 0)
        return true;
    if (m_compressed) {
        const auto& copy = GetCompressed();
        out.Write(reinterpret_cast<const char*>(copy.data()), copy.size());
    } else {
        out.Write(m_text->Bytes());
    }
    return true;
}

bool FileStreamObject::Write(Output& out)
{
    m_readError = 0;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_readError = errno;
        return false;
    }
    std::int64_t copied;
    if (auto* file = dynamic_cast<FileOutput*>(&out)) {
        copied = file->CopyFrom(fd);
        if (copied < 0)
            m_readError = errno;
    } else {
        QByteArray chunk(1 << 18, Qt::Uninitialized);
        copied = 0;
        for (;;) {
            const ssize_t n = ::read(fd, chunk.data(), std::size_t(chunk.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0) {
                    m_readError = errno;
                    copied = -1;
                }
                break;
            }
            out.Write(chunk.constData(), std::size_t(n));
            copied += n;
        }
    }
    ::close(fd);
    return copied >= 0;
}

bool IndirectStreamObject::Write(Output& out)
{
    if (m_length > 0)
        out.Write(static_cast<const char*>(m_data), std::size_t(m_length));
    return true;
}

} // namespace pdf
