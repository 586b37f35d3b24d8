// The database back end's image rows coming and going: adding at the end or at a position,
// duplicating, deleting, and the images other workstations changed.
#include "document/sql/documentsql.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/matchevents.h"
#include "document/sql/auxiliary.h"
#include "document/sql/imagestopic.h"
#include "document/sql/newkeys_p.h"
#include "platform/com/stream.h"
#include "document/imageimport.h"
#include "sql/bulkrows.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace {

std::shared_ptr<sql::PreparedStmt> ImagesStatement(CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, name));
}

// The "Follow imported images" choice of the images import panel.
bool FollowImages() { return GetImagesImportState().followImages; }

// The bitmap encoded as the main database keeps it: quality setting 1, which the engine writes
// as JPEG of quality 90 (PNG for a picture with alpha). None when there is no bitmap or the
// encoder fails; the caller stores NULL then.
sql::Value EncodeStored(zorImage::IBitmap* bitmap, bool* present)
{
    *present = false;
    if (!bitmap)
        return sql::Value();
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf())))
        return sql::Value();
    try {
        if (!WriteImageToTempFile(bitmap, stream.Get(), 1))
            return sql::Value();
    } catch (const std::exception&) {
        return sql::Value();
    }
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    *present = !bytes.isEmpty();
    return sql::Value(bytes);
}

// Runs the statement that sets a user variable from a row and fails when no row gave it, so that
// a stale value of an earlier operation is never used.
void RequireRow(sql::PreparedStmt& statement, const CObjectID& image)
{
    if (!statement.Execute()->Next())
        throw CMyException(E_INVALIDARG, QStringLiteral("The image %1 is not in the job database").arg(image.Text()));
}

// Locks the job row and writes the job's numbering stamp, which keep the numbering of two
// workstations apart: on one server by the lock (as workstations of earlier builds take it), on a
// cluster by the conflict of the two writes, which a retry answers, and on one node by the stamp's
// row lock. A cluster's node takes no lock on the job row: every replicated change of a row that
// refers to the job waits for it, and a node's applier waited so for a transaction it could not
// abort ("BF lock wait long") until that workstation gave up, which stalled the cluster.
void LockJobNumbering(CTheDocumentSQL& backEnd, std::int32_t jobId)
{
    const auto* mysql = dynamic_cast<const sql::MySql*>(&backEnd.Server());
    if (!mysql || !mysql->Replicates()) {
        auto lock = ImagesStatement(backEnd, "LockJob");
        lock->BindValue(0, sql::Value(jobId));
        RequireRow(*lock, CObjectID(QString::number(jobId)));
    }
    auto stamp = ImagesStatement(backEnd, "StampNumbering");
    stamp->BindValue(0, sql::Value(jobId));
    stamp->Execute();
}

// Locks the job row, which keeps the numbering of two workstations apart, and puts the type's
// highest image number into @max_number for the inserts that follow.
void LockImageNumbers(CTheDocumentSQL& backEnd, std::int32_t jobId, int type)
{
    LockJobNumbering(backEnd, jobId);
    auto max = ImagesStatement(backEnd, "MaxNumber");
    max->BindValue(0, sql::Value(jobId));
    max->BindValue(1, sql::Value(std::int16_t(type)));
    max->Execute();
}

// A text as the columns' collations compare it where that is sure without them: printable ASCII
// with its letters in lower case and its trailing spaces dropped (the PAD SPACE collations
// compare so, and none of them tells apart two printable ASCII texts that are equal so). False
// for any other text, which only the server compares.
bool FoldedAsciiText(const QString& text, QString* folded)
{
    folded->resize(text.size());
    int end = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort unit = text.at(i).unicode();
        if (unit < 0x20 || unit > 0x7E)
            return false;
        (*folded)[i] = QChar(unit >= 'A' && unit <= 'Z' ? ushort(unit + ('a' - 'A')) : unit);
        if (unit != ' ')
            end = i + 1;
    }
    folded->truncate(end);
    return true;
}

// Whether the round's candidates are surely all new: none of them meets an earlier one of the
// round (compared here, every text printable ASCII) and the job holds none of the texts looked
// for: compared here with the folded texts of written where the job's rows are known to be those,
// else asked in one statement on the two indexes. False sends the round to the full
// classification.
bool AllCandidatesNew(CTheDocumentSQL& backEnd, const std::vector<CTheDocumentSQL::ImageCandidate>& candidates,
                      const QSet<QString>* written)
{
    QSet<QString> made;
    made.reserve(int(candidates.size()) * 2);
    QString folded;
    std::vector<QString> gids, keys;
    const auto probe = [&](const QString& text) {
        return FoldedAsciiText(text, &folded) && !made.contains(folded) && !(written && written->contains(folded));
    };
    for (const CTheDocumentSQL::ImageCandidate& c : candidates) {
        if (!c.gid.isEmpty()) {
            const QString gid = QString::fromLatin1(c.gid);
            if (!probe(gid) || !probe(c.idText))
                return false;
            gids.push_back(gid);
            keys.push_back(c.idText);
        }
        if (!probe(c.key))
            return false;
        keys.push_back(c.key);
        for (const QString* value : {&c.newGid, &c.newKey}) {
            if (value->isEmpty())
                continue;
            if (!FoldedAsciiText(*value, &folded))
                return false;
            made.insert(folded);
        }
    }
    if (written)
        return true;
    const auto marks = [](size_t n) {
        QByteArray text = "(";
        for (size_t i = 0; i < n; ++i)
            text += i ? ",?" : "?";
        return text + ")";
    };
    const QByteArray job = QByteArray::number(backEnd.GetOpenJobID());
    QByteArray text;
    if (!gids.empty())
        text = "(SELECT 1 FROM Images FORCE INDEX (Images_GID) WHERE JobID=" + job + " AND ImageGID IN " + marks(gids.size())
               + " LIMIT 1) UNION ALL ";
    text += "(SELECT 1 FROM Images FORCE INDEX (Images_Key) WHERE JobID=" + job + " AND ImageKey IN " + marks(keys.size()) + " LIMIT 1)";
    auto found = backEnd.Statements().Prepare(text, int(gids.size() + keys.size()));
    int at = 0;
    for (const QString& gid : gids)
        found->BindValue(at++, sql::Value(gid));
    for (const QString& key : keys)
        found->BindValue(at++, sql::Value(key));
    return !found->Execute()->Next();
}

} // namespace

bool CTheDocumentSQL::FoldedKeyText(const QString& text, QString* folded)
{
    return FoldedAsciiText(text, folded);
}

CObjectID CTheDocumentSQL::AddImage(int imageType, const CImageSource& source, int)
{
    return AddImageAt(imageType, -1, source, true);
}

CObjectID CTheDocumentSQL::InsertImage(int imageType, const CImageSource& source, int number)
{
    return AddImageAt(imageType, number, source);
}

// What a new image's rows hold, made from its source before any statement runs.
struct CTheDocumentSQL::NewImageRow {
    ComPtr<zorImage::IBitmap> bitmap;
    sql::Value thumbnailBytes, originalBytes;
    bool hasThumbnail = false, hasOriginal = false;
    QString folder, fileName, title, key, gid, maskName;
    CreationInfo stamp;
    ImageOrientation orientation;
    SharpenValues sharpen;
    QByteArray lut;
};

bool CTheDocumentSQL::ThumbnailIsThePicture(int type, const CImageSource& source)
{
    const int width = source.storedSize.width(), height = source.storedSize.height();
    if (source.storedOriginal.isEmpty() || width <= 0 || height <= 0)
        return false;
    if (!(source.flags & CImageSource::DefaultProcessing) && source.processing.WithoutSharpening().IsSet())
        return false;
    if (source.flags & CImageSource::NoDraftLimit)
        return true;
    const QSize target = ShrinkSizeToBudget(std::uint32_t(width), std::uint32_t(height), 3, std::uint32_t(GetThumbnailBudget(type)));
    return !(target.width() < width && target.height() < height);
}

bool CTheDocumentSQL::NeedsDecodedPicture(int type, const CImageSource& source) const
{
    return !ThumbnailIsThePicture(type, source) || (UsesAuxiliary() && !GetTypeImageSizes(type).isEmpty());
}

