// Helpers of the tone-curve tests: LUT values by name, tables read back, a recording sink.
#pragma once

#include "lutctl/interface/lutinterfaces.h"
#include "lutctl/lut.h"
#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/variant.h"

#include <QString>
#include <vector>

namespace luttest {

// Gives the tone-curve tests short ways to set and read LUT values, build arrays and watch
// notifications. Values go in through Put and its typed wrappers and come back through Get, which
// hide the BSTR handling. A whole table is fetched with Table and unpacked by Columns into plain
// vectors that can be compared. Advise connects a RecordingSink to an object, which from then on
// collects the ids of changed properties.
inline quint32 U32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}
// Low byte first: the bytes 0x34, 0x12 give 0x1234. Both at and at + 1 must lie inside the array.
inline quint16 U16(const QByteArray& b, int at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }

// Attach takes over the reference the new object starts with, so no extra one is left behind.
inline ComPtr<ILut> NewLut() { return ComPtr<ILut>::Attach(new CLut()); }

// The channel is a plain number cast to the enum, so a test can also pass values the enum doesn't
// name.
inline HRESULT Put(ILut* lut, LONG channel, const char* name, const VARIANT& value)
{
    BSTR text = SysAllocQString(QString::fromLatin1(name));
    // putref_Value takes a non-const pointer. The copy is shallow, so whatever the value refers to
    // still belongs to the caller and isn't cleared here.
    VARIANT copy = value;
    const HRESULT hr = lut->putref_Value(LUT_CHANNEL(channel), text, &copy);
    SysFreeString(text);
    return hr;
}
inline HRESULT PutInt(ILut* lut, LONG channel, const char* name, LONG v) { return Put(lut, channel, name, Variant(v)); }
inline HRESULT PutFloat(ILut* lut, LONG channel, const char* name, float v)
{
    VARIANT value;
    VariantInit(&value);
    // Filled by hand so that the object receives a real VT_R4 and not another numeric type.
    value.vt = VT_R4;
    value.fltVal = v;
    return Put(lut, channel, name, value);
}
// Returns the value even when the call fails; a caller that cares about failure passes hr.
inline Variant Get(ILut* lut, LONG channel, const char* name, HRESULT* hr = nullptr)
{
    BSTR text = SysAllocQString(QString::fromLatin1(name));
    Variant out;
    const HRESULT got = lut->get_Value(LUT_CHANNEL(channel), text, &out);
    SysFreeString(text);
    if (hr)
        *hr = got;
    return out;
}

// The elements of a one- or two-dimensional integer array, column by column.
inline std::vector<std::vector<quint32>> Columns(SAFEARRAY* array)
{
    std::vector<std::vector<quint32>> out;
    // With upper at -1 the inner loop doesn't run, so bounds that were never filled in give an
    // empty column.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    // For a one-dimensional array these stay 0 and 0, which gives exactly one column.
    LONG clow = 0, chigh = 0;
    const UINT dims = SafeArrayGetDim(array);
    if (dims == 2) {
        SafeArrayGetLBound(array, 2, &clow);
        SafeArrayGetUBound(array, 2, &chigh);
    }
    const ULONG size = SafeArrayGetElemsize(array);
    for (LONG c = clow; c <= chigh; ++c) {
        std::vector<quint32> column;
        for (LONG i = lower; i <= upper; ++i) {
            const LONG index[2] = {i, c};
            // The element may be narrower than v, so v starts at zero and the masks below keep
            // only the element's own one or two bytes.
            quint32 v = 0;
            SafeArrayGetElement(array, index, &v);
            if (size == 1)
                v &= 0xFF;
            else if (size == 2)
                v &= 0xFFFF;
            column.push_back(v);
        }
        out.push_back(column);
    }
    return out;
}

// A one-dimensional array variant of count elements of type vt.
inline Variant Vector(VARTYPE vt, ULONG count, LONG lower = 0)
{
    Variant v;
    v.vt = VARTYPE(VT_ARRAY | vt);
    v.parray = SafeArrayCreateVector(vt, lower, count);
    return v;
}

inline Variant ByteTable(const std::vector<unsigned char>& values)
{
    Variant v = Vector(VT_UI1, ULONG(values.size()));
    // A LONG because SafeArrayPutElement takes the address of its index; it starts at 0 to match
    // Vector's default lower bound.
    for (LONG i = 0; i < LONG(values.size()); ++i) {
        unsigned char b = values[size_t(i)];
        SafeArrayPutElement(v.parray, &i, &b);
    }
    return v;
}

// S_OK means there are unsaved changes, S_FALSE that there are none.
inline HRESULT Dirty(ILut* lut) { return ComPtr<ILut>(lut).As<IPersistStreamInit>()->IsDirty(); }

// The whole table of the object (check the result's type before use).
inline Variant Table(ILut* lut)
{
    Variant table;
    lut->get_LUT(&table);
    return table;
}

class RecordingSink final : public ComObject<IPropertyNotifySink> {
public:
    HRESULT OnChanged(DISPID id) override
    {
        ids.push_back(id);
        return S_OK;
    }
    // S_OK lets the change go ahead; requests are not recorded.
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    // In order of arrival, with repeats kept, so tests can check both the order and the number of
    // notifications.
    std::vector<DISPID> ids;
};

// Advises the sink on the object's property-change connection point; returns the cookie.
inline DWORD Advise(IUnknown* object, IPropertyNotifySink* sink)
{
    // The object must offer connection points, and among them one for IPropertyNotifySink, as both
    // pointers are used directly.
    ComPtr<IConnectionPointContainer> container;
    object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.ReleaseAndGetAddressOf()));
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(IID_IPropertyNotifySink, point.ReleaseAndGetAddressOf());
    DWORD cookie = 0;
    point->Advise(sink, &cookie);
    return cookie;
}

} // namespace luttest
