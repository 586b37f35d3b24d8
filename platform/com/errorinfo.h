// The thread's COM error information (IErrorInfo) and the _com_error-like exception.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

#include <QString>

extern const IID IID_IErrorInfo;
extern const IID IID_ICreateErrorInfo;

struct IErrorInfo : IUnknown {
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
    virtual HRESULT GetHelpFile(BSTR* helpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* helpContext) = 0;
};
ORVANTA_DECLARE_IID(IErrorInfo, IID_IErrorInfo);

struct ICreateErrorInfo : IUnknown {
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPCOLESTR source) = 0;
    virtual HRESULT SetDescription(LPCOLESTR description) = 0;
    virtual HRESULT SetHelpFile(LPCOLESTR helpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD helpContext) = 0;
};
ORVANTA_DECLARE_IID(ICreateErrorInfo, IID_ICreateErrorInfo);

HRESULT CreateErrorInfo(ICreateErrorInfo** info);
// Installs (or with null clears) the calling thread's error object; reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info);
// Hands the thread's error object to the caller and clears it; S_FALSE when there is none.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info);

// What the compiler's COM support throws: an HRESULT and, optionally, the error object.
class ComError {
public:
    explicit ComError(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false);
    ComError(const ComError& other);
    ComError& operator=(const ComError& other);
    virtual ~ComError();

    HRESULT Error() const { return m_hr; }
    IErrorInfo* ErrorInfo() const; // a new reference, or null
    QString Source() const;
    QString Description() const;
    GUID Guid() const;
    // The system text of the code (one trailing line end removed); "IDispatch error #%d" for
    // 0x80040201..0x8004FFFF (code less 0x200), "Unknown error 0x%0lX" otherwise.
    QString ErrorMessage() const;

private:
    HRESULT m_hr;
    IErrorInfo* m_info;
};
using _com_error = ComError;

// Throws ComError for a failed HRESULT, taking the thread's error object.
void ThrowIfFailed(HRESULT hr);
