// The engine's stored form of items: a little-endian writer, a reader bounded by the bytes it
// holds, and the record around every item ("ZORI", version, class id, body length, body).
#pragma once

#include "core/zorframe.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"

#include <QByteArray>
#include <QString>

namespace zorImage {

struct TZorFrameSet;

// A VARIANT owned by a table or record: copied and cleared with it.
struct OwnedVariant {
    VARIANT v;
    OwnedVariant() { VariantInit(&v); }
    explicit OwnedVariant(const VARIANT& from)
    {
        VariantInit(&v);
        VariantCopy(&v, &from);
    }
    OwnedVariant(const OwnedVariant& o) : OwnedVariant(o.v) {}
    OwnedVariant& operator=(const OwnedVariant& o)
    {
        if (this != &o) {
            VariantClear(&v);
            VariantCopy(&v, &o.v);
        }
        return *this;
    }
    ~OwnedVariant() { VariantClear(&v); }
};

class ItemWriter {
public:
    void U8(quint8 v) { m_bytes.append(char(v)); }
    void U16(quint16 v);
    void U32(quint32 v);
    void I32(qint32 v) { U32(quint32(v)); }
    void U64(quint64 v);
    void F64(double v);
    void Guid(const GUID& g);
    void Text(const QString& text);
    void Bytes(const QByteArray& bytes); // u32 length, then the bytes
    void Frame(const TZorFrame& f);
    void FrameSize(const TZorFrameSize& s);
    void FrameSet(const TZorFrameSet& s);
    // Scalars and texts; false for a value that has no stored form (an interface, an array).
    bool Variant(const VARIANT& v);
    const QByteArray& Data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Every read checks the bytes left; after the first failure every read answers zero and Ok() is false.
class ItemReader {
public:
    explicit ItemReader(const QByteArray& bytes) : m_bytes(bytes) {}
    quint8 U8();
    quint16 U16();
    quint32 U32();
    qint32 I32() { return qint32(U32()); }
    quint64 U64();
    double F64();
    // A length or place: a value no drawing can take (not finite, or past any page) fails the reader.
    double Geometry();
    GUID Guid();
    QString Text();
    QByteArray Bytes();
    TZorFrame Frame();
    TZorFrameSize FrameSize();
    void FrameSet(TZorFrameSet* s);
    // A count of entries of at least minBytes each; more than the bytes left can hold fails.
    quint32 Count(int minBytes);
    // The caller owns the variant (VariantClear).
    void Variant(VARIANT* v);
    void Fail() { m_ok = false; }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }
    qint64 Left() const { return m_bytes.size() - m_at; }

private:
    bool Need(qint64 n);
    QByteArray m_bytes;
    qint64 m_at = 0;
    bool m_ok = true;
};

constexpr quint16 kItemRecordVersion = 1;
constexpr int kItemRecordHeader = 28;

// A whole record: header and body.
QByteArray ItemRecord(REFCLSID clsid, const QByteArray& body);
// Reads one record from the stream's position: its class and body. The body length is checked
// against the bytes the stream has left. ZI_E_BADSTREAM for anything wrong; the stream is put
// back where it was then.
HRESULT ReadItemRecord(IStream* stream, CLSID* clsid, QByteArray* body);
// Writes all bytes.
HRESULT WriteAll(IStream* stream, const QByteArray& bytes);

} // namespace zorImage
