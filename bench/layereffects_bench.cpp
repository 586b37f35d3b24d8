// An 8 x 10 inch page at 300 dpi with a 6 x 8 inch picture element, drawn with one layer effect
// (its defaults: 0.16 inch lengths) in turns with the same page without it; "ratio" is the drawing
// with the effect over the drawing without. The banded pair draws the page in bands of the memory
// budget a printer road would use, against one band.
#include "benchprofile.h"

#include "platform/com/activation.h"
#include "platform/gdi/gdi.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/layereffect.h"
#include "zorimage/records.h"

#include <QGuiApplication>
#include <QImage>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

using namespace zorImage;

namespace {

// An 8 x 10 inch page is 2400 x 3000 pixels at this resolution.
constexpr int kDpiOfBench = 300;

// Creates the object as IUnknown and then asks it for I. The classes have to be registered first,
// which is why the benchmarks call RegisterEngineClasses before anything else.
template <typename I> ComPtr<I> MadeForBench(REFCLSID clsid)
{
    ComPtr<IUnknown> unknown;
    CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    return unknown.As<I>();
}

// A page with one picture on it. The element is kept beside the page so that a benchmark can add
// an effect to it after it has been placed. The member initializers already create engine objects,
// so construct this only after RegisterEngineClasses.
struct PageOfBench {
    ComPtr<ICompositeImage2> page = MadeForBench<ICompositeImage2>(CLSID_CompositeImage);
    ComPtr<IImage> element;
    PageOfBench()
    {
        const TZorFrameSize size{Inches, 8, 10, 0};
        page.As<IImage>()->put_Frame(&size);
        // 1800 x 2400 pixels over 6 x 8 inches is 300 pixels an inch, the same density as the
        // page.
        QImage picture(1800, 2400, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
        ComPtr<IBitmap> bitmap = MadeForBench<IBitmap>(CLSID_Bitmap);
        bitmap->LoadDIB(new QImage(picture));
        auto holder = MadeForBench<IBitmapImage>(CLSID_BitmapImage);
        holder->put_Bitmap(bitmap.Get());
        element = holder.As<IImage>();
        const TZorFrame frame{Inches, 4, 5, 6, 8, 0};
        const TZorPlacement whole;
        VARIANT key;
        VariantInit(&key);
        page->Add(key, 0, &frame, &whole, element.Get());
    }
    // Draws onto a fresh white target each time, so no drawing builds on an earlier one.
    // Allocating and filling that target is part of what the callers measure, in time as well as
    // in memory.
    bool Draw(LONG flags) const
    {
        QImage target(8 * kDpiOfBench, 10 * kDpiOfBench, QImage::Format_RGB32);
        target.fill(Qt::white);
        // The bitmap is laid over the target's own pixels, so the drawing lands in the QImage,
        // which must outlive the bitmap.
        HBITMAP pixels = CreateBitmapOverImage(&target);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, pixels);
        const TZorFrameSize size{Inches, 8, 10, 0};
        const TZorRenderContext context = PageRenderContext(size, kDpiOfBench);
        const TZorFrame frame = PageFrame(size);
        const bool ok = SUCCEEDED(page.As<IImage>()->Draw(dc, &context, &frame, nullptr, flags));
        // The context goes first because GDI does not allow a bitmap to be deleted while it is
        // selected into one.
        DeleteDC(dc);
        DeleteObject(pixels);
        benchmark::DoNotOptimize(target.bits());
        return ok;
    }
};

// Draws two pages that differ only in the effect. Both draws pass kDrawOneBand, so banding does
// not enter the ratio.
void EffectAgainstNone(benchmark::State& state, const CLSID& clsid)
{
    RegisterEngineClasses();
    PageOfBench plain, with;
    ComPtr<IUnknown> effect = MadeForBench<IUnknown>(clsid);
    with.element.As<IImageEffectible>()->Add(effect.Get());
    double effectSeconds = 0, plainSeconds = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        // Only this call changes round, the two sums and ok; the division below needs round to be
        // above zero by then.
        InTurns(round, [&] { return with.Draw(kDrawOneBand); }, effectSeconds, [&] { return plain.Draw(kDrawOneBand); },
                plainSeconds, ok);
        // This is a mean over the rounds so far, not the time of this round alone.
        state.SetIterationTime(effectSeconds / round);
    }
    if (!ok)
        state.SkipWithError("a draw failed");
    // Both sums come from the same rounds, so round cancels out; 1.0 would mean that the effect
    // costs nothing.
    state.counters["ratio"] = effectSeconds / plainSeconds;
}

void BM_DropShadowAgainstNone(benchmark::State& state) { EffectAgainstNone(state, CLSID_DropShadowEffect); }
void BM_OuterGlowAgainstNone(benchmark::State& state) { EffectAgainstNone(state, CLSID_OuterGlowEffect); }
void BM_InnerGlowAgainstNone(benchmark::State& state) { EffectAgainstNone(state, CLSID_InnerGlowEffect); }
void BM_OutlineAgainstNone(benchmark::State& state) { EffectAgainstNone(state, CLSID_OutlineEffect); }
void BM_BevelEmbossAgainstNone(benchmark::State& state) { EffectAgainstNone(state, CLSID_BevelEmbossEffect); }

