// The Zeta driver's module: its two classes and strings.
#include "drivers/zeta/zeta.h"

namespace {
// Describes the Zeta driver to the shared driver entry code: one static module record, built at
// the first call, whose class entries pair a model's creator with the id of its name in this
// table.
const DriverStringTable kStrings{
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {103, 0x0409, "Zeta"},
    {104, 0x0409, "Zeta Plus"},
};

template <ZetaDriver::Model M> HRESULT CreateZeta(REFIID iid, void** object)
{
    auto* created = new ZetaDriver(M);
    const HRESULT hr = created->QueryInterface(iid, object);
    // Drops the creation reference, so after a successful query only the caller's is left.
    created->Release();
    return hr;
}
} // namespace

const DriverModule& ZetaModule()
{
    static const DriverModule module{
        {{CLSID_RastrelZeta, "Quorbis.Rastrel.Zeta", 103, &CreateZeta<ZetaDriver::Zeta>},
         {CLSID_RastrelZetaPlus, "Quorbis.Rastrel.ZetaPlus", 104, &CreateZeta<ZetaDriver::ZetaPlus>}},
        LIBID_RastrelZeta,
        "libZeta",
        &kStrings,
    };
    return module;
}
