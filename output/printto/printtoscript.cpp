// The print-job file target.
#include "output/printto/printtoscript.h"

#include "core/archivestream.h"
#include "core/colordirectory.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/randomnumbers.h"
#include "core/shellhelpers.h"
#include "design/cutmarks.h"
#include "document/colormanagement.h"
#include "document/thedocument.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/stream.h"
#include "platform/registry/registry.h"
#include "platform/storage/storage.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/system/userinfo.h"
#include "zorimage/imageinterfaces.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <mutex>

namespace {

// STGM_CREATE is left out on purpose: with it an existing file of the same name would be replaced,
// whereas Create relies on STG_E_FILEALREADYEXISTS to pick another name. Elements inside the new
// file use kElementMode, which may replace.
constexpr DWORD kCreateMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kElementMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Upper limit for a default profile embedded in the header; WriteDefaultProfile fails the job
// above it.
constexpr qint64 kMostProfileBytes = 4 * 1024 * 1024;

// State shared by the whole process; `once` guards the first read of the registry.
struct PrintJobFlags {
    std::once_flag once;
    bool noPreview = false;
};

PrintJobFlags& Flags()
{
    static PrintJobFlags flags;
    return flags;
}

// Sets the flag to false first, so a missing key or value, a type other than REG_DWORD or data
// shorter than 4 bytes all leave previews on, also on a reload after the value was deleted. A
// DWORD other than 0 turns them off.
void ReadFlags()
{
    PrintJobFlags& flags = Flags();
    flags.noPreview = false;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Quorbis\\PrintJobFlags"), &key) != ERROR_SUCCESS)
        return;
    DWORD type = 0;
    QByteArray data;
    if (RegQueryValueEx(key, QStringLiteral("NoPreview"), &type, &data) == ERROR_SUCCESS && type == REG_DWORD &&
        data.size() >= 4)
        flags.noPreview = qFromLittleEndian<std::uint32_t>(data.constData()) != 0;
    RegCloseKey(key);
}

// Stores four bytes, lowest first, whatever the machine's byte order: 258 becomes 02 01 00 00.
// PatchInt depends on the fixed width to overwrite a placeholder exactly.
void WriteInt(Archive& archive, std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    archive.Write(raw, 4);
}

void WriteDouble(Archive& archive, double value)
{
    char raw[8];
    qToLittleEndian(value, raw);
    archive.Write(raw, 8);
}

// Overwrites four bytes at a position noted earlier, then returns to the end of the stream. The
// seek pointer belongs to the stream and is shared by each ArchiveStream over it, so without the
// last seek the next append would overwrite what follows the patched value.
void PatchInt(IStream* stream, std::int32_t position, std::int32_t value)
{
    ArchiveStream archive(stream);
    const std::uint32_t end = archive.Seek(0, 2);
    archive.Seek(position, 0);
    WriteInt(archive, value);
    archive.Seek(std::int32_t(end), 0);
}

// Local time as an OLE date: days since 30 December 1899 and the fraction of the day.
double OleDateNow()
{
    // The clock is read once, so that the day and the fraction belong to the same instant even
    // around midnight. 1 January 1900, 18:00 gives 2 + 64800000 / 86400000 = 2.75.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 days = epoch.date().daysTo(now.date());
    const double fraction = now.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + fraction;
}


} // namespace

bool PrintJobNoPreview()
{
    std::call_once(Flags().once, ReadFlags);
    return Flags().noPreview;
}

void ReloadPrintJobFlags()
{
    // Uses up the once flag with an empty call. Otherwise the first PrintJobNoPreview after a
    // reload would read the registry again.
    std::call_once(Flags().once, [] {});
    ReadFlags();
}

CPrintToScript::CPrintToScript(const DocumentPtr& document) : CPrintTo(document) {}

CPrintToScript::~CPrintToScript()
{
    // Storage still open means that the job never ended, so its file is dropped. The test matters
    // because m_path outlives Close: a second Close(false) would delete a file that had been kept.
    if (m_storage)
        Close(false);
}

