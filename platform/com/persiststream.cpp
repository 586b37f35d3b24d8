// Storing an object with its class id in front.
#include "platform/com/persiststream.h"

#include "platform/com/activation.h"

#include <atomic>

// Writes an object behind its 16-byte class id and rebuilds it from such a stream. OleSaveToStream
// asks the object for its id, writes that, then lets the object save itself. OleLoadFromStream
// goes the reverse way, and the filter set by SetStreamClassFilter decides between reading the id
// and creating the class.
const IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistStream = {0x00000109, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

std::atomic<StreamClassFilter> g_filter{nullptr};

// The class id's stored form: Data1, Data2, Data3 little-endian, then the eight bytes.
void ToBytes(const CLSID& id, BYTE out[16])
{
    // Shifting makes the stored order independent of the host: Data1 0x0000010C becomes 0C 01 00
    // 00. FromBytes must stay the exact inverse.
    for (int i = 0; i < 4; ++i)
        out[i] = BYTE(id.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        out[4 + i] = BYTE(id.Data2 >> (8 * i));
        out[6 + i] = BYTE(id.Data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i)
        out[8 + i] = id.Data4[i];
}

CLSID FromBytes(const BYTE in[16])
{
    CLSID id{};
    // The cast to DWORD keeps the shift of in[3] by 24 out of signed arithmetic.
    for (int i = 0; i < 4; ++i)
        id.Data1 |= DWORD(in[i]) << (8 * i);
    id.Data2 = WORD(in[4] | (in[5] << 8));
    id.Data3 = WORD(in[6] | (in[7] << 8));
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = in[8 + i];
    return id;
}

} // namespace

void SetStreamClassFilter(StreamClassFilter filter) { g_filter.store(filter); }

HRESULT OleSaveToStream(IPersistStream* object, IStream* stream)
{
    if (!object || !stream)
        return E_POINTER;
    CLSID clsid{};
    HRESULT hr = object->GetClassID(&clsid);
    if (FAILED(hr))
        return hr;
    BYTE bytes[16];
    ToBytes(clsid, bytes);
    ULONG written = 0;
    hr = stream->Write(bytes, sizeof bytes, &written);
    if (FAILED(hr))
        return hr;
    if (written != sizeof bytes)
        return STG_E_MEDIUMFULL;
    return object->Save(stream, TRUE);
}

HRESULT OleLoadFromStream(IStream* stream, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!stream)
        return E_POINTER;
    BYTE bytes[16];
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes, sizeof bytes, &read);
    if (FAILED(hr))
        return hr;
    if (read != sizeof bytes)
        return STG_E_READFAULT;
    const CLSID clsid = FromBytes(bytes);
    // One load into a local makes the null test and the call use the same pointer, even if
    // SetStreamClassFilter runs meanwhile. The test stands before CoCreateInstance so that a
    // refused class is not created.
    const StreamClassFilter filter = g_filter.load();
    if (!filter || !filter(clsid))
        return REGDB_E_CLASSNOTREG;
    ComPtr<IPersistStream> made;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPersistStream, reinterpret_cast<void**>(made.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        return hr;
    hr = made->Load(stream);
    if (FAILED(hr))
        return hr;
    return made->QueryInterface(iid, object);
}
