// The baseline's encoders and their threads.
#include "bench/plainencoders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <jpeglib.h>
#include <tiffio.h>

namespace bench {

// Maps the Qt format to a libjpeg colour space, so rows go to the library as they lie with no
// conversion pass, then compresses into memory and returns a copy of the result. A format outside
// the three cases gives an empty vector before anything is allocated.
std::vector<unsigned char> PlainJpeg(const QImage& picture, int quality)
{
    J_COLOR_SPACE space;
    int components = 3;
    switch (picture.format()) {
    case QImage::Format_BGR888: space = JCS_EXT_BGR; break;
    case QImage::Format_RGB888: space = JCS_RGB; break;
    // On a little-endian machine a 32-bit Qt pixel lies in memory as blue, green, red and an
    // unused byte, hence four components per pixel.
    case QImage::Format_RGB32: space = JCS_EXT_BGRX; components = 4; break;
    default: return {};
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // The error handler must be in place before the compressor is created, since creation can
    // already report errors.
    cinfo.err = jpeg_std_error(&error);
    // A failure ends the process: the benchmark's pictures are all valid.
    error.error_exit = [](j_common_ptr) { std::abort(); };
    jpeg_create_compress(&cinfo);
    // A page's JPEG is a small part of its pixels: a buffer that mostly needs no growing.
    unsigned long size = (unsigned long)(picture.width()) * (unsigned long)(picture.height()) / 2 + 65536;
    // A page of 2400 x 3000 pixels starts with 3,665,536 bytes.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    unsigned char* out = buffer;
    // The library keeps the addresses of out and size and updates both when it finishes, so they
    // must stay alive until then.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(picture.width());
    cinfo.image_height = JDIMENSION(picture.height());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on in_color_space, which must be set first. They also reset density and
    // quality, so those are set afterwards.
    jpeg_set_defaults(&cinfo);
    cinfo.density_unit = 1;
    // Qt keeps whole dots per metre: 300 dpi is stored as 11811, which converts back to 299.9994.
    // Rounding restores 300 where truncation would give 299.
    cinfo.X_density = UINT16(std::lround(picture.dotsPerMeterX() * 0.0254));
    cinfo.Y_density = UINT16(std::lround(picture.dotsPerMeterY() * 0.0254));
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The library's row type is not const, but compression only reads the row. constScanLine
        // avoids detaching the shared picture.
        JSAMPROW row = const_cast<JSAMPROW>(picture.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Only after jpeg_finish_compress do out and size describe the complete image.
    std::vector<unsigned char> bytes(out, out + size);
    jpeg_destroy_compress(&cinfo);
    // A buffer that grew is the library's new one; the first is still ours.
    if (out != buffer)
        std::free(buffer);
    std::free(out);
    return bytes;
}

namespace {

struct MemoryFile {
    std::vector<unsigned char> bytes;
    toff_t at = 0;
};

MemoryFile* File(thandle_t handle) { return static_cast<MemoryFile*>(handle); }

tsize_t MemoryRead(thandle_t handle, tdata_t data, tsize_t size)
{
    MemoryFile* file = File(handle);
    // The offsets are unsigned, so the comparison comes first: subtracting from a position past
    // the end would wrap to a huge count. With 10 bytes, position 8 and 4 requested, 2 are read.
    const toff_t left = file->at < file->bytes.size() ? file->bytes.size() - file->at : 0;
    const tsize_t n = tsize_t(std::min<toff_t>(left, toff_t(size)));
    std::memcpy(data, file->bytes.data() + file->at, size_t(n));
    file->at += toff_t(n);
    return n;
}

tsize_t MemoryWrite(thandle_t handle, tdata_t data, tsize_t size)
{
    MemoryFile* file = File(handle);
    // Grows only when the write passes the end, because libtiff also goes back to overwrite
    // earlier bytes such as the directory offset in the header. Writing 8 bytes at 96 in a
    // 100-byte file makes it 104.
    if (file->at + toff_t(size) > file->bytes.size())
        file->bytes.resize(size_t(file->at) + size_t(size));
    std::memcpy(file->bytes.data() + file->at, data, size_t(size));
    file->at += toff_t(size);
    return size;
}

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile* file = File(handle);
    if (whence == SEEK_CUR)
        offset += file->at;
    else if (whence == SEEK_END)
        offset += file->bytes.size();
    file->at = offset;
    return offset;
}

// Nothing to release: the bytes belong to PlainTiff, which still needs them after the close.
int MemoryClose(thandle_t) { return 0; }
toff_t MemorySize(thandle_t handle) { return File(handle)->bytes.size(); }
// Returning 0 tells libtiff that mapping is not available, so it uses the read callback.
int MemoryMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemoryUnmap(thandle_t, tdata_t, toff_t) {}

} // namespace

// Packs the rows into RGB strips and has libtiff write them through the memory callbacks. The
// first failure clears ok, which skips the remaining steps but still closes the handle.
std::vector<unsigned char> PlainTiff(const QImage& picture)
{
    const int width = picture.width(), height = picture.height();
    const QImage::Format format = picture.format();
    if (format != QImage::Format_BGR888 && format != QImage::Format_RGB888 && format != QImage::Format_RGB32)
        return {};
    MemoryFile file;
    const std::size_t rowBytes = std::size_t(width) * 3;
    file.bytes.reserve(rowBytes * std::size_t(height) + 4096);
    TIFF* tiff = TIFFClientOpen("page", "wB", &file, MemoryRead, MemoryWrite, MemorySeek, MemoryClose, MemorySize,
                                MemoryMap, MemoryUnmap);
    if (!tiff)
        return {};
    // Rows of 2400 pixels take 7200 bytes, so a strip holds 582 rows and a 3000-row page needs six
    // strips, the last with 90 rows. The minimum of 1 covers rows longer than 4 MB.
    const uint32_t stripRows = uint32_t(std::max<std::size_t>(1, (4u << 20) / rowBytes));
    const float xDpi = float(std::lround(picture.dotsPerMeterX() * 0.0254));
    const float yDpi = float(std::lround(picture.dotsPerMeterY() * 0.0254));
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xDpi)
        && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, yDpi) && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3)
        && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
    // TIFF's RGB order, strip by strip.
    std::vector<unsigned char> strip(rowBytes * stripRows);
    for (int top = 0; ok && top < height; top += int(stripRows)) {
        const int rows = std::min<int>(int(stripRows), height - top);
        for (int y = 0; y < rows; ++y) {
            // Qt pads each row to a multiple of four bytes while the strip is tightly packed, so
            // rows are placed one at a time.
            const unsigned char* from = picture.constScanLine(top + y);
            unsigned char* to = strip.data() + rowBytes * std::size_t(y);
            if (format == QImage::Format_RGB888) {
                std::memcpy(to, from, rowBytes);
            } else {
                // Both remaining formats store blue first, so the outer bytes swap: 10, 20, 30
                // becomes 30, 20, 10. A step of 4 passes over the unused byte.
                const int step = format == QImage::Format_RGB32 ? 4 : 3;
                for (int x = 0; x < width; ++x, from += step, to += 3) {
                    to[0] = from[2];
                    to[1] = from[1];
                    to[2] = from[0];
                }
            }
        }
        const tmsize_t bytes = tmsize_t(rowBytes) * rows;
        ok = TIFFWriteEncodedStrip(tiff, uint32_t(top) / stripRows, strip.data(), bytes) == bytes;
    }
    // TIFFClose returns no result, so flushing first is what lets a failed write of the remaining
    // data show in ok.
    ok = ok && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    return ok ? std::move(file.bytes) : std::vector<unsigned char>();
}

