// The images topic of the database back end: the record loader, the type lists and the caches.
#include "document/sql/imagestopic.h"

#include "core/archivememory.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/jobdetailssetup.h"
#include "document/sql/detailssplit.h"
#include "document/sql/documentsql.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/imagesource.h"
#include "model/chromakeysettings.h"
#include "document/sql/jobtopic.h"
#include "platform/system/paths.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <limits>
#include <stdexcept>

// Each entry gives the topic, the name that Prepare looks up, the SQL text and the number of
// values to bind. In a text "?:12" stands for twelve placeholders, so InsertAt binds 4 + 12 = 16
// values. Changing a text means changing its count and the binding order in the callers, and for a
// SELECT also the column positions the readers use.
const std::vector<sql::NamedStatement>& CImageRowsTopic::Statements()
{
    // Several statements work as a sequence on one connection. MaxNumber sets @max_number,
    // UseNumberOf or UseNumberAtEnd turns it into @use_number, and MakeRoom and InsertAt read
    // that. Those with LAST_INSERT_ID() must follow the insert of the image before another insert
    // changes the id. The number shifts run from the highest down: with 3, 4, 5 and room wanted at
    // 4, 5 becomes 6 and then 4 becomes 5, so no row steps onto a number still taken.
    static const std::vector<sql::NamedStatement> statements{
        {kTopic, "Extras", "SELECT FieldID,FieldName,TextValue,IntegerValue,FloatValue,DateValue,BlobValue FROM ImageExtras WHERE ImageID=?", 1},
        {kTopic, "Views", "SELECT ImageViewID,Scale,CropX,CropY FROM ImageViews WHERE ImageID=?", 1},
        {kTopic, "Faces",
         "SELECT ImageFaces.ImageID,CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,PitchAngle,YawAngle,RollAngle,"
         "LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue FROM ImageFaceControls LEFT JOIN ImageFaces USING "
         "(ImageID) WHERE ImageFaceControls.ImageID=? ORDER BY FaceIndex",
         1},
        {kTopic, "Marks", "SELECT Head,Feet,Navel FROM ImageMarks WHERE ImageID=?", 1},
        // The hint keeps the index's order: re-executed after any statement read other columns of
        // Images, the server no longer takes the index as covering and sorts every row instead.
        {kTopic, "TypeList", "SELECT ImageID FROM Images FORCE INDEX (Images_JobTypeNumber) WHERE JobID=? AND Type=? ORDER BY Number,ImageID", 2},
        {kTopic, "Type", "SELECT Type FROM Images WHERE ImageID=?", 1},
        {kTopic, "FindByGID", "SELECT ImageID FROM Images WHERE JobID=? AND ImageGID=?", 2},
        {kTopic, "FindByKey", "SELECT ImageID FROM Images WHERE JobID=? AND ImageKey=?", 2},
        {kTopic, "FindByKeyAnyJob", "SELECT ImageID FROM Images WHERE ImageKey=?", 1},
        {kTopic, "JobOf", "SELECT JobID FROM Images WHERE ImageID=?", 1},
        {kTopic, "FindByName", "SELECT ImageID FROM Images WHERE JobID=? AND (Filename=? OR Name=?) AND Type=?", 4},
        {kTopic, "ViewSets", "SELECT ImageViewID,Code FROM ImageViewSets WHERE JobID=?", 1},
        {kTopic, "Poses", "SELECT Pose FROM ImagePoses WHERE ImageID=?", 1},
        {kTopic, "MaskID", "SELECT MaskID FROM Images WHERE ImageID=?", 1},
        {kTopic, "BackgroundID", "SELECT BackgroundID FROM Images WHERE ImageID=?", 1},
        {kTopic, "Retouches", "SELECT COUNT(*) FROM ImageRetouches WHERE ImageID=?", 1},
        {kTopic, "SetKey", "UPDATE Images SET ImageKey=? WHERE ImageID=?", 2},
        // Adding, duplicating and deleting.
        {kTopic, "LockJob", "SELECT JobID FROM Jobs WHERE JobID=? FOR UPDATE", 1},
        // A write as well as the lock: a cluster's servers hold row locks each for itself, but two
        // transactions that wrote the same row never both commit, so two workstations on two
        // servers never take one number. A row of its own, which no foreign key refers to, so that
        // only numbering transactions meet at it.
        {kTopic, "StampNumbering",
         "INSERT INTO ImageNumbering (JobID,Stamp) VALUES (?,1) ON DUPLICATE KEY UPDATE Stamp=Stamp+1", 1},
        {kTopic, "MaxNumber", "SELECT @max_number:=IFNULL(MAX(Number),0) FROM Images WHERE JobID=? AND Type=?", 2},
        {kTopic, "UseNumberOf", "SELECT @use_number:=IFNULL(Number,@max_number+1) FROM Images WHERE ImageID=?", 1},
        {kTopic, "UseNumberAtEnd", "SELECT @use_number:=@max_number+1"},
        {kTopic, "MakeRoom", "UPDATE Images SET Number=Number+1 WHERE JobID=? AND Type=? AND Number>=@use_number ORDER BY Number DESC", 2},
        {kTopic, "InsertAt",
         "INSERT INTO Images (JobID,ImageGID,ImageKey,Type,Number,CreatedAt,CreatedBy,Path,Filename,Name,Orientation,"
         "FlipVertical,FlipHorizontal,SharpenOn,SharpenKernel,SharpenStrength,LutBlob) VALUES (?,?,IFNULL(?,RandomUserKey()),?,@use_number,?:12)",
         16},
        {kTopic, "InsertBitmaps", "INSERT INTO ImageBitmaps (ImageID,Thumbnail,Original) VALUES (LAST_INSERT_ID(),?,?)", 2},
        {kTopic, "InsertMask", "INSERT INTO ImageMasks (ImageID,Filename) VALUES (LAST_INSERT_ID(),?)", 1},
        {kTopic, "MakeRoomAtNumber",
         "UPDATE Images SET Number=Number+1 WHERE JobID=? AND Type=? AND Number>=? ORDER BY Number DESC", 3},
        {kTopic, "InsertRecord",
         "INSERT INTO Images (JobID,ImageGID,ImageKey,Type,Number,CreatedAt,CreatedBy,Path,Filename,Name,Orientation,"
         "FlipVertical,FlipHorizontal,Rotate,TrimX,TrimY,Scale,CropX,CropY,SharpenOn,SharpenKernel,SharpenStrength,CcRed,"
         "CcGreen,CcBlue,CcIntensity,CcContrast,CcSaturation,LutBlob) VALUES (?:29)",
         29},
        // Moving an image to another place of its type.
        {kTopic, "NumberValue", "SELECT Number FROM Images WHERE ImageID=?", 1},
        {kTopic, "SetNumber", "UPDATE Images SET Number=? WHERE ImageID=?", 2},
        {kTopic, "LastId", "SELECT LAST_INSERT_ID()"},
        {kTopic, "NewKey", "SELECT ImageKey FROM Images WHERE ImageID=LAST_INSERT_ID()"},
        {kTopic, "NumberOf", "SELECT @number:=Number FROM Images WHERE ImageID=? AND Number IS NOT NULL", 1},
        {kTopic, "MakeRoomAfter", "UPDATE Images SET Number=Number+1 WHERE JobID=? AND Type=? AND Number>@number ORDER BY Number DESC", 2},
        {kTopic, "Duplicate",
         "INSERT INTO Images (JobID,ImageGID,ImageKey,Number,Type,CreatedAt,CreatedBy,Path,Filename,Name,Orientation,"
         "FlipVertical,FlipHorizontal,Rotate,TrimX,TrimY,Scale,CropX,CropY,SharpenOn,SharpenKernel,SharpenStrength,CcRed,"
         "CcGreen,CcBlue,CcIntensity,CcContrast,CcSaturation,IsOff,IsTagged,IsDuplicate,IsInLab,Preference,DefaultKind,"
         "MaskOn,BackgroundOn,LutBlob) SELECT JobID,?,RandomUserKey(),@number+1,Type,?,?,Path,Filename,Name,Orientation,"
         "FlipVertical,FlipHorizontal,Rotate,TrimX,TrimY,Scale,CropX,CropY,SharpenOn,SharpenKernel,SharpenStrength,CcRed,"
         "CcGreen,CcBlue,CcIntensity,CcContrast,CcSaturation,IsOff,IsTagged,1,IsInLab,Preference,DefaultKind,MaskOn,"
         "BackgroundOn,LutBlob FROM Images WHERE ImageID=?",
         4},
        {kTopic, "CopyBitmaps", "INSERT INTO ImageBitmaps (ImageID,Thumbnail,Original) SELECT LAST_INSERT_ID(),Thumbnail,Original FROM ImageBitmaps WHERE ImageID=?", 1},
        {kTopic, "CopyAlphas",
         "INSERT INTO ImageAlphas (ImageID,JobID,CreatedAt,CreatedBy,Path,Filename,Name,AppliedExifOrientation) SELECT "
         "LAST_INSERT_ID(),JobID,?,?,Path,Filename,Name,AppliedExifOrientation FROM ImageAlphas WHERE ImageID=?",
         3},
        {kTopic, "CopyAlphaBitmaps",
         "INSERT INTO ImageAlphaBitmaps (ImageID,Updated,Thumbnail,Original) SELECT LAST_INSERT_ID(),Updated,Thumbnail,"
         "Original FROM ImageAlphaBitmaps WHERE ImageID=?",
         1},
        {kTopic, "CopyMasks",
         "INSERT INTO ImageMasks (ImageID,Auto,Black,White,CropX,CropY,Scale,Rotate,Blur) SELECT LAST_INSERT_ID(),Auto,"
         "Black,White,CropX,CropY,Scale,Rotate,Blur FROM ImageMasks WHERE ImageID=?",
         1},
        {kTopic, "CopyChromaKeys",
         "INSERT INTO ImageChromaKeys (ImageID,IsOn,Profile,Opaque,Garbage) SELECT LAST_INSERT_ID(),IsOn,Profile,Opaque,"
         "Garbage FROM ImageChromaKeys WHERE ImageID=?",
         1},
        {kTopic, "CopyFaceControls", "INSERT INTO ImageFaceControls (ImageID,Options) SELECT LAST_INSERT_ID(),Options FROM ImageFaceControls WHERE ImageID=?", 1},
        {kTopic, "CopyFaces",
         "INSERT INTO ImageFaces (ImageID,FaceIndex,CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,LeftEyeEstimate,"
         "RightEyeEstimate,TemplateType,TemplateValue) SELECT LAST_INSERT_ID(),FaceIndex,CaptureX,CaptureY,CaptureCX,"
         "CaptureCY,Landmarks,LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue FROM ImageFaces WHERE ImageID=?",
         1},
        {kTopic, "SetMaskID", "UPDATE Images SET MaskID=? WHERE ImageID=?", 2},
        {kTopic, "SetBackgroundID", "UPDATE Images SET BackgroundID=? WHERE ImageID=?", 2},
        {kTopic, "Delete", "DELETE FROM Images WHERE ImageID=?", 1},
        // Renditions.
        {kTopic, "Thumbnail", "SELECT Thumbnail FROM ImageBitmaps WHERE ImageID=?", 1},
        {kTopic, "Original", "SELECT Original FROM ImageBitmaps WHERE ImageID=?", 1},
        {kTopic, "AlphaThumbnail", "SELECT Thumbnail FROM ImageAlphaBitmaps WHERE ImageID=?", 1},
        {kTopic, "AlphaOriginal", "SELECT Original FROM ImageAlphaBitmaps WHERE ImageID=?", 1},
        {kTopic, "StoreThumbnail",
         "INSERT INTO ImageBitmaps SET Thumbnail=?,ImageID=? ON DUPLICATE KEY UPDATE Thumbnail=VALUES(Thumbnail)", 2},
        {kTopic, "StoreAlphaThumbnail",
         "INSERT INTO ImageAlphaBitmaps SET Thumbnail=?,ImageID=? ON DUPLICATE KEY UPDATE Thumbnail=VALUES(Thumbnail)", 2},
        {kTopic, "StoreBoth",
         "INSERT INTO ImageBitmaps SET Thumbnail=?,Original=?,ImageID=? ON DUPLICATE KEY UPDATE "
         "Thumbnail=VALUES(Thumbnail),Original=VALUES(Original)",
         3},
        {kTopic, "StoreAlphaBoth",
         "INSERT INTO ImageAlphaBitmaps SET Thumbnail=?,Original=?,ImageID=? ON DUPLICATE KEY UPDATE "
         "Thumbnail=VALUES(Thumbnail),Original=VALUES(Original)",
         3},
        // Masks.
        {kTopic, "AddMask",
         "INSERT INTO Masks (MaskKey,JobID,Image,Code) VALUES (?:4) ON DUPLICATE KEY UPDATE MaskID=LAST_INSERT_ID(MaskID)", 4},
        {kTopic, "MaskKeys", "SELECT MaskKey,MaskID FROM Masks WHERE JobID=?", 1},
        {kTopic, "Masks", "SELECT MaskID FROM Masks WHERE JobID=? ORDER BY Code", 1},
        {kTopic, "DeleteMask", "DELETE FROM Masks WHERE MaskID=? AND JobID=?", 2},
        {kTopic, "UnlinkMask", "UPDATE Images SET MaskID=NULL WHERE JobID=? AND MaskID=?", 2},
        // File, alpha and mask changes.
        {kTopic, "UpdateFile",
         "UPDATE Images SET Path=?,Filename=?,Name=?,CreatedAt=?,CreatedBy=?,Orientation=?,FlipVertical=?,"
         "FlipHorizontal=?,SharpenOn=?,SharpenKernel=?,SharpenStrength=?,LutBlob=? WHERE ImageID=?",
         13},
        {kTopic, "UpdateBitmaps", "UPDATE ImageBitmaps SET Thumbnail=?,Original=? WHERE ImageID=?", 3},
        {kTopic, "UpsertMaskFile",
         "INSERT INTO ImageMasks (ImageID,Filename) VALUES (?,?) ON DUPLICATE KEY UPDATE Filename=VALUES(Filename)", 2},
        {kTopic, "DeleteMaskFile", "DELETE FROM ImageMasks WHERE ImageID=?", 1},
        {kTopic, "UpsertAlpha",
         "INSERT INTO ImageAlphas (JobID,ImageID,CreatedAt,Path,Filename,Name,AppliedExifOrientation) VALUES ((SELECT "
         "JobID FROM Images WHERE ImageID=?),?,now(),?,?,?,?) ON DUPLICATE KEY UPDATE CreatedAt=VALUES(CreatedAt),"
         "Path=VALUES(Path),Filename=VALUES(Filename),Name=VALUES(Name),AppliedExifOrientation=VALUES(AppliedExifOrientation)",
         6},
        {kTopic, "AppliedExif", "UPDATE ImageAlphas SET AppliedExifOrientation=? WHERE ImageID=?", 2},
        {kTopic, "Relink",
         "UPDATE Images SET Path=?,Filename=?,Name=?,Orientation=?,FlipVertical=?,FlipHorizontal=? WHERE ImageID=?", 7},
        {kTopic, "SetFile", "UPDATE Images SET Path=?,Filename=?,Name=? WHERE ImageID=?", 4},
        // The job's poses.
        {kTopic, "SubjectPoses",
         "SELECT DISTINCT Pose FROM Subjects LEFT JOIN ImagePoses USING (SubjectID) WHERE Subjects.JobID=? AND Pose IS NOT NULL", 1},
        {kTopic, "FamilyPoses",
         "SELECT DISTINCT Pose FROM Families LEFT JOIN ImagePoses USING (FamilyID) WHERE Families.JobID=? AND Pose IS NOT NULL", 1},
        {kTopic, "FolderPoses",
         "SELECT DISTINCT Pose FROM Folders LEFT JOIN ImagePoses USING (FolderID) WHERE Folders.JobID=? AND Pose IS NOT NULL", 1},
        // Details and extras.
        {kTopic, "ExtraByName",
         "INSERT INTO ImageExtras (ImageID,FieldName,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES "
         "(?,?,?,?,?,?,?) ON DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),"
         "FloatValue=VALUES(FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
         7},
        {kTopic, "ExtraById",
         "INSERT INTO ImageExtras (ImageID,FieldID,TextValue,IntegerValue,FloatValue,DateValue,BlobValue) VALUES (?:7) "
         "ON DUPLICATE KEY UPDATE TextValue=VALUES(TextValue),IntegerValue=VALUES(IntegerValue),FloatValue=VALUES("
         "FloatValue),DateValue=VALUES(DateValue),BlobValue=VALUES(BlobValue)",
         7},
        {kTopic, "DeleteExtraById", "DELETE FROM ImageExtras WHERE ImageID=? AND FieldID=?", 2},
        {kTopic, "DeleteExtraByName", "DELETE FROM ImageExtras WHERE ImageID=? AND FieldName=?", 2},
        // Faces.
        {kTopic, "FaceControl", "INSERT INTO ImageFaceControls (ImageID,Options) VALUES (?,NULL) ON DUPLICATE KEY UPDATE Options=VALUES(Options)", 1},
        {kTopic, "Face",
         "INSERT INTO ImageFaces (ImageID,FaceIndex,CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,PitchAngle,YawAngle,"
         "RollAngle,LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON "
         "DUPLICATE KEY UPDATE CaptureX=VALUES(CaptureX),CaptureY=VALUES(CaptureY),CaptureCX=VALUES(CaptureCX),CaptureCY="
         "VALUES(CaptureCY),Landmarks=VALUES(Landmarks),PitchAngle=VALUES(PitchAngle),YawAngle=VALUES(YawAngle),RollAngle="
         "VALUES(RollAngle),LeftEyeEstimate=VALUES(LeftEyeEstimate),RightEyeEstimate=VALUES(RightEyeEstimate),TemplateType "
         "= VALUES(TemplateType), TemplateValue = VALUES(TemplateValue)",
         14},
        {kTopic, "FaceSurplus", "DELETE FROM ImageFaces WHERE ImageID=? AND FaceIndex>=?", 2},
        {kTopic, "ClearFaces", "DELETE FROM ImageFaceControls WHERE ImageID=?", 1},
    };
    return statements;
}

