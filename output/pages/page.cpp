// The page base: default answers, field lookups through the attached sources, references,
// rendering one part, and the hashing helpers of page cache keys.
#include "output/pages/page.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "document/icmsourcespace.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/details.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/imagesrecord.h"
#include "output/pages/engineops.h"
#include "output/pages/renderdevice.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/storage/storage.h"
#include "platform/com/persiststream.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "output/pages/onerrorabortretryignore.h"
#include "output/pages/pagefieldlookup.h"
#include "model/cropscale.h"
#include "zorimage/records.h"

#include <mutex>

CPage::CPage(const DocumentPtr& document) : m_document(document), m_finalImages(FinalImages::Get(document)) {}

// Each pass takes the first entry, detaches its holder and drops the entry, until none is left. A
// destructor must not let an exception out, so a detach that throws is swallowed and the loop goes
// on to the next holder.
CPage::~CPage()
{
    // A holder still advised would call a sink that is gone.
    while (!m_holders.empty()) {
        ComPtr<IUnknown> holder = m_holders.begin()->second.holder;
        try {
            DetachHolder(engine::Query<zorImage::IHolderImage>(holder).Get());
        } catch (...) {
        }
        // Needed after a failed detach, or the same entry would come first again and the loop
        // would not end. If the entry is already gone, erasing by key does nothing.
        m_holders.erase(reinterpret_cast<quintptr>(holder.Get()));
    }
}

CPage::CacheKey CPage::GetCacheKey() { return CacheKey{}; }
std::set<int> CPage::GetContentKinds() { return {}; }
CTypedObjectID CPage::GetOwner() { return CTypedObjectID(); }
CTypedObjectID CPage::GetPageObject() { return CTypedObjectID(); }
QString CPage::GetDescription() { return QString(); }
QString CPage::GetErrorText() { return QString(); }
QString CPage::GetObjectNumber() { return QString(); }
QString CPage::GetObjectTag() { return QString(); }
QString CPage::GetUniqueName() { return QString(); }
QString CPage::GetUniqueText() { return GetUniqueName(); }
bool CPage::ShowsOwner() { return false; }
bool CPage::HidesOwner() { return false; }
bool CPage::IsCacheable() { return false; }
QString CPage::GetColorCorrections() { return QString(); }
QString CPage::GetDesignName() { return QString(); }
QString CPage::GetDesignDescription() { return QString(); }
QString CPage::GetSizeCode() { return QString(); }
QString CPage::GetPriceCode() { return QString(); }
QString CPage::GetTypeField() { return QString(); }
QString CPage::GetProductKey() { return QString(); }
QString CPage::GetOrderKey() { return QString(); }
QString CPage::GetOrderItemKey() { return QString(); }
QString CPage::GetComponentNumber() { return QString(); }
QString CPage::GetCustomerKey() { return QString(); }
bool CPage::IsMultiSubject() { return false; }
bool CPage::IsMultiItem() { return false; }
bool CPage::IsMemberSelected() { return false; }
bool CPage::IsWholeGroup() { return false; }
int CPage::GetPageCount() { return 1; }
int CPage::GetCurrentPage() { return 0; }
void CPage::SetCurrentPage(int) {}
void CPage::SelectPageByObject(const CTypedObjectID&) {}
void CPage::ClearPageObject() {}
void CPage::SetPageObject(const CTypedObjectID&) {}
int CPage::GetCopies() { return 1; }
bool CPage::IsValid() { return true; }
bool CPage::IsFillable() { return false; }
void CPage::FillItems() {}
bool CPage::HasRoom() { return false; }
bool CPage::CanFill() { return false; }
bool CPage::ProcessNextItem(int*) { return false; }
void CPage::ProcessAllItems() {}
void CPage::Refresh() {}
bool CPage::HasPendingItems() { return false; }
bool CPage::IsArranged() { return true; }
bool CPage::IsMemberPage() { return false; }
CCutMarks CPage::GetCutMarks() { return CCutMarks(); }
bool CPage::UsesItemLayout() { return false; }
int CPage::GetDesignVersion() { return 0; }
std::set<QString> CPage::GetOwnReferences() { return m_ownReferences; }

// Every call starts with an empty set of visited pages, which an override of CollectReferences can
// use to stop at pages that refer to each other.
std::set<QString> CPage::GetReferences()
{
    std::set<QString> references;
    std::set<CPage*> visited;
    CollectReferences(references, visited);
    return references;
}

