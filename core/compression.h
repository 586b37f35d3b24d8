// zlib compression of byte buffers (the zlib stream format, with no length stored beside it).
#pragma once

#include "platform/com/types.h"

#include <cstddef>
#include <vector>

// Compresses with the level given (-1: zlib's default); empty on failure.
std::vector<BYTE> CompressBytes(const void* data, size_t length, int level);
// Decompresses one zlib stream; empty for empty, damaged or truncated data.
std::vector<BYTE> UncompressBytes(const void* data, size_t length);
