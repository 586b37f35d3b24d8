// The page contexts of system-printer jobs.
#include "output/printing/pgcontext.h"

#include "design/cutmarks.h"
#include "output/printing/print.h"
#include "output/printing/printerescape.h"
#include "platform/com/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdc.h"
#include "platform/system/lasterror.h"
#include "platform/ui/messagebox.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

// The Windows error a printer that cannot be opened gives.
constexpr DWORD kErrorInvalidPrinterName = 1801;

} // namespace

CPgContext::CPgContext(const PageContextOptions& options) : m_options(options) {}

CPgContext::~CPgContext()
{
    if (m_dc)
        DeleteDC(m_dc);
}

bool CPgContext::Open(const QString& printer, const DevMode& mode)
{
    m_name = printer;
    m_mode = mode.dmFields == 0 ? DefaultDevMode(printer) : mode;
    m_presetOrientation =
        HasZDriver(printer) && m_mode.Has(DM_ORIENTATION) ? m_mode.dmOrientation : 0;
    m_rotation = 0;
    if (m_dc) {
        DeleteDC(m_dc);
        m_dc = nullptr;
    }
    m_printer = CreatePrinterFor(printer, m_mode);
    if (m_printer)
        m_dc = CreatePrinterDC(m_printer.get());
    if (!m_dc) {
        m_printer.reset();
        AfxMessageBox(QStringLiteral("Cannot open printer"), MB_OK);
        SetLastError(kErrorInvalidPrinterName);
        return false;
    }
    return true;
}

void CPgContext::SetCopiesAndQuality(int copies)
{
    m_mode.dmFields |= DM_COPIES;
    m_mode.dmCopies = std::int16_t(copies);
    if (m_options.printDpi != -1) {
        m_mode.dmFields |= DM_PRINTQUALITY;
        m_mode.dmPrintQuality = std::int16_t(m_options.printDpi);
    }
}

