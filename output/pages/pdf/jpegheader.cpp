// Reading a JPEG frame header (ITU-T T.81, B.2).
#include "output/pages/pdf/jpegheader.h"

#include <cstdio>
#include <memory>

namespace pdf {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The bytes of a file, read as the markers are walked.
struct JpegFileBytes {
    std::FILE* f;
    int Byte() { return std::fgetc(f); }
    bool Skip(int count) { return std::fseek(f, count, SEEK_CUR) == 0; }
};

// The bytes of a JPEG held in memory.
struct JpegMemoryBytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    int Byte() { return at < size ? data[at++] : -1; }
    bool Skip(int count)
    {
        if (count < 0 || std::size_t(count) > size - at)
            return false;
        at += std::size_t(count);
        return true;
    }
};

template <typename Bytes>
int JpegWord(Bytes& f)
{
    const int high = f.Byte(), low = f.Byte();
    return high < 0 || low < 0 ? -1 : (high << 8) | low;
}

template <typename Bytes>
bool ReadJpegFrame(Bytes& f, JpegHeader* header)
{
    if (f.Byte() != 0xFF || f.Byte() != 0xD8)
        return false;
    for (;;) {
        int marker = f.Byte();
        if (marker != 0xFF)
            return false;
        while (marker == 0xFF) // fill bytes
            marker = f.Byte();
        if (marker < 0 || marker == 0xD9 || marker == 0xDA)
            return false; // end of image or scan data before any frame header
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        const int length = JpegWord(f);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Only baseline, extended and progressive DCT frames are what DCTDecode reads.
        if (frame && marker > 0xC2)
            return false;
        if (!frame) {
            if (!f.Skip(length - 2))
                return false;
            continue;
        }
        if (length < 8)
            return false;
        const int precision = f.Byte();
        const int height = JpegWord(f);
        const int width = JpegWord(f);
        const int components = f.Byte();
        if (precision != 8 || height <= 0 || width <= 0 || (components != 1 && components != 3))
            return false;
        header->width = width;
        header->height = height;
        header->components = components;
        header->bitsPerPixel = components * 8;
        return true;
    }
}
} // namespace

bool ReadJpegHeader(const std::string& path, JpegHeader* header)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    JpegFileBytes bytes{file.get()};
    return ReadJpegFrame(bytes, header);
}

bool ReadJpegHeader(const std::uint8_t* data, std::size_t size, JpegHeader* header)
{
    if (!data)
        return false;
    JpegMemoryBytes bytes{data, size};
    return ReadJpegFrame(bytes, header);
}

} // namespace pdf
