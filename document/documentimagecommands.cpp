// The document's image commands: editing images in the external editor and taking the edits
// back, purging unwanted images, and the excluded-image test the image dialogs use.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/imageedithandoff.h"
#include "document/imagesource.h"
#include "platform/com/errorinfo.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "zorimage/imageinterfaces.h"

namespace {

const StringTableRegistration kDocumentimagecommandsStrings{
    {881, "This action cannot be undone. Are you sure you want to purge these images?"},
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
};

// Bit 0 of an image's flag word keeps it out of the image dialogs.
constexpr DWORD kImageExcludedFlag = 0x1;

// Fires the end of a run of image changes however the run ends.
class ImageMultipleScope {
public:
    explicit ImageMultipleScope(CTheDocument& document) : m_document(document)
    {
        ImageMultipleBeginEvent begin;
        m_document.FireEvent(begin);
    }
    // Runs during unwinding too, so listeners get the end event even when a deletion throws.
    ~ImageMultipleScope()
    {
        ImageMultipleEndEvent end;
        m_document.FireEvent(end);
    }
    ImageMultipleScope(const ImageMultipleScope&) = delete;
    ImageMultipleScope& operator=(const ImageMultipleScope&) = delete;

private:
    CTheDocument& m_document;
};

} // namespace

ImageEditHandoff::~ImageEditHandoff() = default;

// Returned by reference so that the program can install its maker here; until then it is empty and
// EditImages without a handoff throws E_UNEXPECTED.
ImageEditHandoffMaker& DocumentImageEditHandoffMaker()
{
    static ImageEditHandoffMaker maker;
    return maker;
}

ImagesPurgeChooser& DocumentImagesPurgeChooser()
{
    static ImagesPurgeChooser chooser;
    return chooser;
}

int& DocumentImagesPurgeMode()
{
    // Lives as long as the process, so the next purge starts from the last choice.
    static int mode = 0;
    return mode;
}

bool CTheDocument::IsImageExcluded(const CObjectID& image) const
{
    return (GetImageRecord(image).flags & kImageExcludedFlag) != 0;
}

void CTheDocument::EditImage(const CObjectID& image, bool both)
{
    EditImages(CObjectIDList{image}, both);
}

void CTheDocument::EditImages(const CObjectIDList& images, bool both)
{
    const ImageEditHandoffMaker& maker = DocumentImageEditHandoffMaker();
    std::unique_ptr<ImageEditHandoff> handoff = maker ? maker() : nullptr;
    if (!handoff)
        THROW_MYEXCEPTION(E_UNEXPECTED);
    EditImages(images, both, *handoff, nullptr);
}

// Works in two passes around DoIt: first every image is handed over, then the edited ones are
// taken back. A missing file or a false answer from DoIt returns false before the document has
// been changed.
bool CTheDocument::EditImages(const CObjectIDList& images, bool both, ImageEditHandoff& handoff, QWidget* parent)
{
    for (const CObjectID& image : images) {
        if (!IsImageThumbnailMissing(image, 0)) {
            ComPtr<zorImage::IImage> object = GetImageKeyedObject(image, 0);
            ComPtr<zorImage::IBitmapImage> element = object ? object.As<zorImage::IBitmapImage>() : nullptr;
            ComPtr<zorImage::IBitmap> bitmap;
            if (element)
                ThrowIfFailed(element->get_Bitmap(bitmap.ReleaseAndGetAddressOf()));
            // Reached with null when there is no object, it is not a bitmap image, or it holds no
            // bitmap.
            if (!bitmap)
                THROW_MYEXCEPTION(E_POINTER);
            handoff.SetBitmap(image, bitmap.Get(), 0);
            continue;
        }
        QList<int> kinds;
        // The flag both matters only for images handed over as files; the bitmap branch above
        // passes kind 0 regardless.
        if (!both)
            kinds << 0;
        else {
            kinds << ImageKindOriginal;
            if (HasImageAlpha(image))
                kinds << ImageKindAlpha;
        }
        for (int kind : kinds) {
            const QString path = GetImageFullPath(image, kind);
            if (path.isEmpty()) {
                AfxMessageBox(FormatMessageInserts(LoadString(912), {GetImageFile(image)}), MB_OK | MB_ICONWARNING);
                return false;
            }
            handoff.SetFile(image, path, kind);
        }
    }
    if (!handoff.DoIt(parent))
        return false;
    for (const CObjectID& image : images) {
        if (!handoff.WasEdited(image))
            continue;
        if (!IsImageThumbnailMissing(image, 0)) {
            if (ComPtr<zorImage::IBitmap> edited = handoff.GetEditedBitmap(image, 0)) {
                CImageSource source;
                source.bitmap = edited;
                ReplaceImage(image, source);
                AddImageRetouch(image, QString());
            }
        } else {
            // An image handed over as a file has no bitmap to fetch back; only its thumbnails are
            // made again.
            CreateImageThumbnails(CObjectIDList{image});
        }
        AddImageRetouch(image, QString());
    }
    return true;
}

// Images without a match are collected in either mode. Mode 1 adds the surplus images of a subject
// or family, and unmatches them while collecting, so this is no mere query: call it only once the
// purge is confirmed.
CObjectIDList CTheDocument::CollectImagesToPurge(int mode)
{
    CObjectIDList collected;
    for (const CObjectID& image : GetImages(ImageTypeIndividual)) {
        const CObjectID key = IsInMatchTable(image) ? GetMatchTableKey(image) : CObjectID();
        if (key.IsEmpty() || !IsMatched(key)) {
            collected << image;
            continue;
        }
        // In mode 1 a matched image with a pose is spared.
        if (mode != 1 || !GetImagePose(image).empty())
            continue;
        CObjectIDList same;
        if (IsMatchedToSubject(key))
            same = GetSubjectMatchImages(GetMatchSubject(key));
        else if (IsMatchedToFamily(key))
            same = GetFamilyMatchImages(GetMatchFamily(key));
        // A match to neither a subject nor a family leaves the list empty, so such an image is
        // kept here as well.
        if (same.size() <= 1)
            continue;
        // One image per subject or family stays: the last primary one, or else the last in the
        // list. With A, B (primary) and C, B is kept; with no primary, C.
        CObjectID keeper = same.last();
        for (int i = same.size() - 1; i >= 0; --i) {
            if (IsMatchPrimary(same.at(i))) {
                keeper = same.at(i);
                break;
            }
        }
        if (key != keeper) {
            UnmatchImage(key);
            collected << image;
        }
    }
    return collected;
}

bool CTheDocument::PurgeImages(QWidget* parent)
{
    const ImagesPurgeChooser& chooser = DocumentImagesPurgeChooser();
    // A local copy goes to the chooser, so cancelling leaves the remembered mode as it was.
    int mode = DocumentImagesPurgeMode();
    if (!chooser || !chooser(mode, parent))
        return false;
    // Stored before the question, so the choice is remembered even if the user then answers No.
    // Values other than 1 become 0.
    DocumentImagesPurgeMode() = (mode == 1) ? 1 : 0;
    if (AfxMessageBox(881, MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return false;
    // Opened before the collecting, because that already unmatches images; those changes then fall
    // between the begin and end events along with the deletions.
    ImageMultipleScope multiple(*this);
    DeleteImages(CollectImagesToPurge(DocumentImagesPurgeMode()));
    return true;
}
