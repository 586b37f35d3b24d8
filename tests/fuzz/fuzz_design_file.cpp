// A design file of any bytes, or a saved design with one of its streams replaced by any bytes (see
// fuzzcompound.h), opened from memory as the print path opens one: it opens or is refused, and one
// that opens gives each version's pages, each layer's and option's page, and draws its default page
// into an element of a small page.
#include "core/myexception.h"
#include "design/design.h"
#include "design/designfile.h"
#include "design/designinstance.h"
#include "design/designlayer.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzzcompound.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace zitest;

namespace {

QByteArray g_seed;
QStringList g_streams;
QString g_input;

void DrawInAPageOfFuzz(const ComPtr<zorImage::IImage>& image)
{
    if (!image)
        return;
    ComPtr<ICompositeImage2> page = Page(2, 2);
    const TZorFrame frame = Inch(1, 1, 1.5, 1.5);
    const TZorPlacement whole;
    if (SUCCEEDED(page->Add(Empty(), 0, &frame, &whole, image.Get())))
        (void)DrawAt(page.As<IImage>().Get(), 36);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = fuzzcompound::PrivateHome("fuzz_design_file");
    static QApplication app(*argc, *argv);
    SetMessageBoxResponder([](const QString&, const QString&, UINT) { return IDNO; });
    zorImage::RegisterEngineClasses();
    g_input = root + QStringLiteral("/input.plt");
    // A layered design with a layer and an option, each with an element, and a split version.
    const QString seed = root + QStringLiteral("/seed.plt");
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(6, true);
        t->Description = QStringLiteral("Seed");
        const QString layer = t->AppendLayer(QStringLiteral("one"), QString(), QString());
        t->AddLayerOption(layer, QStringLiteral("first"), QString(), QString());
        if (ComPtr<zorImage::IImage> image = t->GetImage(layer)) {
            if (auto page = image.As<ICompositeImage2>()) {
                const TZorFrame frame = Inch(1, 1, 1, 1, 0.1);
                const TZorPlacement whole;
                page->Add(Empty(), 0, &frame, &whole, BitmapElement(Solid(4, 3, qRgb(10, 200, 30)).Get()).Get());
            }
        }
        t->SplitVersion(VersionDefault, false);
        t->SaveAsSource(DesignSource::File(seed));
    }
    g_seed = fuzzcompound::ReadBytes(seed);
    g_streams = fuzzcompound::StreamsOf(seed);
    const QString seeds = qEnvironmentVariable("ORVANTA_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        fuzzcompound::WriteSeedsOf(seeds, QStringLiteral("layered"), seed);
        const QString plain = root + QStringLiteral("/plain.plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        t->Description = QStringLiteral("Plain");
        t->SaveAsSource(DesignSource::File(plain));
        fuzzcompound::WriteSeedsOf(seeds, QStringLiteral("plain"), plain);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile::remove(g_input);
    if (!fuzzcompound::FileOfInput(g_seed, g_streams, data, size, g_input))
        return 0;
    try {
        std::shared_ptr<CDesign> design = OpenDesign(DesignSource::Bytes(fuzzcompound::ReadBytes(g_input)));
        if (!design)
            return 0;
        for (int version : {VersionDefault, VersionPreview, VersionCustomer, VersionCustomize}) {
            if (!design->HasVersion(version))
                continue;
            (void)design->GetVersionImage(version, false);
            (void)design->GetHorizontalImage(version, false);
            (void)design->GetVerticalImage(version, false);
        }
        if (auto instance = std::dynamic_pointer_cast<CDesignInstance>(design)) {
            for (const DesignLayerPtr& layer : instance->GetLayers()) {
                (void)instance->GetImage(layer->name);
                for (const DesignLayerOptionPtr& option : layer->options)
                    (void)instance->GetImage(option->name);
            }
        }
        DrawInAPageOfFuzz(design->GetDefaultImage(false));
    } catch (const CMyException&) {
        // Refused with its message, as the user sees it (the program's commands report both
        // kinds); anything else escaping is a finding.
    } catch (const ComError&) {
    }
    return 0;
}
