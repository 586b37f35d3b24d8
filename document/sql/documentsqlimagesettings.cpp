// The database back end's image settings: crops and views, colour correction, chroma key,
// rotation and marks (written at once or through the deferred write), the status flags and the
// preference, the default kind, the mask and background links, view sets, poses, the primary
// mark, retouch records and the check of an image's file.
#include "document/sql/documentsql.h"
#include "zorimage/bitmapcodec.h"

#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/documentevents.h"
#include "document/imagesource.h"
#include "model/chromakeysettings.h"
#include "document/qwf/matchtable.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/imagestopic.h"
#include "document/sql/matchestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace {

// Each entry gives the group, the name, the SQL and the number of parameters. That number has to
// match the values the setter binds, with ?:5 standing for five placeholders. Binding goes by
// position, so reordering columns here means reordering the BindValue calls too. SetCrop and
// SetView take the scale before the offsets, unlike the x, y, scale order in which this code
// builds a CropScale.
const sql::StatementRegistration kDocumentsqlimagesettingsStatements{
    {"imagesettings", "SetCrop", "UPDATE Images SET Scale=?,CropX=?,CropY=? WHERE ImageID=?", 4},
    {"imagesettings", "DeleteView", "DELETE FROM ImageViews WHERE ImageViewID=? AND ImageID=?", 2},
    {"imagesettings", "SetView",
     "INSERT INTO ImageViews (ImageViewID,ImageID,Scale,CropX,CropY) VALUES (?:5) ON DUPLICATE KEY UPDATE "
     "Scale=VALUES(Scale),CropX=VALUES(CropX),CropY=VALUES(CropY)",
     5},
    {"imagesettings", "SetCorrection",
     "UPDATE Images SET CcRed=?,CcGreen=?,CcBlue=?,CcIntensity=?,CcContrast=?,CcSaturation=? WHERE ImageID=?", 7},
    {"imagesettings", "DeleteChromaKey", "DELETE FROM ImageChromaKeys WHERE ImageID=?", 1},
    {"imagesettings", "SetChromaKey",
     "INSERT INTO ImageChromaKeys (ImageID,IsOn,Profile,Opaque,Garbage) VALUES (?:5) ON DUPLICATE KEY UPDATE "
     "IsOn=VALUES(IsOn),Profile=VALUES(Profile),Opaque=VALUES(Opaque),Garbage=VALUES(Garbage)",
     5},
    {"imagesettings", "SetRotate", "UPDATE Images SET Rotate=? WHERE ImageID=?", 2},
    {"imagesettings", "SetMarks",
     "INSERT INTO ImageMarks (ImageID,Head,Feet,Navel) VALUES (?:4) ON DUPLICATE KEY UPDATE "
     "Head=VALUES(Head),Feet=VALUES(Feet),Navel=VALUES(Navel)",
     4},
    {"imagesettings", "SetOff", "UPDATE Images SET IsOff=? WHERE ImageID=?", 2},
    {"imagesettings", "SetTagged", "UPDATE Images SET IsTagged=? WHERE ImageID=?", 2},
    {"imagesettings", "SetInLab", "UPDATE Images SET IsInLab=? WHERE ImageID=?", 2},
    {"imagesettings", "SetMaskOn", "UPDATE Images SET MaskOn=? WHERE ImageID=?", 2},
    {"imagesettings", "SetBackgroundOn", "UPDATE Images SET BackgroundOn=? WHERE ImageID=?", 2},
    {"imagesettings", "SetPreference", "UPDATE Images SET Preference=? WHERE ImageID=?", 2},
    {"imagesettings", "SetDefaultKind", "UPDATE Images SET DefaultKind=? WHERE ImageID=?", 2},
    {"imagesettings", "SetMaskID", "UPDATE Images SET MaskID=? WHERE ImageID=?", 2},
    {"imagesettings", "SetBackgroundID", "UPDATE Images SET BackgroundID=? WHERE ImageID=?", 2},
    {"imagesettings", "ClearBackground", "UPDATE Images SET BackgroundID=NULL WHERE ImageID=?", 1},
    {"imagesettings", "AddViewSet",
     "INSERT INTO ImageViewSets (JobID,Code,ImageViewKey) VALUES (?,?,RandomUserKey()) ON DUPLICATE KEY UPDATE "
     "ImageViewID=LAST_INSERT_ID(ImageViewID),Code=VALUES(Code)",
     2},
    {"imagesettings", "LastId", "SELECT LAST_INSERT_ID()", 0},
    {"imagesettings", "SetViewSetCode", "UPDATE ImageViewSets SET Code=? WHERE ImageViewID=?", 2},
    {"imagesettings", "DeleteViewSet", "DELETE FROM ImageViewSets WHERE ImageViewID=?", 1},
    {"imagesettings", "SubjectPose",
     "INSERT INTO ImagePoses (ImageID,SubjectID,Pose) VALUES (?:3) ON DUPLICATE KEY UPDATE "
     "ImageID=VALUES(ImageID),SubjectID=VALUES(SubjectID),FamilyID=NULL,FolderID=NULL",
     3},
    {"imagesettings", "FamilyPose",
     "INSERT INTO ImagePoses (ImageID,FamilyID,Pose) VALUES (?:3) ON DUPLICATE KEY UPDATE "
     "ImageID=VALUES(ImageID),FamilyID=VALUES(FamilyID),SubjectID=NULL,FolderID=NULL",
     3},
    {"imagesettings", "FolderPose",
     "INSERT INTO ImagePoses (ImageID,FolderID,Pose) VALUES (?:3) ON DUPLICATE KEY UPDATE "
     "ImageID=VALUES(ImageID),FolderID=VALUES(FolderID),SubjectID=NULL,FamilyID=NULL",
     3},
    {"imagesettings", "ClearPose", "DELETE FROM ImagePoses WHERE ImageID=?", 1},
    {"imagesettings", "SetOrientation",
     "UPDATE Images SET Orientation=?,FlipVertical=?,FlipHorizontal=? WHERE ImageID=?", 4},
    {"imagesettings", "DeleteFaceControls", "DELETE FROM ImageFaceControls WHERE ImageID=?", 1},
    {"imagesettings", "AddRetouch",
     "INSERT INTO ImageRetouches (ImageID,RetouchedAt,RetouchedBy) VALUES (?,CURRENT_TIMESTAMP(),?)", 2},
};

