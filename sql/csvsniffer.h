// CsvSniffer: guesses the dialect of delimited text and whether its first record is a header.
#pragma once

#include "sql/csvreader.h"

#include <QList>

class QTextStream;

class CsvSniffer {
public:
    CsvSniffer();

    // The dialect of the stream's remaining text; allowed limits the delimiter (empty: any).
    // The stream's position is kept. No delimiter when none can be found.
    CsvDialect sniff(QTextStream& stream, const QList<QChar>& allowed);
    // Whether the first record is a header row; a dialect without delimiter is sniffed first.
    bool hasHeader(QTextStream& stream, const CsvDialect& dialect);

    // Comma, TAB, semicolon, blank, colon.
    const QList<QChar>& preferred() const { return m_preferred; }

private:
    CsvDialect guessQuoteAndDelimiter(QTextStream& stream, const QList<QChar>& allowed);
    CsvDialect guessDelimiter(QTextStream& stream, const QList<QChar>& allowed);

    QList<QChar> m_preferred;
};
