// libjpeg's compressed bytes sent to a device and its errors turned into a jump back to the
// caller: what the JPEG encoders of printing (jpegrows) and of saves (bandwriters) share.
#pragma once

#include <QString>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

class QIODevice;

namespace zorImage {
namespace codec {

class JpegDeviceWrite {
public:
    explicit JpegDeviceWrite(QIODevice* device);
    JpegDeviceWrite(const JpegDeviceWrite&) = delete;
    JpegDeviceWrite& operator=(const JpegDeviceWrite&) = delete;

    // Before jpeg_create_compress: a library error keeps its message and jumps to jump; warnings
    // are not printed.
    void SetErrors(jpeg_compress_struct& info);
    // After it (which clears the destination): the bytes go to the device in 64 KB pieces, and a
    // device that takes fewer jumps to jump.
    void SetDestination(jpeg_compress_struct& info);

    // What stopped the encoder once the jump came back: the device or the library.
    QString Failure() const;
    const char* Message() const { return m_message; }

    // Set by the caller's setjmp in each function that calls into the library.
    std::jmp_buf jump{};

private:
    static JpegDeviceWrite* Of(j_common_ptr info);
    static void Fail(j_common_ptr info);
    static void Quiet(j_common_ptr info);
    static void Begin(j_compress_ptr info);
    static boolean Flush(j_compress_ptr info);
    static void End(j_compress_ptr info);
    void Write(std::size_t bytes);

    jpeg_error_mgr m_errors{};
    jpeg_destination_mgr m_destination{};
    QIODevice* m_device;
    std::vector<JOCTET> m_buffer;
    char m_message[JMSG_LENGTH_MAX] = {};
    bool m_writeFailed = false;
};

} // namespace codec
} // namespace zorImage
