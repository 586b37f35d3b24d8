// The database back end's images topic: the cached image records, the per-type id lists and the
// small per-image caches, and the statements that read and write the Images rows.
#pragma once

#include "document/chromakeycache.h"
#include "document/chromakeysource.h"
#include "document/documenttypes.h"
#include "document/imagepreviewsizes.h"
#include "document/sharpenblob.h"
#include "document/sql/masklibrary.h"
#include "document/sql/sqltopic.h"
#include "model/imagesrecord.h"
#include "model/objectid.h"
#include "sql/server.h"
#include "sql/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// Ids in display order and an index from id to 0-based position. The ids are kept as the list
// the interface hands out, so a reader shares them instead of copying tens of thousands.
class OrderedIdList {
public:
    int Count() const { return m_ids.size(); }
    bool Contains(const CObjectID& id) const { return Index().count(id) != 0; }
    // The 0-based position, -1 when absent.
    int PositionOf(const CObjectID& id) const;
    // std::out_of_range outside 0..count-1.
    const CObjectID& At(int position) const;
    const CObjectIDList& Ids() const { return m_ids; }
    // Adds the id at the end unless present.
    void Append(const CObjectID& id);
    // Adds an id the caller knows is not in the list (the rows of a key column): the index is
    // made only when a lookup needs it.
    void AppendNew(const CObjectID& id);
    // The same for an id made for the list: it moves in, its text's count untouched.
    void AppendNew(CObjectID&& id);
    // Room for count ids more (a negative count: none).
    void Reserve(qint64 count)
    {
        if (count > 0)
            m_ids.reserve(m_ids.size() + int(count));
    }
    // Inserts the id at the position (clamped to 0..count) unless present; later ids move up.
    void InsertAt(int position, const CObjectID& id);
    // Takes the id out; later ids move down.
    void Remove(const CObjectID& id);
    void Clear();

private:
    // Ids are equal when their texts are; the index is only looked up, so it hashes as the text
    // hashes, without making a row id's text (a job's tens of thousands of ids load in one pass).
    using IndexMap = std::unordered_map<CObjectID, int, ObjectIDHash>;
    // The index of every id, made from the list when ids were appended without it.
    IndexMap& Index() const;
    // Every indexed position at or after from moves by delta.
    void ShiftPositions(int from, int delta);

    CObjectIDList m_ids;
    mutable IndexMap m_index;
    mutable bool m_indexed = true;
};

struct ImageTypeList {
    OrderedIdList list;
    bool stale = true;
};

// The flag bits of a cached image record as the loader sets them.
enum ImageRecordFlag : DWORD {
    ImageRecordEmpty = 0x1,
    ImageRecordOff = 0x2,
    ImageRecordTagged = 0x4,
    ImageRecordDuplicate = 0x8,
    ImageRecordPreference = 0x30,
    ImageRecordInLab = 0x100,
    ImageRecordMaskOn = 0x200,
    ImageRecordBackgroundOn = 0x400,
    ImageRecordThumbnailAlpha = 0x800,
    ImageRecordProcessing = 0x2000,
    ImageRecordFile = 0x8000,
    ImageRecordAlphaFile = 0x10000,
};

// The oldest job schema whose Images rows carry a default kind and alpha renditions.
constexpr qint32 kAlphaSchemaVersion = 2460671;

