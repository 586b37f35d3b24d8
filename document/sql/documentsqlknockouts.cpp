// The database back end's knockout provider: requests recorded in ImageKnockouts, and finished
// cut-outs placed beside the original as the image's alpha file.
#include "document/sql/documentsql.h"
#include "zorimage/bitmapcodec.h"

#include "core/filenameparts.h"
#include "document/documentevents.h"
#include "document/knockoutprovider.h"
#include "document/sql/imagestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <stdexcept>

// Keeps the state of each image's knockout in its ImageKnockouts row and turns a finished download
// into the image's alpha file. An image goes from requested (1) to done (2) or failed (3), and
// GetPending hands out the requested ones that have a key. The methods write the database first,
// then bring the held image record into line, then raise an ImageChangedEvent, so listeners find
// the new state. SetDone does the most: it places the file, changes the rows in one transaction,
// drops the held record and makes a thumbnail. The provider works through a reference to the back
// end and keeps its own prepared statements.
const std::vector<sql::NamedStatement>& KnockoutProviderStatements()
{
    // Built on the first call and returned by reference afterwards. The number closing each entry
    // is its count of placeholders, so it must change together with the SQL text. The upserts
    // rewrite only the columns they name: SetFailed leaves KnockoutKey and SetDefault of an
    // existing row alone, while a new request over a failed row sets Status back to 1 and clears
    // Message.
    static const std::vector<sql::NamedStatement> statements{
        {"knockouts", "SetRequested",
         "INSERT INTO ImageKnockouts (JobID,ImageID,KnockoutKey,SetDefault,RequestedAt,RequestedBy,Updated,Status,Message) "
         "VALUES (?,?,?,?,?,?,NULL,1,NULL) ON DUPLICATE KEY UPDATE KnockoutKey=VALUES(KnockoutKey),SetDefault=VALUES("
         "SetDefault),RequestedAt=VALUES(RequestedAt),RequestedBy=VALUES(RequestedBy),Status=VALUES(Status),Message=VALUES("
         "Message)",
         6},
        {"knockouts", "SetFailed",
         "INSERT INTO ImageKnockouts (JobID,ImageID,RequestedAt,RequestedBy,Updated,Status,Message) VALUES "
         "(?,?,NULL,NULL,NULL,3,?) ON DUPLICATE KEY UPDATE RequestedAt=VALUES(RequestedAt),RequestedBy=VALUES(RequestedBy),"
         "Status=VALUES(Status),Message=VALUES(Message)",
         3},
        {"knockouts", "GetPending",
         "SELECT ImageID,KnockoutKey FROM ImageKnockouts WHERE JobID=? AND Status=1 AND KnockoutKey IS NOT NULL ORDER BY "
         "RequestedAt",
         1},
        {"knockouts", "Done", "UPDATE ImageKnockouts SET Status=2,Message=NULL WHERE ImageID=?", 1},
        {"knockouts", "DefaultKind",
         "UPDATE Images SET DefaultKind=2 WHERE ImageID=? AND (SELECT SetDefault FROM ImageKnockouts WHERE ImageID=?)=1", 2},
        {"knockouts", "StoreAlpha",
         "INSERT INTO ImageAlphas (ImageID,JobID,CreatedAt,Path,Filename,Name,AppliedExifOrientation) SELECT "
         "ImageID,JobID,NOW(),?,?,?,? FROM Images WHERE ImageID=? ON DUPLICATE KEY UPDATE CreatedAt=VALUES(CreatedAt),"
         "Path=VALUES(Path),Filename=VALUES(Filename),Name=VALUES(Name),AppliedExifOrientation=VALUES("
         "AppliedExifOrientation)",
         5},
        {"knockouts", "Remove", "DELETE FROM ImageKnockouts WHERE ImageID=?", 1},
    };
    return statements;
}

