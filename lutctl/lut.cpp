// CLut: parameters, table computation, change notifications and stream forms of a tone curve.
#include "lutctl/lut.h"

#include "lutctl/streamio.h"
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

#include <QString>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

using namespace gradix;

namespace {

// Counts the reasons to keep the library loaded. A CLut adds one in its constructor and gives it
// back in its destructor, and objects may do so on different threads, hence the atomic.
std::atomic<LONG> g_moduleLocks{0};

// The deepest table a stream may ask for: what the control's panel shows.
constexpr int kMaxStreamBitDepth = 16;

// trunc(x + 0.5), the conversion to a level used everywhere; values a degenerate gamma can give
// (infinite, not a number, negative) are kept inside the unsigned range so nothing fails.
DWORD Level(double x)
{
    // A half rounds up: 127.5 gives 128 and 127.4 gives 127.
    const double v = std::trunc(x + 0.5);
    // Written as a negated comparison because a NaN fails every ordered comparison: it lands here
    // and becomes 0, where a plain v < 0 would let it through to the cast.
    if (!(v >= 0.0))
        return 0;
    // Converting a double outside the DWORD range is undefined in C++, so large and infinite
    // values are held at the top first.
    if (v > 4294967295.0)
        return 0xFFFFFFFFu;
    return DWORD(v);
}

// A power of t in 0 .. 1 that stays in 0 .. 1 whatever the exponent (zero or negative gammas).
double UnitPow(double t, double e)
{
    // With t = 0 and a negative exponent pow gives infinity, which ends as 1 below; a NaN ends as
    // 0. Callers can therefore multiply the result by a level range without leaving that range.
    const double v = std::pow(t, e);
    if (!(v >= 0.0))
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

// Writes entry index of a table whose elements are elementSize bytes wide, keeping the low bytes
// of value. The index is 64-bit because a table of bit depth 31 has 2^31 entries, and memcpy makes
// no demand on the alignment of data.
void Store(BYTE* data, ULONG elementSize, LONGLONG index, DWORD value)
{
    switch (elementSize) {
    case 1:
        data[index] = BYTE(value);
        break;
    case 2: {
        const WORD w = WORD(value);
        std::memcpy(data + 2 * index, &w, 2);
        break;
    }
    default:
        std::memcpy(data + 4 * index, &value, 4);
        break;
    }
}

// The counterpart of Store for reading. Elements are taken as unsigned whatever their variant
// type: a VT_I2 element holding -1 reads as 65535.
DWORD Fetch(const BYTE* data, ULONG elementSize, LONGLONG index)
{
    switch (elementSize) {
    case 1:
        return data[index];
    case 2: {
        WORD w;
        std::memcpy(&w, data + 2 * index, 2);
        return w;
    }
    default: {
        DWORD d;
        std::memcpy(&d, data + 4 * index, 4);
        return d;
    }
    }
}

// The widest bit depth an element type holds, or 0 for a type no table is made of.
int BitsOf(VARTYPE vt)
{
    // Signed types lose one bit to the sign, so VT_I2 serves depths up to 15 and depth 16 needs
    // VT_UI2 or wider. GetTable compares the curve's bit depth with this number.
    switch (vt) {
    case VT_I1:
        return 7;
    case VT_UI1:
        return 8;
    case VT_I2:
        return 15;
    case VT_UI2:
        return 16;
    case VT_I4:
    case VT_INT:
        return 31;
    case VT_UI4:
    case VT_UINT:
        return 32;
    default:
        return 0;
    }
}

// Bytes per element for the same types BitsOf accepts; 0 marks a type no table is made of, which
// ResampleTable uses to refuse a source.
ULONG SizeOf(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
        return 4;
    default:
        return 0;
    }
}

// Finds the array in a variant that holds it directly or by reference, where one more pointer has
// to be followed. The result still belongs to the variant's owner and must not be destroyed here;
// null means there is no array.
SAFEARRAY* ArrayOf(const VARIANT* v)
{
    if (!(v->vt & VT_ARRAY))
        return nullptr;
    return (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
}

// Lut and Table both concern a slot's stored array, but in opposite directions: get_Value answers
// Lut and refuses Table, PutValue accepts Table and refuses Lut.
enum class ValueName { dMax, dMin, Gamma, GammaLo, GammaHi, Lut, Table, Unknown };

// Hands a property out through an out pointer, as its interface type.
template <typename Out, typename Field> HRESULT GetProperty(Out* out, const Field& field)
{
    if (!out)
        return E_POINTER;
    *out = Out(field);
    return S_OK;
}

// Matches without regard to case, so "gammalo" finds GammaLo. A name not in the list gives
// Unknown, which both get_Value and PutValue turn into E_INVALIDARG.
ValueName NameOf(BSTR name)
{
    const QString text = BstrToQString(name);
    static const struct {
        const char* text;
        ValueName name;
    } kNames[] = {{"dMax", ValueName::dMax},       {"dMin", ValueName::dMin},       {"Gamma", ValueName::Gamma},
                  {"GammaLo", ValueName::GammaLo}, {"GammaHi", ValueName::GammaHi}, {"LUT", ValueName::Lut},
                  {"Table", ValueName::Table}};
    for (const auto& n : kNames) {
        if (text.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0)
            return n.name;
    }
    return ValueName::Unknown;
}

} // namespace

void LockGradixModule() { ++g_moduleLocks; }
void UnlockGradixModule() { --g_moduleLocks; }
LONG GradixModuleLocks() { return g_moduleLocks.load(); }

// Starts with a neutral curve: black at 0 and white at 255, the full range of 8 bits, with gammas
// of 1, whose exponent is 1 in either gamma style. The table variants must be initialised here
// because ClearTables later runs VariantClear on them.
CLut::CLut() : m_sinks(static_cast<ILut*>(this), IID_IPropertyNotifySink)
{
    for (int s = 0; s < kSlots; ++s) {
        m_dMax[s] = 0;
        m_dMin[s] = 255;
        m_gamma[s] = m_gammaLo[s] = m_gammaHi[s] = 1.0f;
        VariantInit(&m_table[s]);
    }
    LockGradixModule();
}

CLut::~CLut()
{
    ClearTables();
    UnlockGradixModule();
}

// Frees the stored arrays and leaves the variants empty, so calling it again does no harm.
// LoadManual relies on that to start from empty slots.
void CLut::ClearTables()
{
    for (VARIANT& t : m_table)
        VariantClear(&t);
}

// The casts go through a named base because IDispatch and IPersist are reached by way of ILut and
// IPersistStreamInit; the intermediate step fixes which base's pointer is handed out. The caller
// receives its own reference.
HRESULT CLut::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IDispatch)
        *object = static_cast<IDispatch*>(static_cast<ILut*>(this));
    else if (iid == IID_IPersist)
        *object = static_cast<IPersist*>(static_cast<IPersistStreamInit*>(this));
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Turns a caller's channel into an index of the per-slot arrays, or -1 when the current channel
// set has no such channel. Greyscale knows channel 0 alone; RGB has 0 for all and 1 to 3 for red,
// green and blue. Callers must test for -1 before indexing.
int CLut::ChannelSlot(LONG channel) const
{
    if (m_channelSet == csGreyscale)
        return channel == chGrey ? 0 : -1;
    return channel >= 0 && channel <= 3 ? int(channel) : -1;
}

