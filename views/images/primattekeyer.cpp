// Obtaining the chroma keyer: made, started and asked for its interface, with the program's spill colour.
#include "views/images/primattekeyer.h"

#include "platform/com/activation.h"
#include "views/images/imagesoptions.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/olerun.h"

namespace {

// A profile that leaves the spill colour to the program keys toward the last solid colour.
COLORREF ProgramSpillColour() { return COLORREF(*ImagesOptions::Get().primatteSpillSuppressColor) & 0xFFFFFF; }

} // namespace

ComPtr<IPrimatte> CreatePrimatte()
{
    zorImage::SetKeyerSpillColourSource(&ProgramSpillColour);
    ComPtr<IUnknown> unknown;
    if (FAILED(CoCreateInstance(CLSID_Primatte, nullptr, CLSCTX_ALL, IID_IUnknown,
                                reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()))) ||
        !unknown || FAILED(OleRun(unknown.Get())))
        return nullptr;
    ComPtr<IPrimatte> keyer;
    if (FAILED(unknown.QueryInterface(keyer)))
        return nullptr;
    return keyer;
}

bool StoredKeyApplies(const CChromaKey& key)
{
    return key.on && (key.mode == 1 ? !key.profile.isEmpty() : key.value != 0);
}