CTheDocumentSQL::NewImageRow CTheDocumentSQL::MakeNewImageRow(int type, const CImageSource& source, bool serverKey) const
{
    NewImageRow row;
    const bool linked = (source.flags & CImageSource::Linked) != 0;
    row.bitmap = source.bitmap;
    row.stamp = source.creation.IsNull() ? qwfpeople::StampNow() : source.creation;
    if (ThumbnailIsThePicture(type, source)) {
        // The thumbnail would be the stored picture itself, encoded the same way: its bytes.
        row.thumbnailBytes = sql::Value(source.storedOriginal);
        row.hasThumbnail = true;
    } else {
        ComPtr<zorImage::IBitmap> thumbnail = MakeThumbnail(type, source.bitmap.Get(), source.flags, source.processing);
        row.thumbnailBytes = EncodeStored(thumbnail.Get(), &row.hasThumbnail);
    }
    if (!linked && !source.storedOriginal.isEmpty()) {
        // The source's bytes in the stored form already: copied, not decoded and encoded again.
        row.originalBytes = sql::Value(source.storedOriginal);
        row.hasOriginal = true;
    } else if (!linked) {
        row.originalBytes = EncodeStored(source.bitmap.Get(), &row.hasOriginal);
    }
    row.folder = GetFolderPart(source.file);
    row.fileName = GetFileNamePart(source.file);
    row.title = GetFileTitlePart(source.file);
    row.key = !source.key.isEmpty() ? source.key : serverKey ? QString() : MakeRandomKey();
    // An image carried over from another job keeps the identity it had there.
    row.gid = source.id.isEmpty() ? qwfpeople::NewRecordId() : source.id;
    if (!source.maskFile.isEmpty())
        row.maskName = GetFileNamePart(source.maskFile);
    row.orientation = source.processing.orientation;
    row.sharpen = ReadSharpenBlob(source.processing.sharpenBlob);
    row.lut = source.processing.lutBlob;
    return row;
}

namespace {

// The new image row's values in the insert's order after the job: the GID, key and type (three at
// identity), then from the stamp on (twelve at rest): BindNewImageRow's values, null where it binds
// none.
template <typename Row> void NewImageRowValuesOf(int type, const Row& row, sql::Value* identity, sql::Value* rest)
{
    identity[0] = sql::Value(row.gid);
    identity[1] = row.key.isEmpty() ? sql::Value() : sql::Value(row.key);
    identity[2] = sql::Value(std::int16_t(type));
    int i = 0;
    rest[i++] = row.stamp.created.isValid() ? sql::Value(row.stamp.created) : sql::Value();
    rest[i++] = row.stamp.creator.isEmpty() ? sql::Value() : sql::Value(row.stamp.creator);
    rest[i++] = row.folder.isEmpty() ? sql::Value() : sql::Value(row.folder);
    rest[i++] = row.fileName.isEmpty() ? sql::Value() : sql::Value(row.fileName);
    rest[i++] = row.title.isEmpty() ? sql::Value() : sql::Value(row.title);
    rest[i++] = sql::Value(std::int32_t(row.orientation.orientation));
    rest[i++] = sql::Value(std::int16_t(row.orientation.flipVertical ? 1 : 0));
    rest[i++] = sql::Value(std::int16_t(row.orientation.flipHorizontal ? 1 : 0));
    rest[i++] = sql::Value(std::int16_t(row.sharpen.on ? 1 : 0));
    rest[i++] = sql::Value(row.sharpen.kernel);
    rest[i++] = sql::Value(row.sharpen.strength);
    rest[i++] = row.lut.isEmpty() ? sql::Value() : sql::Value(row.lut);
}

// A text the server keeps as it is sent: within the column's characters, valid and without NUL.
bool KeptAsSent(const sql::Value& v, int characters)
{
    if (v.IsNull())
        return true;
    const QString text = v.ToQString();
    return text.size() <= characters && text.isValidUtf16() && !text.contains(QChar(0));
}

// The values the loader reads back from a new image's rows as they were written (a stamp to the
// second, as a DATETIME column keeps it, given back in UTC as the result reader gives it); false
// where the server might keep something else (a text too long or not valid, a date outside the
// column's range, a tone curve beyond its blob), so that the rows are read back instead.
template <typename Row>
bool WrittenColumnsOf(int type, const Row& row, CImageRowsTopic::WrittenColumns* out)
{
    sql::Value identity[3], rest[12];
    NewImageRowValuesOf(type, row, identity, rest);
    using Column = CImageRowsTopic::WrittenColumn;
    out->values.clear();
    out->values.reserve(17);
    auto put = [out](Column column, sql::Value v) { out->values.emplace_back(column, std::move(v)); };
    if (!KeptAsSent(identity[0], 64) || !KeptAsSent(identity[1], 64) || !KeptAsSent(rest[1], 255) || !KeptAsSent(rest[2], 1024)
        || !KeptAsSent(rest[3], 255) || !KeptAsSent(sql::Value(row.maskName), 255) || row.lut.size() >= (1 << 24))
        return false;
    const QDateTime created = rest[0].ToDateTime();
    if (rest[0].IsNull() || created.isNull()) {
        put(CImageRowsTopic::ColumnCreatedAt, sql::Value());
    } else {
        const QDate date = created.date();
        const QTime time = created.time();
        if (!date.isValid() || date.year() < 1000 || date.year() > 9999 || !time.isValid())
            return false;
        put(CImageRowsTopic::ColumnCreatedAt, sql::Value(QDateTime(date, QTime(time.hour(), time.minute(), time.second()), Qt::UTC)));
    }
    put(CImageRowsTopic::ColumnCreatedBy, rest[1]);
    put(CImageRowsTopic::ColumnType, identity[2]);
    put(CImageRowsTopic::ColumnGid, identity[0]);
    put(CImageRowsTopic::ColumnKey, identity[1]);
    put(CImageRowsTopic::ColumnPath, rest[2]);
    put(CImageRowsTopic::ColumnFilename, rest[3]);
    put(CImageRowsTopic::ColumnOrientation, rest[5]);
    put(CImageRowsTopic::ColumnFlipVertical, rest[6]);
    put(CImageRowsTopic::ColumnFlipHorizontal, rest[7]);
    put(CImageRowsTopic::ColumnSharpenOn, rest[8]);
    put(CImageRowsTopic::ColumnSharpenKernel, rest[9]);
    put(CImageRowsTopic::ColumnSharpenStrength, rest[10]);
    const bool noThumbnail = !row.hasThumbnail || row.thumbnailBytes.IsNull();
    put(CImageRowsTopic::ColumnThumbnailNull, sql::Value(std::int32_t(noThumbnail ? 1 : 0)));
    if (noThumbnail) {
        put(CImageRowsTopic::ColumnThumbnailHead, sql::Value());
    } else {
        const QByteArray bytes = row.thumbnailBytes.BlobBytes().isEmpty() ? row.thumbnailBytes.ToCStringA() : row.thumbnailBytes.BlobBytes();
        put(CImageRowsTopic::ColumnThumbnailHead, sql::Value(bytes.left(26)));
    }
    put(CImageRowsTopic::ColumnMaskFilename, row.maskName.isEmpty() ? sql::Value() : sql::Value(row.maskName));
    put(CImageRowsTopic::ColumnLutBlob, rest[11]);
    return true;
}

} // namespace

void CTheDocumentSQL::NewImageRowValues(int type, const NewImageRow& row, sql::Value* identity, sql::Value* rest)
{
    NewImageRowValuesOf(type, row, identity, rest);
}

// The row's values of the image insert after the job, from index first on (15 of them).
void CTheDocumentSQL::BindNewImageRow(sql::PreparedStmt& insert, int first, int type, const NewImageRow& row)
{
    sql::Value values[15];
    NewImageRowValues(type, row, values, values + 3);
    for (int i = 0; i < 15; ++i)
        insert.BindValue(first + i, values[i], values[i].GetType() != sql::Value::Null);
}