// Called after a new value is stored, so that a sink reading the object from inside the call sees
// the new state. Each sink hears twice: of the property itself and of the LUT, because the
// computed table follows from every parameter.
void CLut::Changed(DISPID id)
{
    m_dirty = true;
    // Sinks may unadvise from inside the call, so walk a copy.
    for (const ComPtr<IPropertyNotifySink>& sink : m_sinks.Sinks<IPropertyNotifySink>()) {
        sink->OnChanged(id);
        sink->OnChanged(DISPID_LUT_LUT);
    }
}

// --- ILut -----------------------------------------------------------------------------------

HRESULT CLut::get_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    const int slot = ChannelSlot(channel);
    if (slot < 0)
        return E_INVALIDARG;
    // The variant is an out argument, so it is initialised and not cleared: whatever it held
    // before is not released.
    VariantInit(value);
    switch (NameOf(name)) {
    case ValueName::dMax:
        value->vt = VT_I4;
        value->lVal = m_dMax[slot];
        return S_OK;
    case ValueName::dMin:
        value->vt = VT_I4;
        value->lVal = m_dMin[slot];
        return S_OK;
    case ValueName::Gamma:
        value->vt = VT_R4;
        value->fltVal = m_gamma[slot];
        return S_OK;
    case ValueName::GammaLo:
        value->vt = VT_R4;
        value->fltVal = m_gammaLo[slot];
        return S_OK;
    case ValueName::GammaHi:
        value->vt = VT_R4;
        value->fltVal = m_gammaHi[slot];
        return S_OK;
    case ValueName::Lut:
        // The caller gets its own copy of the array and may change or destroy it. A slot without a
        // table gives an empty variant and success.
        return VariantCopy(value, &m_table[slot]);
    default:
        return E_INVALIDARG;
    }
}

HRESULT CLut::put_Value(LUT_CHANNEL channel, BSTR name, VARIANT value) { return PutValue(channel, name, &value); }

HRESULT CLut::putref_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value) { return PutValue(channel, name, value); }

