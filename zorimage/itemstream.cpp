// The stored form's primitives and the item record.
#include "zorimage/itemstream.h"

#include "platform/com/bstr.h"
#include "zorimage/errors.h"
#include "zorimage/records.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace zorImage {

namespace {

// Stored geometry, in any of its units, lies well within this: a larger value is damage, and
// drawing it would take its device rectangle out of the range of an int.
constexpr double kMaxStoredGeometry = 1e6;

// The limits are inclusive, so -1e6 and 1e6 pass; NaN and the infinities do not.
bool IsStoredGeometry(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kMaxStoredGeometry;
}

} // namespace

// Numbers are stored little-endian whatever the host's byte order: 0x1234 becomes the bytes 34 12.
void ItemWriter::U16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    m_bytes.append(b, 2);
}
void ItemWriter::U32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_bytes.append(b, 4);
}
void ItemWriter::U64(quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    m_bytes.append(b, 8);
}
// The bit pattern is stored, not a rounded text form, so a value comes back exactly.
void ItemWriter::F64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}
// The three leading fields are numbers and go through the little-endian writers; Data4 is a byte
// array and is copied as it stands. Together they take 16 bytes.
void ItemWriter::Guid(const GUID& g)
{
    U32(g.Data1);
    U16(g.Data2);
    U16(g.Data3);
    m_bytes.append(reinterpret_cast<const char*>(g.Data4), 8);
}
// The count is in UTF-16 units, not characters: a character outside the basic plane counts as two.
// "ab" takes 8 bytes, four for the count and two for each unit.
void ItemWriter::Text(const QString& text)
{
    U32(quint32(text.size()));
    for (QChar c : text)
        U16(c.unicode());
}
void ItemWriter::Bytes(const QByteArray& bytes)
{
    U32(quint32(bytes.size()));
    m_bytes.append(bytes);
}
void ItemWriter::Frame(const TZorFrame& f)
{
    I32(f.units);
    F64(f.cx);
    F64(f.cy);
    F64(f.width);
    F64(f.height);
    F64(f.rotation);
}
void ItemWriter::FrameSize(const TZorFrameSize& s)
{
    I32(s.units);
    F64(s.width);
    F64(s.height);
    F64(s.reserved);
}
void ItemWriter::FrameSet(const TZorFrameSet& s)
{
    I32(s.kind);
    Frame(s.frame);
    // The clamped count is both stored and used for the loop, so the count always matches the
    // frames that follow: 12 is stored as 8, and -1 as 0.
    const int count = std::clamp<int>(s.count, 0, 8);
    U16(quint16(count));
    for (int i = 0; i < count; ++i)
        Frame(s.frames[i]);
}

// The type tag is written inside each supported case, so a false result means nothing was written
// and the stream is still in step. Arrays and by-reference values end there too, as their flag
// bits match no case.
bool ItemWriter::Variant(const VARIANT& v)
{
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
        U16(v.vt);
        return true;
    case VT_I1:
    case VT_UI1:
        U16(v.vt);
        U8(v.bVal);
        return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        U16(v.vt);
        U16(quint16(v.uiVal));
        return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
        U16(v.vt);
        U32(v.ulVal);
        return true;
    case VT_R4: {
        quint32 bits;
        std::memcpy(&bits, &v.fltVal, 4);
        U16(v.vt);
        U32(bits);
        return true;
    }
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_I8:
    case VT_UI8:
        U16(v.vt);
        U64(v.ullVal);
        return true;
    case VT_BSTR:
        U16(v.vt);
        Text(BstrToQString(v.bstrVal));
        return true;
    default:
        return false;
    }
}

// Failure is sticky: once a read does not fit, every later one fails as well and yields zero
// without moving. Callers can therefore read a run of fields and check once at the end.
bool ItemReader::Need(qint64 n)
{
    if (!m_ok || n < 0 || n > Left()) {
        m_ok = false;
        return false;
    }
    return true;
}
quint8 ItemReader::U8()
{
    if (!Need(1))
        return 0;
    return quint8(m_bytes.at(int(m_at++)));
}
quint16 ItemReader::U16()
{
    if (!Need(2))
        return 0;
    const quint16 v = qFromLittleEndian<quint16>(m_bytes.constData() + m_at);
    m_at += 2;
    return v;
}
quint32 ItemReader::U32()
{
    if (!Need(4))
        return 0;
    const quint32 v = qFromLittleEndian<quint32>(m_bytes.constData() + m_at);
    m_at += 4;
    return v;
}
quint64 ItemReader::U64()
{
    if (!Need(8))
        return 0;
    const quint64 v = qFromLittleEndian<quint64>(m_bytes.constData() + m_at);
    m_at += 8;
    return v;
}
double ItemReader::F64()
{
    const quint64 bits = U64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}