namespace {

// The stored reference of a file: the folder joined to the name as the rows keep them.
QString JoinStoredPath(const sql::Value& path, const sql::Value& name)
{
    // Without a name there is no file, even when a folder is stored; the null string tells this
    // from a real reference.
    if (name.IsNull())
        return QString();
    QString folder = path.IsNull() ? QString() : path.ToQString();
    // A separator is added only where the folder ends in neither kind: "C:\Jobs" and "a.jpg" give
    // "C:\Jobs\a.jpg", "C:/Jobs/" stays as it is, and an empty folder leaves the bare name.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    return folder + name.ToQString();
}

} // namespace

QList<ChromaKeySample> ParseChromaKeySamples(const QByteArray& text)
{
    return ParseChromaKeySamplesText(text);
}

namespace {

// The first value of the five kinds that is not NULL, as a variant (empty when all are NULL).
Variant FirstValue(sql::Result& row, int first)
{
    // The order of the columns decides when more than one is filled: text, integer, float, date,
    // then blob, as the extras queries select them.
    for (int column = first; column < first + 5; ++column) {
        sql::Value v;
        row.GetValue(column, &v);
        if (!v.IsNull()) {
            Variant out;
            v.ToVariant(&out);
            return out;
        }
    }
    return Variant();
}

// One signed number holds both a flag and a magnitude: 0.8 gives flag 1 and 0.8, -0.3 gives flag 0
// and 0.3. Zero and NULL both give flag -1 and leave the magnitude at its default.
ImageFace::Estimate ReadEstimate(const sql::Value& v)
{
    ImageFace::Estimate estimate;
    const double value = v.IsNull() ? 0.0 : v.ToDouble();
    if (value > 0) {
        estimate.flag = 1;
        estimate.magnitude = value;
    } else if (value < 0) {
        estimate.flag = 0;
        estimate.magnitude = -value;
    } else {
        estimate.flag = -1;
    }
    return estimate;
}

// Builds a crop from stored numbers so that its offsets and scale lie within the CropScale limits.
// The crop passed in supplies what is not overwritten here, such as the trim values ReadRecordRow
// has already set.
CropScale CheckedCrop(double x, double y, double scale, CropScale crop)
{
    // Rounding comes before the range test, so a value that lies past a limit by less than the
    // rounding still counts as being on it.
    const double rx = RoundToHundredths(x), ry = RoundToHundredths(y), rs = RoundToHundredths(scale);
    if (rs >= CropScale::MinScale && rs <= CropScale::MaxScale && rx >= CropScale::MinOffset && rx <= CropScale::MaxOffset &&
        ry >= CropScale::MinOffset && ry <= CropScale::MaxOffset) {
        crop.x = rx;
        crop.y = ry;
        crop.scale = rs;
    } else {
        // One value out of range sends all three through the clamp with their unrounded digits: a
        // scale above MaxScale becomes MaxScale, while an x of 0.123 within the limits stays 0.123
        // and is not cut to 0.12.
        crop.x = qBound(CropScale::MinOffset, x, CropScale::MaxOffset);
        crop.y = qBound(CropScale::MinOffset, y, CropScale::MaxOffset);
        crop.scale = qBound(CropScale::MinScale, scale, CropScale::MaxScale);
    }
    return crop;
}

// Works on the first 26 bytes of a file, which is what the loader's MID(...,1,26) fetches. In a
// PNG the colour type is at offset 25: 8 bytes of signature, 8 of chunk length and name, 8 of
// width and height, 1 of bit depth. Types 4 and 6 are grey and RGB with an alpha channel; a
// palette image with transparency is type 3 and gives false.
bool IsPngWithAlpha(const QByteArray& head)
{
    // The array has no terminating zero, so its length has to be passed along with it.
    static const char signature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', char(0x1A), '\n'};
    return head.size() >= 26 && head.startsWith(QByteArray(signature, 8)) && (head.at(25) == 4 || head.at(25) == 6);
}

} // namespace