// The shared path of put_Value, putref_Value and Invoke. A table replaces the slot's array; the
// points and gammas are converted, checked against the curve type and range, and stored only if
// they differ. A refused value leaves the object unchanged and tells no sink.
HRESULT CLut::PutValue(LONG channel, BSTR name, const VARIANT* value)
{
    const int slot = ChannelSlot(channel);
    if (slot < 0)
        return E_INVALIDARG;
    const ValueName which = NameOf(name);
    if (which == ValueName::Table) {
        // Stored tables count only for a manual curve, so the type has to be set to ltManual
        // before a table is put.
        if (!value || !(value->vt & VT_ARRAY) || m_type != ltManual)
            return E_INVALIDARG;
        SAFEARRAY* array = ArrayOf(value);
        if (!array || SafeArrayGetDim(array) != 1)
            return E_INVALIDARG;
        SAFEARRAY* copy = nullptr;
        // The copy is made before the old table is cleared, so a failed copy leaves the slot as it
        // was.
        const HRESULT copied = SafeArrayCopy(array, &copy);
        if (FAILED(copied))
            return copied;
        VariantClear(&m_table[slot]);
        // The copy is held directly by the slot, even when the caller passed its array by
        // reference, so the by-reference flag must go; ResampleTable refuses a slot that carries
        // it.
        m_table[slot].vt = VARTYPE(value->vt & ~VT_BYREF);
        m_table[slot].parray = copy;
        Changed(DISPID_LUT_VALUE);
        return S_OK;
    }
    if (which == ValueName::Unknown || which == ValueName::Lut)
        return E_INVALIDARG;

    // A null value is converted like an empty variant, which spares the code below a null test.
    Variant empty;
    const VARIANT* source = value ? value : &empty;
    const bool point = which == ValueName::dMax || which == ValueName::dMin;
    Variant converted;
    // Conversion comes before the test of the curve type, so a value that can't be converted
    // returns the conversion's own error even where the parameter would be refused anyway.
    const HRESULT hr = VariantChangeType(&converted, source, 0, point ? VT_I4 : VT_R4);
    if (FAILED(hr))
        return hr;
    const bool advancedOnly = which == ValueName::GammaLo || which == ValueName::GammaHi;
    // A manual curve takes none of the parameters, and the low and high gammas belong to the
    // advanced type alone. Plain dMax, dMin and Gamma are accepted by both basic and advanced
    // curves.
    if (m_type == ltManual || (advancedOnly && m_type != ltAdvanced))
        return E_INVALIDARG;
    if (point) {
        const LONG v = converted.lVal;
        // A point must be a level of the current bit depth: at depth 8, 255 is accepted and 256
        // refused. The limit is computed in 64 bits because 2^31, at depth 31, does not fit a
        // LONG.
        if (v < 0 || LONGLONG(v) >= (LONGLONG(1) << m_bitDepth))
            return E_INVALIDARG;
        LONG& field = which == ValueName::dMax ? m_dMax[slot] : m_dMin[slot];
        // Writing the value already held neither marks the object dirty nor notifies anyone.
        if (field == v)
            return S_OK;
        field = v;
    } else {
        float& field = which == ValueName::Gamma ? m_gamma[slot] : which == ValueName::GammaLo ? m_gammaLo[slot] : m_gammaHi[slot];
        if (!(field != converted.fltVal))
            return S_OK;
        field = converted.fltVal;
    }
    Changed(DISPID_LUT_VALUE);
    return S_OK;
}

HRESULT CLut::get_DeviceType(LUT_DEVICETYPE* type) { return GetProperty(type, m_deviceType); }

HRESULT CLut::put_DeviceType(LUT_DEVICETYPE type)
{
    return PutProperty(m_deviceType, type, type == dtInput || type == dtOutput, DISPID_LUT_DEVICETYPE);
}

HRESULT CLut::get_ChannelSet(LUT_CHANNELSET* set) { return GetProperty(set, m_channelSet); }

HRESULT CLut::put_ChannelSet(LUT_CHANNELSET set)
{
    return PutProperty(m_channelSet, set, set == csGreyscale || set == csRGB, DISPID_LUT_CHANNELSET);
}

HRESULT CLut::get_BitDepth(SHORT* depth) { return GetProperty(depth, m_bitDepth); }

HRESULT CLut::put_BitDepth(SHORT depth)
{
    // Depth 31 is the limit here because such a table has 2^31 entries, the most that the ULONG
    // count in get_LUT and the 64-bit arithmetic of FillChannelTable are used with.
    return PutProperty(m_bitDepth, depth, depth >= 1 && depth <= 31, DISPID_LUT_BITDEPTH);
}

HRESULT CLut::get_GammaStyle(LUT_GAMMASTYLE* style) { return GetProperty(style, m_gammaStyle); }

HRESULT CLut::put_GammaStyle(LUT_GAMMASTYLE style)
{
    return PutProperty(m_gammaStyle, style, style == gsOver || style == gsUnder, DISPID_LUT_GAMMASTYLE);
}

HRESULT CLut::get_Type(LUT_TYPE* type) { return GetProperty(type, m_type); }

HRESULT CLut::put_Type(LUT_TYPE type)
{
    return PutProperty(m_type, type, type >= ltBasic && type <= ltManual, DISPID_LUT_TYPE);
}

// Builds a fresh array sized by the bit depth and lets GetTable fill it. The narrowest fitting
// type is chosen: depth 8 gives 256 VT_UI1 entries, depth 12 gives 4096 of VT_I2, and depth 16
// gives 65536 of VT_UI2.
HRESULT CLut::get_LUT(VARIANT* table)
{
    if (!table)
        return E_POINTER;
    VARTYPE vt;
    if (m_bitDepth <= 8)
        vt = VT_UI1;
    else if (m_bitDepth <= 15)
        vt = VT_I2;
    else if (m_bitDepth == 16)
        vt = VT_UI2;
    else if (m_bitDepth <= 31)
        vt = VT_I4;
    else if (m_bitDepth == 32)
        vt = VT_UI4;
    else
        return E_UNEXPECTED;
    const ULONG n = ULONG(1) << m_bitDepth;
    // The first dimension runs over the entries, the second over the four channel columns: all,
    // red, green, blue. A greyscale curve passes a dimension count of 1, so the second bound is
    // ignored. RGB at depth 10 gives 1024 by 4.
    SAFEARRAYBOUND bounds[2] = {{n, 0}, {4, 0}};
    SAFEARRAY* array = SafeArrayCreate(vt, m_channelSet == csGreyscale ? 1 : 2, bounds);
    if (!array)
        return E_OUTOFMEMORY;
    VARIANT made;
    VariantInit(&made);
    made.vt = VARTYPE(VT_ARRAY | vt);
    made.parray = array;
    const HRESULT hr = GetTable(chAll, &made);
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    // The caller's variant is written only after the table is complete. The plain assignment hands
    // the array over, so it must not be destroyed here afterwards.
    VariantInit(table);
    *table = made;
    return S_OK;
}