CObjectID CTheDocumentSQL::AddImageAt(int type, int position, const CImageSource& source, bool serverKey)
{
    NewImageRow row = MakeNewImageRow(type, source, serverKey);
    const std::int32_t jobId = GetOpenJobID();
    // A row the merge's rounds did not write: they ask the server again.
    ++m_imageRowChanges;

    ImageTypeList& typeList = GetTypeImageList(type);
    CObjectID added;
    int place = 0;
    sql::RunTransaction(Server(), [&] {
        LockImageNumbers(*this, jobId, type);
        const OrderedIdList& list = typeList.list;
        if (position != -1 && list.Count() > 0) {
            if (position < -1 || position >= list.Count())
                throw std::out_of_range("invalid vector<T> subscript");
            const CObjectID& at = list.At(position);
            auto use = ImagesStatement(*this, "UseNumberOf");
            use->BindValue(0, sql::Value(at.Text()));
            RequireRow(*use, at);
            auto room = ImagesStatement(*this, "MakeRoom");
            room->BindValue(0, sql::Value(jobId));
            room->BindValue(1, sql::Value(std::int16_t(type)));
            room->Execute();
            place = position;
        } else {
            ImagesStatement(*this, "UseNumberAtEnd")->Execute();
            place = list.Count();
        }
        auto insert = ImagesStatement(*this, "InsertAt");
        insert->BindValue(0, sql::Value(jobId));
        auto write = [&] {
            BindNewImageRow(*insert, 1, type, row);
            insert->Execute();
        };
        if (!source.key.isEmpty())
            write();
        else if (row.key.isEmpty())
            WriteWithServerKey("Images_Key", write);
        else
            WriteWithNewKey("Images_Key", row.key, true, write);
        auto bitmaps = ImagesStatement(*this, "InsertBitmaps");
        bitmaps->BindValue(0, row.thumbnailBytes, row.hasThumbnail);
        bitmaps->BindValue(1, row.originalBytes, row.hasOriginal);
        bitmaps->Execute();
        if (!row.maskName.isEmpty()) {
            auto mask = ImagesStatement(*this, "InsertMask");
            mask->BindValue(0, sql::Value(row.maskName));
            mask->Execute();
        }
        added = CObjectID(ImagesStatement(*this, "LastId")->Execute()->GetSingleValue().ToQString());
    });

    // The record loads from the row on its first read; the list and the type are kept in step.
    m_images->EraseRecord(added);
    typeList.list.InsertAt(place, added);
    m_images->SetType(added, type);
    // The store's renditions come from the picture itself, linked or not: the thumbnail is smaller
    // than most of them.
    if (source.bitmap)
        WriteAuxiliaryRenditions(added, ImageKindOriginal, source.bitmap.Get(), row.fileName);
    AnnounceAddedImage(added, place, FollowImages());
    return added;
}

void CTheDocumentSQL::AnnounceAddedImage(const CObjectID& added, int place, bool follow)
{
    EnterNewImageMatch(added);
    MatchAddedEvent matchAdded(added, CObjectID());
    RaiseEvent(matchAdded);
    MatchImageAddedEvent matchImage(place + 1);
    RaiseEvent(matchImage);
    ImageAddedEvent imageAdded(added, place + 1, follow);
    RaiseEvent(imageAdded);
}

// A round of new images between its send and its take, and after the take until its handle goes.
struct CTheDocumentSQL::SentImages {
    int type = 0;
    std::vector<NewImageRow> rows;
    std::vector<CObjectID> ids;
    qint64 last = 0;
    bool defer = false;
    // The rows' load is out with its answer not read yet: the ids come from its first id.
    bool loadOut = false;
    // Which rows' keys were drawn here (not given by the caller).
    std::vector<bool> drawn;
    // Taken: the ids read and the records made. The rows stay until the handle goes.
    bool taken = false;
    std::vector<CImageRowsTopic::WrittenColumns> written;
    // Made, not sent yet (MakeImagesAtEnd): whether the pictures go deferred, the load's text of
    // a round continuing the numbering from last at that count of image row changes, and
    // whether the rounds' knowledge took the rows' texts in then.
    bool sendPending = false;
    bool deferPictures = false;
    std::unique_ptr<sql::BulkRows> madeRows;
    qint64 madeLast = 0;
    quint64 madeChanges = 0;
    bool madeKnown = false;
    bool madeFoldable = true;
};

CTheDocumentSQL::SentImagesPtr::SentImagesPtr() = default;
CTheDocumentSQL::SentImagesPtr::SentImagesPtr(SentImagesPtr&&) noexcept = default;
CTheDocumentSQL::SentImagesPtr& CTheDocumentSQL::SentImagesPtr::operator=(SentImagesPtr&&) noexcept = default;
CTheDocumentSQL::SentImagesPtr::~SentImagesPtr() = default;
bool CTheDocumentSQL::SentImagesPtr::LoadOut() const { return m_sent && m_sent->loadOut; }

std::vector<CObjectID> CTheDocumentSQL::WriteImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures)
{
    SentImagesPtr sent = SendImagesAtEnd(type, sources, deferPictures);
    return TakeImagesAtEnd(sent);
}

CTheDocumentSQL::SentImagesPtr CTheDocumentSQL::SendImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures)
{
    SentImagesPtr out = MakeImagesAtEnd(type, sources, deferPictures);
    SendMadeImages(out);
    return out;
}

CTheDocumentSQL::SentImagesPtr CTheDocumentSQL::MakeImagesAtEnd(int type, const std::vector<CImageSource>& sources, bool deferPictures)
{
    SentImagesPtr out;
    if (sources.empty())
        return out;
    out.m_sent = std::make_unique<SentImages>();
    SentImages& sent = *out.m_sent;
    sent.type = type;
    sent.deferPictures = deferPictures;
    sent.sendPending = true;
    sent.rows.reserve(sources.size());
    for (const CImageSource& source : sources)
        sent.rows.push_back(MakeNewImageRow(type, source, false));
    sent.drawn.reserve(sources.size());
    for (const CImageSource& source : sources)
        sent.drawn.push_back(source.key.isEmpty());
    // A round continuing the merge's numbering, as its send will find it unless image rows change
    // between: its load's text made now (the session's answers it needs are known while a load is
    // out), so that it is made while the round before is on the server.
    const auto numbered = m_imageRounds.lastNumbers.find(type);
    const bool continuing = deferPictures && Server().TransactionDepth() > 0 && numbered != m_imageRounds.lastNumbers.end()
                            && m_imageRounds.numberingTransaction == Server().OuterTransactionsBegun()
                            && m_imageRounds.numberingChanges == m_imageRowChanges;
    const bool keyed = std::all_of(sent.rows.begin(), sent.rows.end(), [](const NewImageRow& row) { return !row.key.isEmpty(); });
    if (continuing && keyed && LoadIdStep() > 0) {
        sent.madeRows = ImageRowsWriter(sent, numbered->second);
        sent.madeLast = numbered->second;
    }
    sent.madeChanges = m_imageRowChanges;
    // The rounds' knowledge takes the rows' texts in as the send of the made text would (nothing
    // reads it between); a send that does not use that text takes them in itself.
    sent.madeKnown = sent.madeRows && m_imageRounds.state == ImageRoundsKnowledge::Known && m_imageRounds.changes == m_imageRowChanges;
    if (sent.madeKnown) {
        QString folded;
        for (const NewImageRow& row : sent.rows) {
            for (const QString* text : {&row.gid, &row.key}) {
                if (!FoldedAsciiText(*text, &folded)) {
                    sent.madeFoldable = false;
                    break;
                }
                m_imageRounds.written.insert(folded);
            }
        }
    }
    return out;
}