bool WriteSyncedFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The part file lies in the same directory as the target, so the rename stays within one file
    // system. Threads writing at the same time need different paths.
    const std::string part = path + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // A write may take fewer bytes than asked, so the loop continues from where it stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    // The close comes first in the condition so that it happens even after a failed write; the
    // rename is reached only when everything before it succeeded.
    if (::close(fd) != 0 || !ok || ::rename(part.c_str(), path.c_str()) != 0) {
        ::unlink(part.c_str());
        return false;
    }
    return true;
}

// At least one thread is started, since with a limit of 0 Add would wait forever.
PlainEncoderPool::PlainEncoderPool(std::size_t threads, Encode encode)
    : m_encode(std::move(encode)), m_limit(std::max<std::size_t>(1, threads))
{
    for (std::size_t i = 0; i < m_limit; ++i)
        m_threads.emplace_back([this] { Run(); });
}

PlainEncoderPool::~PlainEncoderPool()
{
    {
        // Setting the flag under the mutex keeps a worker from missing the wake-up between testing
        // its condition and going to sleep. Pictures still waiting are encoded before the threads
        // end.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void PlainEncoderPool::Add(QImage picture)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts pictures being encoded as well as waiting ones, so with four threads the pool holds
    // at most four and a fast renderer can't pile up pages in memory.
    m_changed.wait(lock, [this] { return m_busy + m_waiting.size() < m_limit; });
    m_waiting.push_back(std::move(picture));
    // Workers, Add and Finish share one condition variable, so all are woken; waking a single one
    // could pick a thread whose condition is still false.
    m_changed.notify_all();
}

// Leaves the threads running and resets nothing: the byte total and the failure flag cover
// everything since the pool was made.
bool PlainEncoderPool::Finish(std::size_t* bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_busy == 0 && m_waiting.empty(); });
    if (bytes)
        *bytes = m_bytes;
    return !m_failed;
}

void PlainEncoderPool::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        // The wait ended with nothing queued, which means m_stop is set. Testing the queue rather
        // than the flag drains it before the thread leaves.
        if (m_waiting.empty())
            return;
        QImage picture = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_busy;
        lock.unlock();
        // Runs without the lock so that pages encode in parallel, which means m_encode must allow
        // simultaneous calls. Only the size is kept.
        std::size_t size = m_encode(picture).size();
        // The picture's memory goes back before the next page may be handed on.
        picture = QImage();
        lock.lock();
        m_bytes += size;
        // An empty result is how the encoders report failure, and one such page makes Finish
        // return false.
        m_failed = m_failed || size == 0;
        --m_busy;
        m_changed.notify_all();
    }
}

} // namespace bench