HRESULT CLut::Invert()
{
    // With black and white equal in every slot the swap would change nothing, so no notification
    // is sent.
    if (std::memcmp(m_dMax, m_dMin, sizeof m_dMax) == 0)
        return S_OK;
    for (int s = 0; s < kSlots; ++s)
        std::swap(m_dMax[s], m_dMin[s]);
    Changed(DISPID_LUT_VALUE);
    return S_OK;
}

// Fills an array the caller has allocated, in place. A one-dimensional array receives the one
// channel asked for; a two-dimensional one receives the channels of an RGB curve, a column each,
// and needs chAll. The array's own length, not the bit depth, decides how many entries are
// computed.
HRESULT CLut::GetTable(LUT_CHANNEL channel, VARIANT* table)
{
    if (!table)
        return E_POINTER;
    SAFEARRAY* array = ArrayOf(table);
    if (!array)
        return E_INVALIDARG;
    const VARTYPE vt = VARTYPE(table->vt & VT_TYPEMASK);
    const int bits = BitsOf(vt);
    // The element type must be wide enough for the bit depth: depth 8 fits VT_UI1 but not VT_I1.
    // The array's real element size is compared with the declared type as well, because Store
    // picks its write width from it.
    if (bits == 0 || m_bitDepth > bits || SafeArrayGetElemsize(array) != SizeOf(vt))
        return E_INVALIDARG;
    const UINT dims = SafeArrayGetDim(array);
    if (dims == 1) {
        const int slot = ChannelSlot(channel);
        if (slot < 0)
            return E_INVALIDARG;
        return FillChannelTable(slot, array, -1);
    }
    if (dims != 2 || m_channelSet != csRGB || channel != chAll)
        return E_INVALIDARG;
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(array, 2, &lower);
    SafeArrayGetUBound(array, 2, &upper);
    int first;
    // Three columns mean red, green and blue, starting at slot 1, and may be numbered from 0 or 1.
    // Four columns numbered from 0 also take slot 0, the all-channels curve.
    if ((lower == 0 && upper == 2) || (lower == 1 && upper == 3))
        first = 1;
    else if (lower == 0 && upper == 3)
        first = 0;
    else
        return E_INVALIDARG;
    for (int slot = first; slot <= 3; ++slot) {
        // Maps slots to the array's own numbering: with bounds 0 to 2, slot 1 goes to column 0;
        // with bounds 1 to 3 it goes to column 1.
        const HRESULT hr = FillChannelTable(slot, array, lower + (slot - first));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// Prepares one column and hands it to ResampleTable or ComputeToneCurve. A column of -1 stands for
// a one-dimensional array, whose second index is not looked at. An empty array succeeds with
// nothing written.
HRESULT CLut::FillChannelTable(int slot, SAFEARRAY* array, LONG column)
{
    const ULONG elementSize = SafeArrayGetElemsize(array);
    if (elementSize != 1 && elementSize != 2 && elementSize != 4)
        return E_UNEXPECTED;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    if (lower != 0 && lower != 1)
        return E_INVALIDARG;
    // 2^31 entries (bit depth 31) do not fit a LONG.
    const LONGLONG n = LONGLONG(upper) - lower + 1;
    if (n <= 0)
        return S_OK;
    // The points are levels of the bit depth and are rescaled to indices of this array. At depth 8
    // with 1024 entries, point 255 becomes 1023, and point 51 becomes 51 / 255 * 1023 = 204.6,
    // rounded to 205. The divisor is at least 1 because the depth is at least 1.
    const double M = double(n - 1);
    const double top = double((LONGLONG(1) << m_bitDepth) - 1);
    const LONGLONG black = LONGLONG(std::trunc((m_dMax[slot] / top) * M + 0.5));
    const LONGLONG white = LONGLONG(std::trunc((m_dMin[slot] / top) * M + 0.5));

    // The lock keeps the element pointer valid while the column is written; every path after this
    // point has to reach the unlock.
    HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr))
        return hr;
    const LONG indices[2] = {lower, column};
    void* start = nullptr;
    // Elements along the first dimension lie next to each other in a SAFEARRAY, so the address of
    // the column's first entry is enough to write the whole column.
    hr = SafeArrayPtrOfIndex(array, indices, &start);
    if (SUCCEEDED(hr)) {
        BYTE* data = static_cast<BYTE*>(start);
        if (m_type == ltManual)
            hr = ResampleTable(slot, data, elementSize, n);
        else
            ComputeToneCurve(slot, data, elementSize, n, black, white);
    }
    SafeArrayUnlock(array);
    return hr;
}

