// Random bytes from the kernel's cryptographic generator.
#pragma once

#include <cstddef>

// Fills the buffer; false (with errno set) only when the kernel cannot supply the bytes.
bool GetRandomBytes(void* buffer, std::size_t count);