// Compresses with zlib and writes the result as URL-safe base64, the form DecodeStoredText reads
// back. The result is empty for empty text and also when the compression fails, so a caller can't
// tell the two apart from the result alone.
QByteArray EncodeStoredText(const QByteArray& text)
{
    if (text.isEmpty())
        return QByteArray();
    // The worst-case size goes in as the room available, and compress2 overwrites it with the
    // bytes really used; the array is cut to that before it is encoded, or unused bytes would be
    // stored too.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray packed(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.constData()),
                  uLong(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    packed.resize(int(size));
    return packed.toBase64(QByteArray::Base64UrlEncoding);
}

// Reverses EncodeStoredText, and passes on text that was stored plainly: a character outside the
// base64 alphabets, such as a space or a brace, shows that the value was never encoded, and it is
// returned unchanged.
QByteArray DecodeStoredText(const QByteArray& stored)
{
    if (stored.isEmpty())
        return QByteArray();
    // Both alphabets are listed, the standard one with + and / and the URL-safe one with - and _,
    // together with the padding sign.
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/-_=");
    for (char c : stored)
        if (!alphabet.contains(c))
            return stored;
    QByteArray normal = stored;
    // fromBase64 reads the standard alphabet by default and skips characters it does not know.
    // Left unreplaced, a - or _ would drop out and shift the bits after it.
    normal.replace('-', '+').replace('_', '/');
    const QByteArray packed = QByteArray::fromBase64(normal);
    if (packed.isEmpty())
        return stored;
    // The room grows until the whole text fits: a text may compress far better than 16:1.
    for (uLongf capacity = uLongf(packed.size()) * 16; capacity <= uLongf(0x40000000); capacity *= 4) {
        // uncompress overwrites the size it is given, so each try starts from a copy and the
        // loop's own capacity stays intact. For 1000 packed bytes the tries have 16000, 64000,
        // 256000 bytes and so on, up to 1 GiB at most.
        uLongf room = capacity;
        QByteArray text(int(room), Qt::Uninitialized);
        const int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &room,
                                      reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size()));
        if (result == Z_OK) {
            text.resize(int(room));
            return text;
        }
        // More room can help only against Z_BUF_ERROR; after another error a larger buffer would
        // fail in the same way, so the text is given up as empty.
        if (result != Z_BUF_ERROR)
            return QByteArray();
    }
    // Reached when no permitted capacity was enough, or when 16 times the packed size is already
    // above the limit and no try was made.
    return QByteArray();
}