// The name must be one registered in the table above under the "imagesettings" group. Every setter
// here that writes SQL gets its statement this way, so a renamed entry must also be renamed where
// it is passed as a string.
std::shared_ptr<sql::PreparedStmt> Statement(sql::StatementCache& cache, const char* name)
{
    return cache.Prepare(sql::FindStatement("imagesettings", name));
}

// Used for image, view set, link and owner ids alike. An empty id is bound as NULL, which clears a
// link column when it is the value being set. In a WHERE clause, comparing with NULL matches no
// row, so a write for an empty id changes nothing.
void BindImage(sql::PreparedStmt& statement, int index, const CObjectID& image)
{
    statement.BindValue(index, sql::Value(image.Text()), !image.IsEmpty());
}

// Five integers per sample, each with a leading blank.
QByteArray FormatSamples(const QList<ChromaKeySample>& samples)
{
    return FormatChromaKeySamples(samples);
}

// The list step of a crop: the sum kept only when, rounded, it lies within the crop's ranges.
CropScale ShiftedCrop(const CropScale& own, const CropScale& delta)
{
    // Offsets add while the scale multiplies: an own crop of x 0.10 and scale 1.20 with a delta of
    // x 0.05 and scale 1.10 gives x 0.15 and scale 1.32. Rounding comes before the range test, so
    // a sum that is only a rounding error past a limit still passes.
    const double x = RoundToHundredths(own.x + delta.x);
    const double y = RoundToHundredths(own.y + delta.y);
    const double scale = RoundToHundredths(own.scale * delta.scale);
    if (scale < CropScale::MinScale || scale > CropScale::MaxScale || x < CropScale::MinOffset ||
        x > CropScale::MaxOffset || y < CropScale::MinOffset || y > CropScale::MaxOffset)
        return own;
    // Copying the own crop first keeps its trim setting, because the delta contributes only x, y
    // and scale.
    CropScale crop(own);
    crop.x = x;
    crop.y = y;
    crop.scale = scale;
    return crop;
}

// The correction constructor's rule: all six kept in range, else each clamped to its range.
ColorCorrection CheckedCorrection(const ColorCorrection& c)
{
    // The ranges are not all alike: contrast runs from -20 to 20 and saturation from -20 to 40,
    // while the other four run from -40 to 40. A contrast of 15 raised by 10 gives 25 and is
    // clamped to 20, and the five other values stay as they are if in range.
    const auto in = [](int v, int low, int high) { return v >= low && v <= high; };
    if (in(c.red, -40, 40) && in(c.green, -40, 40) && in(c.blue, -40, 40) && in(c.intensity, -40, 40) &&
        in(c.contrast, -20, 20) && in(c.saturation, -20, 40))
        return c;
    ColorCorrection clamped;
    clamped.red = qBound(-40, c.red, 40);
    clamped.green = qBound(-40, c.green, 40);
    clamped.blue = qBound(-40, c.blue, 40);
    clamped.intensity = qBound(-40, c.intensity, 40);
    clamped.contrast = qBound(-20, c.contrast, 20);
    clamped.saturation = qBound(-20, c.saturation, 40);
    return clamped;
}

} // namespace

