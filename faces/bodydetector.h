// BodyDetector: how far a cut-out person reaches up and down in a picture with an alpha channel,
// from the share of the picture's opacity above and below each row.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

// found: 1 the top was found, 2 the bottom; the rows count from the picture's first row, -1 when
// not found.
struct BodyExtent {
    std::int32_t found = 0;
    std::int32_t top = -1;
    std::int32_t bottom = -1;
};

class BodyDetector {
public:
    virtual ~BodyDetector() = default;
    // sides: 1 the top, 2 the bottom; channels: 1 the alpha channel, the only one measured.
    // Throws std::invalid_argument without channel 1 or for a picture that is not 32-bit ARGB.
    virtual BodyExtent detect(const QImage& image, std::int32_t sides, std::int32_t channels) = 0;
};

std::unique_ptr<BodyDetector> CreateBodyDetector();
