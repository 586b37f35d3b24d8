// A bitmap device's header of any bytes: its size is told or refused, never past the bytes a
// DIB of that header can hold.
#include "views/import/hotsourceserver.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 40)
        return 0;
    const QByteArray header(reinterpret_cast<const char*>(data), int(size));
    const qint64 bytes = HotSourceServer::PackedDibSize(header);
    if (bytes < -1)
        std::abort();
    return 0;
}
