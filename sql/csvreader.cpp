// Reading records of delimited text through a bounded window of whole lines.
#include "sql/csvreader.h"

#include "sql/csvsniffer.h"

#include <QTextStream>

#include <algorithm>

void CsvLineWindow::refill()
{
    if (m_start > 0 && m_start >= m_text.size() / 2) {
        m_text.remove(0, m_start);
        m_start = 0;
    }
    while (m_text.size() - m_start < kMinimum && !m_stream.atEnd()) {
        m_text += m_stream.readLine();
        // The LF goes with its line, so the window never ends at a line end it has not seen.
        if (!m_stream.atEnd())
            m_text += QLatin1Char('\n');
    }
}

bool CsvLineWindow::grow()
{
    if (m_stream.atEnd())
        return false;
    const int wanted = 2 * std::max(available(), kMinimum);
    while (available() < wanted && !m_stream.atEnd()) {
        m_text += m_stream.readLine();
        if (!m_stream.atEnd())
            m_text += QLatin1Char('\n');
    }
    return true;
}

void CsvLineWindow::consume(int count) { m_start = qMin(m_text.size(), m_start + count); }

void CsvLineWindow::clear()
{
    m_text.clear();
    m_start = 0;
}

bool CsvLineWindow::streamAtEnd() const { return m_stream.atEnd(); }

CsvReader::FieldSpan CsvReader::ScanField(const QString& text, int from, QChar delimiter, QChar quote)
{
    const QChar* const chars = text.constData();
    const int end = text.size();
    const QChar lf = QLatin1Char('\n');
    FieldSpan span;
    if (from < end && chars[from] == quote) {
        // Characters and doubled quotes up to a lone quote; the field is quoted only when a
        // delimiter, a line end or the end follows that quote.
        int i = from + 1;
        while (i < end) {
            if (chars[i] != quote) {
                ++i;
                continue;
            }
            if (i + 1 < end && chars[i + 1] == quote) {
                i += 2;
                continue;
            }
            break;
        }
        if (i < end) {
            const int after = i + 1;
            span.size = after - from;
            if (after == end) {
                span.consumed = span.size;
                return span;
            }
            if (chars[after] == delimiter) {
                span.consumed = span.size + 1;
                span.delimited = true;
                return span;
            }
            if (chars[after] == lf) {
                span.consumed = span.size + 1;
                return span;
            }
        }
    }
    int i = from;
    while (i < end && chars[i] != delimiter && chars[i] != lf)
        ++i;
    span.size = i - from;
    span.consumed = span.size;
    if (i < end) {
        span.consumed += 1;
        span.delimited = chars[i] == delimiter;
    }
    return span;
}

CsvReader::CsvReader(QTextStream& stream, const CsvDialect& dialect) : m_window(stream)
{
    CsvDialect d = dialect;
    if (!d.hasDelimiter()) {
        CsvSniffer sniffer;
        d = sniffer.sniff(stream, QList<QChar>());
    }
    m_delimiter = d.hasDelimiter() ? d.delimiter : QLatin1Char(',');
    m_quote = d.quotechar != QChar(0) ? d.quotechar : QLatin1Char('"');
}

bool CsvReader::hasNext()
{
    m_window.refill();
    if (m_window.isEmpty())
        return false;
    return readRecord();
}

bool CsvReader::quotedFieldOpenPastWindow() const
{
    const QString& text = m_window.text();
    const int end = text.size();
    int i = m_window.start();
    if (i >= end || text[i] != m_quote)
        return false;
    for (++i; i < end; ++i) {
        if (text[i] != m_quote)
            continue;
        // A doubled quote is a quote of the text; a lone one closes the field. A quote that ends
        // the window may be the first of a doubled one.
        if (i + 1 == end)
            return true;
        if (text[i + 1] != m_quote)
            return false;
        ++i;
    }
    return true;
}

bool CsvReader::readRecord()
{
    m_record.clear();
    m_malformed = false;
    const QString doubled = QString(m_quote) + m_quote;
    // A delimiter just read promises one more field, empty where the text ends right after it.
    bool afterDelimiter = false;
    for (;;) {
        m_window.refill();
        if (m_window.isEmpty()) {
            if (afterDelimiter)
                m_record.append(QString());
            break;
        }
        // A quoted field with line ends may be longer than the window: the window grows until it
        // holds the closing quote, up to the most one field may take.
        while (quotedFieldOpenPastWindow() && m_window.available() < kMaxQuotedField && m_window.grow()) {
        }
        const FieldSpan span = ScanField(m_window.text(), m_window.start(), m_delimiter, m_quote);
        if (span.consumed == 0) {
            if (afterDelimiter)
                m_record.append(QString());
            break;
        }
        afterDelimiter = span.delimited;
        QString field = m_window.text().mid(m_window.start(), span.size);
        if (field.startsWith(m_quote)) {
            // The quoted alternative matched only when the text between the outer quotes is
            // doubled quotes and other characters alone.
            const bool closed = field.size() > 1 && field.endsWith(m_quote)
                && !field.mid(1, field.size() - 2).remove(doubled).contains(m_quote);
            m_malformed = m_malformed || !closed;
        }
        if (field.size() > 1 && field.startsWith(m_quote) && field.endsWith(m_quote))
            field = field.mid(1, field.size() - 2);
        if (field.size() > 1)
            field.replace(doubled, QString(m_quote));
        m_record.append(field);
        m_window.consume(span.consumed);
        if (!span.delimited)
            break;
    }
    return !m_record.isEmpty();
}
