// Image streams of the job file: the element storages that hold each image's final and draft
// renditions in the two images storages.
#include "document/qwf/documentqwf.h"

#include "document/qwf/attributestopic.h"
#include "core/archivestream.h"
#include "document/qwf/streamarchive.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "model/recordio.h"
#include "platform/com/errorinfo.h"
#include "zorimage/bitmap.h"
#include "zorimage/bitmapcodec.h"

#include <cstring>

using recordio::Major;

namespace {

// Keeps each picture as an element storage named after the image's id, inside one of two images
// storages picked by image type. An element can hold a final and a draft stream, each laid out as
// magic, schema word and stored bitmap, and a cut-out has an element of its own beside the
// original's. The writers scale and process a source bitmap, then replace streams. The readers
// walk the same path down and check the magic and schema before they trust what follows. Every
// path starts at m_root, which must be set.
const QString kImagesIndividual = QStringLiteral("@Images-Individual");
const QString kImagesGroup = QStringLiteral("@Images-Group");
const QString kFinal = QStringLiteral("@Bitmap-Final");
const QString kDraft = QStringLiteral("@Bitmap-Draft");
// The closing zero is part of the magic: sizeof gives 6, so the schema word sits at offset 6 and
// the stored bitmap begins at offset 8. Writers and readers both count on these offsets.
const char kMagic[6] = {'<', 'z', 'o', 'r', '>', '\0'};
// The record flag of an image that holds no picture.
constexpr DWORD kImageEmpty = 0x1;

// Opens a child storage for writing, creating it when it is not there.
ComPtr<IStorage> OpenOrCreateStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> child;
    // Opening is tried first so that an existing storage keeps its streams. Only a not-found
    // result leads to creation, because STGM_CREATE would replace what is there; any other failure
    // is thrown with the name.
    HRESULT hr = parent->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, child.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND)
        hr = parent->CreateStorage(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, child.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        THROW_MYEXCEPTION_FOR(hr, name);
    return child;
}

// STGM_CREATE replaces a stream of the same name, so the caller gets an empty one and the old
// content is gone before the first new byte is written.
ComPtr<IStream> CreateStreamIn(IStorage* parent, const QString& name)
{
    ComPtr<IStream> stream;
    const HRESULT hr = parent->CreateStream(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        THROW_MYEXCEPTION_FOR(hr, name);
    return stream;
}

// The magic, the schema word and the bitmap's stored form, cut at the end of what was written.
void WriteRendition(IStream* stream, zorImage::IBitmap* bitmap)
{
    LARGE_INTEGER zero{};
    // The stream is written from its start whatever position it was handed over at, since the
    // readers expect the magic at offset 0.
    ThrowIfFailed(stream->Seek(zero, STREAM_SEEK_SET, nullptr));
    ULONG written = 0;
    ThrowIfFailed(stream->Write(kMagic, sizeof kMagic, &written));
    // The readers accept only a schema whose Major is 1, so a change here that alters Major makes
    // new streams unreadable to them.
    const WORD schema = 0x0100;
    ThrowIfFailed(stream->Write(&schema, sizeof schema, &written));
    ThrowIfFailed(bitmap->SetPersistOptions(1, 2));
    ComPtr<zorImage::IBitmap3> stored = ComPtr<zorImage::IBitmap>(bitmap).As<zorImage::IBitmap3>();
    if (!stored)
        ThrowIfFailed(E_NOINTERFACE);
    ThrowIfFailed(stored->SaveToStream(stream, 0, 0, 0));
    ULARGE_INTEGER end{};
    // A seek of zero from the current position moves nothing and reports where writing ended.
    // Setting the size to that drops any longer tail: if 500 bytes were written over 800, the last
    // 300 go.
    ThrowIfFailed(stream->Seek(zero, STREAM_SEEK_CUR, &end));
    ThrowIfFailed(stream->SetSize(end));
}

} // namespace

