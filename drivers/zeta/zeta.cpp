// The driver of the Durst Zeta printers: page files for the host, their records in a JDS job.
#include "drivers/zeta/zeta.h"

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "platform/system/codepage.h"
#include "platform/system/paths.h"

#include <QFile>

namespace {

// Our objects run once they exist: starting one only refuses a missing object.
HRESULT RunObject(IUnknown* object) { return object ? S_OK : E_INVALIDARG; }

// Passes the text through the ANSI code page and back, so characters the page cannot hold are
// already replaced when names are built from it.
QString Ansi(BSTR text) { return AnsiToQString(QStringToAnsi(BstrToQString(text))); }

} // namespace

// m_model has to be set before Defaults runs, because the default resolution depends on it: 200
// dpi for Zeta, 165 for ZetaPlus.
ZetaDriver::ZetaDriver(Model model) : m_model(model) { m_settings = Defaults(); }

ZetaSettings ZetaDriver::Defaults() const
{
    ZetaSettings s;
    s.dpi = LowResolution();
    return s;
}

// Text that does not read as a number leaves paperSize as it was.
void ZetaDriver::Loaded(ZetaSettings& s) const
{
    bool ok = false;
    const float size = s.paperSizeText.trimmed().toFloat(&ok);
    if (ok)
        s.paperSize = size;
}

void ZetaDriver::Saving(ZetaSettings& s) const { s.paperSizeText = QString::asprintf("%g", double(s.paperSize)); }

QString ZetaDriver::SafeText(const QString& text)
{
    QString out = text;
    for (QChar c : QStringLiteral("\"\\/:|<>?*"))
        out.replace(c, QLatin1Char('_'));
    return out;
}

QString ZetaDriver::FieldText(const QString& text)
{
    QString out = text;
    for (QChar c : QStringLiteral(",;\r\n"))
        out.replace(c, QLatin1Char('_'));
    return out;
}

// An empty folder stays empty, since a lone backslash would make the file name a path from the
// root of the drive.
QString ZetaDriver::FolderPrefix(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('\\');
}

// The image type chosen here must agree with the extension NewPage gives the file: imageFormat 1
// is JPEG, anything else TIFF.
HRESULT ZetaDriver::get_FileFormat(_FILE_FORMAT* format)
{
    if (!format)
        return E_POINTER;
    *format = {std::int16_t(m_settings.imageFormat == 1 ? 10 : 3), std::int16_t(m_settings.dpi),
               std::int16_t(m_settings.quality)};
    return S_OK;
}

// The answer is the same for every page, as the paper size comes from the settings and not from
// the page.
HRESULT ZetaDriver::get_Orientation(_PAPER_ORIENTATION* orientation)
{
    if (!orientation)
        return E_POINTER;
    orientation->size = m_settings.paperSize;
    orientation->runs = psUpDown;
    orientation->rotate180 = 0;
    orientation->rotate90 = 0;
    return S_OK;
}

// Turns the writer's message into a COM error object for the calling thread. Without a writer, or
// if it gives no message, the description is empty.
HRESULT ZetaDriver::ReportJdsError()
{
    BSTR text = nullptr;
    QString message;
    if (m_jds && SUCCEEDED(m_jds->U_GetLastErrorMsg(&text)))
        message = BstrToQString(text);
    // Freed whether or not the call succeeded; SysFreeString accepts null.
    SysFreeString(text);
    ComPtr<ICreateErrorInfo> create;
    ComPtr<IErrorInfo> info;
    if (FAILED(CreateErrorInfo(create.ReleaseAndGetAddressOf())) ||
        FAILED(create->SetDescription(reinterpret_cast<LPCOLESTR>(message.utf16()))) ||
        FAILED(create->SetGUID(IID_IRastrel)) ||
        FAILED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf())))) {
        // Clears the thread's error object, so the caller cannot take an earlier error's text for
        // this one.
        SetErrorInfo(0, nullptr);
        return E_FAIL;
    }
    SetErrorInfo(0, info.Get());
    return RASTREL_E_DRIVER;
}

// An index of -1 counts as a failure even when the HRESULT is a success. Other success codes are
// reduced to S_OK.
HRESULT ZetaDriver::Guarded(HRESULT hr, LONG index)
{
    if (FAILED(hr) || index == -1)
        return ReportJdsError();
    return S_OK;
}