// Events of the deferrable setters go through here and are dropped while m_flushingEdits is set.
// The flag, link, pose and orientation methods call RaiseEvent directly, so their events are not
// held back by it.
void CTheDocumentSQL::RaiseImmediateEvent(Event& event)
{
    if (!m_flushingEdits)
        RaiseEvent(event);
}

// The deferrable setters: on the deferred path the pending entry takes the value; on both paths
// the record follows, then the chroma-key caches, then the event (its flag tells which path).

void CTheDocumentSQL::SetImageCrop(const CObjectID& image, const CropScale& crop, const CObjectID& viewSet)
{
    if (!viewSet.IsEmpty()) {
        // An absolute crop in a view set is kept relative to the image's own crop.
        const CropScale own = GetImageView(image, CObjectID());
        // With an own crop of x 0.10 and scale 2.0, an absolute crop of x 0.25 and scale 3.0 is
        // kept as x 0.15 and scale 1.5. The division relies on the own scale not being zero.
        // SetImageView does not come back here for a view set that is not empty, so the two
        // methods cannot call each other endlessly.
        SetImageView(image, viewSet, CropScale(crop.x - own.x, crop.y - own.y, crop.scale / own.scale));
        return;
    }
    // Read once, so that the choice of path and the flag carried by the event agree.
    const bool deferred = m_deferWrites;
    if (deferred) {
        // The lookup creates the entry on first use. The dirty bits are combined with OR, so one
        // entry can gather several kinds of edit to an image, and a later crop simply replaces an
        // earlier one that is still waiting.
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::Crop;
        edit.crop = crop;
        ScheduleDeferredFlush();
    } else {
        auto statement = Statement(*m_statements, "SetCrop");
        statement->BindValue(0, sql::Value(crop.scale));
        statement->BindValue(1, sql::Value(crop.x));
        statement->BindValue(2, sql::Value(crop.y));
        BindImage(*statement, 3, image);
        statement->Execute();
    }
    // The record is changed only after the statement has run, so if the write throws, neither the
    // record nor the listeners see the new crop. On the deferred path the record runs ahead of the
    // database until the flush.
    GetImageRecordPtr(image).crop = crop;
    ImageCropScaleChangeEvent event(image, -1, deferred, CObjectID());
    RaiseImmediateEvent(event);
}

// The crop passed in is a step applied to each image's own crop, not a value to set. An image
// whose step is refused still goes through SetImageCrop with its old crop, so it is written and
// announced like the others.
void CTheDocumentSQL::SetImagesCrop(const CObjectIDList& images, const CropScale& crop)
{
    for (const CObjectID& image : images)
        SetImageCrop(image, ShiftedCrop(GetImageView(image, CObjectID()), crop), CObjectID());
}

// The crop here is relative to the image's own crop, whereas SetImageCrop takes an absolute one
// and converts it before calling this. An empty view set means the image's own crop and goes to
// SetImageCrop, which then stores it directly.
void CTheDocumentSQL::SetImageView(const CObjectID& image, const CObjectID& viewSet, const CropScale& crop)
{
    if (viewSet.IsEmpty()) {
        SetImageCrop(image, crop, CObjectID());
        return;
    }
    const bool deferred = m_deferWrites;
    if (deferred) {
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::Views;
        // Pending views are kept per view set, so edits to different sets of the same image wait
        // side by side and only a second edit to the same set replaces the first.
        edit.views[viewSet] = crop;
        ScheduleDeferredFlush();
    } else if (crop.x == 0.0 && crop.y == 0.0 && crop.scale == 1.0 && !crop.trimOn) {
        // A crop of offset 0, 0 and scale 1 with trim off changes nothing relative to the own
        // crop, so its row is removed instead of stored. SetImageCrop arrives at these values when
        // the absolute crop equals the own one, as the differences are then 0 and the quotient is
        // 1. The comparison is exact, so an offset of 0.01 is still stored.
        auto statement = Statement(*m_statements, "DeleteView");
        BindImage(*statement, 0, viewSet);
        BindImage(*statement, 1, image);
        statement->Execute();
    } else {
        auto statement = Statement(*m_statements, "SetView");
        BindImage(*statement, 0, viewSet);
        BindImage(*statement, 1, image);
        statement->BindValue(2, sql::Value(crop.scale));
        statement->BindValue(3, sql::Value(crop.x));
        statement->BindValue(4, sql::Value(crop.y));
        statement->Execute();
    }
    // A neutral crop is also kept in the record as an entry, although its database row is gone.
    GetImageRecordPtr(image).views[viewSet] = crop;
    // A view change raises two events, both carrying the view set. A change to the own crop raises
    // only the second kind, with an empty view set, which is how listeners can tell them apart.
    ImageViewChangeEvent view(image, -1, deferred, viewSet);
    RaiseImmediateEvent(view);
    ImageCropScaleChangeEvent changed(image, -1, deferred, viewSet);
    RaiseImmediateEvent(changed);
}