void CPage::CollectReferences(std::set<QString>& references, std::set<CPage*>&) { references = GetOwnReferences(); }

void CPage::AddInfoSource(const std::shared_ptr<CInfoSource>& source)
{
    // The lookups below call each listed source without a check, so null is kept out here.
    if (source)
        m_sources.push_back(source);
}

std::shared_ptr<CPage> CPage::GetPageForArea(std::int32_t, const QString&, const InfoSourceParameters&) { return nullptr; }

CDesigns* CPage::GetDesigns() { return m_document ? m_document->GetDesigns() : nullptr; }

bool CPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed; // held while it is asked
        if (source->FindField(category, name, flags, value, kind))
            return true;
    }
    return false;
}

// Two passes: the first asks for the plain field, and only if that finds nothing are the sources
// asked again with the parameters. So with sources A and B, a plain answer from B wins over one
// that A could give only from the parameters.
bool CPage::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                          int flags, VARIANT* value, int kind)
{
    if (FindField(category, name, flags, value, kind))
        return true;
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed;
        if (source->GetFieldValue(parameters, category, name, flags, value, kind))
            return true;
    }
    return false;
}

std::int32_t CPage::Query(std::int32_t a, std::int32_t b, std::int32_t c)
{
    for (const std::shared_ptr<CInfoSource>& listed : m_sources) {
        const std::shared_ptr<CInfoSource> source = listed;
        // Zero stands for no answer, so a source cannot win with 0; answers of 0, 0 and 7 from
        // three sources give 7.
        if (const std::int32_t answer = source->Query(a, b, c))
            return answer;
    }
    return 0;
}

// The page keeps a reference to the storage. With null, GetFinalImage writes no source pictures
// out.
void CPage::SetImageStorage(IStorage* storage) { m_storage = storage; }

void CPage::Render(RenderDevice& device, int part, RenderPageContext context)
{
    ComPtr<zorImage::IImage> image = GetImage(part);
    if (!image)
        return;
    // The frame is carried through the transform first, so that clearing covers the place where
    // the image is drawn.
    const RECT area = zorImage::DeviceRect(zorImage::FrameToDevice(context.transform, context.frame));
    if (context.background == RenderPageBackground::Clear)
        PatBlt(device.Dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, WHITENESS);
    ImageSourceSpace source(m_document.get());
    engine::Check<zorImage::IImage>(
        device.DrawImageRect(source, image.Get(), &context.transform, &context.frame, &context.clip, context.flags));
}

namespace {
// Feeds the UTF-16 code units, two bytes each, with neither length nor terminator. Texts fed back
// to back run together, "ab" and "c" like "a" and "bc", so callers need something between them.
void FeedText(CMD5& md5, const QString& text) { md5.Update(text.utf16(), std::size_t(text.size()) * 2); }
// The type decides how many bytes enter the hash, 4 for std::int32_t and 1 for BYTE, so changing
// an argument's type changes the keys.
template <typename T> void FeedValue(CMD5& md5, T value) { md5.Update(&value, sizeof value); }
void FeedZero(CMD5& md5) { FeedValue<std::int32_t>(md5, 0); }
} // namespace

// Writes name, comma, value as text and semicolon for each field, in field order: a field Team
// with value 7 gives "Team,7;" and without a value "Team,;". The name and comma stay even when the
// value is absent, so adding a field to the definition changes the hash.
void CPage::HashDetails(CMD5& md5, const CDetailsFields& fields, const CDetailsValues& values)
{
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        FeedText(md5, field.name);
        md5.Update(",", 1);
        const VARIANT& value = values.GetValue(field.id);
        // Empty and null both mean the object has no value.
        if (value.vt != VT_EMPTY && value.vt != VT_NULL) {
            Variant text;
            // The value is hashed by its text, so a number 7 and the text "7" count as equal. A
            // value that cannot become text throws and leaves the hash half fed.
            ThrowIfFailed(VariantChangeType(&text, &value, 0, VT_BSTR));
            FeedText(md5, BstrToQString(text.bstrVal));
        }
        md5.Update(";", 1);
    }
}

// A folder that does not exist still adds something, four zero bytes, so its absence is part of
// the key. Like the subject and image hashes below, this needs a page that has a document.
void CPage::HashFolder(CMD5& md5, const CObjectID& folder)
{
    if (!m_document->FolderExists(folder)) {
        FeedZero(md5);
        return;
    }
    FeedText(md5, m_document->GetFolderName(folder));
    md5.Update(",", 1);
    HashDetails(md5, m_document->GetFolderDetailFields(), m_document->GetFolderDetails(folder));
}