// Only the last extension is replaced: a local file /jobs/a.b.jpg gives /jobs/a.b.png. The folder
// comes out absolute, so a relative path is resolved against the current directory.
QString MakePngSiblingPath(const QString& path)
{
    const QFileInfo info(ToLocalPath(path));
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".png");
}

// Ordered id lists.

OrderedIdList::IndexMap& OrderedIdList::Index() const
{
    // The id list is the truth and the index a lookup derived from it, rebuilt here on the first
    // use after AppendNew marked it outdated. Code that changes positions must either keep both in
    // step or clear m_indexed.
    if (!m_indexed) {
        m_index.clear();
        m_index.reserve(size_t(m_ids.size()));
        for (int i = 0; i < m_ids.size(); ++i)
            m_index.emplace(m_ids.at(i), i);
        m_indexed = true;
    }
    return m_index;
}

const CObjectID& OrderedIdList::At(int position) const
{
    if (position < 0 || position >= m_ids.size())
        throw std::out_of_range("OrderedIdList::At");
    return m_ids.at(position);
}

// Returns -1 for an id that is not in the list. The first lookup after a series of AppendNew calls
// pays for rebuilding the whole index; later ones are plain map lookups.
int OrderedIdList::PositionOf(const CObjectID& id) const
{
    const IndexMap& index = Index();
    auto it = index.find(id);
    return it == index.end() ? -1 : it->second;
}

void OrderedIdList::Append(const CObjectID& id)
{
    // A single emplace both tests for the id and enters it. Count() is still the old length here,
    // which is the new entry's position: the fourth id gets 3. For an id already present, neither
    // the index nor the list changes.
    if (Index().emplace(id, Count()).second)
        m_ids.push_back(id);
}

// Skips the duplicate test of Append, so the caller must know that the id is not in the list yet.
// The index is only marked outdated, which lets TypeList read a long list without entering each id
// in the map as it goes.
void OrderedIdList::AppendNew(const CObjectID& id)
{
    m_ids.push_back(id);
    m_indexed = false;
}

// The same contract as the copying overload: the id must be new, and it is moved from, so the
// caller must not use its value afterwards.
void OrderedIdList::AppendNew(CObjectID&& id)
{
    MoveToEnd(m_ids, std::move(id));
    m_indexed = false;
}

// An id already in the list stays where it is; to move one, it has to be removed first.
void OrderedIdList::InsertAt(int position, const CObjectID& id)
{
    if (Contains(id))
        return;
    // Positions outside the list are pulled to its ends: in a list of three, 9 becomes 3 and
    // appends, and -2 becomes 0.
    position = qBound(0, position, Count());
    // At the end no later entry moves: the walk over the index is skipped.
    if (position < Count())
        ShiftPositions(position, 1);
    // The later entries were shifted before the new id goes in, so that it is not shifted itself.
    // Inserting X at 1 into A, B, C first moves B to 2 and C to 3, then gives X position 1.
    m_ids.insert(position, id);
    m_index[id] = position;
}

void OrderedIdList::Remove(const CObjectID& id)
{
    // This lookup also brings the index up to date, which the rest relies on: if it were rebuilt
    // only after the removal, its positions would already be right and the shift would make them
    // wrong.
    const int position = PositionOf(id);
    if (position < 0)
        return;
    m_ids.removeAt(position);
    m_index.erase(id);
    // Closes the gap in the index: after B is removed from A, B, C, D at position 1, C goes from 2
    // to 1 and D from 3 to 2.
    ShiftPositions(position, -1);
}

void OrderedIdList::Clear()
{
    m_ids.clear();
    m_index.clear();
    // An empty index is the correct one for an empty list, so the next lookup has nothing to
    // rebuild.
    m_indexed = true;
}

// Changes the index alone; the caller makes the matching change to m_ids. It visits the entire
// index, so an insertion or removal costs time in proportion to the length of the list, wherever
// in the list it happens.
void OrderedIdList::ShiftPositions(int from, int delta)
{
    for (auto& entry : Index())
        if (entry.second >= from)
            entry.second += delta;
}

// The topic.

CImageRowsTopic::~CImageRowsTopic() = default;

// Nothing is read in advance: Record, Type and TypeList each fetch what is missing when first
// asked.
void CImageRowsTopic::Load(qint64) {}

// Empties what was gathered for the job, after which references obtained from Record or TypeList
// are no longer valid. A new cache in this topic belongs here too, or its entries would carry over
// into the next job.
void CImageRowsTopic::Clear()
{
    m_records.clear();
    m_typeLists.clear();
    m_types.clear();
    m_idsByType.clear();
    maskIds.clear();
    backgroundIds.clear();
    poses.clear();
    viewSets.clear();
    // An empty set of views alone could also mean a job without any, so the flag is what says that
    // they have to be read again.
    viewSetsStale = true;
    changed.clear();
    masks.Clear();
    detailColumnStatements.clear();
    allDetailColumnsStatement.reset();
    allDetailColumnsText.clear();
    subjectPoses = familyPoses = folderPoses = PoseList();
    // The loader goes together with its texts because they name the columns of this job's details
    // fields. With the text empty, LoaderText builds both again for the fields in force then.
    m_loader.reset();
    m_loaderText.clear();
    m_newLoaderText.clear();
    // With no defaults held, MakeWrittenRecords declines until LoadRecords has read a freshly
    // written row again.
    m_writtenDefaults.clear();
    // Keyed renditions of this job's images are no other job's.
    ForgetAllKeyed();
}

// Gives the cached record and loads it on the first request. An id without a row in the database
// still gets a record, with the default values, and that is cached as well, so later requests do
// not ask the database again.
CImageRecord& CImageRowsTopic::Record(const CObjectID& id)
{
    auto it = m_records.find(id);
    if (it != m_records.end())
        return it->second;
    CImageRecord record;
    record.id = id.Text();
    record.number = -1;
    // ReadFacesRow clears this when the image has a row in ImageFaceControls. It therefore stays
    // set for an image without one, which differs from an image that has such a row but no faces.
    record.facesPending = true;
    LoadRecord(record);
    // The record enters the cache only after it has been loaded completely, so an exception from a
    // read leaves no half-filled entry behind.
    return m_records.emplace(id, std::move(record)).first->second;
}

