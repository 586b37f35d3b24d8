// The order-host driver of the Noritsu minilabs.
#include "drivers/tamsel/tamsel.h"

#include "drivers/rpc/dcerpcclient.h"
#include "drivers/rpc/ndrstream.h"
#include "drivers/skeleton/driverhelpers.h"
#include "platform/com/errorinfo.h"
#include "platform/system/clock.h"
#include "platform/system/codepage.h"
#include "platform/system/messageinserts.h"
#include "platform/system/messagetext.h"
#include "platform/system/paths.h"
#include "platform/system/userinfo.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <new>
#include <unistd.h>

namespace {
// How often the host may answer "call again with a larger buffer" before the answer is refused.
constexpr int kMaxPaperRounds = 8;
// ReadMagazines takes this status as a request for a larger buffer; anywhere else it is an error
// with a text of its own.
constexpr std::int32_t kStatusMoreData = 24;

// Inches to tenths of a millimetre, rounded to the nearest for positive sizes: 5 inches give 1270,
// and 8.25 inches, 2095.5, give 2096.
int Tenths(float inches) { return int(inches * 254 + 0.5); }
} // namespace

// A status without a text answers a null string, which ReportException tests to pick the message
// that shows the number alone.
QString TamselErrorText(std::int32_t status)
{
    static const char* const texts[] = {
        "Invalid Request number", "Invalid frame number", "Image format not supported", "Invalid repeat number",
        "Insufficient free disk space in spool region", "Invalid frame number", "Invalid paper",
        "Invalid white border size", "Invalid index print size", "Invalid paper fitting", "No authority to delete",
        "Order not found", "PU not installed", "There is data not yet acquired", "Not Net Order mode",
        "Invalid paper advance length", "Order rejected", "Profile defined does not exist",
        "Printer setup data size illegal", "Illegal information in printer setup data", "Tamsel setup is not completed",
        "Could not register due to order in spool or print operation being performed", "Invalid host name",
        "Invalid user name", "Invalid parameter", "Invalid Request number", "Could not connect with Client",
        "The magazine finishing a paper specification registration setup is not set",
        "Setup procedure is not division processing", "Other setup prints remain", "Not registed to host",
        "The file of bkdata.all exists"};
    // The table starts at status 11, so its 32 texts end at 42: status 24 reads texts[13]. An
    // entry added or dropped in the middle would shift the texts after it.
    if (status >= 11 && status <= 42)
        return QString::fromLatin1(texts[status - 11]);
    if (status == 50)
        return QStringLiteral("Busy");
    if (status == 51)
        return QStringLiteral("No support to interface");
    return QString();
}