void CTheDocumentSQL::SendMadeImages(SentImagesPtr& made)
{
    if (!made.m_sent || !made.m_sent->sendPending)
        return;
    SentImages& sent = *made.m_sent;
    sent.sendPending = false;
    const std::unique_ptr<sql::BulkRows> madeRows = std::move(sent.madeRows);
    const int type = sent.type;
    const bool deferPictures = sent.deferPictures;
    std::vector<NewImageRow>& rows = sent.rows;
    std::vector<CObjectID>& ids = sent.ids;
    const std::int32_t jobId = GetOpenJobID();
    const int count = int(rows.size());
    // Deferred only inside a transaction of the caller's, which a failure of the pictures fails.
    const bool defer = deferPictures && Server().TransactionDepth() > 0;
    sent.defer = defer;
    const auto writeRows = [&](qint64 last, bool savepoint) { return sql::BulkRows::Path(WriteImageRows(sent, last, savepoint, false)); };
    const auto readIds = [&](qint64 last, sql::BulkRows::Path path) {
        ids.clear();
        const qint64 step = path == sql::BulkRows::LoadData ? LoadIdStep() : 0;
        // The session's first id of the load (the client library's insert id of a load is 0).
        const qint64 firstId = step > 0 ? Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64() : 0;
        if (step > 0 && firstId > 0) {
            IdsFromFirst(firstId, step, count, ids);
            return;
        }
        ReadImageIdsByNumber(type, last, count, ids);
    };
    // A later round of the merge's transaction, with no image row changed but by the rounds since
    // the last one: the job row stays locked and its numbering stamped by the first round, and the
    // Numbers go on from that round's last. Its rows go without a savepoint: where a drawn key met
    // another image's, the rows a load took are those numbered after last (the job's numbering is
    // the merge's), deleted before the round is loaded again with new keys.
    const auto numbered = m_imageRounds.lastNumbers.find(type);
    const bool continuing = defer && numbered != m_imageRounds.lastNumbers.end()
                            && m_imageRounds.numberingTransaction == Server().OuterTransactionsBegun()
                            && m_imageRounds.numberingChanges == m_imageRowChanges;
    // With every key given (none to draw again should one meet another image's) on a server whose
    // ids can be told from the load's first, the load goes out with its answer read at the take,
    // so that the caller's next work overlaps the server's.
    qint64 last = 0;
    // The made text went out as a load, its keys as they were made.
    bool sentAsMade = false;
    if (continuing && LoadIdStep() > 0) {
        last = numbered->second;
        sent.last = last;
        // Rows that went at once (by statements, where the session takes no loads) and met a
        // drawn key are mended here as the round written at once is: taken back, drawn again.
        sql::BulkRows::Path path = sql::BulkRows::Nothing;
        bool loadOut = false;
        try {
            // The text made ahead holds these rows where nothing moved the numbering since.
            const bool asMade = madeRows && sent.madeLast == last && sent.madeChanges == m_imageRowChanges;
            path = sql::BulkRows::Path(asMade ? madeRows->WriteInCallersTransactionDeferred() : WriteImageRows(sent, last, false, true));
            loadOut = path == sql::BulkRows::LoadData;
            sentAsMade = asMade && loadOut;
        } catch (const std::exception&) {
            path = sql::BulkRows::Path(WriteContinuingImageRows(sent, std::current_exception()));
        }
        if (loadOut)
            sent.loadOut = true;
        else
            readIds(last, path);
    } else if (continuing) {
        last = numbered->second;
        sent.last = last;
        readIds(last, sql::BulkRows::Path(WriteContinuingImageRows(sent, nullptr)));
    } else {
        sql::RunTransaction(Server(), [&] {
            LockJobNumbering(*this, jobId);
            auto max = ImagesStatement(*this, "MaxNumber");
            max->BindValue(0, sql::Value(jobId));
            max->BindValue(1, sql::Value(std::int16_t(type)));
            last = max->Execute()->GetSingleValue().ToInt64();
            // The images take the Numbers after the last one, in their order, as one by one they
            // would; their keys are made here (none is left to the server). The load's rows are made
            // again with the new keys when a drawn key met another image's.
            sql::BulkRows::Path path = sql::BulkRows::Nothing;
            WriteRowsWithNewKeys(
                "Images_Key", rows.size(), [&](size_t i) { return sent.drawn[i] ? &rows[i].key : nullptr; },
                [&] { path = writeRows(last, true); });
            readIds(last, path);
            if (!defer)
                WriteImagePictures(sent);
        });
    }
    sent.last = last;
    // The rounds' knowledge of the job's rows takes these in, or ends where a text is not foldable.
    const bool known = m_imageRounds.state == ImageRoundsKnowledge::Known && m_imageRounds.changes == m_imageRowChanges;
    ++m_imageRowChanges;
    if (defer && Server().TransactionDepth() > 0) {
        m_imageRounds.lastNumbers[type] = last + count;
        m_imageRounds.numberingTransaction = Server().OuterTransactionsBegun();
        m_imageRounds.numberingChanges = m_imageRowChanges;
    }
    if (known) {
        if (sentAsMade && sent.madeKnown && sent.madeChanges + 1 == m_imageRowChanges) {
            if (!sent.madeFoldable)
                m_imageRounds.state = ImageRoundsKnowledge::Unknown;
        } else {
            QString folded;
            for (const NewImageRow& row : rows) {
                for (const QString* text : {&row.gid, &row.key}) {
                    if (!FoldedAsciiText(*text, &folded)) {
                        m_imageRounds.state = ImageRoundsKnowledge::Unknown;
                        break;
                    }
                    m_imageRounds.written.insert(folded);
                }
            }
        }
        m_imageRounds.changes = m_imageRowChanges;
    }
}

int CTheDocumentSQL::WriteImageRows(SentImages& sent, qint64 last, bool savepoint, bool deferred)
{
    // The rows after last, as the load's text or statements: with a savepoint of their own, or, on
    // a round continuing the merge's numbering, in the merge's transaction, which a failure fails;
    // deferred: the load's answer read later.
    const std::unique_ptr<sql::BulkRows> images = ImageRowsWriter(sent, last);
    return savepoint ? images->Write() : deferred ? images->WriteInCallersTransactionDeferred() : images->WriteInCallersTransaction();
}

std::unique_ptr<sql::BulkRows> CTheDocumentSQL::ImageRowsWriter(const SentImages& sent, qint64 last)
{
    auto images = std::make_unique<sql::BulkRows>(Server(), QStringLiteral("Images"),
                         QStringList{QStringLiteral("JobID"), QStringLiteral("ImageGID"), QStringLiteral("ImageKey"),
                          QStringLiteral("Type"), QStringLiteral("Number"), QStringLiteral("CreatedAt"),
                          QStringLiteral("CreatedBy"), QStringLiteral("Path"), QStringLiteral("Filename"),
                          QStringLiteral("Name"), QStringLiteral("Orientation"), QStringLiteral("FlipVertical"),
                          QStringLiteral("FlipHorizontal"), QStringLiteral("SharpenOn"), QStringLiteral("SharpenKernel"),
                          QStringLiteral("SharpenStrength"), QStringLiteral("LutBlob")});
    const std::int32_t jobId = GetOpenJobID();
    std::vector<sql::Value> values(17);
    const int count = int(sent.rows.size());
    for (int i = 0; i < count; ++i) {
        const NewImageRow& row = sent.rows[size_t(i)];
        if (row.key.isEmpty())
            throw CMyException(E_FAIL, QStringLiteral("A new image of a batch has no key"));
        values[0] = sql::Value(jobId);
        values[4] = sql::Value(last + i + 1);
        NewImageRowValues(sent.type, row, &values[1], &values[5]);
        images->Add(values);
    }
    return images;
}

int CTheDocumentSQL::WriteContinuingImageRows(SentImages& sent, std::exception_ptr refused)
{
    // Where a drawn key met another image's, the rows the load took are those numbered after last
    // (the job's numbering is the merge's): deleted, and the round written again with new keys.
    // refused: the first write's failure, from a load whose answer was read later.
    const auto deleteTaken = [&](const std::exception& error) {
        if (!sql::IsDuplicateIn(error, "Images_Key"))
            return;
        auto taken = Statements().Prepare("DELETE FROM Images WHERE JobID=? AND Type=? AND Number>?", 3);
        taken->BindValue(0, sql::Value(GetOpenJobID()));
        taken->BindValue(1, sql::Value(std::int16_t(sent.type)));
        taken->BindValue(2, sql::Value(sent.last));
        taken->Execute();
    };
    sql::BulkRows::Path path = sql::BulkRows::Nothing;
    WriteRowsWithNewKeys(
        "Images_Key", sent.rows.size(), [&](size_t i) { return sent.drawn[i] ? &sent.rows[i].key : nullptr; },
        [&] {
            try {
                if (refused) {
                    const std::exception_ptr first = refused;
                    refused = nullptr;
                    std::rethrow_exception(first);
                }
                path = sql::BulkRows::Path(WriteImageRows(sent, sent.last, false, false));
            } catch (const std::exception& error) {
                deleteTaken(error);
                throw;
            }
        });
    return path;
}

void CTheDocumentSQL::IdsFromFirst(qint64 firstId, qint64 step, int count, std::vector<CObjectID>& ids)
{
    // One load on a server that gives its rows' ids one after the other, from the first.
    ids.clear();
    ids.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        ids.push_back(CObjectID::FromNumber(firstId + qint64(i) * step));
}