// Returns the loader's SELECT up to "WHERE Images.ImageID", so that LoadRecord can add "=?" and
// LoadRecords an IN list. Both variants deliver the same columns in the same places, which lets
// ReadRecordRow read either.
const QByteArray& CImageRowsTopic::LoaderText(RecordRows which)
{
    // With an older schema the alpha tables and DefaultKind are not mentioned in the text at all;
    // NULL stands in their columns so that the ones after them keep their positions.
    const bool alphas = Document().GetSchemaVersion() >= kAlphaSchemaVersion;
    const CDetailsFields& fields = Document().EnsureDetailsSetup().imageFields;
    if (m_loaderText.isEmpty()) {
        // The columns of the job's image details fields (those without a special role) come
        // first; the fixed columns follow them. Kept until the reset, with the fields of that time.
        CDetailsFields plain;
        for (int i = 0; i < fields.GetCount(); ++i)
            if (fields.GetAt(i).special == DSR_NONE)
                plain.Add(fields.GetAt(i));
        const CDetailsSplit split(plain, CDetailsValues(), true);
        // Both texts at once, so that they read the same detail columns. The rows just written
        // have no chroma key, knockout or alpha rows to join: their values are those of no row.
        for (const bool all : {true, false}) {
            const bool joined = alphas && all;
            // m_detailColumns describes the detail columns at the front of the row. Its size is
            // the offset of the fixed columns, for ReadRecordRow and MakeWrittenRecords alike.
            QByteArray text = "SELECT " + DetailsColumnsText(split, "details", Server(), m_detailColumns);
            // The fixed columns are read by position, counted from 0 at CreatedAt: Type is 2,
            // Filename 6, Rotate 10, DefaultKind 25. A column added or removed in the middle
            // shifts the numbers used in ReadRecordRow and the offsets that writers hand to
            // MakeWrittenRecords.
            text += "Images.CreatedAt,Images.CreatedBy,Images.Type,Images.ImageGID,Images.ImageKey,Images.Path,Images.Filename,"
                    "Images.Orientation,Images.FlipVertical,Images.FlipHorizontal,Images.Rotate,Images.TrimX,Images.TrimY,"
                    "Images.Scale,Images.CropX,Images.CropY,Images.SharpenOn,Images.SharpenKernel,Images.SharpenStrength,"
                    "Images.CcRed,Images.CcGreen,Images.CcBlue,Images.CcIntensity,Images.CcContrast,Images.CcSaturation,";
            text += alphas ? "Images.DefaultKind" : "NULL";
            // Both branches fill the seven columns 26 to 32. The short form has six NULLs and then
            // 0, because the last column is a yes or no and not a stored value.
            text += all ? ",ck.IsOn,ck.Profile,ck.Opaque,ck.Garbage,ik.Status,ik.Message,!ISNULL(ik.KnockoutKey),"
                        : ",NULL,NULL,NULL,NULL,NULL,NULL,0,";
            // Only whether a thumbnail exists and its first 26 bytes are fetched, enough for the
            // empty flag and the alpha test, so a record is loaded without transferring the
            // picture.
            text += "Images.IsOff,Images.IsTagged,Images.IsDuplicate,Images.IsInLab,Images.Preference,Images.MaskOn,Images.MaskID,"
                    "Images.BackgroundOn,Images.BackgroundID,ISNULL(ib.Thumbnail),MID(ib.Thumbnail,1,26),";
            text += joined ? "ia.ImageID,ia.Path,ia.Filename,ia.AppliedExifOrientation" : "NULL,NULL,NULL,NULL";
            text += ",";
            text += joined ? "ISNULL(iab.Thumbnail),MID(iab.Thumbnail,1,26)" : "NULL,NULL";
            // The image's id comes last, so LoadRecords can find it as column -1 however many
            // detail columns stand in front.
            text += ",ImageMasks.Filename,Images.LutBlob,Images.ImageID FROM Images LEFT JOIN ImageDetails AS details USING (ImageID) ";
            text += all ? "LEFT JOIN ImageChromaKeys AS ck USING (ImageID) LEFT JOIN ImageKnockouts AS ik USING (ImageID) " : "";
            text += "LEFT JOIN ImageBitmaps AS ib USING (ImageID) ";
            text += joined ? "LEFT JOIN ImageAlphas AS ia USING (ImageID)" : "";
            text += " ";
            text += joined ? "LEFT JOIN ImageAlphaBitmaps AS iab USING (ImageID)" : "";
            text += " LEFT JOIN ImageMasks USING (ImageID) WHERE Images.ImageID";
            (all ? m_loaderText : m_newLoaderText) = text;
        }
    }
    return which == RecordRows::All ? m_loaderText : m_newLoaderText;
}

