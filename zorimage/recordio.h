// Little-endian writing and bounded reading of the engine's stored item records.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zorImage {

class RecordWriter {
public:
    void U8(std::uint8_t v) { m_bytes.append(char(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void F64(double v);
    // A u32 count of UTF-16 units, then the units.
    void Text(const QString& text);
    void Raw(const QByteArray& bytes) { m_bytes.append(bytes); }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Every read checks the bytes left; after the first failure every read fails and Ok() is false.
class RecordReader {
public:
    RecordReader(const char* data, std::size_t size) : m_p(data), m_end(data + size) {}
    explicit RecordReader(const QByteArray& bytes) : RecordReader(bytes.constData(), std::size_t(bytes.size())) {}
    bool U8(std::uint8_t* v);
    bool U16(std::uint16_t* v);
    bool U32(std::uint32_t* v);
    bool I32(std::int32_t* v);
    bool F64(double* v);
    // At most maxUnits units, and never more than the bytes left.
    bool Text(QString* text, std::uint32_t maxUnits = 1u << 20);
    // A count of records of at least minBytes each: refused when the bytes left cannot hold them.
    bool Count(std::uint32_t* count, std::size_t minBytes);
    std::size_t Left() const { return m_ok ? std::size_t(m_end - m_p) : 0; }
    std::size_t Consumed(const char* start) const { return std::size_t(m_p - start); }
    bool Ok() const { return m_ok; }
    bool Fail() { return m_ok = false; }

private:
    bool Take(void* out, std::size_t n);
    const char* m_p;
    const char* m_end;
    bool m_ok = true;
};

} // namespace zorImage
