// The 68-point landmark model on dlib's shape predictor, and the record's points taken from it.
#include "faces/facelandmarks68.h"

#include "faces/faceengine.h"
#include "faces/serialblas.h"
#include "faces/sharedmodel.h"

#include <QFileInfo>

#include <dlib/image_processing/full_object_detection.h>
#include <dlib/image_processing/shape_predictor.h>
#include <dlib/image_transforms/interpolation.h>
#include <dlib/rand.h>
#include <dlib/opencv/cv_image.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const char kDefaultModelFile[] = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
// libdlib-data's model is about 100 MB; a file far larger is not that model, and is not read.
constexpr qint64 kLargestModel = qint64(400) * 1024 * 1024;
// How a 68-point model begins in dlib's serialisation: version 1, then the mean shape as a matrix
// of 136 rows and 1 column (dlib writes the sizes negated, in its compact integer form). Anything
// else is refused before dlib reads counts out of it.
const char kModelStart[6] = {'\x01', '\x01', '\x81', '\x88', '\x81', '\x01'};

// The model's point numbers (0-based): the outline 0 to 16 (8 the chin), eyebrows 17 to 26, the
// nose 27 to 35 (30 the tip), the eyes 36 to 41 and 42 to 47, the mouth 48 to 67; the picture's
// left comes first in each pair.
constexpr int kLeftEye[6] = {36, 37, 38, 39, 40, 41};
constexpr int kRightEye[6] = {42, 43, 44, 45, 46, 47};

QPointF Mean(const FaceLandmarks68::Points& points, const int* numbers, int count)
{
    QPointF sum;
    for (int i = 0; i < count; ++i)
        sum += points[size_t(numbers[i])];
    return sum / count;
}

// A chip as an 8-bit RGB matrix, rows in order.
cv::Mat RgbMatOf(const dlib::matrix<dlib::rgb_pixel>& chip)
{
    cv::Mat out(int(chip.nr()), int(chip.nc()), CV_8UC3);
    for (long y = 0; y < chip.nr(); ++y) {
        auto* row = out.ptr<unsigned char>(int(y));
        for (long x = 0; x < chip.nc(); ++x) {
            row[3 * x] = chip(y, x).red;
            row[3 * x + 1] = chip(y, x).green;
            row[3 * x + 2] = chip(y, x).blue;
        }
    }
    return out;
}

} // namespace

struct FaceLandmarks68::Private {
    dlib::shape_predictor predictor;
};

FaceLandmarks68::FaceLandmarks68(const QString& modelFile) : d(std::make_unique<Private>())
{
    const QFileInfo info(modelFile);
    if (!info.isFile() || info.size() > kLargestModel)
        throw std::runtime_error("no face landmark model at " + modelFile.toStdString());
    std::ifstream in(modelFile.toStdString(), std::ios::binary);
    char start[sizeof kModelStart] = {};
    if (!in.read(start, sizeof start) || std::memcmp(start, kModelStart, sizeof start) != 0 || !in.seekg(0))
        throw std::runtime_error("the file " + modelFile.toStdString() + " is no 68-point face landmark model");
    try {
        dlib::deserialize(d->predictor, in);
    } catch (const std::exception& e) {
        throw std::runtime_error("the face landmark model " + modelFile.toStdString() + " does not load: " + e.what());
    }
    if (d->predictor.num_parts() != PointCount)
        throw std::runtime_error("the face landmark model " + modelFile.toStdString() + " has no 68 points");
}

FaceLandmarks68::~FaceLandmarks68() = default;

FaceLandmarks68::Points FaceLandmarks68::Fit(const cv::Mat& grey, const QRect& box) const
{
    if (grey.empty() || grey.type() != CV_8UC1)
        throw std::invalid_argument("the landmark model wants a grey 8-bit picture");
    const dlib::cv_image<unsigned char> picture(grey);
    const dlib::rectangle area(box.left(), box.top(), box.right(), box.bottom());
    // The predictor's feature geometry takes a pseudo-inverse through BLAS at each of its steps.
    const std::lock_guard<std::mutex> guard(SerialBlasLock());
    const dlib::full_object_detection shape = d->predictor(picture, area);
    Points points;
    for (int i = 0; i < PointCount; ++i)
        points[size_t(i)] = QPointF(shape.part(unsigned(i)).x(), shape.part(unsigned(i)).y());
    return points;
}

FaceLandmarks68::RecordPoints FaceLandmarks68::ToRecordPoints(const Points& p)
{
    const auto at = [&p](int n) { return p[size_t(n)]; };
    RecordPoints r;
    r[0] = Mean(p, kLeftEye, 6);
    r[1] = at(36);
    r[2] = at(39);
    r[3] = Mean(p, kRightEye, 6);
    r[4] = at(42);
    r[5] = at(45);
    r[6] = at(19);
    r[7] = at(17);
    r[8] = at(21);
    r[9] = at(24);
    r[10] = at(22);
    r[11] = at(26);
    r[12] = at(2);
    r[13] = at(14);
    r[14] = at(30);
    r[15] = at(31);
    r[16] = at(35);
    r[17] = (at(62) + at(66)) / 2;
    r[18] = at(48);
    r[19] = at(54);
    r[20] = at(8);
    return r;
}