bool CPgContext::Reset()
{
    if (!m_printer || !m_dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (!ApplyDevMode(*m_printer, m_name, m_mode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return ResetPrinterDC(m_dc) != FALSE;
}

void CPgContext::PhysicalSize(int* width, int* height) const
{
    *width = GetDeviceCaps(m_dc, PHYSICALWIDTH);
    *height = GetDeviceCaps(m_dc, PHYSICALHEIGHT);
}

HDC CPgContext::FinishSetup()
{
    SetViewportOrgEx(m_dc, -GetDeviceCaps(m_dc, PHYSICALOFFSETX), -GetDeviceCaps(m_dc, PHYSICALOFFSETY), nullptr);
    m_rotation = 0;
    const bool customSize = m_mode.Has(DM_PAPERWIDTH) && m_mode.Has(DM_PAPERLENGTH);
    if (!customSize && m_mode.Has(DM_ORIENTATION) &&
        (m_presetOrientation == DMORIENT_PORTRAIT || m_presetOrientation == DMORIENT_LANDSCAPE) &&
        m_mode.dmOrientation == (m_presetOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT))
        m_rotation = 1;
    return m_dc;
}

bool CPgContext::CheckRun(const DevMode& mode, int runType) const
{
    if (runType == RunNone)
        return true;
    std::unique_ptr<QPrinter> information = CreatePrinterFor(m_name, mode);
    HDC ic = information ? CreatePrinterDC(information.get()) : nullptr;
    if (!ic)
        return true;
    bool accepted = true;
    std::int32_t across = 0, down = 0;
    if (PrinterEscapeHandshake(ic) && QueryPrinterCutter(ic, &across, &down))
        accepted = (runType == RunAcross ? across : down) != 0;
    DeleteDC(ic);
    return accepted;
}

// The default context.

bool CDefaultPgContext::SetRun(float, float, int) { return true; }

int CDefaultPgContext::ChooseOrientation(bool landscapePage) const
{
    int width = 0, height = 0;
    PhysicalSize(&width, &height);
    if (landscapePage == (height < width) || !(PrinterFields(m_name) & DM_ORIENTATION))
        return 0;
    if (m_mode.Has(DM_ORIENTATION))
        return m_mode.dmOrientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return height < width ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
}

HDC CDefaultPgContext::SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip*)
{
    SetCopiesAndQuality(copies);
    const bool landscape = pageWidth > pageHeight;
    int orientation = ChooseOrientation(landscape);
    if (orientation) {
        m_mode.dmFields |= DM_ORIENTATION;
        m_mode.dmOrientation = std::int16_t(orientation);
    }
    if (!Reset())
        return nullptr;
    if (orientation) {
        // The driver may report other physical sizes in the new orientation.
        orientation = ChooseOrientation(landscape);
        if (orientation) {
            m_mode.dmFields |= DM_ORIENTATION;
            m_mode.dmOrientation = std::int16_t(orientation);
            if (!Reset())
                return nullptr;
        }
    }
    return FinishSetup();
}

// The paper picker.

namespace {

float Area(const PaperEntry& paper) { return paper.width * paper.height; }

// Whether a is the better of two papers of equal standing: the smaller height, then the smaller
// width; false when they tie.
bool SmallerSides(const PaperEntry& a, const PaperEntry& b)
{
    if (a.height != b.height)
        return a.height < b.height;
    return a.width < b.width;
}

} // namespace

PaperChoice SearchPaperList(const std::vector<PaperEntry>& papers, float w, float h, bool customOnly,
                            const std::set<PaperChoice>& excluded)
{
    const bool landscapePage = w > h;
    PaperChoice best, fallback;
    for (int i = 0; i < int(papers.size()); ++i) {
        const PaperEntry& paper = papers[std::size_t(i)];
        if (customOnly && paper.number <= 255)
            continue;
        for (const bool rotated : {false, true}) {
            const PaperChoice pair{i, rotated};
            if (excluded.count(pair))
                continue;
            const float sheetWidth = rotated ? paper.height : paper.width;
            const float sheetHeight = rotated ? paper.width : paper.height;
            if (w <= sheetWidth && h <= sheetHeight) {
                if (!best.Valid()) {
                    best = pair;
                    continue;
                }
                const PaperEntry& held = papers[std::size_t(best.index)];
                if (Area(paper) < Area(held) || (Area(paper) == Area(held) && SmallerSides(paper, held)))
                    best = pair;
                continue;
            }
            if (best.Valid())
                continue;
            if (!fallback.Valid()) {
                fallback = pair;
            } else if (fallback.index == i) {
                if (rotated)
                    fallback.rotated = (paper.width > paper.height) != landscapePage;
            } else {
                const PaperEntry& held = papers[std::size_t(fallback.index)];
                if (Area(paper) > Area(held) || (Area(paper) == Area(held) && SmallerSides(paper, held)))
                    fallback = pair;
            }
        }
    }
    return best.Valid() ? best : fallback;
}

bool CPaperPickerPgContext::Open(const QString& printer, const DevMode& mode)
{
    if (!CDefaultPgContext::Open(printer, mode))
        return false;
    SetPapers(PrinterPapers(printer));
    return true;
}

PaperChoice CPaperPickerPgContext::PickPaper(float w, float h, DevMode& mode, int runType) const
{
    mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmFields &= ~std::uint32_t(DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME);
    std::set<PaperChoice> excluded;
    PaperChoice first;
    bool searched = false;
    for (;;) {
        PaperChoice choice = SearchPaperList(*m_papers, w, h, m_options.useCustomSizesOnly, excluded);
        if (!searched) {
            first = choice;
            searched = true;
        }
        bool settle = false;
        if (!choice.Valid()) {
            if (!first.Valid()) {
                mode.dmFields &= ~std::uint32_t(DM_ORIENTATION | DM_PAPERSIZE);
                mode.dmPaperSize = 0;
                return PaperChoice();
            }
            // Every pair was refused: the first choice stands.
            choice = first;
            settle = true;
        }
        mode.dmPaperSize = std::int16_t((*m_papers)[std::size_t(choice.index)].number);
        mode.dmOrientation = choice.rotated ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        if (settle || runType == RunNone || CheckRun(mode, runType))
            return choice;
        excluded.insert(choice);
    }
}

HDC CPaperPickerPgContext::SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece)
{
    SetCopiesAndQuality(copies);
    const PaperChoice choice = PickPaper(pageWidth, pageHeight, m_mode, piece ? piece->direction : RunNone);
    if (!Reset())
        return nullptr;
    int width = 0, height = 0;
    PhysicalSize(&width, &height);
    if (choice.Valid() && m_mode.Has(DM_ORIENTATION) && width != height) {
        const PaperEntry& paper = (*m_papers)[std::size_t(choice.index)];
        if (paper.width != paper.height) {
            const bool paperWide = paper.width > paper.height;
            const bool physicalWide = height < width;
            int turned = 0;
            if (m_mode.dmOrientation == DMORIENT_PORTRAIT && paperWide != physicalWide)
                turned = DMORIENT_LANDSCAPE;
            else if (m_mode.dmOrientation == DMORIENT_LANDSCAPE && paperWide == physicalWide)
                turned = DMORIENT_PORTRAIT;
            if (turned) {
                m_mode.dmOrientation = std::int16_t(turned);
                if (!Reset())
                    return nullptr;
            }
        }
    }
    return FinishSetup();
}

// The custom sizer.

DeviceExtents CCustomSizerPgContext::GetExtents(const QString& printer)
{
    DeviceExtents extents;
    extents.tenths = PrinterExtents(printer);
    extents.minWidth = float(extents.tenths.minWidth / 254.0);
    extents.minLength = float(extents.tenths.minLength / 254.0);
    extents.maxWidth = float(extents.tenths.maxWidth / 254.0);
    extents.maxLength = float(extents.tenths.maxLength / 254.0);
    extents.wide = extents.maxWidth > extents.maxLength;
    return extents;
}

bool CCustomSizerPgContext::ToDeviceSize(float width, float length, const DeviceExtents& extents,
                                         std::int16_t* deviceWidth, std::int16_t* deviceLength)
{
    bool fits = true;
    const auto convert = [&fits](float inches, std::int16_t maximum) {
        if (inches > 129.0f) {
            inches = 129.0f;
            fits = false;
        }
        long tenths = long(inches * 254.0 + 0.5);
        if (tenths > maximum) {
            tenths = maximum;
            fits = false;
        }
        return std::int16_t(tenths);
    };
    *deviceWidth = convert(width, extents.tenths.maxWidth);
    *deviceLength = convert(length, extents.tenths.maxLength);
    return fits;
}

bool CCustomSizerPgContext::SetRun(float pageWidth, float pageHeight, int runType)
{
    m_fixedWidth = 0;
    m_fixedLength = 0;
    m_landscape = false;
    if (runType == RunNone)
        return true;
    int layout = 0;
    if (m_presetOrientation == DMORIENT_PORTRAIT)
        layout = 0;
    else if (m_presetOrientation == DMORIENT_LANDSCAPE)
        layout = 1;
    else
        layout = GetExtents(m_name).wide ? 1 : 0;
    if (layout == 0) {
        m_fixedWidth = runType == RunAcross ? pageHeight : pageWidth;
        m_landscape = runType == RunAcross;
    } else {
        m_fixedLength = runType == RunAcross ? pageHeight : pageWidth;
        m_landscape = runType != RunAcross;
    }
    return true;
}

void CCustomSizerPgContext::ChooseOrientation(float pageWidth, float pageHeight, int runType,
                                              const DeviceExtents& extents)
{
    std::int16_t portraitWidth = 0, portraitLength = 0, landscapeWidth = 0, landscapeLength = 0;
    const bool portraitFits = ToDeviceSize(pageWidth, pageHeight, extents, &portraitWidth, &portraitLength);
    const bool landscapeFits = ToDeviceSize(pageHeight, pageWidth, extents, &landscapeWidth, &landscapeLength);
    bool landscape = false;
    if (portraitFits && landscapeFits)
        landscape = extents.wide ? landscapeWidth < portraitWidth : landscapeLength < portraitLength;
    else if (portraitFits != landscapeFits)
        landscape = landscapeFits;
    else
        landscape = extents.wide ? portraitWidth < landscapeWidth : portraitLength < landscapeLength;
    const auto put = [this, portraitWidth, portraitLength, landscapeWidth, landscapeLength](bool turned) {
        m_mode.dmPaperWidth = turned ? landscapeWidth : portraitWidth;
        m_mode.dmPaperLength = turned ? landscapeLength : portraitLength;
        m_mode.dmOrientation = turned ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    };
    put(landscape);
    if (!CheckRun(m_mode, runType))
        put(!landscape);
}

HDC CCustomSizerPgContext::SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece)
{
    SetCopiesAndQuality(copies);
    m_mode.dmFields &= ~std::uint32_t(DM_FORMNAME | DM_PAPERSIZE);
    m_mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
    m_mode.dmPaperSize = 0;
    m_mode.dmFormName.clear();
    const DeviceExtents extents = GetExtents(m_name);
    if (m_fixedWidth > 0 || m_fixedLength > 0) {
        float width = 0, length = 0;
        if (m_fixedWidth > 0) {
            width = m_fixedWidth;
            length = m_landscape ? pageWidth : pageHeight;
        } else {
            width = m_landscape ? pageHeight : pageWidth;
            length = m_fixedLength;
        }
        m_mode.dmOrientation = m_landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        ToDeviceSize(width, length, extents, &m_mode.dmPaperWidth, &m_mode.dmPaperLength);
    } else {
        ChooseOrientation(pageWidth, pageHeight, piece ? piece->direction : RunNone, extents);
    }
    if (!Reset())
        return nullptr;
    int width = 0, height = 0;
    PhysicalSize(&width, &height);
    if (width != height && !m_mode.Has(DM_PAPERSIZE) && !m_mode.Has(DM_FORMNAME)) {
        const bool turned = m_mode.dmOrientation == DMORIENT_LANDSCAPE;
        if ((turned != (m_mode.dmPaperLength < m_mode.dmPaperWidth)) != (height < width)) {
            m_mode.dmOrientation = turned ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
            if (!Reset())
                return nullptr;
        }
    }
    return FinishSetup();
}

std::unique_ptr<CPgContext> CreatePgContext(int pickBestSize, const PageContextOptions& options)
{
    if (pickBestSize == PickCustomSize)
        return std::make_unique<CCustomSizerPgContext>(options);
    if (pickBestSize == PickPaperFromList)
        return std::make_unique<CPaperPickerPgContext>(options);
    return std::make_unique<CDefaultPgContext>(options);
}