// The under style uses gamma itself as the exponent, the over style its reciprocal. For gamma 2
// and a position of 0.25, under gives 0.0625 and over gives 0.5. A gamma of 0 gives an infinite
// exponent in the over style, which UnitPow copes with.
double CLut::ExponentFor(float gamma) const
{
    if (m_gammaStyle == gsUnder)
        return gamma;
    const float reciprocal = 1.0f / gamma;
    return reciprocal;
}

// Blends three exponents smoothly along the curve with a cosine weight. At t = 0 the weight is 1
// and the result is lo; at 0.25 it is half lo and half mid; at 0.5 only mid remains. The upper
// half mirrors this towards hi at t = 1.
double CLut::BlendedExponent(float t, double lo, double mid, double hi) const
{
    if (t < 0.5f) {
        const double w = (std::cos(2.0 * t * 3.14159265) + 1.0) * 0.5;
        return w * lo + (1.0 - w) * mid;
    }
    if (t == 0.5f)
        return mid;
    const double w = (std::cos(2.0 * (1.0 - t) * 3.14159265) + 1.0) * 0.5;
    return w * hi + (1.0 - w) * mid;
}

// Writes count entries whose levels run from 0 to count - 1. For an input device, black and white
// are positions on the index axis; for an output device they are limits on the level axis. Both
// points must already be scaled to this array, as FillChannelTable does.
void CLut::ComputeToneCurve(int slot, BYTE* data, ULONG elementSize, LONGLONG count, LONGLONG black, LONGLONG white) const
{
    const LONGLONG M = count - 1;
    const bool advanced = m_type == ltAdvanced;
    const double mid = ExponentFor(m_gamma[slot]);
    const double lo = ExponentFor(m_gammaLo[slot]);
    const double hi = ExponentFor(m_gammaHi[slot]);
    // t^e for the entry's position t along the curve.
    auto power = [&](double t) {
        if (!advanced)
            return UnitPow(t, mid);
        // The position is rounded to float once, and both the blend weight and the power use that
        // rounded value.
        const float tf = float(t);
        return UnitPow(double(tf), BlendedExponent(tf, lo, mid, hi));
    };
    const LONGLONG B = black, W = white;
    for (LONGLONG i = 0; i < count; ++i) {
        DWORD v;
        if (m_deviceType == dtInput) {
            if (B < W) {
                // With 256 entries, B = 51, W = 204 and gamma 1, entry 102 lies a third of the way
                // along and gets 255 / 3 = 85. Entries outside the two points are clipped, which
                // also keeps the position within the 0 to 1 that UnitPow expects.
                if (i < B)
                    v = 0;
                else if (i > W)
                    v = DWORD(M);
                else
                    v = Level(M * power(double(i - B) / double(W - B)));
            } else if (B > W) {
                // Black above white gives a falling curve: the top level up to W, 0 beyond B, and
                // the mirrored power in between.
                if (i < W)
                    v = DWORD(M);
                else if (i > B)
                    v = 0;
                else
                    v = DWORD(M) - Level(M * power(double(i - W) / double(B - W)));
            } else {
                // Coinciding points would make the divisor above zero, so the curve becomes a step
                // at that index.
                v = i <= W ? DWORD(M) : 0;
            }
        } else {
            // A table with one entry has M = 0; its position is set to 0 to avoid dividing zero by
            // zero.
            const double t = M > 0 ? double(i) / double(M) : 0.0;
            // The full index range is squeezed between black and white. With 256 entries, B = 51,
            // W = 204 and gamma 1, entry 85 gives 51 + 51 = 102.
            if (B < W)
                v = DWORD(B) + Level((W - B) * power(t));
            else
                v = DWORD(M - W) - Level((B - W) * power(t));
        }
        Store(data, elementSize, i, v);
    }
}

// Fits a slot's stored table to the length and element width asked for. Indices are stretched and
// values are scaled by the same ratio: the source's values are read as levels from 0 to its length
// less one, whatever its element type.
HRESULT CLut::ResampleTable(int slot, BYTE* data, ULONG elementSize, LONGLONG count) const
{
    const VARIANT& table = m_table[slot];
    const VARTYPE vt = VARTYPE(table.vt & VT_TYPEMASK);
    // PutValue does not look at the element type, so a table of reals, for instance, is stored
    // there and refused here. A slot that was never given a table fails here too.
    if (!(table.vt & VT_ARRAY) || (table.vt & VT_BYREF) || !table.parray || SizeOf(vt) == 0 ||
        SafeArrayGetDim(table.parray) != 1)
        return E_FAIL;
    SAFEARRAY* source = table.parray;
    const ULONG width = SafeArrayGetElemsize(source);
    if (width != SizeOf(vt))
        return E_FAIL;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(source, 1, &lower);
    SafeArrayGetUBound(source, 1, &upper);
    const LONGLONG a = LONGLONG(upper) - lower + 1;
    if (a <= 0)
        return E_FAIL;
    void* raw = nullptr;
    HRESULT hr = SafeArrayAccessData(source, &raw);
    if (FAILED(hr))
        return hr;
    const BYTE* src = static_cast<const BYTE*>(raw);
    // Equal length and width need no scaling, so the bytes are copied as they are, without
    // rounding.
    if (a == count && width == elementSize) {
        std::memcpy(data, src, size_t(count) * width);
    } else {
        const double M = double(count - 1);
        for (LONGLONG i = 0; i < count; ++i) {
            double v = 0.0;
            // A one-entry source has only the level 0.
            if (a > 1) {
                // Position p falls between source entries k and k + 1. Stretching the three
                // entries 0, 1, 2 to five: entry 1 has p = 0.5 and k = 0, averages 0 and 1 to 0.5,
                // and scales by 4 / 2 to level 1.
                const double p = count > 1 ? (a - 1) * (double(i) / double(count - 1)) : 0.0;
                const LONGLONG k = LONGLONG(std::trunc(p));
                const double w = k + 1 - p;
                // The last target entry lands exactly on the last source entry, where k + 1 would
                // lie past the end; the single-entry branch serves it.
                if (1.0 - w > 1.1754944e-38 && k + 1 < a)
                    v = M * ((1.0 - w) * Fetch(src, width, k + 1) + w * Fetch(src, width, k)) / (a - 1);
                else
                    v = M * Fetch(src, width, k) / (a - 1);
            }
            Store(data, elementSize, i, Level(v));
        }
    }
    SafeArrayUnaccessData(source);
    return S_OK;
}

