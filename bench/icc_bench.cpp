// LittleCMS through IccTransform: a 24-megapixel RGB image on a pooled transform, and the cost of
// building the first transform of a profile pair.
#include "core/colorspace.h"
#include "core/icctransform.h"

#include <benchmark/benchmark.h>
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

void BM_Transform24MpCached(benchmark::State& state)
{
    const std::vector<unsigned char> in = Image();
    std::vector<unsigned char> out(in.size());
    IccTransform transform(Source(), Destination(), 0);
    transform.apply(in.data(), out.data(), 1); // built once, outside the timing
    for (auto _ : state) {
        transform.apply(in.data(), out.data(), kPixels);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kPixels));
}
BENCHMARK(BM_Transform24MpCached)->Unit(benchmark::kMillisecond);

// Every iteration empties the pool, so each transform is built from the two profiles again.
void BM_FirstTransformUncached(benchmark::State& state)
{
    const unsigned char in[3] = {10, 20, 30};
    unsigned char out[3];
    for (auto _ : state) {
        IccTransform::clearPool();
        IccTransform transform(Source(), Destination(), 0);
        transform.apply(in, out, 1);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_FirstTransformUncached)->Unit(benchmark::kMicrosecond);

// The baseline of the first benchmark: a plain copy of the same image.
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
