// The database back end's image reads: every answer comes from the cached image record, the
// per-type id lists or the small per-image caches of the images topic.
#include "document/sql/documentsql.h"

#include "core/filenameparts.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/imagesource.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/imagestopic.h"
#include "document/sql/newkeys_p.h"
#include "platform/ui/userinterface.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <stdexcept>

namespace {

// Answers questions about images, mostly from caches held in m_images: one record per image, one
// ordered id list per type, and small maps for links, poses and view sets that are filled when
// first asked. The const methods fill these caches too, so a read can run a statement. Searches by
// GID, key or name, the job of an image and its retouches are not cached and go to the database on
// each call. Writers in the other files patch or erase the same records, so the answers here
// depend on their doing so. SetImageKey and SetTypePreviewSize are the changes made here.
std::shared_ptr<sql::PreparedStmt> ImagesStatement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, name));
}

// An image's mask or background link: from links when held there, else read by the statement
// and held.
CObjectID LinkOf(const CTheDocumentSQL& backEnd, std::map<CObjectID, CObjectID, ObjectIDOrder>& links,
                 const char* statementName, const CObjectID& image)
{
    // The answer is held whatever it is, so an image without a link costs one statement and not
    // one per question.
    auto it = links.find(image);
    if (it != links.end())
        return it->second;
    auto statement = ImagesStatement(backEnd, statementName);
    statement->BindValue(0, sql::Value(image.Text()));
    const CObjectID link = FirstId(*statement);
    links[image] = link;
    return link;
}

} // namespace

// Hands out the cached record itself, not a copy: writers change it in place, even though the
// method is const. The reference is good only until the record is erased or reloaded, so take it
// again after a write or an event.
CImageRecord& CTheDocumentSQL::GetImageRecordPtr(const CObjectID& image) const
{
    return m_images->Record(image);
}

// The shared list itself, with positions from 0; the indexes in the public methods start at 1.
ImageTypeList& CTheDocumentSQL::GetTypeImageList(int type) const
{
    return m_images->TypeList(type);
}

// 0 means that no preview size was set for the type, and GetDraftSize then falls back to the
// thumbnail budget.
int CTheDocumentSQL::GetTypePreviewSize(int type) const
{
    auto it = ImagePreviewSizes().find(type);
    return it == ImagePreviewSizes().end() ? 0 : it->second;
}

// Groups get 0x80000 = 524288, eight times the 0x10000 = 65536 of all other types.
int CTheDocumentSQL::GetThumbnailBudget(int type)
{
    return type == ImageTypeGroup ? 0x80000 : 0x10000;
}

// Here kind is an image type, with 0 standing for individual images. A preview size of 64 gives 64
// * 1024 = 65536, the same as the budget of an individual image; without a preview size the budget
// itself is returned.
int CTheDocumentSQL::GetDraftSize(int kind) const
{
    const int type = kind == 0 ? ImageTypeIndividual : kind;
    const int preview = GetTypePreviewSize(type);
    return preview ? preview * 1024 : GetThumbnailBudget(type);
}

int CTheDocumentSQL::GetImageCount(int imageType) const
{
    return GetTypeImageList(imageType).list.Count();
}

// A copy, which stays usable when the cached record is erased or reloaded.
CImageRecord CTheDocumentSQL::GetImageRecord(const CObjectID& image) const
{
    return GetImageRecordPtr(image);
}

QByteArray CTheDocumentSQL::GetImageGIDString(const CObjectID& image) const
{
    return EnsureGIDText(GetImageRecordPtr(image));
}

// Looks in the open job only.
CObjectID CTheDocumentSQL::FindImageByGID(const QByteArray& gid) const
{
    auto statement = ImagesStatement(*this, "FindByGID");
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(gid.toStdString()));
    return FirstId(*statement);
}

// This back end makes no key here: every row got one from the server when it was inserted.
QString CTheDocumentSQL::EnsureImageKey(const CObjectID& image)
{
    return GetImageKey(image);
}

// A new random key for the image; the key argument of the interface is not taken, since the
// key must be one no other image of the database holds.
void CTheDocumentSQL::SetImageKey(const CObjectID& image, const QString&)
{
    QString key = MakeRandomKey();
    ++m_imageRowChanges;
    auto statement = ImagesStatement(*this, "SetKey");
    statement->BindValue(1, sql::Value(image.Text()));
    // The lambda reads key when it runs, so each run writes the value key has at that moment,
    // while the id is bound once outside. The record below takes key after the call for the same
    // reason.
    WriteWithNewKey("Images_Key", key, true, [&] {
        statement->BindValue(0, sql::Value(key));
        statement->Execute();
    });
    // Record would load a record that is not held yet. That is needless here, as a later load
    // reads the new key from the row.
    if (m_images->HasRecord(image))
        m_images->Record(image).imageKey = key;
}

