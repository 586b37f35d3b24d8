// IccTransform: a LittleCMS colour transform between two profiles, pooled by the profiles' hashes.
#pragma once

#include "core/iccprofile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class IccTransform {
public:
    // Pixel layouts of the buffers; Cmyk8 is four bytes a pixel, 0 no ink, as TIFF separations
    // keep them.
    enum Format { Rgb8, Bgra8, Rgba8, Cmyk8 };

    IccTransform() = default;
    IccTransform(const IccProfile& source, const IccProfile& destination, int intent = 0, Format format = Rgb8);

    // Each setter drops the cached transform; the next apply() fetches the one of the new settings.
    void setSource(const IccProfile& profile);
    void setDestination(const IccProfile& profile);
    void setIntent(int intent);
    void setFormat(Format format);
    // The layout of the output when it differs from the input's (RGB into CMYK).
    void setOutputFormat(Format format);
    int intent() const { return m_intent; }

    bool isValid() const;
    // Transforms pixels; false when no transform can be had for these profiles.
    bool apply(const void* in, void* out, std::size_t pixels) const;

    // Empties the process-wide pool (the transforms still held by values stay alive).
    static void clearPool();
    static std::size_t poolSize();

    struct Handle; // the pooled LittleCMS transform

private:
    std::shared_ptr<Handle> handle() const;

    IccProfile m_source;
    IccProfile m_destination;
    int m_intent = 0;
    Format m_format = Rgb8;
    Format m_output = Rgb8;
    bool m_outputSet = false;
    mutable std::shared_ptr<Handle> m_cached;
};
