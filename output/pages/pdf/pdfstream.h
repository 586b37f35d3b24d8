// The stream objects whose bytes follow a stream dictionary: text compressed when written, a file
// on disk, bytes held by the caller, or nothing.
#pragma once

#include <cerrno>

#include "output/pages/pdf/pdfoutput.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

class StreamObject {
public:
    virtual bool IsCompressed() const { return false; }
    // Writes the stream's bytes; false when its source could not be read.
    virtual bool Write(Output& out) = 0;
    // Why the last Write could not read its source (an errno value).
    virtual int ReadError() const { return EIO; }
    // The byte count Write will write, or -1 when it is not known in advance.
    virtual std::int64_t GetLength() { return -1; }
    virtual ~StreamObject() = default;
};

// In-memory text, Flate-compressed once per change when written.
class BufferStreamObject : public StreamObject {
public:
    BufferStreamObject();
    bool IsCompressed() const override { return m_compressed; }
    bool Write(Output& out) override;
    std::int64_t GetLength() override;

    // The compressed copy, made again when the text changed since the last one.
    const std::vector<std::uint8_t>& GetCompressed();
    MemoryOutput& Text() { return *m_text; }

private:
    bool m_compressed = true;
    std::unique_ptr<MemoryOutput> m_text;
    std::int64_t m_compressedLength = -1;
    std::vector<std::uint8_t> m_copy;
};

// The bytes of a file, copied to the output through a buffer.
class FileStreamObject final : public StreamObject {
public:
    explicit FileStreamObject(std::string path) : m_path(std::move(path)) {}
    bool Write(Output& out) override;
    int ReadError() const override { return m_readError; }

private:
    std::string m_path;
    int m_readError = 0;
};

// Bytes the caller keeps alive until the object has been written.
class IndirectStreamObject final : public StreamObject {
public:
    IndirectStreamObject(const void* data, std::int32_t length) : m_data(data), m_length(length) {}
    bool Write(Output& out) override;
    std::int64_t GetLength() override { return m_length; }

private:
    const void* m_data;
    std::int32_t m_length;
};

class EmptyStreamObject final : public StreamObject {
public:
    bool Write(Output&) override { return true; }
    std::int64_t GetLength() override { return 0; }
};

} // namespace pdf
