// The plug-in print target: the host's side of the printer-driver contract.
#include "output/printto/printtorastrel.h"

#include "core/caughtexception.h"
#include "core/md5.h"
#include "core/shellhelpers.h"
#include "design/cutmarks.h"
#include "document/thedocument.h"
#include "output/pages/page.h"
#include "output/pages/printerdevice.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printing/rastrelplugininfo.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printtocounts.h"
#include "output/printto/rastrelinfosource.h"
#include "platform/com/errorinfo.h"
#include "platform/system/lasterror.h"
#include "platform/system/messagetext.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "zorimage/olerun.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace zorImage;

namespace {

struct InfoField {
    const char* category;
    const char* name;
    int index;
};

// The fields every level asks its source for.
const InfoField kInfoFields[] = {
    {nullptr, "key", infoSubjectKey},
    {nullptr, "firstname", infoSubjectFirstname},
    {nullptr, "lastname", infoSubjectLastname},
    {nullptr, "merchantcode", infoMerchantCode},
    {nullptr, "merchantdescription", infoMerchantDescription},
    {"folder", "key", infoFolderKey},
    {"folder", "name", infoFolderName},
    {"order", "key", infoOrderKey},
    {"order", "date", infoOrderDate},
    {"order", "datetimez", infoOrderDateTime},
    {"order", "firstname", infoDeliveryFirstname},
    {"order", "lastname", infoDeliveryLastname},
    {"order", "address", infoDeliveryAddress},
    {"order", "city", infoDeliveryCity},
    {"order", "state", infoDeliveryState},
    {"order", "postal", infoDeliveryPostal},
    {"order", "country", infoDeliveryCountry},
    {"order", "countrycode", infoDeliveryCountryCode},
    {"order", "email", infoDeliveryEmail},
    {"order", "deliverycode", infoDeliveryCode},
    {"orderitem", "key", 31},
    {"orderitem", "componentnumber", 32},
    {"customer", "key", 33},
};

bool GetSourceField(CInfoSource* source, const char* category, const char* name, QString* text)
{
    Variant value;
    const QString categoryText = category ? QString::fromLatin1(category) : QString();
    if (!source->FindField(category ? &categoryText : nullptr, QString::fromLatin1(name), IsfExtra, &value, IskText))
        return false;
    Variant converted;
    if (value.vt == VT_BSTR)
        *text = BstrToQString(value.bstrVal);
    else if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_BSTR)))
        *text = BstrToQString(converted.bstrVal);
    else
        text->clear();
    return true;
}

std::vector<CutStrip> CutPieces(CPage& page)
{
    const CPrint& settings = GetPrintSettings();
    if (!settings.CutMarksOn)
        return {};
    const CCutMarks marks = page.GetCutMarks();
    const bool cutter = settings.PrintCutter && const_cast<CPrint&>(settings).GetCutter();
    if (marks.IsEmpty() && !cutter)
        return {};
    const PageInches size = PageSizeInInches(page);
    std::vector<CutStrip> pieces = marks.GetPositions(Inches, float(size.width), float(size.height));
    if (pieces.empty() && cutter) {
        CutStrip whole;
        whole.frame = TZorFrame{0, 0, float(size.width), float(size.height)};
        pieces.push_back(whole);
    }
    return pieces;
}

CPrint::CCutter* ActiveCutter()
{
    CPrint& settings = GetPrintSettings();
    return settings.PrintCutter ? settings.GetCutter() : nullptr;
}

// A page of the document that the plug-in is shown as the job's description.
QString ApplicationTitle() { return AfxGetAppName(); }

} // namespace

CPrintToRastrel::CPrintToRastrel(const DocumentPtr& document) : CPrintTo(document)
{
    m_sharpen.on = false;
    m_sharpen.kernel = 3;
    m_sharpen.strength = 100;
}

CPrintToRastrel::~CPrintToRastrel()
{
    if (m_infoSource)
        m_infoSource->Release();
    m_infoSource = nullptr;
    ReleaseDriver();
    m_written.clear();
    m_lut.Clear();
}

