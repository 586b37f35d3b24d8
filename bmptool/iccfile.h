// IccFile: a profile file opened for reading, with the error of its last operation.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <cstdint>

namespace diffel {

class IccFile {
public:
    IccFile() = default;
    ~IccFile();
    IccFile(const IccFile&) = delete;
    IccFile& operator=(const IccFile&) = delete;

    // A stored path (either separator, a mapped drive) is opened in its local form.
    bool Open(const QString& path);
    void Close();
    // 0 read; -1 the read failed; -2 fewer bytes than asked (ERROR_HANDLE_EOF).
    int ReadAt(std::uint32_t offset, std::uint32_t size, void* buffer);
    DWORD LastError() const { return m_lastError; }

private:
    int m_handle = -1;
    DWORD m_lastError = 0;
};

} // namespace diffel