// 8-bit text as URL-safe base64 of its zlib compression; empty stays empty.
QByteArray EncodeStoredText(const QByteArray& text);
// The reverse; text that is not base64 reads as it stands, a failing uncompress as empty.
QByteArray DecodeStoredText(const QByteArray& stored);
// Areas of a chroma key as FormatChromaKeySamples writes them: five integers each (shape, left,
// top, right, bottom); the list ends at the first incomplete group or shape other than 0 and 1.
QList<ChromaKeySample> ParseChromaKeySamples(const QByteArray& text);
// A face's 21 landmark points as the Landmarks column keeps them (Qt's binary JSON), and back;
// points the column lacks read as NaN.
QByteArray WriteLandmarks(const ImageFace& face);
void ReadLandmarks(const QByteArray& bytes, ImageFace& face);
// A face's template as the database keeps it (digest and cipher text), and back; a stored
// template shorter than its digest reads as no template (type 0).
QByteArray WriteFaceTemplate(const ImageFace& face);
void ReadFaceTemplate(std::int32_t type, const QByteArray& stored, ImageFace& face);
// A rendition encoded as the stores keep it: quality setting 1 (JPEG of quality 90, PNG with alpha)
// for the main database, 0 (always PNG) for the auxiliary store; empty when the encoder fails.
QByteArray EncodeRendition(zorImage::IBitmap* bitmap, int quality);
// The folder of the path, "/", the file's base name and ".png".
QString MakePngSiblingPath(const QString& path);

// The statements of the knockout provider (topic "knockouts").
const std::vector<sql::NamedStatement>& KnockoutProviderStatements();

class CImageRowsTopic final : public CSqlTopic {
public:
    static constexpr const char* kTopic = "images";
    static const std::vector<sql::NamedStatement>& Statements();

    using CSqlTopic::CSqlTopic;
    ~CImageRowsTopic() override;

    const char* Topic() const override { return kTopic; }
    // The caches fill on first need: nothing is read when a job opens.
    void Load(qint64 jobId) override;
    // Empties every cache and releases the loading statement.
    void Clear() override;

    // The cached record of the id, loaded on a miss; an id without a row gets a default record.
    // The reference stays valid until the record is erased or the caches are reset.
    CImageRecord& Record(const CObjectID& id);
    // Which rows LoadRecords reads: all of an image's, or, for images this connection has just
    // written in its open transaction, only their Images rows (no other row can name them yet).
    enum class RecordRows { All, JustWritten };
    // The records of the ids not cached yet, read together (a few statements for all of them).
    void LoadRecords(const std::vector<CObjectID>& ids, RecordRows which = RecordRows::All);
    // The loader's columns after the details ones that a new image's writer fills (the others
    // hold the columns' defaults in a row just written).
    enum WrittenColumn {
        ColumnCreatedAt = 0,
        ColumnCreatedBy = 1,
        ColumnType = 2,
        ColumnGid = 3,
        ColumnKey = 4,
        ColumnPath = 5,
        ColumnFilename = 6,
        ColumnOrientation = 7,
        ColumnFlipVertical = 8,
        ColumnFlipHorizontal = 9,
        ColumnSharpenOn = 16,
        ColumnSharpenKernel = 17,
        ColumnSharpenStrength = 18,
        ColumnThumbnailNull = 42,
        ColumnThumbnailHead = 43,
        ColumnMaskFilename = 50,
        ColumnLutBlob = 51,
    };
    // A new image's values as the server gives them back from the rows just written.
    struct WrittenColumns {
        std::vector<std::pair<WrittenColumn, sql::Value>> values;
    };
    // The records of images written in the open transaction, made from what was written and the
    // column defaults of the last such row read back (LoadRecords with JustWritten), without a
    // statement, and before their ids are known (so while their rows' load is out). False, with
    // nothing made, while no row was read back since the caches' reset or ForgetWrittenDefaults,
    // or when the image details fields have changed since.
    bool MakeWrittenRecords(const std::vector<WrittenColumns>& rows, std::vector<CImageRecord>* records);
    // The records made so entered under their rows' ids, in the same order (an id with a record
    // keeps its own).
    void EnterMadeRecords(const std::vector<CObjectID>& ids, std::vector<CImageRecord>& records);
    void ForgetWrittenDefaults() { m_writtenDefaults.clear(); }
    bool HasRecord(const CObjectID& id) const { return m_records.count(id) != 0; }
    void EnterRecord(const CImageRecord& record) { m_records[record.id] = record; }
    void EraseRecord(const CObjectID& id) { m_records.erase(id); }
    // The type's list, reloaded while stale; a failing load leaves it stale.
    ImageTypeList& TypeList(int type);
    // The type of the id (0 for an unknown id, cached too).
    int Type(const CObjectID& id);
    void ForgetType(const CObjectID& id);
    void SetType(const CObjectID& id, int type);

