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
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

constexpr const char* kSource = "printtopdf";
constexpr int kImageTypes[] = {-2, -1};

[[noreturn]] void ThrowLastError(int line)
{
    throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "HRESULT_FROM_WIN32(GetLastError())", kSource, line);
}

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

QByteArray PngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

double ToInches(double value, int units)
{
    if (units == zorImage::Millimetres)
        return value / 25.4;
    if (units == zorImage::Twips)
        return value / 1440.0;
    return value;
}

// A JPEG of the picture in a new temporary file; its path.
QString SaveTempJpeg(const QImage& image, int line)
{
    QString path;
    if (!MakeTempFileName(QString(), QStringLiteral("~jq"), 0, &path))
        ThrowLastError(line - 2);
    if (path.isEmpty())
        ThrowLastError(line);
    if (!image.save(ToLocalPath(path), "JPG", 95)) {
        QFile::remove(ToLocalPath(path));
        throw CMyException(E_FAIL, "hr", kSource, line + 4);
    }
    return path;
}

} // namespace

void RenderPagePart(CPage& page, HDC dc, const RECT& target, const zorImage::TZorFrame& part, int alignment)
{
    const PageInches size = PageSizeInInches(page);
    if (part.width <= 0 || part.height <= 0)
        return;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, target.left, target.top, target.right, target.bottom);
    ThePrinterDevice device(dc, alignment);
    // The part fills the target; the page keeps its own frame.
    RenderPageContext context = RenderPageContext::OfFrame(part, target, RenderPageDraw | RenderPageFinalOutput);
    context.frame = zorImage::TZorFrame{zorImage::Inches, size.width / 2, size.height / 2, size.width, size.height, 0};
    try {
        page.Render(device, RenderFinal, context);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

CPdf::CPdf(const DocumentPtr& document, PdfOptions options) : m_document(document), m_options(std::move(options)) {}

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
            bits.rmdir(bits.absolutePath());
        }
    }
    if (!m_tempPath.isEmpty())
        QFile::remove(ToLocalPath(m_tempPath));
}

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
    for (int type : kImageTypes)
        AddICCProfile(type);
}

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

void CPdf::WritePage(const QString&, CPage& page, const zorImage::TZorFrame& piece, int copies)
{
    const double width = ToInches(piece.width, piece.units), height = ToInches(piece.height, piece.units);
    const double points[2] = {double(int(width * 72)), double(int(height * 72))};
    const pdf::ObjectRef image = AddPageImage(page, piece);
    m_page = std::make_unique<pdf::Page>(points[0], points[1]);
    m_page->PaintXObject(image, 0, 0, points[0], points[1], 0);
    m_writer->AddPage(*m_page, std::uint32_t(std::max(copies, 1)));
    const CTypedObjectID owner = page.GetOwner();
    if (owner.type != 0 && !owner.key.IsEmpty())
        m_owners.insert(ObjectKey{owner.type, owner.key.Text()});
    const CTypedObjectID object = page.GetPageObject();
    if (object.type != 0 && !object.key.IsEmpty())
        m_objects.insert(ObjectKey{object.type, object.key.Text()});
}

pdf::ObjectRef CPdf::AddPageImage(CPage& page, const zorImage::TZorFrame& piece)
{
    PageRenderKey key{};
    if (!m_options.rerender) {
        key = GetPageRenderKey(page, &piece);
        if (key != PageRenderKey{}) {
            const auto cached = m_pageImages.find(key);
            if (cached != m_pageImages.end())
                return cached->second;
        }
    }
    const double width = ToInches(piece.width, piece.units), height = ToInches(piece.height, piece.units);
    const int dpi = m_options.dpi > 0 ? m_options.dpi : 300;
    const int pixelsWide = int(dpi * width), pixelsHigh = int(dpi * height);
    QImage bitmap(std::max(pixelsWide, 1), std::max(pixelsHigh, 1), QImage::Format_RGB888);
    if (bitmap.isNull()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        ThrowLastError(611);
    }
    bitmap.fill(Qt::white);
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    bitmap.setDotsPerMeterX(dotsPerMetre);
    bitmap.setDotsPerMeterY(dotsPerMetre);
    HBITMAP handle = CreateBitmapOverImage(&bitmap);
    HDC dc = handle ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        if (handle)
            DeleteObject(handle);
        ThrowLastError(611);
    }
    HGDIOBJ old = SelectObject(dc, handle);
    const zorImage::TZorFrame part{zorImage::Inches, ToInches(piece.cx, piece.units), ToInches(piece.cy, piece.units),
                                   width, height, 0};
    try {
        RenderPagePart(page, dc, RECT{0, 0, pixelsWide, pixelsHigh}, part, m_options.alignment);
    } catch (...) {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(handle);
        throw;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(handle);
    ++m_renders;
    const pdf::ObjectRef image = AddBitmap(bitmap, RenderColorSpace());
    if (key != PageRenderKey{})
        m_pageImages[key] = image;
    return image;
}