namespace {

// The EXIF orientation value a picture file carries; 0 when it has none.
int ExifOrientationOf(const QString& path)
{
    // The reader takes the orientation from the file without applying it to a picture; drawing
    // formats are answered with 0 before it is asked for.
    QImageReader reader(path);
    if (zorImage::codec::IsDrawingFormat(reader.format()))
        return 0;
    // Qt's transformation values are flags and not EXIF numbers, so each is mapped by hand: a
    // picture to be turned by 90 degrees gives 6, one by 270 gives 8. EXIF 1, the upright picture,
    // has no transformation and comes out as 0 like a file without the tag.
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 0;
    }
}

} // namespace

// Nested in the back end's class, so it may use that class's private members.
class CTheDocumentSQL::KnockoutProviderImpl final : public KnockoutProvider {
public:
    explicit KnockoutProviderImpl(CTheDocumentSQL& backEnd) : m_backEnd(backEnd) {}
    ~KnockoutProviderImpl() override = default;

    KnockoutJobInfo GetJobInfo() override
    {
        KnockoutJobInfo info;
        info.jobKey = m_backEnd.GetJobKey();
        info.jobName = m_backEnd.GetTitle();
        info.season = m_backEnd.GetSeasonText(false);
        info.workspace = m_backEnd.GetWorkspaceText(false);
        info.account = m_backEnd.GetAccountText(false);
        return info;
    }

    void GetImageSizes(int type, int& limit, QList<QPair<int, int>>& sizes) override
    {
        // The budget divided by 1024, rounded down: 131072 would give a limit of 128. The sizes
        // stay empty for a job without an auxiliary store.
        limit = CTheDocumentSQL::GetThumbnailBudget(type) / 1024;
        sizes.clear();
        if (m_backEnd.UsesAuxiliary())
            sizes = m_backEnd.GetTypeImageSizes(type);
    }

    KnockoutImageInfo GetImageInfo(const CObjectID& image) override
    {
        KnockoutImageInfo info;
        bool number = false;
        // An id that is not a whole decimal number is reported as 0, while the key and path are
        // still filled in.
        info.id = image.Text().toInt(&number);
        if (!number)
            info.id = 0;
        info.key = m_backEnd.GetImageKey(image);
        // Without a record the type keeps the default that KnockoutImageInfo gives it.
        if (m_backEnd.ImagesTopic().HasRecord(image))
            info.type = m_backEnd.GetImageRecordPtr(image).type;
        info.path = m_backEnd.ResolveImagePath(m_backEnd.GetImageFile(image));
        if (!info.path.isEmpty())
            info.fileName = GetFileNamePart(info.path);
        return info;
    }

    // Returns null both when the image has no path and when its file does not open. The file
    // closes when the last holder lets go of the pointer.
    std::shared_ptr<QFile> OpenImageFile(const CObjectID& image) override
    {
        const QString path = GetImageInfo(image).path;
        if (path.isEmpty())
            return nullptr;
        auto file = std::make_shared<QFile>(path);
        return file->open(QIODevice::ReadOnly) ? file : nullptr;
    }

    void SetRequested(const CObjectID& image, const QString& key, bool setDefault, const QDateTime& at, const QString& by) override
    {
        auto statement = Prepare("SetRequested");
        statement->BindValue(0, sql::Value(std::int32_t(m_backEnd.GetOpenJobID())));
        statement->BindValue(1, sql::Value(image.Text()));
        // The third argument decides between the value and NULL. A request without a key stores
        // NULL for both the key and SetDefault, so GetPending passes over it and DefaultKind will
        // not match it.
        statement->BindValue(2, sql::Value(key), !key.isEmpty());
        statement->BindValue(3, sql::Value(std::int32_t(setDefault ? 1 : 0)), !key.isEmpty());
        statement->BindValue(4, sql::Value(at), at.isValid());
        statement->BindValue(5, sql::Value(by), !by.isEmpty());
        statement->Execute();
        // Mirrors the row just written in the held record, so no reload is needed; an image
        // without a record is left for its next load.
        if (m_backEnd.ImagesTopic().HasRecord(image)) {
            CImageRecord& record = m_backEnd.GetImageRecordPtr(image);
            record.knockoutStatus = 1;
            record.knockoutKeyPresent = BYTE(!key.isEmpty());
            record.knockoutMessage.clear();
        }
        Changed(image);
    }