// Both forms change the images' own crops.
void CTheDocumentSQL::SetImagesView(const CObjectIDList& images, const CObjectID&, const CropScale& crop)
{
    SetImagesCrop(images, crop);
}

// The values are stored as given, with no range check. Only the list form below clamps, so a
// caller coming straight here has to keep to the ranges itself.
void CTheDocumentSQL::SetImageColorCorrection(const CObjectID& image, const ColorCorrection& correction)
{
    const bool deferred = m_deferWrites;
    if (deferred) {
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::ColorCorrection;
        edit.correction = correction;
        ScheduleDeferredFlush();
    } else {
        auto statement = Statement(*m_statements, "SetCorrection");
        int i = 0;
        // The order of this list must follow the columns of SetCorrection. After the loop i is 6,
        // which is the index of the image id in the WHERE clause.
        for (std::int32_t value : {correction.red, correction.green, correction.blue, correction.intensity,
                                   correction.contrast, correction.saturation})
            statement->BindValue(i++, sql::Value(value));
        BindImage(*statement, i, image);
        statement->Execute();
    }
    GetImageRecordPtr(image).correction = correction;
    // Each chroma-key cache kind is told of the new correction, on the deferred path as well, so
    // that the caches follow the record and not the delayed database write.
    for (int kind : m_images->ChromaKeyCacheKinds())
        m_images->ChromaKeyCache(kind).UpdateCorrection(image.Text(), correction);
    ImageColorCorrectChangeEvent event(image, -1, deferred);
    RaiseImmediateEvent(event);
}

void CTheDocumentSQL::SetImagesColorCorrection(const CObjectIDList& images, const ColorCorrection& delta)
{
    for (const CObjectID& image : images) {
        // The delta is added to each image's current correction, so images with different settings
        // keep their differences until one of them meets a limit. Red 30 plus 20 gives 50 and is
        // stored as 40, and a later step of -20 then leads to 20, not back to 30.
        ColorCorrection sum = GetImageColorCorrection(image);
        sum.red += delta.red;
        sum.green += delta.green;
        sum.blue += delta.blue;
        sum.intensity += delta.intensity;
        sum.contrast += delta.contrast;
        sum.saturation += delta.saturation;
        SetImageColorCorrection(image, CheckedCorrection(sum));
    }
}

void CTheDocumentSQL::SetImageChromaKey(const CObjectID& image, const CChromaKey& chromaKey)
{
    const bool deferred = m_deferWrites;
    if (deferred) {
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::ChromaKey;
        edit.chromaKey = chromaKey;
        ScheduleDeferredFlush();
    } else {
        // The profile and both sample lists are turned into stored text only when written at once.
        // The pending entry above keeps the key unencoded.
        const QByteArray profile = EncodeStoredText(chromaKey.profile);
        const QByteArray opaque = EncodeStoredText(FormatSamples(chromaKey.opaque));
        const QByteArray garbage = EncodeStoredText(FormatSamples(chromaKey.garbage));
        // A key that is off and has no profile or samples holds no information, so its row is
        // deleted. A key that is off but still has samples keeps its row, which lets it be
        // switched on again with the same settings.
        if (!chromaKey.on && profile.isEmpty() && opaque.isEmpty() && garbage.isEmpty()) {
            auto statement = Statement(*m_statements, "DeleteChromaKey");
            BindImage(*statement, 0, image);
            statement->Execute();
        } else {
            auto statement = Statement(*m_statements, "SetChromaKey");
            BindImage(*statement, 0, image);
            statement->BindValue(1, sql::Value(std::int16_t(chromaKey.on ? 1 : 0)));
            // Empty texts are written as NULL, not as empty strings, and the same holds for the
            // two sample lists below.
            statement->BindValue(2, sql::Value(QString::fromLatin1(profile)), !profile.isEmpty());
            statement->BindValue(3, sql::Value(QString::fromLatin1(opaque)), !opaque.isEmpty());
            statement->BindValue(4, sql::Value(QString::fromLatin1(garbage)), !garbage.isEmpty());
            statement->Execute();
        }
    }
    GetImageRecordPtr(image).chromaKey = chromaKey;
    for (int kind : m_images->ChromaKeyCacheKinds())
        m_images->ChromaKeyCache(kind).UpdateChromaKey(image.Text(), chromaKey);
    ImageChromaKeyChangeEvent event(image, -1, deferred);
    RaiseImmediateEvent(event);
}

