// The table model of a delimited file, with its header row or made-up field names.
#include "sql/csvmodel.h"

#include "sql/csvsniffer.h"

#include <QTextStream>

#include <limits>
#include <stdexcept>

#include <algorithm>
#include <cstring>

// Holds the records of a delimited file in large byte blocks and shows them as a table model.
// CsvModel::load() sniffs the dialect and header, then appends each record that CsvReader yields
// to a CsvRecordStore, whose put() packs it and whose span() finds a field again by the same
// layout, so those two must change together. The model keeps a malformed flag per row beside the
// store, and both must gain and lose rows in step. Rows a reader has passed can be let go without
// renumbering the later ones.
CsvRecordStore::Entry CsvRecordStore::put(const QStringList& record)
{
    qint64 chars = 0;
    bool wide = false;
    for (const QString& f : record) {
        chars += f.size();
        if (!wide)
            for (const QChar c : f)
                if (c.unicode() > 0xFF) {
                    wide = true;
                    break;
                }
    }
    // The count shares its 32 bits with the three flags above it, so a larger one would be read
    // back as flags.
    if (record.size() > int(kCountMask))
        throw std::length_error("a record of too many fields to hold");
    // Field ends as narrow as the record's length allows: a byte each for most rows of a subjects
    // file (a million rows of eight short fields: 8 MB less than 16-bit ends).
    const int endWidth = chars > 0xFFFF ? 4 : chars > 0xFF ? 2 : 1;
    // An example: "ab", "" and "cde" have 5 characters, so the ends take a byte each (2, 2, 5),
    // the text starts at byte 3 and the record needs 8 bytes. With one character above 0xFF among
    // them, the text moves to byte 4 and the record needs 14.
    const qint64 endBytes = qint64(record.size()) * endWidth;
    // UTF-16 characters start on an even byte, and a record on a multiple of its ends' width (and
    // of 2 for UTF-16 characters), so that both are read aligned.
    const int align = std::max(endWidth, wide ? 2 : 1);
    const qint64 textAt = wide ? (endBytes + 1) & ~qint64(1) : endBytes;
    const qint64 need = (textAt + chars * (wide ? 2 : 1) + align - 1) & ~qint64(align - 1);
    if (need > std::numeric_limits<int>::max())
        throw std::length_error("a record too long to hold");
    m_used = (m_used + align - 1) & ~(align - 1);
    // m_used starts at kBlockBytes, so the first record makes a block. The last block may also
    // have been given back by releaseThrough(), which leaves a null pointer that must not be
    // written to.
    if (m_used + need > kBlockBytes || m_blocks.empty() || !m_blocks.back()) {
        const int size = int(std::max<qint64>(kBlockBytes, need));
        m_blocks.emplace_back(new unsigned char[std::size_t(size)]);
        m_blockBytes.push_back(size);
        // The whole block counts at once, however little of it is used, so bytes() grows in steps
        // of at least 2 MB.
        m_bytes += qint64(size);
        m_used = 0;
    }
    Entry entry{quint32(m_blocks.size() - 1), quint32(m_used),
                quint32(record.size()) | (wide ? kWideText : 0u) | (endWidth == 4 ? kWideEnds : 0u)
                    | (endWidth == 1 ? kNarrowEnds : 0u)};
    unsigned char* at = m_blocks.back().get() + m_used;
    unsigned char* text = at + textAt;
    // Runs on over all fields: each stored end is the next field's start, and an empty field
    // repeats the end before it.
    quint32 end = 0;
    for (const QString& f : record) {
        if (wide) {
            std::memcpy(text + std::size_t(end) * 2, f.utf16(), std::size_t(f.size()) * 2);
        } else {
            unsigned char* to = text + end;
            for (const QChar c : f)
                *to++ = static_cast<unsigned char>(c.unicode());
        }
        end += quint32(f.size());
        if (endWidth == 4) {
            std::memcpy(at, &end, 4);
        } else if (endWidth == 2) {
            const quint16 end16 = quint16(end);
            std::memcpy(at, &end16, 2);
        } else {
            *at = static_cast<unsigned char>(end);
        }
        at += endWidth;
    }
    m_used += int(need);
    // A record that filled a block of its own leaves no room in it.
    if (need > kBlockBytes)
        m_used = kBlockBytes;
    m_bytes += qint64(sizeof(Entry));
    return entry;
}

void CsvRecordStore::append(const QStringList& record)
{
    m_entries.push_back(put(record));
    forgetReleaseOrder();
}

// The new record's bytes go into the newest block although its row is the first, so block order
// and row order part here.
void CsvRecordStore::prepend(const QStringList& record)
{
    const Entry made = put(record);
    // Rows let go stay rows (of no fields) after the new first one.
    for (; m_dropped > 0; --m_dropped) {
        m_entries.push_front(Entry{kNoBlock, 0, 0});
        m_bytes += qint64(sizeof(Entry));
    }
    m_entries.push_front(made);
    forgetReleaseOrder();
}