// Creates a fresh writer for the job, chooses the file names and sets the values that hold for the
// whole job. StartOrder and NewPage then add to that writer, and EndJob has it write the JDS file.
HRESULT ZetaDriver::StartJob(BSTR application, BSTR document)
{
    // Dropping the old writer first means that after an early failure StartOrder and NewPage
    // answer E_POINTER and do not add to the previous job.
    m_jds = nullptr;
    // The files of an earlier job are the printer's now: a failure of this job removes only its own.
    m_jdsPath.clear();
    m_pages.clear();
    // The folder is refused, not altered as names are: with a character replaced, it would point
    // to another place.
    if (FieldText(m_settings.pathImages) != m_settings.pathImages)
        return ReportErrorText(RASTREL_E_DRIVER,
                               QStringLiteral("The images folder %1 holds a comma, a semicolon or a line end, "
                                              "which a JDS file cannot carry."),
                               {m_settings.pathImages});
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(CLSID_JdsControl, nullptr,
                                  CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                                      CLSCTX_REMOTE_SERVER,
                                  IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = RunObject(unknown.Get());
    if (SUCCEEDED(hr))
        hr = unknown->QueryInterface(IID_IJdsControl, reinterpret_cast<void**>(m_jds.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) {
        m_jds = nullptr;
        return hr;
    }

    const QString jobText = Ansi(application) + QStringLiteral(" - ") + Ansi(document);
    m_random.StartJob();
    const int n = m_random.Next() % 10000;
    // The names go into the JDS file as they are: its separators must not occur in them.
    const QString safe = FieldText(SafeText(jobText));
    // The JDS file and its images share the number. With 42, the plain names are "job0042.jds" and
    // "0042_1.jpg"; the descriptive ones put the job text before "_0042".
    const QString number = QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    m_jdsPath = FolderPrefix(m_settings.pathJds) +
                (m_settings.descriptiveJdsNames ? safe + QLatin1Char('_') + number : QStringLiteral("job") + number) +
                QStringLiteral(".jds");
    m_imagePrefix = m_settings.descriptiveImageNames ? safe + QLatin1Char('_') + number + QLatin1Char('_')
                                                     : number + QLatin1Char('_');

    LONG index = 0;
    BStr job(FieldText(jobText));
    hr = m_jds->D_SetJobName(job.Get(), &index);
    if (FAILED(hr))
        return ReportJdsError();
    hr = Guarded(m_jds->D_SetImageRes(m_settings.dpi, &index), index);
    if (FAILED(hr))
        return hr;
    hr = Guarded(m_jds->D_SetCut(0, &index), index);
    if (FAILED(hr))
        return hr;
    m_pagesLeft = 0;
    m_pageCounter = 0;
    return S_OK;
}

// The page count set here tells NewPage which page ends the order, so this must come before the
// order's pages.
HRESULT ZetaDriver::StartOrder(BSTR, int pages)
{
    if (!m_jds)
        return E_POINTER;
    LONG index = 0;
    const HRESULT hr = Guarded(m_jds->D_SetEndOfOrderNotch(0, &index), index);
    if (FAILED(hr))
        return hr;
    m_pagesLeft = pages;
    return S_OK;
}

// Sets up one record in the writer, inserts it and returns the path where the caller is to put the
// image. The calls stop at the first failure, and a page that fails gets no path.
HRESULT ZetaDriver::NewPage(BSTR description, BSTR, BSTR backprint, float, float height, int copies, BSTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    if (!m_jds)
        return E_POINTER;
    // File names count from 1, while records are inserted from position 0.
    const QString pageName = m_imagePrefix + QString::number(m_pageCounter + 1) +
                             (m_settings.imageFormat == 1 ? QStringLiteral(".jpg") : QStringLiteral(".tif"));
    const QString pagePath = FolderPrefix(m_settings.pathImages) + pageName;
    const QString back = m_settings.backprintOn ? FieldText(Ansi(backprint)) : QString();

    LONG index = 0;
    BStr job(FieldText(Ansi(description))), backText(back), path(pagePath);
    if (FAILED(m_jds->D_SetJobName(job.Get(), &index)) || FAILED(m_jds->D_SetBackprint(backText.Get(), &index)))
        return ReportJdsError();
    HRESULT hr = Guarded(m_jds->D_SetCopies(copies, &index), index);
    if (SUCCEEDED(hr))
        hr = Guarded(m_jds->D_SetImageFileName(path.Get(), &index), index);
    if (SUCCEEDED(hr))
        hr = Guarded(m_jds->D_SetNotchGapDistance(height, &index), index);
    if (SUCCEEDED(hr)) {
        // Only the order's last page gets the notch: an order of three pages passes 0, 0 and 1.
        hr = Guarded(m_jds->D_SetEndOfOrderNotch(m_pagesLeft == 1 ? 1 : 0, &index), index);
        --m_pagesLeft;
    }
    if (SUCCEEDED(hr)) {
        hr = Guarded(m_jds->D_InsertDataAt(m_pageCounter, &index), index);
        ++m_pageCounter;
    }
    if (FAILED(hr))
        return hr;
    // Noted only once the record is in, so that EndJob can remove the image if the job fails.
    m_pages << pagePath;
    *fileName = SysAllocQString(pagePath);
    return S_OK;
}

// A finished job returns S_OK and keeps its files. A cancelled job returns S_FALSE and a failed
// write returns the writer's error, and both go on to delete the page images and the JDS file.
HRESULT ZetaDriver::EndJob(VARIANT_BOOL success)
{
    HRESULT result = S_FALSE;
    if (success != VARIANT_FALSE) {
        if (!m_jds)
            return E_POINTER;
        LONG ok = 0;
        BStr path(m_jdsPath);
        const HRESULT hr = m_jds->D_WriteDataToJdsFile(path.Get(), &ok);
        // The writer must both return a success code and set the flag to a value other than 0.
        if (SUCCEEDED(hr) && ok != 0)
            return S_OK;
        result = ReportJdsError();
    }
    for (const QString& page : m_pages)
        QFile::remove(ToLocalPath(page));
    m_pages.clear();
    if (!m_jdsPath.isEmpty())
        QFile::remove(ToLocalPath(m_jdsPath));
    return result;
}
