// ImportContext: one import run's column mapping resolved into plain columns and field maps, the
// index of existing subjects by unique value, and what the phases leave for the later ones; and
// the merge rules of the existing-details policy.
#pragma once

#include "exchange/importrow.h"
#include "model/linkindex.h"
#include "model/objectid.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

class DatabaseManager;
class Fields;

// The existing-details policy: 0 keep existing, 1 replace all, 2 replace only if blank,
// 3 update with non-blank (above 3 acts as 3).
// The row in which each digest was first met: a flat table of 8-byte entries, sized once to the
// rows it may hold (a million subjects' digests took a hash node of 48 bytes, a bucket and a key
// text's reference each, then 20-byte entries). An entry keeps 32 bits of its digest and its row;
// where those bits meet the digest asked for, the row's own digest, made again from the row,
// tells whether it is the one (two rows share 32 bits about once in four thousand million).
class ImportDigestRows {
public:
    // The digest of a row entered before.
    using RowDigest = std::function<ImportDigest(int row)>;
    // Room for count digests (of rows 0 to count - 1) without growing. whole (taken only while
    // empty): each row entered keeps the digest's other 96 bits too (12 bytes a row, beside the
    // entries) and no row is read again, for rows whose cells are let go once passed; digestOfRow
    // is then not called.
    void reserve(int count, bool whole = false);
    bool keepsWholeDigests() const { return m_whole; }
    // The row digest was entered with, or -1.
    int find(const ImportDigest& digest, const RowDigest& digestOfRow) const;
    // Enters digest with row (0 or more, a row whose digest is digest), replacing the row it had.
    void insert(const ImportDigest& digest, int row, const RowDigest& digestOfRow);
    int size() const { return m_size; }
    // Empty, its room given back.
    void clear();

private:
    struct Entry {
        // The digest's bits its home is worked out from.
        quint32 tag;
        // -1: free.
        qint32 row;
    };
    // The bits beside the tag.
    struct Rest {
        quint32 words[3];
        friend bool operator==(const Rest& a, const Rest& b)
        {
            return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2];
        }
    };
    static quint32 tagOf(const ImportDigest& digest) { return quint32(digest.low >> 32); }
    static Rest restOf(const ImportDigest& digest)
    {
        return Rest{{quint32(digest.low), quint32(digest.high), quint32(digest.high >> 32)}};
    }
    std::size_t home(quint32 tag) const;
    // Where digest's entry is, or the free entry its probe ends at.
    std::size_t probe(const ImportDigest& digest, const RowDigest& digestOfRow) const;
    void rehash(std::size_t room);

    std::vector<Entry> m_entries;
    // By row, when whole digests are kept.
    std::vector<Rest> m_rests;
    bool m_whole = false;
    int m_size = 0;
};

// Each row's key (empty for none) in chunks of 4,096 rows: a phase that passes the rows for the
// last time lets them go a chunk at a time (a million rows held 8 MB a kind to the end). Where the
// job's records hold their keys in link tables (a job file), a row holds its key's number of the
// links' registry, 4 bytes a row, the key itself shared with the links: a million rows' subject
// keys took 16 MB at the import's peak. Elsewhere (no link tables to share them) a row holds its
// key.
class ImportRowKeys {
public:
    ImportRowKeys() = default;
    ImportRowKeys(const ImportRowKeys&) = delete;
    ImportRowKeys& operator=(const ImportRowKeys&) = delete;
    ~ImportRowKeys();
    // Keys held as the links' registry's numbers from now on; taken only while no row is set.
    void shareWithLinks(bool share);
    bool sharesWithLinks() const { return m_shared; }
    int size() const { return m_size; }
    // At least rows rows, the new ones empty.
    void resize(int rows);
    // Empty outside the rows and for rows let go.
    QString value(int row) const { return key(row).Text(); }
    // The same as a key (a GUID's key held as its bits, with no text made).
    db_id_t key(int row) const
    {
        if (row < 0 || row >= m_size)
            return db_id_t();
        const std::size_t chunk = std::size_t(row) / kChunk;
        const std::size_t at = std::size_t(row) % kChunk;
        if (m_shared) {
            const std::uint32_t number = m_numbers[chunk] ? m_numbers[chunk][at] : kNone;
            return number == kNone ? db_id_t() : CLinkKeyNumbers::Key(number);
        }
        return m_keys[chunk] ? m_keys[chunk][at] : db_id_t();
    }
    bool isEmpty(int row) const;
    // Grows to the row when need be.
    void set(int row, const QString& key) { set(row, db_id_t(key)); }
    void set(int row, const db_id_t& key);
    // Lets go every chunk whose rows are all at or before row.
    void releaseThrough(int row);
    // How many distinct non-empty texts the rows hold (no set of them made).
    int distinct() const;

private:
    static constexpr std::size_t kChunk = 4096;
    static constexpr std::uint32_t kNone = CLinkKeyNumbers::kNoNumber;
    void releaseChunk(std::size_t chunk);
    bool m_shared = false;
    // Keys, not texts: a new subject's id is a GUID's bits, whose text would take 80 bytes more.
    std::vector<std::unique_ptr<db_id_t[]>> m_keys;
    // Shared: each row's number, held once by the row (kNone for none).
    std::vector<std::unique_ptr<std::uint32_t[]>> m_numbers;
    int m_size = 0;
};