// Unlike the crop, correction and rotation lists, this one gives every image the same complete key
// and adds nothing to what an image had.
void CTheDocumentSQL::SetImagesChromaKey(const CObjectIDList& images, const CChromaKey& chromaKey)
{
    for (const CObjectID& image : images)
        SetImageChromaKey(image, chromaKey);
}

void CTheDocumentSQL::SetImageRotate(const CObjectID& image, int rotate)
{
    // The argument is a turn added to the current rotation, not the new rotation. The sum must
    // stay between -899 and 899: 850 plus 60 gives 910, so the call returns with no write and no
    // event, and the image stays at 850.
    const int rotation = GetImageRotate(image) + rotate;
    if (std::abs(rotation) >= 900)
        return;
    const bool deferred = m_deferWrites;
    if (deferred) {
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::Rotation;
        // The pending entry holds the finished sum, not the step, so writing it later needs no
        // further addition.
        edit.rotation = rotation;
        ScheduleDeferredFlush();
    } else {
        auto statement = Statement(*m_statements, "SetRotate");
        statement->BindValue(0, sql::Value(std::int32_t(rotation)));
        BindImage(*statement, 1, image);
        statement->Execute();
    }
    GetImageRecordPtr(image).rotation = rotation;
    for (int kind : m_images->ChromaKeyCacheKinds())
        m_images->ChromaKeyCache(kind).UpdateRotation(image.Text(), rotation);
    ImageRotationChangeEvent event(image, -1, deferred);
    RaiseImmediateEvent(event);
}

// The limit is tested for each image separately, so in a mixed selection some images may turn
// while those near the limit stay as they are.
void CTheDocumentSQL::SetImagesRotate(const CObjectIDList& images, int rotate)
{
    for (const CObjectID& image : images)
        SetImageRotate(image, rotate);
}

void CTheDocumentSQL::SetImageMarks(const CObjectID& image, const ImageMarks& marks)
{
    const bool deferred = m_deferWrites;
    if (deferred) {
        PendingImageEdit& edit = m_pendingEdits[image];
        edit.dirty |= PendingImageEdit::Marks;
        edit.marks = marks;
        ScheduleDeferredFlush();
    } else {
        auto statement = Statement(*m_statements, "SetMarks");
        BindImage(*statement, 0, image);
        int i = 1;
        // A mark without a value is bound as NULL, so passing an unset mark erases the stored one;
        // callers must hand over all three marks even to change one. The order head, feet, navel
        // has to match the SetMarks columns.
        for (const BodyMark& mark : {marks.head, marks.feet, marks.navel})
            statement->BindValue(i++, sql::Value(mark.value), mark.hasValue);
        statement->Execute();
    }
    CImageRecord& record = GetImageRecordPtr(image);
    record.head = marks.head;
    record.feet = marks.feet;
    record.navel = marks.navel;
    ImageMarksChangeEvent event(image, -1, deferred);
    RaiseImmediateEvent(event);
}

// Flags and the preference: nothing happens when the word does not change.

void CTheDocumentSQL::SetImageFlagColumn(const CObjectID& image, const char* statementName, DWORD bit, bool on,
                                         bool statusEvent)
{
    // These writes go to the database at once, whatever m_deferWrites says. The named statement
    // must take the flag first and the image second, and its column must belong to the bit passed
    // in, since nothing here checks that pairing.
    CImageRecord& record = GetImageRecordPtr(image);
    const DWORD flags = on ? (record.flags | bit) : (record.flags & ~bit);
    if (flags == record.flags)
        return;
    auto statement = Statement(*m_statements, statementName);
    statement->BindValue(0, sql::Value(std::int16_t(on ? 1 : 0)));
    BindImage(*statement, 1, image);
    statement->Execute();
    // The record is looked up again after the statement has run, so the code does not depend on
    // the earlier reference still being valid.
    GetImageRecordPtr(image).flags = flags;
    const int position = GetImageIndex(image);
    // Off, tagged and in-lab ask for the status event, while the mask and background switches ask
    // for the general change event.
    if (statusEvent) {
        ImageStatusEvent event(image, position);
        RaiseEvent(event);
    } else {
        ImageChangedEvent event(image, position);
        RaiseEvent(event);
    }
}