bool CPrintToScript::OpenJob(const QString&)
{
    const QString folder = GetPrintSettings().GetFilenamePath();
    if (!CreateFolderPath(folder)) {
        // The error code is taken before the message is built, as later calls may overwrite it.
        const DWORD code = GetLastError();
        return RecordError(HRESULT(code), QStringLiteral("Unable to create directory %1").arg(folder), false);
    }
    if (!Create())
        return false;
    // Both counts start at zero for each job; m_pageCount also numbers the stored images, so the
    // first one is Page0.
    m_pageCount = 0;
    m_cutterCount = 0;
    return true;
}

bool CPrintToScript::Create()
{
    const QString title = GetDocument() ? GetDocument()->GetTitle() : GetJobName();
    const QString folder = AddTrailingBackslash(GetPrintSettings().GetFilenamePath());
    // Tries random suffixes until a name is free. The number is padded to four digits: 42 for the
    // title "Smith" gives "@Smith_0042.qwz".
    for (;;) {
        const int r = GetRandomNumber(9999, RandomBase::One);
        const QString base = QStringLiteral("@") + MakeValidFileName(GetFileTitlePart(title)) +
                             QStringLiteral("_%1").arg(r, 4, 10, QLatin1Char('0'));
        m_path = ToLocalPath(folder + base + QStringLiteral(".qwz"));
        const HRESULT hr = StgCreateDocfile(m_path, kCreateMode, 0, m_storage.ReleaseAndGetAddressOf());
        if (hr == STG_E_FILEALREADYEXISTS)
            continue;
        if (FAILED(hr)) {
            // No file was created under this name, so the path is cleared; a later Close(false)
            // then has nothing to delete.
            m_path.clear();
            return RecordFirstError(hr, false);
        }
        break;
    }
    try {
        m_images = engine::Create<zorImage::IImageStore>(zorImage::CLSID_ImageStore);
        if (!m_images)
            THROW_MYEXCEPTION(E_NOINTERFACE);
        ComPtr<IStorage> images;
        // Turns a failed element creation into an exception, so that the handlers below close the
        // storage and remove the half-built file.
        const auto element = [this](HRESULT hr) {
            if (FAILED(hr))
                throw CMyException(hr, "hr", __FILE__, __LINE__);
        };
        element(m_storage->CreateStream(QStringLiteral("@Header"), kElementMode, 0, 0, m_header.ReleaseAndGetAddressOf()));
        element(m_storage->CreateStorage(QStringLiteral("@Images"), kElementMode, 0, 0, images.ReleaseAndGetAddressOf()));
        element(m_storage->CreateStorage(QStringLiteral("@Bitmaps"), kElementMode, 0, 0, m_bitmaps.ReleaseAndGetAddressOf()));
        const CPrint& settings = GetPrintSettings();
        // From here on a non-null m_cutter marks a job with cutter output; BeginEntry and Close
        // test it.
        if (settings.PrintCutter)
            element(m_storage->CreateStream(QStringLiteral("@Cutter"), kElementMode, 0, 0, m_cutter.ReleaseAndGetAddressOf()));
        WriteHeader();
        if (m_cutter) {
            ArchiveStream cutter(m_cutter.Get());
            CPrint::CCutter* cut = GetPrintSettings().GetCutter();
            cutter.WriteString(cut ? cut->GetName() : QString());
            cutter.WriteString(cut ? cut->GetHeaderText() : QString());
            // Remembers where the entry count goes. It is unknown until the run ends, so 0 holds
            // its place and Close patches it.
            m_cutterCountPosition = std::int32_t(cutter.Seek(0, 1));
            WriteInt(cutter, 0);
        }
        THROW_IF_FAILED(m_images->Attach(images.Get()));
    } catch (const CMyException& e) {
        RecordError(e.Error(), e.Message(), false);
        Close(false);
        return false;
    } catch (const Archive::Exception&) {
        RecordFirstError(E_FAIL, false);
        Close(false);
        return false;
    }
    return true;
}

