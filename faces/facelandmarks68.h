// FaceLandmarks68: the 68-point face landmark model of Debian's libdlib-data (dlib's shape
// predictor) fitted to a face box, the record's 21 points taken from its 68, and a face's two eye
// centres, and the face chip the recogniser's network learnt on.
#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

struct FaceEngineSample;

class FaceLandmarks68 {
public:
    static constexpr int PointCount = 68;
    static constexpr int RecordPointCount = 21;
    using Points = std::array<QPointF, PointCount>;
    using RecordPoints = std::array<QPointF, RecordPointCount>;

    // Reads the model file; std::runtime_error when it is missing or holds no model.
    explicit FaceLandmarks68(const QString& modelFile);
    ~FaceLandmarks68();
    FaceLandmarks68(const FaceLandmarks68&) = delete;
    FaceLandmarks68& operator=(const FaceLandmarks68&) = delete;

    // The 68 points (pixels of the picture) of the face in box on a grey 8-bit picture.
    Points Fit(const cv::Mat& grey, const QRect& box) const;

    // The record's points from the model's: eyes and eyebrows (centre, left end, right end), the
    // outline at the ear lobes, the nose (tip, left and right wing), the mouth (centre, left and
    // right corner) and the chin; "left" is the picture's left.
    static RecordPoints ToRecordPoints(const Points& points);

    // The face chip of the descriptor network (faces/facedescriptornet.h): the face of an 8-bit
    // RGB picture cut by dlib's own chip geometry (the similarity that takes the points to dlib's
    // mean face, kChipSide pixels square with 0.25 padding), RGB as the picture.
    static constexpr int kChipSide = 150;
    static cv::Mat Chip(const cv::Mat& rgb, const Points& points);
    // Copies of a chip moved by up to 2 % of its side, cut up to 3 % closer and turned by up to 3
    // degrees, about half of them mirrored: dlib's jitter_image, its draws from a fixed seed, so a
    // chip's copies are the same every time.
    static std::vector<cv::Mat> Jittered(const cv::Mat& rgbChip, int copies);

    // The model at that path, read once per process and shared; std::runtime_error as above.
    static std::shared_ptr<const FaceLandmarks68> Shared(const QString& modelFile);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The model file: ORVANTA_FACE_LANDMARKS when set, else the file libdlib-data installs.
QString FaceLandmarksModelFile();

// The centres of the eye on the picture's left and of the one on its right (pixels of the captured
// picture) of a face the capturer found; false, leaving both as they were, when either is unknown.
bool FaceEyeCentres(const FaceEngineSample& sample, QPointF& left, QPointF& right);
