// The thread's error object, the object CreateErrorInfo makes, and the COM error exception.
#include "platform/com/errorinfo.h"

#include "platform/com/activation.h"

#include "platform/system/messagetext.h"

const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

namespace {

// Codes an interface defines from 0x201 up are named by their number, as dispatch errors.
constexpr DWORD kFirstDispatchCode = 0x80040201;
constexpr DWORD kLastDispatchCode = 0x8004FFFF;

// Hands out a text as a BSTR the caller must free. A null QString stands for a field that was not
// set, so a null BSTR is then a success; for any other text, even an empty one, it means the
// allocation failed.
HRESULT OutText(const QString& text, BSTR* out)
{
    if (!out)
        return E_INVALIDARG;
    *out = SysAllocQString(text);
    if (!text.isNull() && !*out)
        return E_OUTOFMEMORY;
    return S_OK;
}

// Copies the text up to its terminator. A null pointer gives a null QString and "" an empty one
// that is not null, the difference OutText goes by.
QString InText(LPCOLESTR text)
{
    if (!text)
        return QString();
    int n = 0;
    while (text[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(text), n);
}

// One object with two faces: a server fills it through ICreateErrorInfo, and readers get the same
// fields through IErrorInfo. The setters copy their texts, so the caller's buffers may go away
// after the call.
class ErrorObject : public ComObject<ICreateErrorInfo, IErrorInfo> {
public:
    HRESULT SetGUID(REFGUID guid) override
    {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(LPCOLESTR source) override
    {
        m_source = InText(source);
        return S_OK;
    }
    HRESULT SetDescription(LPCOLESTR description) override
    {
        m_description = InText(description);
        return S_OK;
    }
    HRESULT SetHelpFile(LPCOLESTR helpFile) override
    {
        m_helpFile = InText(helpFile);
        return S_OK;
    }
    HRESULT SetHelpContext(DWORD helpContext) override
    {
        m_helpContext = helpContext;
        return S_OK;
    }

    HRESULT GetGUID(GUID* guid) override
    {
        if (!guid)
            return E_INVALIDARG;
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return OutText(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return OutText(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return OutText(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override
    {
        if (!helpContext)
            return E_INVALIDARG;
        *helpContext = m_helpContext;
        return S_OK;
    }

private:
    GUID m_guid = GUID_NULL;
    QString m_source;
    QString m_description;
    QString m_helpFile;
    DWORD m_helpContext = 0;
};

// Released when the thread ends.
thread_local ComPtr<IErrorInfo> t_errorInfo;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** info)
{
    if (!info)
        return E_INVALIDARG;
    *info = new ErrorObject;
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info)
{
    // With a host runtime the error object lives there and t_errorInfo stays unused. GetErrorInfo
    // makes the same choice; if only one of them did, an error set here would not be found again.
    if (const ComRuntime* host = HostRuntime())
        return host->setErrorInfo(reserved, info);
    if (reserved != 0)
        return E_INVALIDARG;
    t_errorInfo = info;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info)
{
    if (const ComRuntime* host = HostRuntime())
        return host->getErrorInfo(reserved, info);
    if (reserved != 0 || !info)
        return E_INVALIDARG;
    *info = t_errorInfo.Detach();
    // Detach gave up the slot's reference without releasing it, so the caller now owns it and a
    // second call finds nothing.
    return *info ? S_OK : S_FALSE;
}

// With addRef false the exception takes over the caller's reference, which the destructor
// releases; with true the caller keeps its own.
ComError::ComError(HRESULT hr, IErrorInfo* info, bool addRef) : m_hr(hr), m_info(info)
{
    if (m_info && addRef)
        m_info->AddRef();
}

ComError::ComError(const ComError& other) : m_hr(other.m_hr), m_info(other.m_info)
{
    if (m_info)
        m_info->AddRef();
}

ComError& ComError::operator=(const ComError& other)
{
    if (this != &other) {
        // The new object is referenced before the old one is released: both errors may hold the
        // same object, and releasing first could destroy it.
        if (other.m_info)
            other.m_info->AddRef();
        if (m_info)
            m_info->Release();
        m_hr = other.m_hr;
        m_info = other.m_info;
    }
    return *this;
}

ComError::~ComError()
{
    if (m_info)
        m_info->Release();
}

IErrorInfo* ComError::ErrorInfo() const
{
    if (m_info)
        m_info->AddRef();
    return m_info;
}

QString ComError::Source() const
{
    if (!m_info)
        return QString();
    BStr text;
    if (FAILED(m_info->GetSource(&text)))
        return QString();
    return text.ToQString();
}

QString ComError::Description() const
{
    if (!m_info)
        return QString();
    BStr text;
    if (FAILED(m_info->GetDescription(&text)))
        return QString();
    return text.ToQString();
}

GUID ComError::Guid() const
{
    GUID guid = GUID_NULL;
    // A failing GetGUID may have written part of the value, so it is set back to GUID_NULL.
    if (m_info && FAILED(m_info->GetGUID(&guid)))
        guid = GUID_NULL;
    return guid;
}

QString ComError::ErrorMessage() const
{
    QString text = SystemMessageTextRaw(m_hr);
    if (!text.isEmpty()) {
        // The line feed goes first because it stands last in "\r\n"; only then can the carriage
        // return be seen at the end.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return text;
    }
    const DWORD code = static_cast<DWORD>(m_hr);
    // For example, 0x80040205 gives "IDispatch error #5", while 0x80040200 lies just below the
    // range and is named as unknown.
    if (code >= kFirstDispatchCode && code <= kLastDispatchCode)
        return QStringLiteral("IDispatch error #%1").arg(code - 0x80040200u);
    return QStringLiteral("Unknown error 0x") + QString::number(code, 16).toUpper();
}

void ThrowIfFailed(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return;
    IErrorInfo* info = nullptr;
    GetErrorInfo(0, &info);
    // The reference from GetErrorInfo passes to the exception, hence no AddRef. If there was no
    // error object, info is still null and the exception carries the code alone.
    throw ComError(hr, info);
}
