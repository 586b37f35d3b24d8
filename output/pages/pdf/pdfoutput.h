// The byte outputs the PDF objects print into: a checked file and an in-memory text.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace pdf {

// How reals are printed: the file uses fixed notation with one decimal ("595.0"), content
// streams up to six significant digits with no trailing zeros ("595", "0.5").
enum class NumberFormat { FixedOne, General };

class Output {
public:
    virtual ~Output() = default;
    virtual void Write(const char* data, std::size_t length) = 0;
    // Bytes written so far.
    virtual std::int64_t Position() const = 0;
    // Whether a write has failed; the output then drops everything after it.
    virtual bool Failed() const = 0;

    void Write(const QByteArray& bytes) { Write(bytes.constData(), std::size_t(bytes.size())); }
    void Write(const char* text);
    void WriteInteger(std::int64_t value);
    void WriteReal(double value);
    void LineEnd() { Write("\r\n", 2); }

    NumberFormat Format() const { return m_format; }
    void SetFormat(NumberFormat format) { m_format = format; }

private:
    NumberFormat m_format = NumberFormat::General;
};

// Text held in memory (content streams).
class MemoryOutput final : public Output {
public:
    using Output::Write;
    void Write(const char* data, std::size_t length) override { m_bytes.append(data, int(length)); }
    std::int64_t Position() const override { return m_bytes.size(); }
    bool Failed() const override { return false; }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A file written through a buffer; every write and the close are checked, and the first failure
// is kept with its errno.
class FileOutput final : public Output {
public:
    // Takes an open descriptor, which it closes.
    explicit FileOutput(int fd);
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    using Output::Write;
    void Write(const char* data, std::size_t length) override;
    std::int64_t Position() const override { return m_position; }
    bool Failed() const override { return m_error != 0; }
    int Error() const { return m_error; }
    // Writes the buffer out; false on failure.
    bool Flush();
    // Flushes, syncs and closes; false when any of it failed (or an earlier write did).
    bool Close();
    // Copies the rest of an open descriptor into the file; the bytes copied, -1 when reading failed.
    std::int64_t CopyFrom(int source);

private:
    bool WriteAll(const char* data, std::size_t length);

    int m_fd;
    int m_error = 0;
    std::int64_t m_position = 0;
    QByteArray m_buffer;
};

} // namespace pdf
