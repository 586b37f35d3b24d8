// Delimited text: the dialect record, the line window a stream is read through, and the reader of
// records.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QTextStream;

struct CsvDialect {
    QChar delimiter = QChar(0); // 0: none found
    QChar quotechar = QChar(0); // 0: none found
    QChar escapechar = QChar(0);
    bool doublequote = false;
    bool skipinitialspace = false;
    QString lineterminator;
    int quoting = 0;

    bool hasDelimiter() const { return delimiter != QChar(0); }
    bool operator==(const CsvDialect& o) const
    {
        return delimiter == o.delimiter && quotechar == o.quotechar && escapechar == o.escapechar
            && doublequote == o.doublequote && skipinitialspace == o.skipinitialspace
            && lineterminator == o.lineterminator && quoting == o.quoting;
    }
};

// The text held while a stream is read: whole lines, every line end one LF and none after the
// last line of the stream, at least 16384 characters unless the stream ends first.
class CsvLineWindow {
public:
    static constexpr int kMinimum = 16384;

    explicit CsvLineWindow(QTextStream& stream) : m_stream(stream) {}
    // Appends lines until the window holds the minimum or the stream ends.
    void refill();
    // Appends lines until the unread text is twice what it was; false when the stream had ended.
    bool grow();
    // The characters held from start() on.
    int available() const { return m_text.size() - m_start; }
    bool isEmpty() const { return m_start >= m_text.size(); }
    const QString& text() const { return m_text; }
    // Where the unread text starts in text().
    int start() const { return m_start; }
    void consume(int count);
    // Drops everything held.
    void clear();
    bool streamAtEnd() const;

private:
    QTextStream& m_stream;
    QString m_text;
    int m_start = 0;
};

class CsvReader {
public:
    // A dialect without a delimiter is sniffed from the stream (its position is kept).
    CsvReader(QTextStream& stream, const CsvDialect& dialect);
    // Reads the next record; false when there is none.
    bool hasNext();
    QStringList next() const { return m_record; }
    // Whether the record read last holds a field that opens with the quote character but is not
    // one closed quoted field (a quote never closed, or text after the closing quote); such a
    // field is still read as plain text.
    bool malformed() const { return m_malformed; }

    // One field at `from` in `text`: a quoted field closed by a lone quote that a delimiter, a line
    // end or the text's end follows, else the characters up to the next delimiter or line end.
    // Gives the field's raw text (quotes and doubled quotes as they stand), the characters it
    // takes with what ends it, and whether a delimiter ended it. One pass, linear in the field.
    struct FieldSpan {
        int size = 0;     // of the raw text, from `from`
        int consumed = 0; // the raw text and what ended it
        bool delimited = false;
    };
    static FieldSpan ScanField(const QString& text, int from, QChar delimiter, QChar quote);
    // The most characters the window grows to for one quoted field still open at its end; past
    // them the field reads as a quote never closed.
    static constexpr int kMaxQuotedField = 16 * 1024 * 1024;

private:
    bool readRecord();
    // Whether the unread text opens a quoted field whose closing quote is not in the window yet.
    bool quotedFieldOpenPastWindow() const;

    CsvLineWindow m_window;
    QChar m_delimiter;
    QChar m_quote;
    QStringList m_record;
    bool m_malformed = false;
};
