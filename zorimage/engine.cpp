// Registration of the engine's classes, the pixel budget and the device painter hook.
#include "zorimage/engine.h"

#include "platform/com/activation.h"
#include "zorimage/bitmap.h"
#include "zorimage/bitmapfile.h"
#include "zorimage/bitmapimage.h"
#include "zorimage/colourfilter.h"
#include "zorimage/graphicobject.h"
#include "zorimage/imagestore.h"
#include "zorimage/compositeimage.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"
#include "zorimage/layereffects.h"
#include "zorimage/itemclasses.h"
#include "zorimage/parseitems.h"
#include "zorimage/primatte.h"
#include "zorimage/gditypes.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/textimage.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace zorImage {

namespace {
// Atomic, so a setter and a reader on different threads do not race. The three values are
// independent of one another, so no lock ties them together.
std::atomic<qint64> g_pixelBudget{kDefaultPixelBudget};
std::atomic<DevicePainterResolver> g_resolver{nullptr};
// 0 means that no budget has been set, and BandBudget then falls back to the machine's figure.
std::atomic<qint64> g_bandBudget{0};

// With 2,097,152 pages of 4,096 bytes (8 GiB) this gives 85,899,345 bytes.
qint64 MachineBandBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 for a value it cannot tell; 2 GiB is then assumed, which gives 21,474,836
    // bytes. Widening pages before the product keeps it from overflowing where long has 32 bits.
    const qint64 memory = pages > 0 && size > 0 ? qint64(pages) * size : qint64(2) << 30;
    return std::max<qint64>(memory / 100, 1);
}
} // namespace

HRESULT RegisterEngineClasses()
{
    struct Entry {
        const CLSID& clsid;
        BuiltinInstanceCreator creator;
        bool stored; // may be named by a stream
    };
    // A class marked false is still registered for creation but is not passed to
    // RegisterStreamClass. GraphicObject can be one of these because GraphicImage::LoadSelf makes
    // it directly.
    const Entry entries[] = {
        {CLSID_Bitmap, BuiltinCreatorOf<Bitmap>(), false},
        {CLSID_CompositeImage, BuiltinCreatorOf<CompositeImage>(), true},
        {CLSID_BitmapImage, BuiltinCreatorOf<BitmapImage>(), true},
        {CLSID_HolderImage, BuiltinCreatorOf<HolderImage>(), true},
        {CLSID_LabeledImage, BuiltinCreatorOf<LabeledImage>(), true},
        {CLSID_PageImage, BuiltinCreatorOf<PageImage>(), true},
        {CLSID_GraphicImage, BuiltinCreatorOf<GraphicImage>(), true},
        {CLSID_GraphicObject, BuiltinCreatorOf<GraphicObject>(), false},
        {CLSID_BitmapFile, BuiltinCreatorOf<BitmapFile>(), false},
        {CLSID_ImageStore, BuiltinCreatorOf<ImageStore>(), false},
        {CLSID_ImageParseItems, BuiltinCreatorOf<ImageParseItems>(), false},
        {CLSID_ImageParseItem, BuiltinCreatorOf<ImageParseItem>(), false},
        {CLSID_TextImage, BuiltinCreatorOf<TextImage>(), true},
        {CLSID_CurvedTextImage, BuiltinCreatorOf<CurvedTextImage>(), true},
        {CLSID_BarcodeImage, BuiltinCreatorOf<BarcodeImage>(), true},
        {CLSID_Barcode2DImage, BuiltinCreatorOf<Barcode2DImage>(), true},
        {CLSID_BWFilter, BuiltinCreatorOf<BWFilter>(), false},
        {CLSID_SepiaFilter, BuiltinCreatorOf<SepiaFilter>(), false},
        {CLSID_E6xpFilter, BuiltinCreatorOf<E6xpFilter>(), false},
        {CLSID_DropShadowEffect, BuiltinCreatorOf<DropShadowEffect>(), true},
        {CLSID_OuterGlowEffect, BuiltinCreatorOf<OuterGlowEffect>(), true},
        {CLSID_InnerGlowEffect, BuiltinCreatorOf<InnerGlowEffect>(), true},
        {CLSID_OutlineEffect, BuiltinCreatorOf<OutlineEffect>(), true},
        {CLSID_BevelEmbossEffect, BuiltinCreatorOf<BevelEmbossEffect>(), true},
        {CLSID_Primatte, BuiltinCreatorOf<Primatte>(), false},
    };
    // Objects stored with their class id in front are made only from the engine's allow-list.
    SetStreamClassFilter(&IsStreamClassAllowed);
    // The first failure ends the loop and is returned; entries already registered are not undone.
    for (const Entry& e : entries) {
        const HRESULT hr = CoRegisterBuiltinClass(e.clsid, e.creator);
        if (FAILED(hr))
            return hr;
        if (e.stored)
            RegisterStreamClass(e.clsid);
    }
    return S_OK;
}

qint64 PixelBudget() { return g_pixelBudget.load(); }

// Zero or a negative count stores the default, so PixelBudget always returns a positive limit.
// GraphicObject::Draw refuses only what exceeds it: 20,000 x 10,000 pixels still pass the default.
void SetPixelBudget(qint64 pixels) { g_pixelBudget.store(pixels > 0 ? pixels : kDefaultPixelBudget); }

qint64 BandBudget()
{
    const qint64 set = g_bandBudget.load();
    if (set > 0)
        return set;
    // Worked out on the first call that finds no budget set, then kept for the life of the
    // process; the language makes this initialisation thread-safe.
    static const qint64 machine = MachineBandBudget();
    return machine;
}

void SetBandBudget(qint64 bytes) { g_bandBudget.store(bytes > 0 ? bytes : 0); }

void SetDevicePainterResolver(DevicePainterResolver resolver) { g_resolver.store(resolver); }

// The resolver is loaded once, so the pointer tested is the one called even if another thread
// replaces it meanwhile. On null, GraphicObject::Draw renders to an image and lays that on the
// device.
QPainter* PainterOfDevice(HDC dc)
{
    const DevicePainterResolver resolver = g_resolver.load();
    return dc && resolver ? resolver(dc) : nullptr;
}

} // namespace zorImage
