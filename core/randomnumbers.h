// Random numbers from the system's cryptographic generator.
#pragma once

#include <cstddef>
#include <cstdint>

// Once per process: seeds the C run-time generator with the time and checks the system source.
bool InitRandomNumbers();
// Fills the buffer; a failing system source ends the program with the error code.
void GenRandomBytes(void* buffer, std::size_t count);

enum class RandomBase { Zero, One };
// Zero: a random 32-bit draw scaled to 0 to n inclusive (0 to -n negated for negative n) by
// ScaleRandomDraw, so the two end values come half as often as the others. One: 1 + the
// zero-based number for n - 1, so 1 to n.
int GetRandomNumber(int n, RandomBase base = RandomBase::Zero);
// The absolute value of the draw times n over 0x7FFFFFFF, rounded to the nearest integer.
int ScaleRandomDraw(std::int32_t draw, int n);