QString WinsockErrorName(int code)
{
    switch (code) {
    case 10004: return QStringLiteral("WSAEINTR");
    case 10014: return QStringLiteral("WSAEFAULT");
    case 10036: return QStringLiteral("WSAEINPROGRESS");
    case 10050: return QStringLiteral("WSAENETDOWN");
    case 10093: return QStringLiteral("WSANOTINITIALISED");
    case 11001: return QStringLiteral("WSAHOST_NOT_FOUND");
    case 11002: return QStringLiteral("WSATRY_AGAIN");
    case 11003: return QStringLiteral("WSANO_RECOVERY");
    case 11004: return QStringLiteral("WSANO_DATA");
    // toUpper also turns the prefix into 0X, so it is put back afterwards: 10060 becomes
    // 0x0000274C.
    default: return QStringLiteral("0x%1").arg(uint(code), 8, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
    }
}

// Both widths are in tenths of a millimetre, so the tolerance is 1 mm either way.
bool WithinTolerance(int w, int x) { return std::abs(w - x) <= 10; }

// Paper may be wider by any amount but narrower by 1 mm at most: 1270 takes an edge of 1280, but
// not one of 1281.
bool FitsAcross(int w, int x) { return w >= x || x - w <= 10; }

// Answers the narrowest magazine that x fits across, or the widest one when x fits none. With
// widths 1020, 1270 and 1520, an x of 1200 gives the 1270 one and an x of 1600 the 1520 one. Of
// equal widths the first in the list is taken; -1 means the list is empty.
int BestFitMagazine(const std::vector<TamselMagazine>& list, int x)
{
    int narrowest = -1;
    int widest = -1;
    for (int i = 0; i < int(list.size()); ++i) {
        const int w = list[size_t(i)].width;
        if (FitsAcross(w, x) && (narrowest < 0 || w < list[size_t(narrowest)].width))
            narrowest = i;
        if (widest < 0 || w > list[size_t(widest)].width)
            widest = i;
    }
    return narrowest >= 0 ? narrowest : widest;
}

// The width may be off by 1 mm but the surface must be equal. The first match in the host's order
// wins; -1 when there is none.
int FindMagazine(const std::vector<TamselMagazine>& list, int w, int s)
{
    for (int i = 0; i < int(list.size()); ++i)
        if (WithinTolerance(list[size_t(i)].width, w) && list[size_t(i)].surface == s)
            return i;
    return -1;
}

bool ParseRequestNumber(const QString& text, std::int64_t* number)
{
    // Nineteen digits are the most that a signed 64-bit number can have; those too large even so
    // are caught by ok below.
    if (text.isEmpty() || text.size() >= 20)
        return false;
    // toLongLong alone would also accept a sign or surrounding blanks, so the characters are
    // checked first.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value == 0)
        return false;
    *number = value;
    return true;
}

Tamsel::Tamsel() : m_prompt(&AskTamselRequestNumber) {}

Tamsel::~Tamsel()
{
    // Deletes the page files of a job that was never ended; the host is not told.
    Cleanup();
    if (m_binder)
        m_binder->Unbind();
}

void Tamsel::Loaded(TamselSettings& s) const
{
    // A text that is not a number gives width 0 and no error.
    bool ok = false;
    const double width = s.paperWidthText.trimmed().toDouble(&ok);
    s.paperWidth = ok ? float(width) : 0.0f;
}

// %g keeps six significant digits and drops trailing zeros, so 8.5 is stored as "8.5" and Loaded
// can read it back.
void Tamsel::Saving(TamselSettings& s) const { s.paperWidthText = QString::asprintf("%g", double(s.paperWidth)); }

// Turns the exception being handled into an HRESULT, with an error text where there is one. It may
// be called from a catch block only: without a current exception the bare throw ends the program.
HRESULT Tamsel::ReportException()
{
    const DriverStringTable& strings = Strings();
    auto message = [&](UINT id, const QVariantList& args) {
        // The finished text is cut to 1023 characters.
        return SetErrorText(RASTREL_E_DRIVER, FormatMessageInserts(LoadStringBestLanguage(strings, id), args).left(1023));
    };
    try {
        throw;
    } catch (const tamsel_message& e) {
        return message(e.id, e.args);
    } catch (const getlocalip_error& e) {
        return message(300, {WinsockErrorName(e.code)});
    } catch (const tamsel_error& e) {
        const QString text = TamselErrorText(e.status);
        if (!text.isNull())
            return message(207, {text, QString::fromLatin1(e.procedure), qulonglong(std::uint32_t(e.status))});
        return message(206, {QString::fromLatin1(e.procedure), qulonglong(std::uint32_t(e.status))});
    } catch (const rpc_error& e) {
        // Codes below 0x10000 are plain Win32 or RPC statuses and get wrapped, so 1722 becomes
        // 0x800706BA; larger ones are taken as HRESULTs already.
        const QString text = e.code ? SystemMessageTextFor(HRESULT(e.code < 0x10000 ? HRESULT_FROM_WIN32(e.code) : e.code))
                                    : QString();
        if (!text.isEmpty())
            return message(401, {text, QString::fromLatin1(e.procedure)});
        return message(400, {QString::fromLatin1(e.procedure), qulonglong(e.code)});
    } catch (const win32_error& e) {
        return ClearErrorInfo(e.code ? HRESULT_FROM_WIN32(e.code) : S_OK);
    } catch (const std::bad_alloc&) {
        return ClearErrorInfo(E_OUTOFMEMORY);
    } catch (...) {
        return ClearErrorInfo(E_FAIL);
    }
}

// Failures are thrown, not returned, so callers can ignore the result but must stand inside a try
// block. An existing binding is kept even if the settings have changed since, which is why
// DoSettingsDialog disconnects.
HRESULT Tamsel::Connect()
{
    // The cast turns a negative port into a number far above 65535, which Bind then refuses.
    const QString port = QString::number(std::uint32_t(m_settings.port));
    if (m_settings.host.isEmpty())
        throw tamsel_message(200, {});
    if (m_binder && m_binder->IsBound())
        return S_FALSE;
    m_binder.reset(new RpcBinder);
    const HRESULT hr = m_binder->Bind(QStringLiteral("ncacn_ip_tcp"), m_settings.host, port);
    if (FAILED(hr)) {
        // Dropped before the throw so that no unbound binder stays behind in m_binder.
        m_binder.reset();
        throw tamsel_message(201, {m_settings.host, port, FormatHResultText(hr)});
    }
    return S_OK;
}

// Fills the record that identifies this workstation in the calls that send or abort a job. Connect
// must come first, because the address is asked of m_binder.
void Tamsel::BuildClientId()
{
    const QByteArray user = QStringToAnsi(SystemUserName().left(256));
    const QString computerName = SystemComputerName();
    const QByteArray computer = QStringToAnsi(computerName.left(15).toUpper());

    // The hardware address of the first adapter, and its first IPv4 address beside the
    // loopback; zero when none can be read.
    QByteArray mac(6, '\0');
    QByteArray adapterIp;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            // An adapter appears once for each of its addresses, and some entries have none. The
            // hardware address and the IPv4 address therefore come from different entries and
            // possibly from different adapters.
            if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK))
                continue;
            if (a->ifa_addr->sa_family == AF_PACKET) {
                const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
                // An all-zero mac stands for none found yet, so the first adapter with a six-byte
                // address other than zero wins.
                if (ll->sll_halen == 6 && mac == QByteArray(6, '\0'))
                    mac = QByteArray(reinterpret_cast<const char*>(ll->sll_addr), 6);
            } else if (a->ifa_addr->sa_family == AF_INET && adapterIp.isEmpty()) {
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                // s_addr is in network byte order, so its bytes can be copied as they lie,
                // whatever the machine's own order.
                adapterIp = QByteArray(reinterpret_cast<const char*>(&in->sin_addr.s_addr), 4);
            }
        }
        ::freeifaddrs(list);
    }

    // The address the host sees this workstation at: the local end of the connection to it. The
    // machine's own name need not resolve, and often resolves to a loopback address the host could
    // not reach; a connection over IPv6 takes the adapter's IPv4 address.
    QByteArray ip = m_binder->LocalIPv4();
    if (ip.size() != 4)
        ip = adapterIp.size() == 4 ? adapterIp : QByteArray(4, '\0');

    QByteArray id = EmptyRecord(kClientId);
    SetLayoutText(id, 0, 20, user);
    SetLayoutText(id, 20, 20, computer);
    // Six bytes replace six, and four replace four below; another length would change the record's
    // size and move the fields behind.
    id.replace(40, 6, mac);
    id.replace(46, 4, ip);
    SetLayoutU32(id, 52, 0x01000500);
    // Set last, so an exception from LocalIPv4 leaves the previous value in place.
    m_clientId = id;
}

