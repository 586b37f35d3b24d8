// The body detector: row weights of the alpha channel, summed with OpenCV, and the rows where the
// running sums from either end pass their share of the whole.
#include "faces/bodydetector.h"

#include <opencv2/core.hpp>

#include <stdexcept>
#include <vector>

namespace {

// Less than this share of the whole opacity lies above the top row, and below the bottom row.
constexpr double kTopShare = 0.0075;
constexpr double kBottomShare = 0.02;

} // namespace

BodyExtent BodyDetectorImpl::detect(const QImage& image, std::int32_t sides, std::int32_t channels)
{
    if (!(channels & 1))
        throw std::invalid_argument("BodyDetector only works with alpha channel");
    // A picture without rows has no format of its own in Qt; it has nothing to measure either.
    if (image.isNull())
        return BodyExtent();
    if (image.format() != QImage::Format_ARGB32)
        throw std::invalid_argument("BodyDetector image does not have an alpha channel");
    BodyExtent extent;
    const int height = image.height(), width = image.width();
    if (height <= 0)
        return extent;
    // Row sums in 64 bits: a large picture's total opacity does not fit 32.
    std::vector<double> rows(size_t(height), 0.0);
    if (width > 0) {
        const cv::Mat pixels(height, width, CV_8UC4, const_cast<uchar*>(image.constBits()), size_t(image.bytesPerLine()));
        cv::Mat alpha;
        // ARGB32 lies in memory as B, G, R, A on this little-endian machine.
        cv::extractChannel(pixels, alpha, 3);
        cv::Mat sums;
        cv::reduce(alpha, sums, 1, cv::REDUCE_SUM, CV_64F);
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = sums.at<double>(y, 0);
    }
    double total = 0;
    for (double w : rows)
        total += w;
    if (sides & 1) {
        double running = 0;
        for (int y = 0; y < height; ++y) {
            running += rows[size_t(y)];
            if (running >= total * kTopShare) {
                extent.top = y;
                extent.found |= 1;
                break;
            }
        }
    }
    if (sides & 2) {
        double running = 0;
        for (int y = height - 1; y >= 0; --y) {
            running += rows[size_t(y)];
            if (running >= total * kBottomShare) {
                extent.bottom = y;
                extent.found |= 2;
                break;
            }
        }
    }
    return extent;
}

std::unique_ptr<BodyDetector> CreateBodyDetector()
{
    return std::make_unique<BodyDetectorImpl>();
}