void CPage::HashSubject(CMD5& md5, const CObjectID& subject)
{
    if (!m_document->SubjectExists(subject)) {
        FeedZero(md5);
        return;
    }
    HashDetails(md5, m_document->GetItemDetailFields(), m_document->GetSubjectDetails(subject));
}

void CPage::HashImage(CMD5& md5, const CObjectID& image)
{
    if (!m_document->ImageExists(image)) {
        FeedZero(md5);
        return;
    }
    CImageProcessing processing;
    m_document->GetImageProcessing(image, processing);
    FeedValue<std::int32_t>(md5, processing.orientation.orientation);
    FeedValue<BYTE>(md5, processing.orientation.flipVertical);
    FeedValue<BYTE>(md5, processing.orientation.flipHorizontal);
    // The tone curve and the sharpening change the picture as much as a turn does.
    for (const QByteArray* blob : {&processing.lutBlob, &processing.sharpenBlob}) {
        // The size goes in before the bytes so the two blobs cannot trade bytes: lengths 3 and 1
        // differ from 2 and 2 even when the four bytes are the same.
        FeedValue<std::int32_t>(md5, blob->size());
        md5.Update(blob->constData(), std::size_t(blob->size()));
    }
    FeedValue<std::int32_t>(md5, m_document->GetImageRotate(image));
    const CropScale view = m_document->GetImageViewCombined(image, CObjectID());
    FeedValue(md5, view.x);
    FeedValue(md5, view.y);
    FeedValue(md5, view.scale);
    const ColorCorrection c = m_document->GetImageColorCorrection(image);
    for (std::int32_t v : {c.red, c.green, c.blue, c.intensity, c.saturation, c.contrast})
        FeedValue(md5, v);
    const CChromaKey key = m_document->GetImageChromaKey(image);
    // Only a key that is on and in mode 1 adds its profile and samples. Otherwise a single "-" is
    // fed, so editing the samples of a key that is switched off leaves the hash as it was.
    if (key.on && key.mode == 1) {
        md5.Update(key.profile.constData(), std::size_t(key.profile.size()));
        for (const QList<ChromaKeySample>* list : {&key.opaque, &key.garbage})
            for (const ChromaKeySample& sample : *list)
                for (std::int32_t v : sample.values)
                    FeedText(md5, QString::number(v) + QLatin1Char(','));
    } else {
        md5.Update("-", 1);
    }
    HashDetails(md5, m_document->GetImageDetailFields(), m_document->GetImageDetails(image));
}

// The count goes first, then key and value of each mode. QMap iterates in key order, so the same
// modes give the same bytes however they were entered. With no modes the count 0 is still fed and
// the result is false.
bool CPage::HashFinalImageModes(CMD5& md5)
{
    const QMap<int, int>& modes = m_finalImages->Modes();
    FeedValue<std::int32_t>(md5, modes.size());
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it) {
        FeedValue<std::int32_t>(md5, it.key());
        FeedValue<std::int32_t>(md5, it.value());
    }
    return !modes.isEmpty();
}

ComPtr<zorImage::IBitmap> CPage::GetFinalImageObject(const QString& key, int parameter)
{
    return GetSourceImage(m_document, key, parameter);
}

namespace {
const StringTableRegistration pageStrings{
    {912, "Cannot find bitmap image file %1!s!"},
    {913, "Cannot open bitmap image file %1!s!"},
};

void PutIntTag(zorImage::IImage* element, const char* name, LONG value)
{
    BStr tag(QString::fromLatin1(name));
    engine::Check<zorImage::IImage>(element->put_Tag(tag.Get(), Variant(value)));
}

void PutTextTag(zorImage::IImage* element, const char* name, const QString& value)
{
    BStr tag(QString::fromLatin1(name));
    engine::Check<zorImage::IImage>(element->put_Tag(tag.Get(), Variant(value)));
}

// Final closes the hash, so everything that tells two elements apart must be fed before this call.
// The 16 bytes of the digest fill exactly one id.
GUID DigestId(CMD5& md5)
{
    BYTE digest[16];
    md5.Final(digest);
    return engine::IdOfDigest(digest);
}

// Pages may be drawn on worker threads.
std::mutex abortedPictureLock;
CPage::AbortedPicture abortedPicture;

void NoteAbortedPicture(const QString& file, HRESULT code)
{
    std::lock_guard<std::mutex> hold(abortedPictureLock);
    abortedPicture.file = file;
    abortedPicture.code = code;
}

} // namespace