// Fills the record from one row of the loader, whether it comes from the server or from a
// RowInMemory. It does not set record.id, which the caller has to supply.
void CImageRowsTopic::ReadRecordRow(sql::Result& row, CImageRecord& record)
{
    const CDetailsFields& fields = Document().EnsureDetailsSetup().imageFields;
    ReadDetailsColumns(row, m_detailColumns, fields, record.details);
    // The lambda below adds this offset, so the numbers passed to it are those of the fixed
    // columns and do not depend on how many details fields the job has.
    const int first = int(m_detailColumns.size());
    auto at = [&row, first](int column) {
        sql::Value v;
        row.GetValue(first + column, &v);
        return v;
    };
    const sql::Value createdAt = at(0);
    if (!createdAt.IsNull()) {
        record.creation = CreationInfo(createdAt.ToDateTime(), at(1).ToQString());
    }
    record.type = at(2).ToInt();
    // The stored ImageGID is handed over as the id of a throwaway record, so the id of the image
    // itself is not involved.
    CImageRecord gidSource;
    gidSource.id = at(3).ToQString();
    record.gid = EnsureGIDText(gidSource);
    record.imageKey = at(4).ToQString();
    const sql::Value path = at(5), filename = at(6);
    int orientation = at(7).ToInt();
    // Values other than the four from 0 to 3 count as unrotated, so later code can rely on the
    // range.
    if (orientation < 0 || orientation > 3)
        orientation = 0;
    record.orientation.orientation = orientation;
    record.orientation.flipVertical = BYTE(at(8).ToInt() != 0);
    record.orientation.flipHorizontal = BYTE(at(9).ToInt() != 0);
    record.rotation = at(10).ToInt();
    const sql::Value trimX = at(11), trimY = at(12);
    const double scale = at(13).ToDouble(), cropX = at(14).ToDouble(), cropY = at(15).ToDouble();
    // Trimming is switched on here only when both values are present; a row with just one of them
    // is read like a row with none.
    if (!trimX.IsNull() && !trimY.IsNull()) {
        CropScale crop;
        crop.trimOn = true;
        crop.trimX = trimX.ToInt();
        crop.trimY = trimY.ToInt();
        record.crop = CheckedCrop(cropX, cropY, scale, crop);
    } else {
        record.crop = CropScale(cropX, cropY, scale);
    }
    record.sharpenBlob = SharpenBlob(at(16).ToInt() != 0, std::int16_t(at(17).ToInt()), std::int16_t(at(18).ToInt()));
    // The tone curve the thumbnail was made with, so the output made from the original agrees.
    const sql::Value lut = at(51);
    // The bytes are taken from the value as a blob, or from its text form when the blob form is
    // empty. NULL gives an empty curve.
    record.lutBlob = lut.IsNull() ? QByteArray() : lut.BlobBytes().isEmpty() ? lut.ToCStringA() : lut.BlobBytes();
    // Set for a row that was really read; a record whose id has no row does not get it here.
    record.flags |= ImageRecordProcessing;
    // Stored corrections are limited on reading, so a red of 55 arrives as 40.
    record.correction.red = qBound(-40, at(19).ToInt(), 40);
    record.correction.green = qBound(-40, at(20).ToInt(), 40);
    record.correction.blue = qBound(-40, at(21).ToInt(), 40);
    record.correction.intensity = qBound(-40, at(22).ToInt(), 40);
    record.correction.contrast = qBound(-20, at(23).ToInt(), 20);
    // The range is not symmetrical: -35 is raised to -20, while 35 stays 35.
    record.correction.saturation = qBound(-20, at(24).ToInt(), 40);
    const sql::Value kind = at(25);
    // NULL, which an older schema always delivers, leaves the record's own default in place.
    if (!kind.IsNull())
        record.defaultKind = kind.ToInt();
    const sql::Value keyOn = at(26);
    // NULL here means that the image has no chroma key values of its own, and the record's
    // defaults stay. A key that is stored but switched off still sets mode to 1, with on at 0.
    if (!keyOn.IsNull()) {
        record.chromaKey.mode = 1;
        record.chromaKey.on = BYTE(keyOn.ToInt() != 0);
        record.chromaKey.profile = DecodeStoredText(at(27).ToCStringA());
        record.chromaKey.opaque = ParseChromaKeySamples(DecodeStoredText(at(28).ToCStringA()));
        record.chromaKey.garbage = ParseChromaKeySamples(DecodeStoredText(at(29).ToCStringA()));
    }
    record.knockoutStatus = at(30).ToInt();
    record.knockoutMessage = at(31).ToQString();
    record.knockoutKeyPresent = BYTE(at(32).ToInt() != 0);
    record.file = JoinStoredPath(path, filename);
    // The mask's name is joined to the folder of the image, since ImageMasks supplies only a file
    // name here; the alpha file below has a folder of its own.
    record.maskFile = JoinStoredPath(path, at(50));
    // Tells whether there is an alpha row at all, whereas ImageRecordAlphaFile further down needs
    // that row to have a file name.
    record.alphaPresent = BYTE(!at(44).IsNull());
    record.alphaExifOrientation = at(47).ToInt();
    const sql::Value alphaName = at(46);
    record.alphaFile = JoinStoredPath(at(45), alphaName);
    // The column is also 1 when the image has no ImageBitmaps row, because the outer join then
    // delivers NULL for the thumbnail.
    const bool thumbnailNull = at(42).ToInt() != 0;
    if (thumbnailNull && (filename.IsNull() || filename.ToQString().isEmpty()))
        record.flags |= ImageRecordEmpty;
    else if (IsPngWithAlpha(at(43).BlobBytes().isEmpty() ? at(43).ToCStringA() : at(43).BlobBytes()))
        record.flags |= ImageRecordThumbnailAlpha;
    if (!filename.IsNull())
        record.flags |= ImageRecordFile;
    if (at(33).ToInt())
        record.flags |= ImageRecordOff;
    if (at(34).ToInt())
        record.flags |= ImageRecordTagged;
    if (at(35).ToInt())
        record.flags |= ImageRecordDuplicate;
    if (at(36).ToInt())
        record.flags |= ImageRecordInLab;
    // The preference occupies bits 4 and 5 of the flags, which is why it is limited to 0 to 3
    // first: 2 becomes 0x20, and a stored 7 becomes 3 and so 0x30. An unlimited 7 would also set
    // bit 6.
    record.flags |= DWORD(qBound(0, at(37).ToInt(), 3)) << 4;
    if (at(38).ToInt())
        record.flags |= ImageRecordMaskOn;
    if (at(40).ToInt())
        record.flags |= ImageRecordBackgroundOn;
    if (!alphaName.IsNull())
        record.flags |= ImageRecordAlphaFile;
}

// A row with a FieldID holds a value of a details field, one without it a free extra known by
// name. The column values must have been read before, as the details values set here join them.
void CImageRowsTopic::ReadExtrasRow(sql::Result& rows, CImageRecord& record)
{
    const CDetailsFields& fields = Document().EnsureDetailsSetup().imageFields;
    sql::Value fieldId, fieldName;
    rows.GetValue(0, &fieldId);
    rows.GetValue(1, &fieldName);
    const Variant value = FirstValue(rows, 2);
    // Values of the job's details fields kept as extras join the column values.
    if (!fieldId.IsNull()) {
        // A value is dropped when its field is not among the job's image fields or when all five
        // value columns are NULL, so it does not disturb what the columns gave.
        const CObjectID field(QString::number(fieldId.ToInt64()));
        if (fields.Contains(field) && value.vt != VT_EMPTY)
            record.details.SetValue(field, value);
        return;
    }
    const QString name = fieldName.ToQString();
    if (name.isEmpty())
        return;
    // The name serves as the id as well, since a free extra has no number. The field is added
    // once, while the value is set for each row, even an empty one.
    CDetailsField field;
    field.id = CObjectID(name);
    field.name = name;
    field.scope = 2;
    if (!record.extras.fields.Contains(field.id) && !record.extras.fields.ContainsName(name))
        record.extras.fields.Add(field);
    record.extras.values.SetValue(field.id, value);
}

void CImageRowsTopic::ReadViewsRow(sql::Result& rows, CImageRecord& record)
{
    sql::Value v[4];
    for (int i = 0; i < 4; ++i)
        rows.GetValue(i, &v[i]);
    // The query delivers the scale before the offsets, but CheckedCrop takes x, y, scale, hence
    // the order 2, 3, 1. A second row for the same view would replace the first.
    record.views[CObjectID(v[0].ToQString())] = CheckedCrop(v[2].ToDouble(), v[3].ToDouble(), v[1].ToDouble(), CropScale());
}

// Called once for each joined row. The rows start from ImageFaceControls with the faces joined on,
// so an image whose faces are known to be none still gives one row.
void CImageRowsTopic::ReadFacesRow(sql::Result& rows, CImageRecord& record)
{
    record.facesPending = false;
    sql::Value v[13];
    for (int i = 0; i < 13; ++i)
        rows.GetValue(i, &v[i]);
    // ImageFaces.ImageID is NULL in that single row without a face; without this test it would be
    // added as a face of zeros.
    if (v[0].IsNull())
        return;
    ImageFace face;
    face.captureX = v[1].ToDouble();
    face.captureY = v[2].ToDouble();
    face.captureWidth = v[3].ToDouble();
    face.captureHeight = v[4].ToDouble();
    ReadLandmarks(v[5].BlobBytes(), face);
    face.pitch = v[6].ToDouble();
    face.yaw = v[7].ToDouble();
    face.roll = v[8].ToDouble();
    face.leftEye = ReadEstimate(v[9]);
    face.rightEye = ReadEstimate(v[10]);
    ReadFaceTemplate(v[11].ToInt(), v[12].IsNull() ? QByteArray() : v[12].BlobBytes(), face);
    record.faces.append(face);
}

void CImageRowsTopic::ReadMarksRow(sql::Result& rows, CImageRecord& record)
{
    BodyMark* targets[3] = {&record.head, &record.feet, &record.navel};
    for (int i = 0; i < 3; ++i) {
        sql::Value v;
        rows.GetValue(i, &v);
        // A stored 0 is a real position and sets hasValue; NULL leaves the mark unset.
        if (!v.IsNull()) {
            targets[i]->hasValue = true;
            targets[i]->value = v.ToDouble();
        }
    }
}

