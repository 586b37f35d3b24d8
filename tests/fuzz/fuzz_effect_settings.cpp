// A layer effect's stored settings text of any bytes, handed to each effect as set and as read
// from a stored item: it reads or is refused, and the element draws with it on a small page.
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/itemclasses.h"
#include "zorimage/layereffect.h"

#include "platform/com/bstr.h"

#include <QApplication>

#include <cstdint>

using namespace zitest;

// Start-up runs once and registers the engine's classes, which CoCreateInstance needs for each
// input. Each input is then one settings text, tried on five effects by two routes, ten attempts
// in all, and an effect that accepts it is drawn on an element of a page of its own.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Set before the QApplication is made, as Qt picks its platform then; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    zorImage::RegisterEngineClasses();
    zorImage::SetLoadNoticeHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes that are not valid UTF-8 become replacement characters here, so both routes get the
    // same decoded text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    for (const CLSID* clsid : {&CLSID_DropShadowEffect, &CLSID_OuterGlowEffect, &CLSID_InnerGlowEffect,
                               &CLSID_OutlineEffect, &CLSID_BevelEmbossEffect}) {
        // A new effect for each route keeps settings taken by the first from reaching the second.
        for (bool stored : {false, true}) {
            ComPtr<IUnknown> effect;
            if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                        reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf()))))
                continue;
            HRESULT hr = S_OK;
            if (stored) {
                QString problem;
                hr = zorImage::PutStoredEffectSettings(effect.Get(), text, &problem);
            } else {
                BStr settings(text);
                hr = effect.As<IImageEffect>()->put_Settings(settings.Get());
            }
            // A refusal is an ordinary outcome and ends only this attempt.
            if (FAILED(hr))
                continue;
            ComPtr<ICompositeImage2> page = Page(1, 1);
            ComPtr<IImage> element = BitmapElement(Solid(6, 6, qRgb(120, 130, 140)).Get());
            const TZorFrame frame = Inch(0.5, 0.5, 0.5, 0.5, stored ? 30 : 0);
            const TZorPlacement whole;
            page->Add(Empty(), 0, &frame, &whole, element.Get());
            element.As<IImageEffectible>()->Add(effect.Get());
            (void)DrawAt(page.As<IImage>().Get(), 72);
        }
    }
    return 0;
}
