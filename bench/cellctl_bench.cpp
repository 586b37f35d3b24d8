// The cell list at the size of a large job's thumbnails: 10,000 cells appended one by one, the
// cost of the first 1,000 appends beside the last 1,000, and the same records appended to a plain
// QVector as the baseline.
#include "bench/benchprofile.h"
#include "views/controls/ownercellctl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVector>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCells = 10000;
constexpr int kMeasured = 1000;

Variant Int(int v)
{
    Variant out;
    out.vt = VT_INT;
    out.intVal = v;
    return out;
}

// The record a cell holds: its key, its data and its value.
struct Record {
    int key = 0;
    void* data = nullptr;
    Variant value;
};

// Appends to a list that already holds `before` cells; only the measured appends are timed. The
// list is a window of the thumbnail lists' kind (postponed drawing, multiple selection, shown).
void AppendCells(benchmark::State& state, int before)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<COwnerCellCtl>(4, 3, COwnerCellCtl::PostponedDrawing | COwnerCellCtl::MultipleSelection, nullptr);
        list->SetStyle(WS_VSCROLL);
        list->resize(400, 300);
        list->show();
        for (int i = 0; i < before; ++i)
            list->InsertCell(COwnerCellCtl::CellRef::Index(i), reinterpret_cast<void*>(std::intptr_t(i)), Int(i));
        list->SetSelected(COwnerCellCtl::CellRef::Index(0), true);
        state.ResumeTiming();
        for (int i = before; i < before + kMeasured; ++i)
            list->InsertCell(COwnerCellCtl::CellRef::Index(i), reinterpret_cast<void*>(std::intptr_t(i)), Int(i));
        benchmark::DoNotOptimize(list->GetCellCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMeasured);
}

void AppendRecords(benchmark::State& state, int before)
{
    for (auto _ : state) {
        state.PauseTiming();
        QVector<Record> records;
        for (int i = 0; i < before; ++i)
            records.append(Record{i + 1, reinterpret_cast<void*>(std::intptr_t(i)), Int(i)});
        state.ResumeTiming();
        for (int i = before; i < before + kMeasured; ++i)
            records.append(Record{i + 1, reinterpret_cast<void*>(std::intptr_t(i)), Int(i)});
        benchmark::DoNotOptimize(records.data());
        state.PauseTiming();
        records.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMeasured);
}

void BM_CellListAppendFirst1000(benchmark::State& state) { AppendCells(state, 0); }
void BM_CellListAppendLast1000(benchmark::State& state) { AppendCells(state, kCells - kMeasured); }
void BM_QVectorAppendFirst1000(benchmark::State& state) { AppendRecords(state, 0); }
void BM_QVectorAppendLast1000(benchmark::State& state) { AppendRecords(state, kCells - kMeasured); }
BENCHMARK(BM_CellListAppendFirst1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellListAppendLast1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QVectorAppendFirst1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QVectorAppendLast1000)->Unit(benchmark::kMicrosecond);

// All 10,000 appends of one list, for the whole fill's time.
void BM_CellListAppend10000(benchmark::State& state)
{
    for (auto _ : state) {
        COwnerCellCtl list(4, 3, COwnerCellCtl::PostponedDrawing, nullptr);
        list.SetStyle(WS_VSCROLL);
        list.resize(400, 300);
        for (int i = 0; i < kCells; ++i)
            list.InsertCell(COwnerCellCtl::CellRef::Index(i), nullptr, Int(i));
        benchmark::DoNotOptimize(list.GetCellCount());
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_CellListAppend10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
