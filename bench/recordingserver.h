// A connection that passes everything to another one and writes down each statement the server
// receives as plain SQL text (a prepared statement's execution with its bound values as
// literals), so a benchmark can send exactly that work again as plain queries.
#pragma once

#include "sql/server.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <memory>
#include <vector>

// Passes calls to the wrapped connection and leaves, as a side effect, a list of SQL texts in the
// order they were issued. Query adds its text as it stands, while Prepare hands out a wrapper that
// keeps the marked text beside the inner statement. Bindings go both to the wrapper's base class
// and to the inner statement, so that Execute can render the text from the first and run the
// second. Nothing here empties the list, so a caller that wants one stretch of work clears it
// beforehand.
class RecordingServer : public sql::Server {
public:
    explicit RecordingServer(std::shared_ptr<sql::Server> inner) : m_inner(std::move(inner)) {}

    std::vector<QByteArray> statements;

    // The value as a SQL literal of the same type.
    static QByteArray Literal(const sql::Value& v)
    {
        auto quoted = [](QByteArray text) {
            // Backslashes are doubled before quotes are escaped; the other way round, the
            // backslash put before a quote would itself be doubled and the quote would end the
            // literal. O'Neil becomes 'O\'Neil', which needs a server mode that reads backslash as
            // an escape.
            text.replace('\\', "\\\\").replace('\'', "\\'");
            return "'" + text + "'";
        };
        switch (v.GetType()) {
        case sql::Value::Null:
            return "NULL";
        case sql::Value::Text:
            return quoted(v.ToQString().toUtf8());
        case sql::Value::DateTime:
            return v.ToDateTime().isNull() ? QByteArray("NULL")
                                           : quoted(v.ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1());
        case sql::Value::Date:
            return v.ToDate().isValid() ? quoted(v.ToDate().toString(Qt::ISODate).toLatin1()) : QByteArray("NULL");
        case sql::Value::Time:
            return v.ToTime().isNull() ? QByteArray("NULL") : quoted(v.ToTime().toString(QStringLiteral("HH:mm:ss")).toLatin1());
        case sql::Value::Decimal:
        case sql::Value::Currency:
            return v.ToNumericText();
        case sql::Value::Blob:
            // Hex digits need no escaping whatever the bytes are: the bytes 00 27 become X'0027'.
            // A blob without bytes is written as an empty string.
            return v.BlobBytes().isEmpty() ? QByteArray("''") : "X'" + v.BlobBytes().toHex() + "'";
        case sql::Value::Bool:
            return v.AsBool() ? "1" : "0";
        default:
            return v.ToQString().toLatin1();
        }
    }

    // The text with each marker outside quotes replaced by the literal of its parameter.
    static QByteArray WithLiterals(const QByteArray& sql, const sql::PreparedStmt& statement)
    {
        QByteArray out;
        char quote = 0;
        int marker = 0;
        for (int i = 0; i < sql.size(); ++i) {
            const char c = sql[i];
            if (quote) {
                out += c;
                // An escaped character is copied together with its backslash, so the quote in
                // 'a\'?' does not end the string and the question mark stays text. Backquoted
                // names have no such escape.
                if (c == '\\' && quote != '`' && i + 1 < sql.size())
                    out += sql[++i];
                else if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"' || c == '`') {
                quote = c;
                out += c;
            } else if (c == '?') {
                // Markers count from zero, left to right, as the binding indexes do. With 5 bound
                // at 0, "a=? AND b='?'" becomes "a=5 AND b='?'".
                out += Literal(statement.ParameterValue(marker++));
            } else {
                out += c;
            }
        }
        return out;
    }

    class Statement : public sql::PreparedStmt {
    public:
        Statement(std::unique_ptr<sql::PreparedStmt> inner, QByteArray sql, RecordingServer& owner)
            : m_inner(std::move(inner)), m_sql(std::move(sql)), m_owner(owner)
        {
        }
        void Bind(int index, const sql::ValueRef& ref, bool hasValue = true) override
        {
            // The base class must receive the binding too, because WithLiterals reads the
            // parameters from this wrapper and not from the inner statement.
            sql::PreparedStmt::Bind(index, ref, hasValue);
            m_inner->Bind(index, ref, hasValue);
        }
        void BindValue(int index, const sql::Value& value, bool hasValue = true) override
        {
            sql::PreparedStmt::BindValue(index, value, hasValue);
            m_inner->BindValue(index, value, hasValue);
        }
        void ClearBindings() override
        {
            sql::PreparedStmt::ClearBindings();
            m_inner->ClearBindings();
        }
        void SetParameter(int index, qint32 value) override
        {
            sql::PreparedStmt::SetParameter(index, value);
            m_inner->SetParameter(index, value);
        }
        std::unique_ptr<sql::Result> Execute() override
        {
            // Recorded before it runs, so a failing execution is listed as well. Running one
            // statement three times adds three texts, each with the values of its moment.
            m_owner.statements.push_back(WithLiterals(m_sql, *this));
            return m_inner->Execute();
        }
        const sql::PreparedStmt& Inner() const { return *m_inner; }

    private:
        std::unique_ptr<sql::PreparedStmt> m_inner;
        QByteArray m_sql;
        // A plain reference, so a statement must not be executed after its RecordingServer is
        // gone.
        RecordingServer& m_owner;
    };

    bool IsConnected() const override { return m_inner->IsConnected(); }
    std::unique_ptr<sql::Result> Query(const QByteArray& sql) override
    {
        statements.push_back(sql);
        return m_inner->Query(sql);
    }
    std::unique_ptr<sql::PreparedStmt> Prepare(const QByteArray& sql, int declaredCount = -1) override
    {
        return std::make_unique<Statement>(m_inner->Prepare(sql, declaredCount), sql, *this);
    }
    bool OwnsStatement(const sql::PreparedStmt& statement) const override
    {
        // The inner connection knows only the statement it prepared itself, so the wrapper is
        // taken off before asking. A statement of another type gives false.
        auto* s = dynamic_cast<const Statement*>(&statement);
        return s && m_inner->OwnsStatement(s->Inner());
    }
    int GetAffectedRows() override { return m_inner->GetAffectedRows(); }
    qint64 GetLastInsertId() override { return m_inner->GetLastInsertId(); }
    QByteArray QuoteIdentifier(const QString& name) const override { return m_inner->QuoteIdentifier(name); }
    QString DatabaseName() const override { return m_inner->DatabaseName(); }

private:
    std::shared_ptr<sql::Server> m_inner;
};
