// Reading a profile file sequentially by offset.
#include "bmptool/iccfile.h"

#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace diffel {

IccFile::~IccFile()
{
    Close();
}

bool IccFile::Open(const QString& path)
{
    Close();
    // Without a writer, opening a named pipe would wait for one; not blocking, its read fails.
    m_handle = ::open(QFile::encodeName(ToLocalPath(path)).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_handle < 0) {
        m_lastError = SetLastErrorFromErrno();
        return false;
    }
    // The reader walks forward through the header, the tag table and a few tags.
    ::posix_fadvise(m_handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_lastError = 0;
    return true;
}

void IccFile::Close()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

int IccFile::ReadAt(std::uint32_t offset, std::uint32_t size, void* buffer)
{
    if (m_handle < 0) {
        m_lastError = ERROR_INVALID_HANDLE;
        SetLastError(m_lastError);
        return -1;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(m_handle, out + done, size - done, off_t(offset) + off_t(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = SetLastErrorFromErrno();
            return -1;
        }
        if (n == 0) {
            m_lastError = ERROR_HANDLE_EOF;
            SetLastError(m_lastError);
            return -2;
        }
        done += std::uint32_t(n);
    }
    m_lastError = 0;
    return 0;
}

} // namespace diffel