// Asks first with capacity 0 to learn the count, then again with that capacity. With three
// magazines, the first round answers status 24 and needed 3, and the second fills three records
// with status 0. The count may grow between two rounds, hence the loop.
void Tamsel::ReadMagazines()
{
    std::vector<QByteArray> buffer;
    std::int32_t capacity = 0;
    for (int round = 0;; ++round) {
        std::int32_t needed = 0;
        const std::int32_t status = m_binder->GetPaper(0, capacity, &needed, &buffer);
        if (status == 0)
            break;
        if (status != kStatusMoreData)
            throw tamsel_error("TamselGetPaper", status);
        // The host must ask for more than it got, within bounds, and only a few times.
        if (round >= kMaxPaperRounds || needed <= capacity || needed > RpcBinder::kMaxElements)
            throw rpc_error("TamselGetPaper", RPC_X_BAD_STUB_DATA);
        capacity = needed;
    }
    // The old list is replaced only after a complete answer; an exception above keeps it.
    m_magazines.clear();
    for (const QByteArray& layout : buffer)
        m_magazines.push_back(MagazineFromLayout(layout));
}

// Besides answering the format, this loads what the later steps rely on: the magazines for
// get_PageOrientation, the extension for NewPage and the format code for SendFile. On failure the
// caller's format stays untouched.
HRESULT Tamsel::get_FileFormat(_FILE_FORMAT* format)
{
    if (!format)
        return E_POINTER;
    try {
        Connect();
        QByteArray name;
        std::int32_t status = m_binder->GetName(&name);
        if (status != 0)
            throw tamsel_error("TamselGetName", status);
        // The version has one part in each byte, highest first, so the limit 0x01000400 reads
        // 1.0.4.0.
        const std::uint32_t version = LayoutU32(name, 20);
        if (version < 0x01000400)
            throw tamsel_message(202, {AnsiToQString(LayoutText(name, 0, 20)), version >> 24, (version >> 16) & 0xFF,
                                       (version >> 8) & 0xFF, version & 0xFF});
        ReadMagazines();
        if (m_magazines.empty())
            throw tamsel_message(204, {});
        QByteArray state;
        status = m_binder->GetPrinterState(&state);
        if (status != 0)
            throw tamsel_error("TamselGetPrinterState", status);
        m_accepted = LayoutU32(state, 144);

        // One resolution has to serve whatever magazine is chosen later, so those that state one
        // must agree. Magazines with 0 are passed over.
        unsigned reference = 0;
        for (const TamselMagazine& m : m_magazines) {
            if (m.dpiX10 == 0)
                continue;
            if (reference == 0)
                reference = m.dpiX10;
            else if (m.dpiX10 != reference)
                throw tamsel_message(203, {reference, unsigned(m.dpiX10)});
        }
        // The magazines state ten times the resolution: 3000 gives 300. It is 0 when none of them
        // states one.
        const std::int16_t dpi = std::int16_t(reference / 10);
        if (m_settings.imageFormat == 2) {
            *format = {10, dpi, 2};
            m_formatCode = kFormatJpeg;
            m_extension = QStringLiteral("JPG");
        } else if (m_settings.imageFormat == 0) {
            // BMP is the choice unless the host accepts TGA and not BMP; with neither bit set it
            // stays BMP.
            const bool tga = !(m_accepted & kFormatBmp) && (m_accepted & kFormatTga);
            *format = {std::int16_t(tga ? 4 : 6), dpi, 0};
            m_formatCode = tga ? kFormatTga : kFormatBmp;
            m_extension = tga ? QStringLiteral("TGA") : QStringLiteral("BMP");
        } else {
            // The same rule for any other setting: PNG, unless the host takes PCX and not PNG.
            const bool pcx = !(m_accepted & kFormatPng) && (m_accepted & kFormatPcx);
            *format = {std::int16_t(pcx ? 1 : 75), dpi, 0};
            m_formatCode = pcx ? kFormatPcx : kFormatPng;
            m_extension = pcx ? QStringLiteral("PCX") : QStringLiteral("PNG");
        }
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Tamsel::StartJob(BSTR, BSTR)
{
    // One job at a time: EndJob has to finish or drop the current one first.
    if (m_started)
        return ClearErrorInfo(E_UNEXPECTED);
    try {
        Connect();
        BuildClientId();
        if (m_settings.autoRequest) {
            const std::uint64_t seconds = std::uint64_t(std::int64_t(std::time(nullptr)));
            // Seconds since 1970 fill the upper 32 bits and the millisecond tick count the lower
            // 32, so two jobs begun within one second still differ as long as the tick has moved
            // on. For example, second 1 and tick 5 give 4294967301.
            m_request = std::int64_t((seconds << 32) + std::uint64_t(GetTickCount()));
        } else {
            std::int64_t number = 0;
            if (!m_prompt || !m_prompt(&number)) {
                // The job has not started yet, so the identity just built is all there is to take
                // back.
                m_clientId.clear();
                return ClearErrorInfo(HRESULT_FROM_WIN32(ERROR_CANCELLED));
            }
            m_request = number;
        }
        // Set after the last step that can fail, so a failed start can simply be tried again.
        m_started = true;
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Tamsel::NewPage(BSTR, BSTR, BSTR backprint, float width, float height, int copies, BSTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    if (!m_started)
        return ClearErrorInfo(E_UNEXPECTED);
    try {
        QString path;
        // Creates the file the page will be written to. The extension comes from get_FileFormat,
        // which therefore has to run before the first page.
        if (const unsigned error = CreateTickNamedFile(QDir::tempPath() + QLatin1Char('/'), m_extension, true, path))
            throw win32_error(error);
        *fileName = SysAllocQString(path);
        if (!*fileName)
            throw std::bad_alloc();
        // Set once the caller has its file name. Surface and paper width stay 0 here, as
        // FinishedPage fills them in.
        m_pending = true;
        m_pendingPage = {QString(), BstrToQString(backprint), width, height, copies, 0, 0};
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Tamsel::FinishedPage(BSTR fileName, VARIANT_BOOL success)
{
    if (!m_started || !m_pending)
        return ClearErrorInfo(E_UNEXPECTED);
    // Cleared for a failed page too, so each NewPage allows one FinishedPage; a failed page does
    // not join the order.
    m_pending = false;
    if (success != VARIANT_FALSE) {
        TamselPageEntry entry = m_pendingPage;
        entry.fileName = BstrToQString(fileName);
        // Taken from the latest ChooseMagazine, so get_PageOrientation has to be asked for this
        // page before it is finished; otherwise the values of an earlier page go with it.
        entry.surface = m_chosenSurface;
        entry.paperWidth = m_chosenWidth;
        m_pages.push_back(entry);
    }
    return S_OK;
}

// Describes one page in a file record and streams its file to the host. index counts from 1, and
// count is the number of pages in the job.
void Tamsel::SendFile(const TamselPageEntry& page, int index, int count)
{
    QFile file(ToLocalPath(page.fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw win32_error(file.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    const qint64 size = file.size();
    // The limit is 2 GB less one byte; the size is sent in a 32-bit field.
    if (size < 0 || size > 0x7FFFFFFF)
        throw win32_error(223); // ERROR_FILE_TOO_LARGE

    QByteArray info = EmptyRecord(kFileInfo);
    SetLayoutU16(info, 0, 0xFFFF);
    SetLayoutU16(info, 2, std::uint16_t(count));
    SetLayoutU16(info, 4, std::uint16_t(index));
    const QString& name = page.fileName;
    // The host gets the bare name: C:\tmp\a.JPG is cut behind the last separator to a.JPG. Without
    // a separator cut is -1, and mid(0) takes the whole name.
    const int cut = qMax(name.lastIndexOf(QLatin1Char(':')), qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    SetLayoutText(info, 6, 18, QStringToAnsi(name.mid(cut + 1)));
    SetLayoutU32(info, 24, std::uint32_t(size));
    SetLayoutU32(info, 28, m_formatCode);
    SetLayoutU16(info, 32, 4);
    SetLayoutU16(info, 34, std::uint16_t(page.copies));
    SetLayoutU16(info, 36, 255);
    SetLayoutText(info, 38, 120, QStringToAnsi(page.backprint));
    SetLayoutU16(info, 280, page.paperWidth);
    // In tenths of a millimetre like the paper width above: 6 inches give 1524.
    SetLayoutU16(info, 282, std::uint16_t(int(page.height * 254 + 0.5)));
    SetLayoutU16(info, 284, std::uint16_t(page.surface));
    // The same number goes into SetOrder and AbortRefId, which is how the files belong to their
    // order.
    SetLayoutU64(info, 296, std::uint64_t(m_request));

    PipePull pull = [&file](char* buffer, int max) {
        const qint64 n = file.read(buffer, qMin(max, RpcBinder::kPipeChunk));
        // A failed read leaves as rpc_error, so the loop below retries it like a failed
        // transmission.
        if (n < 0)
            throw rpc_error("TamselTransmitFile", ERROR_READ_FAULT);
        return int(n);
    };
    // Four attempts at most, with m_retryWait milliseconds between them; after the fourth the
    // rpc_error goes on to EndJob.
    for (int attempt = 0;; ++attempt) {
        // A failed attempt may have read part of the file, and the next one must send it from the
        // start.
        file.seek(0);
        try {
            const std::int32_t status = m_binder->TransmitFile(m_clientId, pull, info);
            if (status != 0)
                throw tamsel_error("TamselTransmitFile", status);
            return;
        } catch (const rpc_error&) {
            if (attempt >= 3)
                throw;
            QThread::msleep(ulong(m_retryWait));
        }
    }
}

// On success it sends the pages and then the order; otherwise it drops the job and tells the host.
// If sending fails, the job stays open with its files, so EndJob can be called again to retry or
// to abort.
HRESULT Tamsel::EndJob(VARIANT_BOOL success)
{
    if (!m_started)
        return S_FALSE;
    try {
        if (success != VARIANT_FALSE) {
            Connect();
            const int count = int(m_pages.size());
            for (int i = 0; i < count; ++i)
                SendFile(m_pages[size_t(i)], i + 1, count);
            // Built and sent after the last file has gone through, so a failed page keeps the
            // order from being placed.
            QByteArray order = EmptyRecord(kOrderInfo);
            SetLayoutU16(order, 0, 0xFFFF);
            SetLayoutU16(order, 2, std::uint16_t(count));
            SetLayoutU16(order, 6, 825);
            SetLayoutU16(order, 8, 825);
            SetLayoutU16(order, 10, 825);
            // Both flags are inverted on the wire: a set flag is sent as 0, a cleared one as 2
            // here and as 1 for cmsFlag.
            SetLayoutU16(order, 22, m_settings.cutFlag ? 0 : 2);
            SetLayoutU16(order, 28, m_settings.cmsFlag ? 0 : 1);
            SetLayoutU64(order, 32, std::uint64_t(m_request));
            const std::int32_t status = m_binder->SetOrder(m_clientId, order);
            if (status != 0)
                throw tamsel_error("TamselSetOrder", status);
            Cleanup();
            return S_OK;
        }
        // Copied first because Cleanup overwrites m_clientId with zeros. Cleanup comes before
        // Connect so that the local files go even when the host cannot be reached.
        const QByteArray id = m_clientId;
        const std::int64_t request = m_request;
        Cleanup();
        Connect();
        // The host's status is not looked at, so an abort it declines still answers S_OK; a failed
        // call throws.
        m_binder->AbortRefId(id, request);
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

// Ends the job on this side: its files are deleted and its state reset. The magazines, the format
// and the binding stay, so another job can follow at once.
void Tamsel::Cleanup()
{
    for (const TamselPageEntry& page : m_pages)
        QFile::remove(ToLocalPath(page.fileName));
    m_pages.clear();
    m_pending = false;
    m_started = false;
    m_clientId.fill('\0');
}

// Also forgets what was learned from the host, so get_FileFormat has to run again before new
// pages; the next Connect makes a new binding.
void Tamsel::Disconnect()
{
    Cleanup();
    m_formatCode = 0;
    m_extension.clear();
    m_chosenSurface = 0;
    m_chosenWidth = 0;
    m_magazines.clear();
    if (m_binder)
        m_binder->Unbind();
    m_binder.reset();
}

// Decides which edge of the page lies across the paper and from which magazine. m_magazines must
// not be empty, or the indices below would be -1; get_PageOrientation checks that.
void Tamsel::ChooseMagazine(float dim1, float dim2, float* size)
{
    const int a = Tenths(dim1);
    const int b = Tenths(dim2);
    int q = 0, p = 0;
    if (m_settings.autoPaper) {
        // With automatic paper each edge gets its own best magazine and the two compete below;
        // otherwise the configured magazine stands for both edges.
        q = BestFitMagazine(m_magazines, a);
        p = BestFitMagazine(m_magazines, b);
    } else {
        q = p = FindMagazine(m_magazines, int(m_settings.paperWidth * 254), m_settings.paperSurface);
        if (q < 0)
            throw tamsel_message(205, {QString::number(double(m_settings.paperWidth) * 25.4, 'f', 1),
                                       QString::number(double(m_settings.paperWidth), 'f', 2), unsigned(m_settings.paperSurface)});
    }
    const TamselMagazine& mq = m_magazines[size_t(q)];
    const TamselMagazine& mp = m_magazines[size_t(p)];
    const bool wq = WithinTolerance(mq.width, a), wp = WithinTolerance(mp.width, b);
    const bool fq = FitsAcross(mq.width, a), fp = FitsAcross(mp.width, b);
    const bool wider = mq.width >= mp.width;
    bool takeQ;
    // An edge that matches its paper within 1 mm beats one that does not; if neither matches, one
    // that fits beats one that does not; a tie goes to the wider paper, and to dim1 if equal. For
    // 4 x 6 inches with papers 1020 and 1270, a = 1016 matches 1020, while b = 1524 fits neither
    // and falls back to 1270, so dim1 goes across the 1020 paper.
    if (wq != wp)
        takeQ = wq;
    else if (!wq && fq != fp)
        takeQ = fq;
    else
        takeQ = wider;
    const TamselMagazine& chosen = takeQ ? mq : mp;
    // Kept for FinishedPage, which stores both with the page.
    m_chosenSurface = chosen.surface;
    m_chosenWidth = chosen.width;
    *size = qMax(float(chosen.width) / 254.0f, takeQ ? dim1 : dim2);
}

HRESULT Tamsel::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    if (!m_started)
        return ClearErrorInfo(E_UNEXPECTED);
    try {
        if (m_magazines.empty())
            throw tamsel_message(204, {});
        float size = 0;
        ChooseMagazine(dim1, dim2, &size);
        // Filled in after the choice has succeeded, so an error leaves the caller's structure as
        // it was.
        orientation->size = size;
        orientation->runs = psUpDown;
        orientation->rotate180 = 0;
        orientation->rotate90 = 0;
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Tamsel::DoSettingsDialog(unsigned long parent)
{
    const HRESULT hr = DriverObject::DoSettingsDialog(parent);
    // Connect would keep the old binding although the host may have changed. This also drops a
    // running job together with its page files; any result other than S_OK leaves everything as it
    // is.
    if (hr == S_OK)
        Disconnect();
    return hr;
}
