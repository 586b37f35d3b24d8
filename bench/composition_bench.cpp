// An 8 x 10 inch page at 300 dpi composed of four 12-megapixel JPEG layers, the top one masked,
// and a text block: the engine's composite drawn onto a device context of the drawing layer, beside
// libvips (the `vips` command) composing the same layers (without the text) at the same size, the
// two alternating in one run. The command line cannot chain operations in memory, so vips's
// intermediate images go to a memory-backed folder (/dev/shm when there is one); its process
// starts are part of its time. Where the libvips headers are installed, libvips in this process
// composes the same layers on one thread (as the engine draws) into memory, in turns with the
// engine: that ratio is the honest one.
#include "benchprofile.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"
#include "zorimage/textimage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>

#ifdef ORVANTA_BENCH_LIBVIPS
// GLib's headers name members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips.h>
#pragma pop_macro("signals")
#endif

using namespace zorImage;

namespace {

QTemporaryDir* g_dir = nullptr;
QString Path(const QString& name) { return g_dir->filePath(name); }

constexpr int kDpi = 300;
constexpr int kSourceW = 4000, kSourceH = 3000; // 12 megapixels

// Layer frames on the page, in inches: centre, size. The last layer carries the mask.
struct Layer {
    double cx, cy, w, h;
};
constexpr Layer kLayers[] = {{4, 5, 8, 10}, {2.25, 2.75, 4, 4.5}, {5.75, 2.75, 4, 4.5}, {4, 7.25, 7, 4.5}};
constexpr int kLayerCount = 4;

int Px(double inches) { return int(std::lround(inches * kDpi)); }

QString LayerFile(int i) { return Path(QStringLiteral("layer%1.jpg").arg(i)); }
QString MaskFile() { return Path(QStringLiteral("mask.png")); }

void MakeSources()
{
    for (int i = 0; i < kLayerCount; ++i) {
        QImage image(kSourceW, kSourceH, QImage::Format_RGB888);
        for (int y = 0; y < kSourceH; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < kSourceW; ++x) {
                line[3 * x] = uchar((x * (7 + i)) ^ y);
                line[3 * x + 1] = uchar((x + y * (3 + i)) >> 2);
                line[3 * x + 2] = uchar((x * y) >> (7 + i));
            }
        }
        QImageWriter writer(LayerFile(i), "jpeg");
        writer.setQuality(90);
        writer.write(image);
    }
    const Layer& top = kLayers[kLayerCount - 1];
    QImage mask(Px(top.w), Px(top.h), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        uchar* line = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            line[x] = uchar(255 * x / std::max(mask.width() - 1, 1));
    }
    mask.save(MaskFile(), "png");
}

template <typename I> ComPtr<I> Create(REFCLSID clsid)
{
    ComPtr<IUnknown> unknown;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    OleRun(unknown.Get());
    return unknown.As<I>();
}

// The decoded size that covers a layer's frame (the JPEG decoder scales while decoding).
QSize CoverSize(const Layer& l)
{
    const double k = std::max(double(Px(l.w)) / kSourceW, double(Px(l.h)) / kSourceH);
    return QSize(int(std::ceil(kSourceW * k)), int(std::ceil(kSourceH * k)));
}

