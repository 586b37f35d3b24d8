// A text block of a page (4 x 3 inches, wrapped, 12 points) laid out and drawn at 300 dpi by the
// engine's text item, fixed and fitted to its frame, beside QPainter drawing the same text.
#include "bench/benchprofile.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"
#include "zorimage/textimage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zorImage;

namespace {

// The page comes to 1200 x 900 pixels, 4 and 3 inches at 300 dots each. The engine's runs and Qt's
// both size their image from these constants, which keeps their times comparable.
constexpr double kDpi = 300;
constexpr double kWidth = 4, kHeight = 3; // inches

QString BlockText()
{
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("Spring portraits of the Sunny Vale Elementary School, class %1: retakes are on Monday "
                               "the third, in the gym, from nine to twelve. ").arg(i + 1);
    return text;
}

// Makes the item in COM's steps: created as IUnknown, brought to its running state by OleRun, and
// only then asked for ITextImage4. The class has to be registered before that, which is the job of
// main's callback.
ComPtr<ITextImage4> NewText(bool fit)
{
    ComPtr<IUnknown> unknown;
    CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    OleRun(unknown.Get());
    ComPtr<ITextImage4> text = unknown.As<ITextImage4>();
    text->put_Text(BStr(BlockText()).Get());
    TZorCharFormat face;
    face.mask = CFM_FACE;
    const char16_t name[] = u"Times New Roman";
    // std::end lies behind the array's closing zero, so the copy terminates the name as well.
    std::copy(std::begin(name), std::end(name), face.face);
    text->SetCharFormat(0, -1, &face);
    text->PutWrap(3);
    text->put_FitToFrame(fit ? VARIANT_TRUE : VARIANT_FALSE);
    // 12 / 72 is 0.1667 inch, 50 pixels at 300 dpi; times 1.15 the cell is 0.1917 inch, 57.5
    // pixels. QtTextBlock300 sets the same em of 50 pixels directly.
    text->PutSizeUnits(Inches, 12.0 / 72 * 1.15); // 12 points of em: the cell is about 1.15 em
    text->PutVerticalAlignment(AlignTop);
    return text;
}

// Item, context and frame are made once, outside the clock. A timed pass clears the page, sets up
// bitmap and device context, draws, and takes both down again.
void EngineDraw(benchmark::State& state, bool fit)
{
    ComPtr<ITextImage4> text = NewText(fit);
    ComPtr<IImage> image = text.As<IImage>();
    QImage page(int(kWidth * kDpi), int(kHeight * kDpi), QImage::Format_RGB32);
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, kWidth, kHeight, RECT{0, 0, page.width(), page.height()}, kDpi, kDpi);
    const TZorFrame frame{Inches, kWidth / 2, kHeight / 2, kWidth, kHeight, 0};
    for (auto _ : state) {
        page.fill(Qt::white);
        HBITMAP bitmap = CreateBitmapOverImage(&page);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        if (FAILED(image->Draw(dc, &context, &frame, nullptr, kDrawOneBand)))
            state.SkipWithError("the text item did not draw");
        // The context goes first, since GDI does not delete a bitmap that is still selected into
        // one. A failed draw comes through here too: SkipWithError does not leave the pass.
        DeleteDC(dc);
        DeleteObject(bitmap);
        benchmark::DoNotOptimize(page.constBits());
    }
}

void EngineTextBlock300(benchmark::State& state) { EngineDraw(state, false); }
void EngineFittedTextBlock300(benchmark::State& state) { EngineDraw(state, true); }

void QtTextBlock300(benchmark::State& state)
{
    const QString text = BlockText();
    QImage page(int(kWidth * kDpi), int(kHeight * kDpi), QImage::Format_RGB32);
    // Metric-compatible with Times New Roman, so both sides wrap text of about the same width.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(int(12.0 / 72 * kDpi));
    font.setHintingPreference(QFont::PreferNoHinting);
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, page.width(), page.height()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        p.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}

} // namespace

BENCHMARK(EngineTextBlock300)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineFittedTextBlock300)->Unit(benchmark::kMillisecond);
BENCHMARK(QtTextBlock300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks<QGuiApplication>(argc, argv, [] { RegisterEngineClasses(); });
}
