// Objects that store themselves in a byte stream, and the pair that stores such an object with its
// class id in front so that it can be made again from the stream alone.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/unknown.h"

extern const IID IID_IPersist;
extern const IID IID_IPersistStream;

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;                           // 3
};
struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0;                                          // 4
    virtual HRESULT Load(IStream* stream) = 0;                              // 5
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;             // 6
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;                   // 7
};
ORVANTA_DECLARE_IID(IPersist, IID_IPersist);
ORVANTA_DECLARE_IID(IPersistStream, IID_IPersistStream);

// Which classes a stream may name. Until a filter is installed no class is made from a stream.
using StreamClassFilter = bool (*)(REFCLSID clsid);
void SetStreamClassFilter(StreamClassFilter filter);

// Writes the object's class id (16 bytes) and then the object's own stream.
HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);
// Reads a class id, makes that class (only when the filter allows it: REGDB_E_CLASSNOTREG
// otherwise), loads it from the rest of the stream and answers it as iid.
HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** object);
