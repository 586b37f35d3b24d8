// Detecting and templating the faces of 12-megapixel pictures with the face service, against
// OpenCV's face detector alone on the same decoded pictures, the two alternating picture by
// picture in one run. The pictures are made of the test photographs (tests/data/faces) on a
// 4000 x 3000 canvas: three faces each, at places and sizes that change from picture to picture.
#include "faces/facesaccess.h"
#include "faces/facesopencv.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

QImage BenchPhoto(const char* name)
{
    return QImage(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/") + QLatin1String(name));
}

// Picture n: the coffee photograph as the background, three faces over it.
QImage FacesPicture(int n)
{
    QImage canvas(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(canvas.rect(), BenchPhoto("coffee.jpg"));
    const struct {
        const char* photo;
        QRect crop;
    } faces[] = {{"astronaut.jpg", QRect(130, 20, 200, 200)}, {"messi5.jpg", QRect(207, 74, 78, 78)},
                 {"astronaut.jpg", QRect(150, 40, 160, 160)}};
    for (int i = 0; i < 3; ++i) {
        const int side = 400 + ((n * 7 + i * 5) % 6) * 180;
        const int x = 200 + ((n * 3 + i) % 3) * 1250, y = 150 + ((n + i) % 2) * 1350;
        painter.drawImage(QRect(x, y, side, side), BenchPhoto(faces[i].photo).copy(faces[i].crop));
    }
    return canvas;
}

int PictureCount()
{
    const char* set = std::getenv("ORVANTA_FACES_BENCH_PICTURES");
    return set ? std::max(2, std::atoi(set)) : 200;
}

void BM_FacesAgainstOpenCVDetector(benchmark::State& state)
{
    const FacesPtr faces = FacesAccess::CreateFacesService();
    if (!faces) {
        state.SkipWithError("the face engine's data files are missing");
        return;
    }
    cv::CascadeClassifier detector(GetFaceEngineService()->DataFile("haarcascades/haarcascade_frontalface_alt2.xml"));
    std::vector<QImage> pictures;
    for (int n = 0; n < 4; ++n)
        pictures.push_back(FacesPicture(n));
    const int count = PictureCount();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        double ours = 0, alone = 0;
        std::size_t ourFaces = 0, detectorFaces = 0;
        for (int i = 0; i < count; ++i) {
            const QImage& picture = pictures[std::size_t(i) % pictures.size()];
            // Alternating which side goes first, so neither always finds the caches warm.
            for (int side = 0; side < 2; ++side) {
                const bool service = (side == 0) == (i % 2 == 0);
                const auto start = Clock::now();
                if (service) {
                    ourFaces += std::size_t(faces->detectFaces(picture, FaceSizeLimit()).size());
                    ours += std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    // The detector as a program would call it on the decoded picture: grey,
                    // equalised, the same smallest face of 50 pixels.
                    const cv::Mat bgra(picture.height(), picture.width(), CV_8UC4, const_cast<uchar*>(picture.constBits()),
                                       std::size_t(picture.bytesPerLine()));
                    cv::Mat grey;
                    cv::cvtColor(bgra, grey, cv::COLOR_BGRA2GRAY);
                    cv::equalizeHist(grey, grey);
                    std::vector<cv::Rect> found;
                    detector.detectMultiScale(grey, found, 1.1, 3, 0, cv::Size(50, 50));
                    detectorFaces += found.size();
                    alone += std::chrono::duration<double>(Clock::now() - start).count();
                }
            }
        }
        state.SetIterationTime(ours + alone);
        state.counters["pictures"] = count;
        state.counters["service_pictures_per_s"] = count / ours;
        state.counters["detector_pictures_per_s"] = count / alone;
        state.counters["ratio_service_to_detector"] = alone / ours;
        state.counters["service_faces"] = double(ourFaces);
        state.counters["detector_faces"] = double(detectorFaces);
    }
}
BENCHMARK(BM_FacesAgainstOpenCVDetector)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
