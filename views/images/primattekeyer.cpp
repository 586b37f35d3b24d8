#include "views/images/primattekeyer.h"

#include "platform/com/activation.h"

const CLSID CLSID_Primatte = {0xBD4DCF6C, 0xABB3, 0x4742, {0x8A, 0x00, 0x9C, 0xC1, 0x4D, 0xB2, 0x8E, 0xB2}};
const IID IID_IPrimatte = {0x182DEB0D, 0x62EE, 0x42B3, {0xAE, 0x57, 0x7D, 0xD3, 0x07, 0x76, 0x62, 0x0A}};

ComPtr<IPrimatte> CreatePrimatte()
{
    ComPtr<IUnknown> unknown;
    if (FAILED(CoCreateInstance(CLSID_Primatte, nullptr, CLSCTX_ALL, IID_IUnknown,
                                reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()))) ||
        !unknown)
        return nullptr;
    // Objects here are in-process and running once made: there is no separate run step.
    ComPtr<IPrimatte> keyer;
    if (FAILED(unknown.QueryInterface(keyer)))
        return nullptr;
    return keyer;
}
