// The batched writer: LOAD DATA LOCAL INFILE from memory, or multi-row statements where the
// server does not take it.
#include "sql/bulkrows.h"

#include "core/myexception.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

namespace sql {

namespace {

void AppendEscaped(const char* data, int size, QByteArray* out)
{
    const char* run = data;
    const char* end = data + size;
    for (const char* p = data; p != end; ++p) {
        char escape = 0;
        switch (*p) {
        case '\\': escape = '\\'; break;
        case '\t': escape = 't'; break;
        case '\n': escape = 'n'; break;
        case '\r': escape = 'r'; break;
        case '\0': escape = '0'; break;
        default: continue;
        }
        out->append(run, int(p - run));
        out->append('\\');
        out->append(escape);
        run = p + 1;
    }
    out->append(run, int(end - run));
}

template <typename Number> void AppendNumber(Number n, QByteArray* out)
{
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, n);
    out->append(digits, int(end.ptr - digits));
}

// Digits of a date or time field, zero-padded to width.
char* PutDigits(char* at, int n, int width)
{
    for (int i = width - 1; i >= 0; --i, n /= 10)
        at[i] = char('0' + n % 10);
    return at + width;
}

void AppendDate(const QDate& d, QByteArray* out)
{
    char text[10];
    char* p = PutDigits(text, d.year(), 4);
    *p++ = '-';
    p = PutDigits(p, d.month(), 2);
    *p++ = '-';
    PutDigits(p, d.day(), 2);
    out->append(text, 10);
}

void AppendTime(const QTime& t, QByteArray* out)
{
    char text[8];
    char* p = PutDigits(text, t.hour(), 2);
    *p++ = ':';
    p = PutDigits(p, t.minute(), 2);
    *p++ = ':';
    PutDigits(p, t.second(), 2);
    out->append(text, 8);
}

} // namespace

BulkRows::BulkRows(Server& server, const QString& table, const QStringList& columns, int rowsPerStatement)
    : m_server(server),
      m_table(server.QuoteIdentifier(table)),
      m_columnCount(int(columns.size())),
      // The markers of a statement stay within both engines' limits (SQLite's 32,766).
      m_rowsPerStatement(std::max(1, std::min(rowsPerStatement, 32766 / std::max(1, int(columns.size())))))
{
    if (columns.isEmpty())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "bulkrows", __LINE__);
    for (int i = 0; i < columns.size(); ++i)
        m_columns += (i ? "," : "") + server.QuoteIdentifier(columns[i]);
    m_load = server.TakesLocalRows();
    m_binaryTexts = m_load && server.ColumnsTakeUtf8AsItIs(table, columns);
}

void BulkRows::Add(const Value* values)
{
    if (m_load) {
        for (int c = 0; c < m_columnCount; ++c) {
            AppendLoadText(values[c], &m_text);
            m_text.append(c + 1 < m_columnCount ? '\t' : '\n');
        }
    } else {
        m_values.insert(m_values.end(), values, values + m_columnCount);
    }
    ++m_rows;
}

void BulkRows::Add(const std::vector<Value>& values)
{
    if (int(values.size()) != m_columnCount)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "bulkrows", __LINE__);
    Add(values.data());
}

void BulkRows::AppendLoadText(const Value& v, QByteArray* out)
{
    if (const IntegerTag* tag = IntegerTagOf(v.GetType())) {
        if (tag->isSigned)
            AppendNumber(v.AsInt64(), out);
        else
            AppendNumber(v.AsUInt64(), out);
        return;
    }
    switch (v.GetType()) {
    case Value::Null:
        out->append("\\N", 2);
        return;
    case Value::Float:
        // The shortest text that reads back as the same number.
        AppendNumber(v.AsFloat(), out);
        return;
    case Value::Double:
        AppendNumber(v.AsDouble(), out);
        return;
    case Value::Bool:
        out->append(v.AsBool() ? '1' : '0');
        return;
    case Value::Text: {
        // Texts go as UTF-8, the connection's character set, which the load reads them in.
        const QByteArray bytes = v.TextCodePage() == Value::Utf8CodePage ? v.TextBytes() : v.ToCodePage(Value::Utf8CodePage);
        AppendEscaped(bytes.constData(), bytes.size(), out);
        return;
    }
    case Value::Blob:
        AppendEscaped(v.BlobBytes().constData(), v.BlobBytes().size(), out);
        return;
    case Value::DateTime: {
        // As a bound value goes: the stamp's own date and time, no zone conversion.
        const QDateTime t = v.ToDateTime();
        if (t.isNull()) {
            out->append("\\N", 2);
        } else {
            AppendDate(t.date(), out);
            out->append(' ');
            AppendTime(t.time(), out);
        }
        return;
    }
    case Value::Date:
        if (v.ToDate().isValid())
            AppendDate(v.ToDate(), out);
        else
            out->append("\\N", 2);
        return;
    case Value::Time:
        if (v.ToTime().isNull())
            out->append("\\N", 2);
        else
            AppendTime(v.ToTime(), out);
        return;
    case Value::Decimal:
    case Value::Currency:
        out->append(v.ToNumericText());
        return;
    default:
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", "bulkrows", __LINE__);
    }
}

