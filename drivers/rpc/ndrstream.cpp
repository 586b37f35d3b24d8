#include "drivers/rpc/ndrstream.h"

void NdrWriter::Align(int n)
{
    while (m_data.size() % n)
        m_data.append('\0');
}

void NdrWriter::U16(std::uint16_t v)
{
    Align(2);
    m_data.append(char(v & 0xFF));
    m_data.append(char(v >> 8));
}

void NdrWriter::U32(std::uint32_t v)
{
    Align(4);
    for (int i = 0; i < 4; ++i)
        m_data.append(char((v >> (8 * i)) & 0xFF));
}

void NdrWriter::U64(std::uint64_t v)
{
    Align(8);
    for (int i = 0; i < 8; ++i)
        m_data.append(char((v >> (8 * i)) & 0xFF));
}

void NdrWriter::Record(const QByteArray& layout, int alignment)
{
    Align(alignment);
    m_data.append(layout);
}

bool NdrReader::Align(int n)
{
    const int pos = (m_pos + n - 1) / n * n;
    if (pos > m_data.size())
        return false;
    m_pos = pos;
    return true;
}

bool NdrReader::U16(std::uint16_t* v)
{
    if (!Align(2) || Remaining() < 2)
        return false;
    *v = LayoutU16(m_data, m_pos);
    m_pos += 2;
    return true;
}

bool NdrReader::U32(std::uint32_t* v)
{
    if (!Align(4) || Remaining() < 4)
        return false;
    *v = LayoutU32(m_data, m_pos);
    m_pos += 4;
    return true;
}

bool NdrReader::I32(std::int32_t* v)
{
    std::uint32_t u = 0;
    if (!U32(&u))
        return false;
    *v = std::int32_t(u);
    return true;
}

bool NdrReader::U64(std::uint64_t* v)
{
    if (!Align(8) || Remaining() < 8)
        return false;
    *v = std::uint64_t(LayoutU32(m_data, m_pos)) | (std::uint64_t(LayoutU32(m_data, m_pos + 4)) << 32);
    m_pos += 8;
    return true;
}

bool NdrReader::Record(int size, int alignment, QByteArray* layout)
{
    if (size < 0 || !Align(alignment) || Remaining() < size)
        return false;
    *layout = m_data.mid(m_pos, size);
    m_pos += size;
    return true;
}

std::uint16_t LayoutU16(const QByteArray& layout, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(layout.constData()) + offset;
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t LayoutU32(const QByteArray& layout, int offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(layout.constData()) + offset;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

void SetLayoutU16(QByteArray& layout, int offset, std::uint16_t v)
{
    layout[offset] = char(v & 0xFF);
    layout[offset + 1] = char(v >> 8);
}

void SetLayoutU32(QByteArray& layout, int offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        layout[offset + i] = char((v >> (8 * i)) & 0xFF);
}

void SetLayoutU64(QByteArray& layout, int offset, std::uint64_t v)
{
    SetLayoutU32(layout, offset, std::uint32_t(v));
    SetLayoutU32(layout, offset + 4, std::uint32_t(v >> 32));
}

void SetLayoutText(QByteArray& layout, int offset, int size, const QByteArray& text)
{
    const int n = qMin(text.size(), size - 1);
    for (int i = 0; i < size; ++i)
        layout[offset + i] = i < n ? text[i] : '\0';
}

QByteArray LayoutText(const QByteArray& layout, int offset, int size)
{
    QByteArray field = layout.mid(offset, size);
    const int nul = field.indexOf('\0');
    return nul >= 0 ? field.left(nul) : field;
}
