// The byte outputs of the PDF writer.
#include "output/pages/pdf/pdfoutput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pdf {

namespace {
constexpr int kBufferSize = 1 << 16;
}

void Output::Write(const char* text) { Write(text, std::strlen(text)); }

void Output::WriteInteger(std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    Write(digits, std::size_t(result.ptr - digits));
}

// PDF has no exponent form and no infinities (ISO 32000-1, 7.3.3): such values print as 0, and
// every real is written in fixed notation. Content streams get six significant digits with
// trailing zeros trimmed, as the default stream format gives them, but never fewer whole digits
// than the value has and no exponent for a small value.
// to_chars is locale-independent, unlike printf under the user's LC_NUMERIC.
void Output::WriteReal(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    char digits[400];
    int decimals = 1;
    if (m_format != NumberFormat::FixedOne) {
        const double magnitude = std::fabs(value);
        // The position of the leading digit; below 1e-300 a value prints as 0.
        const int leading = magnitude < 1e-300 ? 0 : int(std::floor(std::log10(magnitude)));
        decimals = std::clamp(5 - leading, 0, 305);
    }
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        Write("0", 1);
        return;
    }
    char* end = result.ptr;
    if (m_format != NumberFormat::FixedOne && decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    Write(digits, std::size_t(end - digits));
}

FileOutput::FileOutput(int fd) : m_fd(fd)
{
    if (m_fd < 0)
        m_error = EBADF;
    m_buffer.reserve(kBufferSize);
}

FileOutput::~FileOutput()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileOutput::WriteAll(const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        if (n == 0) {
            m_error = ENOSPC;
            return false;
        }
        data += n;
        length -= std::size_t(n);
    }
    return true;
}

void FileOutput::Write(const char* data, std::size_t length)
{
    if (m_error)
        return;
    m_position += std::int64_t(length);
    if (m_buffer.size() + std::int64_t(length) > kBufferSize) {
        if (!Flush())
            return;
        if (length >= std::size_t(kBufferSize)) {
            WriteAll(data, length);
            return;
        }
    }
    m_buffer.append(data, int(length));
}

bool FileOutput::Flush()
{
    if (m_error)
        return false;
    if (!m_buffer.isEmpty()) {
        const bool ok = WriteAll(m_buffer.constData(), std::size_t(m_buffer.size()));
        m_buffer.clear();
        return ok;
    }
    return true;
}

std::int64_t FileOutput::CopyFrom(int source)
{
    if (!Flush())
        return 0;
    QByteArray chunk(1 << 18, Qt::Uninitialized);
    std::int64_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(source, chunk.data(), std::size_t(chunk.size()));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        if (!WriteAll(chunk.constData(), std::size_t(n)))
            break;
        copied += n;
        m_position += n;
    }
    return copied;
}

bool FileOutput::Close()
{
    if (m_fd < 0)
        return false;
    bool ok = Flush();
    if (ok && ::fsync(m_fd) != 0) {
        m_error = errno;
        ok = false;
    }
    if (::close(m_fd) != 0 && ok) {
        m_error = errno;
        ok = false;
    }
    m_fd = -1;
    return ok && m_error == 0;
}

} // namespace pdf