QString CTheDocumentSQL::GetImageKey(const CObjectID& image) const
{
    return GetImageRecordPtr(image).imageKey;
}

// Finds the key in the open job only; FindImageByKeyInAnyJob is the one that looks beyond it.
CObjectID CTheDocumentSQL::FindImageByKey(const QString& key) const
{
    auto statement = ImagesStatement(*this, "FindByKey");
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(key));
    return FirstId(*statement);
}

CObjectID CTheDocumentSQL::FindImageByKeyInAnyJob(const QString& key) const
{
    auto statement = ImagesStatement(*this, "FindByKeyAnyJob");
    statement->BindValue(0, sql::Value(key));
    return FirstId(*statement);
}

qint32 CTheDocumentSQL::GetImageJobID(const CObjectID& image) const
{
    auto statement = ImagesStatement(*this, "JobOf");
    statement->BindValue(0, sql::Value(image.Text()));
    return statement->Execute()->GetSingleValue().ToInt();
}

bool CTheDocumentSQL::IsImageDuplicate(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordDuplicate) != 0;
}

// Individual images come first, then groups, each in the order of its list. Images of another type
// are not included.
CObjectIDList CTheDocumentSQL::GetAllImages() const
{
    CObjectIDList ids = GetImages(ImageTypeIndividual);
    ids.append(GetImages(ImageTypeGroup));
    return ids;
}

// Returned by value, so a caller can go through the ids while images are added or removed.
CObjectIDList CTheDocumentSQL::GetImages(int imageType) const
{
    return GetTypeImageList(imageType).list.Ids();
}

// Type 0 stands for an unknown image and has no list to ask. For the others the type's list has
// the last word.
bool CTheDocumentSQL::ImageExists(const CObjectID& image) const
{
    const int type = GetImageType(image);
    return type != 0 && GetTypeImageList(type).list.Contains(image);
}

// Indexes run from 1 to the count: with five images 1 and 5 are valid, 0 and 6 are not, and an
// empty type has no valid index.
bool CTheDocumentSQL::IsValidImageIndex(int imageType, int index) const
{
    return index >= 1 && index <= GetImageCount(imageType);
}

ImageFaces CTheDocumentSQL::GetImageFaces(const CObjectID& image) const
{
    return GetImageRecordPtr(image).faces;
}

// The message is overwritten in every case, so nothing the caller had in it remains.
int CTheDocumentSQL::GetImageKnockoutState(const CObjectID& image, QString& message) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    message = record.knockoutMessage;
    return record.knockoutStatus;
}

bool CTheDocumentSQL::HasImageAlphaData(const CObjectID& image) const
{
    return HasImageAlpha(image);
}

// Answers from the cached record, which is why SetImageAlpha and StoreAlphaFile set alphaPresent
// themselves after writing the row.
bool CTheDocumentSQL::HasImageAlpha(const CObjectID& image) const
{
    return GetImageRecordPtr(image).alphaPresent != 0;
}

int CTheDocumentSQL::GetImageDefaultKind(const CObjectID& image) const
{
    return GetImageRecordPtr(image).defaultKind;
}

// Turns kind 0 into the kind to show: the alpha if it is the default and present, else the
// original. Any other kind is returned unchecked, so asking for the alpha gives the alpha even
// when the image has none.
int CTheDocumentSQL::GetImageKind(const CObjectID& image, int kind) const
{
    if (kind != 0)
        return kind;
    const CImageRecord& record = GetImageRecordPtr(image);
    return record.defaultKind == ImageKindAlpha && record.alphaPresent ? ImageKindAlpha : ImageKindOriginal;
}

// 0 is the answer for an image that is not known; ImageExists and GetImageIndex depend on it.
int CTheDocumentSQL::GetImageType(const CObjectID& image) const
{
    return m_images->Type(image);
}

bool CTheDocumentSQL::IsImageWithoutThumbnail(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordEmpty) != 0;
}

bool CTheDocumentSQL::IsImageSpecial(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordThumbnailAlpha) != 0;
}