// Any type other than ImageTypeGroup falls to the individual storage, so an image written under
// one type is not found when looked up under the other.
QString CTheDocumentQWF::ImagesStorageName(int type)
{
    return type == ImageTypeGroup ? kImagesGroup : kImagesIndividual;
}

// For an id whose text is X, the original is "-X" and the cut-out "-X-Alpha". The two are separate
// elements, so one can be replaced or missing without touching the other.
QString CTheDocumentQWF::ImageElementName(const CObjectID& image, int kind)
{
    return QLatin1Char('-') + image.Text() + (kind == ImageKindAlpha ? QStringLiteral("-Alpha") : QString());
}

// Returns null when the storage is absent and either creation was not asked for or the document is
// read-only. Readers treat null as nothing stored; writers turn it into an exception. A missing
// root throws in both cases.
ComPtr<IStorage> CTheDocumentQWF::OpenImagesStorage(int type, bool create) const
{
    if (!m_root)
        THROW_MYEXCEPTION(E_POINTER);
    const QString name = ImagesStorageName(type);
    if (!StorageExists(m_root.Get(), name) && (!create || m_readOnly))
        return nullptr;
    return OpenSubStorage(m_root.Get(), name, create);
}

// Builds the element anew from the source and returns the draft, so the caller need not read it
// back. A null source returns null and leaves the stored streams as they are. The type comes from
// the caller here, while StoreImageRenditions looks it up from the image.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::WriteImageRenditions(const CObjectID& image, int kind, bool draftOnly,
                                                                const CImageProcessing& processing,
                                                                zorImage::IBitmap* source, int type, bool limitDraft)
{
    ForgetProcessedImages(image);
    if (!source)
        return nullptr;
    // The draft is made and processed before any storage is opened, so a failure up to here leaves
    // the old element intact. A limit of 0 is passed in place of the draft size when limitDraft is
    // false.
    ComPtr<zorImage::IBitmap> draft = MakeBitmap24(source, limitDraft ? GetDraftSize(type) : 0, true);
    if (!draft)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    // The draft takes the image's processing minus its sharpening; the final below gets all of it.
    ApplyImageProcessing(draft.Get(), processing.WithoutSharpening());
    ComPtr<IStorage> storage = OpenImagesStorage(type, true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    ComPtr<IStorage> element;
    const QString name = ImageElementName(image, kind);
    // STGM_CREATE replaces the whole element, so with draftOnly set an earlier final is lost too
    // and the element ends up holding a draft alone.
    const HRESULT hr = storage->CreateStorage(name, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, element.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        THROW_MYEXCEPTION_FOR(hr, name);
    try {
        if (!draftOnly) {
            ComPtr<zorImage::IBitmap> final = MakeBitmap24(source, m_attributes->finalSize, processing.IsSet());
            if (!final)
                THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
            ApplyImageProcessing(final.Get(), processing);
            WriteRendition(CreateStreamIn(element.Get(), kFinal).Get(), final.Get());
        }
        WriteRendition(CreateStreamIn(element.Get(), kDraft).Get(), draft.Get());
    } catch (...) {
        // The element is released before it is destroyed by name, so no open storage is left
        // pointing at it. Destroying it keeps a half-written pair of renditions from being taken
        // for a complete one, and the exception then goes on to the caller.
        element = nullptr;
        storage->DestroyElement(ImageElementName(image, kind));
        throw;
    }
    // Reached only after every requested stream was written; a failed write leaves the image's
    // mark in place.
    m_damagedImages.erase(image);
    return draft;
}

// Like WriteImageRenditions, but works inside the existing element instead of replacing it, and
// can take the final away. A null source returns null with nothing written.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::StoreImageRenditions(const CObjectID& image, int kind, bool dropFinal,
                                                                const CImageProcessing& processing,
                                                                zorImage::IBitmap* source)
{
    ForgetProcessedImages(image);
    if (!source)
        return nullptr;
    const int type = FindImageType(image);
    ComPtr<zorImage::IBitmap> draft = MakeBitmap24(source, GetDraftSize(type), true);
    if (!draft)
        THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
    ApplyImageProcessing(draft.Get(), processing.WithoutSharpening());
    ComPtr<IStorage> storage = OpenImagesStorage(type, true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    // The element is reopened when it exists, so each stream below is replaced or removed one by
    // one.
    ComPtr<IStorage> element = OpenOrCreateStorage(storage.Get(), ImageElementName(image, kind));
    if (!dropFinal) {
        ComPtr<zorImage::IBitmap> final = MakeBitmap24(source, m_attributes->finalSize, processing.IsSet());
        if (!final)
            THROW_MYEXCEPTION(E_CANNOT_CREATE_BITMAP);
        ApplyImageProcessing(final.Get(), processing);
        WriteRendition(CreateStreamIn(element.Get(), kFinal).Get(), final.Get());
    } else {
        // The result is not looked at, because an element just created, or one that held only a
        // draft, has no final to remove.
        element->DestroyElement(kFinal);
    }
    WriteRendition(CreateStreamIn(element.Get(), kDraft).Get(), draft.Get());
    // Without a new final the image stays marked, since only its draft was rewritten.
    if (!dropFinal)
        m_damagedImages.erase(image);
    return draft;
}

// Stores the bitmap exactly as passed, with no scaling or processing, and leaves the draft stream
// alone.
void CTheDocumentQWF::WriteFinalRendition(const CObjectID& image, int kind, zorImage::IBitmap* final, int type)
{
    WriteRenditionStream(image, kind, kFinal, final, type);
}

void CTheDocumentQWF::WriteDraftRendition(const CObjectID& image, int kind, zorImage::IBitmap* draft, int type)
{
    WriteRenditionStream(image, kind, kDraft, draft, type);
}

// Replaces one named stream of an element that must already exist; the other rendition is kept.
void CTheDocumentQWF::WriteRenditionStream(const CObjectID& image, int kind, const QString& stream,
                                           zorImage::IBitmap* rendition, int type)
{
    ForgetProcessedImages(image);
    ComPtr<IStorage> storage = OpenImagesStorage(type, true);
    if (!storage)
        THROW_MYEXCEPTION(E_POINTER);
    ComPtr<IStorage> element;
    const QString name = ImageElementName(image, kind);
    // Opened without a fallback to creation, so an image with no element yet throws here instead
    // of gaining an element with a single rendition.
    const HRESULT hr = storage->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, element.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        THROW_MYEXCEPTION_FOR(hr, name);
    WriteRendition(CreateStreamIn(element.Get(), stream).Get(), rendition);
}

// Reads the size from the stored header without decoding the picture. Missing elements, short
// streams, unknown schemas and headers with no picture bytes give false, and size is written only
// on success.
bool CTheDocumentQWF::GetRenditionSize(const CObjectID& image, int kind, bool final, QSize* size) const
{
    ComPtr<IStorage> storage = OpenImagesStorage(FindImageType(image), false);
    ComPtr<IStorage> element;
    ComPtr<IStream> stream;
    if (!storage
        || FAILED(storage->OpenStorage(ImageElementName(image, kind), nullptr,
                                       STGM_SHARE_EXCLUSIVE | (m_readOnly ? STGM_READ : STGM_READWRITE), nullptr, 0,
                                       element.ReleaseAndGetAddressOf()))
        || FAILED(element->OpenStream(final ? kFinal : kDraft, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0,
                                      stream.ReleaseAndGetAddressOf())))
        return false;
    // One read covers magic, schema word and header: 6 + 2 + kSize bytes. A stream shorter than
    // that fails the length check below.
    QByteArray head(int(sizeof kMagic + sizeof(WORD) + zorImage::codec::StoredHeader::kSize), '\0');
    ULONG read = 0;
    if (FAILED(stream->Read(head.data(), ULONG(head.size()), &read)) || read != ULONG(head.size())
        || std::memcmp(head.constData(), kMagic, sizeof kMagic) != 0)
        return false;
    WORD schema = 0;
    std::memcpy(&schema, head.constData() + sizeof kMagic, sizeof schema);
    // The header starts after the first 8 bytes, as WriteRendition laid them down.
    const QByteArray stored = head.mid(int(sizeof kMagic + sizeof schema));
    zorImage::codec::StoredHeader header;
    QString error;
    if (Major(schema) != 1 || !zorImage::codec::StoredHeader::IsStored(stored)
        || FAILED(zorImage::codec::StoredHeader::Read(stored, &header, &error)) || header.pictureBytes == 0)
        return false;
    *size = QSize(int(header.width), int(header.height));
    return true;
}

// Loads one rendition as a bitmap. A cut-out is optional, so its missing storage or element gives
// null, while for an original both throw. Once the element is open, a missing stream throws for
// either kind.
ComPtr<zorImage::IBitmap> CTheDocumentQWF::GetImageRendition(const CObjectID& image, int kind, bool final,
                                                             RenditionDecode decode) const
{
    const int type = FindImageType(image);
    ComPtr<IStorage> storage = OpenImagesStorage(type, false);
    if (!storage) {
        if (kind == ImageKindAlpha)
            return nullptr;
        throw CMyException(STG_E_FILENOTFOUND, "hr", __FILE__, __LINE__);
    }
    ComPtr<IStorage> element;
    const QString elementName = ImageElementName(image, kind);
    HRESULT hr = storage->OpenStorage(elementName, nullptr, STGM_SHARE_EXCLUSIVE | (m_readOnly ? STGM_READ : STGM_READWRITE),
                                      nullptr, 0, element.ReleaseAndGetAddressOf());
    if (FAILED(hr)) {
        if (kind == ImageKindAlpha)
            return nullptr;
        THROW_MYEXCEPTION_FOR(hr, elementName);
    }
    ComPtr<IStream> stream;
    const QString& streamName = final ? kFinal : kDraft;
    hr = element->OpenStream(streamName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        THROW_MYEXCEPTION_FOR(hr, elementName + QLatin1Char('/') + streamName);
    // A damaged stream keeps its one error code, E_FAIL, and says which picture of which image
    // it is and what is wrong with it.
    const auto damaged = [&](const QString& what) {
        const CImageRecord& record = ImageRecord(image);
        // Names the image by its file name without folders, or by its key when there is no file;
        // if that is empty too, the message falls back to the id.
        const QString name = record.file.isEmpty() ? record.imageKey : GetFileNamePart(record.file);
        return CMyException(E_FAIL, QStringLiteral("The stored %1 picture%2 of image %3 (%4) is damaged: %5.")
                                        .arg(final ? QStringLiteral("full-size") : QStringLiteral("draft"),
                                             kind == ImageKindAlpha ? QStringLiteral(" of the cut-out") : QString(),
                                             name.isEmpty() ? image.Text() : name, image.Text(), what));
    };
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    char magic[6] = {};
    ULONG read = 0;
    // A read that fails outright is thrown with its own code; one that succeeds but returns too
    // few bytes is reported as damage. The reads must stay in this order, as the bitmap loads from
    // the position they leave.
    THROW_IF_FAILED(stream->Read(magic, sizeof magic, &read));
    if (read != sizeof magic || std::memcmp(magic, kMagic, sizeof magic) != 0)
        throw damaged(read != sizeof magic ? QStringLiteral("it is cut short") : QStringLiteral("it does not start as a picture does"));
    WORD schema = 0;
    THROW_IF_FAILED(stream->Read(&schema, sizeof schema, &read));
    if (read != sizeof schema)
        throw damaged(QStringLiteral("it is cut short"));
    if (Major(schema) != 1)
        throw damaged(QStringLiteral("its version %1 is not one this program reads").arg(Major(schema)));
    ComPtr<zorImage::IBitmap3> stored = bitmap.As<zorImage::IBitmap3>();
    if (!stored)
        THROW_MYEXCEPTION(E_NOINTERFACE);
    // Stays null unless decoding may wait and the bitmap offers its implementation interface; a
    // null engine means the ordinary load through IBitmap3.
    zorImage::Bitmap* engine = nullptr;
    if (decode == RenditionDecode::WhenWanted
        && FAILED(bitmap->QueryInterface(zorImage::IID_IZorBitmapImpl, reinterpret_cast<void**>(&engine))))
        engine = nullptr;
    // QueryInterface added a reference that is given back at once. The raw pointer remains valid
    // only as long as bitmap lives, which covers its use below.
    if (engine)
        engine->Release(); // the bitmap holds it
    const HRESULT loaded = engine ? engine->LoadFromStreamUndecoded(stream.Get()) : stored->LoadFromStream(stream.Get(), 0);
    if (FAILED(loaded)) {
        IErrorInfo* info = nullptr;
        // GetErrorInfo hands over the thread's error object and clears it, so it is fetched
        // straight after the failed load, before another COM call can replace it.
        GetErrorInfo(0, &info);
        const ComError error(loaded, info);
        QString reason = error.Description().trimmed();
        if (reason.isEmpty())
            reason = error.ErrorMessage().trimmed();
        // The damage message ends with its own full stop, so a reason such as "Bad data." loses
        // its last character to avoid two.
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        throw damaged(reason.isEmpty() ? QStringLiteral("its picture does not decode") : reason);
    }
    if (kind == ImageKindAlpha) {
        // The alpha is stored as its file came, turned by the EXIF orientation applied to it:
        // turn that back, then apply the image's own orientation.
        const CImageRecord& record = ImageRecord(image);
        // Only the orientation is filled in; the image's other processing is not copied to the
        // cut-out. If the stored alpha was turned 90 degrees clockwise and the image is turned
        // 180, the net turn is 90 clockwise.
        CImageProcessing turn;
        turn.orientation = ImageOrientation::Combine(ImageOrientation::FromExif(record.alphaExifOrientation).Inverse(),
                                                     ImageProcessingOf(record).orientation);
        ApplyImageProcessing(bitmap.Get(), turn);
    }
    return bitmap;
}

// Hands out the final stream's JPEG bytes as stored, without decoding or encoding again. Anything
// that does not qualify gives an empty array, so the caller needs another route to the picture.
// size may be null.
QByteArray CTheDocumentQWF::GetStoredJpegOriginal(const CObjectID& image, QSize* size) const
{
    // An empty image, or one whose picture stays in its outside file, keeps no picture here.
    if (ImageRecord(image).flags & (ImageFlagFileIsPath | kImageEmpty))
        return QByteArray();
    ComPtr<IStorage> storage = OpenImagesStorage(FindImageType(image), false);
    ComPtr<IStorage> element;
    ComPtr<IStream> stream;
    if (!storage
        || FAILED(storage->OpenStorage(ImageElementName(image, ImageKindOriginal), nullptr,
                                       STGM_SHARE_EXCLUSIVE | (m_readOnly ? STGM_READ : STGM_READWRITE), nullptr, 0,
                                       element.ReleaseAndGetAddressOf()))
        || FAILED(element->OpenStream(kFinal, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, stream.ReleaseAndGetAddressOf())))
        return QByteArray();
    QByteArray head(int(sizeof kMagic + sizeof(WORD) + zorImage::codec::StoredHeader::kSize), '\0');
    ULONG read = 0;
    if (FAILED(stream->Read(head.data(), ULONG(head.size()), &read)) || read != ULONG(head.size())
        || std::memcmp(head.constData(), kMagic, sizeof kMagic) != 0)
        return QByteArray();
    WORD schema = 0;
    std::memcpy(&schema, head.constData() + sizeof kMagic, sizeof schema);
    zorImage::codec::StoredHeader header;
    QString error;
    if (Major(schema) != 1 || FAILED(zorImage::codec::StoredHeader::Read(head.mid(int(sizeof kMagic + sizeof schema)), &header, &error)))
        return QByteArray();
    // The bytes can stand for the picture by themselves only if it is a plain 24-bit JPEG: a mask
    // or flags in the header would be lost when the payload is handed out alone.
    if (header.payload != zorImage::codec::StoredHeader::Jpeg || header.bits != 24 || header.flags != 0 || header.maskBytes != 0
        || header.pictureBytes == 0)
        return QByteArray();
    // The first read stopped right after the header, so this one continues with the payload, and a
    // shorter stream than the header promises gives an empty result.
    QByteArray bytes(int(header.pictureBytes), '\0');
    if (FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != ULONG(bytes.size()))
        return QByteArray();
    // Only what starts and ends as a JPEG does is taken as one.
    if (!bytes.startsWith("\xff\xd8") || !bytes.endsWith("\xff\xd9"))
        return QByteArray();
    if (size)
        *size = QSize(int(header.width), int(header.height));
    return bytes;
}

// Duplicates the elements within one images storage, so the copy lands under the source image's
// type. STGMOVE_COPY leaves the originals in place.
void CTheDocumentQWF::CopyImageElements(const CObjectID& from, const CObjectID& to)
{
    const int type = FindImageType(from);
    ComPtr<IStorage> storage = OpenImagesStorage(type, false);
    if (!storage)
        return;
    // Results are not looked at, which lets an image without a cut-out pass.
    for (int kind : {ImageKindOriginal, ImageKindAlpha})
        storage->MoveElementTo(ImageElementName(from, kind), storage.Get(), ImageElementName(to, kind), STGMOVE_COPY);
}

// Brings an image's elements over from another document under the same id and type. The original
// is required and throws when it cannot be opened; a cut-out that does not open is skipped.
void CTheDocumentQWF::CopyImageStorages(const CTheDocumentQWF& source, const CObjectID& image, int type)
{
    ComPtr<IStorage> from = source.OpenImagesStorage(type, false);
    for (int kind : {ImageKindOriginal, ImageKindAlpha}) {
        ComPtr<IStorage> child;
        const QString name = ImageElementName(image, kind);
        const HRESULT hr = from ? from->OpenStorage(name, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, child.ReleaseAndGetAddressOf())
                                : STG_E_FILENOTFOUND;
        if (FAILED(hr)) {
            if (kind == ImageKindOriginal)
                THROW_MYEXCEPTION_FOR(hr, name);
            continue;
        }
        // Opened only once the source element is in hand, so an image missing from the source does
        // not create an images storage here.
        ComPtr<IStorage> to = OpenImagesStorage(type, true);
        if (!to)
            THROW_MYEXCEPTION(E_POINTER);
        ComPtr<IStorage> target;
        // CopyTo merges into its target, so STGM_CREATE first supplies an empty one; otherwise
        // streams of an older element could survive beside the copied ones.
        HRESULT copy = to->CreateStorage(ImageElementName(image, kind), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                         0, target.ReleaseAndGetAddressOf());
        // No exclusions are given, so all streams come across in their stored form, with no
        // decoding or loss.
        if (SUCCEEDED(copy))
            copy = child->CopyTo(0, nullptr, nullptr, target.Get());
        if (FAILED(copy))
            throw CMyException(copy, "hr", __FILE__, __LINE__);
    }
}

// Removes both the original and the cut-out from the given type's storage, while the images
// storage itself stays. An absent storage or element is no error, so it can be called for an image
// that was never stored.
void CTheDocumentQWF::DestroyImageElements(const CObjectID& image, int type)
{
    ForgetProcessedImages(image);
    ComPtr<IStorage> storage = OpenImagesStorage(type, false);
    if (!storage)
        return;
    for (int kind : {ImageKindOriginal, ImageKindAlpha})
        storage->DestroyElement(ImageElementName(image, kind));
}
