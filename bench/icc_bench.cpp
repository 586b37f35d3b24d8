// LittleCMS through IccTransform: a 24-megapixel RGB image on a pooled transform, in turns with
// LittleCMS called directly for the same transform (same profiles, intent, flags and bytes; the
// outputs must be equal), and the cost of building the first transform of a profile pair against
// building it with LittleCMS alone.
#include "bench/benchprofile.h"
#include "core/colorspace.h"
#include "core/icctransform.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <vector>

namespace {

constexpr std::size_t kPixels = 6000 * 4000;

const IccProfile& Source()
{
    static const IccProfile p = ColorSpace::FromStandard(2)->GetHandle(0)->profile; // Adobe RGB (1998)
    return p;
}

const IccProfile& Destination()
{
    static const IccProfile p = IccProfile::sRGB();
    return p;
}

std::vector<unsigned char> Image()
{
    std::vector<unsigned char> image(kPixels * 3);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    return image;
}

// The transform IccTransform builds, made with LittleCMS alone.
cmsHTRANSFORM DirectTransform()
{
    return cmsCreateTransform(Source().handle(), TYPE_RGB_8, Destination().handle(), TYPE_RGB_8, INTENT_PERCEPTUAL,
                              cmsFLAGS_NOCACHE);
}

void BM_Transform24MpAgainstLittleCms(benchmark::State& state)
{
    const std::vector<unsigned char> in = Image();
    std::vector<unsigned char> out(in.size()), direct(in.size());
    IccTransform transform(Source(), Destination(), 0);
    transform.apply(in.data(), out.data(), 1); // built once, outside the timing
    cmsHTRANSFORM lcms = DirectTransform();
    double ours = 0, theirs = 0;
    bool ok = lcms != nullptr;
    int round = 0;
    const auto viaClass = [&] { return transform.apply(in.data(), out.data(), kPixels); };
    const auto viaLcms = [&] {
        cmsDoTransform(lcms, in.data(), direct.data(), cmsUInt32Number(kPixels));
        return true;
    };
    for (auto _ : state) {
        if (!ok)
            break;
        InTurns(round, viaClass, ours, viaLcms, theirs, ok);
        state.SetIterationTime(ours / round);
    }
    if (lcms)
        cmsDeleteTransform(lcms);
    if (!ok || out != direct) {
        state.SkipWithError("the transforms differ or failed");
        return;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels));
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_Transform24MpAgainstLittleCms)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

// Every round empties the pool, so each transform is built from the two profiles again; in turns
// with LittleCMS building the same transform.
void BM_FirstTransformAgainstLittleCms(benchmark::State& state)
{
    const unsigned char in[3] = {10, 20, 30};
    unsigned char out[3], direct[3];
    double ours = 0, theirs = 0;
    bool ok = true;
    int round = 0;
    const auto viaClass = [&] {
        IccTransform::clearPool();
        IccTransform transform(Source(), Destination(), 0);
        return transform.apply(in, out, 1);
    };
    const auto viaLcms = [&] {
        cmsHTRANSFORM lcms = DirectTransform();
        if (!lcms)
            return false;
        cmsDoTransform(lcms, in, direct, 1);
        cmsDeleteTransform(lcms);
        return true;
    };
    for (auto _ : state) {
        InTurns(round, viaClass, ours, viaLcms, theirs, ok);
        state.SetIterationTime(ours / round);
    }
    if (!ok || std::equal(out, out + 3, direct) == false) {
        state.SkipWithError("the transforms differ or failed");
        return;
    }
    state.counters["ratio"] = theirs / ours;
}
BENCHMARK(BM_FirstTransformAgainstLittleCms)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();

// The floor of the first benchmark: a plain copy of the same image.
void BM_Copy24Mp(benchmark::State& state)
{
    const std::vector<unsigned char> in = Image();
    std::vector<unsigned char> out(in.size());
    for (auto _ : state) {
        std::copy(in.begin(), in.end(), out.begin());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Copy24Mp)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
