// Monotonic milliseconds since an arbitrary start, as GetTickCount gives them.
#pragma once

#include "platform/com/types.h"

// Wraps after about 49.7 days as the 32-bit form does; compare with unsigned subtraction.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