cv::Mat FaceLandmarks68::Chip(const cv::Mat& rgb, const Points& points)
{
    if (rgb.empty() || rgb.type() != CV_8UC3)
        throw std::invalid_argument("the face chip is cut from an 8-bit RGB picture");
    std::vector<dlib::point> parts;
    parts.reserve(points.size());
    double left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            throw std::invalid_argument("the face chip wants all 68 points");
        parts.emplace_back(std::lround(p.x()), std::lround(p.y()));
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const dlib::full_object_detection shape(
        dlib::rectangle(std::lround(left), std::lround(top), std::lround(right), std::lround(bottom)), parts);
    // The chip's geometry (a similarity fitted to the points, its mapping) goes through BLAS.
    const std::lock_guard<std::mutex> guard(SerialBlasLock());
    dlib::chip_details details = dlib::get_face_chip_details(shape, kChipSide, 0.25);
    // Where the chip reaches past the picture, the picture's edge pixels are repeated there (as the
    // detection's margin does) rather than dlib's black: a face that fills its picture keeps a chip
    // whose corners hold no hard black wedge the network never learnt.
    const dlib::point_transform_affine fromChip = dlib::inv(dlib::get_mapping_to_chip(details));
    double minX = 0, minY = 0, maxX = rgb.cols - 1, maxY = rgb.rows - 1;
    for (const dlib::dpoint& corner : {dlib::dpoint(0, 0), dlib::dpoint(kChipSide - 1, 0), dlib::dpoint(0, kChipSide - 1),
                                      dlib::dpoint(kChipSide - 1, kChipSide - 1)}) {
        const dlib::dpoint at = fromChip(corner);
        minX = std::min(minX, at.x());
        minY = std::min(minY, at.y());
        maxX = std::max(maxX, at.x());
        maxY = std::max(maxY, at.y());
    }
    cv::Mat source = rgb;
    if (minX < 0 || minY < 0 || maxX > rgb.cols - 1 || maxY > rgb.rows - 1) {
        // Two pixels more each side for the bilinear interpolation's neighbours.
        const int padLeft = int(std::ceil(-minX)) + 2, padTop = int(std::ceil(-minY)) + 2;
        const int padRight = int(std::ceil(maxX - (rgb.cols - 1))) + 2, padBottom = int(std::ceil(maxY - (rgb.rows - 1))) + 2;
        cv::copyMakeBorder(rgb, source, padTop, padBottom, padLeft, padRight, cv::BORDER_REPLICATE);
        details.rect = dlib::translate_rect(details.rect, dlib::point(padLeft, padTop));
    }
    const dlib::cv_image<dlib::rgb_pixel> picture(source);
    dlib::matrix<dlib::rgb_pixel> chip;
    dlib::extract_image_chip(picture, details, chip);
    return RgbMatOf(chip);
}

std::vector<cv::Mat> FaceLandmarks68::Jittered(const cv::Mat& rgbChip, int copies)
{
    if (rgbChip.type() != CV_8UC3 || rgbChip.rows != rgbChip.cols || rgbChip.empty())
        throw std::invalid_argument("a jittered chip wants a square 8-bit RGB chip");
    dlib::matrix<dlib::rgb_pixel> chip(rgbChip.rows, rgbChip.cols);
    for (int y = 0; y < rgbChip.rows; ++y) {
        const auto* row = rgbChip.ptr<unsigned char>(y);
        for (int x = 0; x < rgbChip.cols; ++x)
            chip(y, x) = dlib::rgb_pixel(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    dlib::rand draws;
    // Each copy's chip mapping goes through BLAS.
    const std::lock_guard<std::mutex> guard(SerialBlasLock());
    std::vector<cv::Mat> out;
    out.reserve(size_t(std::max(0, copies)));
    for (int i = 0; i < copies; ++i) {
        out.push_back(RgbMatOf(dlib::jitter_image(chip, draws)));
    }
    return out;
}

std::shared_ptr<const FaceLandmarks68> FaceLandmarks68::Shared(const QString& modelFile)
{
    return SharedModel<FaceLandmarks68>(modelFile, modelFile);
}

QString FaceLandmarksModelFile()
{
    return ModelPathSetting("ORVANTA_FACE_LANDMARKS", kDefaultModelFile);
}

bool FaceEyeCentres(const FaceEngineSample& sample, QPointF& left, QPointF& right)
{
    const QPointF l = sample.points[0], r = sample.points[3];
    if (std::isnan(l.x()) || std::isnan(l.y()) || std::isnan(r.x()) || std::isnan(r.y()))
        return false;
    left = l;
    right = r;
    return true;
}