    // Works for an image that was never requested too, since the statement inserts the row when
    // there is none. With status 3 the image no longer shows up in GetPending.
    void SetFailed(const CObjectID& image, const QString& message) override
    {
        auto statement = Prepare("SetFailed");
        statement->BindValue(0, sql::Value(std::int32_t(m_backEnd.GetOpenJobID())));
        statement->BindValue(1, sql::Value(image.Text()));
        statement->BindValue(2, sql::Value(message), !message.isEmpty());
        statement->Execute();
        if (m_backEnd.ImagesTopic().HasRecord(image)) {
            CImageRecord& record = m_backEnd.GetImageRecordPtr(image);
            record.knockoutStatus = 3;
            record.knockoutKeyPresent = 0;
            record.knockoutMessage = message;
        }
        Changed(image);
    }

    // Covers the open job only, oldest request first.
    QList<QPair<CObjectID, QString>> GetPending() override
    {
        auto statement = Prepare("GetPending");
        statement->BindValue(0, sql::Value(std::int32_t(m_backEnd.GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        QList<QPair<CObjectID, QString>> pending;
        while (rows->Next()) {
            sql::Value id, key;
            rows->GetValue(0, &id);
            rows->GetValue(1, &key);
            pending.append({CObjectID(id.ToQString()), key.ToQString()});
        }
        return pending;
    }

    // The cut-out goes beside the original under the original's name with ".png"; an original that
    // is itself that PNG keeps its file and the cut-out takes "-alpha.png". The download must read
    // as a picture, and it is written through a temporary file renamed into place, so a failure
    // leaves any earlier file and the rows as they were.
    void SetDone(const CObjectID& image, const QString& downloaded) override
    {
        const QString original = GetImageInfo(image).path;
        if (original.isEmpty())
            throw std::runtime_error(QStringLiteral("No file for the image %1").arg(image.Text()).toUtf8().toStdString());
        QString target = MakePngSiblingPath(original);
        // Compared as files and not as strings, so two spellings of one path count as equal. For
        // an original "shot.v2.png" that is its own PNG sibling, completeBaseName gives "shot.v2"
        // and the cut-out becomes "shot.v2-alpha.png"; the original is never overwritten.
        if (QFileInfo(target) == QFileInfo(original)) {
            const QFileInfo info(original);
            target = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-alpha.png");
        }
        QImageReader downloadedReader(downloaded);
        // read() decodes the whole picture, so a download with a good header but unreadable
        // content is refused as well. This runs before the target is touched.
        if (zorImage::codec::IsDrawingFormat(downloadedReader.format()) || downloadedReader.read().isNull())
            throw std::runtime_error(QStringLiteral("The file '%1' is not a picture").arg(downloaded).toUtf8().toStdString());
        QFile source(downloaded);
        QSaveFile file(target);
        bool copied = source.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly);
        // Copies in blocks of 65536 bytes: a file of 150000 takes blocks of 65536, 65536 and
        // 18928. An empty block before the end is a failed read and a short write is a failed
        // write; either one stops the loop.
        while (copied && !source.atEnd()) {
            const QByteArray block = source.read(1 << 16);
            copied = !block.isEmpty() && file.write(block) == block.size();
        }
        // Until commit() the data is only in the temporary file, which QSaveFile discards if this
        // throws.
        if (!copied || !file.commit())
            throw std::runtime_error(QStringLiteral("Unable to copy file '%1' to '%2'").arg(downloaded, target).toUtf8().toStdString());
        // Read from the placed file, which exists under this name only after the commit; it is
        // stored below as AppliedExifOrientation.
        const int exif = ExifOrientationOf(target);

        const QFileInfo placed(target);
        // The three row changes stand or fall together, and they come after the file is in place,
        // so ImageAlphas never gets the name of a cut-out that could not be written.
        sql::RunTransaction(m_backEnd.Server(), [&] {
            auto done = Prepare("Done");
            done->BindValue(0, sql::Value(image.Text()));
            done->Execute();
            // The id is bound twice, once for the Images row and once for the subquery on
            // ImageKnockouts. Unless SetDefault is 1 there, the comparison fails, also for NULL,
            // and the image keeps its default kind.
            auto kind = Prepare("DefaultKind");
            kind->BindValue(0, sql::Value(image.Text()));
            kind->BindValue(1, sql::Value(image.Text()));
            kind->Execute();
            // Values 0 to 3 are the folder, file name, base name and orientation; 4 picks the
            // Images row that supplies ImageID and JobID. A second cut-out for the same image
            // updates its row instead of adding one.
            auto alpha = Prepare("StoreAlpha");
            alpha->BindValue(0, sql::Value(placed.absolutePath()));
            alpha->BindValue(1, sql::Value(placed.fileName()));
            alpha->BindValue(2, sql::Value(placed.completeBaseName()));
            alpha->BindValue(3, sql::Value(std::int32_t(exif)));
            alpha->BindValue(4, sql::Value(image.Text()));
            alpha->Execute();
        });
        // The record reloads with its alpha file, kind and status; the alpha's thumbnail follows.
        m_backEnd.ImagesTopic().EraseRecord(image);
        m_backEnd.ImagesTopic().ForgetKeyed(image);
        try {
            // Stored as decoded: its readers apply the alpha's correction and the image's turn.
            if (ComPtr<zorImage::IBitmap> thumbnail = m_backEnd.LoadImageFileScaled(
                    image, ImageKindAlpha, CTheDocumentSQL::GetThumbnailBudget(m_backEnd.GetImageType(image)), true))
                m_backEnd.StoreThumbnail(image, ImageKindAlpha, thumbnail.Get());
        } catch (const std::exception&) {
            // The alpha is read from its file while it has no thumbnail.
        }
        // Raised last, after the commit and the thumbnail, so a listener that reads the image at
        // once gets the new alpha.
        Changed(image);
    }

    // Deletes just the request row: an alpha file already placed, its ImageAlphas row and the
    // image's default kind stay. The record returns to status 0, which stands for no request.
    void Remove(const CObjectID& image) override
    {
        auto statement = Prepare("Remove");
        statement->BindValue(0, sql::Value(image.Text()));
        statement->Execute();
        if (m_backEnd.ImagesTopic().HasRecord(image)) {
            CImageRecord& record = m_backEnd.GetImageRecordPtr(image);
            record.knockoutStatus = 0;
            record.knockoutKeyPresent = 0;
            record.knockoutMessage.clear();
        }
        Changed(image);
    }

private:
    std::shared_ptr<sql::PreparedStmt> Prepare(const char* name)
    {
        // The reference points into the map, so filling it stores the statement for the next call.
        // If preparing throws, the entry stays null and is tried again next time. As statements
        // are reused, callers bind every parameter on each call.
        std::shared_ptr<sql::PreparedStmt>& kept = m_kept[name];
        if (!kept)
            kept = m_backEnd.Statements().Prepare(sql::FindStatement("knockouts", name));
        return kept;
    }
    void Changed(const CObjectID& image)
    {
        ImageChangedEvent changed(image, m_backEnd.GetImageIndex(image));
        m_backEnd.RaiseEvent(changed);
    }
    // Not owned: the provider must not be used after the back end is gone.
    CTheDocumentSQL& m_backEnd;
    // Keyed by QByteArray so that names are compared by content, not by pointer.
    std::map<QByteArray, std::shared_ptr<sql::PreparedStmt>> m_kept;
};

// An empty string means knockouts are available; otherwise the text is the reason to show.
QString CTheDocumentSQL::GetKnockoutUnavailableReason() const
{
    if (!m_auxiliaryName.isEmpty())
        return QStringLiteral("Can't currently knockout images for jobs with auxiliary file. Use the auxilary database instead.");
    return QString();
}

// Each call makes a new provider with no statements prepared yet. Sharing the pointer keeps the
// provider alive, but not the back end it refers to.
KnockoutProviderPtr CTheDocumentSQL::GetKnockoutProvider()
{
    return std::make_shared<KnockoutProviderImpl>(*this);
}