// Fills a record that already has its id: first the main row, then extras, views, faces and marks
// with one statement each. A change in what is read here belongs in LoadRecords and ReadSideRows
// too, so that a record does not depend on which way it was loaded.
void CImageRowsTopic::LoadRecord(CImageRecord& record)
{
    // From the back end's cache, so the next open of the job prepares it no more.
    if (!m_loader || !Server().OwnsStatement(*m_loader))
        m_loader = Document().Statements().Prepare(LoaderText() + "=? ORDER BY Number", 1);
    m_loader->BindValue(0, sql::Value(record.id));
    std::unique_ptr<sql::Result> row = m_loader->Execute();
    // An id without a row leaves the defaults standing, and the side tables are still queried.
    if (row->Next())
        ReadRecordRow(*row, record);
    // Next was called just once, so the result has not been read to its end; it is released before
    // the next statements run.
    row.reset();
    auto extras = Prepare("Extras");
    extras->BindValue(0, sql::Value(record.id));
    std::unique_ptr<sql::Result> rows = extras->Execute();
    while (rows->Next())
        ReadExtrasRow(*rows, record);
    auto views = Prepare("Views");
    views->BindValue(0, sql::Value(record.id));
    rows = views->Execute();
    while (rows->Next())
        ReadViewsRow(*rows, record);
    auto faces = Prepare("Faces");
    faces->BindValue(0, sql::Value(record.id));
    rows = faces->Execute();
    while (rows->Next())
        ReadFacesRow(*rows, record);
    auto marks = Prepare("Marks");
    marks->BindValue(0, sql::Value(record.id));
    rows = marks->Execute();
    if (rows->Next())
        ReadMarksRow(*rows, record);
}

// The same reads as LoadRecord, one statement each for all the ids: the rows of each image
// arrive in the order the single reads give them.
void CImageRowsTopic::LoadRecords(const std::vector<CObjectID>& ids, RecordRows which)
{
    std::map<QString, CImageRecord*> wanted;
    std::vector<CImageRecord> loaded;
    // The records are filled in through pointers into this vector, so nothing may be added to it
    // once the pointers have been taken.
    loaded.reserve(ids.size());
    for (const CObjectID& id : ids) {
        // Ids already cached are left alone, so a record changed in memory is not overwritten by
        // the load. The second test catches an id that occurs twice in the request.
        if (m_records.count(id) || wanted.count(id.Text()))
            continue;
        CImageRecord record;
        record.id = id.Text();
        record.number = -1;
        record.facesPending = true;
        loaded.push_back(std::move(record));
        // A placeholder that marks the id as requested; the address follows when the vector is
        // complete.
        wanted[id.Text()] = nullptr;
    }
    // Without this an empty request would produce "IN ()", which is not valid SQL.
    if (loaded.empty())
        return;
    for (CImageRecord& record : loaded)
        wanted[record.id] = &record;
    // Becomes "(?,?,?)" for three records. The same list serves the main query and the side
    // queries, each binding the ids in the order of the vector.
    QByteArray list = "(";
    for (size_t i = 0; i < loaded.size(); ++i)
        list += i ? ",?" : "?";
    list += ")";
    const int count = int(loaded.size());
    // Runs one query for all the ids and hands each row to the record it belongs to. ReadSideRows
    // receives it as a parameter and uses it for the side tables.
    const RowsReader run = [&](const QByteArray& text, int idColumn, const std::function<void(sql::Result&, CImageRecord&)>& read) {
        // From the back end's cache: the rounds of a merge read the same number of records.
        auto statement = Document().Statements().Prepare(text, count);
        for (int i = 0; i < count; ++i)
            statement->BindValue(i, sql::Value(loaded[size_t(i)].id));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        // A negative column counts from the end: -1 in a row of 60 columns is column 59. The
        // detail columns vary in number from job to job, so the id could not be given a fixed
        // position from the front.
        const int column = idColumn < 0 ? rows->GetColumnCount() + idColumn : idColumn;
        sql::Value id;
        while (rows->Next()) {
            rows->GetValue(column, &id);
            // Rows are matched by the id's text and not by their place, because the main query
            // sorts by Number. An id without a row simply receives no call.
            auto it = wanted.find(id.ToQString());
            if (it != wanted.end())
                read(*rows, *it->second);
        }
    };
    std::set<QString> seen;
    run(LoaderText(which) + " IN " + list + " ORDER BY Number", -1, [&](sql::Result& row, CImageRecord& record) {
        // The single read takes the first row of an image only.
        if (!seen.insert(record.id).second)
            return;
        ReadRecordRow(row, record);
        // A row just written holds the columns' defaults where its writer put nothing.
        if (which == RecordRows::JustWritten && m_writtenDefaults.empty()) {
            // The whole first row is kept as a pattern, including the values its writer did set;
            // MakeWrittenRecords lays the values of a new row over a copy of it. This happens
            // once, until Clear empties the pattern.
            const int columns = row.GetColumnCount();
            m_writtenDefaults.resize(size_t(columns));
            for (int i = 0; i < columns; ++i)
                row.GetValue(i, &m_writtenDefaults[size_t(i)]);
            // The pattern fits only as long as the details fields are the same, as they determine
            // how many columns stand in front.
            m_writtenDefaultsFields = DetailsFieldsSignature();
        }
    });
    // For rows just written the side tables are not asked, which saves four queries; their records
    // keep facesPending set.
    if (which == RecordRows::All)
        ReadSideRows(list, run);
    for (CImageRecord& record : loaded) {
        // The key is made before the record is moved, because the move takes its id text with it.
        const CObjectID id(record.id);
        // The records enter the cache after all the queries have succeeded, so a failure on the
        // way leaves the cache as it was.
        m_records.emplace(id, std::move(record));
    }
}

namespace {

// One row of values held in memory, read as a statement's result row.
class RowInMemory final : public sql::Result {
public:
    // Holds a reference and not a copy: the vector must outlive this object, and changes made to
    // it show in later reads.
    explicit RowInMemory(const std::vector<sql::Value>& values) : m_values(values) {}
    bool IsValid() const override { return true; }
    int GetAffectedRows() const override { return 0; }
    int GetColumnCount() const override { return int(m_values.size()); }
    // True for the first call and false from then on, as for a result of one row.
    bool Next() override { return !m_read && (m_read = true); }
    bool GetValue(int column, sql::Value* out) override
    {
        // A column out of range reads as NULL and returns false, the same answer as for a stored
        // NULL. The out pointer may be null when only that answer is wanted.
        if (column < 0 || column >= int(m_values.size())) {
            if (out)
                *out = sql::Value();
            return false;
        }
        const sql::Value& v = m_values[size_t(column)];
        if (out)
            *out = v;
        return !v.IsNull();
    }

private:
    const std::vector<sql::Value>& m_values;
    bool m_read = false;
};

} // namespace

// Lists the ids of the fields in their order, so a changed order counts as a change too. The line
// break keeps 1, 27 and 12, 7 apart, which would otherwise both read 127.
QString CImageRowsTopic::DetailsFieldsSignature()
{
    const CDetailsFields& fields = Document().EnsureDetailsSetup().imageFields;
    QString signature;
    for (int i = 0; i < fields.GetCount(); ++i) {
        signature += fields.GetAt(i).id.Text();
        signature += QLatin1Char('\n');
    }
    return signature;
}

