// The Fuji Lindet order-file driver.
#include "drivers/lindet/lindet.h"

#include "drivers/skeleton/backprintlines.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QFileInfo>

void Lindet::Loaded(LindetSettings& s) const { LoadPaperSizes(s.sizes, s.sizesText, s.newUnits); }

void Lindet::Saving(LindetSettings& s) const { SavePaperSizes(s.sizes, s.sizesText, s.newUnits); }

QString Lindet::LineValue(const QString& text) { return CleanLineValue(text); }

std::pair<QString, QString> Lindet::BackprintLines(const QString& text) { return SplitBackprintLines(text); }

HRESULT Lindet::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    return RollPageOrientation(m_settings.sizes, Strings(), dim1, dim2, orientation, m_sizeCode);
}

HRESULT Lindet::OnStartJob(const QString& document)
{
    m_random.StartJob();
    const int number = MulDiv(m_random.Next(), 10000, 32768);
    // The order name names the order file and every page: it must be a file name.
    m_orderName = SanitizeFileName(document.left(9), true) + QStringLiteral("_%1").arg(number, 4, 10, QLatin1Char('0'));
    m_orderPath = EnsureTrailingBackslash(m_settings.pathBatch) + m_orderName + QStringLiteral(".TXT");
    m_tempPath = EnsureTrailingBackslash(m_settings.pathBatch) + m_orderName + QStringLiteral(".~TXT");
    m_pages.clear();
    if (!m_order.CreateNew(m_tempPath)) {
        m_tempPath.clear();
        return LastWin32Failure();
    }
    m_prefix = m_orderName + QLatin1Char('_');
    if (m_settings.surfaceEnabled && !m_settings.surface.isEmpty())
        m_order.WriteLine(QStringLiteral("Surface=") + LineValue(m_settings.surface));
    m_pageCounter = 0;
    return S_OK;
}

HRESULT Lindet::OnNewPage(const QString&, int copies, QString* fileName, float, float, const QString& backprint)
{
    const int n = ++m_pageCounter;
    const QString ext = m_settings.imageFormat == 1   ? QStringLiteral(".tif")
                        : m_settings.imageFormat == 2 ? QStringLiteral(".bmp")
                                                      : QStringLiteral(".jpg");
    const QString file = EnsureTrailingBackslash(m_settings.pathImages) + m_prefix + QString::number(n) + ext;
    const auto lines = BackprintLines(backprint);
    m_order.WriteLine(QStringLiteral("Qty=%1").arg(copies));
    m_order.WriteLine(QStringLiteral("Size=") + LineValue(m_sizeCode));
    if (!lines.first.isEmpty())
        m_order.WriteLine(QStringLiteral("Backprint=") + lines.first);
    if (!lines.second.isEmpty())
        m_order.WriteLine(QStringLiteral("Backprint2=") + lines.second);
    m_order.WriteLine(QStringLiteral("Filepath=") + file);
    m_pages << file;
    *fileName = file;
    return S_OK;
}

void Lindet::Discard()
{
    DiscardJobFiles(m_order, m_tempPath, m_pages);
}

HRESULT Lindet::OnEndJob(bool success)
{
    if (!success || m_tempPath.isEmpty()) {
        Discard();
        return S_FALSE;
    }
    // The lab takes an order file as soon as it has its name: a broken one, or one that cannot
    // take its name, fails the job and nothing of it stays.
    HRESULT hr = S_FALSE;
    const QString target = ToLocalPath(m_orderPath);
    if (!m_order.Close())
        hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The order file %1 could not be written."), {m_orderPath});
    else if (QFileInfo::exists(target) || !QFile::rename(ToLocalPath(m_tempPath), target))
        hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The order file could not be renamed to %1."), {m_orderPath});
    if (FAILED(hr)) {
        Discard();
        return hr;
    }
    m_tempPath.clear();
    m_pages.clear();
    return S_FALSE;
}