void CTheDocumentSQL::ReadImageIdsByNumber(int type, qint64 last, int count, std::vector<CObjectID>& ids)
{
    // The ids read back by the Numbers written, whatever steps the server's ids take.
    ids.clear();
    auto numbered = Statements().Prepare("SELECT ImageID FROM Images WHERE JobID=? AND Type=? AND Number>? ORDER BY Number", 3);
    numbered->BindValue(0, sql::Value(GetOpenJobID()));
    numbered->BindValue(1, sql::Value(std::int16_t(type)));
    numbered->BindValue(2, sql::Value(last));
    std::unique_ptr<sql::Result> added = numbered->Execute();
    sql::Value v;
    while (added->Next()) {
        added->GetValue(0, &v);
        ids.push_back(CObjectID::FromNumber(v.ToInt64()));
    }
    if (int(ids.size()) != count)
        throw CMyException(E_FAIL, QStringLiteral("The job's new images could not be numbered"));
}

// The pictures in multi-row statements: bound, their bytes go as they are, where a load would
// send each escaped (measured slower); deferred where the round's are.
void CTheDocumentSQL::WriteImagePictures(SentImages& sent)
{
    const std::vector<NewImageRow>& rows = sent.rows;
    const std::vector<CObjectID>& ids = sent.ids;
    const int count = int(rows.size());
    // Where every thumbnail is the picture's own bytes (a picture within the thumbnail's budget
    // copied as it is stored), each row's bytes go once and the server stores them in both columns.
    bool sameBytes = true;
    for (const NewImageRow& row : rows)
        sameBytes = sameBytes && row.hasThumbnail && row.hasOriginal && !row.thumbnailBytes.IsNull()
                    && !row.originalBytes.IsNull() && !row.originalBytes.BlobBytes().isEmpty()
                    && row.thumbnailBytes.BlobBytes() == row.originalBytes.BlobBytes();
    const int columns = sameBytes ? 2 : 3;
    QByteArray bitmapText = "INSERT INTO ImageBitmaps (ImageID,Thumbnail,Original) VALUES ";
    bitmapText += sameBytes ? sql::RepeatedRows("(?,?,Thumbnail)", ",(?,?,Thumbnail)", count) : sql::RepeatedRows("(?,?,?)", ",(?,?,?)", count);
    auto bitmaps = Statements().Prepare(bitmapText, count * columns);
    for (int i = 0; i < count; ++i) {
        const NewImageRow& row = rows[size_t(i)];
        bitmaps->BindValue(i * columns, sql::Value(ids[size_t(i)].Text()));
        bitmaps->BindValue(i * columns + 1, row.thumbnailBytes, row.hasThumbnail);
        if (!sameBytes)
            bitmaps->BindValue(i * columns + 2, row.originalBytes, row.hasOriginal);
    }
    if (sent.defer)
        bitmaps->ExecuteDeferred();
    else
        bitmaps->Execute();
    // The kept statement lets go of the pictures (a deferred one sends copies of its own).
    bitmaps->ClearBindings();
    int masked = 0;
    for (const NewImageRow& row : rows)
        masked += row.maskName.isEmpty() ? 0 : 1;
    if (masked) {
        QByteArray maskText = "INSERT INTO ImageMasks (ImageID,Filename) VALUES ";
        for (int i = 0; i < masked; ++i)
            maskText += i ? ",(?,?)" : "(?,?)";
        auto mask = Statements().Prepare(maskText, masked * 2);
        int at = 0;
        for (int i = 0; i < count; ++i) {
            const NewImageRow& row = rows[size_t(i)];
            if (row.maskName.isEmpty())
                continue;
            mask->BindValue(at++, sql::Value(ids[size_t(i)].Text()));
            mask->BindValue(at++, sql::Value(row.maskName));
        }
        mask->Execute();
    }
}

std::vector<CObjectID> CTheDocumentSQL::TakeImagesAtEnd(SentImagesPtr& handle)
{
    if (!handle.m_sent || handle.m_sent->taken)
        return {};
    // The round stays with the handle, freed where its owner lets go of it (the merge: after its
    // next round went out), not here between the take and the next send.
    SentImages& sent = *handle.m_sent;
    sent.taken = true;
    const bool loadOut = sent.loadOut;
    sent.loadOut = false;
    const int type = sent.type;
    const std::vector<NewImageRow>& rows = sent.rows;
    std::vector<CObjectID>& ids = sent.ids;
    const int count = int(rows.size());
    // Nothing but the rows just written names the new images yet: their records are made from
    // what was written where the server keeps it so, else read back. Made while the load is out,
    // so that the server's work and this overlap; again where a refused load is mended (which may
    // draw keys again).
    std::vector<CImageRowsTopic::WrittenColumns>& written = sent.written;
    written.resize(size_t(count));
    std::vector<CImageRecord> records;
    bool made = false;
    const auto makeRecords = [&] {
        bool exact = true;
        for (int i = 0; i < count && exact; ++i)
            exact = WrittenColumnsOf(type, rows[size_t(i)], &written[size_t(i)]);
        made = exact && m_images->MakeWrittenRecords(written, &records);
    };
    bool madeAhead = false;
    if (loadOut) {
        makeRecords();
        madeAhead = true;
        // Its failure fails the merge's transaction: the rows are the merge's own.
        std::exception_ptr refused;
        const qint64 firstId = Server().TakeDeferredLoad(&refused);
        if (refused) {
            madeAhead = false;
            // A load the server refused by itself: mended as the load read at once is. Refused as
            // the server stopped taking loads, it took no row: the round goes by statements.
            const bool loadsStopped = !Server().TakesLocalRows();
            const auto path = sql::BulkRows::Path(WriteContinuingImageRows(sent, loadsStopped ? nullptr : refused));
            const qint64 again = path == sql::BulkRows::LoadData
                                     ? Server().Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64()
                                     : 0;
            if (again > 0)
                IdsFromFirst(again, LoadIdStep(), count, ids);
            else
                ReadImageIdsByNumber(type, sent.last, count, ids);
        } else if (firstId > 0) {
            IdsFromFirst(firstId, LoadIdStep(), count, ids);
        } else {
            ReadImageIdsByNumber(type, sent.last, count, ids);
        }
    }
    // After the numbering's savepoint, whose release would wait for the answer.
    if (sent.defer)
        WriteImagePictures(sent);
    std::vector<ComPtr<zorImage::IBitmap>> bitmaps;
    std::vector<QString> fileNames;
    bitmaps.reserve(size_t(count));
    fileNames.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        m_images->EraseRecord(ids[size_t(i)]);
        m_images->SetType(ids[size_t(i)], type);
        bitmaps.push_back(rows[size_t(i)].bitmap);
        fileNames.push_back(rows[size_t(i)].fileName);
    }
    if (!madeAhead)
        makeRecords();
    if (made)
        m_images->EnterMadeRecords(ids, records);
    else
        m_images->LoadRecords(ids, CImageRowsTopic::RecordRows::JustWritten);
    WriteAuxiliaryRenditionsOf(type, ids, bitmaps, fileNames);
    return ids;
}