enum ExistingDetails { ExistingKeep = 0, ExistingReplaceAll = 1, ExistingReplaceBlank = 2, ExistingUpdate = 3 };

class ImportContext {
public:
    explicit ImportContext(DatabaseManager& manager);
    ~ImportContext();

    std::shared_ptr<Fields> subjectFields;
    std::shared_ptr<Fields> familyFields;
    std::shared_ptr<Fields> folderFields;
    std::shared_ptr<Fields> jobFields;
    std::shared_ptr<Fields> imageFields;
    int subjectUniqueColumn = -1;
    int familyKeyColumn = -1;
    int familyNameColumn = -1;
    int folderKeyColumn = -1;
    int folderNameColumn = -1;
    int folderExtraColumn = -1;
    int imageDescriptionColumn = -1;
    int backgroundColumn = -1;
    QList<int> subjectLabelColumns;
    QList<int> familyLabelColumns;
    QList<int> folderTagColumns;
    QList<int> jobTagColumns;
    QList<int> imageFileColumns;
    QList<int> imagePoseColumns;
    QList<int> imagePrimaryColumns;
    QList<int> orderColumns;
    QMap<int, db_id_t> subjectFieldByColumn;
    QMap<int, db_id_t> familyFieldByColumn;
    QMap<int, db_id_t> folderFieldByColumn;
    QMap<int, db_id_t> jobFieldByColumn;
    QMap<int, db_id_t> imageFieldByColumn;
    // The subject columns of the name fields a row's type is read from.
    QMap<int, db_id_t> subjectNameFieldByColumn;
    // Each row's type once read (0 not yet; an ImportRowType): every phase asks for it. A byte a
    // row (a million rows took 4 MB as ints).
    mutable QVector<qint8> rowTypes;
    // Looked up once or more per row: hashed, as their order plays no part.
    QHash<QString, QList<db_id_t>> subjectsByUniqueValue;
    // The row a subject's digest was first met in, its key then in subjectByRow; sized to the rows
    // when the subjects phase starts.
    ImportDigestRows subjectRowByDigest;
    // Each key as its text alone; given back when the subjects phase starts, which no longer asks.
    QHash<ImportDigest, QString> familyByDigest;
    QHash<ImportDigest, QString> folderByDigest;
    QMap<QString, QString> backgroundFileByCell;
    // What each row was imported as, by row (an empty key for none); sized to the rows at the start.
    // The keys' texts alone (shared with the job's records): a million rows hold three of them.
    ImportRowKeys subjectByRow;
    ImportRowKeys familyByRow;
    ImportRowKeys folderByRow;
    // Where the subjects phase let the rows' families and folders go as it passed them (a job file
    // with no pictures or backgrounds named): what the summary counts of them, counted before.
    struct PassedRows {
        bool counted = false;
        int used = 0;
        int folders = 0;
        int families = 0;
    };
    PassedRows passedRows;
    // Rows the user chose to leave out after they were found malformed.
    QSet<int> skippedRows;
};

// Null, or a text of length 0.
bool isBlankValue(const QVariant& value);
QString joinValues(const QStringList& values);
QString mergeLabels(const QString& existing, const QStringList& incoming, int policy);
QStringList mergeTags(const QStringList& existing, const QStringList& incoming, int policy);
QMap<db_id_t, QVariant> mergeDetails(const QMap<db_id_t, QVariant>& existing, const QMap<db_id_t, QVariant>& incoming,
                                     int policy);