// --- IDispatch (the dual interface's late-bound form) ------------------------------------------

HRESULT CLut::GetTypeInfoCount(UINT* count) { return NoTypeInfoCount(count); }

HRESULT CLut::GetTypeInfo(UINT, LCID, ITypeInfo** info) { return NoTypeInfo(info); }

HRESULT CLut::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    // These numbers must stay in step with the cases in Invoke; those of the properties are also
    // the identifiers that change notifications carry.
    static const DispatchMember kMembers[] = {{"Value", 0},      {"DeviceType", 1}, {"ChannelSet", 2},
                                              {"BitDepth", 3},   {"GammaStyle", 4}, {"Type", 5},
                                              {"LUT", 6},        {"Invert", 7},     {"GetTable", 8}};
    return IdsOfMemberNames(kMembers, names, count, ids);
}

// Unpacks late-bound arguments and passes them to the same methods early-bound callers use, so
// checks and notifications are the same for both. Setting is tested before getting, so a call that
// carries both flags sets.
HRESULT CLut::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    const UINT argc = params ? params->cArgs : 0;
    // Arguments come last first.
    auto arg = [&](UINT fromFirst) -> VARIANT* { return &params->rgvarg[argc - 1 - fromFirst]; };
    auto argInt = [&](UINT fromFirst, LONG* out) {
        Variant v;
        const HRESULT hr = VariantChangeType(&v, arg(fromFirst), 0, VT_I4);
        if (SUCCEEDED(hr))
            *out = v.lVal;
        return hr;
    };
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    LONG n = 0;
    HRESULT hr = S_OK;
    auto returnInt = [&](LONG value) {
        if (result) {
            VariantInit(result);
            result->vt = VT_I4;
            result->lVal = value;
        }
        return S_OK;
    };
    switch (id) {
    case 0: {
        if (argc < 2)
            return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = argInt(0, &n)))
            return hr;
        Variant name;
        if (FAILED(hr = VariantChangeType(&name, arg(1), 0, VT_BSTR)))
            return hr;
        if (put) {
            if (argc < 3)
                return DISP_E_BADPARAMCOUNT;
            return PutValue(n, name.bstrVal, arg(2));
        }
        // Reading into a local leaves the caller's result untouched when the call fails. Detach
        // then passes ownership on; without a result pointer the local releases its contents
        // itself.
        Variant out;
        if (FAILED(hr = get_Value(LUT_CHANNEL(n), name.bstrVal, &out)))
            return hr;
        if (result)
            *result = out.Detach();
        return S_OK;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        if (put) {
            if (argc < 1)
                return DISP_E_BADPARAMCOUNT;
            if (FAILED(hr = argInt(0, &n)))
                return hr;
            switch (id) {
            case 1:
                return put_DeviceType(LUT_DEVICETYPE(n));
            case 2:
                return put_ChannelSet(LUT_CHANNELSET(n));
            case 3:
                // The range is tested before narrowing to SHORT, since 65544 would otherwise turn
                // into an acceptable 8.
                return n < 1 || n > 31 ? E_INVALIDARG : put_BitDepth(SHORT(n));
            case 4:
                return put_GammaStyle(LUT_GAMMASTYLE(n));
            default:
                return put_Type(LUT_TYPE(n));
            }
        }
        if (!get)
            return DISP_E_MEMBERNOTFOUND;
        if (id == 3) {
            // BitDepth is a short.
            if (result) {
                VariantInit(result);
                result->vt = VT_I2;
                result->iVal = SHORT(m_bitDepth);
            }
            return S_OK;
        }
        // Indexed by the dispatch identifier; the leading 0 only fills the place of identifier 0,
        // which has its own case.
        const LONG values[] = {0, m_deviceType, m_channelSet, m_bitDepth, m_gammaStyle, m_type};
        return returnInt(values[id]);
    }
    case 6:
        if (!get || !result)
            return result ? DISP_E_MEMBERNOTFOUND : E_POINTER;
        return get_LUT(result);
    case 7:
        return Invert();
    case 8:
        if (argc < 2)
            return DISP_E_BADPARAMCOUNT;
        if (FAILED(hr = argInt(0, &n)))
            return hr;
        // An [in, out] argument comes as a reference to the caller's variant.
        return GetTable(LUT_CHANNEL(n), arg(1)->vt == (VT_BYREF | VT_VARIANT) ? arg(1)->pvarVal : arg(1));
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// --- Persistence ------------------------------------------------------------------------------

