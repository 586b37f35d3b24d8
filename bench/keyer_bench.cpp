// Keying a 24-megapixel picture with the engine's keyer (a profile through IBitmapKeyProfile)
// against OpenCV doing the same colour-distance matte, backdrop removal and spill suppression on
// the same pixels, the two alternating in one run. The picture is the coffee photograph in an
// ellipse with a soft edge over an unevenly lit green backdrop (tests/zorimage/keyedpicture.h).
#include "tests/zorimage/keyedpicture.h"

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "zorimage/bitmap.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/engine.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>

namespace {

using namespace zorImage;

std::vector<QRgb> PixelsIn(const QImage& image, const QRect& r)
{
    std::vector<QRgb> out;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            out.push_back(image.pixel(x, y));
    return out;
}

// The same steps as the keyer's first pass, as whole-picture OpenCV operations on floats.
cv::Mat OpenCvKey(const cv::Mat& bgra, const KeyModel& model, const float bg[3], const float u[2], float limit,
                  const float shift[3], float denominator)
{
    cv::Mat f;
    bgra.convertTo(f, CV_32FC4);
    std::vector<cv::Mat> ch;
    cv::split(f, ch); // b, g, r, a
    const cv::Mat& b = ch[0];
    const cv::Mat& g = ch[1];
    const cv::Mat& r = ch[2];
    auto chroma = [](const cv::Mat& rr, const cv::Mat& gg, const cv::Mat& bb, cv::Mat* cb, cv::Mat* cr, cv::Mat* y, cv::Mat* v) {
        *y = rr * (77.0 / 256) + gg * (150.0 / 256) + bb * (29.0 / 256);
        *v = cv::max(cv::max(rr, gg), bb);
        cv::Mat inv;
        cv::divide(1.0, *v + 16.0, inv);
        *cb = (bb - *y).mul(inv);
        *cr = (rr - *y).mul(inv);
    };
    cv::Mat cb, cr, y, v;
    chroma(r, g, b, &cb, &cr, &y, &v);
    const KeyChroma c0 = model.Centre();
    cv::Mat d;
    cv::magnitude(cb - c0.cb, cr - c0.cr, d);
    cv::Mat a = (d - model.InnerTolerance()) * (1.0 / (model.OuterTolerance() - model.InnerTolerance()));
    a = cv::min(cv::max(a, 0.0), 1.0);
    // The backdrop's share out of edge pixels.
    cv::Mat keep = 1.0 - a, inv;
    cv::divide(1.0, cv::max(a, 1e-3), inv);
    cv::Mat fr = (r - keep * bg[0]).mul(inv), fg = (g - keep * bg[1]).mul(inv), fb = (b - keep * bg[2]).mul(inv);
    fr = cv::min(cv::max(fr, 0.0), 255.0);
    fg = cv::min(cv::max(fg, 0.0), 255.0);
    fb = cv::min(cv::max(fb, 0.0), 255.0);
    // Spill toward the replacement.
    cv::Mat yf = fr * (77.0 / 256) + fg * (150.0 / 256) + fb * (29.0 / 256);
    cv::Mat vf = cv::max(cv::max(fr, fg), fb);
    cv::Mat k = ((fb - yf) * u[0] + (fr - yf) * u[1] - (vf + 16.0) * limit) * (1.0 / denominator);
    k = cv::min(cv::max(k, 0.0), 1.0);
    fr = cv::min(cv::max(fr + k * shift[0], 0.0), 255.0);
    fg = cv::min(cv::max(fg + k * shift[1], 0.0), 255.0);
    fb = cv::min(cv::max(fb + k * shift[2], 0.0), 255.0);
    cv::Mat out;
    cv::merge(std::vector<cv::Mat>{fb, fg, fr, a * 255.0}, out);
    cv::Mat bytes;
    out.convertTo(bytes, CV_8UC4);
    return bytes;
}

void BM_KeyerAgainstOpenCV(benchmark::State& state)
{
    RegisterEngineClasses();
    const QImage photo(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/coffee.jpg"));
    const zitest::KeyedPicture picture = zitest::MakeKeyedPicture(photo, qRgb(50, 175, 70), 6000, 4000, 24.0);
    KeyProfile profile;
    SelectBackground(profile, PixelsIn(picture.composite, QRect(10, 10, 100, 100)));
    CleanBackground(profile, PixelsIn(picture.composite, QRect(5900, 20, 80, 3900)));
    CleanBackground(profile, PixelsIn(picture.composite, QRect(10, 3900, 200, 80)));
    CleanForeground(profile, PixelsIn(picture.composite, QRect(2900, 1900, 200, 200)));
    const BStr text(FormatKeyProfile(profile));
    const KeyModel model(profile, 0x7F7F7F);
    // The model's spill terms, worked out as the keyer does for a solid mid grey.
    const QRgb bgColour = model.BackgroundColour();
    const float bg[3] = {float(qRed(bgColour)), float(qGreen(bgColour)), float(qBlue(bgColour))};
    const KeyChroma c0 = model.Centre();
    const float m = std::sqrt(c0.cb * c0.cb + c0.cr * c0.cr);
    const float u[2] = {c0.cb / m, c0.cr / m};
    const float s[3] = {127, 127, 127};
    auto along = [&](const float* c) {
        const float y = (77.0f * c[0] + 150.0f * c[1] + 29.0f * c[2]) / 256.0f;
        return (c[2] - y) * u[0] + (c[0] - y) * u[1];
    };
    const float shift[3] = {s[0] - bg[0], s[1] - bg[1], s[2] - bg[2]};
    const float denominator = along(bg) - along(s);
    const cv::Mat bgra(picture.composite.height(), picture.composite.width(), CV_8UC4,
                       const_cast<uchar*>(picture.composite.constBits()), size_t(picture.composite.bytesPerLine()));

    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double ours = 0, cv = 0;
        for (int turn = 0; turn < 2; ++turn) {
            for (int side = 0; side < 2; ++side) {
                // Alternating which side goes first.
                if ((side + turn) % 2 == 0) {
                    ComPtr<Bitmap> bitmap = MakeCom<Bitmap>();
                    bitmap->SetPixels(picture.composite);
                    const auto start = Clock::now();
                    if (FAILED(bitmap->KeyWithProfile(text.Get())))
                        state.SkipWithError("the engine refused the profile");
                    ours += std::chrono::duration<double>(Clock::now() - start).count();
                    benchmark::DoNotOptimize(bitmap->Pixels().constBits());
                } else {
                    const auto start = Clock::now();
                    cv::Mat keyed = OpenCvKey(bgra, model, bg, u, 0.02f, shift, denominator);
                    cv += std::chrono::duration<double>(Clock::now() - start).count();
                    benchmark::DoNotOptimize(keyed.data);
                }
            }
        }
        state.SetIterationTime(ours + cv);
        state.counters["engine_s"] = ours / 2;
        state.counters["opencv_s"] = cv / 2;
        state.counters["ratio_engine_to_opencv"] = ours / cv;
        state.counters["opencv_threads"] = cv::getNumThreads();
    }
}
BENCHMARK(BM_KeyerAgainstOpenCV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