// Only the entry goes; the record's bytes stay in their block until that is released or the store
// cleared.
void CsvRecordStore::removeFirst()
{
    if (m_dropped > 0) {
        --m_dropped;
    } else {
        m_entries.pop_front();
        m_bytes -= qint64(sizeof(Entry));
    }
    forgetReleaseOrder();
}

void CsvRecordStore::releaseThrough(int row)
{
    if (m_releaseOrder.empty() && !m_blocks.empty()) {
        // A block's last row: rows are mostly in their blocks' order, but a header row given
        // back to the rows sits first in the newest block.
        std::vector<int> last(m_blocks.size(), -1);
        for (std::size_t r = 0; r < m_entries.size(); ++r)
            if (m_entries[r].block != kNoBlock)
                last[m_entries[r].block] = m_dropped + int(r);
        for (std::size_t b = 0; b < last.size(); ++b)
            if (m_blocks[b])
                m_releaseOrder.emplace_back(last[b], quint32(b));
        std::sort(m_releaseOrder.begin(), m_releaseOrder.end());
        m_released = 0;
    }
    // Sorting by last row lets each call go on where the previous one stopped. With blocks ending
    // at rows 100 and 250, releaseThrough(120) frees the first and a later releaseThrough(250) the
    // second.
    while (m_released < m_releaseOrder.size() && m_releaseOrder[m_released].first <= row) {
        const quint32 block = m_releaseOrder[m_released++].second;
        if (!m_blocks[block])
            continue;
        // The slot stays in the vector as a null pointer, since entries name their block by its
        // index.
        m_blocks[block].reset();
        m_bytes -= qint64(m_blockBytes[block]);
    }
    // Each entry removed raises m_dropped by one, so size() and the numbers of later rows do not
    // change.
    for (; m_dropped <= row && !m_entries.empty(); ++m_dropped) {
        m_entries.pop_front();
        m_bytes -= qint64(sizeof(Entry));
    }
}

void CsvRecordStore::clear()
{
    forgetReleaseOrder();
    std::deque<Entry>().swap(m_entries);
    m_dropped = 0;
    m_blockBytes.clear();
    m_blocks.clear();
    // Marks the store as having no room left, as in a new one, so the next put() starts a block.
    m_used = kBlockBytes;
    m_bytes = 0;
}

// The column must be below the row's field count; it is not checked here, so callers test it
// first, as data() does. A row let go gives an empty span.
CsvRecordStore::Span CsvRecordStore::span(int row, int column) const
{
    if (row < m_dropped)
        return {nullptr, 0, false};
    const Entry& e = entry(row);
    if (e.block == kNoBlock || !m_blocks[e.block])
        return {nullptr, 0, false};
    const unsigned char* ends = m_blocks[e.block].get() + e.offset;
    const int count = int(e.fields & kCountMask);
    const int endWidth = (e.fields & kWideEnds) != 0 ? 4 : (e.fields & kNarrowEnds) != 0 ? 1 : 2;
    const bool wide = (e.fields & kWideText) != 0;
    auto endOf = [ends, endWidth](int c) {
        if (endWidth == 1)
            return quint32(ends[c]);
        if (endWidth == 4) {
            quint32 end;
            std::memcpy(&end, ends + 4 * c, 4);
            return end;
        }
        quint16 end;
        std::memcpy(&end, ends + 2 * c, 2);
        return quint32(end);
    };
    const qint64 endBytes = qint64(count) * endWidth;
    const unsigned char* text = ends + (wide ? (endBytes + 1) & ~qint64(1) : endBytes);
    // With the ends 2, 2, 5, column 2 starts at 2 and has 5 - 2 = 3 characters, while column 1 has
    // none.
    const quint32 start = column == 0 ? 0 : endOf(column - 1);
    return {text + std::size_t(start) * (wide ? 2 : 1), int(endOf(column) - start), wide};
}

QString CsvRecordStore::field(int row, int column) const
{
    const Span s = span(row, column);
    // Reading the bytes as QChar relies on put() having placed wide text on an even offset.
    if (s.wide)
        return QString(reinterpret_cast<const QChar*>(s.text), s.size);
    return QString::fromLatin1(reinterpret_cast<const char*>(s.text), s.size);
}

bool CsvRecordStore::fieldIsEmpty(int row, int column) const { return span(row, column).size == 0; }

QStringList CsvRecordStore::record(int row) const
{
    QStringList out;
    const int n = fieldCount(row);
    out.reserve(n);
    for (int c = 0; c < n; ++c)
        out.append(field(row, c));
    return out;
}

CsvModel::CsvModel(QObject* parent) : QAbstractTableModel(parent) {}

QString CsvModel::RowLimitText(int rows)
{
    return tr("The file has more than %L1 rows, the most one import reads.", "CSV limit").arg(rows);
}