CPage::AbortedPicture CPage::TakeAbortedPicture()
{
    // Copying and clearing happen under one lock, so an abort noted by another thread is either
    // returned now or kept for the next call. With none noted, the file is empty and the code
    // S_OK.
    std::lock_guard<std::mutex> hold(abortedPictureLock);
    AbortedPicture taken = abortedPicture;
    abortedPicture = AbortedPicture();
    return taken;
}

DesignSize CPage::GetPageSize() { return DesignSize(); }
ComPtr<zorImage::IImage> CPage::GetImage(int) { return nullptr; }

ComPtr<zorImage::IBitmap> CPage::GetSourceImage(const DocumentPtr& document, const QString& key, int kind)
{
    const CObjectID id(key);
    if (!document || !document->ImageExists(id))
        return nullptr;
    const int match = document->GetImageMatchObject(id).type;
    if (m_finalImages->GetMode(match) == FinalImageObject)
        return document->GetImageObject(id, kind, 2);
    // Each Retry runs the load again; the loop ends with the document's answer, with Ignore or
    // with an exception.
    for (;;) {
        try {
            return document->GetImageFullObject(id, kind);
        } catch (const CMyException& e) {
            if (e.Error() != E_CANNOT_FIND_IMAGE_FILE && e.Error() != E_CANNOT_OPEN_IMAGE_FILE)
                throw;
            const QString file = document->GetImageFile(id);
            const QString text = FormatMessageInserts(LoadString(e.Error() == E_CANNOT_FIND_IMAGE_FILE ? 912 : 913), {file});
            const int answer = AfxMessageBox(text, MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_SYSTEMMODAL);
            if (answer == IDRETRY)
                continue;
            if (answer == IDIGNORE)
                return nullptr;
            // Any answer but Retry and Ignore counts as Abort. The file is noted before the
            // rethrow because the exception is passed on unchanged, and TakeAbortedPicture is how
            // the file name can be learned afterwards.
            NoteAbortedPicture(file, e.Error());
            throw;
        }
    }
}

ComPtr<zorImage::IImage> CPage::GetBackgroundImage(const DocumentPtr& document, const QString& background, int level)
{
    if (!document || background == QLatin1String("-"))
        return nullptr;
    ComPtr<zorImage::IBitmap> raster;
    if (level == RenderFinal) {
        // Built without a flag, so Abort raises E_ABORT; false from the prompt can then only mean
        // going on without the background.
        OnErrorAbortRetryIgnore prompt;
        raster = document->GetBackgroundBitmap(CObjectID(background), &prompt);
    } else {
        raster = document->GetBackgroundDefaultBitmap(CObjectID(background), 2);
    }
    if (!raster)
        return nullptr;
    ComPtr<zorImage::IImage> element = CreateBitmapImageElement(raster.Get(), nullptr, nullptr, BitmapPlacement());
    CMD5 md5;
    // The length 17 counts the 16 characters and the terminating zero. The prefix differs from the
    // one in GetFinalImage, so a background and an image of the same name are hashed apart. The
    // level is fed too, as the levels use different bitmaps.
    md5.Update("page/background/", 17);
    FeedText(md5, background);
    FeedValue<std::int32_t>(md5, -1);
    FeedValue<std::int32_t>(md5, level);
    engine::PutId(element.Get(), DigestId(md5));
    return element;
}