// The drop shadow page in the machine's bands against the same page in one band.
void BM_DropShadowBandedAgainstOneBand(benchmark::State& state)
{
    RegisterEngineClasses();
    PageOfBench with;
    ComPtr<IUnknown> effect = MadeForBench<IUnknown>(CLSID_DropShadowEffect);
    with.element.As<IImageEffectible>()->Add(effect.Get());
    // 2400 pixels x 3 bytes x 300 rows is 2,160,000 bytes, and the page's 3000 rows make the ten
    // bands.
    SetBandBudget(qint64(8 * kDpiOfBench) * 3 * 300); // 300 rows a band: ten bands
    double banded = 0, whole = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        // Flag 0 leaves the banding to the budget set above, while kDrawOneBand asks for the whole
        // page at once on the same object.
        InTurns(round, [&] { return with.Draw(0); }, banded, [&] { return with.Draw(kDrawOneBand); }, whole, ok);
        state.SetIterationTime(banded / round);
    }
    // The budget does not belong to this page, so it is put back to 0 before the benchmarks that
    // run later.
    SetBandBudget(0);
    if (!ok)
        state.SkipWithError("a draw failed");
    state.counters["ratio"] = banded / whole;
}

// The most resident memory over the start while work runs (sampled every 2 ms), and its seconds.
std::pair<qint64, double> PeakOf(const std::function<void()>& work)
{
    // Hands free heap memory back to the system first. Otherwise the work could reuse pages that
    // are already resident, and its peak over the start would come out too small.
    malloc_trim(0);
    return PeakResidentOver(work);
}

// An effect at its defaults (0.16 inch) or at its longest accepted lengths (relative lengths of the
// element's whole larger side) drawn on the page in one band: the most resident memory the drawing
// took over the start (the page's own pixels within it), against the page's bytes, and its seconds.
void PeakOfEffect(benchmark::State& state, const CLSID& clsid, bool longest)
{
    RegisterEngineClasses();
    PageOfBench with;
    // GUID_NULL stands for no effect: the pointer stays empty, and both the lengths and the Add
    // below are passed over.
    ComPtr<IUnknown> effect = clsid == GUID_NULL ? ComPtr<IUnknown>() : MadeForBench<IUnknown>(clsid);
    if (longest && effect) {
        // The effect's kind is found by asking for one interface after another; As gives an empty
        // pointer for one the object lacks, so the first match sets the lengths.
        if (auto bevel = effect.As<IBevelEmbossEffect>()) {
            bevel->put_Units(Parent);
            bevel->put_Size(1);
            bevel->put_Depth(1);
            bevel->put_Soften(1);
        } else if (auto shadow = effect.As<IDropShadowEffect>()) {
            shadow->put_Units(Parent);
            shadow->put_Size(1);
            shadow->put_Spread(1);
            shadow->put_Distance(1);
        } else if (auto outer = effect.As<IOuterGlowEffect>()) {
            outer->put_Units(Parent);
            outer->put_Size(1);
            outer->put_Spread(1);
        } else if (auto inner = effect.As<IInnerGlowEffect>()) {
            inner->put_Units(Parent);
            inner->put_Size(1);
            inner->put_Choke(1);
        } else if (auto outline = effect.As<IOutlineEffect>()) {
            outline->put_Units(Parent);
            outline->put_Size(1);
        }
    }
    if (effect)
        with.element.As<IImageEffectible>()->Add(effect.Get());
    qint64 peak = 0;
    double seconds = 0;
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        // Draw stands before ok on purpose: with the operands swapped, one failure would
        // short-circuit all later draws and PeakOf would measure empty work.
        const auto m = PeakOf([&] { ok = with.Draw(kDrawOneBand) && ok; });
        // Memory is reported as the highest of all rounds, seconds as their mean.
        peak = std::max(peak, m.first);
        seconds += m.second;
        ++round;
        state.SetIterationTime(m.second);
    }
    if (!ok)
        state.SkipWithError("a draw failed");
    const double mb = 1024.0 * 1024.0;
    // 2400 x 3000 x 4 is 28,800,000 bytes, about 27.5 MB. It matches the 32-bit target that Draw
    // allocates.
    const double page = 8.0 * kDpiOfBench * 10 * kDpiOfBench * 4;
    state.counters["page_MB"] = page / mb;
    state.counters["peak_MB"] = double(peak) / mb;
    // The target is allocated inside the measured work, so about 1.0 of this is the page's own
    // pixels and the rest is what the drawing needed besides.
    state.counters["peak_x_page"] = double(peak) / page;
    // The max avoids a division by zero if the loop never ran.
    state.counters["seconds"] = seconds / std::max(round, 1);
}

// The same page without an effect: what the page and its picture take on their own.
void BM_NoEffectPeak(benchmark::State& state) { PeakOfEffect(state, GUID_NULL, false); }
// At its default lengths, to be read against BM_BevelLongestPeak for what the long lengths add.
void BM_BevelPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_BevelEmbossEffect, false); }
void BM_DropShadowLongestPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_DropShadowEffect, true); }
void BM_OuterGlowLongestPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_OuterGlowEffect, true); }
void BM_InnerGlowLongestPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_InnerGlowEffect, true); }
void BM_OutlineLongestPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_OutlineEffect, true); }
void BM_BevelLongestPeak(benchmark::State& state) { PeakOfEffect(state, CLSID_BevelEmbossEffect, true); }

// With UseManualTime the library reports what SetIterationTime was given, so the draws of the
// plain page do not count toward the time shown.
BENCHMARK(BM_DropShadowAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_OuterGlowAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_InnerGlowAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_OutlineAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_BevelEmbossAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
BENCHMARK(BM_DropShadowBandedAgainstOneBand)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();
// One iteration means the peak comes from a single draw on a page that has not been drawn before.
BENCHMARK(BM_NoEffectPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BevelPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_DropShadowLongestPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_OuterGlowLongestPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_InnerGlowLongestPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_OutlineLongestPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_BevelLongestPeak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
