// Keying a 24-megapixel picture with the engine's keyer (a profile through IBitmapKeyProfile)
// against OpenCV doing the same colour-distance matte, backdrop removal and spill suppression on
// the same pixels in one pass over the 8-bit rows, the two alternating in one run on one thread
// each. The picture is the coffee photograph in an ellipse with a soft edge over an unevenly lit
// green backdrop (tests/zorimage/keyedpicture.h).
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

// The same steps as the keyer's first pass, done as OpenCV would be used for them: one pass over
// the 8-bit BGRA rows under cv::parallel_for_, plain backdrop pixels skipped early as the keyer
// skips them.
struct OpenCvKeyTerms {
    float centre[2];
    float t1, t2, t1Squared, t2Squared;
    float bg[3];
    float u[2];
    float limit;
    float shift[3];
    float denominator;
};

cv::Mat OpenCvKey(const cv::Mat& bgra, const OpenCvKeyTerms& t)
{
    cv::Mat out(bgra.size(), CV_8UC4);
    const float inverseSoft = 1.0f / (t.t2 - t.t1);
    cv::parallel_for_(cv::Range(0, bgra.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const cv::Vec4b* in = bgra.ptr<cv::Vec4b>(y);
            cv::Vec4b* line = out.ptr<cv::Vec4b>(y);
            for (int x = 0; x < bgra.cols; ++x) {
                const float b = in[x][0], g = in[x][1], r = in[x][2];
                const float luma = (77.0f * r + 150.0f * g + 29.0f * b) * (1.0f / 256.0f);
                const float inv = 1.0f / (std::max(std::max(r, g), b) + 16.0f);
                const float dx = (b - luma) * inv - t.centre[0], dy = (r - luma) * inv - t.centre[1];
                const float d2 = dx * dx + dy * dy;
                if (d2 <= t.t1Squared) {
                    line[x] = cv::Vec4b(in[x][0], in[x][1], in[x][2], 0);
                    continue;
                }
                float a = 1.0f;
                float f[3] = {r, g, b};
                if (d2 < t.t2Squared) {
                    a = std::min(1.0f, std::max(0.0f, (std::sqrt(d2) - t.t1) * inverseSoft));
                    // The backdrop's share out of an edge pixel.
                    const float keep = 1.0f - a, ia = 1.0f / std::max(a, 1e-3f);
                    for (int i = 0; i < 3; ++i)
                        f[i] = std::min(255.0f, std::max(0.0f, (f[i] - keep * t.bg[i]) * ia));
                }
                // Spill toward the replacement.
                const float yf = (77.0f * f[0] + 150.0f * f[1] + 29.0f * f[2]) * (1.0f / 256.0f);
                const float vf = std::max(std::max(f[0], f[1]), f[2]);
                float k = ((f[2] - yf) * t.u[0] + (f[0] - yf) * t.u[1] - (vf + 16.0f) * t.limit) / t.denominator;
                if (k > 0.0f) {
                    k = std::min(k, 1.0f);
                    for (int i = 0; i < 3; ++i)
                        f[i] = std::min(255.0f, std::max(0.0f, f[i] + k * t.shift[i]));
                }
                line[x] = cv::Vec4b(cv::saturate_cast<uchar>(f[2]), cv::saturate_cast<uchar>(f[1]),
                                    cv::saturate_cast<uchar>(f[0]), cv::saturate_cast<uchar>(a * 255.0f));
            }
        }
    });
    return out;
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
    OpenCvKeyTerms terms{};
    terms.bg[0] = float(qRed(bgColour));
    terms.bg[1] = float(qGreen(bgColour));
    terms.bg[2] = float(qBlue(bgColour));
    const KeyChroma c0 = model.Centre();
    terms.centre[0] = c0.cb;
    terms.centre[1] = c0.cr;
    terms.t1 = model.InnerTolerance();
    terms.t2 = model.OuterTolerance();
    terms.t1Squared = terms.t1 * terms.t1;
    terms.t2Squared = terms.t2 * terms.t2;
    const float m = std::sqrt(c0.cb * c0.cb + c0.cr * c0.cr);
    terms.u[0] = c0.cb / m;
    terms.u[1] = c0.cr / m;
    terms.limit = 0.02f;
    const float s[3] = {127, 127, 127};
    auto along = [&](const float* c) {
        const float y = (77.0f * c[0] + 150.0f * c[1] + 29.0f * c[2]) / 256.0f;
        return (c[2] - y) * terms.u[0] + (c[0] - y) * terms.u[1];
    };
    for (int i = 0; i < 3; ++i)
        terms.shift[i] = s[i] - terms.bg[i];
    terms.denominator = along(terms.bg) - along(s);
    const cv::Mat bgra(picture.composite.height(), picture.composite.width(), CV_8UC4,
                       const_cast<uchar*>(picture.composite.constBits()), size_t(picture.composite.bytesPerLine()));

    // The engine keys on one thread: OpenCV gets the same.
    const int threadsBefore = cv::getNumThreads();
    cv::setNumThreads(1);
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
                    cv::Mat keyed = OpenCvKey(bgra, terms);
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
    cv::setNumThreads(threadsBefore);
}
BENCHMARK(BM_KeyerAgainstOpenCV)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
