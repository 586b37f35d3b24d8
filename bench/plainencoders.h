// The baseline's encoders: page pictures written with the plain libraries into memory (libjpeg-turbo
// for JPEG, libtiff for uncompressed RGB TIFF), and a pool of threads that encodes the pages handed
// to it while the next ones render, at most as many at once as it has threads.
#pragma once

#include <QImage>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// JFIF at the quality, from 24-bit BGR, 24-bit RGB or 32-bit BGRX rows as they lie; empty on failure.
std::vector<unsigned char> PlainJpeg(const QImage& picture, int quality);
// An 8-bit RGB TIFF, uncompressed, in strips of about 4 MB; empty on failure.
std::vector<unsigned char> PlainTiff(const QImage& picture);

// The bytes written into path's ".part" file, synced to the disk, then renamed to path, as a file
// that may not be seen half written is written; false on any failure (the part file removed).
bool WriteSyncedFile(const std::string& path, const std::vector<unsigned char>& bytes);

class PlainEncoderPool {
public:
    using Encode = std::function<std::vector<unsigned char>(const QImage&)>;
    PlainEncoderPool(std::size_t threads, Encode encode);
    ~PlainEncoderPool();
    PlainEncoderPool(const PlainEncoderPool&) = delete;
    PlainEncoderPool& operator=(const PlainEncoderPool&) = delete;

    // Waits while every thread has a page, then hands this one on.
    void Add(QImage picture);
    // Waits for every page handed on; false when one gave no bytes. The bytes encoded so far.
    bool Finish(std::size_t* bytes);

private:
    void Run();

    Encode m_encode;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QImage> m_waiting;
    std::size_t m_busy = 0;
    std::size_t m_limit;
    std::size_t m_bytes = 0;
    bool m_failed = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace bench
