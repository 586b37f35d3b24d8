// Writes the faces of the two labelled sets cut for other face-descriptor networks, and the engine's
// own template of each, for tests/data/faces/othernets (measure.cjs and figures.py there). The
// faces are found as the figures find them: the calibration set on a grey margin of 30 % at a
// 30-pixel limit, the test set as it is at 50 pixels; the largest face of each picture.
//   face_cuts <output folder>
// For each set: <set>_names.txt ("<picture> <person> face" or "... none"), <set>_today.txt (the
// engine's template: "<picture> <values>") and <set>_<cut><side>.raw (the faces' RGB pixels one
// after the other, side x side each) for the cuts:
//   align: the similarity of the eye centres, nose tip and mouth corners (the 68 points' 36-41,
//          42-47, 30, 48, 54) to the common 112 x 112 five-point face (scaled for 224);
//   plain: the capturer's square box, unturned;
//   dlib:  the engine's own 150 x 150 chip, scaled.
#include "faces/facedescriptornet.h"
#include "faces/faceengine.h"
#include "labelledfaces.h"

#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The least-squares similarity (Umeyama's) taking from onto to.
cv::Mat Similarity(const std::vector<cv::Point2d>& from, const std::vector<cv::Point2d>& to)
{
    cv::Point2d mf(0, 0), mt(0, 0);
    for (std::size_t i = 0; i < from.size(); ++i) {
        mf += from[i];
        mt += to[i];
    }
    mf *= 1.0 / double(from.size());
    mt *= 1.0 / double(to.size());
    double a = 0, b = 0, spread = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const cv::Point2d f = from[i] - mf, t = to[i] - mt;
        a += f.x * t.x + f.y * t.y;
        b += f.x * t.y - f.y * t.x;
        spread += f.x * f.x + f.y * f.y;
    }
    const double c = a / spread, s = b / spread;
    return (cv::Mat_<double>(2, 3) << c, -s, mt.x - (c * mf.x - s * mf.y), s, c, mt.y - (s * mf.x + c * mf.y));
}

struct File {
    explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode))
    {
        if (!f)
            throw std::runtime_error("cannot write " + path);
    }
    ~File() { std::fclose(f); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    FILE* f;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: face_cuts <output folder>\n");
        return 2;
    }
    try {
        const std::string out = argv[1];
        const auto capturer = CreateCapturer();
        const auto net = FaceDescriptorNet::Shared(FaceRecognitionModelFolder());
        // The five points of the common 112 x 112 aligned face.
        const double five[5][2] = {{38.2946, 51.6963}, {73.5318, 51.5014}, {56.0252, 71.7366}, {41.5493, 92.3655}, {70.7299, 92.2041}};
        const char* cutNames[] = {"align", "plain", "dlib"};
        for (const std::string set : {"calibration", "test"}) {
            const bool margin = set == "calibration";
            capturer->setParameter("min_size", margin ? 30 : 50);
            File names(out + "/" + set + "_names.txt", "w"), today(out + "/" + set + "_today.txt", "w");
            std::vector<std::unique_ptr<File>> cuts;
            for (const int side : {112, 224})
                for (const char* cut : cutNames)
                    cuts.push_back(std::make_unique<File>(out + "/" + set + "_" + cut + std::to_string(side) + ".raw", "wb"));
            for (const LabelledFace& face : LabelledSet(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/") + QString::fromStdString(set))) {
                const QImage rgb = (margin ? WithMargin(face.picture) : face.picture).convertToFormat(QImage::Format_RGB888);
                cv::Mat picture(rgb.height(), rgb.width(), CV_8UC3);
                for (int y = 0; y < rgb.height(); ++y)
                    std::copy_n(rgb.constScanLine(y), rgb.width() * 3, picture.ptr<unsigned char>(y));
                const std::vector<FaceEngineSample> samples = capturer->capture(picture.data, rgb.width(), rgb.height());
                const auto largest = std::max_element(samples.begin(), samples.end(), [](const auto& a, const auto& b) {
                    return qint64(a.rect.width()) * a.rect.height() < qint64(b.rect.width()) * b.rect.height();
                });
                if (largest == samples.end() || largest->chip.empty()) {
                    std::fprintf(names.f, "%s %s none\n", qPrintable(face.name), qPrintable(face.person));
                    continue;
                }
                std::fprintf(names.f, "%s %s face\n", qPrintable(face.name), qPrintable(face.person));
                const auto& p = largest->shape;
                const auto centre = [&](int from, int to) {
                    cv::Point2d sum(0, 0);
                    for (int i = from; i <= to; ++i)
                        sum += cv::Point2d(p[i].x(), p[i].y());
                    return sum * (1.0 / (to - from + 1));
                };
                const std::vector<cv::Point2d> points = {centre(36, 41), centre(42, 47), centre(30, 30), centre(48, 48), centre(54, 54)};
                std::size_t file = 0;
                for (const int side : {112, 224})
                    for (int cut = 0; cut < 3; ++cut, ++file) {
                        cv::Mat pixels;
                        if (cut == 0) {
                            std::vector<cv::Point2d> to;
                            for (const auto& f : five)
                                to.push_back({f[0] * side / 112.0, f[1] * side / 112.0});
                            cv::warpAffine(picture, pixels, Similarity(points, to), cv::Size(side, side), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
                        } else if (cut == 1) {
                            const QRect r = largest->rect;
                            const double sx = double(side) / r.width(), sy = double(side) / r.height();
                            const cv::Mat m = (cv::Mat_<double>(2, 3) << sx, 0, -r.x() * sx, 0, sy, -r.y() * sy);
                            cv::warpAffine(picture, pixels, m, cv::Size(side, side), cv::INTER_AREA, cv::BORDER_REPLICATE);
                        } else {
                            cv::resize(largest->chip, pixels, cv::Size(side, side), 0, 0, side < largest->chip.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
                        }
                        std::fwrite(pixels.data, 1, std::size_t(side) * side * 3, cuts[file]->f);
                    }
                // The engine's template: the mean of the chip's and its mirror's descriptors.
                const std::vector<float> chip = net->Describe(largest->chip);
                cv::Mat mirrored;
                cv::flip(largest->chip, mirrored, 1);
                const std::vector<float> mirror = net->Describe(mirrored);
                std::fprintf(today.f, "%s", qPrintable(face.name));
                for (std::size_t k = 0; k < chip.size(); ++k)
                    std::fprintf(today.f, " %.6f", 0.5 * (double(chip[k]) + double(mirror[k])));
                std::fprintf(today.f, "\n");
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "face_cuts: %s\n", e.what());
        return 1;
    }
    return 0;
}
