// SAFEARRAY shape, storage order, locking and ownership of its elements.
#include "platform/com/safearray.h"

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

#include "tests/platform/com/comprobe.h"

#include <gtest/gtest.h>

namespace {

using comprobe::Probe;
using comprobe::RefCount;

// Checks SAFEARRAY from its shape to the ownership of what it holds. Bounds, element sizes and
// offsets are compared with values worked out by hand, partly through the accessors and partly
// through pvData directly. Locks are counted and block destruction, so each lock must be matched
// before SafeArrayDestroy. The last tests show that strings, interface pointers and variants are
// copied or counted on the way in, out and across SafeArrayCopy, and let go when the array is
// destroyed.
TEST(SafeArray, OneDimensionBoundsAndSize)
{
    // The arguments are the lower bound and the element count, so the upper bound is -2 + 5 - 1 =
    // 2.
    SAFEARRAY* a = SafeArrayCreateVector(VT_I4, -2, 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 4u);
    VARTYPE vt = 0;
    EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
    EXPECT_EQ(vt, VT_I4);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), S_OK);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 2);
    // Dimensions are numbered from 1, so both 0 and 2 are outside a one-dimensional array.
    EXPECT_EQ(SafeArrayGetLBound(a, 0, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &hi), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &lo), E_INVALIDARG);

    for (LONG i = -2; i <= 2; ++i) {
        LONG value = i * 100;
        ASSERT_EQ(SafeArrayPutElement(a, &i, &value), S_OK);
    }
    LONG* data = nullptr;
    // Access takes a lock as well as giving the pointer; without the matching
    // SafeArrayUnaccessData the destroy below would be refused.
    ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void**>(&data)), S_OK);
    // The raw data counts from 0 whatever the lower bound is: data[0] is index -2 and data[4] is
    // index 2.
    EXPECT_EQ(data[0], -200);
    EXPECT_EQ(data[4], 200);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    LONG out = 0;
    const LONG index = 1;
    EXPECT_EQ(SafeArrayGetElement(a, &index, &out), S_OK);
    EXPECT_EQ(out, 100);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, ElementSizesPerType)
{
    // Sizes that depend on the platform's pointer width are written with sizeof; the others are
    // fixed.
    struct Case {
        VARTYPE vt;
        UINT size;
    } cases[] = {
        {VT_I1, 1}, {VT_UI1, 1}, {VT_I2, 2}, {VT_UI2, 2}, {VT_BOOL, 2}, {VT_I4, 4}, {VT_UI4, 4}, {VT_R4, 4},
        {VT_ERROR, 4}, {VT_INT, 4}, {VT_UINT, 4}, {VT_R8, 8}, {VT_CY, 8}, {VT_DATE, 8}, {VT_I8, 8}, {VT_UI8, 8},
        {VT_BSTR, sizeof(BSTR)}, {VT_UNKNOWN, sizeof(void*)}, {VT_DISPATCH, sizeof(void*)},
        {VT_VARIANT, sizeof(VARIANT)}, {VT_DECIMAL, sizeof(DECIMAL)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vt);
        SAFEARRAY* a = SafeArrayCreateVector(c.vt, 0, 3);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(SafeArrayGetElemsize(a), c.size);
        EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    }
    // VT_EMPTY and VT_NULL carry no value to store, and VT_ARRAY is a flag on a type, not an
    // element type of its own.
    for (VARTYPE refused : {VARTYPE(VT_EMPTY), VARTYPE(VT_NULL), VARTYPE(15), VARTYPE(VT_I4 | VT_ARRAY), VARTYPE(999)}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(SafeArrayCreateVector(refused, 0, 3), nullptr);
    }
}

