// The Noritsu hot-folder driver.
#include "drivers/wessit/wessit.h"

#include "drivers/skeleton/backprintlines.h"
#include "drivers/skeleton/papersize.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/userinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

// The bag stores the widths as one text, which is parsed into the vector and then cleared, so the
// vector is the one form in use until Saving rebuilds the text.
void Wessit::Loaded(WessitSettings& s) const
{
    s.paperWidths = WidthsFromText(s.widthsText);
    s.widthsText.clear();
}

void Wessit::Saving(WessitSettings& s) const { s.widthsText = WidthsToText(s.paperWidths); }

QString Wessit::FormatDecimal(double value) { return FormatG(value); }

QString Wessit::WidthsToText(const std::vector<double>& widths)
{
    QStringList parts;
    for (double w : widths)
        parts << FormatDecimal(w);
    return parts.join(QLatin1Char(' '));
}

// Reading stops at the first part that is no number, while a zero is skipped: "152 0 203 x 305"
// gives 152 and 203.
std::vector<double> Wessit::WidthsFromText(const QString& text)
{
    std::vector<double> widths;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double w = part.toDouble(&ok);
        if (!ok)
            break; // the numbers end at the first that does not read
        if (w != 0)
            widths.push_back(w);
    }
    return widths;
}

// Packs the time into one number. Each multiplier (25, 61, 61, 11) exceeds the range of the part
// added after it, so ids rise through a year and differ from one tenth of a second to the next. 1
// February 10:20:30.450 gives day 32, then 810, 49430, 3015260 and finally 33167864. The largest
// value, about 375.5 million, fits 32 bits.
unsigned long Wessit::JobId(const QDateTime& utc)
{
    const QDate d = utc.date();
    const QTime t = utc.time();
    // Days before the current month, so adding the day below gives the day of the year again.
    const unsigned long cum = unsigned(d.dayOfYear() - d.day());
    return ((((cum + unsigned(d.day())) * 25 + unsigned(t.hour())) * 61 + unsigned(t.minute())) * 61 +
            unsigned(t.second())) * 11 + unsigned(t.msec() / 100);
}

std::pair<QString, QString> Wessit::BackprintLines(const QString& text) { return SplitBackprintLinesAt(text, 38); }

HRESULT Wessit::get_FileFormat(_FILE_FORMAT* format)
{
    return JpegOrTiffFileFormat(format, m_settings.imageFormat, m_settings.dpi, m_settings.quality);
}

HRESULT Wessit::StartJob(BSTR, BSTR document) { return OnStartJob(BstrToQString(document)); }

// Page sides come in inches and are compared in millimetres. Besides answering the caller, this
// sets m_paperWidth, which OnNewPage writes as the frame's PaperWidth, so it has to run before the
// page it is for.
HRESULT Wessit::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    orientation->runs = psUpDown;
    orientation->rotate180 = 0;
    orientation->rotate90 = 0;
    const double a = double(dim1) * 25.4, b = double(dim2) * 25.4;
    // The first width in the user's order that matches either side wins. A 6 x 4 inch page is
    // 152.4 x 101.6 mm: with widths 102 and 152 it takes 102 and size 4, with 152 listed first it
    // takes 152 and size 6. If both sides match, the first one is used.
    for (double w : m_settings.paperWidths) {
        if (std::fabs(a - w) <= 1 || std::fabs(b - w) <= 1) {
            m_paperWidth = w;
            orientation->size = std::fabs(a - w) <= 1 ? dim1 : dim2;
            return S_OK;
        }
    }
    // No width within 1 mm: the narrowest paper the page's shorter side fits across, so the
    // page is printed whole on the least paper.
    const bool firstShorter = a <= b;
    const double across = firstShorter ? a : b;
    // Zero means nothing found yet. A 5 x 7 inch page is 127 mm across, so widths 203 and 152 give
    // 152.
    double best = 0;
    for (double w : m_settings.paperWidths)
        if (w >= across && (best == 0 || w < best))
            best = w;
    if (best > 0) {
        m_paperWidth = best;
        orientation->size = firstShorter ? dim1 : dim2;
        return S_OK;
    }
    return ReportError(RASTREL_E_DRIVER, Strings(), 203, {FormatG(dim1), FormatG(dim2)});
}