void CTheDocumentSQL::SetImageOff(const CObjectID& image, bool on)
{
    SetImageFlagColumn(image, "SetOff", ImageRecordOff, on, true);
}

void CTheDocumentSQL::SetImageTagged(const CObjectID& image, bool on)
{
    SetImageFlagColumn(image, "SetTagged", ImageRecordTagged, on, true);
}

void CTheDocumentSQL::SetImageInLab(const CObjectID& image, bool on)
{
    SetImageFlagColumn(image, "SetInLab", ImageRecordInLab, on, true);
}

void CTheDocumentSQL::SetImageMaskOn(const CObjectID& image, bool on)
{
    SetImageFlagColumn(image, "SetMaskOn", ImageRecordMaskOn, on, false);
}

void CTheDocumentSQL::SetImageBackgroundOn(const CObjectID& image, bool on)
{
    SetImageFlagColumn(image, "SetBackgroundOn", ImageRecordBackgroundOn, on, false);
}

void CTheDocumentSQL::SetImagePreference(const CObjectID& image, int preference)
{
    CImageRecord& record = GetImageRecordPtr(image);
    // The preference takes two bits of the flag word starting at bit 4: 2 becomes 0x20 and 3
    // becomes 0x30. The old bits are cleared first, otherwise going from 1 to 2 would leave 3.
    const DWORD flags = (record.flags & ~DWORD(ImageRecordPreference)) | (DWORD(preference & 3) << 4);
    if (flags == record.flags)
        return;
    auto statement = Statement(*m_statements, "SetPreference");
    statement->BindValue(0, sql::Value(std::int16_t(preference)));
    BindImage(*statement, 1, image);
    statement->Execute();
    GetImageRecordPtr(image).flags = flags;
    ImageStatusEvent event(image, GetImageIndex(image));
    RaiseEvent(event);
}

void CTheDocumentSQL::SetImagePreference0(const CObjectID& image)
{
    SetImagePreference(image, 0);
}

void CTheDocumentSQL::SetImagePreference1(const CObjectID& image)
{
    SetImagePreference(image, 1);
}

void CTheDocumentSQL::SetImagePreference2(const CObjectID& image)
{
    SetImagePreference(image, 2);
}

void CTheDocumentSQL::SetImagePreference3(const CObjectID& image)
{
    SetImagePreference(image, 3);
}

// Links and the default kind: written without comparing with the stored value.

void CTheDocumentSQL::SetImageDefaultKind(const CObjectID& image, int kind)
{
    auto statement = Statement(*m_statements, "SetDefaultKind");
    // Kind 0 means no default and is stored as NULL, while the record keeps the plain 0.
    statement->BindValue(0, sql::Value(std::int32_t(kind)), kind != 0);
    BindImage(*statement, 1, image);
    statement->Execute();
    GetImageRecordPtr(image).defaultKind = kind;
    ImageChangedEvent event(image, GetImageIndex(image));
    RaiseEvent(event);
}

// The statement name and the mask argument must speak of the same link, because one picks the
// column and the other the cached map. An empty link writes NULL and leaves an empty id in the
// map, which is how ClearImageMask works.
void CTheDocumentSQL::SetImageLink(const CObjectID& image, const char* statementName, bool mask, const CObjectID& link)
{
    auto statement = Statement(*m_statements, statementName);
    BindImage(*statement, 0, link);
    BindImage(*statement, 1, image);
    statement->Execute();
    (mask ? m_images->maskIds : m_images->backgroundIds)[image] = link;
    ImageChangedEvent event(image, GetImageIndex(image));
    RaiseEvent(event);
}

void CTheDocumentSQL::SetImageMaskID(const CObjectID& image, const CObjectID& mask)
{
    SetImageLink(image, "SetMaskID", true, mask);
}

void CTheDocumentSQL::ClearImageMask(const CObjectID& image)
{
    SetImageLink(image, "SetMaskID", true, CObjectID());
}

void CTheDocumentSQL::SetImageBackgroundID(const CObjectID& image, const CObjectID& background)
{
    SetImageLink(image, "SetBackgroundID", false, background);
}

void CTheDocumentSQL::ClearImageBackground(const CObjectID& image)
{
    auto statement = Statement(*m_statements, "ClearBackground");
    BindImage(*statement, 0, image);
    statement->Execute();
    m_images->backgroundIds[image] = CObjectID();
    ImageChangedEvent event(image, GetImageIndex(image));
    RaiseEvent(event);
}

// View sets.

