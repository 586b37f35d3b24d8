// The size and sample layout of a JPEG file, read from its frame header without decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pdf {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;   // 1 gray, 3 colour
    int bitsPerPixel = 0; // components x 8
};

// Reads the markers up to the first frame header; false for a file that cannot be read, is not a
// baseline, extended or progressive JPEG, or holds samples other than 8-bit gray or colour.
bool ReadJpegHeader(const std::string& path, JpegHeader* header);
// The same of a JPEG held in memory.
bool ReadJpegHeader(const std::uint8_t* data, std::size_t size, JpegHeader* header);

} // namespace pdf
