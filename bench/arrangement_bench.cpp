// The composite arrangement engine: 1,200 members (on a 40 x 30 in page, and as a grid of 40 x 30
// blocks) and 60 members searched on the worker, and store hits of the same inputs, which the
// search figures are read against.
#include "benchprofile.h"

#include "output/composites/compositearrangement.h"

#include <QCoreApplication>

namespace {

using namespace zorImage;

class MemoryCache : public CompositeArrangement::CACHE {
public:
    QString Get(const QString& key) override
    {
        const auto it = texts.find(key);
        return it == texts.end() ? QString() : it->second;
    }
    void Put(const QString& key, const QString& text) override { texts.emplace(key, text); }
    std::map<QString, QString> texts;
};

// A 40 x 30 in page: one large area with an obstacle and a board, and two side areas.
CompositeArrangement::INPUT Page()
{
    CompositeArrangement::INPUT input;
    CompositeArrangement::PART_SPEC main;
    main.frame = {Inches, 20, 13, 36, 24, 0};
    main.obstacles.push_back({Inches, 20, 24, 8, 3, 0});
    main.boardPlace = 1;
    input.parts.push_back(main);
    CompositeArrangement::PART_SPEC side;
    side.frame = {Inches, 5, 28, 8, 3, 0};
    input.parts.push_back(side);
    side.frame.cx = 35;
    input.parts.push_back(side);
    return input;
}

// One area that takes exactly 40 columns and 30 rows of square blocks.
CompositeArrangement::INPUT Grid()
{
    CompositeArrangement::INPUT input;
    CompositeArrangement::PART_SPEC area;
    area.frame = {Inches, 20, 15, 40, 30, 0};
    input.parts.push_back(area);
    return input;
}

void Arrange(benchmark::State& state, int count, CompositeArrangement::CACHE* cache,
             const CompositeArrangement::INPUT& input = Page(), const TZorFrameSize& block = {Inches, 4, 5, 0})
{
    for (auto _ : state) {
        CompositeArrangement arrangement(cache);
        arrangement.Start(input, block, count, 0, 0, 0, {Inches, 3, 1, 0});
        arrangement.Wait();
        if (!arrangement.Succeeded()) {
            state.SkipWithError(arrangement.GetMessage().toUtf8().constData());
            break;
        }
        benchmark::DoNotOptimize(arrangement.GetResults().size());
    }
}

void BM_StoreHit1200(benchmark::State& state)
{
    MemoryCache cache;
    {
        CompositeArrangement first(&cache);
        first.Start(Page(), {Inches, 4, 5, 0}, 1200, 0, 0, 0, {Inches, 3, 1, 0});
        first.Wait();
    }
    Arrange(state, 1200, &cache);
}
BENCHMARK(BM_StoreHit1200)->Unit(benchmark::kMillisecond);

void BM_Arrange1200(benchmark::State& state)
{
    Arrange(state, 1200, nullptr);
}
BENCHMARK(BM_Arrange1200)->Unit(benchmark::kMillisecond);

void BM_Arrange60(benchmark::State& state)
{
    Arrange(state, 60, nullptr);
}
BENCHMARK(BM_Arrange60)->Unit(benchmark::kMillisecond);

void BM_StoreHit60(benchmark::State& state)
{
    MemoryCache cache;
    {
        CompositeArrangement first(&cache);
        first.Start(Page(), {Inches, 4, 5, 0}, 60, 0, 0, 0, {Inches, 3, 1, 0});
        first.Wait();
    }
    Arrange(state, 60, &cache);
}
BENCHMARK(BM_StoreHit60)->Unit(benchmark::kMillisecond);

// 1,200 members as a grid of 40 x 30 blocks.
void BM_Arrange1200Grid40x30(benchmark::State& state)
{
    Arrange(state, 1200, nullptr, Grid(), {Inches, 1, 1, 0});
}
BENCHMARK(BM_Arrange1200Grid40x30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
