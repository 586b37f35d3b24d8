// The second face detector: dlib's frontal face detector run on the surroundings of one box.
#include "faces/faceagreement.h"

#include "faces/serialblas.h"

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/opencv/cv_image.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The box is looked at with half its size around it, scaled so that the face is kFaceSide pixels
// wide: the detector's window is 80 pixels, and a 50-pixel face would be too small for it.
constexpr double kFaceSide = 100.0;
// Below the detector's own threshold: a weak frontal face still agrees (measured on the test
// photographs and the frames of opencv-doc's Megamind film, the weakest true face scored 0.03).
constexpr double kAdjustThreshold = -0.5;
// How much of the union of the two boxes they must share.
constexpr double kLeastOverlap = 0.3;

} // namespace

// dlib's detector keeps its working image pyramid inside: one detector per thread that confirms.
struct FaceAgreement::Private {
    std::mutex lock;
    std::vector<std::pair<std::thread::id, std::unique_ptr<dlib::frontal_face_detector>>> detectors;

    dlib::frontal_face_detector& Detector()
    {
        const std::lock_guard<std::mutex> guard(lock);
        const std::thread::id thread = std::this_thread::get_id();
        for (auto& d : detectors)
            if (d.first == thread)
                return *d.second;
        // Reading the detector builds its filters by singular value decompositions through BLAS.
        const std::lock_guard<std::mutex> blas(SerialBlasLock());
        detectors.emplace_back(thread, std::make_unique<dlib::frontal_face_detector>(dlib::get_frontal_face_detector()));
        return *detectors.back().second;
    }
};

FaceAgreement::FaceAgreement() : d(std::make_unique<Private>()) {}

FaceAgreement::~FaceAgreement() = default;

QRect FaceAgreement::Confirm(const cv::Mat& grey, const QRect& box, double* score)
{
    if (grey.empty() || grey.type() != CV_8UC1)
        throw std::invalid_argument("the second face detector wants a grey 8-bit picture");
    if (box.width() <= 0 || box.height() <= 0)
        return QRect();
    const cv::Rect face(box.x(), box.y(), box.width(), box.height());
    const cv::Rect around =
        cv::Rect(face.x - face.width / 2, face.y - face.height / 2, face.width * 2, face.height * 2) & cv::Rect(0, 0, grey.cols, grey.rows);
    if (around.area() == 0)
        return QRect();
    const double scale = kFaceSide / face.width;
    cv::Mat region;
    cv::resize(grey(around), region, cv::Size(std::max(1, int(around.width * scale)), std::max(1, int(around.height * scale))), 0, 0,
               scale < 1.0 ? cv::INTER_AREA : cv::INTER_LINEAR);
    const dlib::cv_image<unsigned char> picture(region);
    std::vector<std::pair<double, dlib::rectangle>> found;
    d->Detector()(picture, found, kAdjustThreshold);
    QRect best;
    double bestScore = 0;
    for (const auto& hit : found) {
        const dlib::rectangle& r = hit.second;
        const cv::Rect back(around.x + int(r.left() / scale), around.y + int(r.top() / scale), int(r.width() / scale),
                            int(r.height() / scale));
        const double overlap = double((back & face).area()) / double((back | face).area());
        if (overlap < kLeastOverlap || (!best.isNull() && hit.first <= bestScore))
            continue;
        best = QRect(back.x, back.y, back.width, back.height);
        bestScore = hit.first;
    }
    if (score && !best.isNull())
        *score = bestScore;
    return best;
}
