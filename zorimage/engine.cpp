// Registration of the engine's classes, the pixel budget and the device painter hook.
#include "zorimage/engine.h"

#include "platform/com/activation.h"
#include "zorimage/bitmap.h"
#include "zorimage/gditypes.h"
#include "zorimage/textimage.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace zorImage {

namespace {
std::atomic<qint64> g_pixelBudget{kDefaultPixelBudget};
std::atomic<DevicePainterResolver> g_resolver{nullptr};
std::atomic<qint64> g_bandBudget{0};

qint64 MachineBandBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    const qint64 memory = pages > 0 && size > 0 ? qint64(pages) * size : qint64(2) << 30;
    return std::max<qint64>(memory / 100, 1);
}
} // namespace

HRESULT RegisterEngineClasses()
{
    const HRESULT hr = CoRegisterBuiltinClass(CLSID_Bitmap, BuiltinCreatorOf<Bitmap>());
    return FAILED(hr) ? hr : RegisterTextClasses();
}

qint64 PixelBudget() { return g_pixelBudget.load(); }

void SetPixelBudget(qint64 pixels) { g_pixelBudget.store(pixels > 0 ? pixels : kDefaultPixelBudget); }

qint64 BandBudget()
{
    const qint64 set = g_bandBudget.load();
    if (set > 0)
        return set;
    static const qint64 machine = MachineBandBudget();
    return machine;
}

void SetBandBudget(qint64 bytes) { g_bandBudget.store(bytes > 0 ? bytes : 0); }

void SetDevicePainterResolver(DevicePainterResolver resolver) { g_resolver.store(resolver); }

QPainter* PainterOfDevice(HDC dc)
{
    const DevicePainterResolver resolver = g_resolver.load();
    return dc && resolver ? resolver(dc) : nullptr;
}

} // namespace zorImage
