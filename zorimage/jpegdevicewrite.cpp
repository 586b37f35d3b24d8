// The JPEG encoders' shared destination manager and error jump.
#include "zorimage/jpegdevicewrite.h"

#include <QIODevice>

namespace zorImage {
namespace codec {

namespace {

constexpr std::size_t kJpegDeviceChunk = std::size_t(64) << 10;

} // namespace

JpegDeviceWrite::JpegDeviceWrite(QIODevice* device) : m_device(device), m_buffer(kJpegDeviceChunk) {}

// The common struct is the shared start of libjpeg's compress struct, so this works both from the
// error callbacks and from the destination ones, which cast their pointer first.
JpegDeviceWrite* JpegDeviceWrite::Of(j_common_ptr info) { return static_cast<JpegDeviceWrite*>(info->client_data); }

void JpegDeviceWrite::SetErrors(jpeg_compress_struct& info)
{
    // jpeg_std_error fills in the whole manager, so the two overrides have to follow it.
    info.err = jpeg_std_error(&m_errors);
    m_errors.error_exit = Fail;
    m_errors.output_message = Quiet;
    // jpeg_create_compress wipes the struct but keeps err and client_data, which is why this can
    // be set ahead of it.
    info.client_data = this;
}

void JpegDeviceWrite::SetDestination(jpeg_compress_struct& info)
{
    m_destination.init_destination = Begin;
    m_destination.empty_output_buffer = Flush;
    m_destination.term_destination = End;
    info.dest = &m_destination;
}

QString JpegDeviceWrite::Failure() const
{
    if (m_writeFailed)
        return QStringLiteral("the JPEG bytes cannot be written: %1").arg(m_device->errorString());
    return QStringLiteral("the picture cannot be encoded as JPEG: %1").arg(QString::fromLatin1(m_message));
}

void JpegDeviceWrite::Fail(j_common_ptr info)
{
    JpegDeviceWrite* w = Of(info);
    (*info->err->format_message)(info, w->m_message);
    // libjpeg requires that error_exit does not return; the message is formatted first, while info
    // is still intact.
    std::longjmp(w->jump, 1);
}

void JpegDeviceWrite::Quiet(j_common_ptr) {}

void JpegDeviceWrite::Begin(j_compress_ptr info)
{
    JpegDeviceWrite* w = Of(reinterpret_cast<j_common_ptr>(info));
    w->m_destination.next_output_byte = w->m_buffer.data();
    w->m_destination.free_in_buffer = w->m_buffer.size();
}

boolean JpegDeviceWrite::Flush(j_compress_ptr info)
{
    // The whole buffer is due, whatever free_in_buffer says.
    JpegDeviceWrite* w = Of(reinterpret_cast<j_common_ptr>(info));
    w->Write(w->m_buffer.size());
    Begin(info);
    // TRUE tells libjpeg the buffer is empty again and encoding goes on; FALSE would suspend it.
    return TRUE;
}

void JpegDeviceWrite::End(j_compress_ptr info)
{
    JpegDeviceWrite* w = Of(reinterpret_cast<j_common_ptr>(info));
    // Just the filled part goes out: with 60000 of the 65536 bytes still free, 5536 are written.
    w->Write(w->m_buffer.size() - w->m_destination.free_in_buffer);
}

void JpegDeviceWrite::Write(std::size_t bytes)
{
    if (bytes == 0 || m_device->write(reinterpret_cast<const char*>(m_buffer.data()), qint64(bytes)) == qint64(bytes))
        return;
    // Set before the jump, so that Failure reports the device's error instead of an empty library
    // message.
    m_writeFailed = true;
    std::longjmp(jump, 1);
}

} // namespace codec
} // namespace zorImage
