// zlib compression of byte buffers.
#include "core/compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {

// Deflate cannot expand data by more than about 1032 to 1, so no valid stream of a given
// length decompresses to more than this; doubling the buffer stops here.
size_t MaxExpansion(size_t length)
{
    const size_t cap = size_t(std::numeric_limits<uInt>::max());
    return length > (cap - 4096) / 1032 ? cap : length * 1032 + 4096;
}

} // namespace

std::vector<BYTE> CompressBytes(const void* data, size_t length, int level)
{
    if (length > size_t(std::numeric_limits<uLong>::max() / 2))
        return {};
    std::vector<BYTE> out(length * 110 / 100 + 12);
    for (;;) {
        uLongf size = uLongf(out.size());
        int rc = compress2(out.data(), &size, static_cast<const Bytef*>(data), uLong(length), level);
        if (rc == Z_OK) {
            out.resize(size);
            return out;
        }
        // Room for the worst case is always enough, so this ends.
        if (rc != Z_BUF_ERROR || out.size() >= compressBound(uLong(length)))
            return {};
        out.resize(std::max<size_t>(out.size() * 2, compressBound(uLong(length))));
    }
}

std::vector<BYTE> UncompressBytes(const void* data, size_t length)
{
    if (length == 0 || length > size_t(std::numeric_limits<uInt>::max()))
        return {};
    const size_t limit = MaxExpansion(length);
    std::vector<BYTE> out;
    try {
        out.resize(std::min(limit, length * 16));
    } catch (const std::bad_alloc&) {
        return {};
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data));
    z.avail_in = uInt(length);
    size_t produced = 0;
    int rc = Z_OK;
    for (;;) {
        z.next_out = out.data() + produced;
        z.avail_out = uInt(out.size() - produced);
        rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        // The input ran out before the stream's end: a cut blob.
        if (z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR;
            break;
        }
        if (z.avail_out == 0) {
            if (out.size() >= limit) {
                rc = Z_DATA_ERROR;
                break;
            }
            try {
                out.resize(std::min(limit, out.size() * 2));
            } catch (const std::bad_alloc&) {
                rc = Z_MEM_ERROR;
                break;
            }
        }
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return {};
    out.resize(produced);
    return out;
}