// Four entries in a fixed order that callers can index: the picture shown by default, the mask,
// the original and the alpha. A reference is given in full unless the kind's thumbnail is flagged
// missing; then it is cut to the file name, or to the title when flags is 0.
QStringList CTheDocumentSQL::GetImagePaths(const CObjectID& image, int flags) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    const auto form = [&](const QString& reference, int kind) {
        if (!IsImageThumbnailMissing(image, kind))
            return reference;
        return flags ? GetFileNamePart(reference) : GetFileTitlePart(reference);
    };
    const int kind = GetImageKind(image, 0);
    const QString& main = kind == ImageKindAlpha ? record.alphaFile : record.file;
    // The mask has no missing flag of its own and goes by that of the original.
    return QStringList{form(main, kind), form(record.maskFile, ImageKindOriginal), form(record.file, ImageKindOriginal),
                       form(record.alphaFile, ImageKindAlpha)};
}

// Several images can share a name, so this gives a list, empty when none matches. The statement
// takes the name in two parameters, and both must be bound.
CObjectIDList CTheDocumentSQL::FindImageByName(const QString& name, int imageType) const
{
    auto statement = ImagesStatement(*this, "FindByName");
    statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
    statement->BindValue(1, sql::Value(name));
    statement->BindValue(2, sql::Value(name));
    statement->BindValue(3, sql::Value(std::int32_t(imageType)));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    CObjectIDList ids;
    while (rows->Next()) {
        sql::Value v;
        rows->GetValue(0, &v);
        ids.append(CObjectID(v.ToQString()));
    }
    return ids;
}

// The position in the type's list plus one, so the first image has index 1 and GetImageAt with
// that index gives the image back. 0 means that the type is not known.
int CTheDocumentSQL::GetImageIndex(const CObjectID& image) const
{
    const int type = GetImageType(image);
    if (type == 0)
        return 0;
    return GetTypeImageList(type).list.PositionOf(image) + 1;
}

CObjectID CTheDocumentSQL::GetImageAt(int imageType, int index) const
{
    const OrderedIdList& list = GetTypeImageList(imageType).list;
    // Checked before the list is touched, since index - 1 would be -1 for index 0. With three
    // images, 1 to 3 pass and 0 or 4 throws.
    if (index < 1 || index > list.Count())
        throw std::out_of_range("invalid vector<T> subscript");
    return list.At(index - 1);
}

// Maps the code of a view set to its id, read again only while marked stale. If two rows have the
// same code, the later one wins.
ImageViewSets CTheDocumentSQL::GetImageViewSets() const
{
    if (m_images->viewSetsStale) {
        auto statement = ImagesStatement(*this, "ViewSets");
        statement->BindValue(0, sql::Value(std::int32_t(GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        while (rows->Next()) {
            sql::Value id, code;
            rows->GetValue(0, &id);
            rows->GetValue(1, &code);
            m_images->viewSets[code.ToQString()] = CObjectID(id.ToQString());
        }
        // Cleared after the last row, so a read that throws part way is repeated on the next call.
        m_images->viewSetsStale = false;
    }
    return m_images->viewSets;
}

// Puts the view of a view set on top of the image's own crop: offsets add up and scales multiply.
// A crop of x 10, y 5, scale 2 with a view of x 3, y -1, scale 1.5 gives x 13, y 4, scale 3. An
// empty view set id asks for the crop alone.
CropScale CTheDocumentSQL::GetImageViewCombined(const CObjectID& image, const CObjectID& viewSet) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    if (viewSet.IsEmpty())
        return record.crop;
    auto it = record.views.find(viewSet);
    const CropScale view = it == record.views.end() ? CropScale() : it->second;
    return CropScale(view.x + record.crop.x, view.y + record.crop.y, view.scale * record.crop.scale);
}

// The job's aspect ratio of the type joins an own crop without a ratio once the job's trims
// reach the back end; until then the stored ratio is the answer.
CropScale CTheDocumentSQL::GetImageView(const CObjectID& image, const CObjectID& viewSet) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    if (viewSet.IsEmpty())
        return record.crop;
    // The view comes back as stored, without the crop that GetImageViewCombined adds; an image
    // without a view in this set gets a default CropScale.
    auto it = record.views.find(viewSet);
    return it == record.views.end() ? CropScale() : it->second;
}

ColorCorrection CTheDocumentSQL::GetImageColorCorrection(const CObjectID& image) const
{
    return GetImageRecordPtr(image).correction;
}

void CTheDocumentSQL::GetImageProcessing(const CObjectID& image, CImageProcessing& processing) const
{
    // Reset first, so that an image without the processing flag yields defaults and not what the
    // caller had left in the object. Orientation and blobs in the record count only when the flag
    // is set.
    processing = CImageProcessing();
    const CImageRecord& record = GetImageRecordPtr(image);
    if (!(record.flags & ImageRecordProcessing))
        return;
    processing.orientation = record.orientation;
    processing.lutBlob = record.lutBlob;
    processing.sharpenBlob = record.sharpenBlob;
}

CChromaKey CTheDocumentSQL::GetImageChromaKey(const CObjectID& image) const
{
    return GetImageRecordPtr(image).chromaKey;
}

int CTheDocumentSQL::GetImageRotate(const CObjectID& image) const
{
    return GetImageRecordPtr(image).rotation;
}

ImageMarks CTheDocumentSQL::GetImageMarks(const CObjectID& image) const
{
    const CImageRecord& record = GetImageRecordPtr(image);
    ImageMarks marks;
    marks.head = record.head;
    marks.feet = record.feet;
    marks.navel = record.navel;
    return marks;
}

bool CTheDocumentSQL::IsImageOff(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordOff) != 0;
}