TEST(SafeArray, TwoDimensionsStoreDimensionOneFastest)
{
    // Each bound gives the element count first and the lower bound second.
    const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 10}}; // dimension 1: 1..3, dimension 2: 10..11
    SAFEARRAY* a = SafeArrayCreate(VT_UI1, 2, bounds);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 2u);
    LONG lo = 0, hi = 0;
    SafeArrayGetLBound(a, 2, &lo);
    SafeArrayGetUBound(a, 2, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 11);
    SafeArrayGetLBound(a, 1, &lo);
    SafeArrayGetUBound(a, 1, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);

    ASSERT_EQ(SafeArrayLock(a), S_OK);
    BYTE* base = static_cast<BYTE*>(a->pvData);
    for (LONG j = 10; j <= 11; ++j) {
        for (LONG i = 1; i <= 3; ++i) {
            // Indexes are given with dimension 1 first, the same order as the bounds passed to
            // SafeArrayCreate.
            const LONG index[2] = {i, j};
            void* p = nullptr;
            ASSERT_EQ(SafeArrayPtrOfIndex(a, index, &p), S_OK);
            // One step in dimension 2 skips a whole run of 3 elements: index {2, 11} lies at (11 -
            // 10) * 3 + (2 - 1) = 4.
            EXPECT_EQ(static_cast<BYTE*>(p) - base, (j - 10) * 3 + (i - 1));
        }
    }
    struct Bad {
        const char* name;
        LONG i, j;
    } bad[] = {{"dim 1 low", 0, 10}, {"dim 1 high", 4, 10}, {"dim 2 low", 1, 9}, {"dim 2 high", 1, 12}};
    // Each dimension must be checked by itself. Index {4, 10} would work out to offset 3, which
    // lies inside the storage but belongs to {1, 11}.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        const LONG index[2] = {b.i, b.j};
        void* p = nullptr;
        EXPECT_EQ(SafeArrayPtrOfIndex(a, index, &p), DISP_E_BADINDEX);
        BYTE value = 1;
        EXPECT_EQ(SafeArrayPutElement(a, index, &value), DISP_E_BADINDEX);
    }
    // Balances the SafeArrayLock above; a lock still held would make the destroy fail.
    EXPECT_EQ(SafeArrayUnlock(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, LockingRules)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_I2, 0, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayUnlock(a), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayLock(a), S_OK);
    // Locks nest, so two unlocks are needed, and the destroy between them is still refused.
    EXPECT_EQ(SafeArrayLock(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnlock(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnlock(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    // Null counts as already destroyed, whereas locking null is an error.
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
    EXPECT_EQ(SafeArrayLock(nullptr), E_INVALIDARG);
}

TEST(SafeArray, ZeroElementDimension)
{
    // Dimension 2 has no elements, so its upper bound is 0 + 0 - 1 = -1 and no index is valid, yet
    // the array exists and can be copied.
    const SAFEARRAYBOUND bounds[2] = {{4, 0}, {0, 0}};
    SAFEARRAY* a = SafeArrayCreate(VT_R8, 2, bounds);
    ASSERT_NE(a, nullptr);
    LONG hi = 0;
    EXPECT_EQ(SafeArrayGetUBound(a, 2, &hi), S_OK);
    EXPECT_EQ(hi, -1);
    const LONG index[2] = {0, 0};
    void* p = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(a, index, &p), DISP_E_BADINDEX);
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(SafeArrayCopy(a, &copy), S_OK);
    EXPECT_EQ(SafeArrayGetDim(copy), 2u);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(SafeArray, SizesBeyondMemoryGiveNull)
{
    // The product of the three counts is close to 2 to the power 96, so a 64-bit size would wrap
    // around unless the multiplication is checked.
    const SAFEARRAYBOUND huge[3] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 3, huge), nullptr);
    // The element count fits but times the element size does not.
    const SAFEARRAYBOUND wide[2] = {{0xFFFFFFFFu, 0}, {0x7FFFFFFFu, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, wide), nullptr);
    // An array needs at least one dimension, whatever the bounds say.
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, huge), nullptr);
}

