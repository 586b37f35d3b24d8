// FaceRecognizer: the face template of the OpenCV engine and its comparison. A face is aligned by
// its two eye centres onto a fixed frame, its lighting is evened out, and the template is a grid of
// uniform local-binary-pattern histograms; two templates compare by a weighted chi-square distance.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRect>

#include <opencv2/core.hpp>

#include <vector>

class FaceRecognizer {
public:
    // The aligned face: kSide pixels square, the picture-left eye at (kEyeLeftX, kEyeY) and the
    // other at (kSide - kEyeLeftX, kEyeY).
    static constexpr int kSide = 80;
    static constexpr int kEyeY = 28;
    static constexpr int kEyeLeftX = 20;
    static constexpr int kGrid = 8;
    static constexpr int kRadius = 2;
    static constexpr int kBins = 59;
    static constexpr int kValues = kGrid * kGrid * kBins;

    using Template = std::vector<float>;

    // Where the eyes of a face box of the engine's face detector are when none are found (a
    // fraction of the box), and the eye pairs that are believed: their distance a fraction of the
    // box width in that range, their line at most kMaxRoll degrees off the horizontal.
    static QPointF EstimatedLeftEye(const QRect& box);
    static QPointF EstimatedRightEye(const QRect& box);
    static bool PlausibleEyes(const QRect& box, const QPointF& left, const QPointF& right);

    // The face of a grey picture aligned by its eyes (picture coordinates, the picture-left eye
    // first), as kSide x kSide grey pixels; the picture's edge is repeated where the frame
    // reaches past it.
    static cv::Mat Align(const cv::Mat& grey, const QPointF& leftEye, const QPointF& rightEye);
    // The aligned face with its lighting evened out (equalised, lightly smoothed).
    static cv::Mat NormaliseLighting(const cv::Mat& aligned);
    // The template of an aligned, normalised face: kGrid x kGrid cells of kBins values, each
    // cell's histogram summing to 1.
    static Template Histograms(const cv::Mat& normalised);
    // The template of the face of a grey picture: eyes believed or else estimated from the box.
    static Template Make(const cv::Mat& grey, const QRect& box, const QPointF& leftEye, const QPointF& rightEye);

    // The weighted mean of the cells' chi-square distances: 0 for equal templates, at most 2.
    static double Distance(const Template& a, const Template& b);

    // The stored form: "OCVF", version, value count, the values as little-endian floats.
    static QByteArray Save(const Template& faceTemplate);
    // Throws std::runtime_error when the bytes are no template of this version.
    static Template Load(const QByteArray& bytes);
};
