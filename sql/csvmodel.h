// CsvModel: a read-only table model over the records of delimited text.
#pragma once

#include "sql/csvreader.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QTextStream;

// Records held compactly: each record's field ends, then its characters, in large byte blocks; a
// record whose characters are all Latin-1 keeps one byte a character, and one of fewer than 65,536
// characters two bytes a field end; a few bytes a record beside them (a list of string lists takes
// about ten times the text).
class CsvRecordStore {
public:
    int size() const { return m_dropped + int(m_entries.size()); }
    bool isEmpty() const { return size() == 0; }
    void append(const QStringList& record);
    int fieldCount(int row) const { return row < m_dropped ? 0 : int(entry(row).fields & kCountMask); }
    QString field(int row, int column) const;
    bool fieldIsEmpty(int row, int column) const;
    QStringList record(int row) const;
    void removeFirst();
    void prepend(const QStringList& record);
    void clear();
    // The bytes the records take.
    qint64 bytes() const { return m_bytes; }
    // Lets the rows up to row go (a reader that has passed them and will not read them again):
    // they read as records of no fields, their entries are given back, and so is every block
    // that holds records of such rows only. A row after row keeps its fields; records added
    // later go to new blocks.
    void releaseThrough(int row);
    bool isReleased(int row) const
    {
        return row < m_dropped || entry(row).block == kNoBlock || !m_blocks[entry(row).block];
    }

private:
    struct Entry {
        quint32 block;
        quint32 offset; // of the field ends, then the characters
        quint32 fields; // the count, and the two flags below
    };
    static constexpr quint32 kWideText = 1u << 31; // UTF-16 characters, else Latin-1
    static constexpr quint32 kWideEnds = 1u << 30; // 32-bit field ends
    static constexpr quint32 kNarrowEnds = 1u << 29; // 8-bit field ends; neither flag: 16-bit
    static constexpr quint32 kCountMask = kNarrowEnds - 1;
    struct Span {
        const unsigned char* text;
        int size;
        bool wide;
    };
    // The entry of a row let go before others were put before it.
    static constexpr quint32 kNoBlock = 0xFFFFFFFFu;
    const Entry& entry(int row) const { return m_entries[std::size_t(row - m_dropped)]; }
    Entry put(const QStringList& record);
    Span span(int row, int column) const;
    // The records' order changed: the order of release is worked out again.
    void forgetReleaseOrder()
    {
        m_releaseOrder.clear();
        m_released = 0;
    }

    static constexpr int kBlockBytes = 1 << 21;
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    // Each block's bytes (a record longer than kBlockBytes has a block of its own size).
    std::vector<int> m_blockBytes;
    int m_used = kBlockBytes; // bytes used in the last block
    // The entries of the rows from m_dropped on (a deque: the rows let go give theirs back, and a
    // million entries are not copied as they grow).
    std::deque<Entry> m_entries;
    int m_dropped = 0;
    qint64 m_bytes = 0;
    // For releaseThrough: each block's last row, the blocks in that order, and how many of them
    // are given back.
    std::vector<std::pair<int, quint32>> m_releaseOrder;
    std::size_t m_released = 0;
};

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
    // The text data() gives a cell through an index of the model: empty (null) outside the rows,
    // the columns or the row's own fields. One text made, no variant.
    QString cell(int row, int column) const
    {
        if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_header.size() || column >= m_rows.fieldCount(row))
            return QString();
        return m_rows.field(row, column);
    }
    // The record of a row as read, with all its fields, also those beyond the header's width.
    QStringList record(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.record(row) : QStringList(); }
    // Whether the row's record holds a malformed quoted field (see CsvReader::malformed).
    bool isMalformed(int row) const { return row >= 0 && row < int(m_malformed.size()) && m_malformed[std::size_t(row)]; }

    // What a stream may bring: rows (the records beside a header row) and bytes held for them.
    // Past either the reading stops, the rows read so far are kept and limitReached() tells which
    // limit it was, for the user, with the rows read.
    static constexpr int kDefaultMaxRows = 2000000;
    static constexpr qint64 kDefaultMaxBytes = 1024LL * 1024 * 1024;
    void setLimits(int rows, qint64 bytes)
    {
        m_maxRows = rows;
        m_maxBytes = bytes;
    }
    // The limit the reading stopped at, or the row limit when the rows, as the header row now
    // divides them, are more than it (a first record not taken as the header is a row). setStream()
    // is false only for a file past a limit whatever its first record is.
    QString limitReached() const;
    qint64 heldBytes() const { return m_rows.bytes(); }
    // Gives back the room of the rows up to row, where no later block's row needs it (see
    // CsvRecordStore::releaseThrough): a reader that passes the rows once and reads none of them
    // again. The rows' cells read as empty after; the row count and the header stay.
    void releaseRowsThrough(int row)
    {
        if (row >= 0 && !m_rows.isEmpty())
            m_rows.releaseThrough(std::min(row, m_rows.size() - 1));
    }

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
    static QString RowLimitText(int rows);
    void load(QTextStream& stream);

    CsvDialect m_dialect;
    bool m_hasHeader = false;
    QStringList m_header;
    CsvRecordStore m_rows;
    // Per row, and for the header record, whether the reader found a malformed quoted field.
    std::vector<bool> m_malformed;
    bool m_headerMalformed = false;
    int m_maxRows = kDefaultMaxRows;
    qint64 m_maxBytes = kDefaultMaxBytes;
    QString m_limitReached;
};
