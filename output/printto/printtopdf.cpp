// The PDF print target's file.
#include "output/printto/printtopdf.h"

#include "core/caughtexception.h"
#include "core/colorprofile.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/randomnumbers.h"
#include "core/shellhelpers.h"
#include "design/cutmarks.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/pdf/pdfcontent.h"
#include "output/pages/pdf/pdfwriter.h"
#include "output/pages/printerdevice.h"
#include "output/pages/renderpagecontext.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printtocounts.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/picturememory.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/jpegrows.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <future>
#include <new>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr const char* kSource = "printtopdf";
constexpr int kImageTypes[] = {-2, -1};

// The last error is read first thing, so nothing may run between the failing call and this one.
// Callers that find a failure themselves set the last error beforehand.
[[noreturn]] void ThrowLastError(int line)
{
    throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "HRESULT_FROM_WIN32(GetLastError())", kSource, line);
}

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

// 25.4 millimetres or 1440 twips make one inch. A value in any other unit comes back unchanged, so
// it is taken to be in inches already.
double ToInches(double value, int units)
{
    if (units == zorImage::Millimetres)
        return value / 25.4;
    if (units == zorImage::Twips)
        return value / 1440.0;
    return value;
}

} // namespace

// What a page bitmap becomes off the rendering thread: the digest of its pixels, which finds an
// equal page already in the file, and its JPEG.
struct PdfEncodedBitmap {
    QByteArray digest;
    QByteArray jpeg;
    QImage alpha; // the alpha samples of a bitmap that has them
};

namespace {

// An empty result means the encoder failed. The message is dropped here, and WriteEncodedBitmap
// raises the error when it finds no JPEG.
QByteArray PdfBitmapJpeg(const QImage& colour)
{
    // The engine's codec encodes the RGB888 rows as they lie: the bytes of Qt's JPEG writer.
    QByteArray jpeg;
    QString error;
    if (!zorImage::codec::Encode(colour, "JPEG", CPdf::kPictureQuality, &jpeg, &error))
        jpeg.clear();
    return jpeg;
}

// 128 bits over the colour samples, the alpha samples and the size: equal pixels, equal digests.
// A digest of this speed, not a cryptographic one: a page's MD5 cost as much as its JPEG, and the
// digest only finds pictures this program rendered itself.
class PdfBitmapDigest {
public:
    PdfBitmapDigest() : m_state(XXH3_createState())
    {
        if (!m_state)
            throw std::bad_alloc();
        XXH3_128bits_reset(m_state);
    }
    ~PdfBitmapDigest() { XXH3_freeState(m_state); }
    // The object owns its hash state through a plain pointer, so a copy would free the state
    // twice.
    PdfBitmapDigest(const PdfBitmapDigest&) = delete;
    PdfBitmapDigest& operator=(const PdfBitmapDigest&) = delete;

    // The samples of rows first to first + count - 1, without what pads them.
    void Rows(const QImage& picture, std::size_t rowBytes, int first, int count)
    {
        // Rows without padding lie end to end and go in with one call. A row 4 pixels wide has 12
        // bytes and no padding; one 5 pixels wide has 15 bytes in a row of 16, so those go in one
        // by one and the padding byte stays out.
        if (std::size_t(picture.bytesPerLine()) == rowBytes) {
            XXH3_128bits_update(m_state, picture.constScanLine(first), rowBytes * std::size_t(count));
            return;
        }
        for (int y = first; y < first + count; ++y)
            XXH3_128bits_update(m_state, picture.constScanLine(y), rowBytes);
    }
    // Call it once, after all colour rows are in. The alpha samples come next and the size last,
    // as in "2550x3300", with "a" added for a picture with alpha.
    QByteArray Finish(const QImage& colour, const QImage& alpha)
    {
        if (!alpha.isNull())
            Rows(alpha, std::size_t(alpha.width()), 0, alpha.height());
        // Without the size, white pictures of 3 by 4 and 4 by 3 pixels would both be the same 36
        // bytes and count as equal.
        const QByteArray size = QByteArray::number(colour.width()) + 'x' + QByteArray::number(colour.height())
            + (alpha.isNull() ? "" : "a");
        XXH3_128bits_update(m_state, size.constData(), std::size_t(size.size()));
        XXH128_canonical_t canonical;
        // The canonical form has a fixed byte order, so the 16 bytes don't depend on the machine.
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), int(sizeof canonical.digest));
    }

