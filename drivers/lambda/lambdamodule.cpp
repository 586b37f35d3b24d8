// The marker-file driver's module: its two classes and strings.
#include "drivers/lambda/lambda.h"

namespace {
const DriverStringTable kStrings{
    {101, 0x0409, "Quorbis Bitmap Printers"},
    {103, 0x0409, "Durst Lambda"},
    {104, 0x0409, "Durst Theta"},
};

template <bool Theta> HRESULT CreateLambda(REFIID iid, void** object)
{
    auto* created = new Lambda(Theta);
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}
} // namespace

const DriverModule& LambdaModule()
{
    static const DriverModule module{
        {{CLSID_RastrelLambda, "Quorbis.Rastrel.Lambda", 103, &CreateLambda<false>},
         {CLSID_RastrelTheta, "Quorbis.Rastrel.Theta", 104, &CreateLambda<true>}},
        LIBID_RastrelLambda,
        "Lambda",
        &kStrings,
    };
    return module;
}
