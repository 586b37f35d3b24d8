// Object-key maps at job scale: 100,000 inserts and finds, beside a map keyed by the same texts as
// QString (the same work without the key order of object keys), an integer map and a plain copy.
#include "model/objectid.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int kKeys = 100000;

// The keys a job holds: mostly numbers of the database back end, some text keys of job files.
const std::vector<CObjectID>& Keys()
{
    static const std::vector<CObjectID> keys = [] {
        std::vector<CObjectID> out;
        out.reserve(kKeys);
        for (int i = 0; i < kKeys; ++i) {
            const int scrambled = int((std::uint32_t(i) * 2654435761u) % 1000000007u);
            out.emplace_back(i % 5 == 0 ? QStringLiteral("SUBJ-%1").arg(scrambled) : QString::number(scrambled));
        }
        return out;
    }();
    return keys;
}

const std::vector<QString>& Texts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> out;
        out.reserve(kKeys);
        for (const CObjectID& key : Keys())
            out.push_back(key.Text());
        return out;
    }();
    return texts;
}

const std::vector<int>& Ints()
{
    static const std::vector<int> ints = [] {
        std::vector<int> out;
        for (int i = 0; i < kKeys; ++i)
            out.push_back(int((std::uint32_t(i) * 2654435761u) % 1000000007u));
        return out;
    }();
    return ints;
}

template <typename Map, typename Key> void InsertAndFind(benchmark::State& state, const std::vector<Key>& keys)
{
    for (auto _ : state) {
        Map map;
        for (std::size_t i = 0; i < keys.size(); ++i)
            map.emplace(keys[i], int(i));
        long found = 0;
        for (const Key& key : keys)
            found += map.find(key) != map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(keys.size()) * 2);
}

void BM_ObjectIDKeyOrderMap(benchmark::State& state) { InsertAndFind<std::map<CObjectID, int>>(state, Keys()); }
void BM_ObjectIDCollectionMap(benchmark::State& state) { InsertAndFind<ObjectIDMap<int>>(state, Keys()); }
void BM_QStringMapBaseline(benchmark::State& state) { InsertAndFind<std::map<QString, int>>(state, Texts()); }
void BM_IntMapFloor(benchmark::State& state) { InsertAndFind<std::map<int, int>>(state, Ints()); }

// The bytes of the keys' texts, copied once: the floor of any work over them.
void BM_MemcpyBaseline(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (const CObjectID& key : Keys())
        bytes += std::size_t(key.GetLength()) * 2;
    std::vector<char> source(bytes, 'x'), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes));
}

} // namespace

BENCHMARK(BM_ObjectIDKeyOrderMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectIDCollectionMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QStringMapBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntMapFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
