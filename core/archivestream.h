// An archive over a COM stream: each operation maps onto the stream's own.
#pragma once

#include "core/archive.h"
#include "platform/com/stream.h"

class ArchiveStream : public Archive {
public:
    // Keeps a counted reference to stream; null throws Archive::Exception for E_POINTER.
    explicit ArchiveStream(IStream* stream);
    ~ArchiveStream() override;

    std::uint32_t Read(void* buffer, std::uint32_t n) override;
    std::uint32_t Write(const void* buffer, std::uint32_t n) override;
    std::uint32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::uint32_t SetLength(std::uint32_t length) override;
    // The stream's size less its position, or RemainingUnknown when the stream cannot say.
    std::uint64_t Remaining() override;

    IStream* Stream() const { return m_stream.Get(); }

private:
    ComPtr<IStream> m_stream;
};
