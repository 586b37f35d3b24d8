// Failures of the engine reported with the thread's error information.
#include "zorimage/errors.h"

#include "platform/com/errorinfo.h"

namespace zorImage {

// Trouble in building the error information is ignored: the caller gets back its own hr, so a
// failing method can return this call's result directly.
HRESULT ReportFailure(HRESULT hr, REFIID iid, const QString& source, const QString& description)
{
    ComPtr<ICreateErrorInfo> create;
    if (SUCCEEDED(CreateErrorInfo(create.ReleaseAndGetAddressOf()))) {
        create->SetGUID(iid);
        create->SetSource(reinterpret_cast<LPCOLESTR>(source.utf16()));
        create->SetDescription(reinterpret_cast<LPCOLESTR>(description.utf16()));
        // SetErrorInfo takes its own reference, so info may release here.
        if (ComPtr<IErrorInfo> info = create.As<IErrorInfo>())
            SetErrorInfo(0, info.Get());
    }
    return hr;
}

} // namespace zorImage
