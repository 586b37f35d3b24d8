// The marker-file driver of the Durst Lambda and Theta printers.
#include "drivers/lambda/lambda.h"

#include "platform/system/paths.h"

#include <QFile>
#include <QFileInfo>

QString Lambda::PrinterPath(const QString& windowsPath, bool unc)
{
    if (unc)
        return windowsPath;
    QString path = windowsPath;
    path.replace(QLatin1String("\\\\"), QLatin1String("/"));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.contains(QLatin1String("//")))
        path.replace(QLatin1String("//"), QLatin1String("/"));
    return path;
}

QString Lambda::QuotedValue(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1Char('\''));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

QString Lambda::LineValue(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

HRESULT Lambda::get_FileFormat(_FILE_FORMAT* format)
{
    if (!format)
        return E_POINTER;
    *format = {10, std::int16_t(Resolution()), std::int16_t(m_settings.quality)};
    return S_OK;
}

HRESULT Lambda::StartJob(BSTR application, BSTR document)
{
    return OnStartJob(BstrToQString(application) + QStringLiteral(" - ") + BstrToQString(document));
}

HRESULT Lambda::NewPage(BSTR description, BSTR, BSTR, float width, float height, int copies, BSTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    QString name;
    const HRESULT hr = OnNewPage(BstrToQString(description), copies, &name, width, height);
    if (SUCCEEDED(hr))
        *fileName = SysAllocQString(name);
    return hr;
}

HRESULT Lambda::EndJob(VARIANT_BOOL success) { return OnEndJob(success != VARIANT_FALSE); }

HRESULT Lambda::OnStartJob(const QString& order)
{
    m_random.StartJob();
    // A taken number draws the next; ten thousand failures mean the folder is full of markers.
    for (int attempt = 0;; ++attempt) {
        m_jobNumber = m_random.Next() % 10000;
        m_markerPath = EnsureTrailingBackslash(m_settings.pathBatch) +
                       QStringLiteral("autospool%1.mrk").arg(m_jobNumber, 4, 10, QLatin1Char('0'));
        // The printer takes a marker file as soon as it sees one: it is written under a name of
        // its own and gets the marker's name when the job is complete.
        m_tempPath = m_markerPath.left(m_markerPath.size() - 4) + QStringLiteral(".~mrk");
        if (QFileInfo::exists(ToLocalPath(m_markerPath)))
            SetLastError(ERROR_FILE_EXISTS);
        else if (m_marker.CreateNew(m_tempPath))
            break;
        if (GetLastError() != ERROR_FILE_EXISTS || attempt >= 10000)
            return LastWin32Failure();
    }
    m_open = true;
    m_prefix = QStringLiteral("%1_").arg(m_jobNumber, 4, 10, QLatin1Char('0'));
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    m_marker.WriteLine(QStringLiteral("[HDR]"));
    m_marker.WriteLine(QStringLiteral("GEN REV=V 1.0"));
    m_marker.WriteLine(QStringLiteral("GEN DTM=\"%1\"").arg(now.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss"))));
    m_marker.WriteLine(QStringLiteral("DPT ORD=\"%1\"").arg(QuotedValue(order)));
    m_marker.WriteLine(QStringLiteral("DPT RES=%1").arg(Resolution()));
    m_marker.WriteLine(QStringLiteral("DPT HDR=") + (m_settings.header ? QStringLiteral("ON") : QStringLiteral("OFF")));
    m_marker.WriteLine(QStringLiteral("DPT PLO=") + (m_settings.lengthOffset ? QStringLiteral("ON") : QStringLiteral("OFF")));
    if (m_theta)
        m_marker.WriteLine(QStringLiteral("DPT BAR=OFF"));
    m_pageCounter = 0;
    m_pages.clear();
    return S_OK;
}

HRESULT Lambda::OnNewPage(const QString& description, int copies, QString* fileName, float width, float height)
{
    ++m_pageCounter;
    const QString file = EnsureTrailingBackslash(m_settings.pathImages) + m_prefix + QString::number(m_pageCounter) +
                         QStringLiteral(".jpg");
    m_marker.WriteNewLines(1);
    m_marker.WriteLine(QStringLiteral("[JOB]"));
    m_marker.WriteLine(QStringLiteral("PRT PID=\"%1\"").arg(QuotedValue(description)));
    m_marker.WriteLine(QStringLiteral("IMG SRC=") + PrinterPath(file, m_settings.uncPaths));
    m_marker.WriteLine(QStringLiteral("PRT QTY=%1").arg(copies));
    if (m_theta)
        m_marker.WriteLine(QStringLiteral("DPT PAP=") + (m_settings.media == 1   ? QStringLiteral("1")
                                                         : m_settings.media == 2 ? QStringLiteral("2")
                                                                                 : QStringLiteral("A")));
    if (m_settings.lengthWidth != 0) {
        const float length = m_settings.lengthWidth == 1 ? width : height;
        const float across = m_settings.lengthWidth == 1 ? height : width;
        m_marker.WriteLine(QStringLiteral("DPT LGT=%1").arg(int(length * 25.4 + 0.5)));
        m_marker.WriteLine(QStringLiteral("DPT WDT=%1").arg(int(across * 25.4 + 0.5)));
    }
    if (!m_settings.saturation.isEmpty())
        m_marker.WriteLine(QStringLiteral("DPT SAT=") + LineValue(m_settings.saturation));
    if (!m_settings.contrast.isEmpty())
        m_marker.WriteLine(QStringLiteral("DPT CON=") + LineValue(m_settings.contrast));
    m_pages << file;
    *fileName = file;
    return S_OK;
}

HRESULT Lambda::OnEndJob(bool success)
{
    if (!m_open) {
        for (const QString& page : m_pages)
            QFile::remove(ToLocalPath(page));
        m_pages.clear();
        return S_FALSE;
    }
    m_open = false;
    const bool written = m_marker.Close();
    const QString temp = ToLocalPath(m_tempPath);
    const QString target = ToLocalPath(m_markerPath);
    HRESULT hr = S_FALSE;
    if (success) {
        if (!written)
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The marker file %1 could not be written."), {m_markerPath});
        else if (QFileInfo::exists(target) || !QFile::rename(temp, target))
            hr = ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The marker file could not be renamed to %1."), {m_markerPath});
        if (SUCCEEDED(hr)) {
            m_pages.clear();
            return hr;
        }
    }
    QFile::remove(temp);
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    return hr;
}