bool CTheDocumentSQL::IsImageTagged(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordTagged) != 0;
}

bool CTheDocumentSQL::IsImageInLab(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordInLab) != 0;
}

// The preference is one number in the masked bits, not a flag per value, so the whole field is
// compared. 0x30 is preference 3 and must not count as 1 or 2 as well, which a plain bit test
// would let it do.
bool CTheDocumentSQL::IsImagePreference0(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordPreference) == 0x00;
}

bool CTheDocumentSQL::IsImagePreference1(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordPreference) == 0x10;
}

bool CTheDocumentSQL::IsImagePreference2(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordPreference) == 0x20;
}

bool CTheDocumentSQL::IsImagePreference3(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordPreference) == 0x30;
}

// Only ImageKindAlpha looks at the alpha's flag; any other kind, 0 included, is answered for the
// original. Resolve kind 0 with GetImageKind first when the default picture is meant.
bool CTheDocumentSQL::IsImageThumbnailMissing(const CObjectID& image, int kind) const
{
    const DWORD flags = GetImageRecordPtr(image).flags;
    return (flags & (kind == ImageKindAlpha ? ImageRecordAlphaFile : ImageRecordFile)) != 0;
}

QString CTheDocumentSQL::GetImageFile(const CObjectID& image) const
{
    return GetImageRecordPtr(image).file;
}

// The poses of one image, read once and then held, also when there are none. The set drops
// repeated rows.
TextSet CTheDocumentSQL::GetImagePose(const CObjectID& image) const
{
    auto it = m_images->poses.find(image);
    if (it != m_images->poses.end())
        return it->second;
    auto statement = ImagesStatement(*this, "Poses");
    statement->BindValue(0, sql::Value(image.Text()));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    TextSet poses;
    while (rows->Next()) {
        sql::Value v;
        rows->GetValue(0, &v);
        // The text arrives as UTF-8 bytes; read in another encoding, names with accents would not
        // match those held elsewhere.
        poses.insert(QString::fromUtf8(v.ToCStringA()));
    }
    m_images->poses[image] = poses;
    return poses;
}

namespace {

// The distinct poses of one kind of owner in the job, read again while the list is stale.
TextSet JobPoses(const CTheDocumentSQL& backEnd, CImageRowsTopic::PoseList& list, const char* statementName)
{
    // The new set is swapped in and the mark cleared only after all rows are read. If the
    // statement throws, the old list stays and the next call tries again.
    if (list.stale) {
        auto statement = ImagesStatement(backEnd, statementName);
        statement->BindValue(0, sql::Value(std::int32_t(backEnd.GetOpenJobID())));
        std::unique_ptr<sql::Result> rows = statement->Execute();
        TextSet poses;
        while (rows->Next()) {
            sql::Value v;
            rows->GetValue(0, &v);
            poses.insert(QString::fromUtf8(v.ToCStringA()));
        }
        list.poses.swap(poses);
        list.stale = false;
    }
    return list.poses;
}

} // namespace

// Subjects, families and folders each have a list with its own stale mark, so a change to one kind
// need not have the others read again.
TextSet CTheDocumentSQL::GetSubjectPoses() const
{
    return JobPoses(*this, m_images->subjectPoses, "SubjectPoses");
}

TextSet CTheDocumentSQL::GetFamilyPoses() const
{
    return JobPoses(*this, m_images->familyPoses, "FamilyPoses");
}