TEST(SafeArray, BstrElementsAreCopiedAndFreed)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, 3);
    ASSERT_NE(a, nullptr);
    BSTR text = SysAllocString(u"alpha");
    const LONG i0 = 0, i2 = 2;
    // For VT_BSTR the string itself is passed, not its address as with numbers. The array stores
    // its own copy, so text still has to be freed here.
    ASSERT_EQ(SafeArrayPutElement(a, &i0, text), S_OK);
    ASSERT_EQ(SafeArrayPutElement(a, &i0, text), S_OK); // replacing frees the old copy
    // Three bytes count as only one whole unit, so a copy made by units would lose the last byte;
    // the length check on copied[2] guards against that.
    BSTR odd = SysAllocStringByteLen("abc", 3);
    ASSERT_EQ(SafeArrayPutElement(a, &i2, odd), S_OK);
    BSTR* elements = static_cast<BSTR*>(a->pvData);
    EXPECT_NE(elements[0], text);
    // An element that was never put stays null, and the copy keeps it null rather than turning it
    // into an empty string.
    EXPECT_EQ(elements[1], nullptr);
    SysFreeString(text);
    SysFreeString(odd);

    BSTR out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(a, &i0, &out), S_OK);
    EXPECT_EQ(BstrToQString(out), QStringLiteral("alpha"));
    EXPECT_NE(out, elements[0]);
    // SafeArrayGetElement returned a fresh copy that belongs to the caller.
    SysFreeString(out);

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(a, &copy), S_OK);
    BSTR* copied = static_cast<BSTR*>(copy->pvData);
    EXPECT_NE(copied[0], elements[0]);
    EXPECT_EQ(BstrToQString(copied[0]), QStringLiteral("alpha"));
    EXPECT_EQ(copied[1], nullptr);
    EXPECT_EQ(SysStringByteLen(copied[2]), 3u);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    EXPECT_EQ(BstrToQString(copied[0]), QStringLiteral("alpha")) << "the copy outlives its source";
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, InterfaceElementsAreCountedAndReleased)
{
    bool destroyed = false;
    ComPtr<Probe> probe = MakeCom<Probe>(&destroyed);
    // A plain pointer that adds no reference, so the counts below start from the single one held
    // by probe.
    IUnknown* unknown = static_cast<IUnknown*>(probe.Get());
    SAFEARRAY* a = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    ASSERT_NE(a, nullptr);
    const LONG i = 1;
    ASSERT_EQ(SafeArrayPutElement(a, &i, unknown), S_OK);
    // One reference is held by probe and one by the array's element.
    EXPECT_EQ(RefCount(unknown), 2u);
    IUnknown* out = nullptr;
    ASSERT_EQ(SafeArrayGetElement(a, &i, &out), S_OK);
    EXPECT_EQ(out, unknown);
    // SafeArrayGetElement added a reference for the caller; releasing it brings the count back to
    // 2 before the copy is made.
    out->Release();
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(a, &copy), S_OK);
    // Now probe, the array and its copy hold one reference each.
    EXPECT_EQ(RefCount(unknown), 3u);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(RefCount(unknown), 1u);
    // Drops the last reference, so the destructor has to run here; an extra reference left behind
    // by either array would keep the flag false.
    probe = nullptr;
    EXPECT_TRUE(destroyed);
}

TEST(SafeArray, VariantElementsAreDeepCopiedAndCleared)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    ASSERT_NE(a, nullptr);
    Variant text(QStringLiteral("inside"));
    const LONG i = 0;
    // For VT_VARIANT the address of the variant is passed, and the string inside is duplicated
    // too, as the differing bstrVal pointers show.
    ASSERT_EQ(SafeArrayPutElement(a, &i, &text), S_OK);
    VARIANT* elements = static_cast<VARIANT*>(a->pvData);
    EXPECT_EQ(elements[0].vt, VT_BSTR);
    EXPECT_NE(elements[0].bstrVal, text.bstrVal);
    EXPECT_EQ(elements[1].vt, VT_EMPTY);
    // Left uninitialised, so the test relies on SafeArrayGetElement overwriting it without first
    // clearing what it held.
    VARIANT out;
    ASSERT_EQ(SafeArrayGetElement(a, &i, &out), S_OK);
    EXPECT_EQ(BstrToQString(out.bstrVal), QStringLiteral("inside"));
    // The fetched variant owns its own string, which destroying the array does not free.
    VariantClear(&out);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

} // namespace