// A value out of range fails the whole reader, just as running out of bytes does.
double ItemReader::Geometry()
{
    const double v = F64();
    if (!IsStoredGeometry(v))
        m_ok = false;
    return m_ok ? v : 0;
}
// If the data ends partway, the fields already read stay set, so the result means something only
// while the reader is still good.
GUID ItemReader::Guid()
{
    GUID g = GUID_NULL;
    g.Data1 = U32();
    g.Data2 = U16();
    g.Data3 = U16();
    if (Need(8)) {
        std::memcpy(g.Data4, m_bytes.constData() + m_at, 8);
        m_at += 8;
    }
    return g;
}
// Reads an element count and refuses one the remaining bytes cannot hold, so a damaged count never
// leads to a huge allocation. With 6 bytes left, Count(2) accepts 3 and fails on 4. The product is
// taken in 64 bits so that it cannot wrap, and a minBytes below 1 counts as 1.
quint32 ItemReader::Count(int minBytes)
{
    const quint32 n = U32();
    if (m_ok && qint64(n) * std::max(minBytes, 1) > Left())
        m_ok = false;
    return m_ok ? n : 0;
}
QString ItemReader::Text()
{
    const quint32 n = Count(2);
    QString out;
    out.reserve(int(n));
    for (quint32 i = 0; i < n && m_ok; ++i)
        out.append(QChar(U16()));
    return m_ok ? out : QString();
}
QByteArray ItemReader::Bytes()
{
    const quint32 n = Count(1);
    if (!m_ok)
        return {};
    // Count(1) has already made sure that n bytes remain, so mid returns exactly n.
    QByteArray out = m_bytes.mid(int(m_at), int(n));
    m_at += n;
    return out;
}
// The fields must be read in the order ItemWriter::Frame writes them. One bad value fails the
// reader and gives back a zeroed frame, not a partly read one.
TZorFrame ItemReader::Frame()
{
    TZorFrame f;
    f.units = I32();
    f.cx = F64();
    f.cy = F64();
    f.width = F64();
    f.height = F64();
    f.rotation = F64();
    if (!IsStoredGeometry(f.cx) || !IsStoredGeometry(f.cy) || !IsStoredGeometry(f.width) || !IsStoredGeometry(f.height)
        || !IsStoredGeometry(f.rotation))
        m_ok = false;
    return m_ok ? f : TZorFrame{};
}
TZorFrameSize ItemReader::FrameSize()
{
    TZorFrameSize s;
    s.units = I32();
    s.width = F64();
    s.height = F64();
    s.reserved = F64();
    if (!IsStoredGeometry(s.width) || !IsStoredGeometry(s.height))
        m_ok = false;
    return m_ok ? s : TZorFrameSize{};
}
void ItemReader::FrameSet(TZorFrameSet* s)
{
    *s = TZorFrameSet{};
    s->kind = I32();
    s->frame = Frame();
    const quint16 count = U16();
    // The writer never stores more than 8, so a larger count is damage; it is refused before the
    // loop could index past the frames it is meant to fill.
    if (count > 8) {
        m_ok = false;
        return;
    }
    s->count = std::int16_t(count);
    for (int i = 0; i < count; ++i)
        s->frames[i] = Frame();
}
// The type is set last, and only after a complete read, so on failure v stays VT_EMPTY and
// clearing it frees nothing. VariantInit does not release an earlier value, so v must not own one
// on entry.
void ItemReader::Variant(VARIANT* v)
{
    VariantInit(v);
    const quint16 vt = U16();
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_I1:
    case VT_UI1:
        v->bVal = U8();
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        v->uiVal = U16();
        break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    // VT_R4 shares this case because fltVal and ulVal occupy the same four bytes of the union, so
    // the stored bits become the float again.
    case VT_R4:
        v->ulVal = U32();
        break;
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_I8:
    case VT_UI8:
        v->ullVal = U64();
        break;
    case VT_BSTR: {
        const QString text = Text();
        // Returning before the allocation keeps a failed read from leaving a string that no type
        // tag owns.
        if (!m_ok)
            return;
        v->bstrVal = SysAllocQString(text);
        break;
    }
    default:
        m_ok = false;
        return;
    }
    if (m_ok)
        v->vt = vt;
}