bool ComposeWithEngine()
{
    auto page = Create<ICompositeImage>(CLSID_CompositeImage);
    const TZorFrameSize size{Inches, 8, 10, 0};
    page.As<IImage>()->put_Frame(&size);
    for (int i = 0; i < kLayerCount; ++i) {
        auto bitmap = Create<IBitmap3>(CLSID_Bitmap);
        BStr file(LayerFile(i));
        const QSize cover = CoverSize(kLayers[i]);
        if (FAILED(bitmap->LoadFileScaled(file.Get(), cover.width(), cover.height(), 0)))
            return false;
        auto element = Create<IBitmapImage>(CLSID_BitmapImage);
        element->put_Bitmap(bitmap.Get());
        if (i == kLayerCount - 1) {
            auto mask = Create<IBitmap>(CLSID_Bitmap);
            BStr maskFile(MaskFile());
            if (FAILED(mask->LoadFile(maskFile.Get(), 0)))
                return false;
            element.As<IImageMask>()->put_Mask(mask.Get());
        }
        const TZorFrame frame{Inches, kLayers[i].cx, kLayers[i].cy, kLayers[i].w, kLayers[i].h, 0};
        VARIANT key;
        VariantInit(&key);
        if (FAILED(page->Add(key, 0, &frame, nullptr, element.As<IImage>().Get())))
            return false;
    }
    // The text block of the page: two wrapped paragraphs under the layers.
    auto text = Create<ITextImage4>(CLSID_TextImage);
    BStr words(QStringLiteral("Sunny Vale Elementary School, spring portraits 2027\rClass 4B with Mrs Appleby: "
                              "Anna, Ben, Carla, Dmitri, Elena, Farid, Grace, Hugo, Ines, Jonas, Kira and Leo"));
    text->put_Text(words.Get());
    text->PutWrap(3);
    text->PutScale(0.85);
    const TZorFrame textFrame{Inches, 4, 9.6, 7.5, 0.7, 0};
    VARIANT textKey;
    VariantInit(&textKey);
    if (FAILED(page->Add(textKey, 0, &textFrame, nullptr, text.As<IImage>().Get())))
        return false;
    const TZorRenderContext context = PageRenderContext(size, kDpi);
    QImage target(context.device.right, context.device.bottom, QImage::Format_RGB32);
    target.fill(Qt::white);
    HBITMAP pixels = CreateBitmapOverImage(&target);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, pixels);
    const TZorFrame frame = PageFrame(size);
    const HRESULT hr = page.As<IImage>()->Draw(dc, &context, &frame, nullptr, 0);
    DeleteDC(dc);
    DeleteObject(pixels);
    benchmark::DoNotOptimize(target.constBits());
    return SUCCEEDED(hr);
}

bool Vips(const QStringList& arguments)
{
    QProcess vips;
    vips.start(QStringLiteral("vips"), arguments);
    return vips.waitForFinished(-1) && vips.exitStatus() == QProcess::NormalExit && vips.exitCode() == 0;
}

bool ComposeWithVips()
{
    QStringList layers, xs, ys, modes;
    for (int i = 0; i < kLayerCount; ++i) {
        const Layer& l = kLayers[i];
        const QString scaled = Path(QStringLiteral("scaled%1.v").arg(i));
        if (!Vips({QStringLiteral("thumbnail"), LayerFile(i), scaled, QString::number(Px(l.w)), QStringLiteral("--height"),
                   QString::number(Px(l.h)), QStringLiteral("--crop"), QStringLiteral("centre")}))
            return false;
        QString layer = scaled;
        if (i == kLayerCount - 1) {
            layer = Path(QStringLiteral("masked.v"));
            if (!Vips({QStringLiteral("bandjoin"), scaled + QLatin1Char(' ') + MaskFile(), layer}))
                return false;
        }
        layers << layer;
        if (i > 0) {
            xs << QString::number(Px(l.cx - l.w / 2));
            ys << QString::number(Px(l.cy - l.h / 2));
            modes << QStringLiteral("2"); // VIPS_BLEND_MODE_OVER: the command takes the number
        }
    }
    return Vips({QStringLiteral("composite"), layers.join(QLatin1Char(' ')), Path(QStringLiteral("page.v")), modes.join(QLatin1Char(' ')),
                 QStringLiteral("--x"), xs.join(QLatin1Char(' ')), QStringLiteral("--y"), ys.join(QLatin1Char(' '))});
}

double PeakMegabytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

void ComposePageEngineAgainstVips(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty()) {
        state.SkipWithError("vips is not installed (libvips-tools)");
        return;
    }
    bool ok = true;
    double engineSeconds = 0, vipsSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ok = ComposeWithEngine() && ok;
        engineSeconds += timer.nsecsElapsed() / 1e9;
        timer.restart();
        ok = ComposeWithVips() && ok;
        vipsSeconds += timer.nsecsElapsed() / 1e9;
    }
    if (!ok)
        state.SkipWithError("a side failed to compose the page");
    const double runs = double(state.iterations());
    state.counters["engine_ms"] = 1000 * engineSeconds / runs;
    state.counters["vips_ms"] = 1000 * vipsSeconds / runs;
    state.counters["ratio"] = vipsSeconds / engineSeconds; // above 1: the engine is faster
    state.counters["engine_peak_MB"] = PeakMegabytes(RUSAGE_SELF);
    state.counters["vips_peak_MB"] = PeakMegabytes(RUSAGE_CHILDREN);
}

