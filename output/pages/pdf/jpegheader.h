// The size and sample layout of a JPEG file, read from its frame header without decoding.
#pragma once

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

} // namespace pdf
