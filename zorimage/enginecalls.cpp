// Raising the engine's failures with the error information of the failing interface.
#include "zorimage/enginecalls.h"

namespace engine {

void RaiseError(HRESULT hr, REFIID iid)
{
    // Information an earlier call left behind names another interface; only the failing call's own
    // (the interface that failed) is kept.
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info) {
        GUID named{};
        if (SUCCEEDED(info->GetGUID(&named)) && named == iid)
            throw ComError(hr, info);
        info->Release();
    }
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create)) && create) {
        create->SetGUID(iid);
        IErrorInfo* made = nullptr;
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&made));
        create->Release();
        if (made)
            throw ComError(hr, made);
    }
    throw ComError(hr);
}

} // namespace engine