// The header is the magic (4 bytes), version (2), a zero field (2), class id (16) and body length
// (4), 28 bytes in all; a body of 10 bytes makes a record of 38. ReadItemRecord takes the fields
// in the same order.
QByteArray ItemRecord(REFCLSID clsid, const QByteArray& body)
{
    ItemWriter w;
    for (char c : QByteArrayLiteral("ZORI"))
        w.U8(quint8(c));
    w.U16(kItemRecordVersion);
    w.U16(0);
    w.Guid(clsid);
    w.U32(quint32(body.size()));
    return w.Data() + body;
}

namespace {

// A stream may succeed and still deliver fewer bytes than asked for, so the count is checked as
// well as the result.
HRESULT ReadExactly(IStream* stream, char* into, ULONG size)
{
    ULONG got = 0;
    const HRESULT hr = stream->Read(into, size, &got);
    if (FAILED(hr))
        return hr;
    return got == size ? S_OK : ZI_E_BADSTREAM;
}

} // namespace

// Needs a seekable stream. On success it stands just after the body, where the store's preview
// tail begins. The outputs are set only when the whole record has been read.
HRESULT ReadItemRecord(IStream* stream, CLSID* clsid, QByteArray* body)
{
    if (!stream || !clsid || !body)
        return E_POINTER;
    ULARGE_INTEGER start{}, end{};
    LARGE_INTEGER zero{};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_CUR, &start)) || FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)))
        return ZI_E_BADSTREAM;
    LARGE_INTEGER back{};
    back.QuadPart = LONGLONG(start.QuadPart);
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
    // Puts the stream back where the record began, so a refused record leaves the caller's
    // position unchanged.
    const auto fail = [&](HRESULT hr) {
        stream->Seek(back, STREAM_SEEK_SET, nullptr);
        return hr;
    };
    const quint64 left = end.QuadPart > start.QuadPart ? end.QuadPart - start.QuadPart : 0;
    if (left < quint64(kItemRecordHeader))
        return fail(ZI_E_BADSTREAM);
    QByteArray header(kItemRecordHeader, '\0');
    HRESULT hr = ReadExactly(stream, header.data(), ULONG(header.size()));
    if (FAILED(hr))
        return fail(hr == ZI_E_BADSTREAM ? hr : ZI_E_BADSTREAM);
    ItemReader r(header);
    const bool magic = header.startsWith("ZORI");
    // These two reads only step over the magic, already compared in the raw header, and below it
    // the zero field, whose value is not checked.
    r.U32();
    const quint16 version = r.U16();
    r.U16();
    const GUID id = r.Guid();
    const quint32 length = r.U32();
    // The length is held against what the stream really has left before the buffer is allocated:
    // with 100 bytes left and a 28-byte header, a body may have at most 72. The upper bound keeps
    // it within an int for QByteArray.
    if (!magic || version != kItemRecordVersion || quint64(length) > left - kItemRecordHeader || length > 0x7FFFFFF0u)
        return fail(ZI_E_BADSTREAM);
    QByteArray bytes(int(length), '\0');
    if (length && FAILED(ReadExactly(stream, bytes.data(), length)))
        return fail(ZI_E_BADSTREAM);
    *clsid = id;
    *body = std::move(bytes);
    return S_OK;
}

HRESULT WriteAll(IStream* stream, const QByteArray& bytes)
{
    if (!stream)
        return E_POINTER;
    ULONG written = 0;
    const HRESULT hr = stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    if (FAILED(hr))
        return hr;
    // A short write that reports success, as on a full medium, still counts as a failure.
    return written == ULONG(bytes.size()) ? S_OK : ZI_E_WRITE;
}

} // namespace zorImage
