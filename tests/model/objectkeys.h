// Test helpers for keys: readable keys in failure messages, and keys from their texts.
#pragma once

#include "model/objectid.h"

#include <initializer_list>
#include <ostream>

// Readable keys in failure messages.
inline void PrintTo(const CObjectID& id, std::ostream* os) { *os << '"' << id.Text().toStdString() << '"'; }

namespace objectkeys {

inline CObjectID K(const char* text) { return CObjectID(text); }

inline CObjectIDList Keys(std::initializer_list<const char*> texts)
{
    CObjectIDList out;
    for (const char* t : texts)
        out.append(CObjectID(t));
    return out;
}

} // namespace objectkeys
