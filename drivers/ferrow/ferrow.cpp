// The d-lab driver.
#include "drivers/ferrow/ferrow.h"

#include "drivers/ferrow/kiterrors.h"
#include "drivers/skeleton/driverhelpers.h"
#include "platform/system/clock.h"
#include "platform/system/messageinserts.h"

#include <QFile>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

const char* const kFerrowSurfaces[12] = {"Don't care", "Other", "Matte", "Semi Matte", "Glossy", "Smooth / Luster",
                                         "Ultra Smooth / Hi Luster", "Fine Grained / Luster", "Silk", "Luster",
                                         "Deep Matte", "High Gloss"};

std::vector<float> ParsePaperWidths(const QString& text)
{
    static const QString numeric = QStringLiteral("+-0123456789.");
    std::vector<float> widths;
    int i = 0;
    while (i < text.size()) {
        if (!numeric.contains(text[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end < text.size() && numeric.contains(text[end]))
            ++end;
        bool ok = false;
        const double v = text.mid(i, end - i).toDouble(&ok);
        widths.push_back(ok ? float(v) : 0.0f);
        i = end;
    }
    return widths;
}

QString FormatPaperWidths(const std::vector<float>& widths)
{
    QStringList parts;
    for (float w : widths)
        parts << QString::asprintf("%g", double(w));
    return parts.join(QLatin1Char(' '));
}

void Ferrow::Loaded(FerrowSettings& s) const
{
    bool ok = false;
    const double w = s.paperWidthText.trimmed().toDouble(&ok);
    if (!s.paperWidthText.isNull() && ok)
        s.paperWidth = float(w);
    s.paperWidths = ParsePaperWidths(s.paperWidthsText);
    s.dealer = s.dealer.left(12);
}

void Ferrow::Saving(FerrowSettings& s) const
{
    s.paperWidthText = QString::asprintf("%g", double(s.paperWidth));
    s.paperWidthsText = FormatPaperWidths(s.paperWidths);
}

HRESULT Ferrow::ReportException()
{
    auto message = [](const QString& text, const QVariantList& args) {
        return SetErrorText(RASTREL_E_DRIVER, FormatMessageInserts(text, args).left(1023));
    };
    try {
        throw;
    } catch (const check_connection_error& e) {
        return message(QStringLiteral("Unable to communicate with d-workflow on `%1:%2' (%3!i!)"), {e.host, e.port, e.code});
    } catch (const set_atty_error& e) {
        return message(QStringLiteral("%1(%2!i!) failed with error %3!i!"),
                       {e.function ? QString::fromLatin1(e.function) : QStringLiteral("Set???Atty"), e.attribute, e.code});
    } catch (const kit_error& e) {
        const QString detail = (e.function ? QString::fromLatin1(e.function) + QLatin1Char(' ') : QString()) +
                               QStringLiteral("returned error %1").arg(e.code);
        const QString text = e.code == 2    ? QStringLiteral("Internal Agfa connection kit error (%1)")
                             : e.code == 11 ? QStringLiteral("Failed to connect to the PDM (%1)")
                                            : QStringLiteral("Agfa connection kit driver error (%1)");
        return message(text, {detail});
    } catch (const win32_error& e) {
        return ClearErrorInfo(e.code ? HRESULT_FROM_WIN32(e.code) : S_OK);
    } catch (const std::bad_alloc&) {
        return ClearErrorInfo(E_OUTOFMEMORY);
    } catch (...) {
        return ClearErrorInfo(E_FAIL);
    }
}

HRESULT Ferrow::get_FileFormat(_FILE_FORMAT* format)
{
    if (!format)
        return E_POINTER;
    if (m_settings.imageFormat == 1)
        *format = {10, 400, 2};
    else
        *format = {6, 400, 0};
    return S_OK;
}

HRESULT Ferrow::StartJob(BSTR application, BSTR document)
{
    try {
        if (m_kitFolder.isEmpty())
            m_kit.LoadKit(QStringLiteral("ConnectionKit"), true, DriverModulePath());
        else
            m_kit.LoadKit(m_kitFolder, false, QString());
        if (m_settings.host.isEmpty() || m_settings.port == 0)
            return SetErrorText(RASTREL_E_DRIVER, QStringLiteral("d-workflow host name/port has not been set"));
        if (m_settings.dealer.isEmpty())
            return SetErrorText(RASTREL_E_DRIVER, QStringLiteral("d-workflow dealer number has not been set"));
        m_kit.StartKit(m_settings.host, std::uint32_t(m_settings.port), m_settings.machineNumber, m_settings.machineType,
                       QStringLiteral("n/a"), m_settings.dealer, BstrToQString(application), true);
        m_kit.OpenBatch(BstrToQString(document), m_settings.reproMode);
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Ferrow::NewPage(BSTR, BSTR, BSTR backprint, float width, float height, int copies, BSTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    // Pages go into the kit's working folder, which only a started job has.
    if (m_kit.PictFolder().isEmpty())
        return ClearErrorInfo(E_UNEXPECTED);
    try {
        QString path;
        if (const unsigned error = CreateTickNamedFile(m_kit.PictFolder() + QLatin1Char('/'),
                                                       m_settings.imageFormat == 1 ? QStringLiteral("JPG") : QStringLiteral("BMP"),
                                                       false, path))
            throw win32_error(error);
        *fileName = SysAllocQString(path);
        if (!*fileName)
            return ClearErrorInfo(E_OUTOFMEMORY);
        m_pending = true;
        m_backprint = BstrToQString(backprint);
        m_width = width;
        m_height = height;
        m_copies = copies;
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Ferrow::FinishedPage(BSTR fileName, VARIANT_BOOL success)
{
    if (!m_pending)
        return ClearErrorInfo(E_UNEXPECTED);
    m_pending = false;
    if (success == VARIANT_FALSE)
        return S_OK;
    try {
        if (!m_kit.BatchOpen())
            return ClearErrorInfo(E_UNEXPECTED);
        m_kit.SendPrint(m_copies, BstrToQString(fileName), m_backprint, m_settings.paperSurface,
                        int(m_width * 25.4f + 0.5f), int(m_height * 25.4f + 0.5f));
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Ferrow::EndJob(VARIANT_BOOL success)
{
    if (!m_kit.KitLoaded())
        return S_FALSE;
    try {
        // A job whose start failed has no batch to send.
        if (success != VARIANT_FALSE && !m_kit.BatchOpen())
            return ClearErrorInfo(E_UNEXPECTED);
        if (success != VARIANT_FALSE)
            m_kit.CommitBatch();
        else
            m_kit.DiscardBatch();
        return S_OK;
    } catch (...) {
        return ReportException();
    }
}

HRESULT Ferrow::get_Orientation(_PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    *orientation = {m_settings.paperWidth, psUpDown, 0, 0};
    return S_OK;
}

HRESULT Ferrow::get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    for (float w : m_settings.paperWidths)
        if (w == dim1 || w == dim2) {
            *orientation = {w, psUpDown, 0, 0};
            return S_OK;
        }
    *orientation = {m_settings.paperWidth, psUpDown, 0, 0};
    return S_FALSE;
}
