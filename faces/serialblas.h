// SerialBlasLock: the one lock of every call into Debian's single-threaded OpenBLAS from the faces:
// dlib's matrix products and LAPACK calls in the landmark fit, the chip's geometry, the jittered
// copies and the reading of the second face detector, and the descriptor network's own pass.
#pragma once

#include <mutex>

// That BLAS hands out its work buffers without a lock: two callers at once on different threads may
// be given the same buffer and spoil each other's products, so a face fitted beside another came out
// with other landmarks now and then. Held around each such call, one thread at a time.
inline std::mutex& SerialBlasLock()
{
    static std::mutex lock;
    return lock;
}
