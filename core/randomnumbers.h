// Random numbers from the system's cryptographic generator.
#pragma once

#include <cstddef>

// Once per process: seeds the C run-time generator with the time and checks the system source.
bool InitRandomNumbers();
// Fills the buffer; a failing system source ends the program with the error code.
void GenRandomBytes(void* buffer, std::size_t count);

enum class RandomBase { Zero, One };
// Zero: uniform over 0 to n inclusive (0 to -n negated for negative n). One: 1 + the zero-based
// number for n - 1, so 1 to n.
int GetRandomNumber(int n, RandomBase base = RandomBase::Zero);