TextSet CTheDocumentSQL::GetFolderPoses() const
{
    return JobPoses(*this, m_images->folderPoses, "FolderPoses");
}

bool CTheDocumentSQL::IsImageMaskOn(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordMaskOn) != 0;
}

// The link and the switch are separate: this gives the linked id even while IsImageMaskOn answers
// false. The same holds for the background.
CObjectID CTheDocumentSQL::GetImageMaskID(const CObjectID& image) const
{
    return LinkOf(*this, m_images->maskIds, "MaskID", image);
}

bool CTheDocumentSQL::IsImageBackgroundOn(const CObjectID& image) const
{
    return (GetImageRecordPtr(image).flags & ImageRecordBackgroundOn) != 0;
}

CObjectID CTheDocumentSQL::GetImageBackgroundID(const CObjectID& image) const
{
    return LinkOf(*this, m_images->backgroundIds, "BackgroundID", image);
}

// Asks the database on each call; any number other than 0 counts as retouched.
bool CTheDocumentSQL::IsImageRetouched(const CObjectID& image) const
{
    auto statement = ImagesStatement(*this, "Retouches");
    statement->BindValue(0, sql::Value(image.Text()));
    return statement->Execute()->GetSingleValue().ToInt64() != 0;
}

// A copy of the record's values. Changes to it reach neither the database nor the cache; those go
// through SetImageDetail and SetImageDetails.
CDetailsValues CTheDocumentSQL::GetImageDetails(const CObjectID& image) const
{
    return GetImageRecordPtr(image).details;
}

Variant CTheDocumentSQL::GetImageDetail(const CObjectID& image, const CObjectID& field) const
{
    return Variant(GetImageRecordPtr(image).details.GetValue(field));
}

CObjectDetails CTheDocumentSQL::GetImageExtras(const CObjectID& image) const
{
    return GetImageRecordPtr(image).extras;
}

// A database job numbers its images; no type is indexed.
bool CTheDocumentSQL::IsImageTypeIndexed(int) const
{
    return false;
}

void CTheDocumentSQL::ResetChromaKeyImages()
{
    m_images->ForgetAllKeyed();
}

void CTheDocumentSQL::ReleaseChromaKeyImages()
{
    // Each kind has a cache of its own, so the results are dropped kind by kind.
    for (int kind : m_images->ChromaKeyCacheKinds())
        m_images->ChromaKeyCache(kind).DropResults();
}

// Setting the present size again does nothing, and a type without a size counts as 0. Setting 0 on
// a type that has one brings GetDraftSize back to the thumbnail budget.
void CTheDocumentSQL::SetTypePreviewSize(int size, int type)
{
    if (GetTypePreviewSize(type) == size)
        return;
    // The size is stored and the keyed images dropped before the event, so listeners that ask for
    // images again do not get those made for the old size.
    ImagePreviewSizes()[type] = size;
    ResetChromaKeyImages();
    ImageDraftSizeChanged event;
    RaiseEvent(event);
}

bool CTheDocumentSQL::CanPreviewImages() const
{
    return true;
}

// False means that no size was chosen, and then nothing changes. True is also returned when the
// chosen size equals the present one, although no event is raised in that case.
bool CTheDocumentSQL::PreviewImage(int imageType, QWidget* parent)
{
    int chosen = 0;
    if (!GetUserInterface().ChoosePreviewSize(*this, imageType, chosen, parent))
        return false;
    SetTypePreviewSize(chosen, imageType);
    return true;
}

// Folder links of images (an image standing for its folder) are kept by job files only: the
// database keeps none, so setting one does nothing and every question answers none.
void CTheDocumentSQL::SetImageFolder(const CObjectID&, const CObjectID&) {}
bool CTheDocumentSQL::HasImageFolder(const CObjectID&) const { return false; }
CObjectID CTheDocumentSQL::GetImageFolder(const CObjectID&) const { return CObjectID(); }
CObjectIDList CTheDocumentSQL::GetImagesOfFolder(const CObjectID&) const { return CObjectIDList(); }
void CTheDocumentSQL::SetFolderImage(const CObjectID&, const CObjectID&) {}
bool CTheDocumentSQL::HasFolderImage(const CObjectID&) const { return false; }
CObjectID CTheDocumentSQL::GetFolderImage(const CObjectID&) const { return CObjectID(); }
bool CTheDocumentSQL::IsImageFolderImage(const CObjectID&) const { return false; }
CObjectID CTheDocumentSQL::GetFolderOfFolderImage(const CObjectID&) const { return CObjectID(); }