CObjectID CTheDocumentSQL::AddImageViewSet(const QString& code)
{
    auto statement = Statement(*m_statements, "AddViewSet");
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(code.isNull() ? QStringLiteral("") : code));
    statement->Execute();
    // On a duplicate key, AddViewSet passes the existing row's id through LAST_INSERT_ID, so this
    // query returns a usable id for both a new and an already present view set. The value belongs
    // to the connection, so no other insert may run on it between the two statements.
    const CObjectID id(Statement(*m_statements, "LastId")->Execute()->GetSingleValue().ToQString());
    // The cached list is emptied and marked stale instead of being patched, and this happens
    // before the event so that listeners do not find the old list. Changing a code and deleting a
    // set do the same.
    m_images->viewSets.clear();
    m_images->viewSetsStale = true;
    ImageViewsChangeEvent event;
    RaiseEvent(event);
    return id;
}

void CTheDocumentSQL::SetImageViewSetCode(const CObjectID& viewSet, const QString& code)
{
    auto statement = Statement(*m_statements, "SetViewSetCode");
    statement->BindValue(0, sql::Value(code.isNull() ? QStringLiteral("") : code));
    BindImage(*statement, 1, viewSet);
    statement->Execute();
    m_images->viewSets.clear();
    m_images->viewSetsStale = true;
    ImageViewsChangeEvent event;
    RaiseEvent(event);
}

void CTheDocumentSQL::DeleteImageViewSet(const CObjectID& viewSet)
{
    auto statement = Statement(*m_statements, "DeleteViewSet");
    BindImage(*statement, 0, viewSet);
    statement->Execute();
    m_images->viewSets.clear();
    m_images->viewSetsStale = true;
    ImageViewsChangeEvent event;
    RaiseEvent(event);
}

// Poses: one image per owner and pose; a row taken over from another owner keeps only the new one.

void CTheDocumentSQL::SetImagePose(const CObjectID& image, const QString& pose)
{
    if (pose.isEmpty())
        return;
    // The owner comes from the image's match, so an image not matched to a subject, family or
    // folder leaves by the default case with nothing written.
    const CImageMatchRecord owner = m_matches->Record(image);
    const char* statementName = nullptr;
    CObjectID previous;
    switch (owner.kind) {
    case MatchSubject:
        statementName = "SubjectPose";
        // The image now holding this pose has to be found before the insert, since afterwards the
        // lookup could no longer name the one that is losing it.
        previous = GetSubjectImageByPose(owner.target, pose);
        break;
    case MatchFamily:
        statementName = "FamilyPose";
        previous = GetFamilyImageByPose(owner.target, pose);
        break;
    case MatchFolder:
        statementName = "FolderPose";
        previous = GetFolderImageByPose(owner.target, pose);
        break;
    default:
        return;
    }
    auto statement = Statement(*m_statements, statementName);
    BindImage(*statement, 0, image);
    BindImage(*statement, 1, owner.target);
    statement->BindValue(2, sql::Value(pose));
    statement->Execute();
    // All three lists are dropped, not just the one for this kind of owner, because the row may
    // have belonged to another kind before and the statement clears those columns.
    for (CImageRowsTopic::PoseList* list : {&m_images->subjectPoses, &m_images->familyPoses, &m_images->folderPoses}) {
        list->poses.clear();
        list->stale = true;
    }
    m_images->poses.erase(previous);
    m_images->poses.erase(image);
    // The former holder gets its own event only if there was one and it is a different image.
    // Setting the same pose again on the same image therefore raises one event, not two.
    if (!previous.IsEmpty() && previous.Text() != image.Text()) {
        MatchChangedEvent before(previous);
        RaiseEvent(before);
    }
    MatchChangedEvent changed(image);
    RaiseEvent(changed);
}

void CTheDocumentSQL::ClearImagePose(const CObjectID& image)
{
    auto statement = Statement(*m_statements, "ClearPose");
    BindImage(*statement, 0, image);
    statement->Execute();
    // The owner is not looked up here, so the lists of all three kinds are dropped.
    for (CImageRowsTopic::PoseList* list : {&m_images->subjectPoses, &m_images->familyPoses, &m_images->folderPoses}) {
        list->poses.clear();
        list->stale = true;
    }
    m_images->poses.erase(image);
    MatchChangedEvent changed(image);
    RaiseEvent(changed);
}