// The lookups run against a temporary table made from the Images columns, so that every
// comparison is made under the collation of those columns, as the single lookups are. Each
// lookup names its index: left to itself the server filters every lookup by the job's rows,
// reading all of them each time. The table is dropped after the round, not emptied: the rows a
// delete leaves marked inside the merge's transaction would be read by every later round.
std::vector<CTheDocumentSQL::CandidateState> CTheDocumentSQL::ClassifyImageCandidates(const std::vector<ImageCandidate>& candidates)
{
    std::vector<CandidateState> states(candidates.size(), CandidateNew);
    if (candidates.empty())
        return states;
    if (m_imageRounds.state == ImageRoundsKnowledge::Known && m_imageRounds.changes != m_imageRowChanges)
        m_imageRounds.state = ImageRoundsKnowledge::Unknown;
    // Outside a transaction another workstation's rows would show between two rounds.
    if (m_imageRounds.state == ImageRoundsKnowledge::Unchecked && Server().TransactionDepth() == 0)
        m_imageRounds.state = ImageRoundsKnowledge::Unknown;
    if (m_imageRounds.state == ImageRoundsKnowledge::Unchecked) {
        std::unique_ptr<sql::Result> any = Server().Query("SELECT 1 FROM Images WHERE JobID=" + QByteArray::number(GetOpenJobID()) + " LIMIT 1");
        const bool none = !any->Next();
        m_imageRounds.state = none ? ImageRoundsKnowledge::Known : ImageRoundsKnowledge::Unknown;
        m_imageRounds.changes = m_imageRowChanges;
    }
    const bool known = m_imageRounds.state == ImageRoundsKnowledge::Known;
    if (AllCandidatesNew(*this, candidates, known ? &m_imageRounds.written : nullptr))
        return states;
    // Indexed by what an earlier candidate's new row would hold: finding one a candidate meets is
    // a lookup, not a pass over the round.
    Server().Query("CREATE TEMPORARY TABLE IF NOT EXISTS ImageCandidates (Seq INT NOT NULL DEFAULT 0, HasGid TINYINT NOT NULL DEFAULT 0,"
                   "INDEX (NewGid,Seq),INDEX (NewKey,Seq)) "
                   "SELECT IF(0,NULL,ImageGID) AS Gid,IF(0,NULL,ImageKey) AS IdText,IF(0,NULL,ImageKey) AS CandidateKey,"
                   "IF(0,NULL,ImageGID) AS NewGid,IF(0,NULL,ImageKey) AS NewKey FROM Images WHERE 0");
    const int count = int(candidates.size());
    QByteArray text = "INSERT INTO ImageCandidates (Seq,HasGid,Gid,IdText,CandidateKey,NewGid,NewKey) VALUES ";
    for (int i = 0; i < count; ++i)
        text += (i ? ",(" : "(") + QByteArray::number(i) + ",?,?,?,?,?,?)";
    auto insert = Statements().Prepare(text, count * 6);
    for (int i = 0; i < count; ++i) {
        const ImageCandidate& c = candidates[size_t(i)];
        const bool hasGid = !c.gid.isEmpty();
        insert->BindValue(i * 6, sql::Value(std::int16_t(hasGid ? 1 : 0)));
        insert->BindValue(i * 6 + 1, sql::Value(c.gid.toStdString()), hasGid);
        insert->BindValue(i * 6 + 2, sql::Value(c.idText), hasGid);
        insert->BindValue(i * 6 + 3, sql::Value(c.key));
        insert->BindValue(i * 6 + 4, sql::Value(c.newGid), !c.newGid.isEmpty());
        insert->BindValue(i * 6 + 5, sql::Value(c.newKey), !c.newKey.isEmpty());
    }
    try {
        insert->Execute();
        const QByteArray job = QByteArray::number(GetOpenJobID());
        std::unique_ptr<sql::Result> rows = Server().Query(
            "SELECT c.Seq,(c.HasGid AND (EXISTS(SELECT 1 FROM Images FORCE INDEX (Images_GID) WHERE JobID=" + job
            + " AND ImageGID=c.Gid) OR EXISTS(SELECT 1 FROM Images FORCE INDEX (Images_Key) WHERE JobID=" + job
            + " AND ImageKey=c.IdText))) OR EXISTS(SELECT 1 FROM Images FORCE INDEX (Images_Key) WHERE JobID=" + job
            + " AND ImageKey=c.CandidateKey),(c.HasGid AND (EXISTS(SELECT 1 FROM ImageCandidates e FORCE INDEX (NewGid) WHERE "
              "e.NewGid=c.Gid AND e.Seq<c.Seq) OR EXISTS(SELECT 1 FROM ImageCandidates e FORCE INDEX (NewKey) WHERE e.NewKey=c.IdText "
              "AND e.Seq<c.Seq))) OR EXISTS(SELECT 1 FROM ImageCandidates e FORCE INDEX (NewKey) WHERE e.NewKey=c.CandidateKey AND "
              "e.Seq<c.Seq) FROM ImageCandidates c");
        sql::Value v;
        while (rows->Next()) {
            rows->GetValue(0, &v);
            const int seq = v.ToInt();
            if (seq < 0 || seq >= count)
                continue;
            rows->GetValue(1, &v);
            if (v.ToInt())
                states[size_t(seq)] = CandidateExists;
            rows->GetValue(2, &v);
            if (v.ToInt() && states[size_t(seq)] == CandidateNew)
                states[size_t(seq)] = CandidateMeetsEarlier;
        }
    } catch (...) {
        Server().Query("DROP TEMPORARY TABLE IF EXISTS ImageCandidates");
        throw;
    }
    Server().Query("DROP TEMPORARY TABLE IF EXISTS ImageCandidates");
    return states;
}

bool CTheDocumentSQL::ImageCandidatesKnownNew(const std::vector<ImageCandidate>& candidates) const
{
    if (m_imageRounds.state != ImageRoundsKnowledge::Known || m_imageRounds.changes != m_imageRowChanges)
        return false;
    return AllCandidatesNew(const_cast<CTheDocumentSQL&>(*this), candidates, &m_imageRounds.written);
}

qint64 CTheDocumentSQL::LoadIdStep()
{
    const auto* mysql = dynamic_cast<const sql::MySql*>(&Server());
    if (!mysql || mysql->Replicates())
        return 0;
    if (m_imageRounds.loadIdStep >= 0 && m_imageRounds.loadIdSession == mysql->ThreadId())
        return m_imageRounds.loadIdStep;
    m_imageRounds.loadIdStep = 0;
    m_imageRounds.loadIdSession = mysql->ThreadId();
    // Lock modes 0 and 1 hold the table's auto-increment lock through a load, whose rows take the
    // counter's values one after the other; mode 2 interleaves other sessions' rows.
    std::unique_ptr<sql::Result> modes = Server().Query("SELECT @@GLOBAL.innodb_autoinc_lock_mode,@@SESSION.auto_increment_increment");
    if (!modes->Next())
        return 0;
    sql::Value mode, step;
    modes->GetValue(0, &mode);
    modes->GetValue(1, &step);
    if (mode.IsNull() || step.IsNull() || (mode.ToInt64() != 0 && mode.ToInt64() != 1) || step.ToInt64() < 1)
        return 0;
    m_imageRounds.loadIdStep = step.ToInt64();
    return m_imageRounds.loadIdStep;
}

void CTheDocumentSQL::BeginImageRounds()
{
    m_imageRounds = ImageRoundsKnowledge();
    m_imageRounds.state = ImageRoundsKnowledge::Unchecked;
    // Each merge reads its first written images back, and takes the column defaults from them.
    m_images->ForgetWrittenDefaults();
}

void CTheDocumentSQL::EnterWrittenImage(const CObjectID& image, int type)
{
    ImageTypeList& typeList = GetTypeImageList(type);
    const int place = typeList.list.Count();
    typeList.list.InsertAt(place, image);
    m_images->SetType(image, type);
    AnnounceAddedImage(image, place, FollowImages());
}

