// The system-printer print targets.
#include "output/printto/printtoprinter.h"

#include "core/caughtexception.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "design/cutmarks.h"
#include "output/pages/page.h"
#include "output/pages/pageplacement.h"
#include "output/pages/printerdevice.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/printtocounts.h"
#include "output/printing/printerescape.h"
#include "output/printto/printtopdf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printerdc.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct SizeInInches {
    double width = 0;
    double height = 0;
};

SizeInInches PageInches(CPage& page)
{
    const DesignSize size = page.GetPageSize();
    double factor = 1;
    if (size.units == zorImage::Millimetres)
        factor = 1 / 25.4;
    else if (size.units == zorImage::Twips)
        factor = 1 / 1440.0;
    return {size.width * factor, size.height * factor};
}

// The paper of the prepared page in inches.
SizeInInches PaperInches(HDC dc)
{
    const int dpiX = std::max(GetDeviceCaps(dc, LOGPIXELSX), 1), dpiY = std::max(GetDeviceCaps(dc, LOGPIXELSY), 1);
    return {double(GetDeviceCaps(dc, PHYSICALWIDTH)) / dpiX, double(GetDeviceCaps(dc, PHYSICALHEIGHT)) / dpiY};
}

// Where a piece sits along the run on the paper, by the print alignment.
double PieceOffset(int runType, int align, const SizeInInches& paper, double pieceWidth, double pieceHeight)
{
    if (runType == RunAcross) {
        switch (align) {
        case 1: return (paper.width - pieceWidth) * 0.5;
        case 2:
        case 3:
        case 6: return 0;
        case 4:
        case 5:
        case 7: return paper.width - pieceWidth;
        default: break;
        }
        runType = RunDown;
    }
    if (runType == RunDown) {
        switch (align) {
        case 1: return (paper.height - pieceHeight) * 0.5;
        case 3:
        case 5:
        case 9: return paper.height - pieceHeight;
        default: return 0;
        }
    }
    return 0;
}

PrintFileChooser& FileChooser()
{
    static PrintFileChooser chooser;
    return chooser;
}

} // namespace

void SetPrintFileChooser(PrintFileChooser chooser) { FileChooser() = std::move(chooser); }

CPrintToPrinter::CPrintToPrinter(const DocumentPtr& document, bool toFile) : CPrintTo(document), m_toFile(toFile) {}

CPrintToPrinter::~CPrintToPrinter() = default;

bool CPrintToPrinter::RecordWindowsError() { return RecordLastError(); }

bool CPrintToPrinter::RenderAndEndPage(HDC dc, const std::function<void()>& render)
{
    bool rendered = true;
    try {
        render();
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        RecordError(hr, message, false);
        rendered = false;
    }
    // A page that failed half-way (a picture the user gave up on) does not reach the printer.
    if (!rendered)
        DiscardPrinterPage(dc);
    if (::EndPage(dc) <= 0)
        return RecordWindowsError();
    return rendered && !PrintCancelFlag;
}

bool CPrintToPrinter::OpenJob(const QString&)
{
    const CPrint& settings = GetPrintSettings();
    PageContextOptions options;
    options.useCustomSizesOnly = settings.UseCustomSizesOnly;
    options.printDpi = settings.PrintDPI;
    m_context = CreatePgContext(settings.PickBestSize, options);
    const QString printer = settings.Printer().Name();
    const DevMode mode = settings.Printer().HasDevMode() ? ReadDevMode(printer, settings.Printer().DevMode()) : DevMode();
    if (!m_context->Open(printer, mode)) {
        const DWORD code = GetLastError();
        m_context.reset();
        return RecordFirstError(HRESULT(code), false);
    }
    return true;
}

bool CPrintToPrinter::EndJob(bool)
{
    m_context.reset();
    return true;
}

bool CPrintToPrinter::PrintsInPieces(CPage& page)
{
    return GetPrintSettings().CutMarksOn && !page.GetCutMarks().IsEmpty();
}