#ifdef ORVANTA_BENCH_LIBVIPS
// The same composition as the command's, in memory: each layer shrunk while decoding and cropped
// to its frame, the top one joined with its mask, the four laid over each other, the page's
// pixels made in memory.
bool ComposeWithLibvips()
{
    VipsImage* in[kLayerCount] = {};
    bool ok = true;
    for (int i = 0; ok && i < kLayerCount; ++i) {
        const Layer& l = kLayers[i];
        const QByteArray file = LayerFile(i).toLocal8Bit();
        ok = vips_thumbnail(file.constData(), &in[i], Px(l.w), "height", Px(l.h), "crop", VIPS_INTERESTING_CENTRE,
                            nullptr) == 0;
        if (ok && i == kLayerCount - 1) {
            VipsImage* mask = nullptr;
            VipsImage* joined = nullptr;
            const QByteArray maskFile = MaskFile().toLocal8Bit();
            ok = vips_pngload(maskFile.constData(), &mask, nullptr) == 0 && vips_bandjoin2(in[i], mask, &joined, nullptr) == 0;
            if (mask)
                g_object_unref(mask);
            if (ok) {
                g_object_unref(in[i]);
                in[i] = joined;
            }
        }
    }
    VipsImage* page = nullptr;
    if (ok) {
        int modes[kLayerCount - 1], xs[kLayerCount - 1], ys[kLayerCount - 1];
        for (int i = 1; i < kLayerCount; ++i) {
            modes[i - 1] = VIPS_BLEND_MODE_OVER;
            xs[i - 1] = Px(kLayers[i].cx - kLayers[i].w / 2);
            ys[i - 1] = Px(kLayers[i].cy - kLayers[i].h / 2);
        }
        VipsArrayInt* x = vips_array_int_new(xs, kLayerCount - 1);
        VipsArrayInt* y = vips_array_int_new(ys, kLayerCount - 1);
        ok = vips_composite(in, &page, kLayerCount, modes, "x", x, "y", y, nullptr) == 0;
        vips_area_unref(VIPS_AREA(x));
        vips_area_unref(VIPS_AREA(y));
    }
    if (ok) {
        size_t bytes = 0;
        void* pixels = vips_image_write_to_memory(page, &bytes);
        ok = pixels && page->Xsize == Px(8) && page->Ysize == Px(10);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
    }
    if (page)
        g_object_unref(page);
    for (VipsImage* image : in)
        if (image)
            g_object_unref(image);
    return ok;
}

// The engine against libvips in this process on one thread each, in turns (each side first every
// other round); "ratio" above 1: the engine is faster.
void ComposePageEngineAgainstLibvips(benchmark::State& state)
{
    vips_concurrency_set(1);
    // Nothing carried from one round to the next: vips's operation cache off.
    vips_cache_set_max(0);
    bool ok = true;
    double engineSeconds = 0, vipsSeconds = 0;
    int round = 0;
    const auto timed = [&](bool (*work)(), double* seconds) {
        QElapsedTimer timer;
        timer.start();
        ok = work() && ok;
        *seconds += timer.nsecsElapsed() / 1e9;
    };
    for (auto _ : state) {
        if (round++ % 2 == 0) {
            timed(ComposeWithEngine, &engineSeconds);
            timed(ComposeWithLibvips, &vipsSeconds);
        } else {
            timed(ComposeWithLibvips, &vipsSeconds);
            timed(ComposeWithEngine, &engineSeconds);
        }
    }
    if (!ok)
        state.SkipWithError("a side failed to compose the page");
    state.counters["engine_ms"] = 1000 * engineSeconds / round;
    state.counters["libvips_ms"] = 1000 * vipsSeconds / round;
    state.counters["ratio"] = vipsSeconds / engineSeconds;
    state.counters["peak_MB"] = PeakMegabytes(RUSAGE_SELF);
}
BENCHMARK(ComposePageEngineAgainstLibvips)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
#endif

} // namespace

BENCHMARK(ComposePageEngineAgainstVips)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    // Sources and vips's intermediates in memory when the system has a memory-backed folder.
    const QString shm = QStringLiteral("/dev/shm");
    QTemporaryDir dir(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm + QStringLiteral("/orvanta-bench-XXXXXX")
                                                                             : QDir::tempPath() + QStringLiteral("/orvanta-bench-XXXXXX"));
    g_dir = &dir;
    UsePrivateProfile(dir.path());
    QGuiApplication app(argc, argv); // the text block measures its faces
#ifdef ORVANTA_BENCH_LIBVIPS
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
#endif
    RegisterEngineClasses();
    MakeSources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
