// The results and parameter bindings of sql::MySql over the MySQL client library.
#include "sql/mysqlresults_p.h"

#include "core/myexception.h"
#include "platform/com/integerbytes.h"
#include "sql/errors.h"
#include "sql/oleconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace sql {

namespace {

// Reads numbers in turn from date text: a run of digits, then skip to the next digit.
void ReadNumbers(const char* text, unsigned long length, int* out, int count)
{
    // The position carries over from one number to the next: "2024-03-05 07:08:09" read with count
    // 6 gives 2024, 3, 5, 7, 8, 9.
    unsigned long i = 0;
    for (int k = 0; k < count; ++k) {
        int n = 0;
        bool any = false;
        while (i < length && text[i] >= '0' && text[i] <= '9') {
            // Digits beyond the limit are consumed but not added, so n cannot overflow an int: the
            // largest n still extended is 99999999, which becomes at most 999999999.
            if (n < 100000000)
                n = n * 10 + (text[i] - '0');
            any = true;
            ++i;
        }
        // When the text runs out early, the remaining slots get 0. The callers pass uninitialised
        // arrays, so every slot up to count must be written.
        out[k] = any ? n : 0;
        while (i < length && !(text[i] >= '0' && text[i] <= '9'))
            ++i;
    }
}

// Both protocols build their date-times here. A zero date such as 0000-00-00 makes an invalid
// QDate and with it an invalid QDateTime; nothing is thrown. The UTC spec keeps the server's clock
// values as they are, with no local daylight saving gap to shift them.
QDateTime UtcDateTime(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Text that DecimalFromText refuses is thrown as a bare HRESULT, so a handler for CMyException
// alone does not catch it.
Value DecimalValue(const QByteArray& text)
{
    DECIMAL d;
    if (!DecimalFromText(text, &d))
        throw HRESULT(DISP_E_OVERFLOW);
    return Value(d);
}

// The client library reports TEXT and BLOB columns under the same type codes, so the column's
// character set decides: binary gives a blob, anything else is decoded as UTF-8.
Value TextOrBlob(const MYSQL_FIELD& field, const char* data, unsigned long length)
{
    // Copies the bytes, since the row or column buffer behind data is reused by the next fetch.
    const QByteArray bytes(data, int(length));
    if (field.charsetnr == kBinaryCharset)
        return Value(bytes);
    return Value::FromText(bytes, Value::Utf8CodePage);
}

// An integer field of the text protocol read in place, as strtoll/strtoull read it (leading
// blanks and a sign; an unsigned column's whole range); 0 when there are no digits.
quint64 TextInteger(const char* text, unsigned long length, bool isUnsigned)
{
    const char* p = text;
    const char* end = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    // Accumulated unsigned, so the whole range of an unsigned BIGINT fits and the sign is applied
    // at the end.
    quint64 v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        v = v * 10 + quint64(*p - '0');
    // A positive number too large for a signed column stops at the signed maximum:
    // 9223372036854775808 gives 9223372036854775807.
    if (!isUnsigned && !negative && v > quint64(std::numeric_limits<qint64>::max()))
        return quint64(std::numeric_limits<qint64>::max());
    // A negative number is returned as its two's complement bits, which the caller casts back:
    // "-5" gives 2^64 - 5, and as qint64 that is -5 again.
    return negative ? quint64(0) - v : v;
}


// The fixed-width column types a binary result binds, with the buffer type and width they take;
// integer parameters are sent as the integer row of their own width.
struct FixedWidthColumn {
    // The column type as the result's metadata reports it; this is the lookup key.
    enum_field_types type;
    // The type the client library is asked to deliver, which differs from the column type for
    // YEAR.
    enum_field_types buffer;
    int bytes;
    // Separates the rows read through LoadIntegerBytes from FLOAT and DOUBLE, which share widths 4
    // and 8 with integers.
    bool integer;
};

// bindColumns, GetInt64 and GetValue of StatementResult all look up this table, so the buffer size
// and the number of bytes read back stay equal. A row added here changes all three, and an integer
// row also needs its width covered in IntegerValue.
constexpr FixedWidthColumn kFixedWidthColumns[] = {
    {MYSQL_TYPE_TINY, MYSQL_TYPE_TINY, 1, true},         {MYSQL_TYPE_SHORT, MYSQL_TYPE_SHORT, 2, true},
    {MYSQL_TYPE_YEAR, MYSQL_TYPE_SHORT, 2, true},        {MYSQL_TYPE_LONG, MYSQL_TYPE_LONG, 4, true},
    {MYSQL_TYPE_LONGLONG, MYSQL_TYPE_LONGLONG, 8, true}, {MYSQL_TYPE_FLOAT, MYSQL_TYPE_FLOAT, 4, false},
    {MYSQL_TYPE_DOUBLE, MYSQL_TYPE_DOUBLE, 8, false},
};

// A null answer means the type has no fixed-width buffer here; the callers then go on to their own
// handling by type.
const FixedWidthColumn* FixedWidthColumnOf(enum_field_types type)
{
    for (const FixedWidthColumn& column : kFixedWidthColumns) {
        if (column.type == type)
            return &column;
    }
    return nullptr;
}

enum_field_types IntegerColumnOfWidth(int bytes)
{
    for (const FixedWidthColumn& column : kFixedWidthColumns) {
        // Requiring type and buffer to be equal leaves YEAR out: width 2 must give SHORT, the type
        // an integer parameter is sent as, whatever the order of the rows.
        if (column.integer && column.type == column.buffer && column.bytes == bytes)
            return column.type;
    }
    return MYSQL_TYPE_LONGLONG;
}

// Integers by column width; unsigned columns keep their whole range.
Value IntegerValue(enum_field_types type, bool isUnsigned, qint64 s, quint64 u)
{
    // s and u are the same field read as signed and as unsigned; isUnsigned picks the one that
    // counts.
    switch (type) {
    case MYSQL_TYPE_TINY:
        // One 16-bit type holds both ranges, -128 to 127 and 0 to 255, so the value's type does
        // not depend on the sign flag here.
        return Value(std::int16_t(isUnsigned ? qint64(u) : s));
    case MYSQL_TYPE_SHORT:
        // An unsigned SMALLINT reaches 65535, beyond int16, so it takes the next wider signed
        // type.
        return isUnsigned ? Value(std::int32_t(u)) : Value(std::int16_t(s));
    case MYSQL_TYPE_YEAR:
        return Value(std::int16_t(isUnsigned ? qint64(u) : s));
    case MYSQL_TYPE_INT24:
        return Value(std::int32_t(isUnsigned ? qint64(u) : s));
    case MYSQL_TYPE_LONG:
        // An unsigned INT stays at 32 bits but becomes an unsigned value: 4294967295 would be -1
        // as int32.
        return isUnsigned ? Value(std::uint32_t(u)) : Value(std::int32_t(s));
    default:
        return isUnsigned ? Value(static_cast<unsigned long long>(u)) : Value(static_cast<long long>(s));
    }
}

// The result of Query: the whole set stored on the client.
class QueryResult : public Result {
public:
    // Takes ownership of res. It is null for a statement without a result set; the object then
    // only carries the affected rows, with no columns and IsValid false.
    QueryResult(MYSQL_RES* res, int affected) : m_res(res), m_affected(affected)
    {
        if (m_res) {
            m_columns = int(mysql_num_fields(m_res));
            // The field array lies inside the result set, so it lives until mysql_free_result and
            // is not freed separately.
            m_fields = mysql_fetch_fields(m_res);
        }
    }
    ~QueryResult() override
    {
        if (m_res)
            mysql_free_result(m_res);
    }
    bool IsValid() const override { return m_res != nullptr; }
    int GetAffectedRows() const override { return m_affected; }
    int GetColumnCount() const override { return m_columns; }
    bool Next() override
    {
        if (!m_res)
            return false;
        // The row and its lengths belong to m_res and hold only until the next fetch. After the
        // last row both are null, which makes GetValue and GetInt64 answer false.
        m_row = mysql_fetch_row(m_res);
        m_lengths = m_row ? mysql_fetch_lengths(m_res) : nullptr;
        return m_row != nullptr;
    }
    bool GetValue(int column, Value* out) override
    {
        if (column < 0 || column >= m_columns)
            throw CMyException(E_INVALIDARG, "E_INVALIDARG", "mysql", __LINE__);
        // With a null out the conversion still runs into scratch, so the caller learns whether
        // there is a value, and a failed conversion still throws.
        Value scratch;
        Value& v = out ? *out : scratch;
        v.Clear();
        // A null column pointer is SQL NULL; an empty string has a pointer and length 0. The value
        // was cleared just before, so a NULL does not leave the previous row's content in out.
        if (!m_row || !m_row[column])
            return false;
        const MYSQL_FIELD& field = m_fields[column];
        const char* text = m_row[column];
        // The length comes from the library and not from a terminator, because binary data may
        // contain zero bytes.
        const unsigned long length = m_lengths[column];
        // The field's own bytes, read where they lie; a text copies them into its value.
        const QByteArray bytes = QByteArray::fromRawData(text, int(length));
        const bool isUnsigned = field.flags & UNSIGNED_FLAG;
        switch (field.type) {
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            v = DecimalValue(bytes);
            return true;
        case MYSQL_TYPE_YEAR:
            // The text form of a year is read at the width of an INT, as INT24 is.
            v = Value(std::int32_t(TextInteger(text, length, false)));
            return true;
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG: {
            const quint64 bits = TextInteger(text, length, isUnsigned);
            v = IntegerValue(field.type, isUnsigned, qint64(bits), bits);
            return true;
        }
        case MYSQL_TYPE_FLOAT:
            v = Value(float(bytes.toDouble()));
            return true;
        case MYSQL_TYPE_DOUBLE:
            v = Value(bytes.toDouble());
            return true;
        case MYSQL_TYPE_TIMESTAMP:
        case MYSQL_TYPE_DATETIME: {
            // Six numbers cover the date and whole seconds; a fraction would be a seventh and is
            // not read.
            int n[6];
            ReadNumbers(text, length, n, 6);
            v = Value(UtcDateTime(n[0], n[1], n[2], n[3], n[4], n[5]));
            return true;
        }
        case MYSQL_TYPE_DATE: {
            int n[3];
            ReadNumbers(text, length, n, 3);
            v = Value(QDate(n[0], n[1], n[2]));
            return true;
        }
        case MYSQL_TYPE_TIME: {
            int n[3];
            ReadNumbers(text, length, n, 3);
            v = Value(QTime(n[0], n[1], n[2]));
            return true;
        }
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_STRING:
            v = TextOrBlob(field, text, length);
            return true;
        // A type not listed answers false with out cleared, the same answer as for SQL NULL.
        default:
            return false;
        }
    }

    bool GetInt64(int column, qint64* out) override
    {
        if (column < 0 || column >= m_columns)
            throw CMyException(E_INVALIDARG, "E_INVALIDARG", "mysql", __LINE__);
        if (!m_row || !m_row[column])
            return false;
        // Integer columns are parsed straight from the row, without building a Value; other types
        // take the general way of the base class.
        const MYSQL_FIELD& field = m_fields[column];
        switch (field.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_LONGLONG:
        case MYSQL_TYPE_YEAR:
            *out = qint64(TextInteger(m_row[column], m_lengths[column], (field.flags & UNSIGNED_FLAG) != 0));
            return true;
        default:
            return Result::GetInt64(column, out);
        }
    }
    // The count is known before the first Next because the whole set is already on the client.
    qint64 RowCount() const override { return m_res ? qint64(mysql_num_rows(m_res)) : 0; }

private:
    MYSQL_RES* m_res;
    int m_affected;
    int m_columns = 0;
    MYSQL_FIELD* m_fields = nullptr;
    MYSQL_ROW m_row = nullptr;
    unsigned long* m_lengths = nullptr;
};

// The result of Execute: the whole set stored on the client, one buffer per column.
class StatementResult : public Result {
public:
    struct Column {
        // Holds the value for columns bound by sized; the bind stores its address, so a resize
        // here needs the bind updated too, as Next does.
        std::vector<char> data;
        // The value's real length as the library reports it, which can exceed the buffer when the
        // value was truncated.
        unsigned long length = 0;
        my_bool isNull = 0;
        // Set by the library when the fetched value did not fit its buffer; Next checks it to find
        // the columns to read again.
        my_bool error = 0;
        // The buffer for date and time columns, used in place of data.
        MYSQL_TIME time{};
    };

    // The execution count is read through m_handle, since handle has already been moved from. It
    // marks which execution's rows this result may read and free.
    StatementResult(std::shared_ptr<MySqlStatementHandle> handle, int affected)
        : m_handle(std::move(handle)), m_affected(affected), m_execution(m_handle->executions)
    {
    }

    // The rows are stored on the client, so the server holds nothing for this result: freeing
    // them is local, and the next execute starts afresh without a reset command of its own.
    // Only pending further result sets (a procedure's) must be read off the wire first.
    ~StatementResult() override
    {
        // The metadata belongs to this object alone, so it is freed even when the handle has moved
        // on.
        if (m_meta)
            mysql_free_result(m_meta);
        // A different count means the handle was executed again, and the rows it stores now belong
        // to that later result. Freeing them here would take them from under it.
        if (m_execution != m_handle->executions)
            return;
        MYSQL_STMT* stmt = m_handle->stmt;
        mysql_stmt_free_result(stmt);
        // Each further set is stepped to and freed in turn. If stepping fails, the statement is
        // reset so that it does not stay stuck between results.
        while (mysql_stmt_more_results(stmt)) {
            if (mysql_stmt_next_result(stmt) != 0) {
                mysql_stmt_reset(stmt);
                break;
            }
            mysql_stmt_free_result(stmt);
        }
    }

    // Binds one output buffer per column, sized from the longest value (the metadata, taken
    // before the store, shares the statement's fields, whose longest lengths the store sets).
    void bindColumns(MYSQL_RES* meta)
    {
        MYSQL_STMT* stmt = m_handle->stmt;
        // Stored before anything can throw, so the destructor frees the metadata even if a column
        // below is refused. Null means the statement returns no rows, and Next then answers false.
        m_meta = meta;
        if (!m_meta)
            return;
        m_columnCount = int(mysql_num_fields(m_meta));
        m_fields = mysql_fetch_fields(m_meta);
        // Both vectors get their final size before the loop, because each bind keeps pointers into
        // its Column; growing them later would leave those pointers dangling.
        m_columns.resize(size_t(m_columnCount));
        m_binds.assign(size_t(m_columnCount), MYSQL_BIND());
        for (int i = 0; i < m_columnCount; ++i) {
            const MYSQL_FIELD& f = m_fields[i];
            Column& c = m_columns[size_t(i)];
            MYSQL_BIND& b = m_binds[size_t(i)];
            b.is_null = &c.isNull;
            b.length = &c.length;
            b.error = &c.error;
            b.is_unsigned = (f.flags & UNSIGNED_FLAG) ? 1 : 0;
            auto sized = [&](enum_field_types type, size_t n) {
                c.data.assign(n, 0);
                b.buffer_type = type;
                b.buffer = c.data.data();
                b.buffer_length = static_cast<unsigned long>(n);
            };
            if (const FixedWidthColumn* fixed = FixedWidthColumnOf(f.type)) {
                sized(fixed->buffer, size_t(fixed->bytes));
                continue;
            }
            switch (f.type) {
            case MYSQL_TYPE_DECIMAL:
            case MYSQL_TYPE_NEWDECIMAL:
            case MYSQL_TYPE_VAR_STRING:
            case MYSQL_TYPE_STRING:
                // Decimals are fetched as text too and parsed in GetValue. At least one byte is
                // reserved, so a column holding only empty or NULL values still has a real buffer.
                sized(MYSQL_TYPE_STRING, std::max<size_t>(f.max_length, 1));
                break;
            case MYSQL_TYPE_TINY_BLOB:
            case MYSQL_TYPE_MEDIUM_BLOB:
            case MYSQL_TYPE_LONG_BLOB:
            case MYSQL_TYPE_BLOB:
                sized(MYSQL_TYPE_BLOB, std::max<size_t>(f.max_length, 1));
                break;
            // A column such as that of SELECT NULL has no data to receive, so it gets no buffer;
            // GetValue recognises it by this buffer type.
            case MYSQL_TYPE_NULL:
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            case MYSQL_TYPE_TIMESTAMP:
            case MYSQL_TYPE_DATETIME:
            case MYSQL_TYPE_DATE:
            case MYSQL_TYPE_TIME:
                b.buffer_type = f.type;
                b.buffer = &c.time;
                b.buffer_length = sizeof(MYSQL_TIME);
                break;
            default:
                // INT24, BIT, ENUM, SET, GEOMETRY and the like have no result binding.
                throw CMyException(E_FAIL, "E_FAIL", "mysql", __LINE__);
            }
        }
        if (mysql_stmt_bind_result(stmt, m_binds.data()))
            m_handle->raise();
    }

    bool IsValid() const override { return true; }
    int GetAffectedRows() const override { return m_affected; }
    int GetColumnCount() const override { return m_columnCount; }

    bool Next() override
    {
        // Cleared first, so that after the end or a failed fetch the getters answer false and do
        // not show the old row.
        m_hasRow = false;
        if (!m_meta || m_done)
            return false;
        const int rc = mysql_stmt_fetch(m_handle->stmt);
        if (rc == MYSQL_NO_DATA) {
            m_done = true;
            return false;
        }
        // The end is marked before the error is raised, so a caller that catches it and calls Next
        // again gets false and no second fetch.
        if (rc == 1) {
            m_done = true;
            m_handle->raise();
        }
        // A truncated value is read again whole.
        if (rc == MYSQL_DATA_TRUNCATED) {
            for (int i = 0; i < m_columnCount; ++i) {
                Column& c = m_columns[size_t(i)];
                MYSQL_BIND& b = m_binds[size_t(i)];
                // Only text and blob buffers can be enlarged; the error flag on another type
                // leaves its value as fetched. The length test confirms that a bigger buffer is
                // what is missing.
                if (c.error && !c.isNull && (b.buffer_type == MYSQL_TYPE_STRING || b.buffer_type == MYSQL_TYPE_BLOB)
                    && c.length > b.buffer_length) {
                    c.data.assign(c.length, 0);
                    // A copy of the bind receives the whole value from offset 0, while b changes
                    // only after the read has succeeded.
                    MYSQL_BIND one = b;
                    one.buffer = c.data.data();
                    one.buffer_length = c.length;
                    if (mysql_stmt_fetch_column(m_handle->stmt, &one, unsigned(i), 0))
                        m_handle->raise();
                    // The larger buffer stays for later rows: a 10-byte buffer that met a 25-byte
                    // value takes up to 25 bytes from then on.
                    b.buffer = c.data.data();
                    b.buffer_length = c.length;
                }
            }
            // The library works from the binds as last handed over, so the new addresses must be
            // given to it before the next fetch; the old buffers are gone.
            if (mysql_stmt_bind_result(m_handle->stmt, m_binds.data()))
                m_handle->raise();
        }
        m_hasRow = true;
        return true;
    }

    bool GetInt64(int column, qint64* out) override
    {
        if (column < 0 || column >= m_columnCount)
            throw CMyException(E_INVALIDARG, "E_INVALIDARG", "mysql", __LINE__);
        if (!m_hasRow)
            return false;
        const Column& c = m_columns[size_t(column)];
        const FixedWidthColumn* fixed = FixedWidthColumnOf(m_fields[column].type);
        if (c.isNull || !fixed || !fixed->integer)
            return c.isNull ? false : Result::GetInt64(column, out);
        // Decides how the bytes are widened: the byte 0xFF is -1 in a signed TINYINT and 255 in an
        // unsigned one.
        const bool isUnsigned = m_binds[size_t(column)].is_unsigned;
        *out = qint64(LoadIntegerBytes(c.data.data(), fixed->bytes, !isUnsigned));
        return true;
    }
    qint64 RowCount() const override { return m_meta ? qint64(mysql_stmt_num_rows(m_handle->stmt)) : 0; }

    bool GetValue(int column, Value* out) override
    {
        if (column < 0 || column >= m_columnCount)
            throw CMyException(E_INVALIDARG, "E_INVALIDARG", "mysql", __LINE__);
        Value scratch;
        Value& v = out ? *out : scratch;
        v.Clear();
        if (!m_hasRow)
            return false;
        const MYSQL_FIELD& f = m_fields[column];
        const Column& c = m_columns[size_t(column)];
        const MYSQL_BIND& b = m_binds[size_t(column)];
        if (c.isNull || b.buffer_type == MYSQL_TYPE_NULL)
            return false;
        const bool isUnsigned = b.is_unsigned;
        const char* data = c.data.data();
        const MYSQL_TIME& t = c.time;
        const FixedWidthColumn* fixed = FixedWidthColumnOf(f.type);
        if (fixed && fixed->integer) {
            // Both readings of the same bytes are passed, and IntegerValue uses the one that
            // matches the column's sign.
            v = IntegerValue(f.type, isUnsigned, qint64(LoadIntegerBytes(data, fixed->bytes, true)),
                             LoadIntegerBytes(data, fixed->bytes, false));
            return true;
        }
        switch (f.type) {
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
            // The reported length can exceed what was stored, so it is capped at the buffer's size
            // to keep the read inside it.
            v = DecimalValue(QByteArray(data, int(std::min<unsigned long>(c.length, b.buffer_length))));
            return true;
        case MYSQL_TYPE_FLOAT: {
            // Copied out byte by byte, as a char buffer must not be read through a float pointer.
            float x;
            std::memcpy(&x, data, 4);
            v = Value(x);
            return true;
        }
        case MYSQL_TYPE_DOUBLE: {
            double x;
            std::memcpy(&x, data, 8);
            v = Value(x);
            return true;
        }
        case MYSQL_TYPE_TIMESTAMP:
        case MYSQL_TYPE_DATETIME:
            v = Value(UtcDateTime(int(t.year), int(t.month), int(t.day), int(t.hour), int(t.minute), int(t.second)));
            return true;
        case MYSQL_TYPE_DATE:
            v = Value(QDate(int(t.year), int(t.month), int(t.day)));
            return true;
        case MYSQL_TYPE_TIME:
            // A negative time or one with a day part is a duration and no time of day, so it
            // becomes a null QTime; hours above 23 give an invalid one through QTime itself.
            v = Value(t.neg || t.day ? QTime() : QTime(int(t.hour), int(t.minute), int(t.second)));
            return true;
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_STRING:
            v = TextOrBlob(f, data, std::min<unsigned long>(c.length, b.buffer_length));
            return true;
        default:
            return false;
        }
    }

private:
    // Shared ownership keeps the statement alive while a result still reads from it, even if its
    // other owners let go.
    std::shared_ptr<MySqlStatementHandle> m_handle;
    int m_affected;
    MYSQL_RES* m_meta = nullptr;
    MYSQL_FIELD* m_fields = nullptr;
    int m_columnCount = 0;
    std::vector<Column> m_columns;
    std::vector<MYSQL_BIND> m_binds;
    bool m_hasRow = false;
    bool m_done = false;
    // Must stay declared after m_handle, from which the constructor initialises it.
    quint64 m_execution;
};

} // namespace

// Whether a column of the result takes a buffer sized from its longest value.
bool HasVariableWidthColumn(MYSQL_RES& meta)
{
    // These are the types bindColumns sizes by max_length; a type added to those cases there
    // belongs in this list as well.
    const MYSQL_FIELD* fields = mysql_fetch_fields(&meta);
    for (unsigned i = 0, n = mysql_num_fields(&meta); i < n; ++i) {
        switch (fields[i].type) {
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BLOB:
            return true;
        default:
            break;
        }
    }
    return false;
}

std::unique_ptr<Result> MakeQueryResult(MYSQL_RES* res, int affected) { return std::make_unique<QueryResult>(res, affected); }

std::unique_ptr<Result> MakeStatementResult(std::shared_ptr<MySqlStatementHandle> handle, int affected, MYSQL_RES* meta)
{
    // The result exists before the binding starts, so if bindColumns throws, its destructor
    // releases the metadata and the stored rows.
    auto result = std::make_unique<StatementResult>(std::move(handle), affected);
    result->bindColumns(meta);
    return result;
}

// The returned bind points into buffers, so buffers must stay alive and unmoved until the
// statement has been executed.
MYSQL_BIND BindingOf(const Value& v, ParameterBuffers& buffers, int line)
{
    MYSQL_BIND b;
    // Members not set below stay null. With a null length pointer the library takes buffer_length
    // as the length of the data.
    std::memset(&b, 0, sizeof b);
    auto scalar = [&](enum_field_types type, bool isUnsigned, const void* p, size_t n) {
        b.buffer_type = type;
        b.is_unsigned = isUnsigned;
        // p may point to a local of the caller, as in put, so the bind takes the address of the
        // bytes kept in buffers.
        b.buffer = buffers.keep(p, n);
        b.buffer_length = static_cast<unsigned long>(n);
    };
    // A number bound by its own type, so the width is that of the value.
    auto put = [&](enum_field_types type, bool isUnsigned, auto x) { scalar(type, isUnsigned, &x, sizeof x); };
    // The length counts the encoded bytes, not characters, and carries the end of the data, so
    // zero bytes inside a blob are sent too.
    auto text = [&](enum_field_types type, const QByteArray& bytes) {
        b.buffer_type = type;
        b.buffer = buffers.keep(bytes);
        b.buffer_length = static_cast<unsigned long>(bytes.size());
    };
    auto time = [&](enum_field_types type, enum_mysql_timestamp_type kind, const QDate& d, const QTime& t) {
        MYSQL_TIME mt;
        std::memset(&mt, 0, sizeof mt);
        // An invalid date or time leaves its part at zero; a pure date passes QTime() and a pure
        // time passes QDate() for that reason.
        if (d.isValid()) {
            mt.year = unsigned(d.year());
            mt.month = unsigned(d.month());
            mt.day = unsigned(d.day());
        }
        if (t.isValid()) {
            mt.hour = unsigned(t.hour());
            mt.minute = unsigned(t.minute());
            mt.second = unsigned(t.second());
        }
        mt.time_type = kind;
        buffers.times.push_back(mt);
        b.buffer_type = type;
        // The address of the element in the container itself is bound, so elements already there
        // must keep their place while further parameters are added.
        b.buffer = &buffers.times.back();
        b.buffer_length = sizeof(MYSQL_TIME);
    };
    // Integer types are settled here, before the switch, which therefore has no cases for them.
    if (const IntegerTag* tag = IntegerTagOf(v.GetType())) {
        // An integer is bound at its own width.
        char bits[8];
        StoreIntegerBytes(bits, tag->bytes, v.AsUInt64());
        // A signed 16-bit value, for example, goes out as MYSQL_TYPE_SHORT with 2 bytes, and an
        // unsigned one the same way with is_unsigned set.
        scalar(IntegerColumnOfWidth(tag->bytes), !tag->isSigned, bits, size_t(tag->bytes));
        return b;
    }
    switch (v.GetType()) {
    case Value::Null:
        b.buffer_type = MYSQL_TYPE_NULL;
        break;
    case Value::Float:
        put(MYSQL_TYPE_FLOAT, false, float(v.AsFloat()));
        break;
    case Value::Double:
        put(MYSQL_TYPE_DOUBLE, false, double(v.AsDouble()));
        break;
    case Value::Bool:
        put(MYSQL_TYPE_TINY, false, std::int8_t(v.AsBool() ? 1 : 0));
        break;
    case Value::Text:
        text(MYSQL_TYPE_STRING, v.ToCodePage(Value::Utf8CodePage));
        break;
    case Value::DateTime:
        // A null date-time is sent as SQL NULL; passed on to time it would become an all-zero
        // date. Date and Time below do the same.
        if (v.ToDateTime().isNull())
            b.buffer_type = MYSQL_TYPE_NULL;
        else
            time(MYSQL_TYPE_DATETIME, MYSQL_TIMESTAMP_DATETIME, v.ToDateTime().date(), v.ToDateTime().time());
        break;
    case Value::Date:
        if (!v.ToDate().isValid())
            b.buffer_type = MYSQL_TYPE_NULL;
        else
            time(MYSQL_TYPE_DATE, MYSQL_TIMESTAMP_DATE, v.ToDate(), QTime());
        break;
    case Value::Time:
        if (v.ToTime().isNull())
            b.buffer_type = MYSQL_TYPE_NULL;
        else
            time(MYSQL_TYPE_TIME, MYSQL_TIMESTAMP_TIME, QDate(), v.ToTime());
        break;
    case Value::Decimal:
    case Value::Currency:
        // Exact C-locale text: a comma locale must not turn 12.50 into 12,50.
        text(MYSQL_TYPE_NEWDECIMAL, v.ToNumericText());
        break;
    case Value::Blob:
        text(MYSQL_TYPE_BLOB, v.BlobBytes());
        break;
    default:
        // The line is the caller's, so the exception points to the place that bound the parameter
        // and not to this function.
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "mysql", line);
    }
    return b;
}

} // namespace sql