private:
    XXH3_state_t* m_state;
};

// Works on the bitmap alone and touches no member of CPdf, which is why QueuePageImage can run it
// on another thread. A failed encoding still comes back with its digest, and with an empty JPEG.
PdfEncodedBitmap EncodePdfBitmap(const QImage& bitmap)
{
    PdfEncodedBitmap encoded;
    const QImage colour = bitmap.format() == QImage::Format_RGB888 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB888);
    // JPEG holds no alpha, so these samples travel separately and become the image's soft mask.
    if (bitmap.hasAlphaChannel())
        encoded.alpha = bitmap.convertToFormat(QImage::Format_Alpha8);
    const std::size_t rowBytes = std::size_t(colour.width()) * 3;
    if (zorImage::codec::JpegRowsFit(colour)) {
        // Each band of rows digested just before the encoder reads it: one pass over the page's
        // memory instead of two. The JPEG bytes are the engine codec's.
        PdfBitmapDigest digest;
        QBuffer buffer(&encoded.jpeg);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (zorImage::codec::WriteJpegRows(colour, CPdf::kPictureQuality, &buffer, &error,
                                           [&](int first, int count) { digest.Rows(colour, rowBytes, first, count); })) {
            encoded.digest = digest.Finish(colour, encoded.alpha);
            return encoded;
        }
        // Part of the JPEG may have been written and part of the rows digested. The bytes are
        // dropped, the half-fed digest ends with its block, and the code below starts again from
        // the first row.
        encoded.jpeg.clear();
    }
    // Feeds the same samples as the banded path. How the rows are split into calls doesn't change
    // the hash, so both paths find each other's pictures.
    PdfBitmapDigest digest;
    digest.Rows(colour, rowBytes, 0, colour.height());
    encoded.digest = digest.Finish(colour, encoded.alpha);
    encoded.jpeg = PdfBitmapJpeg(colour);
    return encoded;
}

} // namespace