void CPrintToRastrel::ReleaseDriver()
{
    m_pagePaperDims = nullptr;
    m_pagePaper = nullptr;
    m_driver2 = nullptr;
    m_driver = nullptr;
}

void CPrintToRastrel::ShowDriverError(HRESULT hr)
{
    QString text;
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info) {
        BStr description;
        if (SUCCEEDED(info->GetDescription(&description)))
            text = description.ToQString();
    }
    const bool pluginCode = (ULONG(hr) & 0xFFFF0000u) == 0x80040000u && (ULONG(hr) & 0xFFFF) >= 0x200;
    if (text.isEmpty() && !pluginCode)
        text = SystemMessageTextFor(hr).left(2048).trimmed();
    if (text.isEmpty())
        text = QString::asprintf("Error 0x%08X", unsigned(hr));
    AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

bool CPrintToRastrel::DriverFailed(HRESULT hr)
{
    ShowDriverError(hr);
    return RecordFirstError(hr, true);
}

void CPrintToRastrel::FillInfoSource(CInfoSource* source, int level)
{
    if (!m_infoSource)
        return;
    m_infoSource->SetLevel(level);
    if (!source)
        return;
    for (const InfoField& field : kInfoFields) {
        QString text;
        const bool found = GetSourceField(source, field.category, field.name, &text);
        m_infoSource->SetValue(field.index, found, text);
    }
    m_infoSource->SetSource(source);
}

bool CPrintToRastrel::BeginEntry(CInfoSource* entry)
{
    FillInfoSource(entry, CRastrelInfoSource::LevelEntry);
    if (CPrint::CCutter* cutter = ActiveCutter())
        return cutter->BeginItem(entry);
    return true;
}

bool CPrintToRastrel::BeginItem(CInfoSource* item)
{
    FillInfoSource(item, CRastrelInfoSource::LevelItem);
    return true;
}

float CPrintToRastrel::GetCutterWidth() { return m_orientation.size; }