    // The small per-image caches.
    std::map<CObjectID, CObjectID, ObjectIDOrder> maskIds;
    std::map<CObjectID, CObjectID, ObjectIDOrder> backgroundIds;
    std::map<CObjectID, TextSet, ObjectIDOrder> poses;
    ImageViewSets viewSets;
    bool viewSetsStale = true;
    // Where images without a chroma key of their own take theirs; kept over job resets.
    ChromaKeySource* chromaKeySource = nullptr;
    // The ids other workstations changed, applied on the next idle pass.
    ObjectIDSet changed;
    // The job's masks.
    CMaskLibrary masks;
    // The writers of the ImageDetails columns: one per field, and one of every column at once.
    std::map<CObjectID, std::shared_ptr<sql::PreparedStmt>, ObjectIDOrder> detailColumnStatements;
    std::shared_ptr<sql::PreparedStmt> allDetailColumnsStatement;
    QByteArray allDetailColumnsText;
    // The distinct poses of the images of subjects, families and folders, reloaded while stale.
    struct PoseList {
        TextSet poses;
        bool stale = true;
    };
    PoseList subjectPoses, familyPoses, folderPoses;

    // The chroma-key cache of a kind, made on first use (32 images).
    CChromaKeyCache& ChromaKeyCache(int kind);
    std::vector<int> ChromaKeyCacheKinds() const;
    // Drops the id from every kind's cache.
    void ForgetKeyed(const CObjectID& id);
    // Drops every entry of every kind.
    void ForgetAllKeyed();

    // Erases the id from every per-image cache (record, type, mask, background, pose, keyed).
    void ForgetImage(const CObjectID& id);

private:
    void LoadRecord(CImageRecord& record);
    // The loader's text up to the id condition ("... WHERE Images.ImageID"); its last column is the id.
    // The record loader's text up to the id's condition; JustWritten joins no row that cannot exist yet.
    const QByteArray& LoaderText(RecordRows which = RecordRows::All);
    void ReadRecordRow(sql::Result& row, CImageRecord& record);
    // A statement over a list of image ids, each row handed to the reader with its image's record.
    using RowsReader = std::function<void(const QByteArray& text, int idColumn,
                                          const std::function<void(sql::Result&, CImageRecord&)>& read)>;
    // The extras, views, faces and marks of the images in list.
    void ReadSideRows(const QByteArray& list, const RowsReader& run);
    void ReadExtrasRow(sql::Result& rows, CImageRecord& record);
    void ReadViewsRow(sql::Result& rows, CImageRecord& record);
    void ReadFacesRow(sql::Result& rows, CImageRecord& record);
    void ReadMarksRow(sql::Result& rows, CImageRecord& record);

    std::map<CObjectID, CImageRecord, ObjectIDOrder> m_records;
    std::map<int, ImageTypeList> m_typeLists;
    std::map<CObjectID, int, ObjectIDOrder> m_types;
    std::map<int, std::set<CObjectID, ObjectIDOrder>> m_idsByType;
    std::shared_ptr<sql::PreparedStmt> m_loader;
    QByteArray m_loaderText, m_newLoaderText;
    // The field ids of the loader's leading details columns, in their order.
    std::vector<CObjectID> m_detailColumns;
    std::map<int, std::unique_ptr<CChromaKeyCache>> m_keyed;
    // Every column of the last just-written row read back, and the image details fields then.
    std::vector<sql::Value> m_writtenDefaults;
    QString m_writtenDefaultsFields;
    QString DetailsFieldsSignature();
};
