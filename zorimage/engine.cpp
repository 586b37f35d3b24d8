// Registration of the engine's classes, the pixel budget and the device painter hook.
#include "zorimage/engine.h"

#include "platform/com/activation.h"
#include "zorimage/bitmap.h"
#include "zorimage/gditypes.h"

#include <atomic>

namespace zorImage {

namespace {
std::atomic<qint64> g_pixelBudget{kDefaultPixelBudget};
std::atomic<DevicePainterResolver> g_resolver{nullptr};
} // namespace

HRESULT RegisterEngineClasses()
{
    return CoRegisterBuiltinClass(CLSID_Bitmap, BuiltinCreatorOf<Bitmap>());
}

qint64 PixelBudget() { return g_pixelBudget.load(); }

void SetPixelBudget(qint64 pixels) { g_pixelBudget.store(pixels > 0 ? pixels : kDefaultPixelBudget); }

void SetDevicePainterResolver(DevicePainterResolver resolver) { g_resolver.store(resolver); }

QPainter* PainterOfDevice(HDC dc)
{
    const DevicePainterResolver resolver = g_resolver.load();
    return dc && resolver ? resolver(dc) : nullptr;
}

} // namespace zorImage