bool CPrintToRastrel::StartJob(const QString& jobName, CInfoSource* job)
{
    ReleaseDriver();
    const RastrelPluginInfo& plugin = GetPrintSettings().PluginInfo();
    try {
        HRESULT made = E_INVALIDARG;
        m_driver = plugin.IsValid() ? CreateRastrelPlugin(plugin.Clsid(), &made) : nullptr;
        // Recorded, not shown yet: the run's closing report tells the user which plug-in failed.
        if (!m_driver) {
            QString reason = SystemMessageTextFor(made).trimmed();
            if (reason.isEmpty())
                reason = QString::asprintf("Error 0x%08X", unsigned(made));
            return RecordError(made, QStringLiteral("The printer plug-in %1 cannot be started: %2")
                                         .arg(plugin.Label().isEmpty() ? GuidToString(plugin.Clsid()) : plugin.Label(), reason),
                               false);
        }
        LoadDriverSettings(RastrelSection(), m_driver.Get());
        const BStr application(ApplicationTitle());
        HRESULT hr = m_driver->get_FileFormat(&m_fileFormat);
        if (SUCCEEDED(hr)) {
            ComPtr<IRastrelPaper> paper;
            const HRESULT asked =
                m_driver->QueryInterface(IID_IRastrelPaper, reinterpret_cast<void**>(paper.ReleaseAndGetAddressOf()));
            m_orientation = _PAPER_ORIENTATION_DIMS{};
            if (SUCCEEDED(asked) && paper) {
                _PAPER_ORIENTATION po{};
                hr = paper->get_Orientation(&po);
                m_orientation.size = po.size;
                m_orientation.runs = po.runs;
                m_orientation.rotate180 = po.rotate180;
                m_orientation.rotate90 = po.rotate90;
            } else if (asked != E_NOINTERFACE) {
                throw ComError(asked);
            }
        }
        const auto optional = [&](REFIID iid, auto& target) {
            const HRESULT asked = m_driver->QueryInterface(iid, reinterpret_cast<void**>(target.ReleaseAndGetAddressOf()));
            if (FAILED(asked) && asked != E_NOINTERFACE)
                throw ComError(asked);
        };
        if (SUCCEEDED(hr)) {
            optional(IID_IRastrel2, m_driver2);
            optional(IID_IRastrelPaperPage, m_pagePaper);
            optional(IID_IRastrelPaperPageDims, m_pagePaperDims);
            ComPtr<IRastrelSetInfoSource> setter;
            optional(IID_IRastrelSetInfoSource, setter);
            if (setter) {
                if (!m_infoSource)
                    m_infoSource = new CRastrelInfoSource();
                hr = setter->Set(m_infoSource);
                if (SUCCEEDED(hr)) {
                    // The job's fields first: filling a level drops what it held, the job's key too.
                    m_infoSource->SetLevel(CRastrelInfoSource::LevelJob);
                    FillInfoSource(job, CRastrelInfoSource::LevelJob);
                    const DocumentPtr& document = GetDocument();
                    m_infoSource->SetValue(infoJobKey, true, document ? document->GetJobKey() : QString());
                    m_infoSource->SetValue(infoJobDescription, true, document ? document->GetTitle() : QString());
                }
            }
        }
        if (FAILED(hr))
            return DriverFailed(hr);
        const BStr document(jobName);
        hr = m_driver->StartJob(application.Get(), document.Get());
        if (FAILED(hr))
            return DriverFailed(hr);
        ComPtr<IRastrelSettings> settings = QueryDriverSettings(m_driver.Get());
        if (!settings)
            throw ComError(E_POINTER);
        m_lut.Clear();
        hr = settings->get_LUT(&m_lut);
        if (FAILED(hr))
            return DriverFailed(hr);
        _SHARPEN sharpen{0, 3, 100};
        hr = settings->get_Sharpen(&sharpen);
        if (FAILED(hr))
            return DriverFailed(hr);
        if (sharpen.on) {
            m_sharpen.on = true;
            m_sharpen.kernel = sharpen.kernel;
            m_sharpen.strength = sharpen.strength;
        }
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
    if (CPrint::CCutter* cutter = ActiveCutter()) {
        if (!cutter->StartBatch(jobName, false))
            return RecordLastError();
    }
    CMD5 md5;
    const std::int16_t parts[3] = {m_fileFormat.dpi, m_fileFormat.type, m_fileFormat.quality};
    for (std::int16_t part : parts) {
        const std::uint8_t bytes[2] = {std::uint8_t(part), std::uint8_t(std::uint16_t(part) >> 8)};
        md5.Update(bytes, 2);
    }
    PageRenderKey prefix{};
    md5.Final(prefix.data());
    GetPageCache().SetPrefix(prefix);
    return true;
}

void CPrintToRastrel::SetPageValues(CPage& page)
{
    if (!m_infoSource)
        return;
    m_infoSource->SetLevel(CRastrelInfoSource::LevelPage);
    m_infoSource->SetValue(infoProductCode, true, page.GetTypeField());
    m_infoSource->SetValue(infoProductKey, true, page.GetProductKey());
    m_infoSource->SetValue(infoOrderKey, true, page.GetOrderKey());
    m_infoSource->SetValue(31, true, page.GetOrderItemKey());
    m_infoSource->SetValue(32, true, page.GetComponentNumber());
    m_infoSource->SetValue(33, true, page.GetCustomerKey());
    const InfoField product[] = {{"product", "code", infoProductCode}, {"product", "name", infoProductName},
                                 {"product", "key", infoProductKey}};
    for (const InfoField& field : product) {
        QString text;
        if (GetSourceField(&page, field.category, field.name, &text))
            m_infoSource->SetValue(field.index, true, text);
    }
}

bool CPrintToRastrel::PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly,
                                int copies, int index)
{
    std::vector<CutStrip> pieces;
    try {
        pieces = CutPieces(page);
        if (countOnly) {
            if (counter)
                counter->AddSheets(pieces.empty() ? 1 : int(pieces.size()));
            return true;
        }
        SetPageValues(page);
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
    if (!m_driver)
        return RecordError(E_UNEXPECTED, QStringLiteral("The printer plug-in's job has not started."), false);
    if (!pieces.empty())
        return PrintCutPieces(progress, page, counter, copies, index, pieces);
    if (!StartOrder(page, 1, copies))
        return false;
    if (counter)
        counter->MarkSheetBase();
    const bool written = WritePage(progress, page, copies, index);
    if (written && counter) {
        counter->AddSheets(1);
        counter->EndSheets();
    }
    m_driver->EndOrder(written ? VARIANT_TRUE : VARIANT_FALSE);
    return written;
}

bool CPrintToRastrel::StartOrder(CPage& page, int pages, int copies)
{
    const BStr description(page.GetDescription());
    HRESULT hr;
    if (m_driver2) {
        const BStr backprint(GetBackprintText(page, copies, -1, -1));
        hr = m_driver2->StartOrder(description.Get(), pages, backprint.Get(), copies);
    } else {
        hr = m_driver->StartOrder(description.Get(), pages);
    }
    return SUCCEEDED(hr) || DriverFailed(hr);
}

bool CPrintToRastrel::PrintCutPieces(PrintProgress* progress, CPage& page, CPrintToCounts* counter, int copies,
                                     int index, const std::vector<CutStrip>& pieces)
{
    const int count = int(pieces.size());
    if (!StartOrder(page, count, copies))
        return false;
    CPrint::CCutter* cutter = ActiveCutter();
    if (cutter && !cutter->BeginItemPages(page.GetDescription(), count)) {
        m_driver->EndOrder(VARIANT_FALSE);
        return RecordLastError();
    }
    const int passes = cutter ? std::max(1, copies) : 1;
    const int passCopies = cutter ? 1 : copies;
    for (int pass = 0; pass < passes; ++pass) {
        if (counter)
            counter->MarkSheetBase();
        for (int i = 0; i < count; ++i) {
            if (!WritePiece(progress, page, passCopies, index, count >= 2 ? i : -1, pieces[std::size_t(i)])) {
                if (cutter)
                    cutter->EndItem(false);
                m_driver->EndOrder(VARIANT_FALSE);
                return false;
            }
            if (counter)
                counter->AddSheets(1);
        }
        if (counter)
            counter->EndSheets();
    }
    if (cutter)
        cutter->EndItem(true);
    m_driver->EndOrder(VARIANT_TRUE);
    return true;
}

bool CPrintToRastrel::IsTurned(double w, double h) const
{
    const double s = m_orientation.size;
    const _PAPER_RUNS runs = m_orientation.runs;
    if (s == 0 || runs == psDontCare)
        return false;
    double first, second, a, b, c, d;
    if (runs == psUpDown) {
        first = w;
        second = h;
        a = h * std::min(s, w);
        b = s * h;
        c = w * std::min(s, h);
        d = s * w;
    } else {
        first = h;
        second = w;
        a = w * std::min(s, h);
        b = s * w;
        c = h * std::min(s, w);
        d = s * h;
    }
    if (s < first && s < second)
        return a < c;
    if (s < first)
        return true;
    if (s < second)
        return false;
    return d < b;
}

int CPrintToRastrel::GetRotation(bool turned) const
{
    if (!turned)
        return m_orientation.rotate180 ? 2 : 0;
    if (ActiveCutter())
        return 3;
    if (m_orientation.rotate90)
        return m_orientation.rotate180 ? 3 : 1;
    return m_orientation.rotate180 ? 1 : 3;
}

bool CPrintToRastrel::ExpandCopies(QString* fileName, int copies)
{
    const QString stored = *fileName;
    const QString local = ToLocalPath(stored);
    const auto numbered = [&](int n) { return QString(local).replace(QStringLiteral("#copy#"), QString::number(n)); };
    const QString first = numbered(1);
    fileName->clear();
    if (first != local) {
        QFile::remove(first);
        QFile file(local);
        if (!file.rename(first))
            return RecordError(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
                               QStringLiteral("%1 cannot be renamed: %2").arg(local, file.errorString()), false);
    }
    for (int n = 2; n <= copies; ++n) {
        if (!CopyFileOver(first, numbered(n)))
            return RecordError(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
                               QStringLiteral("%1 cannot be copied to %2.").arg(first, numbered(n)), false);
    }
    *fileName = first;
    return true;
}

bool CPrintToRastrel::WritePage(PrintProgress* progress, CPage& page, int copies, int index)
{
    return WriteFiles(progress, page, copies, index, -1, nullptr);
}

bool CPrintToRastrel::WritePiece(PrintProgress* progress, CPage& page, int copies, int index, int section,
                                 const CutStrip& piece)
{
    return WriteFiles(progress, page, copies, index, section, &piece);
}

bool CPrintToRastrel::WriteFiles(PrintProgress* progress, CPage& page, int copies, int index, int section,
                                const CutStrip* strip)
{
    const CPrint& settings = GetPrintSettings();
    CPrint::CCutter* cutter = ActiveCutter();
    const QString title = GetPageTitle(page, copies, index, section);
    const QString baseName = QFileInfo(MakeFilePath(page, copies, index, section)).completeBaseName();
    PageInches size = strip ? PageInches{strip->frame.width, strip->frame.height} : PageSizeInInches(page);
    // With the cutter the piece carries the cutter's strip along its cut.
    if (strip && cutter) {
        const double margin = cutter->GetMargin();
        if (strip->direction == 2)
            size.height += margin;
        else
            size.width += margin;
    }
    const double W = size.width;
    const double H = size.height;
    HRESULT hr = S_OK;
    if (m_pagePaperDims) {
        hr = m_pagePaperDims->get_PageOrientationDims(float(W), float(H), &m_orientation);
    } else if (m_pagePaper) {
        _PAPER_ORIENTATION po{m_orientation.size, m_orientation.runs, m_orientation.rotate180, m_orientation.rotate90};
        hr = m_pagePaper->get_PageOrientation(float(W), float(H), &po);
        m_orientation.size = po.size;
        m_orientation.runs = po.runs;
        m_orientation.rotate180 = po.rotate180;
        m_orientation.rotate90 = po.rotate90;
    }
    if (FAILED(hr))
        return DriverFailed(hr);
    bool turned;
    int turns;
    if (strip && cutter) {
        const int along = m_orientation.runs == psUpDown ? 2 : 1;
        turned = strip->direction != along;
        turns = turned ? 3 : 0;
    } else {
        turned = IsTurned(W, H);
        turns = GetRotation(turned);
    }
    double w = W;
    double h = H;
    const double s = m_orientation.size;
    const double length = m_orientation.length;
    if (m_orientation.runs == psUpDown) {
        if (m_orientation.dims & pdSizeAdjust)
            (turned ? h : w) = s;
        if (m_orientation.dims & pdLengthAdjust)
            (turned ? w : h) = length;
    } else if (m_orientation.runs == psLeftRight) {
        if (m_orientation.dims & pdSizeAdjust)
            (turned ? w : h) = s;
        if (m_orientation.dims & pdLengthAdjust)
            (turned ? h : w) = length;
    }
    const int dpi = m_fileFormat.dpi;
    const int pixelsWide = int(dpi * w);
    const int pixelsHigh = int(dpi * h);
    const float pageWidth = float(turned ? h : w);
    const float pageHeight = float(turned ? W : h);
    if (m_infoSource)
        m_infoSource->SetSource(&page);
    PageRenderKey key{};
    try {
        if (!settings.ToFileRerender)
            key = GetPageRenderKey(page, strip ? &strip->frame : nullptr);
        // The page's composition alone does not make the file: a file written at another pixel
        // size, turn, mirror or sharpening (another driver, another paper answer) is no copy.
        if (key != PageRenderKey{}) {
            const std::int32_t made[] = {pixelsWide, pixelsHigh, turns, settings.Mirror ? 1 : 0, m_sharpen.on ? 1 : 0,
                                         m_sharpen.kernel, m_sharpen.strength};
            CMD5 md5;
            md5.Update(key.data(), key.size());
            for (std::int32_t value : made) {
                const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                               std::uint8_t(value >> 24)};
                md5.Update(bytes, 4);
            }
            md5.Final(key.data());
        }
    } catch (...) {
        QString message;
        const HRESULT caught = CaughtException().GetMessage(message);
        return RecordError(caught, message, false);
    }
    const bool keyed = key != PageRenderKey{};
    const bool perCopy = !settings.ToFileRerender && settings.ToFileCopies && copies > 1;
    const int files = perCopy ? copies : 1;
    const int fileCopies = perCopy ? 1 : copies;
    for (int f = 0; f < files; ++f) {
        const BStr backprint(GetBackprintText(page, fileCopies, index, -1));
        const BStr titleText(title);
        const BStr base(baseName);
        BStr answered;
        hr = m_driver->NewPage(titleText.Get(), base.Get(), backprint.Get(), pageWidth, pageHeight, fileCopies, &answered);
        if (FAILED(hr))
            return DriverFailed(hr);
        const QString named = answered.ToQString();
        const QString path = ToLocalPath(named);
        if (progress)
            progress->SetFileText(path);
        if (named.isEmpty() || !CreateFolderPath(QFileInfo(path).absolutePath())) {
            if (named.isEmpty())
                SetLastError(ERROR_INVALID_NAME);
            return RecordLastError();
        }
        PageCache& cache = GetPageCache();
        const QString pageKey = cache.PageKey(key);
        bool copied = false;
        try {
            copied = keyed && CopyEarlierPage(m_written, cache, key, pageKey, path);
            if (!copied) {
                CPrintTo::CBitmapDC dc;
                if (!dc.Create(nullptr, dpi, dpi, pixelsWide, pixelsHigh))
                    return RecordLastError();
                {
                    ThePrinterDevice device(dc.GetSafeHdc(), settings.Align);
                    RenderPageToBitmap(device, page, dc, strip ? &strip->frame : nullptr);
                }
                ++m_renders;
                if (PrintCancelFlag.load()) {
                    m_driver->FinishedPage(answered.Get(), VARIANT_FALSE);
                    return false;
                }
                if (strip && cutter) {
                    const RECT rect{0, 0, pixelsWide, pixelsHigh};
                    const int position = turned ? (cutter->IsOtherSide() ? 6 : 7) : (cutter->IsOtherSide() ? 8 : 9);
                    cutter->DrawMarks(dc.GetSafeHdc(), rect, w, h, position);
                }
                dc.Save(path, m_lut, m_sharpen, m_fileFormat.type, m_fileFormat.quality, settings.Mirror, turns);
            }
        } catch (...) {
            QString message;
            const HRESULT caught = CaughtException().GetMessage(message);
            m_driver->FinishedPage(answered.Get(), VARIANT_FALSE);
            return RecordError(caught, message, false);
        }
        if (strip && cutter) {
            const QString text = cutter->UsePageDescription() ? title : GetPageTitle(page, copies, index, -1);
            const double pieceLength = (strip->direction == 2 ? H : W) - cutter->GetMargin();
            if (!cutter->WritePage(text, pieceLength, fileCopies)) {
                m_driver->FinishedPage(answered.Get(), VARIANT_FALSE);
                return RecordLastError();
            }
        }
        hr = m_driver->FinishedPage(answered.Get(), VARIANT_TRUE);
        if (FAILED(hr))
            return DriverFailed(hr);
        QString result = path;
        if (fileCopies > 1 && named.contains(QStringLiteral("#copy#")))
            ExpandCopies(&result, fileCopies);
        if (keyed && !result.isEmpty() && !m_written.count(key))
            m_written[key] = result;
        if (keyed && !result.isEmpty() && page.IsCacheable() && !cache.Contains(pageKey)) {
            const QString cached = cache.NewFile(pageKey);
            if (!cached.isEmpty() && !CopyFileOver(result, cached))
                cache.Remove(pageKey);
        }
        PumpPrintMessages();
    }
    return !PrintCancelFlag.load();
}

bool CPrintToRastrel::EndJob(bool success)
{
    bool ok = true;
    if (CPrint::CCutter* cutter = ActiveCutter())
        ok = cutter->EndBatch(success);
    if (m_driver) {
        const HRESULT hr = m_driver->EndJob(success && ok ? VARIANT_TRUE : VARIANT_FALSE);
        if (FAILED(hr)) {
            DriverFailed(hr);
            ok = false;
        }
        if (!success || !ok)
            m_driver->EndJob(VARIANT_FALSE);
    }
    if (m_infoSource)
        m_infoSource->Reset();
    return ok;
}
