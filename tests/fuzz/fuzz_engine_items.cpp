// A stored engine item of any bytes, read as each element class: it loads or is refused, and one
// that loads is stored again and drawn on a small page.
#include "platform/com/stream.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/engine.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/itemclasses.h"
#include "zorimage/labeledimage.h"
#include "zorimage/textimage.h"

#include <QApplication>
#include <QFile>

#include <cstdint>

using namespace zitest;

// Start-up registers the element classes and, when a seed folder is named, stores a bitmap, a
// page, a text and a barcode there as starting inputs. Each later input is offered to ten element
// classes in turn, since the bytes are not first sorted by kind; whatever loads is stored again
// and drawn inside a new page.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    zorImage::RegisterEngineClasses();
    // ORVANTA_FUZZ_SEEDS names a folder to be given a few stored items to start from.
    const QString seeds = qEnvironmentVariable("ORVANTA_FUZZ_SEEDS");
    // An unset variable and an empty one both give an empty string, so neither writes seeds.
    if (!seeds.isEmpty()) {
        // The folder is not created here, and a file that cannot be opened is skipped without a
        // word.
        auto write = [&](const char* name, IUnknown* item) {
            QFile file(seeds + QLatin1Char('/') + QLatin1String(name));
            if (file.open(QIODevice::WriteOnly))
                file.write(Stored(item));
        };
        ComPtr<IImage> bitmap = BitmapElement(Solid(4, 3, qRgb(10, 200, 30)).Get());
        bitmap.As<IBitmapImagePlacement>()->put_OffsetX(0.25);
        bitmap.As<IBitmapImagePlacement>()->put_Scale(2);
        write("bitmap", bitmap.Get());
        ComPtr<ICompositeImage2> page = Page(2, 2);
        const TZorFrame frame = Inch(1, 1, 1, 1, 0.1);
        const TZorPlacement whole;
        // The page is stored after it gets the bitmap, so this seed has an element within an
        // element.
        page->Add(Empty(), 0, &frame, &whole, bitmap.Get());
        write("page", page.Get());
        auto text = Create<ITextImage>(CLSID_TextImage);
        write("text", text.Get());
        auto code = Create<IBarcodeImage>(CLSID_BarcodeImage);
        write("barcode", code.Get());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    for (const CLSID* clsid : {&CLSID_BitmapImage, &CLSID_CompositeImage, &CLSID_TextImage, &CLSID_CurvedTextImage,
                               &CLSID_HolderImage, &CLSID_LabeledImage, &CLSID_PageImage, &CLSID_BarcodeImage,
                               &CLSID_Barcode2DImage, &CLSID_GraphicImage}) {
        ComPtr<IUnknown> item;
        if (FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(item.ReleaseAndGetAddressOf()))))
            continue;
        // Only S_OK goes on: another success code, such as S_FALSE, counts as not loaded.
        if (LoadInto(item.Get(), bytes) != S_OK)
            continue;
        // Storing is run for its own sake; the bytes are not compared with the input, which may
        // differ.
        const QByteArray again = Stored(item.Get());
        (void)again;
        ComPtr<ICompositeImage2> page = Page(2, 2);
        const TZorFrame frame = Inch(1, 1, 1.5, 1.5);
        const TZorPlacement whole;
        // The page may turn the element down, and then nothing is drawn.
        if (SUCCEEDED(page->Add(Empty(), 0, &frame, &whole, item.As<IImage>().Get())))
            (void)DrawAt(page.As<IImage>().Get(), 36);
    }
    return 0;
}
