// Distinct engine objects for the forwarding cases: made through the engine's classes and kept
// until the tests end, since an answer handed through the document does not own them.
#include "tests/document/distinctive.h"

#include "platform/com/activation.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"

#include <vector>

namespace {
ComPtr<IUnknown> NewEngineObject(const CLSID& clsid)
{
    zorImage::RegisterEngineClasses();
    ComPtr<IUnknown> unknown;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown));
    if (unknown)
        OleRun(unknown);
    return unknown;
}

template <typename T> T* Kept(const CLSID& clsid)
{
    static std::vector<ComPtr<T>> kept;
    kept.push_back(NewEngineObject(clsid).As<T>());
    return kept.back().Get();
}
} // namespace

template <> zorImage::IBitmap* Distinctive<zorImage::IBitmap*>(int)
{
    return Kept<zorImage::IBitmap>(zorImage::CLSID_Bitmap);
}

// The engine makes no image elements yet: an image is a distinct address, a graphic the empty one.
template <> zorImage::IImage* Distinctive<zorImage::IImage*>(int seed)
{
    return DistinctivePointer<zorImage::IImage>(seed);
}

template <> Graphic Distinctive<Graphic>(int)
{
    return Graphic();
}
