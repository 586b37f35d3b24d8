// The Noritsu net-order driver.
#include "drivers/caspel/caspel.h"

#include "drivers/skeleton/backprintlines.h"
#include "platform/system/paths.h"
#include "platform/system/userinfo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Each channel becomes four numbers: code, 1 for millimetres or 0, width and height. Channel 5 of
// 102 by 152 mm gives "5 1 102 152", and semicolons separate the channels. A code that is not a
// number is stored as 0.
QString Caspel::ChannelsToText(const PaperSizeTable& channels)
{
    QStringList parts;
    for (const PaperSize& c : channels)
        parts << QStringLiteral("%1 %2 %3 %4")
                     .arg(c.code.toInt())
                     .arg(c.mm ? 1 : 0)
                     .arg(FormatG(double(c.width)), FormatG(double(c.height)));
    return parts.join(QLatin1Char(';'));
}

PaperSizeTable Caspel::ChannelsFromText(const QString& text)
{
    PaperSizeTable channels;
    // The pattern is tied to the start of an entry but not to its end, so text after the fourth
    // number is ignored. Signs and exponents are accepted.
    const QRegularExpression entry(
        QStringLiteral("^\\s*([-+]?\\d+)\\s+([-+]?\\d+)\\s+([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?\\d+)?)\\s+"
                       "([-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?\\d+)?)"));
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // An entry with fewer than four numbers, such as "7 1 102", is skipped, and the others are
        // still read.
        const QRegularExpressionMatch m = entry.match(part);
        if (!m.hasMatch())
            continue;
        channels.push_back({ChannelCode(m.captured(1).toInt()), m.captured(2).toInt() != 0,
                            m.captured(3).toFloat(), m.captured(4).toFloat()});
    }
    return channels;
}

std::pair<QString, QString> Caspel::BackprintLines(const QString& text) { return SplitBackprintLinesAt(text, 38); }

// The text form serves only for loading and saving: it is parsed into the table and then dropped,
// and Saving builds it anew. The unit for new sizes is handed to a shared setting, from which
// Saving takes it back.
void Caspel::Loaded(CaspelSettings& s) const
{
    s.channels = ChannelsFromText(s.channelsText);
    s.channelsText.clear();
    SetNewPaperSizeUnitsMm(s.newUnits);
}

void Caspel::Saving(CaspelSettings& s) const
{
    s.channelsText = ChannelsToText(s.channels);
    s.newUnits = NewPaperSizeUnitsMm();
}

HRESULT Caspel::get_FileFormat(_FILE_FORMAT* format)
{
    return JpegOrTiffFileFormat(format, m_settings.imageFormat, m_settings.dpi, m_settings.quality);
}

HRESULT Caspel::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    orientation->runs = psUpDown;
    orientation->rotate180 = 0;
    orientation->rotate90 = 0;
    const PaperMatch match = MatchPaperSize(m_settings.channels, dim1, dim2);
    // There is no default channel to fall back on, so a size missing from the table fails the
    // page.
    if (match.index < 0)
        return ReportError(RASTREL_E_DRIVER, Strings(), 205, {FormatG(dim1), FormatG(dim2)});
    // The channel is kept for the CH line that OnNewPage writes, so this must run before the page
    // and after OnStartJob, which resets it to 0.
    m_channel = m_settings.channels[std::size_t(match.index)].code.toInt();
    orientation->size = match.rotated ? dim2 : dim1;
    return S_OK;
}