QString CsvModel::limitReached() const
{
    // Covers a file of one record more than the limit, which load() reads to its end without a
    // message. With a limit of 2, three records fit while the first is the header, but are too
    // many once it is a row.
    if (m_limitReached.isEmpty() && m_rows.size() > m_maxRows)
        return RowLimitText(m_maxRows);
    return m_limitReached;
}

// A table has no child rows, so a valid parent gets 0.
int CsvModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int CsvModel::columnCount(const QModelIndex&) const { return m_header.size(); }

QVariant CsvModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    // A record may be shorter than the header is wide; its missing cells are an invalid variant.
    if (index.column() < 0 || index.column() >= m_rows.fieldCount(index.row()))
        return QVariant();
    return m_rows.field(index.row(), index.column());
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
    // The begin and end calls need a real range, so an empty part is skipped rather than announced
    // as 0 to -1.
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
    // Read aside, then shown: the views learn of the columns first, then of the rows.
    load(stream);
    // load() filled the members without telling the views. Moving the contents out makes the model
    // report itself empty again, as the insert calls expect, until each part is put back between
    // its begin and end.
    QStringList header;
    std::swap(header, m_header);
    CsvRecordStore rows;
    std::swap(rows, m_rows);
    if (!header.isEmpty()) {
        beginInsertColumns(QModelIndex(), 0, header.size() - 1);
        m_header = header;
        endInsertColumns();
    }
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, rows.size() - 1);
        std::swap(rows, m_rows);
        endInsertRows();
    }
    return m_limitReached.isEmpty();
}

void CsvModel::load(QTextStream& stream)
{
    const qint64 position = stream.pos();
    m_rows.clear();
    m_header.clear();
    m_malformed.clear();
    m_headerMalformed = false;
    m_limitReached.clear();
    CsvSniffer sniffer;
    m_dialect = sniffer.sniff(stream, QList<QChar>());
    stream.seek(position);
    m_hasHeader = sniffer.hasHeader(stream, m_dialect);
    stream.seek(position);
    CsvReader reader(stream, CsvDialect());
    bool first = true;
    int longest = 0;
    qint64 records = 0;
    // hasNext() itself reads the record, so it must be called once per record; a second call would
    // skip one.
    while (reader.hasNext()) {
        // Rows are the records beside a header. The first record may yet be taken as the header
        // (setHeaderRow), so one more record than the rows is read; rowLimitPassed() tells the rest.
        if (records > qint64(m_maxRows)) {
            m_limitReached = RowLimitText(m_maxRows);
            break;
        }
        // Tested before a record is added, so the last one may go past the limit. As blocks count
        // whole, the default of 1024 MB is passed at the latest once the 512th block of 2 MB
        // exists.
        if (m_rows.bytes() > m_maxBytes) {
            m_limitReached = tr("The file's rows take more than %L1 MB to hold, the most one import holds (%L2 rows "
                                "were read).",
                                "CSV limit")
                                 .arg(m_maxBytes / (1024 * 1024))
                                 .arg(m_rows.size());
            break;
        }
        ++records;
        const QStringList record = reader.next();
        if (first && m_hasHeader) {
            m_header = record;
            m_headerMalformed = reader.malformed();
        } else {
            m_rows.append(record);
            m_malformed.push_back(reader.malformed());
            longest = qMax(longest, record.size());
        }
        first = false;
    }
    if (!m_hasHeader) {
        // Without a header the longest record sets the width, so no field is left without a
        // column. With one, the header sets it, and fields beyond are reached only through
        // record().
        while (m_header.size() < longest)
            m_header.append(tr("Field %1", "CSV field").arg(m_header.size() + 1));
    }
    stream.seek(position);
}

void CsvModel::setHeaderRow(bool header)
{
    if (header == m_hasHeader || (header && m_rows.isEmpty()))
        return;
    // Columns and rows both change, so a reset stands in for separate insert and remove notices.
    beginResetModel();
    if (header) {
        m_header = m_rows.record(0);
        m_rows.removeFirst();
        m_headerMalformed = !m_malformed.empty() && m_malformed.front();
        if (!m_malformed.empty())
            m_malformed.erase(m_malformed.begin());
    } else {
        // The header must go back to the rows before it is cleared below, and its malformed flag
        // goes in front with it.
        m_rows.prepend(m_header);
        m_malformed.insert(m_malformed.begin(), m_headerMalformed);
        m_headerMalformed = false;
        m_header.clear();
        int longest = 0;
        // Measured again because the record given back may be the longest, or the rows wider than
        // the header was: "a,b" above "1,2,3" becomes two rows under three columns.
        for (int r = 0; r < m_rows.size(); ++r)
            longest = qMax(longest, m_rows.fieldCount(r));
        while (m_header.size() < longest)
            m_header.append(tr("Field %1", "CSV field").arg(m_header.size() + 1));
    }
    m_hasHeader = header;
    endResetModel();
}

// Changes what delimiter() and dialect() report; the next setStream() replaces it with the sniffed
// one.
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