pdf::ObjectRef CPdf::AddBitmap(const QImage& bitmap, pdf::ObjectRef colorSpace)
{
    if (bitmap.isNull())
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", kSource, 488);
    const QByteArray png = PngBytes(bitmap.hasAlphaChannel() ? bitmap : bitmap.convertToFormat(QImage::Format_RGB888));
    if (png.isEmpty())
        throw CMyException(E_FAIL, "hr", kSource, 498);
    const QByteArray digest = Md5(png);
    const auto known = m_bitmaps.find(digest);
    if (known != m_bitmaps.end())
        return known->second;
    pdf::ImageAttributes attributes;
    attributes.colorSpace = colorSpace;
    if (bitmap.hasAlphaChannel())
        attributes.softMask = AddSoftMask(bitmap.convertToFormat(QImage::Format_Alpha8));
    const QString jpeg = SaveTempJpeg(bitmap.convertToFormat(QImage::Format_RGB888), 520);
    pdf::ImageObject image;
    try {
        image = m_writer->AddImage(ToLocalPath(jpeg).toStdString(), false, attributes);
    } catch (...) {
        QFile::remove(ToLocalPath(jpeg));
        throw;
    }
    QFile::remove(ToLocalPath(jpeg));
    if (!image.object)
        throw CMyException(E_FAIL, "hr", kSource, 524);
    m_bitmaps[digest] = image.object;
    return image.object;
}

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

QString CPdf::FinalName()
{
    const QString folder = AddTrailingBackslash(m_options.folder);
    const auto exists = [](const QString& path) { return QFileInfo::exists(ToLocalPath(path)); };
    if (m_options.filenameUse == 2 && m_options.nextNumber) {
        for (;;) {
            const int number = m_options.nextNumber();
            const QString path = folder + QString::number(number) + QStringLiteral(".pdf");
            if (m_options.setNextNumber)
                m_options.setNextNumber(number + 1);
            if (!exists(path))
                return path;
        }
    }
    QString suffix;
    const QString title = m_document ? m_document->GetTitle() : m_jobName;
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
        suffix = QStringLiteral("_%1").arg(GetRandomNumber(9999, RandomBase::One), 4, 10, QLatin1Char('0'));
    }
    const QString base = folder + MakeValidFileName(GetFileTitlePart(title) + suffix);
    QString path = base + QStringLiteral(".pdf");
    for (int n = 2; exists(path) && n <= 10000; ++n)
        path = base + QString::number(n) + QStringLiteral(".pdf");
    return path;
}

QString CPdf::Close(bool success)
{
    QString final;
    if (!m_writer) {
        Reset();
        return final;
    }
    if (!success) {
        m_writer->Abort();
        m_writer.reset();
        QFile::remove(ToLocalPath(m_tempPath));
        Reset();
        return final;
    }
    try {
        m_writer->Finish();
        m_writer.reset();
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
        m_writer.reset();
        QFile::remove(ToLocalPath(m_tempPath));
        Reset();
        throw;
    }
    m_tempPath.clear();
    Reset();
    return ToLocalPath(final);
}

void CPdf::Reset()
{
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
        const DWORD code = GetLastError();
        return RecordError(HRESULT(code), QStringLiteral("Unable to create directory %1").arg(folder), false);
    }
    m_jobName = jobName;
    return true;
}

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

bool CPrintToPdf::PrintPage(PrintProgress*, CPage& page, CPrintToCounts* counter, bool countOnly, int copies, int index)
{
    // A page whose cut marks or size cannot be had is this page's error, in both passes.
    try {
        const CPrint& settings = GetPrintSettings();
        const CCutMarks marks = page.GetCutMarks();
        const DesignSize size = page.GetPageSize();
        const double width = ToInches(size.width, size.units), height = ToInches(size.height, size.units);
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
            return !PrintCancelFlag;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const QString title = GetPageTitle(page, copies, index, pieces.size() < 2 ? -1 : int(i));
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
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
}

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
        m_pdf.reset();
        return RecordError(e.Error(), e.Message(), false);
    }
    m_pdf.reset();
    return success;
}
