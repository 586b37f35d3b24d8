// The designer canvas dragging one item across a design of 200 items shown at 300 pixels per
// inch: each drag step's edit, re-parse and repaint of the item's old and new place against the
// same edit and re-parse with a redraw of the whole canvas, the two taken in turn in the same run.
#include "bench/benchprofile.h"
#include "design/designengine.h"
#include "platform/com/activation.h"
#include "views/controls/imagecompositectrl.h"
#include "views/design/designersettings.h"
#include "zorimage/engine.h"
#include "zorimage/imageinterfaces.h"

#include <QApplication>
#include <chrono>

using namespace zorImage;

namespace {

constexpr int kItems = 200;
constexpr double kWidth = 8, kHeight = 10;
constexpr int kPixelsPerInch = 300;

class QuietUser : public CImageCompositeCtrlUser {
public:
    void OnMouseDown() override {}
    void OnDoubleClick() override {}
    void OnBeginMarquee() override {}
    void OnMarqueeMove() override {}
    void OnFrameDrawn() override {}
    void OnSelectionChanged() override {}
    void OnTrackFrame(VARIANT*, std::int16_t) override {}
    void OnItemsChanged() override {}
    void OnBeginTrack() override {}
    void OnEndTrack() override {}
};

// 200 text elements in a 10 x 20 grid over an 8 x 10 inch page.
ComPtr<IImage> Design()
{
    ComPtr<IImage> page = designengine::Create<IImage>(CLSID_CompositeImage, "canvas_bench", __LINE__);
    const TZorFrameSize size{Inches, kWidth, kHeight, 0};
    page->put_Frame(&size);
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(page.Get()).As<ICompositeImage>();
    for (int i = 0; i < kItems; ++i) {
        ComPtr<IStyledText> text = designengine::Create<IStyledText>(CLSID_TextImage, "canvas_bench", __LINE__);
        const QString words = QStringLiteral("Item %1 of the class").arg(i + 1);
        text->InsertText(reinterpret_cast<const OLECHAR*>(words.utf16()), LONG(words.size()));
        ComPtr<IImage> element = ComPtr<IUnknown>(text.Get()).As<IImage>();
        const TZorFrame frame{Inches, 0.4 + (i % 10) * 0.8, 0.25 + (i / 10) * 0.5, 0.7, 0.4, 0};
        VARIANT key;
        VariantInit(&key);
        TZorPlacement placement;
        composite->Add(key, 0, &frame, &placement, element.Get());
    }
    return page;
}

void BM_CanvasDragRepaintAgainstFullRedraw(benchmark::State& state)
{
    GetDesignerSettings() = DesignerSettings();
    GetDesignerSettings().snapToGrid = false;
    ComPtr<IImage> page = Design();
    QuietUser user;
    CImageCompositeCtrl ctrl(&user);
    // Rulers and margins around a page of 300 pixels per inch.
    const QSize window(int(kWidth * kPixelsPerInch) + 12 + 16, int(kHeight * kPixelsPerInch) + 12 + 16);
    ctrl.CreateEx(0, kCtrlChildVisible, QRect(QPoint(0, 0), window), nullptr, 3021);
    ctrl.show();
    QApplication::processEvents();
    ctrl.SetComposition(page.Get());
    ctrl.repaint();
    if (ctrl.DrawnPixels() == 0)
        state.SkipWithError("the canvas did not paint");
    const QRect c = ctrl.GetLayout().composition;
    const double ppi = c.width() / kWidth;
    // The first item, pressed at its centre, moves a pixel step at a time to the right and back.
    const QPoint start(c.left() + int(0.4 * ppi), c.top() + int(0.25 * ppi));
    ctrl.OnLButtonDown(Qt::NoModifier, start);
    double dragSeconds = 0, fullSeconds = 0;
    long long dragPixels = 0, fullPixels = 0;
    int step = 0, repaints = 0;
    // Both kinds of step make the same engine edit and re-parse (one movement of the drag); they
    // differ only in the repaint: the rectangles the movement touched, or the whole canvas.
    auto move = [&] {
        step = (step + 7) % 1400;
        const int dx = step < 700 ? step : 1400 - step;
        ctrl.OnMouseMove(Qt::NoModifier, start + QPoint(dx, dx / 2));
    };
    for (auto _ : state) {
        const long long before = ctrl.DrawnPixels();
        auto t0 = std::chrono::steady_clock::now();
        move();
        ctrl.repaint();
        auto t1 = std::chrono::steady_clock::now();
        dragPixels += ctrl.DrawnPixels() - before;
        const long long middle = ctrl.DrawnPixels();
        auto t2 = std::chrono::steady_clock::now();
        move();
        // The grid is off and snapping too: this only marks the whole picture for drawing.
        ctrl.RefreshGrid();
        ctrl.repaint();
        auto t3 = std::chrono::steady_clock::now();
        fullPixels += ctrl.DrawnPixels() - middle;
        dragSeconds += std::chrono::duration<double>(t1 - t0).count();
        fullSeconds += std::chrono::duration<double>(t3 - t2).count();
        ++repaints;
    }
    ctrl.OnLButtonUp(Qt::NoModifier, start);
    state.counters["drag_ms"] = dragSeconds * 1000 / repaints;
    state.counters["full_ms"] = fullSeconds * 1000 / repaints;
    state.counters["full_per_drag"] = dragSeconds > 0 ? fullSeconds / dragSeconds : 0;
    state.counters["drag_pixels"] = double(dragPixels) / repaints;
    state.counters["full_pixels"] = double(fullPixels) / repaints;
}
BENCHMARK(BM_CanvasDragRepaintAgainstFullRedraw)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { zorImage::RegisterEngineClasses(); });
}