bool CPrintToPrinter::PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                                int index)
{
    // A page whose cut marks or size cannot be had is this page's error, in both passes.
    try {
        if (countOnly && counter) {
            int sheets = 1;
            if (PrintsInPieces(page)) {
                const SizeInInches size = PageInches(page);
                sheets = int(page.GetCutMarks().GetPositions(zorImage::Inches, float(size.width), float(size.height)).size());
            }
            counter->AddSheets(sheets);
            return true;
        }
        if (PrintsInPieces(page))
            return PrintPieces(progress, page, counter, copies, index);
        // The sheet fields answer for a whole page as they do for pieces and in the other targets.
        if (counter)
            counter->MarkSheetBase();
        const bool printed = PrintWhole(progress, page, copies, index);
        if (printed && counter) {
            counter->AddSheets(1);
            counter->EndSheets();
        }
        return printed;
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
}

bool CPrintToPrinter::PrintWhole(PrintProgress*, CPage& page, int copies, int)
{
    return PrintWholePage(page, copies);
}

bool CPrintToPrinter::PrintWholePage(CPage& page, int copies)
{
    if (!m_context)
        return RecordFirstError(E_UNEXPECTED, false);
    const SizeInInches size = PageInches(page);
    m_context->SetRun(float(size.width), float(size.height), RunNone);
    for (int drawn = 0; drawn < DrawnCopies(copies); ++drawn) {
        HDC dc = m_context->SetupPage(float(size.width), float(size.height), DeviceCopies(copies), nullptr);
        if (!dc)
            return RecordWindowsError();
        // The flip sits below every transform the page renderers set.
        if (!SetPrinterMirror(dc, GetPrintSettings().Mirror))
            return RecordWindowsError();
        if (StartPage(dc) < 1)
            return RecordWindowsError();
        const SizeInInches paper = PaperInches(dc);
        SendNoCuts(dc);
        SendBackprintText(dc, GetBackprintText(page, copies, -1, -1));
        const bool printing = RenderAndEndPage(dc, [&] {
            ThePrinterDevice device(dc, GetPrintSettings().Align);
            const RECT printable{0, 0, GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
            PrintPageOnPaper(device, printable, page,
                             zorImage::TZorFrame{zorImage::Inches, paper.width / 2, paper.height / 2, paper.width,
                                                 paper.height, 0},
                             true, nullptr);
        });
        if (!printing)
            return false;
    }
    return true;
}

bool CPrintToPrinter::PrintPieces(PrintProgress* progress, CPage& page, CPrintToCounts* counter, int copies, int index)
{
    const CCutMarks marks = page.GetCutMarks();
    const SizeInInches size = PageInches(page);
    const std::vector<CutStrip> pieces = marks.GetPositions(zorImage::Inches, float(size.width), float(size.height));
    const int runType = pieces.size() == 1 ? RunNone : marks.direction ? RunAcross : RunDown;
    if (!m_context)
        return RecordFirstError(E_UNEXPECTED, false);
    if (!m_context->SetRun(float(size.width), float(size.height), runType))
        return RecordWindowsError();
    if (counter)
        counter->MarkSheetBase();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (!PrintPiece(progress, page, copies, index, int(i), pieces[i], runType))
            return false;
    if (counter)
        counter->EndSheets();
    return true;
}

bool CPrintToPrinter::DrawPiece(CPage& page, int copies, const CutStrip& piece, int runType)
{
    const double width = piece.frame.width, height = piece.frame.height;
    for (int drawn = 0; drawn < DrawnCopies(copies); ++drawn) {
        // A page of one piece is no run: the driver is not asked about cuts it will not get.
        HDC dc = m_context->SetupPage(float(width), float(height), DeviceCopies(copies), runType == RunNone ? nullptr : &piece);
        if (!dc)
            return RecordWindowsError();
        // The flip sits below every transform the page renderers set.
        if (!SetPrinterMirror(dc, GetPrintSettings().Mirror))
            return RecordWindowsError();
        if (StartPage(dc) < 1)
            return RecordWindowsError();
        const SizeInInches paper = PaperInches(dc);
        const int align = GetPrintSettings().Align;
        const double offset = PieceOffset(runType, align, paper, width, height);
        if (runType == RunNone) {
            SendNoCuts(dc);
        } else {
            std::int32_t across = 0, down = 0;
            if (PrinterEscapeHandshake(dc) && QueryPrinterCutter(dc, &across, &down)) {
                const int n = int(piece.inner.size());
                const int most = runType == RunAcross ? across : down;
                if (n <= most) {
                    std::vector<std::int32_t> positions;
                    for (float position : piece.inner)
                        positions.push_back(std::int32_t(std::floor((position + offset) * 25400 + 0.5)));
                    SendCutPositions(dc, runType == RunAcross ? n : 0, runType == RunDown ? n : 0, positions);
                }
            }
        }
        SendBackprintText(dc, GetBackprintText(page, copies, -1, -1));
        const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        // Along the run the piece sits by its offset; across it (and a page of one piece both
        // ways) it is placed on the paper by "Align" as the whole page is.
        const zorImage::TZorFrame placed =
            PagePositionOnPaper(DesignSize{zorImage::Inches, paper.width, paper.height, 0},
                                zorImage::TZorFrame{zorImage::Inches, 0, 0, width, height, 0}, align);
        const double left = runType == RunAcross ? offset : placed.cx - width / 2;
        const double top = runType == RunDown ? offset : placed.cy - height / 2;
        const RECT target{LONG(std::lround(left * dpiX)), LONG(std::lround(top * dpiY)),
                          LONG(std::lround((left + width) * dpiX)), LONG(std::lround((top + height) * dpiY))};
        if (!RenderAndEndPage(dc, [&] { RenderPagePart(page, dc, target, piece.frame, align); }))
            return false;
    }
    return true;
}

// One job for the run.

bool CPrintToPrinterOne::PrintsInPieces(CPage& page)
{
    const CPrint& settings = GetPrintSettings();
    return settings.CutMarksOn && (!page.GetCutMarks().IsEmpty() || settings.PrintCutter);
}

bool CPrintToPrinterOne::OpenOutput(PrintProgress* progress)
{
    if (!m_context)
        return RecordFirstError(E_UNEXPECTED, false);
    QString output;
    if (m_toFile) {
        // Every job asks for its own file (the dialog warns before replacing one), so a later job
        // of the same run never overwrites an earlier one unasked. Without a dialog (a run without
        // the user interface) there is no file to print into.
        QString chosen;
        chosen.swap(m_outputPath);
        if (chosen.isEmpty() &&
            !(FileChooser() && FileChooser()(GetPrintSettings().GetFilenamePath(), &chosen) && !chosen.isEmpty()))
            return false;
        output = ToLocalPath(chosen);
        m_lastOutputPath = output;
        if (progress)
            progress->SetFileText(output);
    }
    const QString name = GetFileTitlePart(GetJobName()) + QStringLiteral(" - ") + ProductTitle();
    if (StartDocW(m_context->Dc(), name, output) <= 0)
        return RecordWindowsError();
    m_open = true;
    return true;
}

bool CPrintToPrinterOne::CloseOutput(PrintProgress*, bool success)
{
    if (!m_context || !m_open)
        return success;
    m_open = false;
    // The output closed (or was given up) cleanly; whether the run succeeded is the caller's.
    const int result = success ? EndDoc(m_context->Dc()) : AbortDoc(m_context->Dc());
    if (result < 0)
        return RecordWindowsError();
    return true;
}

bool CPrintToPrinterOne::PrintPiece(PrintProgress*, CPage& page, int copies, int, int, const CutStrip& piece, int runType)
{
    return DrawPiece(page, copies, piece, runType);
}

// A job per page or piece.

bool CPrintToPrinterIndividual::StartPageJob(PrintProgress* progress, CPage& page, int copies, int pageIndex,
                                             int pieceIndex)
{
    if (!m_context)
        return RecordFirstError(E_UNEXPECTED, false);
    const QString name = GetPageTitle(page, copies, pageIndex, pieceIndex);
    m_outputFile.clear();
    if (m_toFile) {
        // The stored form (a mapped drive, backslashes) named as a file of this system.
        m_outputFile = ToLocalPath(MakeFilePath(page, copies, pageIndex, pieceIndex));
        if (progress)
            progress->SetFileText(m_outputFile);
    }
    // The driver writes a hidden name beside the file (same suffix, so the same format) that takes
    // the file's name only once the page is complete: a page that fails leaves an earlier file of
    // that name as it was.
    m_partFile.clear();
    if (!m_outputFile.isEmpty()) {
        const QFileInfo info(m_outputFile);
        m_partFile = info.dir().filePath(QStringLiteral(".~") + info.fileName());
    }
    if (StartDocW(m_context->Dc(), name, m_partFile) <= 0)
        return RecordWindowsError();
    return true;
}

bool CPrintToPrinterIndividual::EndPageJob(PrintProgress* progress, bool success)
{
    const int result = success ? EndDoc(m_context->Dc()) : AbortDoc(m_context->Dc());
    if (result < 0) {
        if (!m_partFile.isEmpty())
            QFile::remove(m_partFile);
        return RecordWindowsError();
    }
    if (!m_partFile.isEmpty()) {
        if (!success) {
            QFile::remove(m_partFile);
        } else if (std::rename(QFile::encodeName(m_partFile).constData(), QFile::encodeName(m_outputFile).constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(m_partFile);
            return RecordError(E_FAIL, QStringLiteral("Cannot write %1: %2").arg(m_outputFile, reason), false);
        }
    }
    // The file is the page as the printer's driver laid it out; it is named turned when that
    // differs from the driver's preset orientation.
    if (success && !m_outputFile.isEmpty() && m_context->RotationIndicator() != 0)
        if (progress)
            progress->SetFileText(m_outputFile + QStringLiteral(", 90\u00B0"));
    return success;
}

bool CPrintToPrinterIndividual::PrintWhole(PrintProgress* progress, CPage& page, int copies, int index)
{
    if (!StartPageJob(progress, page, copies, index, -1))
        return false;
    bool printed = false;
    try {
        printed = PrintWholePage(page, copies);
    } catch (...) {
        // The page's job is given up (and its file with it) before the error goes on.
        EndPageJob(progress, false);
        throw;
    }
    if (!printed) {
        EndPageJob(progress, false);
        return false;
    }
    return EndPageJob(progress, true);
}

bool CPrintToPrinterIndividual::PrintPiece(PrintProgress* progress, CPage& page, int copies, int pageIndex,
                                           int pieceIndex, const CutStrip& piece, int runType)
{
    if (!StartPageJob(progress, page, copies, pageIndex, pieceIndex))
        return false;
    bool drawn = false;
    try {
        drawn = DrawPiece(page, copies, piece, runType);
    } catch (...) {
        EndPageJob(progress, false);
        throw;
    }
    if (!drawn) {
        EndPageJob(progress, false);
        return false;
    }
    return EndPageJob(progress, true);
}

bool CPrintToPrinterIndividual::EndPage(PrintProgress*, bool counted)
{
    CPrint& settings = GetPrintSettings();
    if (m_toFile && settings.FilenameUse == 2 && counted)
        ++settings.FilenameNextNo;
    return true;
}
