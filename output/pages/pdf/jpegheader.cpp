// Reading a JPEG frame header (ITU-T T.81, B.2).
#include "output/pages/pdf/jpegheader.h"

#include <cstdio>
#include <memory>

namespace pdf {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int Byte(std::FILE* f) { return std::fgetc(f); }

int Word(std::FILE* f)
{
    const int high = Byte(f), low = Byte(f);
    return high < 0 || low < 0 ? -1 : (high << 8) | low;
}
} // namespace

bool ReadJpegHeader(const std::string& path, JpegHeader* header)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::FILE* f = file.get();
    if (Byte(f) != 0xFF || Byte(f) != 0xD8)
        return false;
    for (;;) {
        int marker = Byte(f);
        if (marker != 0xFF)
            return false;
        while (marker == 0xFF) // fill bytes
            marker = Byte(f);
        if (marker < 0 || marker == 0xD9 || marker == 0xDA)
            return false; // end of image or scan data before any frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        const int length = Word(f);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Only baseline, extended and progressive DCT frames are what DCTDecode reads.
        if (frame && marker > 0xC2)
            return false;
        if (!frame) {
            if (std::fseek(f, length - 2, SEEK_CUR) != 0)
                return false;
            continue;
        }
        if (length < 8)
            return false;
        const int precision = Byte(f);
        const int height = Word(f);
        const int width = Word(f);
        const int components = Byte(f);
        if (precision != 8 || height <= 0 || width <= 0 || (components != 1 && components != 3))
            return false;
        header->width = width;
        header->height = height;
        header->components = components;
        header->bitsPerPixel = components * 8;
        return true;
    }
}

} // namespace pdf
