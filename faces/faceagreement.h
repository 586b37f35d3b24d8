// FaceAgreement: a second face detector (dlib's histogram-of-gradients frontal face detector, built
// into libdlib) that confirms a face box the cascade found, or sees no face there.
#pragma once

#include <QRect>
#include <memory>

#include <opencv2/core.hpp>

class FaceAgreement {
public:
    FaceAgreement();
    ~FaceAgreement();
    FaceAgreement(const FaceAgreement&) = delete;
    FaceAgreement& operator=(const FaceAgreement&) = delete;

    // The second detector's box (pixels of the picture) of a face that covers most of box on a grey
    // 8-bit picture; a null QRect when it finds none there.
    // score: the detector's confidence in that box (unchanged when none).
    QRect Confirm(const cv::Mat& grey, const QRect& box, double* score = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
