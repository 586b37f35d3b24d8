// The entry points every in-process server library exports with C linkage, and its side of the
// one-runtime-per-process hand-over (activation.h).
#pragma once

#include "platform/com/activation.h"

#define ORVANTA_SERVER_EXPORT extern "C" __attribute__((visibility("default")))

// Defines the export through which the loader hands over its runtime.
#define ORVANTA_SERVER_RUNTIME_ENTRY()                                                                      \
    ORVANTA_SERVER_EXPORT void OrvantaAttachComRuntime(const ComRuntime* runtime) { AttachHostRuntime(runtime); }
