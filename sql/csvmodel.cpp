// The table model of a delimited file, with its header row or made-up field names.
#include "sql/csvmodel.h"

#include "sql/csvsniffer.h"

#include <QTextStream>

CsvModel::CsvModel(QObject* parent) : QAbstractTableModel(parent) {}

int CsvModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int CsvModel::columnCount(const QModelIndex&) const { return m_header.size(); }

QVariant CsvModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const QStringList& row = m_rows[index.row()];
    if (index.column() < 0 || index.column() >= row.size())
        return QVariant();
    return row[index.column()];
}

QVariant CsvModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < m_header.size())
        return m_header[section];
    if (role == Qt::DisplayRole && orientation == Qt::Vertical)
        return QStringLiteral("%1").arg(section + 1);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool CsvModel::setStream(QTextStream& stream)
{
    if (!m_rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!m_header.isEmpty()) {
        beginRemoveColumns(QModelIndex(), 0, m_header.size() - 1);
        m_header.clear();
        endRemoveColumns();
    }
    QStringList header;
    QList<QStringList> rows;
    std::swap(header, m_header);
    load(stream);
    std::swap(header, m_header);
    std::swap(rows, m_rows);
    if (!header.isEmpty()) {
        beginInsertColumns(QModelIndex(), 0, header.size() - 1);
        m_header = header;
        endInsertColumns();
    }
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, rows.size() - 1);
        m_rows = rows;
        endInsertRows();
    }
    return true;
}

void CsvModel::load(QTextStream& stream)
{
    const qint64 position = stream.pos();
    m_rows.clear();
    m_header.clear();
    m_malformed.clear();
    m_headerMalformed = false;
    CsvSniffer sniffer;
    m_dialect = sniffer.sniff(stream, QList<QChar>());
    stream.seek(position);
    m_hasHeader = sniffer.hasHeader(stream, m_dialect);
    stream.seek(position);
    CsvReader reader(stream, CsvDialect());
    bool first = true;
    int longest = 0;
    while (reader.hasNext()) {
        const QStringList record = reader.next();
        if (first && m_hasHeader) {
            m_header = record;
            m_headerMalformed = reader.malformed();
        } else {
            m_rows.append(record);
            m_malformed.append(reader.malformed());
            longest = qMax(longest, record.size());
        }
        first = false;
    }
    if (!m_hasHeader) {
        while (m_header.size() < longest)
            m_header.append(tr("Field %1", "CSV field").arg(m_header.size() + 1));
    }
    stream.seek(position);
}

void CsvModel::setHeaderRow(bool header)
{
    if (header == m_hasHeader || (header && m_rows.isEmpty()))
        return;
    beginResetModel();
    if (header) {
        m_header = m_rows.takeFirst();
        m_headerMalformed = !m_malformed.isEmpty() && m_malformed.takeFirst();
    } else {
        m_rows.prepend(m_header);
        m_malformed.prepend(m_headerMalformed);
        m_headerMalformed = false;
        m_header.clear();
        int longest = 0;
        for (const QStringList& row : m_rows)
            longest = qMax(longest, row.size());
        while (m_header.size() < longest)
            m_header.append(tr("Field %1", "CSV field").arg(m_header.size() + 1));
    }
    m_hasHeader = header;
    endResetModel();
}

bool CsvModel::setDelimiter(QChar c)
{
    m_dialect.delimiter = c;
    return true;
}

bool CsvModel::setQuotechar(QChar c)
{
    m_dialect.quotechar = c;
    return true;
}