// Picks the source picture for the level, combines it with backdrop, mask and view into one
// element, and gives that element an id. The final level adds a cache lookup before this work, and
// a cache entry, tags and the write to storage after it.
ComPtr<zorImage::IImage> CPage::GetFinalImage(const DocumentPtr& document, const PageImageRef& ref, const QString& background,
                                              int level, bool objectFlag)
{
    if (ref.key.isEmpty()) {
        if (!background.isEmpty())
            return GetBackgroundImage(document, background, level);
        return nullptr;
    }
    const CObjectID id(ref.key);
    if (!document || !document->ImageExists(id))
        return nullptr;
    ComPtr<zorImage::IBitmap> source;
    if (level == RenderScreen) {
        source = objectFlag ? document->GetImageObject(id, ref.kind, 4) : document->GetImageDefaultBitmap(id, ref.kind, 4);
    } else if (level == RenderScriptPreview) {
        source = document->GetImageObject(id, ref.kind, 2);
    } else {
        ComPtr<zorImage::IImage> cached;
        // A hit skips everything below, including the questions about missing files and the write
        // to storage.
        if (m_finalImages->Lookup(ref, background, cached))
            return cached;
        source = GetSourceImage(document, ref.key, ref.kind);
    }
    if (!source) {
        // The lack of a picture is stored as well, for instance after Ignore in GetSourceImage, so
        // the cache records that outcome too.
        if (level == RenderFinal)
            m_finalImages->Store(ref, background, nullptr);
        return nullptr;
    }
    ComPtr<zorImage::IBitmap> backdrop;
    if (background.isEmpty()) {
        if (level == RenderFinal) {
            OnErrorAbortRetryIgnore prompt;
            backdrop = document->GetImageBackgroundBitmap(id, &prompt);
        } else {
            backdrop = document->GetImageBackgroundDefaultBitmap(id);
        }
    } else if (background != QLatin1String("-")) {
        if (level == RenderFinal) {
            OnErrorAbortRetryIgnore prompt;
            backdrop = document->GetBackgroundBitmap(CObjectID(background), &prompt);
        } else {
            backdrop = document->GetBackgroundDefaultBitmap(CObjectID(background), 2);
        }
    }
    ComPtr<zorImage::IBitmap> mask = document->GetImageMaskBitmap(id, level == RenderFinal ? 1 : 0);
    const CropScale view = document->GetImageViewCombined(id, CObjectID(ref.view));
    BitmapPlacement placement;
    placement.offsetX = view.x;
    placement.offsetY = view.y;
    placement.scale = view.scale;
    placement.cropToAspect = view.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(view.trimX);
    placement.aspect2 = std::uint32_t(view.trimY);
    ComPtr<zorImage::IImage> element = CreateBitmapImageElement(source.Get(), mask.Get(), backdrop.Get(), placement);
    if (!element)
        return nullptr;
    PutIntTag(element.Get(), "_Corvel_IcmTransform", document->GetImageType(id));
    CMD5 md5;
    // The length 12 again includes the terminating zero. Key and view are each followed by four
    // zero bytes, so key "AB" with view "C" and key "A" with view "BC" are hashed differently.
    md5.Update("page/image/", 12);
    FeedText(md5, ref.key);
    FeedZero(md5);
    FeedText(md5, ref.view);
    FeedZero(md5);
    FeedText(md5, background);
    FeedValue<std::int32_t>(md5, -1);
    FeedValue<std::int32_t>(md5, level);
    engine::PutId(element.Get(), DigestId(md5));
    if (level != RenderFinal)
        return element;

    m_finalImages->UnifyKey(ref, element.Get());
    m_finalImages->Store(ref, background, element.Get());
    PutTextTag(element.Get(), "id", ref.key);
    const int match = document->GetImageMatchObject(id).type;
    if (!m_finalImages->IsObjectMode(match) && document->IsImageThumbnailMissing(id, 0)) {
        const QString path = document->GetImageFullPath(id, 0);
        if (!path.isEmpty())
            PutTextTag(element.Get(), "reference", path);
    }
    // The source picture is saved, not the composed element, in a stream named by the image key.
    // One image used with two views is therefore written once: the second use finds the stream and
    // leaves it as it is.
    if (m_storage) {
        ComPtr<IStream> stream;
        // Opening serves as the test for existence. Structured storage demands exclusive sharing
        // for streams, so a stream still held open elsewhere fails here and raises an error.
        const HRESULT open = m_storage->OpenStream(ref.key, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                                   stream.ReleaseAndGetAddressOf());
        if (open == STG_E_FILENOTFOUND) {
            ComPtr<IPersistStream> persist = engine::Query<IPersistStream>(source);
            if (!persist)
                throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "page", 402);
            ThrowIfFailed(m_storage->CreateStream(ref.key, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                                  stream.ReleaseAndGetAddressOf()));
            ThrowIfFailed(persist->Save(stream.Get(), TRUE));
        } else {
            ThrowIfFailed(open);
        }
    }
    return element;
}

// No details are at hand for the start folder, so null makes the search load them like those of
// the folders above.
bool CPage::FindFolderChainField(const CObjectID& start, const QString& name, int flags, VARIANT* value, int kind)
{
    return CPageFieldLookup::FindInFolderChain(m_document, start, nullptr, name, flags, value, kind);
}
