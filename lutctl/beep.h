// The default beep with which the control answers input it refuses, and a hook tests count it by.
#pragma once

#include <functional>

namespace gradix {
void Beep();
// Installs an observer called in place of the sound (empty restores the sound).
void SetBeepObserver(std::function<void()> observer);
} // namespace gradix
