// Little-endian writing and bounded reading of stored item records.
#include "zorimage/recordio.h"

#include <QtEndian>
#include <cstring>

namespace zorImage {

// Numbers are turned into little-endian bytes whatever the host's order, and read back with the
// same layout. On the reading side Take alone copies bytes and moves the cursor, and the typed
// reads are built on it. A failed read latches, so a caller can chain several reads and test once
// at the end.
void RecordWriter::U16(std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_bytes.append(b, 2);
}

void RecordWriter::U32(std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}

void RecordWriter::F64(double v)
{
    // The bit pattern is stored, so negative zero survives; 1.0 becomes six zero bytes, then F0
    // 3F.
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    m_bytes.append(b, 8);
}

void RecordWriter::Text(const QString& text)
{
    U32(std::uint32_t(text.size()));
    for (QChar c : text)
        U16(c.unicode());
}

bool RecordReader::Take(void* out, std::size_t n)
{
    // A refused read moves nothing and leaves out untouched.
    if (!m_ok || std::size_t(m_end - m_p) < n)
        return m_ok = false;
    std::memcpy(out, m_p, n);
    m_p += n;
    return true;
}

bool RecordReader::U8(std::uint8_t* v) { return Take(v, 1); }

bool RecordReader::U16(std::uint16_t* v)
{
    char b[2];
    if (!Take(b, 2))
        return false;
    *v = qFromLittleEndian<std::uint16_t>(b);
    return true;
}

bool RecordReader::U32(std::uint32_t* v)
{
    char b[4];
    if (!Take(b, 4))
        return false;
    *v = qFromLittleEndian<std::uint32_t>(b);
    return true;
}

bool RecordReader::I32(std::int32_t* v)
{
    // Read into a local so that *v changes only on success; FFFFFFFF comes back as -1.
    std::uint32_t u = 0;
    if (!U32(&u))
        return false;
    *v = std::int32_t(u);
    return true;
}

bool RecordReader::F64(double* v)
{
    char b[8];
    if (!Take(b, 8))
        return false;
    const std::uint64_t bits = qFromLittleEndian<std::uint64_t>(b);
    std::memcpy(v, &bits, 8);
    return true;
}

bool RecordReader::Text(QString* text, std::uint32_t maxUnits)
{
    std::uint32_t n = 0;
    if (!U32(&n))
        return false;
    // Tested before the string is allocated, and by division because n * 2 could wrap. With 5
    // bytes left, 2 units pass and 3 fail.
    if (n > maxUnits || n > Left() / 2)
        return Fail();
    QString s(int(n), Qt::Uninitialized);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint16_t u = 0;
        // Needs no check: the test above has already secured two bytes per unit.
        U16(&u);
        s[int(i)] = QChar(u);
    }
    *text = s;
    return true;
}

bool RecordReader::Count(std::uint32_t* count, std::size_t minBytes)
{
    if (!U32(count))
        return false;
    // A minBytes of 0 skips the limit and the division by zero.
    if (minBytes && *count > Left() / minBytes)
        return Fail();
    return true;
}

} // namespace zorImage