CObjectID CTheDocumentSQL::DuplicateImage(const CObjectID& image)
{
    const int type = GetImageType(image);
    ImageTypeList& typeList = GetTypeImageList(type);
    const int original = typeList.list.PositionOf(image);
    if (type == 0 || original < 0)
        return CObjectID();
    const std::int32_t jobId = GetOpenJobID();
    const CreationInfo stamp = qwfpeople::StampNow();
    ++m_imageRowChanges;
    ImageImportStartEvent start;
    RaiseEvent(start);
    CObjectID copy;
    try {
        sql::RunTransaction(Server(), [&] {
            LockJobNumbering(*this, jobId);
            auto number = ImagesStatement(*this, "NumberOf");
            number->BindValue(0, sql::Value(image.Text()));
            RequireRow(*number, image);
            auto room = ImagesStatement(*this, "MakeRoomAfter");
            room->BindValue(0, sql::Value(jobId));
            room->BindValue(1, sql::Value(std::int16_t(type)));
            room->Execute();
            auto insert = ImagesStatement(*this, "Duplicate");
            insert->BindValue(0, sql::Value(qwfpeople::NewRecordId()));
            insert->BindValue(1, sql::Value(stamp.created));
            insert->BindValue(2, sql::Value(stamp.creator));
            insert->BindValue(3, sql::Value(image.Text()));
            WriteWithServerKey("Images_Key", [&] { insert->Execute(); });
            copy = CObjectID(ImagesStatement(*this, "LastId")->Execute()->GetSingleValue().ToQString());
            for (const char* table : {"CopyBitmaps", "CopyAlphas", "CopyAlphaBitmaps", "CopyMasks", "CopyChromaKeys",
                                      "CopyFaceControls", "CopyFaces"}) {
                auto statement = ImagesStatement(*this, table);
                int index = 0;
                if (qstrcmp(table, "CopyAlphas") == 0) {
                    statement->BindValue(index++, sql::Value(stamp.created));
                    statement->BindValue(index++, sql::Value(stamp.creator));
                }
                statement->BindValue(index, sql::Value(image.Text()));
                statement->Execute();
            }
            // The mask and background ids go with the copy only where they are in use.
            if (IsImageMaskOn(image)) {
                const CObjectID mask = GetImageMaskID(image);
                auto set = ImagesStatement(*this, "SetMaskID");
                set->BindValue(0, sql::Value(mask.Text()), !mask.IsEmpty());
                set->BindValue(1, sql::Value(copy.Text()));
                set->Execute();
            }
            if (IsImageBackgroundOn(image)) {
                const CObjectID background = GetImageBackgroundID(image);
                auto set = ImagesStatement(*this, "SetBackgroundID");
                set->BindValue(0, sql::Value(background.Text()), !background.IsEmpty());
                set->BindValue(1, sql::Value(copy.Text()));
                set->Execute();
            }
        });
        const CObjectID following = original + 1 < typeList.list.Count() ? typeList.list.At(original + 1) : CObjectID();
        typeList.list.InsertAt(original + 1, copy);
        m_images->SetType(copy, type);
        const CObjectDetails extras = GetImageExtras(image);
        for (int i = 0; i < extras.fields.GetCount(); ++i) {
            const CDetailsField& field = extras.fields.GetAt(i);
            SetImageExtra(copy, field, extras.values.GetValue(field.id));
        }
        if (UsesAuxiliary()) {
            std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false);
            if (store) {
                auto statement = store->Prepare(
                    "INSERT INTO Images (ExtImageID,Filename,Size,Quality,Image) SELECT ?,Filename,Size,Quality,Image FROM "
                    "Images WHERE ExtImageID=?");
                statement->BindValue(0, sql::Value(copy.Text()));
                statement->BindValue(1, sql::Value(image.Text()));
                statement->Execute();
            }
        }
        EnterNewImageMatch(copy);
        MatchAddedEvent matchAdded(copy, following);
        RaiseEvent(matchAdded);
        MatchImageAddedEvent matchImage(GetImageIndex(copy));
        RaiseEvent(matchImage);
        CopyImageMatch(copy, image);
        ImageAddedEvent imageAdded(copy, GetImageIndex(copy), false);
        RaiseEvent(imageAdded);
    } catch (const std::exception&) {
        ImageImportStopEvent stop;
        RaiseEvent(stop);
        return CObjectID();
    }
    ImageImportStopEvent stop;
    RaiseEvent(stop);
    return copy;
}

// The images from the old to the new place take the Numbers that place held, in their new order,
// so Numbers outside the range (and gaps or repeats an earlier program left) stay as they were.
void CTheDocumentSQL::MoveImageToNumber(const CObjectID& image, int number)
{
    // The merge's rounds number from the server again.
    ++m_imageRowChanges;
    const int type = GetImageType(image);
    if (type == 0)
        throw CMyException(E_INVALIDARG, QStringLiteral("The image %1 is not in the job").arg(image.Text()));
    if (IsImageTypeIndexed(type))
        THROW_MYEXCEPTION(E_ACCESSDENIED);
    ImageTypeList& typeList = GetTypeImageList(type);
    const int count = typeList.list.Count();
    const int from = typeList.list.PositionOf(image);
    const int to = qBound(1, number, count) - 1;
    if (from < 0 || from == to)
        return;
    std::vector<CObjectID> order(typeList.list.Ids().begin(), typeList.list.Ids().end());
    const int low = qMin(from, to), high = qMax(from, to);
    const std::vector<CObjectID> before(order.begin() + low, order.begin() + high + 1);
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, image);
    const std::int32_t jobId = GetOpenJobID();
    sql::RunTransaction(Server(), [&] {
        LockJobNumbering(*this, jobId);
        std::vector<sql::Value> numbers;
        for (const CObjectID& id : before) {
            auto read = ImagesStatement(*this, "NumberValue");
            read->BindValue(0, sql::Value(id.Text()));
            numbers.push_back(read->Execute()->GetSingleValue());
        }
        for (int i = low; i <= high; ++i) {
            auto set = ImagesStatement(*this, "SetNumber");
            const sql::Value& value = numbers[size_t(i - low)];
            set->BindValue(0, value, !value.IsNull());
            set->BindValue(1, sql::Value(order[size_t(i)].Text()));
            set->Execute();
        }
    });
    ImageMultipleBeginEvent begin;
    RaiseEvent(begin);
    typeList.stale = true;
    for (int i = low; i <= high; ++i) {
        const CObjectID& id = order[size_t(i)];
        m_images->EraseRecord(id);
        ImageChangedEvent changed(id, GetImageIndex(id));
        RaiseEvent(changed);
        MatchChangedEvent matchChanged(id);
        RaiseEvent(matchChanged);
    }
    ImageMultipleEndEvent end;
    RaiseEvent(end);
}

void CTheDocumentSQL::RemoveImage(const CObjectID& image)
{
    // The merge's rounds number from the server again.
    ++m_imageRowChanges;
    const int position = GetImageIndex(image);
    ImageRemovingEvent removing(image, position);
    RaiseEvent(removing);
    auto statement = ImagesStatement(*this, "Delete");
    statement->BindValue(0, sql::Value(image.Text()));
    statement->Execute();
    const int type = GetImageType(image);
    m_images->ForgetKeyed(image);
    ForgetImageMatch(image);
    MatchRemovedEvent matchRemoved(image);
    RaiseEvent(matchRemoved);
    if (type != 0)
        GetTypeImageList(type).list.Remove(image);
    m_images->ForgetImage(image);
    ImageRemovedEvent removed(image, position);
    RaiseEvent(removed);
    // The store's renditions of the image go last: nothing reads them again, and a store that
    // cannot be written must not keep the caches and views from following the deleted row.
    try {
        WriteAuxiliaryRenditions(image, ImageKindOriginal, nullptr);
        WriteAuxiliaryRenditions(image, ImageKindAlpha, nullptr);
    } catch (const std::exception& e) {
        qWarning("Renditions of the removed image %s stay in the store: %s", qPrintable(image.Text()), e.what());
    }
}

void CTheDocumentSQL::DeleteImage(const CObjectID& image)
{
    RemoveImage(image);
}

void CTheDocumentSQL::DeleteImages(const CObjectIDList& images)
{
    for (const CObjectID& image : images)
        RemoveImage(image);
}

bool CTheDocumentSQL::ApplyExternalImageChanges()
{
    // The merge's rounds number from the server again.
    ++m_imageRowChanges;
    if (m_images->changed.empty())
        return false;
    ObjectIDSet taken;
    taken.swap(m_images->changed);
    for (const CObjectID& image : taken) {
        m_images->EraseRecord(image);
        m_images->ForgetKeyed(image);
        ImageReplacedEvent replaced(image, GetImageIndex(image));
        RaiseEvent(replaced);
    }
    ImagesKnockoutsEvent knockouts;
    RaiseEvent(knockouts);
    return true;
}

void CTheDocumentSQL::SetChromaKeyMode(int mode)
{
    CTheDocumentImpl::SetChromaKeyMode(mode);
    m_images->ForgetAllKeyed();
}

