// CsvSniffer: guesses the dialect of delimited text and whether its first record is a header.
#pragma once

#include "sql/csvreader.h"

#include <QList>
#include <QStringList>

class QTextStream;

class CsvSniffer {
public:
    CsvSniffer();

    // The dialect of the stream's remaining text; allowed limits the delimiter (empty: any).
    // The stream's position is kept. No delimiter when none can be found.
    CsvDialect sniff(QTextStream& stream, const QList<QChar>& allowed);
    // Whether the first record is a header row; a dialect without delimiter is sniffed first.
    // Where the columns' types and lengths tie or speak against a header, a first row whose cells
    // are mostly known titles, or that the columns' numbers and repeated values set apart, is one.
    bool hasHeader(QTextStream& stream, const CsvDialect& dialect, const QStringList& knownTitles = QStringList());

    // Comma, TAB, semicolon, blank, colon.
    const QList<QChar>& preferred() const { return m_preferred; }

private:
    CsvDialect guessQuoteAndDelimiter(QTextStream& stream, const QList<QChar>& allowed);
    CsvDialect guessDelimiter(QTextStream& stream, const QList<QChar>& allowed);

    QList<QChar> m_preferred;
};
