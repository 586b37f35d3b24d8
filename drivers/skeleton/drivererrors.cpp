// Error info of the drivers.
#include "drivers/skeleton/drivererrors.h"

#include "platform/com/errorinfo.h"
#include "platform/system/lasterror.h"

namespace {

// Windows message formatting of the inserts: %1 to %99, "%%" a percent sign.
QString FormatInserts(const QString& format, const QStringList& inserts)
{
    QString out;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar next = format[i + 1];
        if (next.isDigit() && next != QLatin1Char('0')) {
            int n = next.digitValue();
            ++i;
            if (i + 1 < format.size() && format[i + 1].isDigit())
                n = n * 10 + format[++i].digitValue();
            if (n - 1 < inserts.size())
                out += inserts[n - 1];
            continue;
        }
        out += next;
        ++i;
    }
    return out.left(1023);
}

} // namespace

HRESULT SetErrorText(HRESULT hr, const QString& text)
{
    ComPtr<ICreateErrorInfo> create;
    HRESULT made = CreateErrorInfo(create.ReleaseAndGetAddressOf());
    if (FAILED(made))
        return made;
    made = create->SetDescription(reinterpret_cast<LPCOLESTR>(text.utf16()));
    if (FAILED(made))
        return made;
    ComPtr<IErrorInfo> info;
    made = create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()));
    if (FAILED(made))
        return made;
    SetErrorInfo(0, info.Get());
    return hr;
}

HRESULT ReportError(HRESULT hr, const DriverStringTable& table, UINT id, const QStringList& inserts)
{
    return ReportErrorText(hr, LoadStringBestLanguage(table, id), inserts);
}

HRESULT ReportErrorText(HRESULT hr, const QString& format, const QStringList& inserts)
{
    return SetErrorText(hr, FormatInserts(format, inserts));
}

HRESULT ClearErrorInfo(HRESULT hr)
{
    SetErrorInfo(0, nullptr);
    return hr;
}

HRESULT LastWin32Failure()
{
    const DWORD error = GetLastError();
    return ClearErrorInfo(error ? HRESULT_FROM_WIN32(error) : S_OK);
}
