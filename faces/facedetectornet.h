// FaceDetectorNet: the learnt face detector of the npm package @vladmandic/face-api 1.7.15 (its
// `ssd_mobilenetv1_model`: a MobileNet v1 with SSD box predictors over 5,118 anchors), read from its
// TensorFlow.js weights and run by OpenCV's dnn module on a network built layer by layer; the
// picture goes in as the package puts it (padded square at its bottom or right, scaled to 512 x 512),
// the boxes come out decoded and thinned as the package's own locateFaces does.
#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <memory>
#include <mutex>
#include <vector>

struct FaceDetectorBox {
    // Pixels of the picture given.
    cv::Rect2d box;
    double score = 0;
};

class FaceDetectorNet {
public:
    static constexpr int kInputSide = 512;
    static constexpr int kAnchors = 5118;
    // The package's own defaults: at most 100 faces, a box overlapping a stronger one by more than
    // half of their union is dropped.
    static constexpr int kMostFaces = 100;
    static constexpr double kOverlap = 0.5;
    static const char kManifestFile[];
    static const char kWeightsFile[];

    // Reads the weights manifest of the folder and its weights; std::runtime_error naming the file
    // or the weight when one is missing, foreign (another network's names or shapes) or cut.
    explicit FaceDetectorNet(const QString& folder);
    ~FaceDetectorNet();
    FaceDetectorNet(const FaceDetectorNet&) = delete;
    FaceDetectorNet& operator=(const FaceDetectorNet&) = delete;

    // The faces of an 8-bit RGB picture scoring above minScore, strongest first. May be called
    // from several threads at once: each caller at a time takes a network of its own.
    std::vector<FaceDetectorBox> Detect(const cv::Mat& rgb, double minScore) const;

    // Boxes of several passes over one picture (its tiles) thinned as Detect thins the network's: a
    // box overlapping a stronger kept one by more than kOverlap of their union is dropped, at most
    // kMostFaces kept, strongest first.
    static std::vector<FaceDetectorBox> Thin(std::vector<FaceDetectorBox> boxes);

    // The network of that folder, read once per process and shared; std::runtime_error as above.
    static std::shared_ptr<const FaceDetectorNet> Shared(const QString& folder);

    struct Layers;

private:
    std::unique_ptr<Layers> m_layers;
    mutable std::mutex m_lock;
};

// The folder of the detector's two files: ORVANTA_FACE_DETECTION when set, else the folder
// scripts/setup places them in.
QString FaceDetectionModelFolder();
