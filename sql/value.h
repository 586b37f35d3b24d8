// sql::Value, the one tagged value of the SQL layer, and sql::ValueRef for binding by reference.
#pragma once

#include "platform/com/variant.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <string>

class QDebug;

namespace sql {

struct IntegerTag;

class Value {
public:
    // The stored tags 0 to 16 keep their numbers; the 64-bit kinds follow them so that BIGINT
    // columns arrive whole.
    enum Type : int {
        Null = 0,
        Int8 = 1,
        UInt8 = 2,
        Int16 = 3,
        UInt16 = 4,
        Int32 = 5,
        UInt32 = 6,
        Float = 7,
        Double = 8,
        Bool = 9,
        Text = 10,
        DateTime = 11,
        Date = 12,
        Time = 13,
        Decimal = 14,
        Currency = 15,
        Blob = 16,
        Int64 = 17,
        UInt64 = 18,
    };

    // Code pages of text payloads.
    static constexpr unsigned AnsiCodePage = 0;
    static constexpr unsigned Utf8CodePage = 65001;

    Value() = default;
    Value(std::int8_t v);
    Value(std::uint8_t v);
    Value(std::int16_t v);
    Value(std::uint16_t v);
    Value(std::int32_t v);
    Value(std::uint32_t v);
    Value(long v);
    Value(unsigned long v);
    Value(long long v);
    Value(unsigned long long v);
    Value(float v);
    Value(double v);
    Value(bool v);
    Value(const QDate& v);
    Value(const QTime& v);
    Value(const QDateTime& v);
    Value(const DECIMAL& v);
    Value(const CY& v);
    // Blob, sharing the bytes.
    Value(const QByteArray& v);
    // Text in UTF-8 (code page 65001).
    Value(const wchar_t* v);
    Value(const std::wstring& v);
    Value(const QString& v);
    // Text in the ANSI code page (0).
    Value(const char* v);
    Value(const std::string& v);
    // By the variant's type; unsupported types throw the HRESULT E_INVALIDARG.
    explicit Value(const VARIANT& v);

    // Text of the given bytes and code page.
    static Value FromText(const QByteArray& bytes, unsigned codePage);
    // An integer of the tag's type from the low bits of its width.
    static Value FromIntegerBits(const IntegerTag& tag, quint64 bits);
    static Value NullIfEmpty(const wchar_t* v);
    static Value NullIfEmpty(const QString& v);
    static Value NullIfEmpty(const char* v);

    Type GetType() const { return m_type; }
    bool IsNull() const { return m_type == Null; }
    // Sets the tag to Null; the payloads are left as they are.
    void Clear() { m_type = Null; }

    QByteArray ToCStringA() const;
    QString ToCString() const;
    void GetCString(QString& out) const { out = ToCString(); }
    QString ToQString() const;
    std::string ToStdString() const;
    // The text payload in another code page (65001 for UTF-8).
    QByteArray ToCodePage(unsigned codePage) const;
    qint32 ToInt() const;
    qint64 ToInt64() const;
    double ToDouble() const;
    bool EqualsBool(bool flag) const;
    bool IsEmpty() const;
    QDate ToDate() const;
    QDateTime ToDateTime() const;
    QTime ToTime() const;
    // Initialises the variant first; blobs throw the HRESULT E_INVALIDARG.
    void ToVariant(VARIANT* out) const;

    // The payloads, meaningful for their tag only.
    qint64 AsInt64() const;
    quint64 AsUInt64() const;
    float AsFloat() const { return m_scalar.f; }
    double AsDouble() const { return m_scalar.d; }
    bool AsBool() const { return m_scalar.b != 0; }
    const QByteArray& TextBytes() const { return m_text; }
    unsigned TextCodePage() const { return m_codePage; }
    const QByteArray& BlobBytes() const { return m_blob; }
    const DECIMAL& AsDecimal() const { return m_decimal; }
    const CY& AsCurrency() const { return m_currency; }
    // A decimal or currency as exact C-locale text, the form both databases are sent.
    QByteArray ToNumericText() const;

    // Same tag and same value (texts by their bytes and code page).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const char* TypeName(Type type);

private:
    Type m_type = Null;
    union Scalar {
        std::int8_t i8;
        std::uint8_t u8;
        std::int16_t i16;
        std::uint16_t u16;
        std::int32_t i32;
        std::uint32_t u32;
        std::int64_t i64;
        std::uint64_t u64;
        float f;
        double d;
        std::uint8_t b;
    } m_scalar{};
    QByteArray m_text;
    unsigned m_codePage = AnsiCodePage;
    QDateTime m_dateTime;
    QDate m_date;
    QTime m_time;
    DECIMAL m_decimal{};
    CY m_currency{};
    QByteArray m_blob;
};

QDebug operator<<(QDebug debug, const Value& value);

// The integer tags by width and sign, and the variant type each becomes: one row stands for a
// branch per tag wherever integers are read, written or converted. Int64 and UInt64 are written
// to variants but, as before 64-bit tags existed, not read from them.
struct IntegerTag {
    Value::Type type;
    int bytes;
    bool isSigned;
    VARTYPE vt;
    bool readFromVariant;
};

// The row of an integer tag (Int8 to UInt64), or nullptr for the other tags.
const IntegerTag* IntegerTagOf(Value::Type type);

// A typed pointer to a caller's variable, read at each execution of a statement.
struct TextRef {
    QByteArray* bytes;
    unsigned* codePage;
};

class ValueRef {
public:
    ValueRef() = default;
    ValueRef(std::int8_t* p) : m_type(Value::Int8), m_ptr(p) {}
    ValueRef(std::uint8_t* p) : m_type(Value::UInt8), m_ptr(p) {}
    ValueRef(std::int16_t* p) : m_type(Value::Int16), m_ptr(p) {}
    ValueRef(std::uint16_t* p) : m_type(Value::UInt16), m_ptr(p) {}
    ValueRef(std::int32_t* p) : m_type(Value::Int32), m_ptr(p) {}
    ValueRef(std::uint32_t* p) : m_type(Value::UInt32), m_ptr(p) {}
    ValueRef(std::int64_t* p) : m_type(Value::Int64), m_ptr(p) {}
    ValueRef(std::uint64_t* p) : m_type(Value::UInt64), m_ptr(p) {}
    ValueRef(float* p) : m_type(Value::Float), m_ptr(p) {}
    ValueRef(double* p) : m_type(Value::Double), m_ptr(p) {}
    ValueRef(bool* p) : m_type(Value::Bool), m_ptr(p) {}
    ValueRef(QDateTime* p) : m_type(Value::DateTime), m_ptr(p) {}
    ValueRef(QDate* p) : m_type(Value::Date), m_ptr(p) {}
    ValueRef(QTime* p) : m_type(Value::Time), m_ptr(p) {}
    ValueRef(DECIMAL* p) : m_type(Value::Decimal), m_ptr(p) {}
    ValueRef(CY* p) : m_type(Value::Currency), m_ptr(p) {}
    ValueRef(QByteArray* p) : m_type(Value::Blob), m_ptr(p) {}
    // Text: the bytes and their code page.
    ValueRef(const TextRef& t) : m_type(Value::Text), m_ptr(t.bytes), m_codePage(t.codePage) {}

    Value::Type GetType() const { return m_type; }
    // The referenced variable's current value (Null for a reference without a variable).
    Value Read() const;

private:
    Value::Type m_type = Value::Null;
    void* m_ptr = nullptr;
    unsigned* m_codePage = nullptr;
};

} // namespace sql
