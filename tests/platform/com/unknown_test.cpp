// Our IUnknown base and ComPtr: interface lookup by IID, object identity, counts shared by
// threads, and the pointer's ownership rules.
#include "platform/com/unknown.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// The three IIDs differ in their first field alone, so a lookup that ignored it would take one
// interface for another.
const IID IID_ITestA = {0x6a1d0c21, 0x3f4e, 0x4b0a, {0x91, 0x11, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}};
const IID IID_ITestB = {0x6a1d0c22, 0x3f4e, 0x4b0a, {0x91, 0x11, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}};
const IID IID_INotThere = {0x6a1d0c23, 0x3f4e, 0x4b0a, {0x91, 0x11, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}};

struct ITestA : IUnknown {
    virtual int A() = 0;
};
struct ITestB : IUnknown {
    virtual int B() = 0;
};
struct INotThere : IUnknown {};

} // namespace

ORVANTA_DECLARE_IID(ITestA, IID_ITestA);
ORVANTA_DECLARE_IID(ITestB, IID_ITestB);
ORVANTA_DECLARE_IID(INotThere, IID_INotThere);

namespace {

// Counts runs of Both's destructor. The tests share it, so each sets it to zero first.
int g_destroyed = 0;

// Each interface brings its own IUnknown base, so one object holds two IUnknown subobjects.
// QueryInterface has to settle on one of them for the identity check below to hold.
class Both : public ComObject<ITestA, ITestB> {
public:
    int A() override { return 1; }
    int B() override { return 2; }
    ~Both() override { ++g_destroyed; }
};

TEST(Unknown, QueryInterfaceAnswersEachInterfaceAndOneIdentity)
{
    g_destroyed = 0;
    ComPtr<Both> object = MakeCom<Both>();
    ComPtr<ITestA> a = object.As<ITestA>();
    ComPtr<ITestB> b = a.As<ITestB>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->A(), 1);
    EXPECT_EQ(b->B(), 2);
    // Whichever interface asks, IUnknown is the same pointer: that is how COM compares objects.
    EXPECT_EQ(a.As<IUnknown>().Get(), b.As<IUnknown>().Get());

    // Starts non-null, so the null check below fails if the refused call never writes to it.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(a->QueryInterface(IID_INotThere, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr) << "a refused interface leaves the out pointer null";
    EXPECT_EQ(a->QueryInterface(IID_ITestA, nullptr), E_POINTER);
    EXPECT_FALSE(a.As<INotThere>());

    // Three pointers and the creator's: releasing all destroys once, at the last.
    object = nullptr;
    a = nullptr;
    EXPECT_EQ(g_destroyed, 0);
    b = nullptr;
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Unknown, CountsFromManyThreadsDestroyOnceAtTheEnd)
{
    g_destroyed = 0;
    // The temporary from MakeCom is gone once this statement ends, which leaves shared with the
    // one reference.
    ComPtr<ITestA> shared = MakeCom<Both>().As<ITestA>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([raw = shared.Get()] {
            for (int i = 0; i < 100000; ++i) {
                raw->AddRef();
                raw->Release();
            }
        });
    // g_destroyed is a plain int, so it is read after the threads have joined.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(g_destroyed, 0);
    // An update lost among the 800,000 AddRef and Release pairs would make this something other
    // than 2.
    EXPECT_EQ(shared->AddRef(), 2u);
    EXPECT_EQ(shared->Release(), 1u);
    shared = nullptr;
    EXPECT_EQ(g_destroyed, 1);
}

TEST(Unknown, ComPtrOwnership)
{
    g_destroyed = 0;
    Both* raw = new Both; // one reference, the creator's
    {
        ComPtr<ITestA> taken = ComPtr<ITestA>::Attach(raw);
        ComPtr<ITestA> copy = taken;
        ComPtr<ITestA> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(raw->AddRef(), 3u) << "Attach took the reference, the copy added one, the move none";
        raw->Release();
        // Detach hands over the reference without changing the count, which is 2 here, so the
        // Release through kept answers 1.
        ITestA* kept = moved.Detach();
        EXPECT_FALSE(moved);
        EXPECT_EQ(kept->Release(), 1u);
        // The out-parameter address releases what the pointer held.
        ComPtr<ITestA> filled = taken;
        ITestA** slot = filled.ReleaseAndGetAddressOf();
        EXPECT_EQ(*slot, nullptr);
        // filled raised the count to 2 and gave its reference up again. taken alone holds the
        // object, so AddRef answers 2.
        EXPECT_EQ(raw->AddRef(), 2u);
        raw->Release();
    }
    EXPECT_EQ(g_destroyed, 1);
}

} // namespace