// Writes the job part of "@Header"; PrintPage appends one record per page behind it. Fields follow
// one another without tags, so their order and widths are the format. Failures are thrown for
// Create to handle.
void CPrintToScript::WriteHeader()
{
    ArchiveStream header(m_header.Get());
    header.Write("@qwk@", 5);
    header.WriteString(QStringLiteral("<print>"));
    header.WriteSchema(0x0400);
    GUID id{};
    THROW_IF_FAILED(CoCreateGuid(&id));
    // The id is written field by field, 16 bytes in all, with the integer fields in the machine's
    // own byte order.
    header.Write(&id.Data1, 4);
    header.Write(&id.Data2, 2);
    header.Write(&id.Data3, 2);
    header.Write(id.Data4, 8);
    const char reserved[4] = {};
    header.Write(reserved, 4);
    header.WriteString(SystemUserName());
    header.WriteString(SystemComputerName());
    WriteDouble(header, OleDateNow());
    header.WriteString(AfxGetAppName());
    header.WriteString(GetDocument() ? GetDocument()->GetTitle() : GetJobName());
    header.Write(reserved, 2);
    WriteColorProfiles();
    // WriteColorProfiles wrote through archives of its own, but on the same stream, so the current
    // position is already behind the profiles. The page count placeholder goes here.
    m_pageCountPosition = std::int32_t(header.Seek(0, 1));
    WriteInt(header, 0);
}

// Writes the number of profiles, then a kind and a profile for each. With both profiles set the
// stream holds 2, -2, the individual one, -1, the group one. Otherwise it holds 1, 0 and a single
// profile: individual, else group, else the default from the colour settings. Without a document
// that has a back end it is the default.
void CPrintToScript::WriteColorProfiles()
{
    ArchiveStream header(m_header.Get());
    header.Seek(0, 2);
    const bool open = GetDocument() && GetDocument()->HasBackEnd();
    const bool individual = open && GetDocument()->GetColorProfileID(-2) != 0;
    const bool group = open && GetDocument()->GetColorProfileID(-1) != 0;
    if (individual && group) {
        WriteInt(header, 2);
        WriteInt(header, -2);
        WriteColorProfile(-2);
        // WriteColorProfile has appended through another archive, so writing goes on from the new
        // end.
        ArchiveStream again(m_header.Get());
        again.Seek(0, 2);
        WriteInt(again, -1);
        WriteColorProfile(-1);
        return;
    }
    WriteInt(header, 1);
    WriteInt(header, 0);
    if (individual)
        WriteColorProfile(-2);
    else if (group)
        WriteColorProfile(-1);
    else
        WriteDefaultProfile();
}

// Writes the profile's id, and for id -2 also a length and the profile's bytes. The id is a
// different value from `kind`, though both can be -2. An id of 0 is an error here, as the caller
// asks only for kinds that are set.
void CPrintToScript::WriteColorProfile(int kind)
{
    ArchiveStream header(m_header.Get());
    header.Seek(0, 2);
    const int id = GetDocument()->GetColorProfileID(kind);
    if (id == 0)
        THROW_MYEXCEPTION(E_FAIL);
    WriteInt(header, id);
    if (id != -2)
        return;
    ComPtr<IStream> bytes;
    THROW_IF_FAILED(CreateMemoryStream(QByteArray(), bytes.ReleaseAndGetAddressOf()));
    if (!GetDocument()->GetColorProfileData(bytes.Get(), kind))
        THROW_MYEXCEPTION(E_FAIL);
    const QByteArray profile = MemoryStreamBytes(bytes.Get());
    // A zero length is written first and patched once the bytes are in place; PatchInt leaves the
    // stream at its end for the next field.
    const std::int32_t position = std::int32_t(header.Seek(0, 1));
    WriteInt(header, 0);
    header.Write(profile.constData(), std::uint32_t(profile.size()));
    PatchInt(m_header.Get(), position, std::int32_t(profile.size()));
}

