// NdrWriter and NdrReader: the network data representation of DCE/RPC in its little-endian
// form, with the alignment of each primitive counted from the start of the stub data. The
// reader is bounded: a read past the end fails instead of reading on.
#pragma once

#include <QByteArray>
#include <cstdint>

class NdrWriter {
public:
    void Align(int n);
    void U8(std::uint8_t v) { m_data.append(char(v)); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void Bytes(const QByteArray& bytes) { m_data.append(bytes); }
    // A record laid out as declared (natural alignment), written after aligning to its alignment.
    void Record(const QByteArray& layout, int alignment);
    const QByteArray& Data() const { return m_data; }
    QByteArray Take() { QByteArray d = m_data; m_data.clear(); return d; }
    int Size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

class NdrReader {
public:
    explicit NdrReader(const QByteArray& data) : m_data(data) {}
    bool Align(int n);
    bool U16(std::uint16_t* v);
    bool U32(std::uint32_t* v);
    bool I32(std::int32_t* v);
    bool U64(std::uint64_t* v);
    // size bytes of a record after aligning to its alignment.
    bool Record(int size, int alignment, QByteArray* layout);
    int Remaining() const { return m_data.size() - m_pos; }

private:
    const QByteArray m_data;
    int m_pos = 0;
};

// Little-endian fields of a record's layout.
std::uint16_t LayoutU16(const QByteArray& layout, int offset);
std::uint32_t LayoutU32(const QByteArray& layout, int offset);
void SetLayoutU16(QByteArray& layout, int offset, std::uint16_t v);
void SetLayoutU32(QByteArray& layout, int offset, std::uint32_t v);
void SetLayoutU64(QByteArray& layout, int offset, std::uint64_t v);
// Text into a NUL-padded field of size bytes: at most size - 1 bytes, the last byte always NUL.
void SetLayoutText(QByteArray& layout, int offset, int size, const QByteArray& text);
QByteArray LayoutText(const QByteArray& layout, int offset, int size);
