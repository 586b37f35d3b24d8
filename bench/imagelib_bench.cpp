// The column-names image at 300 dpi: fitting a 40 x 30 grid of names into an 8 x 10 inch
// frame and drawing it, in turns with QPainter drawing the same runs; and a 10,000 x 10,000 pixel
// draw of it in bands within the memory budget, in turns with one QPainter draw of the same runs
// unbanded. Each pair prints its ratio.
// Peak memory (the process's largest resident size so far) is reported after each.
#include "benchprofile.h"

#include "imagelib/imagecolumnnames.h"
#include "imagelib/textmeasure.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

using namespace zorImage;
using imagelib::CColumnNames;
using imagelib::CZorColumnNamesImage;

namespace {

constexpr int kDpi = 300;

void FillGrid(CColumnNames& names)
{
    for (int c = 0; c < 40; ++c) {
        const int column = names.AddColumn(QStringLiteral("Class %1").arg(c + 1));
        for (int n = 0; n < 30; ++n)
            names.AddName(column, QStringLiteral("Pupil %1-%2").arg(c + 1).arg(n + 1));
    }
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct Target {
    QImage picture;
    HBITMAP bitmap;
    HDC dc;
    Target(int w, int h) : picture(w, h, QImage::Format_RGB32)
    {
        picture.fill(Qt::white);
        bitmap = CreateBitmapOverImage(&picture);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
    ~Target()
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

void BM_ColumnNamesFit(benchmark::State& state)
{
    Target measuring(8, 8);
    int passes = 0;
    for (auto _ : state) {
        CColumnNames names;
        FillGrid(names);
        benchmark::DoNotOptimize(names.Fit(false, measuring.dc, 8 * 72, 10 * 72));
        passes = names.LayoutPasses();
    }
    state.counters["passes"] = passes;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ColumnNamesFit)->Unit(benchmark::kMillisecond);

// The baseline: QPainter drawing the laid-out runs (already fitted) at their positions.
void DrawRunsWithQPainter(QImage& picture, const CColumnNames& names, double scale)
{
    QPainter painter(&picture);
    QFont heading(QStringLiteral("Liberation Serif")), text(QStringLiteral("Liberation Serif"));
    heading.setPixelSize(std::max(1, int(names.FittedHeadingSize() * scale / 72.0 * kDpi)));
    text.setPixelSize(std::max(1, int(names.FittedNamesSize() * scale / 72.0 * kDpi)));
    const double toPixels = scale * kDpi / 7200.0;
    painter.setFont(heading);
    for (const auto& run : names.HeadingRuns())
        painter.drawText(QPointF(run.x * toPixels, run.y * toPixels + heading.pixelSize()), run.text);
    painter.setFont(text);
    for (const auto& run : names.NameRuns())
        painter.drawText(QPointF(run.x * toPixels, run.y * toPixels + text.pixelSize()), run.text);
}

// The item's drawing and QPainter's in turns, the item's time the iteration's; a failed draw
// skips the benchmark.
template <typename Item, typename Painter>
void DrawInTurns(benchmark::State& state, const Item& drawItem, double& item, const Painter& drawQt, double& painter)
{
    bool ok = true;
    int round = 0;
    for (auto _ : state) {
        InTurns(round, drawItem, item, drawQt, painter, ok);
        state.SetIterationTime(item / round);
    }
    if (!ok)
        state.SkipWithError("a draw failed");
}

// Fit and draw onto an 8 x 10 inch page at 300 dpi, in turns with QPainter drawing the same runs
// (fitted beforehand, untimed) onto the same page; "ratio" is the item's time over QPainter's.
void BM_ColumnNamesDrawAgainstQPainter(benchmark::State& state)
{
    RegisterEngineClasses();
    Target measuring(8, 8);
    CColumnNames fitted;
    FillGrid(fitted);
    fitted.Fit(false, measuring.dc, 8 * 72, 10 * 72);
    const auto drawItem = [] {
        auto names = MakeCom<CZorColumnNamesImage>();
        FillGrid(names->Names());
        Target page(8 * kDpi, 10 * kDpi);
        const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 8, 10, RECT{0, 0, 8 * kDpi, 10 * kDpi}, kDpi, kDpi);
        const TZorFrame frame{Inches, 4, 5, 8, 10, 0};
        return SUCCEEDED(names->Draw(page.dc, &context, &frame, nullptr, 0));
    };
    const auto drawQt = [&] {
        Target page(8 * kDpi, 10 * kDpi);
        DrawRunsWithQPainter(page.picture, fitted, 1.0);
        benchmark::DoNotOptimize(page.picture.bits());
        return true;
    };
    double item = 0, painter = 0;
    DrawInTurns(state, drawItem, item, drawQt, painter);
    state.counters["ratio"] = item / painter;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_ColumnNamesDrawAgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

// 10,000 pixels square at 300 dpi: 33.3 inches. Bands when the item carries a layer effect
// would need offscreen copies; here every band is offscreen (always layered), within the budget.
// In turns with QPainter drawing the same fitted runs unbanded onto the same page.
void BM_BandedDraw10000AgainstQPainter(benchmark::State& state)
{
    RegisterEngineClasses();
    const int side = 10000;
    const double inches = double(side) / kDpi;
    auto names = MakeCom<CZorColumnNamesImage>();
    FillGrid(names->Names());
    Target measuring(8, 8);
    CColumnNames fitted;
    FillGrid(fitted);
    fitted.Fit(false, measuring.dc, float(inches * 72), float(inches * 72));
    Target page(side, side);
    const auto drawItem = [&] {
        page.picture.fill(Qt::white);
        const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, inches, inches, RECT{0, 0, side, side}, kDpi, kDpi);
        const TZorFrame frame{Inches, inches / 2, inches / 2, inches, inches, 0};
        return SUCCEEDED(names->Draw(page.dc, &context, &frame, nullptr, kDrawLayered));
    };
    const auto drawQt = [&] {
        page.picture.fill(Qt::white);
        DrawRunsWithQPainter(page.picture, fitted, 1.0);
        benchmark::DoNotOptimize(page.picture.bits());
        return true;
    };
    double item = 0, painter = 0;
    DrawInTurns(state, drawItem, item, drawQt, painter);
    state.counters["bands"] = int((qint64(side) * side * 3 + BandBudget() - 1) / BandBudget());
    state.counters["budget_MB"] = BandBudget() / 1e6;
    state.counters["ratio"] = item / painter;
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_BandedDraw10000AgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(4)->UseManualTime();

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