HRESULT CLut::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_LUT;
    return S_OK;
}

HRESULT CLut::IsDirty() { return m_dirty ? S_OK : S_FALSE; }

HRESULT CLut::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    size->QuadPart = kFormParamsOldLength;
    return S_OK;
}

// Nothing to do: the constructor has already set the starting values.
HRESULT CLut::InitNew() { return S_OK; }

// Writes one of two forms, each opening with its form number and length. A manual curve stores a
// header describing four tables, followed by their raw elements in slot order; other curves store
// a fixed block of parameters. The offsets must match those in LoadManual and LoadParams.
HRESULT CLut::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr;
    if (m_type == ltManual) {
        // The manual form has no field for the channel set, and LoadManual sets RGB, so a
        // greyscale manual curve could not be read back as it was.
        if (m_channelSet != csRGB)
            return E_FAIL;
        QByteArray head(int(kFormManualLength), '\0');
        PutInt(head, 0, kFormManual);
        PutInt(head, 4, LONG(kFormManualLength));
        QByteArray body;
        for (int k = 0; k < 4; ++k) {
            const VARIANT& t = m_table[k];
            // The header entry of an empty slot stays all zero, which LoadManual takes as no
            // table.
            if (!(t.vt & VT_ARRAY) || !t.parray)
                continue;
            SAFEARRAY* array = t.parray;
            const ULONG size = SafeArrayGetElemsize(array);
            LONG lower = 0, upper = -1;
            SafeArrayGetLBound(array, 1, &lower);
            SafeArrayGetUBound(array, 1, &upper);
            const ULONG count = ULONG(upper - lower + 1);
            // Each slot has eight header bytes: type at 0, element size at 2, entry count at 4.
            // Slot 3 thus starts at 32 and ends just before the device type at 40.
            PutShort(head, 8 + 8 * k, WORD(t.vt & ~VT_ARRAY));
            PutShort(head, 10 + 8 * k, WORD(size));
            PutInt(head, 12 + 8 * k, LONG(count));
            if (size == 0 || count == 0)
                continue;
            void* data = nullptr;
            if (FAILED(hr = SafeArrayAccessData(array, &data)))
                return hr;
            body.append(static_cast<const char*>(data), int(size * count));
            SafeArrayUnaccessData(array);
        }
        head[40] = char(m_deviceType);
        head[41] = char(m_bitDepth);
        if (FAILED(hr = WriteAll(stream, head.constData(), ULONG(head.size()))) ||
            FAILED(hr = WriteAll(stream, body.constData(), ULONG(body.size()))))
            return hr;
    } else {
        if ((m_channelSet != csGreyscale && m_channelSet != csRGB) || (m_gammaStyle != gsOver && m_gammaStyle != gsUnder))
            return E_FAIL;
        QByteArray out(int(kFormParamsLength), '\0');
        PutInt(out, 0, kFormParams);
        PutInt(out, 4, LONG(kFormParamsLength));
        // Each parameter has a block of 20 bytes, in the order gamma, low gamma, high gamma, dMax,
        // dMin; the single-byte settings follow at 108.
        for (int s = 0; s < kSlots; ++s) {
            PutFloat(out, 8 + 4 * s, m_gamma[s]);
            PutFloat(out, 28 + 4 * s, m_gammaLo[s]);
            PutFloat(out, 48 + 4 * s, m_gammaHi[s]);
            PutInt(out, 68 + 4 * s, m_dMax[s]);
            PutInt(out, 88 + 4 * s, m_dMin[s]);
        }
        out[108] = char(m_deviceType);
        out[109] = char(m_channelSet);
        out[110] = char(m_bitDepth);
        out[111] = char(m_gammaStyle);
        out[112] = char(m_type);
        if (FAILED(hr = WriteAll(stream, out.constData(), ULONG(out.size()))))
            return hr;
    }
    // Cleared only once everything is written, so after a failed save the object still reports
    // unsaved changes.
    if (clearDirty)
        m_dirty = false;
    return S_OK;
}

// Reads the form number and leaves the rest to the matching loader. The loaders assign the fields
// directly, so sinks are not notified of a load.
HRESULT CLut::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    BYTE number[4];
    HRESULT hr = ReadExact(stream, number, 4);
    if (FAILED(hr))
        return hr;
    const LONG form = GetInt(number);
    if (form == kFormParams || form == kFormParamsOld)
        return LoadParams(stream, form);
    if (form == kFormManual)
        return LoadManual(stream);
    return E_FAIL;
}

