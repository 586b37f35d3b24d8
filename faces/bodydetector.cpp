// The body detector: the rows where the opacity of a cut-out begins and ends.
#include "faces/bodydetector.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace {

// Finds the top and bottom rows of a cut-out by weighing the opacity of each row and adding the
// weights up from either end until a small share of the total is reached. Stray faint pixels at
// the edges therefore do not count as the body. One pass fills the weights, which both searches
// then share.
class BodyDetectorImpl : public BodyDetector {
public:
    BodyExtent detect(const QImage& image, std::int32_t sides, std::int32_t channels) override
    {
        if (!(channels & 1))
            throw std::invalid_argument("BodyDetector only works with alpha channel");
        // A picture without rows has nothing to find (Qt keeps no format for it).
        if (image.height() == 0)
            return BodyExtent();
        // The rows are read as QRgb below, and only this format keeps plain, not premultiplied,
        // alpha there; other 32-bit formats are refused too.
        if (image.format() != QImage::Format_ARGB32)
            throw std::invalid_argument("BodyDetector image does not have an alpha channel");
        const int height = image.height();
        const int width = image.width();
        // Each row's weight from a histogram of its alpha values; the sums need 64 bits.
        std::vector<std::uint64_t> weights(std::size_t(height), 0);
        std::uint64_t total = 0;
        for (int y = 0; y < height; ++y) {
            std::array<std::uint32_t, 256> histogram{};
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x)
                ++histogram[std::size_t(qAlpha(row[x]))];
            // The sum of the row's alpha values: two pixels of 255 and one of 100 give 610. Value
            // 0 adds nothing, so the loop starts at 1.
            std::uint64_t weight = 0;
            for (std::size_t v = 1; v < histogram.size(); ++v)
                weight += std::uint64_t(v) * histogram[v];
            weights[std::size_t(y)] = weight;
            total += weight;
        }
        BodyExtent extent;
        if (sides & 1) {
            std::uint64_t sum = 0;
            for (int y = 0; y < height; ++y) {
                sum += weights[std::size_t(y)];
                // With 1000 rows of one opaque pixel each the total is 255000 and the limit
                // 1912.5; seven rows give 1785, eight give 2040, so top is 7.
                if (double(sum) >= double(total) * 0.0075) {
                    extent.top = y;
                    extent.found |= 1;
                    break;
                }
            }
        }
        if (sides & 2) {
            std::uint64_t sum = 0;
            for (int y = height - 1; y >= 0; --y) {
                sum += weights[std::size_t(y)];
                // The share asked for at the bottom is larger than at the top, 2% against 0.75%,
                // and the sum starts afresh from the last row.
                if (double(sum) >= double(total) * 0.02) {
                    extent.bottom = y;
                    extent.found |= 2;
                    break;
                }
            }
        }
        return extent;
    }
};

} // namespace

std::unique_ptr<BodyDetector> CreateBodyDetector() { return std::make_unique<BodyDetectorImpl>(); }