// Writes the same form as WriteColorProfile: the id alone, or for -2 the id, the length and the
// file's bytes.
void CPrintToScript::WriteDefaultProfile()
{
    ArchiveStream header(m_header.Get());
    header.Seek(0, 2);
    const ColorManagementSettings& colour = GetColorManagementSettings();
    WriteInt(header, colour.defaultProfileId);
    if (colour.defaultProfileId != -2)
        return;
    // A copy, because MakeColorProfilePath takes the path by reference and the settings must stay
    // as they are.
    QString path = colour.defaultProfilePath;
    if (!MakeColorProfilePath(path))
        THROW_MYEXCEPTION(HRESULT_FROM_WIN32(GetLastError()));
    QFile file(ToLocalPath(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostProfileBytes)
        THROW_MYEXCEPTION(E_FAIL);
    WriteInt(header, std::int32_t(file.size()));
    // Copied in reads of at most 128 KiB.
    while (!file.atEnd()) {
        const QByteArray part = file.read(128 * 1024);
        // An empty read with an error ends the job; the length is already written, so a shortened
        // profile would shift each field behind it.
        if (part.isEmpty() && file.error() != QFile::NoError)
            THROW_MYEXCEPTION(E_FAIL);
        header.Write(part.constData(), std::uint32_t(part.size()));
    }
}

// Nothing is opened here, as OpenJob has already created the file; only the progress display
// learns its path.
bool CPrintToScript::OpenOutput(PrintProgress* progress)
{
    if (progress)
        progress->SetFileText(m_path);
    return true;
}

bool CPrintToScript::BeginEntry(CInfoSource* entry)
{
    // Succeeds without writing when cutter output is off or no cutter stream is open.
    if (!GetPrintSettings().PrintCutter || !m_cutter)
        return true;
    CPrint::CCutter* cutter = GetPrintSettings().GetCutter();
    if (!cutter || !cutter->BeginItem(entry))
        return false;
    try {
        ArchiveStream stream(m_cutter.Get());
        stream.Seek(0, 2);
        // Links the cutter entry to the index of the next page to be stored: after three pages it
        // writes 3, and the entry starts at Page3.
        WriteInt(stream, m_pageCount);
        stream.WriteString(cutter->GetItemText());
        ++m_cutterCount;
    } catch (const CMyException& e) {
        return RecordError(e.Error(), e.Message(), false);
    }
    return true;
}

bool CPrintToScript::PrintPage(PrintProgress*, CPage& page, CPrintToCounts*, bool countOnly, int copies, int)
{
    // The counting pass stores nothing, so it returns before the check for an open file.
    if (countOnly)
        return true;
    if (!m_storage)
        return RecordFirstError(E_UNEXPECTED, false);
    // The page keeps its cached images in the file while it is stored, and gets its own store
    // back after: it must not hold the file open once the run has closed it.
    struct StorageScope {
        CPage& page;
        ComPtr<IStorage> previous;
        ~StorageScope() { page.SetImageStorage(previous.Get()); }
    } scope{page, ComPtr<IStorage>(page.GetImageStorage())};
    try {
        const QString title = GetPageTitle(page, 0, -1, -1);
        if (m_bitmaps)
            page.SetImageStorage(m_bitmaps.Get());
        const ComPtr<zorImage::IImage> final = page.GetImage(2);
        const ComPtr<zorImage::IImage> draft = page.GetImage(1);
        if (!final || !draft)
            return RecordFirstError(0, false);
        // The stored image is known by what the page shows.
        if (ComPtr<zorImage::IImage3> keyed = engine::Query<zorImage::IImage3>(final)) {
            const CPage::CacheKey key = page.GetCacheKey();
            THROW_IF_FAILED(keyed->put_Id(engine::IdOfDigest(key.data())));
        }
        // Sizes go into the file in inches: 254 mm becomes 10, 1440 twips become 1. A size in any
        // other unit is taken as inches already.
        const DesignSize size = page.GetPageSize();
        double factor = 1;
        if (size.units == zorImage::Millimetres)
            factor = 1 / 25.4;
        else if (size.units == zorImage::Twips)
            factor = 1 / 1440.0;
        const double width = size.width * factor, height = size.height * factor;
        if (width <= 0 || height <= 0)
            return RecordFirstError(E_INVALIDARG, false);
        ComPtr<zorImage::IBitmap> preview;
        if (!PrintJobNoPreview()) {
            // Scales the preview to about 512 KiB at three bytes per pixel, keeping the page's
            // proportions. For 8 x 10 inches: 8 * 10 * 3 = 240, sqrt(524288 / 240) is about 46.74,
            // giving 373 x 467 pixels or 522573 bytes. The lower limits of 1 prevent a division by
            // zero on tiny pages and an empty bitmap on very narrow ones.
            const double scale = std::sqrt(524288.0 / std::max(int(width * height * 3), 1));
            preview = RenderImageToBitmap(GetDocument(), draft.Get(), std::max(int(width * scale), 1),
                                          std::max(int(height * scale), 1));
            if (preview)
                THROW_IF_FAILED(preview->SetPersistOptions(1, 2));
        }
        // The name ties the header record to its image in the store, so both must use the same
        // one.
        const QString name = QStringLiteral("Page%1").arg(m_pageCount);
        {
            ArchiveStream header(m_header.Get());
            header.Seek(0, 2);
            const bool multiItem = page.IsMultiItem();
            header.WriteSchema(multiItem ? 0x0300 : 0x0200);
            WriteInt(header, multiItem ? 1 : 0);
            header.WriteString(title);
            header.WriteString(name);
            // Copies are only a number in the record; the image is stored once however many are
            // wanted.
            WriteInt(header, copies);
            WriteDouble(header, width);
            WriteDouble(header, height);
            WriteArchiveCutMarks(header, page.GetCutMarks());
            WriteInt(header, GetPrintSettings().Align);
            WriteInt(header, 0);
            VARIANT empty;
            VariantInit(&empty);
            header.WriteVariant(empty);
        }
        const HRESULT hr = m_images->Put(BStr(name).Get(), final.Get(), preview.Get());
        if (FAILED(hr))
            return RecordFirstError(hr, false);
        // Raised only once the image is stored, since the value both names the next image and
        // becomes the page count in the header.
        ++m_pageCount;
    } catch (const CMyException& e) {
        return RecordError(e.Error(), e.Message(), false);
    } catch (const Archive::Exception&) {
        return RecordFirstError(E_FAIL, false);
    }
    return true;
}

bool CPrintToScript::EndJob(bool success)
{
    if (GetPrintSettings().PrintCutter) {
        CPrint::CCutter* cutter = GetPrintSettings().GetCutter();
        // EndBatch stands first so that it runs for a failed job too; with `success` in front, the
        // && would skip it.
        success = (cutter ? cutter->EndBatch(success) : true) && success;
    }
    Close(success);
    return success;
}

// The order matters: counts are patched while the streams are open, then the storage is committed,
// then everything is released, and only then is the file deleted, because it is held exclusively
// until the release. A failure while patching or committing turns the job into a failed one, so no
// file with wrong counts remains.
void CPrintToScript::Close(bool success)
{
    if (success && m_header) {
        try {
            PatchInt(m_header.Get(), m_pageCountPosition, m_pageCount);
            if (m_cutter)
                PatchInt(m_cutter.Get(), m_cutterCountPosition, m_cutterCount);
        } catch (const CMyException& e) {
            RecordError(e.Error(), e.Message(), false);
            success = false;
        } catch (const Archive::Exception&) {
            RecordFirstError(E_FAIL, false);
            success = false;
        }
    }
    if (success && m_storage && FAILED(m_storage->Commit(0))) {
        RecordFirstError(E_FAIL, false);
        success = false;
    }
    Release();
    if (!success && !m_path.isEmpty())
        QFile::remove(m_path);
}

// Streams and inner storages go before the root storage that contains them. Releasing empty
// pointers does nothing, so a partly built job can be released as well.
void CPrintToScript::Release()
{
    m_cutter.Release();
    m_bitmaps.Release();
    m_images.Release();
    m_header.Release();
    m_storage.Release();
}