HRESULT CLut::LoadParams(IStream* stream, LONG form)
{
    const ULONG length = form == kFormParams ? kFormParamsLength : kFormParamsOldLength;
    // Sized for the older, longer form so that it holds either. Its first four bytes stay unused,
    // as Load has consumed the form number; this keeps the offsets equal to those in the stream.
    BYTE buffer[kFormParamsOldLength];
    HRESULT hr = ReadExact(stream, buffer + 4, 4);
    if (FAILED(hr))
        return hr;
    if (ULONG(GetInt(buffer + 4)) != length)
        return E_FAIL;
    if (FAILED(hr = ReadExact(stream, buffer + 8, length - 8)))
        return hr;
    // The older form has 20 bytes that are no longer used between GammaLo and GammaHi.
    const int hiAt = form == kFormParams ? 48 : 68;
    // In the current form dMax begins at 68, dMin at 88 and the settings at 108, as Save writes
    // them. In the older form each lies 20 bytes further on.
    const int pointsAt = hiAt + 20;
    for (int s = 0; s < kSlots; ++s) {
        m_gamma[s] = GetFloat(buffer + 8 + 4 * s);
        m_gammaLo[s] = GetFloat(buffer + 28 + 4 * s);
        m_gammaHi[s] = GetFloat(buffer + hiAt + 4 * s);
        m_dMax[s] = GetInt(buffer + pointsAt + 4 * s);
        m_dMin[s] = GetInt(buffer + pointsAt + 20 + 4 * s);
    }
    const BYTE* bytes = buffer + pointsAt + 40;
    if (bytes[0] != dtInput && bytes[0] != dtOutput)
        return E_FAIL;
    m_deviceType = LUT_DEVICETYPE(bytes[0]);
    if (bytes[1] > 1)
        return E_FAIL;
    m_channelSet = bytes[1];
    // A stream's depth is outside input and sizes every table made from it (2^depth entries a
    // column): it is held to what the control shows, 16 bits.
    if (bytes[2] < 1 || bytes[2] > kMaxStreamBitDepth)
        return E_FAIL;
    m_bitDepth = bytes[2];
    if (bytes[3] != gsOver && bytes[3] != gsUnder)
        return E_FAIL;
    m_gammaStyle = bytes[3];
    // Manual is not accepted here, because those curves have a form of their own that carries the
    // tables.
    if (bytes[4] > ltAdvanced)
        return E_FAIL;
    m_type = bytes[4];
    return S_OK;
}

HRESULT CLut::LoadManual(IStream* stream)
{
    BYTE buffer[kFormManualLength];
    HRESULT hr = ReadExact(stream, buffer + 4, 4);
    if (FAILED(hr))
        return hr;
    if (ULONG(GetInt(buffer + 4)) != kFormManualLength)
        return E_FAIL;
    if (FAILED(hr = ReadExact(stream, buffer + 8, kFormManualLength - 8)))
        return hr;
    // Slots the stream leaves out must end up empty, not keep a table from before the load.
    ClearTables();
    for (int k = 0; k < 4; ++k) {
        const VARTYPE type = GetShort(buffer + 8 + 8 * k);
        const ULONG size = GetShort(buffer + 10 + 8 * k);
        const ULONG count = ULONG(GetInt(buffer + 12 + 8 * k));
        if (type == 0 || size == 0 || count == 0)
            continue;
        // A stream carries plain values only, never strings or interfaces.
        const ULONG elementSize = PlainValueSize(type);
        // The element size is stored beside the type and has to agree with it, as it determines
        // how many bytes are read for the table.
        if (elementSize == 0 || elementSize != size)
            return E_FAIL;
        // A damaged count must not make a table larger than the bytes the stream still holds.
        const ULONGLONG bytes = ULONGLONG(size) * count;
        // The product is formed in 64 bits: four bytes times 2^30 entries would wrap to 0 in 32.
        // The int limit also keeps the 32-bit size given to ReadExact below from wrapping.
        if (bytes > ULONGLONG(std::numeric_limits<int>::max()) || bytes > Remaining(stream))
            return STG_E_READFAULT;
        SAFEARRAY* array = SafeArrayCreateVector(type, 0, count);
        if (!array)
            return E_OUTOFMEMORY;
        // The slot takes the array before it is filled, so the error returns below need not
        // destroy it; ClearTables frees it later.
        m_table[k].vt = VARTYPE(VT_ARRAY | type);
        m_table[k].parray = array;
        if (SafeArrayGetElemsize(array) != size)
            return E_FAIL;
        void* data = nullptr;
        if (FAILED(hr = SafeArrayAccessData(array, &data)))
            return hr;
        hr = ReadExact(stream, data, size * count);
        // Access is ended before the read's result is looked at, so a short stream does not leave
        // the array locked.
        SafeArrayUnaccessData(array);
        if (FAILED(hr))
            return hr;
    }
    if (buffer[40] != dtInput && buffer[40] != dtOutput)
        return E_FAIL;
    m_deviceType = LUT_DEVICETYPE(buffer[40]);
    m_channelSet = csRGB;
    if (buffer[41] < 1 || buffer[41] > kMaxStreamBitDepth)
        return E_FAIL;
    m_bitDepth = buffer[41];
    m_type = ltManual;
    return S_OK;
}

// --- Connection points ------------------------------------------------------------------------

HRESULT CLut::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    // A sink registered through this point joins the list that Changed walks.
    return m_sinks.FindConnectionPoint(this, iid, point);
}

HRESULT CLut::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    return m_sinks.EnumConnectionPoints(this, points);
}
