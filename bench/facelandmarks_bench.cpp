// What the landmarks and the false-face guard cost: per face, the second detector's look at the
// box and the 68-point fit, against the engine's whole capture of the same photographs, the two
// alternating photograph by photograph in one run (tests/data/faces); and the capture with the
// cascade's turned passes beside the upright cascade alone.
#include "faces/faceagreement.h"
#include "faces/faceengine.h"
#include "faces/facelandmarks68.h"

#include <QDir>
#include <QImage>
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

// Times parts of the face engine on photographs loaded into memory beforehand, so no file reading
// or decoding is measured. Each picture is held as packed RGB for the capturer and as grey for the
// guard and the landmark fit. One benchmark sets guard and fit against a whole capture, the other
// sets a capture with turned passes against one without. Both swap the order of their two sides
// from one step to the next, add up their own clock readings, and pass the sum on as manual time.
struct BenchPicture {
    std::vector<unsigned char> rgb;
    cv::Mat grey;
    int width = 0, height = 0;
};

BenchPicture LoadPicture(const char* name)
{
    const QImage image =
        QImage(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/") + QLatin1String(name)).convertToFormat(QImage::Format_RGB888);
    BenchPicture p;
    p.width = image.width();
    p.height = image.height();
    p.rgb.resize(std::size_t(p.width) * std::size_t(p.height) * 3);
    // Rows are copied one by one because QImage pads each line to a multiple of four bytes: a
    // width of 121 has 363 bytes of pixels in a line of 364. The matrix below is given no row step
    // and so expects rows without gaps.
    for (int y = 0; y < p.height; ++y)
        std::copy_n(image.constScanLine(y), std::size_t(p.width) * 3, p.rgb.begin() + std::ptrdiff_t(y) * p.width * 3);
    // The unnamed matrix only borrows p.rgb, while cvtColor allocates separate memory for p.grey,
    // so the grey picture does not depend on the RGB buffer.
    cv::cvtColor(cv::Mat(p.height, p.width, CV_8UC3, p.rgb.data()), p.grey, cv::COLOR_RGB2GRAY);
    return p;
}

int Rounds()
{
    // An unset variable gives 50 rounds. A set one is raised to at least 2, so that both orders of
    // the two sides occur; text that is not a number reads as 0 and also gives 2.
    const char* set = std::getenv("ORVANTA_LANDMARKS_BENCH_ROUNDS");
    return set ? std::max(2, std::atoi(set)) : 50;
}

// The engine's capturer, or none with the benchmark skipped and the reason given.
std::shared_ptr<FaceEngineCapturer> CapturerOrSkip(benchmark::State& state)
{
    // A null capturer and a thrown exception end the same way, with the benchmark skipped and
    // nullptr returned, so callers need only test the pointer.
    try {
        if (std::shared_ptr<FaceEngineCapturer> capturer = CreateCapturer())
            return capturer;
        state.SkipWithError("no capturer");
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    return nullptr;
}

void BM_LandmarksAndGuardAgainstCapture(benchmark::State& state)
{
    const std::shared_ptr<FaceEngineCapturer> capturer = CapturerOrSkip(state);
    if (!capturer)
        return;
    // The smallest face size is set before the untimed capture below, so the boxes and the timed
    // captures rest on the same setting.
    capturer->setParameter("min_size", 30);
    const FaceEngineServicePtr service = GetFaceEngineService();
    std::vector<BenchPicture> pictures;
    for (const char* name : {"astronaut.jpg", "basketball1.jpg", "basketball2.jpg", "messi5.jpg"})
        pictures.push_back(LoadPicture(name));
    // The boxes are found once, outside the timing, and boxes[n] belongs to pictures[n]. Guard and
    // fit then work on the same faces in every round, and no capture time leaks into theirs.
    std::vector<std::vector<QRect>> boxes;
    for (const BenchPicture& p : pictures) {
        boxes.emplace_back();
        for (const FaceEngineSample& sample : capturer->capture(p.rgb.data(), p.width, p.height))
            boxes.back().push_back(sample.rect);
    }
    const int rounds = Rounds();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double capture = 0, guard = 0, fit = 0;
        std::size_t faces = 0, confirmed = 0;
        for (int i = 0; i < rounds; ++i) {
            // The rounds walk through the four pictures in a circle, so round 5 uses picture 1.
            const std::size_t n = std::size_t(i) % pictures.size();
            const BenchPicture& p = pictures[n];
            // Alternating which side goes first, so neither always finds the caches warm.
            for (int side = 0; side < 2; ++side) {
                // In even rounds side 0 is the capture and side 1 the guard and fit; in odd rounds
                // it is the other way round.
                if ((side == 0) == (i % 2 == 0)) {
                    const auto start = Clock::now();
                    benchmark::DoNotOptimize(capturer->capture(p.rgb.data(), p.width, p.height));
                    capture += std::chrono::duration<double>(Clock::now() - start).count();
                    continue;
                }
                for (const QRect& box : boxes[n]) {
                    const auto start = Clock::now();
                    // A null rectangle means the second detector did not confirm the box. The fit
                    // then uses the engine's own box, so every face is fitted and the fit's time
                    // is averaged over all of them, confirmed or not.
                    const QRect other = service->agreement->Confirm(p.grey, box);
                    // One reading ends the guard's time and starts the fit's, so nothing between
                    // the two is lost or counted twice.
                    const auto middle = Clock::now();
                    benchmark::DoNotOptimize(service->landmarks->Fit(p.grey, other.isNull() ? box : other));
                    guard += std::chrono::duration<double>(middle - start).count();
                    fit += std::chrono::duration<double>(Clock::now() - middle).count();
                    ++faces;
                    confirmed += other.isNull() ? 0 : 1;
                }
            }
        }
        state.SetIterationTime(capture + guard + fit);
        state.counters["rounds"] = rounds;
        // Each round captures one picture, so dividing by the rounds gives a time per picture.
        // Guard and fit are divided by faces instead, as a picture may hold several.
        state.counters["capture_ms_per_picture"] = capture * 1000 / rounds;
        state.counters["guard_ms_per_face"] = guard * 1000 / double(faces);
        state.counters["fit_ms_per_face"] = fit * 1000 / double(faces);
        // Both totals cover the same rounds, so 0.1 would mean guard and fit add a tenth of the
        // capture's time.
        state.counters["guard_and_fit_share_of_capture"] = (guard + fit) / capture;
        state.counters["confirmed_share"] = double(confirmed) / double(faces);
    }
}
// The rounds repeat the work inside a single iteration.
BENCHMARK(BM_LandmarksAndGuardAgainstCapture)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The capture with the cascade's turned passes (the picture turned by 15, 30 and 45 degrees each
// way) beside the upright cascade alone, both with the guard and the landmarks, on the same
// photographs of the two labelled sets, alternating picture by picture on one thread.
void BM_TurnedPassesAgainstUprightCascade(benchmark::State& state)
{
    const std::shared_ptr<FaceEngineCapturer> capturer = CapturerOrSkip(state);
    if (!capturer)
        return;
    // OpenCV's thread count is a setting for the whole process, so it is put back at the end of
    // the function.
    cv::setNumThreads(1);
    capturer->setParameter("min_size", 30);
    std::vector<BenchPicture> pictures;
    for (const char* folder : {"calibration", "test"}) {
        const QDir dir(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/") + QLatin1String(folder));
        // The folder goes in front of the file name because LoadPicture adds only the path up to
        // the faces folder.
        for (const QString& file : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files))
            pictures.push_back(LoadPicture((QLatin1String(folder) + QLatin1Char('/') + file).toUtf8().constData()));
    }
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double upright = 0, turned = 0;
        std::size_t uprightFaces = 0, turnedFaces = 0;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const BenchPicture& p = pictures[i];
            for (int side = 0; side < 2; ++side) {
                // For pictures at even positions the turned capture goes first, for those at odd
                // positions the upright one.
                const bool turn = (side == 0) == (i % 2 == 0);
                // One capturer serves both sides, so the limit is set before every capture, and
                // before the clock starts.
                capturer->setParameter("turn_limit", turn ? 45 : 0);
                const auto start = Clock::now();
                // The number of faces is kept along with the time, so that a slower pass can be
                // weighed against what it finds.
                const std::size_t faces = capturer->capture(p.rgb.data(), p.width, p.height).size();
                const double took = std::chrono::duration<double>(Clock::now() - start).count();
                (turn ? turned : upright) += took;
                (turn ? turnedFaces : uprightFaces) += faces;
            }
        }
        state.SetIterationTime(upright + turned);
        state.counters["pictures"] = double(pictures.size());
        state.counters["upright_ms_per_picture"] = upright * 1000 / double(pictures.size());
        state.counters["turned_ms_per_picture"] = turned * 1000 / double(pictures.size());
        state.counters["turned_over_upright"] = turned / upright;
        // The face counts are totals over all the pictures, unlike the times, which are per
        // picture.
        state.counters["upright_faces"] = double(uprightFaces);
        state.counters["turned_faces"] = double(turnedFaces);
    }
    // A negative number returns OpenCV to its default thread count.
    cv::setNumThreads(-1);
}
BENCHMARK(BM_TurnedPassesAgainstUprightCascade)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