HRESULT Caspel::OnStartJob(const QString&)
{
    // A name in m_computer takes precedence over the system's. It is cut to 15 characters before
    // it is made fit for a file name.
    const QString computer =
        SanitizeFileName((m_computer.isEmpty() ? SystemComputerName() : m_computer).left(15), false);
    m_random.StartJob();
    // The last four digits of the draw are used, padded with zeros: 12345 gives "2345" and 42
    // gives "0042".
    const QString r = QStringLiteral("%1").arg(m_random.Next() % 10000, 4, 10, QLatin1Char('0'));
    const QString order = computer + r;
    m_orderPath = EnsureTrailingBackslash(m_settings.pathBatch) + order + QStringLiteral(".caspel");
    // The temporary name lies in the same folder as the final one, so finishing the job takes only
    // a rename.
    m_tempPath = EnsureTrailingBackslash(m_settings.pathBatch) + order + QStringLiteral(".~caspel");
    m_pages.clear();
    if (!m_order.CreateNew(m_tempPath)) {
        // An empty path tells OnEndJob that this job has no order file, and the name that could
        // not be created is not kept for deletion.
        m_tempPath.clear();
        return LastWin32Failure();
    }
    // The order name starts every bitmap's name, which keeps the pages of different orders apart
    // in the shared bitmap folder.
    m_prefix = order + QLatin1Char('_');
    m_order.WriteLine(QStringLiteral("[NETORDER]"));
    m_order.WriteLine(QStringLiteral("PRIORITY=3"));
    m_pageCounter = 0;
    m_channel = 0;
    return S_OK;
}

HRESULT Caspel::OnNewPage(const QString&, int copies, QString* fileName, float width, float height,
                          const QString& backprint)
{
    const int n = ++m_pageCounter;
    const QString file = EnsureTrailingBackslash(m_settings.pathImages) + m_prefix + QString::number(n) +
                         (m_settings.imageFormat == 1 ? QStringLiteral(".tif") : QStringLiteral(".jpg"));
    // Inches become whole millimetres, rounded by adding a half and cutting off the rest: 4 by 6
    // gives 101.6 and 152.4, written as "102x152mm".
    const QString size = QStringLiteral("%1x%2mm").arg(int(double(width) * 25.4 + 0.5)).arg(int(double(height) * 25.4 + 0.5));
    const auto lines = BackprintLines(backprint);
    m_order.WriteLine(QStringLiteral("[ATT%1]").arg(n));
    m_order.WriteLine(QStringLiteral("FILENAME=") + file);
    // The channel has at least two digits: 5 is written as "CH=05", while 123 stays as it is.
    m_order.WriteLine(QStringLiteral("CH=%1").arg(m_channel, 2, 10, QLatin1Char('0')));
    m_order.WriteLine(QStringLiteral("PRINTSIZE=") + size);
    m_order.WriteLine(QStringLiteral("SURFASE=%1").arg(m_settings.surface));
    m_order.WriteLine(QStringLiteral("COPY=%1").arg(copies));
    m_order.WriteLine(QStringLiteral("CVP1=") + lines.first);
    m_order.WriteLine(QStringLiteral("CVP2=") + lines.second);
    m_pages << file;
    *fileName = file;
    return S_OK;
}

void Caspel::Discard()
{
    DiscardJobFiles(m_order, m_tempPath, m_pages);
}

HRESULT Caspel::OnEndJob(bool success)
{
    if (!success || m_tempPath.isEmpty()) {
        Discard();
        return S_FALSE;
    }
    HRESULT hr = S_FALSE;
    const QString target = ToLocalPath(m_orderPath);
    // The file must be closed before it can be renamed. If closing fails, the order may be
    // incomplete, so it is discarded with its pages.
    if (!m_order.Close()) {
        hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The order file %1 could not be written."), {m_orderPath});
        Discard();
        return hr;
    }
    // A final file the minilab has not taken yet keeps its name; this job's file stays
    // under its temporary name, with its pages, so nothing is lost, and the failure is told.
    if (QFileInfo::exists(target) || !QFile::rename(ToLocalPath(m_tempPath), target))
        return ReportErrorText(RASTREL_E_DRIVER,
                               QStringLiteral("The order file could not be renamed to %1; it stays as %2."),
                               {m_orderPath, m_tempPath});
    // The order is delivered, so both records are cleared and a later Discard has no files of this
    // job to delete.
    m_tempPath.clear();
    m_pages.clear();
    return hr;
}