BulkRows::Path BulkRows::Write() { return WriteRows(true); }

BulkRows::Path BulkRows::WriteInCallersTransaction()
{
    if (m_server.TransactionDepth() == 0)
        throw CMyException(E_FAIL, QStringLiteral("Bulk rows without a savepoint need the caller's transaction"));
    return WriteRows(false);
}

BulkRows::Path BulkRows::WriteInCallersTransactionDeferred()
{
    if (m_server.TransactionDepth() == 0)
        throw CMyException(E_FAIL, QStringLiteral("Bulk rows without a savepoint need the caller's transaction"));
    return WriteRows(false, true);
}

BulkRows::Path BulkRows::WriteRows(bool savepoint, bool deferred)
{
    if (m_rows == 0)
        return Nothing;
    Path path = m_load ? LoadData : Statements;
    {
        std::unique_ptr<Transaction> transaction = savepoint ? std::make_unique<Transaction>(m_server) : nullptr;
        if (m_load) {
            // The file name is the statement's own: the connection serves these rows whatever it
            // says. Texts go as UTF-8: where every column is of utf8mb4 or binary the data is read
            // as binary (the server checks each text as it stores it, and reads binary faster);
            // else it is read as UTF-8, so that each text is converted into its column's set as an
            // insert converts it (read as binary, a latin1 column would take the UTF-8 bytes as
            // its own letters). Bytes go into binary columns as they are either way.
            const QByteArray load = "LOAD DATA LOCAL INFILE 'rows' INTO TABLE " + m_table
                                    + (m_binaryTexts ? " CHARACTER SET binary" : " CHARACTER SET utf8mb4") + " FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\\n' ("
                                    + m_columns + ")";
            // A deferred load shares the text (the writer lets go of its own below).
            if (deferred ? !m_server.LoadLocalRowsDeferred(load, m_text, m_rows) : !m_server.LoadLocalRows(load, m_text, m_rows)) {
                // The server stopped taking loads after this writer was made (a refused load takes
                // no row; nothing is queued when a load is refused at once): its rows, and any it
                // is given later, go by statements.
                TakeValuesFromLoadText();
                m_load = false;
                path = Statements;
                WriteByStatements();
            }
        } else {
            WriteByStatements();
        }
        if (transaction)
            transaction->Commit();
    }
    m_text.clear();
    m_values.clear();
    m_rows = 0;
    return path;
}

void BulkRows::TakeValuesFromLoadText()
{
    // Each field's bytes go as the load would have read them: as binary where every column takes
    // UTF-8 as it is, else as UTF-8 text, converted into its column's set as an insert converts it.
    m_values.clear();
    m_values.reserve(size_t(m_rows) * size_t(m_columnCount));
    QByteArray field;
    bool null = false;
    const char* p = m_text.constData();
    const char* end = p + m_text.size();
    for (; p != end; ++p) {
        const char c = *p;
        if (c == '\\' && p + 1 != end) {
            switch (*++p) {
            case 't': field.append('\t'); break;
            case 'n': field.append('\n'); break;
            case 'r': field.append('\r'); break;
            case '0': field.append('\0'); break;
            case 'N': null = true; break;
            default: field.append(*p); break;
            }
        } else if (c == '\t' || c == '\n') {
            m_values.push_back(null ? Value() : m_binaryTexts ? Value(field) : Value::FromText(field, Value::Utf8CodePage));
            field.clear();
            null = false;
        } else {
            field.append(c);
        }
    }
    m_text.clear();
    if (qint64(m_values.size()) != m_rows * m_columnCount)
        throw CMyException(E_FAIL, QStringLiteral("The bulk rows' load text does not hold their values"));
}

void BulkRows::WriteByStatements()
{
    QByteArray row = "(?";
    for (int c = 1; c < m_columnCount; ++c)
        row += ",?";
    row += ")";
    const QByteArray head = "INSERT INTO " + m_table + " (" + m_columns + ") VALUES ";
    std::map<qint64, std::unique_ptr<PreparedStmt>> statements;
    for (qint64 first = 0; first < m_rows; first += m_rowsPerStatement) {
        const int n = int(std::min<qint64>(m_rows - first, m_rowsPerStatement));
        std::unique_ptr<PreparedStmt>& statement = statements[n];
        if (!statement)
            statement = m_server.Prepare(head + RepeatedRows(row.constData(), ("," + row).constData(), n), n * m_columnCount);
        const Value* values = m_values.data() + first * m_columnCount;
        for (int i = 0; i < n * m_columnCount; ++i)
            statement->BindValue(i, values[i]);
        statement->Execute();
    }
}

} // namespace sql
