// CsvModel: a read-only table model over the records of delimited text.
#pragma once

#include "sql/csvreader.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class QTextStream;

class CsvModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(QChar delimiter READ delimiter WRITE setDelimiter)
    Q_PROPERTY(QChar quotechar READ quotechar WRITE setQuotechar)
public:
    explicit CsvModel(QObject* parent = nullptr);

    QChar delimiter() const { return m_dialect.delimiter; }
    QChar quotechar() const { return m_dialect.quotechar; }
    bool hasHeader() const { return m_hasHeader; }
    const CsvDialect& dialect() const { return m_dialect; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The record of a row as read, with all its fields, also those beyond the header's width.
    QStringList record(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : QStringList(); }
    // Whether the row's record holds a malformed quoted field (see CsvReader::malformed).
    bool isMalformed(int row) const { return row >= 0 && row < m_malformed.size() && m_malformed[row]; }

public slots:
    // Replaces the contents by the records of the stream, dialect and header sniffed; the stream's
    // position is kept.
    bool setStream(QTextStream& stream);
    // Stored only: records already read are not read again.
    bool setDelimiter(QChar c);
    bool setQuotechar(QChar c);
    // Takes the first record as the header row, or gives it back to the rows (the columns are
    // then named "Field %1"); the views are reset.
    void setHeaderRow(bool header);

private:
    void load(QTextStream& stream);

    CsvDialect m_dialect;
    bool m_hasHeader = false;
    QStringList m_header;
    QList<QStringList> m_rows;
    // Per row, and for the header record, whether the reader found a malformed quoted field.
    QList<bool> m_malformed;
    bool m_headerMalformed = false;
};
