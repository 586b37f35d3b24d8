// SAFEARRAY: creation from bounds, element ownership, locking and element access.
#include "platform/com/safearray.h"

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

// Builds arrays of automation values, with a descriptor and its bounds in one allocation and the
// elements in another. SafeArrayCreate turns the element type into a size and feature flags, and
// clearing, copying, getting and putting later choose by those flags between strings, interfaces,
// variants and plain bytes. Element access goes through SafeArrayPtrOfIndex, which checks the
// indices. The array owns its elements, so values are duplicated or referenced on the way in and
// out. The lock count holds off SafeArrayDestroy.
ULONG PlainValueSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    default:
        return 0;
    }
}

namespace {

// Windows caps the lock count at a 16-bit value.
constexpr ULONG kMaxLocks = 0xFFFF;

// Covers the types that PlainValueSize answers with 0 but an array can still hold. A 0 from here
// means that the type is not supported, and SafeArrayCreate then returns null.
ULONG ElementSize(VARTYPE vt)
{
    if (const ULONG plain = PlainValueSize(vt))
        return plain;
    switch (vt) {
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(IUnknown*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    case VT_DECIMAL:
        return sizeof(DECIMAL);
    default:
        return 0;
    }
}

// The flag for strings, interfaces or variants is what later tells the other functions how to free
// and duplicate an element. A type with only FADF_HAVEVARTYPE is copied as raw bytes, so a new
// type that owns memory needs a flag here and a branch in each of those functions.
USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
        return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
        return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
        return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// The bounds are kept in dimension order: rgsabound[0] is dimension 1.
// They run past the declared one-element member into the rest of the allocation.
SAFEARRAYBOUND* Bounds(SAFEARRAY* array)
{
    return reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<char*>(array) + offsetof(SAFEARRAY, rgsabound));
}

// Number of elements, or false when the product does not fit in memory.
bool ElementCount(UINT dims, const SAFEARRAYBOUND* bounds, ULONG elementSize, std::size_t* count)
{
    // The limit is counted in elements, so a product within it also fits in bytes. elementSize
    // must not be 0, which SafeArrayCreate checks first. With 64-bit sizes and 8-byte elements the
    // limit is 2^60 - 1.
    const std::size_t limit = std::size_t(std::numeric_limits<std::ptrdiff_t>::max()) / elementSize;
    std::size_t n = 1;
    for (UINT d = 0; d < dims; ++d) {
        const std::size_t c = bounds[d].cElements;
        // Dividing the limit avoids the overflow that multiplying first could cause: with that
        // limit, two dimensions of 2^31 elements are refused, as 2^31 is more than 2^29 - 1. An
        // empty dimension skips the division by zero and makes the product 0.
        if (c != 0 && n > limit / c)
            return false;
        n *= c;
    }
    *count = n;
    return true;
}

// Multiplies without checks, because SafeArrayCreate has already refused bounds whose product is
// too large.
std::size_t ElementCount(SAFEARRAY* array)
{
    std::size_t n = 1;
    for (UINT d = 0; d < array->cDims; ++d)
        n *= Bounds(array)[d].cElements;
    return n;
}

void ClearElements(SAFEARRAY* array)
{
    // An array with an empty dimension has no data block.
    if (!array->pvData)
        return;
    const std::size_t n = ElementCount(array);
    if (array->fFeatures & FADF_BSTR) {
        BSTR* items = static_cast<BSTR*>(array->pvData);
        for (std::size_t i = 0; i < n; ++i) {
            SysFreeString(items[i]);
            items[i] = nullptr;
        }
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown** items = static_cast<IUnknown**>(array->pvData);
        for (std::size_t i = 0; i < n; ++i) {
            if (IUnknown* p = items[i]) {
                // The slot is emptied before Release, so code that runs during the release does
                // not find the old pointer in the array.
                items[i] = nullptr;
                p->Release();
            }
        }
    } else if (array->fFeatures & FADF_VARIANT) {
        VARIANT* items = static_cast<VARIANT*>(array->pvData);
        for (std::size_t i = 0; i < n; ++i)
            VariantClear(&items[i]);
    }
}

// Checks the index vector and returns the element's offset in elements.
HRESULT Offset(SAFEARRAY* array, const LONG* indices, std::size_t* offset)
{
    std::size_t at = 0;
    std::size_t stride = 1;
    // Dimension 1 varies fastest. With 3 elements from 1 and 4 elements from 0, indices {2, 3}
    // give 1 + 3 * 3 = 10 out of 12 elements.
    for (UINT d = 0; d < array->cDims; ++d) {
        const SAFEARRAYBOUND& b = Bounds(array)[d];
        // The subtraction is done in 64 bits because index 2147483647 with lower bound -1 gives
        // 2147483648, which does not fit a LONG.
        const LONGLONG rel = LONGLONG(indices[d]) - b.lLbound;
        if (rel < 0 || rel >= LONGLONG(b.cElements))
            return DISP_E_BADINDEX;
        at += std::size_t(rel) * stride;
        stride *= b.cElements;
    }
    *offset = at;
    return S_OK;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds)
{
    const ULONG size = ElementSize(vt);
    // cDims is a USHORT, hence the cap of 0xFFFF dimensions.
    if (size == 0 || dims == 0 || dims > 0xFFFF || !bounds)
        return nullptr;
    std::size_t count = 0;
    if (!ElementCount(dims, bounds, size, &count))
        return nullptr;
    // SAFEARRAY already contains one bound, so three dimensions need room for two more.
    const std::size_t descriptor = sizeof(SAFEARRAY) + (std::size_t(dims) - 1) * sizeof(SAFEARRAYBOUND);
    SAFEARRAY* array = static_cast<SAFEARRAY*>(std::calloc(1, descriptor));
    if (!array)
        return nullptr;
    array->cDims = USHORT(dims);
    array->fFeatures = FeaturesOf(vt);
    array->cbElements = size;
    array->cLocks = 0;
    array->vt = vt;
    for (UINT d = 0; d < dims; ++d)
        Bounds(array)[d] = bounds[d];
    if (count != 0) {
        // Zero bytes are a valid empty element of every type: null BSTRs, null interfaces,
        // VT_EMPTY variants.
        array->pvData = std::calloc(count, size);
        if (!array->pvData) {
            std::free(array);
            return nullptr;
        }
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    // The initialiser follows the field order of SAFEARRAYBOUND: count first, then lower bound.
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // A locked array is refused before anything is touched, so the caller can unlock it and try
    // again.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    ClearElements(array);
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** target)
{
    if (!target)
        return E_INVALIDARG;
    *target = nullptr;
    if (!source)
        return S_OK;
    // The copy starts with zeroed elements and a lock count of 0, whatever locks the source has.
    SAFEARRAY* copy = SafeArrayCreate(source->vt, source->cDims, Bounds(source));
    if (!copy)
        return E_OUTOFMEMORY;
    const std::size_t n = ElementCount(source);
    HRESULT hr = S_OK;
    if (source->fFeatures & FADF_BSTR) {
        BSTR* from = static_cast<BSTR*>(source->pvData);
        BSTR* to = static_cast<BSTR*>(copy->pvData);
        for (std::size_t i = 0; i < n && SUCCEEDED(hr); ++i) {
            if (from[i]) {
                // Copying by byte length keeps embedded zero characters and odd byte counts. Null
                // strings stay null in the copy.
                to[i] = SysAllocStringByteLen(reinterpret_cast<const char*>(from[i]), SysStringByteLen(from[i]));
                if (!to[i])
                    hr = E_OUTOFMEMORY;
            }
        }
    } else if (source->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown** from = static_cast<IUnknown**>(source->pvData);
        IUnknown** to = static_cast<IUnknown**>(copy->pvData);
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = from[i];
            if (to[i])
                to[i]->AddRef();
        }
    } else if (source->fFeatures & FADF_VARIANT) {
        VARIANT* from = static_cast<VARIANT*>(source->pvData);
        VARIANT* to = static_cast<VARIANT*>(copy->pvData);
        for (std::size_t i = 0; i < n && SUCCEEDED(hr); ++i)
            hr = VariantCopy(&to[i], &from[i]);
    } else if (n != 0) {
        // Without elements both data pointers are null, and memcpy must not be given those.
        std::memcpy(copy->pvData, source->pvData, n * source->cbElements);
    }
    if (FAILED(hr)) {
        // A half-filled copy can be destroyed like any other, since the elements not reached are
        // still zero.
        SafeArrayDestroy(copy);
        return hr;
    }
    *target = copy;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *bound = Bounds(array)[dim - 1].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    // The upper bound is inclusive: 3 elements from 1 give 3. An empty dimension gives one less
    // than its lower bound, so -1 for lower bound 0.
    const SAFEARRAYBOUND& b = Bounds(array)[dim - 1];
    *bound = LONG(LONGLONG(b.lLbound) + LONGLONG(b.cElements) - 1);
    return S_OK;
}

// Locks nest, and each needs its own SafeArrayUnlock before SafeArrayDestroy will work. Reading
// and writing elements does not look at the count.
HRESULT SafeArrayLock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks >= kMaxLocks)
        return E_UNEXPECTED;
    ++array->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

