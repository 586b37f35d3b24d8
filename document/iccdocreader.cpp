// iccDocReader: the job's stored profile bytes for the ICC reader.
#include "document/iccdocreader.h"

#include "document/thedocument.h"
#include "platform/com/stream.h"

#include <algorithm>

// Serves byte ranges of a job's colour profile from a copy held in memory. The first read has the
// document write the whole profile into a memory stream and keeps its bytes; a failed fetch keeps
// nothing, so the next read tries again.
Zor::iccErr iccDocReader::operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length)
{
    if (m_bytes.isEmpty()) {
        ComPtr<IStream> sink;
        if (FAILED(CreateMemoryStream(QByteArray(), sink.ReleaseAndGetAddressOf())))
            return Zor::iccReadError;
        if (!m_document || !m_document->GetColorProfileData(sink.Get(), m_imageType))
            return Zor::iccReadError;
        m_bytes = MemoryStreamBytes(sink.Get());
    }
    // Widened before adding: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits and
    // pass.
    if (std::uint64_t(offset) + length > std::uint64_t(m_bytes.size()))
        return Zor::iccEndOfData;
    const auto* source = reinterpret_cast<const std::uint8_t*>(m_bytes.constData()) + offset;
    if (!buffer) {
        buffer = source;
        return Zor::iccOk;
    }
    std::copy(source, source + length, const_cast<std::uint8_t*>(buffer));
    return Zor::iccOk;
}
