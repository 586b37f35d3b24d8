// FaceDescriptorNet: the face recognition network of the npm package @vladmandic/face-api 1.7.15
// (a ResNet of 29 convolutions, ported from dlib's face recognition model), read from its
// TensorFlow.js weights, turning a 150 x 150 RGB face chip into its 128-value descriptor. Two
// passes give the same values: our own (im2col and a single-threaded BLAS matrix product) and
// OpenCV's dnn module on a network built layer by layer from the same weights.
#pragma once

#include <QString>

#include <opencv2/core.hpp>

#include <memory>
#include <mutex>
#include <vector>

class FaceDescriptorNet {
public:
    static constexpr int kChipSide = 150;
    static constexpr int kValues = 128;
    // The files of the package's model folder that the network is read from.
    static const char kManifestFile[];
    static const char kWeightsFile[];

    enum class Pass { Own, OpenCvDnn };

    // Reads the weights manifest of the folder and its weights; std::runtime_error naming the file
    // or the weight when one is missing, foreign (another network's names or shapes) or cut.
    explicit FaceDescriptorNet(const QString& folder);
    ~FaceDescriptorNet();
    FaceDescriptorNet(const FaceDescriptorNet&) = delete;
    FaceDescriptorNet& operator=(const FaceDescriptorNet&) = delete;

    // The descriptor of a face chip (kChipSide x kChipSide, 8-bit RGB, the colours in that order).
    // May be called from several threads at once. OpenCV's pass takes a network of its own per
    // caller at a time (built on first need, about 26 MB each) and runs side by side; the own pass
    // runs one chip at a time (its BLAS is not safe for concurrent callers). OpenCV's is the
    // engine's: it measured faster on one core too (bench/faces_bench, faces/README.md).
    std::vector<float> Describe(const cv::Mat& rgbChip, Pass pass = Pass::OpenCvDnn) const;

    // The network of that folder, read once per process and shared; std::runtime_error as above.
    static std::shared_ptr<const FaceDescriptorNet> Shared(const QString& folder);

    struct Layers;

private:
    std::unique_ptr<Layers> m_layers;
    // Guards the layers' idle OpenCV networks.
    mutable std::mutex m_dnnLock;
};

// The folder of the network's two files: ORVANTA_FACE_RECOGNITION when set, else the folder
// scripts/setup places them in.
QString FaceRecognitionModelFolder();