// On success the array stays locked until SafeArrayUnaccessData is called. An array without
// elements succeeds too, but with a null data pointer.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(array);
    if (FAILED(hr))
        return hr;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

// The result points into the array's own storage and takes no lock or reference, so it must not be
// used after SafeArrayDestroy. Element 10 of a 4-byte type lies 40 bytes in.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element)
{
    if (!array || !indices || !element)
        return E_INVALIDARG;
    std::size_t offset = 0;
    const HRESULT hr = Offset(array, indices, &offset);
    if (FAILED(hr))
        return hr;
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

// The caller owns what it receives: a new BSTR to free, an added interface reference to release or
// a variant to clear. For other types value must have room for cbElements bytes.
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    if (array->fFeatures & FADF_BSTR) {
        BSTR from = *static_cast<BSTR*>(element);
        BSTR copy = nullptr;
        if (from) {
            copy = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(value) = copy;
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        IUnknown* p = *static_cast<IUnknown**>(element);
        if (p)
            p->AddRef();
        *static_cast<IUnknown**>(value) = p;
    } else if (array->fFeatures & FADF_VARIANT) {
        // The out variant is taken as uninitialised, as the caller hands in a fresh one.
        VARIANT* out = static_cast<VARIANT*>(value);
        // VariantCopy clears its destination first, so leftover bytes in out would otherwise be
        // taken for a value to free.
        VariantInit(out);
        hr = VariantCopy(out, static_cast<VARIANT*>(element));
    } else {
        std::memcpy(value, element, array->cbElements);
    }
    return hr;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value)
{
    if (!array || !indices)
        return E_INVALIDARG;
    void* element = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr))
        return hr;
    if (array->fFeatures & FADF_BSTR) {
        // value is the BSTR itself; a null one stores a null element.
        BSTR from = static_cast<BSTR>(value);
        // The duplicate is made before the old string is freed, so a failed allocation leaves the
        // element as it was, and storing an element's own string back into it works.
        BSTR copy = nullptr;
        if (from) {
            copy = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        BSTR* slot = static_cast<BSTR*>(element);
        SysFreeString(*slot);
        *slot = copy;
        return S_OK;
    }
    if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
        // value is the interface pointer itself.
        IUnknown* p = static_cast<IUnknown*>(value);
        // AddRef comes before the old pointer's Release; if both are the same object, it cannot
        // drop to zero references in between.
        if (p)
            p->AddRef();
        IUnknown** slot = static_cast<IUnknown**>(element);
        IUnknown* old = *slot;
        *slot = p;
        if (old)
            old->Release();
        return S_OK;
    }
    // Null is refused only from here on, because for strings and interfaces it is a valid value to
    // store.
    if (!value)
        return E_INVALIDARG;
    if (array->fFeatures & FADF_VARIANT)
        return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(value));
    std::memcpy(element, value, array->cbElements);
    return S_OK;
}