// Creates the ".n" folder and opens the command file in it, leaving the header lines written and
// the frame count at zero for OnNewPage.
HRESULT Wessit::OnStartJob(const QString& document)
{
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTimeUtc();
    const QString computer = (m_computer.isEmpty() ? SystemComputerName() : m_computer).left(15);
    const QString id = QString::number(JobId(now));
    // The document and computer names become part of a folder name: no separator or other
    // character a file name cannot hold may change where the folder goes.
    const QString name = id + QLatin1Char('_') + SanitizeFileName(document, false) + QLatin1Char('_') +
                         SanitizeFileName(computer, false);
    m_base = EnsureTrailingBackslash(m_settings.path) + name;
    // The state is reset before the first possible failure, and m_open turns true only once the
    // command file exists. OnEndJob after a failed start therefore touches no files.
    m_pages.clear();
    m_open = false;
    const QString local = ToLocalPath(WorkingFolder());
    // The ".r" name is checked as well, because a folder already there would block the rename at
    // the end of the job.
    if (QFileInfo::exists(local) || QFileInfo::exists(ToLocalPath(m_base + QStringLiteral(".r")))) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return LastWin32Failure();
    }
    if (!QDir().mkdir(local)) {
        // QDir::mkdir answers only true or false, so the Win32 error that LastWin32Failure reports
        // is set by hand.
        SetLastError(ERROR_PATH_NOT_FOUND);
        return LastWin32Failure();
    }
    m_commandPath = WorkingFolder() + QStringLiteral("\\command.wessit");
    if (!m_command.CreateNew(m_commandPath)) {
        // The error is taken before rmdir runs, since that call could change the last error.
        const HRESULT hr = LastWin32Failure();
        QDir().rmdir(local);
        return hr;
    }
    m_open = true;
    m_command.WriteLine(QStringLiteral("[Order]"));
    m_command.WriteLine(QStringLiteral("JobID=") + id);
    if (m_settings.paperFittingCrop)
        m_command.WriteLine(QStringLiteral("PaperFittingFlag=CROP"));
    m_command.WriteLine(QStringLiteral("CmsFlag=") + (m_settings.cms ? QStringLiteral("ON") : QStringLiteral("OFF")));
    m_command.WriteNewLines(1);
    m_frame = 0;
    m_paperWidth = 0;
    return S_OK;
}

// Adds one [Frame] section and hands back the path where the page's image belongs. The path is
// also kept in m_pages, so that OnEndJob can delete the page if the job fails.
HRESULT Wessit::OnNewPage(const QString&, int copies, QString* fileName, float, float height, const QString& backprint)
{
    const int n = ++m_frame;
    const bool tiff = m_settings.imageFormat == 1;
    // Frame 7 becomes "0007.jpg" or "0007.tif". The command file gets this bare name, which stays
    // right when the folder is renamed.
    const QString name = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) +
                         (tiff ? QStringLiteral(".tif") : QStringLiteral(".jpg"));
    const QString file = WorkingFolder() + QLatin1Char('\\') + name;
    const auto lines = BackprintLines(backprint);
    m_command.WriteLine(QStringLiteral("[Frame]"));
    m_command.WriteLine(QStringLiteral("FrameNum=%1").arg(n));
    m_command.WriteLine(QStringLiteral("FileName=") + name);
    m_command.WriteLine(QStringLiteral("ImageFormat=") + (tiff ? QStringLiteral("TIFF") : QStringLiteral("JPEG")));
    m_command.WriteLine(QStringLiteral("RepeatNum=%1").arg(copies));
    m_command.WriteLine(QStringLiteral("BackPrint1=") + lines.first);
    m_command.WriteLine(QStringLiteral("BackPrint2=") + lines.second);
    m_command.WriteLine(QStringLiteral("PaperWidth=") + FormatDecimal(m_paperWidth));
    // The height comes in inches: 6 is written as 152.4.
    m_command.WriteLine(QStringLiteral("PaperLength=") + FormatDecimal(double(height) * 25.4));
    m_command.WriteLine(QStringLiteral("Surface=%1").arg(m_settings.surface));
    m_command.WriteNewLines(1);
    m_pages << file;
    *fileName = file;
    return S_OK;
}

HRESULT Wessit::OnEndJob(bool success)
{
    if (!m_open) {
        m_pages.clear();
        return S_FALSE;
    }
    m_open = false;
    // The file must be closed before the rename, as Windows does not rename a folder while a file
    // in it is open in the usual way.
    const bool written = m_command.Close();
    // S_FALSE counts as a success code, so a finished job passes the SUCCEEDED test below unless
    // one of the two errors replaces it.
    HRESULT hr = S_FALSE;
    if (success) {
        // The minilab takes only ".r" folders: a broken command file must not get there.
        const QString target = ToLocalPath(m_base + QStringLiteral(".r"));
        if (!written)
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The command file %1 could not be written."),
                                 {m_commandPath});
        else if (QFileInfo::exists(target) || !QDir().rename(ToLocalPath(WorkingFolder()), target))
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The job folder could not be renamed to %1."),
                                 {m_base + QStringLiteral(".r")});
        if (SUCCEEDED(hr)) {
            m_pages.clear();
            return hr;
        }
    }
    // Reached by a cancelled job and by one that could not be completed. The folder still has its
    // ".n" name in both cases, so the stored paths hold.
    QFile::remove(ToLocalPath(m_commandPath));
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    return hr;
}
