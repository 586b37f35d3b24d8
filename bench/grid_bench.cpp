// The grid at the sizes of a lab's order and queue lists: filling 30,000 cells, and sorting
// 10,000 rows by a text column, beside sorting the same texts in a std::vector; and rows added one
// at a time at the end, shown and drawing, as a view adds an import's subjects (the time a row
// should not grow with the rows before it).
#include "bench/benchprofile.h"
#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 3; // 30,000 cells

// Surnames with a subject number, shuffled the same way in every run.
std::vector<QString> Names()
{
    static const char* const last[] = {"Smith", "Jones", "Brown", "Taylor", "Wilson", "Davies", "Evans", "Thomas",
                                       "Roberts", "Johnson", "Walker", "Wright", "Thompson", "White", "Hughes"};
    std::vector<QString> names;
    names.reserve(kRows);
    std::mt19937 random(42);
    for (int i = 0; i < kRows; ++i)
        names.push_back(QStringLiteral("%1, %2").arg(QString::fromLatin1(last[random() % 15])).arg(random() % 100000));
    return names;
}

void Fill(CGridCtrl& grid, const std::vector<QString>& names)
{
    grid.SetRedraw(false);
    grid.SetColumnCount(kColumns);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
        grid.SetItemText(row, 0, names[row - 1]);
        grid.SetItemText(row, 1, QString::number(row));
        grid.SetItemText(row, 2, QStringLiteral("Pack %1").arg(row % 40));
    }
}

void BM_GridFill30000Cells(benchmark::State& state)
{
    const std::vector<QString> names = Names();
    for (auto _ : state) {
        CGridCtrl grid;
        Fill(grid, names);
        benchmark::DoNotOptimize(grid.GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_GridFill30000Cells)->Unit(benchmark::kMillisecond);

void BM_GridSort10000RowsByText(benchmark::State& state)
{
    const std::vector<QString> names = Names();
    CGridCtrl grid;
    Fill(grid, names);
    for (auto _ : state) {
        state.PauseTiming();
        for (int row = 1; row <= kRows; ++row)
            grid.SetItemText(row, 0, names[row - 1]);
        state.ResumeTiming();
        grid.SortByColumn(0, true);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_GridSort10000RowsByText)->Unit(benchmark::kMillisecond);

void BM_GridAppendRowsOneByOne(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        CGridCtrl grid;
        grid.resize(300, 400);
        grid.SetColumnCount(1);
        grid.SetFixedRowCount(0);
        grid.show();
        for (int row = 0; row < rows; ++row) {
            const int at = grid.InsertRow(QString(), -1);
            grid.SetRowData(at, Variant(LONG(row)));
        }
        benchmark::DoNotOptimize(grid.GetVirtualHeight());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridAppendRowsOneByOne)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: the same texts, upper-cased and compared by the same collation, in a vector.
void BM_VectorSort10000Texts(benchmark::State& state)
{
    const std::vector<QString> names = Names();
    for (auto _ : state) {
        std::vector<QString> texts = names;
        std::stable_sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
            return CGridCtrl::CompareTexts(a.toUpper(), b.toUpper(), false) < 0;
        });
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_VectorSort10000Texts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
