// Test helpers for ownership checks: an object that reports its destruction, and a reference count.
#pragma once

#include "platform/com/unknown.h"

namespace comprobe {

// An object that reports its own destruction.
class Probe : public ComObject<IUnknown> {
public:
    explicit Probe(bool* destroyed) : m_destroyed(destroyed) {}
    ~Probe() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

inline ULONG RefCount(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

} // namespace comprobe