// The other images matched to the same target lose the mark first.
void CTheDocumentSQL::SetImagePrimary(const CObjectID& image)
{
    const CImageMatchRecord owner = m_matches->Record(image);
    if (owner.kind != MatchFolder && owner.kind != MatchSubject && owner.kind != MatchFamily)
        return;
    // The list may contain the image itself, which the loop skips. Clearing before setting means
    // that two images of one target are not both primary in between.
    const CObjectIDList others = SortedMatches(owner.kind, owner.target);
    for (const CObjectID& other : others)
        if (other.Text() != image.Text())
            SetMatchPrimary(other, false);
    SetMatchPrimary(image, true);
}

void CTheDocumentSQL::AddImageRetouch(const CObjectID& image, const QString&)
{
    auto statement = Statement(*m_statements, "AddRetouch");
    BindImage(*statement, 0, image);
    statement->BindValue(1, sql::Value(GetUserAtComputer()));
    statement->Execute();
    ImageRetouchedEvent event(image, GetImageIndex(image));
    RaiseEvent(event);
}

// The stored thumbnail turns with the image, in one transaction with the row; the faces were found
// on the picture before it turned, so they are found again. Any failure rolls the transaction
// back and reaches the caller before the cache or the views hear of the turn.
void CTheDocumentSQL::SetImageOrientation(const CObjectID& image, const ImageOrientation& turn)
{
    // Loaded before the transaction starts. An image without a thumbnail can still be turned; only
    // the row and the faces are then changed.
    ComPtr<zorImage::IBitmap> thumbnail = LoadRendition(image, ImageKindOriginal, false);
    ImageOrientation orientation = ImageOrientation::Combine(GetImageRecordPtr(image).orientation, turn);
    // Brings the quarter turns into 0 to 3. The remainder of a negative number is negative in C++,
    // hence the added 4: -1 becomes 3, and 5 becomes 1.
    orientation.orientation = ((orientation.orientation % 4) + 4) % 4;
    if (thumbnail) {
        CImageProcessing rotate;
        // The thumbnail gets only the new turn, not the combined orientation, because the stored
        // picture already shows the earlier turns.
        rotate.orientation = turn;
        ApplyImageProcessing(thumbnail.Get(), rotate);
    }
    sql::RunTransaction(Server(), [&] {
        auto update = Statement(*m_statements, "SetOrientation");
        update->BindValue(0, sql::Value(std::int16_t(orientation.orientation)));
        update->BindValue(1, sql::Value(std::int16_t(orientation.flipVertical ? 1 : 0)));
        update->BindValue(2, sql::Value(std::int16_t(orientation.flipHorizontal ? 1 : 0)));
        BindImage(*update, 3, image);
        update->Execute();
        // StoreThumbnail reports failure by its result, which alone would let the transaction
        // commit. The exception turns it into a rollback, so the row cannot say turned while the
        // thumbnail is not.
        if (thumbnail && !StoreThumbnail(image, ImageKindOriginal, thumbnail.Get()))
            throw CMyException(E_FAIL, QStringLiteral("The turned thumbnail of image %1 could not be stored").arg(image.Text()));
        auto faces = Statement(*m_statements, "DeleteFaceControls");
        BindImage(*faces, 0, image);
        faces->Execute();
    });
    CImageRecord& record = GetImageRecordPtr(image);
    record.orientation = orientation;
    record.flags |= ImageRecordProcessing;
    // The faces are emptied in memory to match the rows deleted above, and the pending flag marks
    // them as still to be found.
    record.faces.clear();
    record.facesPending = true;
    m_images->ForgetKeyed(image);
    ImageChangedEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
    ImageFaceChangeEvent faces(image, -1, false);
    RaiseEvent(faces);
}

// Answers 1 for an image marked empty. That is a success code different from S_OK, so SUCCEEDED
// accepts it and only a comparison with S_OK tells it apart.
HRESULT CTheDocumentSQL::CheckImageFile(const CObjectID& image)
{
    if (GetImageRecordPtr(image).flags & ImageRecordEmpty)
        return 1;
    if (IsImageThumbnailMissing(image, ImageKindOriginal)) {
        const QString path = GetImageFullPath(image, ImageKindOriginal);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return E_CANNOT_FIND_IMAGE_FILE;
        QImageReader reader(path);
        // canRead looks at whether the file can be read without decoding the whole picture, so
        // damage further in may go unnoticed. Drawing formats are refused even when Qt could read
        // them.
        return reader.canRead() && !zorImage::codec::IsDrawingFormat(reader.format()) ? S_OK : E_CANNOT_OPEN_IMAGE_FILE;
    }
    // When a thumbnail exists the result depends on whether the rendition loads, and failure is
    // reported as a file not found, not as one that cannot be opened.
    return LoadRendition(image, ImageKindOriginal, true) ? S_OK : E_CANNOT_FIND_IMAGE_FILE;
}