// Makes records for rows just inserted without asking the server: the pattern row supplies the
// defaults, the writer's values go over it, and ReadRecordRow interprets the result as if it had
// been read. The records have no id yet; EnterMadeRecords adds it.
bool CImageRowsTopic::MakeWrittenRecords(const std::vector<WrittenColumns>& rows, std::vector<CImageRecord>* records)
{
    const int first = int(m_detailColumns.size());
    // False means that no usable pattern exists, and the output is untouched; the caller then has
    // to load the rows through LoadRecords. The length test makes sure the pattern reaches past
    // the LutBlob column to the one after it.
    if (m_writtenDefaults.empty() || int(m_writtenDefaults.size()) <= first + ColumnLutBlob + 1
        || m_writtenDefaultsFields != DetailsFieldsSignature())
        return false;
    records->clear();
    records->resize(rows.size());
    // The row's id column stays the default's: the reader takes the id from the record alone.
    std::vector<sql::Value> values = m_writtenDefaults;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Its columns are numbered like those in ReadRecordRow, from the first fixed one: with 8
        // detail columns, the value for column 10 goes to index 18.
        const WrittenColumns& written = rows[i];
        for (const auto& column : written.values)
            values[size_t(first + column.first)] = column.second;
        CImageRecord& record = (*records)[i];
        record.number = -1;
        record.facesPending = true;
        RowInMemory row(values);
        row.Next();
        ReadRecordRow(row, record);
        // Puts the defaults back, since one working row serves all the records. Otherwise a
        // rotation given for the first row would also appear in a second row that gives none.
        for (const auto& column : written.values)
            values[size_t(first + column.first)] = m_writtenDefaults[size_t(first + column.first)];
    }
    return true;
}

// Pairs ids and records by position, so both must be in the order of insertion; when the lengths
// differ, the surplus is ignored. The records taken are moved from, and the caller should not read
// them afterwards.
void CImageRowsTopic::EnterMadeRecords(const std::vector<CObjectID>& ids, std::vector<CImageRecord>& records)
{
    for (size_t i = 0; i < ids.size() && i < records.size(); ++i) {
        // A record already cached under the id wins, and the made one is left unused.
        if (m_records.count(ids[i]))
            continue;
        records[i].id = ids[i].Text();
        m_records.emplace(ids[i], std::move(records[i]));
    }
}

// Reads for many images what LoadRecord reads one by one, apart from the main row. Each query
// names the image's id last, because the reader functions expect their own columns from 0 on.
void CImageRowsTopic::ReadSideRows(const QByteArray& list, const RowsReader& run)
{
    run("SELECT FieldID,FieldName,TextValue,IntegerValue,FloatValue,DateValue,BlobValue,ImageID FROM ImageExtras WHERE "
        "ImageID IN " + list + " ORDER BY ImageID,ImageExtraID",
        -1, [&](sql::Result& rows, CImageRecord& record) { ReadExtrasRow(rows, record); });
    run("SELECT ImageViewID,Scale,CropX,CropY,ImageID FROM ImageViews WHERE ImageID IN " + list + " ORDER BY ImageID,ImageViewID",
        -1, [&](sql::Result& rows, CImageRecord& record) { ReadViewsRow(rows, record); });
    // The id is selected twice for a reason: ImageFaces.ImageID at the front is NULL when there
    // are no faces, which ReadFacesRow tests, while the one from ImageFaceControls at the end
    // always names the image.
    run("SELECT ImageFaces.ImageID,CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,PitchAngle,YawAngle,RollAngle,"
        "LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue,ImageFaceControls.ImageID FROM ImageFaceControls LEFT "
        "JOIN ImageFaces USING (ImageID) WHERE ImageFaceControls.ImageID IN " + list + " ORDER BY ImageFaceControls.ImageID,FaceIndex",
        -1, [&](sql::Result& rows, CImageRecord& record) { ReadFacesRow(rows, record); });
    // Keeps to one row of marks for each image, as the single read does.
    std::set<QString> marked;
    run("SELECT Head,Feet,Navel,ImageID FROM ImageMarks WHERE ImageID IN " + list, -1, [&](sql::Result& rows, CImageRecord& record) {
        if (marked.insert(record.id).second)
            ReadMarksRow(rows, record);
    });
}

// Gives the ordered ids of one type in the open job and reads them again only while the entry is
// stale. Code that changes numbers or types in the database must update the list or mark it stale.
ImageTypeList& CImageRowsTopic::TypeList(int type)
{
    ImageTypeList& entry = m_typeLists[type];
    if (!entry.stale)
        return entry;
    // An earlier read may have filled the list before it failed, and AppendNew does not test for
    // duplicates, so the reading starts from an empty list.
    entry.list.Clear();
    auto statement = Prepare("TypeList");
    statement->BindValue(0, sql::Value(std::int32_t(Document().GetOpenJobID())));
    statement->BindValue(1, sql::Value(std::int16_t(type)));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    entry.list.Reserve(rows->RowCount());
    // The ids are the rows' keys, each once.
    while (rows->Next())
        entry.list.AppendNew(ReadId(*rows, 0));
    // Cleared after the last row, so an exception during the reading leaves the entry stale and
    // the next call tries again.
    entry.stale = false;
    return entry;
}

// Answers from the cache or asks for the single column, without loading the full record. An id
// without a row gets type 0, which is remembered too.
int CImageRowsTopic::Type(const CObjectID& id)
{
    auto it = m_types.find(id);
    if (it != m_types.end())
        return it->second;
    auto statement = Prepare("Type");
    statement->BindValue(0, sql::Value(id.Text()));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    int type = 0;
    if (rows->Next()) {
        sql::Value v;
        rows->GetValue(0, &v);
        type = v.ToInt();
    }
    SetType(id, type);
    return type;
}

// Keeps the two maps mirror images of each other. The old entry goes first: an image changing from
// type 1 to type 2 would otherwise remain in the set of type 1 as well.
void CImageRowsTopic::SetType(const CObjectID& id, int type)
{
    ForgetType(id);
    m_types[id] = type;
    m_idsByType[type].insert(id);
}

void CImageRowsTopic::ForgetType(const CObjectID& id)
{
    auto it = m_types.find(id);
    if (it == m_types.end())
        return;
    // The set is corrected first, since the entry erased next is what tells which type's set holds
    // the id.
    m_idsByType[it->second].erase(id);
    m_types.erase(it);
}

// Creates the cache of a kind on its first use. Renditions in it are found by the image's id text,
// which ForgetKeyed relies on.
CChromaKeyCache& CImageRowsTopic::ChromaKeyCache(int kind)
{
    std::unique_ptr<CChromaKeyCache>& cache = m_keyed[kind];
    if (!cache)
        cache = std::make_unique<CChromaKeyCache>(32);
    return *cache;
}

// Lists a kind from its first use on, even when its cache is empty, since ForgetAllKeyed empties
// the caches and keeps them.
std::vector<int> CImageRowsTopic::ChromaKeyCacheKinds() const
{
    std::vector<int> kinds;
    for (const auto& entry : m_keyed)
        kinds.push_back(entry.first);
    return kinds;
}

// Drops the image's renditions of each kind, as a change to the image makes them all outdated at
// once.
void CImageRowsTopic::ForgetKeyed(const CObjectID& id)
{
    for (auto& entry : m_keyed)
        if (entry.second->Contains(id.Text()))
            entry.second->Remove(id.Text());
}

// The cache objects themselves stay, so a reference obtained from ChromaKeyCache remains usable.
void CImageRowsTopic::ForgetAllKeyed()
{
    for (auto& entry : m_keyed)
        entry.second->RemoveAll();
}

// Drops what is cached about one image, so that the next request reads it from the database; a
// reference from Record to it is invalid afterwards. The ordered type lists are not touched here,
// so after a deletion the id has to be taken out of them separately.
void CImageRowsTopic::ForgetImage(const CObjectID& id)
{
    m_records.erase(id);
    ForgetType(id);
    maskIds.erase(id);
    backgroundIds.erase(id);
    poses.erase(id);
    ForgetKeyed(id);
}
