// The engine's bitmap on a 24-megapixel JPEG beside Qt's own reader and writer on the same file.
#include "zorimage/bitmap.h"
#include "zorimage/engine.h"
#include "platform/com/activation.h"
#include "platform/com/connectionpoint.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zorImage;

namespace {

// Set in main before the benchmarks run and pointing at a local there, so Path and SourceJpeg may
// only be called while RunSpecifiedBenchmarks is at work.
QTemporaryDir* g_dir = nullptr;

QString Path(const char* name) { return g_dir->filePath(QString::fromLatin1(name)); }

// 6000 x 4000 with detail everywhere, so the decoder has real work.
const QString& SourceJpeg()
{
    // The static is filled on the first call, so the picture is built and compressed once and
    // every later call only hands back the path. That first call needs g_dir to be set already.
    static const QString path = [] {
        QImage image(6000, 4000, QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                // The casts keep the low eight bits, so the values wrap and neighbouring pixels
                // differ. Pixel x = 100, y = 200 gets 700 ^ 200 = 628, stored as 116, then 700 >>
                // 2 = 175 and 20000 >> 7 = 156. The largest product, 5999 * 3999, still fits an
                // int.
                line[3 * x] = uchar(x * 7 ^ y);
                line[3 * x + 1] = uchar((x + y * 3) >> 2);
                line[3 * x + 2] = uchar(x * y >> 7);
            }
        }
        const QString file = Path("source.jpg");
        QImageWriter writer(file, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        return file;
    }();
    return path;
}

// Creates the object through COM activation, as a client of the engine would, then asks it for
// IBitmap4. RegisterEngineClasses must have run first, which main sees to.
ComPtr<IBitmap4> NewBitmap()
{
    ComPtr<IUnknown> unknown;
    CoCreateInstance(CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    return unknown.As<IBitmap4>();
}

void EngineDecodeFull(benchmark::State& state)
{
    // Fetching the path ahead of the loop keeps the making of the source file, and the string
    // conversion, out of the measured time.
    const BStr path(SourceJpeg());
    for (auto _ : state) {
        // A new bitmap for each pass means that creating and releasing the object is measured
        // along with the decoding, much as QtDecodeFull builds a new reader each time.
        ComPtr<IBitmap4> bitmap = NewBitmap();
        if (bitmap->LoadFile(path.Get(), 0) != S_OK)
            state.SkipWithError("load failed");
    }
}

void QtDecodeFull(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(SourceJpeg());
        QImage image = reader.read();
        // Using the pixel pointer keeps the compiler from treating the decoded image as unused.
        benchmark::DoNotOptimize(image.bits());
    }
}

void EngineDecodeEighth(benchmark::State& state)
{
    const BStr path(SourceJpeg());
    for (auto _ : state) {
        ComPtr<IBitmap4> bitmap = NewBitmap();
        // 750 x 500 is exactly an eighth of 6000 x 4000 on both sides, a reduction that JPEG
        // decoders can make while decoding because the format works in 8 x 8 blocks.
        if (bitmap->LoadFileScaled(path.Get(), 750, 500, 0) != S_OK)
            state.SkipWithError("load failed");
    }
}

void QtDecodeEighth(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(SourceJpeg());
        // The size has to be set before read(), so that the reader can scale as part of decoding
        // and not afterwards.
        reader.setScaledSize(QSize(750, 500));
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}

void EngineResize1200(benchmark::State& state)
{
    ComPtr<IBitmap4> source = NewBitmap();
    source->LoadFile(BStr(SourceJpeg()).Get(), 0);
    for (auto _ : state) {
        // The copy of the 24 MP source is not part of the resize.
        state.PauseTiming();
        ComPtr<IBitmap4> bitmap = NewBitmap();
        // ResizeSmooth works on the bitmap itself, so each pass needs its own full-size copy; a
        // second resize of the same object would start from 1200 x 800.
        bitmap->Copy(source.Get());
        state.ResumeTiming();
        if (bitmap->ResizeSmooth(1200, 800, 24) != S_OK)
            state.SkipWithError("resize failed");
    }
}

void QtResize1200(benchmark::State& state)
{
    const QImage source = QImageReader(SourceJpeg()).read();
    for (auto _ : state) {
        // 1200 x 800 is a fifth of the source on both sides, so ignoring the aspect ratio distorts
        // nothing here.
        QImage scaled = source.scaled(1200, 800, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.bits());
    }
}

void EngineEncodeJpeg90(benchmark::State& state)
{
    ComPtr<IBitmap4> bitmap = NewBitmap();
    bitmap->LoadFile(BStr(SourceJpeg()).Get(), 0);
    // One fixed name for all passes: each save writes to the same file, and the folder does not
    // grow with the iteration count.
    const BStr out(Path("engine.jpg"));
    for (auto _ : state)
        if (bitmap->SaveFile(out.Get(), FormatJpeg, 0, 90) != S_OK)
            state.SkipWithError("save failed");
}

// Counts the save events; the answer lets the save go on.
class CountingSink final : public ComObject<IBitmapEvents> {
public:
    HRESULT Notify(LONG) override { return S_FALSE; }
    HRESULT LoadProgress(LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG, LONG_PTR) override { return S_FALSE; }
    HRESULT SaveProgress(LONG, LONG, LONG, LONG, LONG, LONG_PTR) override
    {
        // Only save events are counted, and the total runs on over all passes of the benchmark.
        ++events;
        return S_FALSE;
    }
    long events = 0;
};

// The same save with its progress reported in ten steps: through the engine's band writer.
void EngineEncodeJpeg90Progress(benchmark::State& state)
{
    ComPtr<IBitmap4> bitmap = NewBitmap();
    bitmap->LoadFile(BStr(SourceJpeg()).Get(), 0);
    auto sink = MakeCom<CountingSink>();
    ComPtr<IConnectionPointContainer> container = bitmap.As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
    // The sink is attached after the source has been loaded and before the first save. Without the
    // connection there would be no events to count, so the benchmark is skipped with an error.
    if (!container || FAILED(container->FindConnectionPoint(IID_IBitmapEvents, point.ReleaseAndGetAddressOf()))
        || FAILED(point->Advise(sink.Get(), &cookie))) {
        state.SkipWithError("no connection point");
        return;
    }
    bitmap->put_Progress(10, 0);
    const BStr out(Path("progress.jpg"));
    for (auto _ : state)
        if (bitmap->SaveFile(out.Get(), FormatJpeg, 0, 90) != S_OK)
            state.SkipWithError("save failed");
    // The sink's total is divided by the number of passes to give events per save: 30 events over
    // 3 iterations would show as 10.
    state.counters["events"] = double(sink->events) / double(state.iterations());
}

void QtEncodeJpeg90(benchmark::State& state)
{
    const QImage source = QImageReader(SourceJpeg()).read();
    for (auto _ : state) {
        QImageWriter writer(Path("qt.jpg"), "jpeg");
        writer.setQuality(90);
        writer.write(source);
    }
}

} // namespace

// The fixed iteration counts replace the library's own search for a run length. An engine
// benchmark and its Qt counterpart use the same count, so their averages rest on equally many
// passes.
BENCHMARK(EngineDecodeFull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(QtDecodeFull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EngineDecodeEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(QtDecodeEighth)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(EngineResize1200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(QtResize1200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EngineEncodeJpeg90)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EngineEncodeJpeg90Progress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(QtEncodeJpeg90)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The directory lives until main returns, after the last benchmark, and its destructor then
    // removes the source picture and all saved files.
    g_dir = &dir;
    RegisterEngineClasses();
    // Takes the library's own options out of argc and argv, such as a filter that picks single
    // benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
