// The body detector: how far a cut-out person reaches up and down in a picture whose background
// was removed, measured on its alpha channel alone.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

struct BodyExtent {
    // Bit 1: the top was found; bit 2: the bottom was found.
    std::int32_t found = 0;
    // Rows (0 the first); -1 when not found.
    std::int32_t top = -1;
    std::int32_t bottom = -1;
};

class BodyDetector {
public:
    virtual ~BodyDetector() = default;
    // sides: bit 1 the top, bit 2 the bottom. channels: bit 1 the alpha channel, the only one
    // measured. Throws std::invalid_argument without the alpha bit or on a picture that is not
    // 32-bit ARGB (not premultiplied).
    virtual BodyExtent detect(const QImage& image, std::int32_t sides, std::int32_t channels) = 0;
};

class BodyDetectorImpl final : public BodyDetector {
public:
    BodyExtent detect(const QImage& image, std::int32_t sides, std::int32_t channels) override;
};

std::unique_ptr<BodyDetector> CreateBodyDetector();