// A new picture for an image: its stored renditions change, its row and settings stay.
void CTheDocumentSQL::ReplaceImage(const CObjectID& image, const CImageSource& source)
{
    if (!source.bitmap)
        return;
    const CImageRecord record = GetImageRecordPtr(image);
    CImageProcessing processing;
    GetImageProcessing(image, processing);
    ComPtr<zorImage::IBitmap> thumbnail = MakeBitmap24(source.bitmap.Get(), GetThumbnailBudget(record.type), true);
    if (thumbnail && processing.IsSet())
        ApplyImageProcessing(thumbnail.Get(), processing.WithoutSharpening());
    bool stored = false;
    if (IsImageThumbnailMissing(image, ImageKindOriginal)) {
        stored = StoreThumbnail(image, ImageKindOriginal, thumbnail.Get());
        if (stored)
            WriteAuxiliaryRenditions(image, ImageKindOriginal, source.bitmap.Get());
    } else {
        stored = StoreThumbnailAndOriginal(image, ImageKindOriginal, source.bitmap.Get(), thumbnail.Get());
    }
    // The record reloads with the new thumbnail's flags. A keyed picture already made is given the
    // new thumbnail with its settings, unless the type's previews come from the store.
    m_images->EraseRecord(image);
    if (!stored) {
        // Part of it may have been written (the store's renditions fail after the row's bitmaps).
        m_images->ForgetKeyed(image);
        throw CMyException(E_FAIL, QStringLiteral("The new picture of the image %1 could not be stored").arg(image.Text()));
    }
    CChromaKeyCache& keyed = m_images->ChromaKeyCache(ImageKindOriginal);
    if (keyed.Contains(image.Text())) {
        if (GetTypePreviewSize(record.type) != 0 || !thumbnail)
            keyed.Remove(image.Text());
        else
            keyed.SetSettings(image.Text(), thumbnail.Get(), record.correction,
                              record.chromaKey.on ? record.chromaKey : GetDefaultChromaKey(image), record.rotation);
    }
    ImageReplacedEvent replaced(image, GetImageIndex(image));
    RaiseEvent(replaced);
    MatchChangedEvent changed(image);
    RaiseEvent(changed);
}

// A record of another storage interface (another job's) as a new image of this job, under the
// record's own type and Number; the images from that Number on move up.
CObjectID CTheDocumentSQL::InsertImageFrom(CTheDocumentImpl* source, const CObjectID& image, int number)
{
    if (!source)
        throw CMyException(E_POINTER, "E_POINTER", "documentimagessql", __LINE__);
    if (source->GetImageType(image) == 0)
        throw CMyException(E_INVALIDARG, QStringLiteral("The image %1 is not in the source job").arg(image.Text()));
    CImageRecord record = source->GetImageRecord(image);
    const int type = record.type;
    if (type == 0)
        throw CMyException(E_INVALIDARG, QStringLiteral("The image %1 is not in the source job").arg(image.Text()));
    CImageProcessing processing;
    source->GetImageProcessing(image, processing);
    ComPtr<zorImage::IBitmap> original = source->GetOriginalImage(image);
    ComPtr<zorImage::IBitmap> thumbnail = MakeBitmap24(original.Get(), GetThumbnailBudget(type), true);
    if (thumbnail)
        ApplyImageProcessing(thumbnail.Get(), processing.WithoutSharpening());
    bool hasThumbnail = false, hasOriginal = false;
    const sql::Value thumbnailBytes = EncodeStored(thumbnail.Get(), &hasThumbnail);
    const sql::Value originalBytes = EncodeStored(original.Get(), &hasOriginal);
    QByteArray gid = EnsureGIDText(record);
    if (gid.isEmpty())
        gid = qwfpeople::NewRecordId().toLatin1();
    // Keys are unique in the whole database: a key another image holds already is made anew.
    const bool drawnKey = record.imageKey.isEmpty() || !FindImageByKeyInAnyJob(record.imageKey).IsEmpty();
    QString key = drawnKey ? MakeRandomKey() : record.imageKey;
    // A record that carries no Number of its own takes the one asked for, else the end.
    const int wanted = record.number > 0 ? record.number : number;
    const CreationInfo stamp = qwfpeople::StampNow();
    const std::int32_t jobId = GetOpenJobID();
    const SharpenValues sharpen = ReadSharpenBlob(processing.sharpenBlob);
    const ImageOrientation& orientation = processing.orientation;
    CObjectID added;
    ++m_imageRowChanges;
    sql::RunTransaction(Server(), [&] {
        LockJobNumbering(*this, jobId);
        std::int32_t at = wanted;
        if (at <= 0) {
            auto max = ImagesStatement(*this, "MaxNumber");
            max->BindValue(0, sql::Value(jobId));
            max->BindValue(1, sql::Value(std::int16_t(type)));
            at = max->Execute()->GetSingleValue().ToInt() + 1;
        }
        auto room = ImagesStatement(*this, "MakeRoomAtNumber");
        room->BindValue(0, sql::Value(jobId));
        room->BindValue(1, sql::Value(std::int16_t(type)));
        room->BindValue(2, sql::Value(std::int16_t(at)));
        room->Execute();
        auto insert = ImagesStatement(*this, "InsertRecord");
        int i = 0;
        insert->BindValue(i++, sql::Value(jobId));
        insert->BindValue(i++, sql::Value(QString::fromLatin1(gid)));
        insert->BindValue(i++, sql::Value(key));
        insert->BindValue(i++, sql::Value(std::int16_t(type)));
        insert->BindValue(i++, sql::Value(std::int16_t(at)));
        insert->BindValue(i++, sql::Value(stamp.created));
        insert->BindValue(i++, sql::Value(stamp.creator));
        for (const QString& part : {GetFolderPart(record.file), GetFileNamePart(record.file), GetFileTitlePart(record.file)})
            insert->BindValue(i++, sql::Value(part), !part.isEmpty());
        insert->BindValue(i++, sql::Value(std::int16_t(orientation.orientation)));
        insert->BindValue(i++, sql::Value(std::int16_t(orientation.flipVertical ? 1 : 0)));
        insert->BindValue(i++, sql::Value(std::int16_t(orientation.flipHorizontal ? 1 : 0)));
        insert->BindValue(i++, sql::Value(std::int32_t(record.rotation)));
        insert->BindValue(i++, sql::Value(std::uint32_t(record.crop.trimX)), record.crop.trimOn);
        insert->BindValue(i++, sql::Value(std::uint32_t(record.crop.trimY)), record.crop.trimOn);
        insert->BindValue(i++, sql::Value(record.crop.scale));
        insert->BindValue(i++, sql::Value(record.crop.x));
        insert->BindValue(i++, sql::Value(record.crop.y));
        insert->BindValue(i++, sql::Value(std::int16_t(sharpen.on ? 1 : 0)));
        insert->BindValue(i++, sql::Value(sharpen.kernel));
        insert->BindValue(i++, sql::Value(sharpen.strength));
        for (std::int32_t value : {record.correction.red, record.correction.green, record.correction.blue,
                                   record.correction.intensity, record.correction.contrast, record.correction.saturation})
            insert->BindValue(i++, sql::Value(value));
        insert->BindValue(i++, sql::Value(processing.lutBlob), !processing.lutBlob.isEmpty());
        WriteWithNewKey("Images_Key", key, drawnKey, [&] {
            insert->BindValue(2, sql::Value(key));
            insert->Execute();
        });
        auto bitmaps = ImagesStatement(*this, "InsertBitmaps");
        bitmaps->BindValue(0, thumbnailBytes, hasThumbnail);
        bitmaps->BindValue(1, originalBytes, hasOriginal);
        bitmaps->Execute();
        added = CObjectID(ImagesStatement(*this, "LastId")->Execute()->GetSingleValue().ToQString());
    });
    if (original)
        WriteAuxiliaryRenditions(added, ImageKindOriginal, original.Get(), GetFileNamePart(record.file));
    // The Numbers from the new one on moved: the type's list reads them again in their order.
    GetTypeImageList(type).stale = true;
    m_images->SetType(added, type);
    EnterNewImageMatch(added);
    MatchAddedEvent matchAdded(added, CObjectID());
    RaiseEvent(matchAdded);
    const int position = GetImageIndex(added);
    MatchImageAddedEvent matchImage(position);
    RaiseEvent(matchImage);
    ImageAddedEvent imageAdded(added, position, false);
    RaiseEvent(imageAdded);
    // The source's own chroma key goes with the image, written at once.
    if (record.chromaKey != CChromaKey()) {
        const bool defer = SetDeferredWrites(false);
        try {
            SetImageChromaKey(added, record.chromaKey);
        } catch (...) {
            SetDeferredWrites(defer);
            throw;
        }
        SetDeferredWrites(defer);
    }
    return added;
}

// Copying another job's image in is the job file's: a database job takes them in through
// CopyImageAsNew.
CObjectID CTheDocumentSQL::CopyImageFrom(CTheDocumentImpl*, const CObjectID&, int, int)
{
    return CObjectID();
}

// Adding under a given number is the job file's: a database job numbers its images itself.
CObjectID CTheDocumentSQL::AddIndexedImage(int, const CImageSource&, int)
{
    return CObjectID();
}