// Draws the given part of the page so that it fills the target rectangle. The device context comes
// back in the state it had, whether the page rendered or threw; an empty part draws nothing.
void RenderPagePart(CPage& page, HDC dc, const RECT& target, const zorImage::TZorFrame& part, int alignment,
                    RenderPageBackground background)
{
    const PageInches size = PageSizeInInches(page);
    if (part.width <= 0 || part.height <= 0)
        return;
    const int saved = SaveDC(dc);
    // The page is drawn with its full frame, so what lies outside the part has to be clipped at
    // the target's edges.
    IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
    ThePrinterDevice device(dc, alignment);
    // The part fills the target; the page keeps its own frame.
    RenderPageContext context = RenderPageContext::OfFrame(part, target, RenderPageDraw | RenderPageFinalOutput);
    // A frame is given by its centre and its size: a page of 8.5 by 11 inches has its centre at
    // 4.25, 5.5.
    context.frame = zorImage::TZorFrame{zorImage::Inches, size.width / 2, size.height / 2, size.width, size.height, 0};
    context.background = background;
    try {
        page.Render(device, RenderFinal, context);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

std::size_t CPdf::ImagesInEncoding()
{
    // Each on a thread of its own: a second takes up a page that renders faster than the one
    // before it encodes.
    return 2;
}

CPdf::CPdf(const DocumentPtr& document, PdfOptions options) : m_document(document), m_options(std::move(options)) {}

// Clears up whatever Close didn't. The writer is aborted before its temporary file is removed.
// After a successful Close the temporary path is empty, so the finished file isn't touched.
CPdf::~CPdf()
{
    if (m_writer)
        m_writer->Abort();
    m_writer.reset();
    if (!m_companionFolder.isEmpty()) {
        QDir bits(ToLocalPath(m_companionFolder));
        if (bits.exists()) {
            for (const QString& file : bits.entryList(QDir::Files | QDir::Hidden))
                bits.remove(file);
            // rmdir removes only an empty folder, which is why the files in it, hidden ones
            // included, go first.
            bits.rmdir(bits.absolutePath());
        }
    }
    if (!m_tempPath.isEmpty())
        QFile::remove(ToLocalPath(m_tempPath));
}

// Starts a new temporary file; the final name is chosen in Close. Calling it again removes the
// earlier temporary file and aborts the writer that is still open.
void CPdf::Open(const QString& jobName)
{
    m_jobName = jobName;
    QString temp;
    const QString tempFolder = PrivateTempFolder();
    if (tempFolder.isEmpty())
        ThrowLastError(96);
    if (!MakeTempFileName(tempFolder, QStringLiteral("~jq"), 0, &temp) || temp.isEmpty())
        ThrowLastError(98);
    if (!m_tempPath.isEmpty() && m_tempPath != temp)
        QFile::remove(ToLocalPath(m_tempPath));
    m_tempPath = temp;
    if (m_writer)
        m_writer->Abort();
    m_writer.reset();
    m_writer = std::make_unique<pdf::Writer>(ToLocalPath(temp).toStdString(), 1.5);
    m_companionFolder = temp + QStringLiteral(".bits");
    // This has to follow the creation of the writer, since a profile is written into the file as
    // soon as it is added.
    for (int type : kImageTypes)
        AddICCProfile(type);
}

// Returns 0, meaning no colour space, for an empty profile. Equal bytes are written once, so a
// document profile and the print profile with the same content share one object.
pdf::ObjectRef CPdf::AddProfileBytes(const QByteArray& profile)
{
    if (profile.isEmpty())
        return 0;
    const QByteArray digest = Md5(profile);
    const auto known = m_profilesByDigest.find(digest);
    if (known != m_profilesByDigest.end())
        return known->second;
    const pdf::ObjectRef space = m_writer->AddIccColorSpace(profile.constData(), std::int32_t(profile.size()));
    m_profilesByDigest[digest] = space;
    return space;
}

// The answer stays 0 when there is no document, no back end, no profile data, or a profile ID
// other than the one tested. That 0 is stored for the type as well.
pdf::ObjectRef CPdf::AddICCProfile(int imageType)
{
    pdf::ObjectRef space = 0;
    if (m_document && m_document->HasBackEnd()) {
        // The built-in profiles 1 to 9 are none: the program ships no such resources.
        if (m_document->GetColorProfileID(imageType) == -2) {
            ComPtr<IStream> sink;
            THROW_IF_FAILED(CreateMemoryStream(QByteArray(), sink.ReleaseAndGetAddressOf()));
            if (m_document->GetColorProfileData(sink.Get(), imageType))
                space = AddProfileBytes(MemoryStreamBytes(sink.Get()));
        }
    }
    m_profilesByType[imageType] = space;
    return space;
}

pdf::ObjectRef CPdf::RenderColorSpace()
{
    // The page bitmaps are in the profile they were rendered into: the print profile of the
    // PDF target; the images carry it as their colour space.
    if (!m_renderSpaceRead) {
        // Set before the attempt, so a missing or unreadable profile is tried once per file and
        // not again for every image. Reset clears it for the next file.
        m_renderSpaceRead = true;
        const QString name = GetPrintSettings().GetIcmProfile();
        if (!name.isEmpty()) {
            try {
                const ColorProfile profile(name);
                QFile file(profile.Path());
                if (file.open(QIODevice::ReadOnly))
                    m_renderSpace = AddProfileBytes(file.readAll());
            } catch (const CMyException&) {
                // An unknown name renders nothing either: the page fails there, with its reason.
            }
        }
    }
    return m_renderSpace;
}

// A page's image as it goes into the file: its encoding under way, then its object.
struct CPdf::PendingImage {
    // Valid until ResolveImage takes the result; after that, object and resolved carry the
    // outcome.
    std::future<PdfEncodedBitmap> work;
    PageRenderKey key{};
    pdf::ObjectRef object = 0;
    bool resolved = false;
};

// Renders the piece on the calling thread and queues the page behind the earlier ones. An encoding
// or writing error of this page can therefore be raised by the call for a later page, or by Close.
void CPdf::WritePage(const QString&, CPage& page, const zorImage::TZorFrame& piece, int copies)
{
    const double width = ToInches(piece.width, piece.units), height = ToInches(piece.height, piece.units);
    PendingPage pending;
    // Page sizes are whole points, 72 to the inch, with the fraction cut off: 8.5 by 11 inches
    // give 612 by 792, and 210 millimetres give 595.
    pending.width = double(int(width * 72));
    pending.height = double(int(height * 72));
    pending.copies = std::uint32_t(std::max(copies, 1));
    pending.image = QueuePageImage(page, piece);
    m_pending.push_back(std::move(pending));
    // Owners and page objects are collected as sets for FinalName, which puts a name into the file
    // name only when the whole file has a single one.
    const CTypedObjectID owner = page.GetOwner();
    if (owner.type != 0 && !owner.key.IsEmpty())
        m_owners.insert(ObjectKey{owner.type, owner.key.Text()});
    const CTypedObjectID object = page.GetPageObject();
    if (object.type != 0 && !object.key.IsEmpty())
        m_objects.insert(ObjectKey{object.type, object.key.Text()});
    // The last pages' images are encoded while the next page renders; the ones before are written.
    WritePendingPages(ImagesInEncoding());
}

// Writes the oldest pages until keep are left, so the page order holds even if a later image is
// encoded first. With keep at 2, the third WritePage call writes page one. A page leaves the queue
// before its image is resolved, so one that fails isn't tried again.
void CPdf::WritePendingPages(std::size_t keep)
{
    while (m_pending.size() > keep) {
        const PendingPage next = std::move(m_pending.front());
        m_pending.pop_front();
        const pdf::ObjectRef image = ResolveImage(*next.image);
        m_page = std::make_unique<pdf::Page>(next.width, next.height);
        m_page->PaintXObject(image, 0, 0, next.width, next.height, 0);
        m_writer->AddPage(*m_page, next.copies);
    }
}

// Waits for the encoding if needed and writes the image the first time it is asked for. Pages with
// the same key may share one PendingImage, and the later ones get the stored object. All writing
// into the file happens on the calling thread.
pdf::ObjectRef CPdf::ResolveImage(PendingImage& image)
{
    if (image.resolved)
        return image.object;
    // An image whose writing failed already failed its own page.
    if (!image.work.valid())
        throw CMyException(E_FAIL, "hr", kSource, 520);
    try {
        const PdfEncodedBitmap encoded = image.work.get();
        image.object = WriteEncodedBitmap(encoded, RenderColorSpace());
    } catch (...) {
        // The failed image is forgotten, so a later page with the same key is rendered afresh
        // instead of joining the failure.
        if (image.key != PageRenderKey{})
            m_pendingByKey.erase(image.key);
        throw;
    }
    image.resolved = true;
    // From now on the key leads straight to the written object, and the pending entry isn't needed
    // any more.
    if (image.key != PageRenderKey{}) {
        m_pageImages[image.key] = image.object;
        m_pendingByKey.erase(image.key);
    }
    return image.object;
}

// Looks for the page by its render key among the written images, then among those still encoding,
// and renders only when both fail. This saves the rendering itself; WriteEncodedBitmap later
// compares pixels and saves only a second copy in the file.
std::shared_ptr<CPdf::PendingImage> CPdf::QueuePageImage(CPage& page, const zorImage::TZorFrame& piece)
{
    PageRenderKey key{};
    if (!m_options.rerender) {
        key = GetPageRenderKey(page, &piece);
        if (key != PageRenderKey{}) {
            const auto cached = m_pageImages.find(key);
            if (cached != m_pageImages.end()) {
                auto known = std::make_shared<PendingImage>();
                known->object = cached->second;
                known->resolved = true;
                return known;
            }
            const auto pending = m_pendingByKey.find(key);
            if (pending != m_pendingByKey.end())
                return pending->second;
        }
    }
    QImage bitmap = RenderPageBitmap(page, piece);
    auto image = std::make_shared<PendingImage>();
    image->key = key;
    // The digest and the JPEG are the bitmap's alone: they are made beside the next rendering.
    // The bitmap is let go of on the encoding thread as soon as it is encoded, where its memory is
    // made ready for the next page.
    image->work = std::async(std::launch::async, [bitmap = std::move(bitmap)]() mutable {
        const QImage encoding = std::move(bitmap);
        return EncodePdfBitmap(encoding);
    });
    // Entered before the encoding ends, so the very next page with this key can share the image.
    if (key != PageRenderKey{})
        m_pendingByKey[key] = image;
    return image;
}

// The direct way: it waits for the encoding and answers with the written object, without making a
// page.
pdf::ObjectRef CPdf::AddPageImage(CPage& page, const zorImage::TZorFrame& piece)
{
    return ResolveImage(*QueuePageImage(page, piece));
}

// Returns the piece as an RGB picture on white at the chosen resolution, 300 if none is set. It
// draws on the calling thread and leaves no device context or bitmap handle behind, on success or
// failure.
QImage CPdf::RenderPageBitmap(CPage& page, const zorImage::TZorFrame& piece)
{
    const double width = ToInches(piece.width, piece.units), height = ToInches(piece.height, piece.units);
    const int dpi = m_options.dpi > 0 ? m_options.dpi : 300;
    const int pixelsWide = int(dpi * width), pixelsHigh = int(dpi * height);
    // White in every byte: QImage's fill of 24-bit pixels goes pixel by pixel. The rows padded
    // to 4 bytes, as QImage lays them out.
    const int wide = std::max(pixelsWide, 1), high = std::max(pixelsHigh, 1);
    // The row length is rounded up to a multiple of 4: 5 pixels are 15 bytes and get 16, and 2550
    // pixels are 7650 bytes and get 7652. A piece smaller than one pixel still gets a picture of 1
    // by 1.
    QImage bitmap = NewFilledPicture(wide, high, (wide * 3 + 3) / 4 * 4, QImage::Format_RGB888, 0xFF);
    if (bitmap.isNull()) {
        // The allocation reports failure only by a null picture, so the code that ThrowLastError
        // reads is set here.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ThrowLastError(611);
    }
    // An inch is 0.0254 metres, so 300 dots per inch become 11811 per metre.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    bitmap.setDotsPerMeterX(dotsPerMetre);
    bitmap.setDotsPerMeterY(dotsPerMetre);
    // The handle draws into the picture's own memory, which is why nothing is copied back at the
    // end. The picture must outlive the handle.
    HBITMAP handle = CreateBitmapOverImage(&bitmap);
    HDC dc = handle ? CreateCompatibleDC(nullptr) : nullptr;
    // Covers both failures: without a handle no device context is tried, and without a device
    // context the handle is deleted before the error is raised.
    if (!dc) {
        if (handle)
            DeleteObject(handle);
        ThrowLastError(611);
    }
    HGDIOBJ old = SelectObject(dc, handle);
    const zorImage::TZorFrame part{zorImage::Inches, ToInches(piece.cx, piece.units), ToInches(piece.cy, piece.units),
                                   width, height, 0};
    try {
        // The bitmap is white in every byte already.
        RenderPagePart(page, dc, RECT{0, 0, pixelsWide, pixelsHigh}, part, m_options.alignment,
                       RenderPageBackground::AlreadyWhite);
    } catch (...) {
        // GDI doesn't delete a bitmap that is still selected, so the old object goes back first.
        // The order is the same on the normal way out.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(handle);
        throw;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(handle);
    // Counts finished renderings only: pages found by their key and pages that threw are left out.
    ++m_renders;
    return bitmap;
}

// Encodes on the calling thread and writes at once. A null picture is an error, not an empty
// image.
pdf::ObjectRef CPdf::AddBitmap(const QImage& bitmap, pdf::ObjectRef colorSpace)
{
    if (bitmap.isNull())
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 488);
    return WriteEncodedBitmap(EncodePdfBitmap(bitmap), colorSpace);
}

// Turns an encoded picture into an image object of the file. The digest covers the pixels but not
// the colour space, so an equal picture gets the object first written, with the colour space it
// had then.
pdf::ObjectRef CPdf::WriteEncodedBitmap(const PdfEncodedBitmap& encoded, pdf::ObjectRef colorSpace)
{
    // Equal pixels are one image, however the pages that show them were made.
    const auto known = m_bitmaps.find(encoded.digest);
    if (known != m_bitmaps.end())
        return known->second;
    if (encoded.jpeg.isEmpty())
        throw CMyException(E_FAIL, "hr", kSource, 520);
    pdf::ImageAttributes attributes;
    attributes.colorSpace = colorSpace;
    // The mask has to be in the file first, because the image's attributes refer to its object.
    if (!encoded.alpha.isNull())
        attributes.softMask = AddSoftMask(encoded.alpha);
    const pdf::ImageObject image =
        m_writer->AddJpegImage(encoded.jpeg.constData(), std::int32_t(encoded.jpeg.size()), attributes);
    if (!image.object)
        throw CMyException(E_FAIL, "hr", kSource, 524);
    // Recorded only once the image is written, so a failed one is never handed to a later page.
    m_bitmaps[encoded.digest] = image.object;
    return image.object;
}

// Writes the alpha samples as a mask and returns its object; masks found equal by samples and size
// are shared between images.
pdf::ObjectRef CPdf::AddSoftMask(const QImage& mask)
{
    if (mask.isNull())
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 445);
    const QImage alpha = mask.convertToFormat(QImage::Format_Alpha8);
    const QByteArray digest = Md5(QByteArray(reinterpret_cast<const char*>(alpha.constBits()), int(alpha.sizeInBytes())) +
                                  QByteArray::number(alpha.width()) + 'x' + QByteArray::number(alpha.height()));
    const auto known = m_masks.find(digest);
    if (known != m_masks.end())
        return known->second;
    // Masks stay lossless: the alpha samples themselves, compressed without loss.
    const pdf::ImageObject image =
        m_writer->AddSoftMask(alpha.constBits(), alpha.width(), alpha.height(), std::int32_t(alpha.bytesPerLine()));
    m_masks[digest] = image.object;
    return image.object;
}

// Chooses the name only when the file is complete, because the owners and objects of all pages
// decide it. The sequential branch also moves the number setting on.
QString CPdf::FinalName()
{
    const QString folder = AddTrailingBackslash(m_options.folder);
    const auto exists = [](const QString& path) { return QFileInfo::exists(ToLocalPath(path)); };
    if (m_options.filenameUse == 2 && m_options.nextNumber) {
        for (;;) {
            const int number = m_options.nextNumber();
            const QString path = folder + MakeValidFileName(m_options.prefix + QString::number(number)) + QStringLiteral(".pdf");
            // The number is stored before the name is tested, so a taken one is used up too. If
            // the next number is 7 and the file for 7 exists, the file for 8 is chosen and 9 is
            // stored.
            if (m_options.setNextNumber)
                m_options.setNextNumber(number + 1);
            if (!exists(path))
                return path;
        }
    }
    QString suffix;
    const QString title = m_document ? m_document->GetTitle() : m_jobName;
    // With one owner the name ends in that owner in brackets. If batchPrint is 3 and the pages
    // also share one object other than the owner, both stand there, joined by a dash.
    if (m_owners.size() == 1 && m_document) {
        const ObjectKey owner = *m_owners.begin();
        const QString ownerName = m_document->GetObjectDisplayName(CTypedObjectID(owner.type, CObjectID(owner.key)));
        suffix = QStringLiteral(" (%1)").arg(ownerName);
        if (m_options.batchPrint == 3 && m_objects.size() == 1) {
            const ObjectKey object = *m_objects.begin();
            if (object.type != owner.type || object.key != owner.key)
                suffix = QStringLiteral(" (%1 - %2)")
                             .arg(ownerName,
                                  m_document->GetObjectDisplayName(CTypedObjectID(object.type, CObjectID(object.key))));
        }
    } else {
        // Pages of several owners, or of none, get a random number padded to four digits: 42
        // becomes "_0042".
        suffix = QStringLiteral("_%1").arg(GetRandomNumber(9999, RandomBase::One), 4, 10, QLatin1Char('0'));
    }
    const QString base = folder + MakeValidFileName(m_options.prefix + GetFileTitlePart(title) + suffix);
    QString path = base + QStringLiteral(".pdf");
    // Taken names are followed by a number from 2 on: "Plan.pdf", "Plan2.pdf", "Plan3.pdf". After
    // 10000 the last name comes back even if it exists, and Close then refuses it.
    for (int n = 2; exists(path) && n <= 10000; ++n)
        path = base + QString::number(n) + QStringLiteral(".pdf");
    return path;
}

// Finishes the temporary file and moves it to its final name, or throws it away when the job
// failed. The path comes back only after a successful move; without a writer or without success
// the answer is empty.
QString CPdf::Close(bool success)
{
    QString final;
    if (!m_writer) {
        Reset();
        return final;
    }
    if (!success) {
        m_pending.clear();
        m_writer->Abort();
        m_writer.reset();
        QFile::remove(ToLocalPath(m_tempPath));
        Reset();
        return final;
    }
    try {
        // The order matters: all queued pages are written, the document is finished, and the
        // writer is gone before its file is moved.
        WritePendingPages(0);
        m_writer->Finish();
        m_writer.reset();
        // FinalName reads the collected owners and objects, so it has to come before Reset.
        final = FinalName();
        // A file already there is never replaced (every name taken, or another program wrote it
        // meanwhile): the job fails and the earlier file stays.
        if (QFileInfo::exists(ToLocalPath(final))) {
            SetLastError(ERROR_ALREADY_EXISTS);
            ThrowLastError(165);
        }
        // The private temporary file becomes the user's: a new file's mode under the umask.
        TakeOverFileMode(ToLocalPath(final), ToLocalPath(m_tempPath));
        if (!MoveFileReplace(ToLocalPath(m_tempPath), ToLocalPath(final)))
            ThrowLastError(165);
    } catch (...) {
        // The temporary file is removed and the state cleared before the error goes on, so a
        // failed job leaves no partial PDF under the final name.
        m_writer.reset();
        QFile::remove(ToLocalPath(m_tempPath));
        Reset();
        throw;
    }
    // The file now belongs to the output folder. With the path cleared, the destructor doesn't
    // remove whatever might later carry the temporary name.
    m_tempPath.clear();
    Reset();
    return ToLocalPath(final);
}

// Object references hold only within the file they were written to. Keeping any of these maps
// would make the next file point to objects it doesn't have. Dropping the last hold on an image
// still being encoded waits for its thread.
void CPdf::Reset()
{
    m_pending.clear();
    m_pendingByKey.clear();
    m_owners.clear();
    m_objects.clear();
    m_pageImages.clear();
    m_bitmaps.clear();
    m_masks.clear();
    m_profilesByType.clear();
    m_profilesByDigest.clear();
    m_renderSpace = 0;
    m_renderSpaceRead = false;
}

// The target.

CPrintToPdf::CPrintToPdf(const DocumentPtr& document) : CPrintTo(document) {}

CPrintToPdf::~CPrintToPdf() = default;

bool CPrintToPdf::OpenJob(const QString& jobName)
{
    const QString folder = GetPrintSettings().GetFilenamePath();
    if (!CreateFolderPath(folder)) {
        // Read before the message is put together, which might change the last error.
        const DWORD code = GetLastError();
        return RecordError(HRESULT(code), QStringLiteral("Unable to create directory %1").arg(folder), false);
    }
    m_jobName = jobName;
    return true;
}

// Creates the CPdf with the settings as they are now. If it can't be opened it is destroyed again,
// which removes its temporary file, and the error is recorded.
bool CPrintToPdf::OpenOutput(PrintProgress*)
{
    CPrint& settings = GetPrintSettings();
    PdfOptions options;
    options.dpi = settings.PDF_DPI;
    options.rerender = settings.ToFileRerender;
    options.filenameUse = settings.FilenameUse;
    options.batchPrint = settings.BatchPrint;
    options.alignment = settings.Align;
    options.folder = settings.GetFilenamePath();
    options.prefix = settings.FilenamePre;
    // The number goes through functions because it is needed only when Close names the file. It is
    // then read from the settings and stored there, not taken from a copy made at the start.
    options.nextNumber = [] { return GetPrintSettings().FilenameNextNo; };
    options.setNextNumber = [](int next) { GetPrintSettings().FilenameNextNo = next; };
    try {
        m_pdf = std::make_unique<CPdf>(GetDocument(), std::move(options));
        m_pdf->Open(m_jobName);
    } catch (const CMyException& e) {
        m_pdf.reset();
        return RecordError(e.Error(), e.Message(), false);
    }
    return true;
}

// False with no error recorded means the user cancelled; a failure of the PDF is recorded. Events
// are let through after each piece, so an abort can take effect before the next one.
bool CPrintToPdf::WritePiece(CPage& page, const QString& title, const zorImage::TZorFrame& piece, int copies)
{
    if (PrintCancelFlag)
        return false;
    try {
        m_pdf->WritePage(title, page, piece, copies);
    } catch (const CMyException& e) {
        return RecordError(e.Error(), e.Message(), false);
    }
    PumpPrintMessages();
    return true;
}

// Puts the page into the PDF whole or piece by piece and reports the sheets. The counting pass
// leaves before m_pdf is needed, so it works without an open output.
bool CPrintToPdf::PrintPage(PrintProgress*, CPage& page, CPrintToCounts* counter, bool countOnly, int copies, int index)
{
    // A page whose cut marks or size cannot be had is this page's error, in both passes.
    try {
        const CPrint& settings = GetPrintSettings();
        const CCutMarks marks = page.GetCutMarks();
        const DesignSize size = page.GetPageSize();
        const double width = ToInches(size.width, size.units), height = ToInches(size.height, size.units);
        // With cut marks honoured, a page that has none still goes through GetPositions when the
        // cutter is on. Only with the cutter off as well does it count as whole.
        const bool whole = !settings.CutMarksOn || (marks.IsEmpty() && !settings.PrintCutter);
        const std::vector<CutStrip> pieces =
            whole ? std::vector<CutStrip>() : marks.GetPositions(zorImage::Inches, float(width), float(height));
        if (countOnly && counter) {
            counter->AddSheets(whole ? 1 : int(pieces.size()));
            return true;
        }
        if (!m_pdf)
            return RecordFirstError(E_UNEXPECTED, false);
        if (counter)
            counter->MarkSheetBase();
        if (whole) {
            const QString title = GetPageTitle(page, copies, index, -1);
            if (!WritePiece(page, title, zorImage::TZorFrame{zorImage::Inches, width / 2, height / 2, width, height, 0},
                            copies))
                return false;
            if (counter) {
                counter->AddSheets(1);
                counter->EndSheets();
            }
            // The sheet has been counted by now, but an abort that came in while events were let
            // through still stops the job here.
            return !PrintCancelFlag;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // A single piece is titled like a whole page. From two pieces on, the title carries
            // the piece's number, and section 0 shows as 1.
            const QString title = GetPageTitle(page, copies, index, pieces.size() < 2 ? -1 : int(i));
            // A failed or cancelled piece ends the page. With the cutter on, its item is ended as
            // unsuccessful first. EndSheets isn't called then, though the pieces before it are
            // already counted.
            if (!WritePiece(page, title, pieces[i].frame, copies)) {
                if (settings.PrintCutter)
                    if (CPrint::CCutter* cutter = GetPrintSettings().GetCutter())
                        cutter->EndItem(false);
                return false;
            }
            if (counter)
                counter->AddSheets(1);
        }
        if (counter)
            counter->EndSheets();
        return true;
    } catch (...) {
        // Anything thrown while reading the marks, the size or the titles ends here as the
        // target's recorded error.
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
}

// Without an open PDF the given result is passed through. Close also runs for a failed job, so
// that the temporary file is discarded, and the last file's name changes only on success.
bool CPrintToPdf::CloseOutput(PrintProgress* progress, bool success)
{
    if (!m_pdf)
        return success;
    try {
        const QString file = m_pdf->Close(success);
        if (success) {
            m_lastFile = file;
            if (progress)
                progress->SetFileText(file);
        }
    } catch (const CMyException& e) {
        // The object goes before the error is returned, so its destructor clears up what is left
        // of the temporary files.
        m_pdf.reset();
        return RecordError(e.Error(), e.Message(), false);
    }
    m_pdf.reset();
    return success;
}
