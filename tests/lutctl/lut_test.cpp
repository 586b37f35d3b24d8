// The LUT object: its tables for every device, type and gamma style, its value rules and
// notifications, and its stream forms.
#include "lutctl/lut.h"
#include "tests/lutctl/lutsupport.h"
#include "platform/com/stream.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace luttest;

namespace {

// Reads the whole table through get_LUT and returns one vector per column. A failed call is
// recorded as a test failure but does not stop the test, since an ASSERT cannot be used in a
// function that returns a value. If no array comes back the result is empty, and vt and dims keep
// what the caller put in them.
std::vector<std::vector<quint32>> Table(ILut* lut, VARTYPE* vt, UINT* dims = nullptr)
{
    Variant table;
    EXPECT_EQ(lut->get_LUT(&table), S_OK);
    if (!(table.vt & VT_ARRAY))
        return {};
    if (vt)
        *vt = VARTYPE(table.vt & VT_TYPEMASK);
    if (dims)
        *dims = SafeArrayGetDim(table.parray);
    return Columns(table.parray);
}

// Rounds half up, so 127.5 becomes 128. Expected entries have to match the object's own rounding
// exactly, because the tests compare them for equality.
quint32 Expected(double x) { return quint32(std::trunc(x + 0.5)); }

// Saves into a fresh memory stream and returns whatever bytes were written, even when Save fails.
// Callers that expect a failure must pass hr. Save is told to clear the dirty flag, so calling
// this also changes what Dirty reports afterwards.
QByteArray Saved(ILut* lut, HRESULT* hr = nullptr)
{
    ComPtr<IPersistStreamInit> persist = ComPtr<ILut>(lut).As<IPersistStreamInit>();
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    const HRESULT got = persist->Save(stream.Get(), TRUE);
    if (hr)
        *hr = got;
    return MemoryStreamBytes(stream.Get());
}

// Hands back Load's result unchecked, so that a test can expect a refusal as easily as a success.
HRESULT LoadInto(ILut* lut, const QByteArray& bytes)
{
    ComPtr<IPersistStreamInit> persist = ComPtr<ILut>(lut).As<IPersistStreamInit>();
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    return persist->Load(stream.Get());
}

// Overwrites four bytes in place, lowest byte first: 200 is stored as C8 00 00 00. The array is
// not grown, so at + 4 must lie within it.
void PutLE(QByteArray& b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Writes the float's bit pattern, not its value converted to an integer: 1.5f is 0x3FC00000 and is
// stored as 00 00 C0 3F. The memcpy reads the bits without breaking the aliasing rules.
void PutFloatLE(QByteArray& b, int at, float f)
{
    quint32 bits;
    std::memcpy(&bits, &f, 4);
    PutLE(b, at, bits);
}

} // namespace

TEST(Lut, NewObjectGivesFourIdentityColumnsOfBytes)
{
    auto lut = NewLut();
    VARTYPE vt = VT_EMPTY;
    UINT dims = 0;
    const auto columns = Table(lut.Get(), &vt, &dims);
    EXPECT_EQ(vt, VT_UI1);
    EXPECT_EQ(dims, 2u);
    ASSERT_EQ(columns.size(), 4u);
    for (const auto& column : columns) {
        ASSERT_EQ(column.size(), 256u);
        for (quint32 i = 0; i < 256; ++i)
            EXPECT_EQ(column[i], i);
    }
    EXPECT_EQ(Dirty(lut.Get()), S_FALSE);
}

// With a gamma of 2 the first style uses the exponent 1/2 and the second the exponent 2. For entry
// 128 that gives 255 * sqrt(128/255) = 180.7, so 181, and 255 * (128/255)^2 = 64.25, so 64.
TEST(Lut, GammaStyleDecidesTheExponent)
{
    const struct {
        const char* name;
        LUT_GAMMASTYLE style;
        quint32 entry128;
    } cases[] = {{"over", gsOver, 181}, {"under", gsUnder, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lut = NewLut();
        ASSERT_EQ(lut->put_GammaStyle(c.style), S_OK);
        ASSERT_EQ(PutFloat(lut.Get(), 0, "Gamma", 2.0f), S_OK);
        const auto columns = Table(lut.Get(), nullptr);
        EXPECT_EQ(columns[0][128], c.entry128);
        // The other slots keep their own gamma.
        EXPECT_EQ(columns[1][128], 128u);
    }
}

// Despite the names, dMax holds the low input point and dMin the high one. Inputs up to 10 give 0,
// inputs from 200 give 255, and the line between them has 190 steps. Entry 105 lies halfway: 255 *
// 95 / 190 = 127.5, rounded to 128.
TEST(Lut, BlackAndWhitePointsClipTheInputCurve)
{
    auto lut = NewLut();
    ASSERT_EQ(PutInt(lut.Get(), 2, "dMax", 10), S_OK);
    ASSERT_EQ(PutInt(lut.Get(), 2, "dMin", 200), S_OK);
    const auto green = Table(lut.Get(), nullptr)[2];
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(green[size_t(i)], 0u) << i;
    for (int i = 201; i < 256; ++i)
        EXPECT_EQ(green[size_t(i)], 255u) << i;
    EXPECT_EQ(green[105], Expected(255.0 * (105 - 10) / 190.0));
}

// Each entry must become exactly 255 minus its old value, rounding included. The gamma in slot 3
// makes this strict: running the curve backwards would give (1-x)^e, which differs from the wanted
// 1 - x^e. For x = 0.25 and e = 0.5 these are 0.87 and 0.5.
TEST(Lut, InvertGivesTheComplementAndBack)
{
    auto lut = NewLut();
    PutInt(lut.Get(), 1, "dMax", 30);
    PutFloat(lut.Get(), 3, "Gamma", 1.8f);
    PutInt(lut.Get(), 0, "dMin", 220);
    const auto before = Table(lut.Get(), nullptr);
    ASSERT_EQ(lut->Invert(), S_OK);
    const auto inverted = Table(lut.Get(), nullptr);
    for (size_t c = 0; c < 4; ++c)
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(inverted[c][i], 255u - before[c][i]) << c << "," << i;
    ASSERT_EQ(lut->Invert(), S_OK);
    EXPECT_EQ(Table(lut.Get(), nullptr), before);
}

// There are five pairs of points but the value puts reach only slots 0 to 3. Invert does nothing
// only when all five pairs are equal, so the fifth has to be set through the saved bytes.
TEST(Lut, InvertOfEqualPointsChangesNothing)
{
    auto lut = NewLut();
    for (LONG c = 0; c < 4; ++c) {
        PutInt(lut.Get(), c, "dMax", 100);
        PutInt(lut.Get(), c, "dMin", 100);
    }
    // Slot 4 still has 0 and 255, so the points differ: exchange them all.
    ASSERT_EQ(lut->Invert(), S_OK);
    // The exchange did take place, but slot 0 held 100 in both points and so reads the same after
    // it.
    EXPECT_EQ(Get(lut.Get(), 0, "dMax").lVal, 100);
    auto same = NewLut();
    ComPtr<IStream> stream;
    QByteArray bytes = Saved(same.Get());
    for (int s = 0; s < 5; ++s) {
        // The low points of the five slots start at byte 68 and the high points at byte 88, four
        // bytes each. Patching these gives every slot the pair 7 and 7.
        PutLE(bytes, 68 + 4 * s, 7);
        PutLE(bytes, 88 + 4 * s, 7);
    }
    ASSERT_EQ(LoadInto(same.Get(), bytes), S_OK);
    // The sink is attached after the load, so anything it records can only come from Invert.
    auto sink = MakeCom<RecordingSink>();
    Advise(same.Get(), sink.Get());
    ASSERT_EQ(same->Invert(), S_OK);
    EXPECT_TRUE(sink->ids.empty());
    EXPECT_EQ(Dirty(same.Get()), S_FALSE);
}

// For an output device the points bound the result instead of the input. Slot 0 runs from 10 to
// 200, so entry 51 is 10 + 190 * 51 / 255 = 48. A low point above the high one gives a falling
// column, as in slot 2.
TEST(Lut, OutputDeviceMapsOntoThePointRange)
{
    auto lut = NewLut();
    ASSERT_EQ(lut->put_DeviceType(dtOutput), S_OK);
    PutInt(lut.Get(), 0, "dMax", 10);
    PutInt(lut.Get(), 0, "dMin", 200);
    PutInt(lut.Get(), 1, "dMax", 100);
    PutInt(lut.Get(), 1, "dMin", 100);
    PutInt(lut.Get(), 2, "dMax", 255);
    PutInt(lut.Get(), 2, "dMin", 0);
    const auto columns = Table(lut.Get(), nullptr);
    EXPECT_EQ(columns[0][0], 10u);
    EXPECT_EQ(columns[0][255], 200u);
    EXPECT_EQ(columns[0][51], 10u + Expected(190.0 * 51 / 255.0));
    // Equal points give a constant column, and its level is the complement, 255 - 100 = 155, not
    // 100 itself.
    for (quint32 v : columns[1])
        ASSERT_EQ(v, 155u);
    EXPECT_EQ(columns[2][0], 255u);
    EXPECT_EQ(columns[2][255], 0u);
}

// The exponent slides along the curve: 1/GammaLo = 2 at the black end, 1/Gamma = 1 in the middle
// and 1/GammaHi = 1/3 at the white end. A raised cosine gives the weight w, which is 1 at either
// end and 0 in the middle. For entry 64, w is about 0.497 and the exponent 1.497, so the entry is
// 32.
TEST(Lut, AdvancedBlendsTheGammasAlongTheCurve)
{
    auto lut = NewLut();
    ASSERT_EQ(lut->put_Type(ltAdvanced), S_OK);
    ASSERT_EQ(PutFloat(lut.Get(), 0, "GammaLo", 0.5f), S_OK);
    ASSERT_EQ(PutFloat(lut.Get(), 0, "Gamma", 1.0f), S_OK);
    ASSERT_EQ(PutFloat(lut.Get(), 0, "GammaHi", 3.0f), S_OK);
    const auto master = Table(lut.Get(), nullptr)[0];
    // The samples take in both ends and the pair 127 and 128, which lie on either side of the
    // switch at t = 0.5 (0.498 and 0.502).
    for (int i : {0, 20, 64, 127, 128, 200, 240, 255}) {
        const float t = float(i / 255.0);
        double e;
        if (t < 0.5f) {
            const double w = (std::cos(2.0 * t * 3.14159265) + 1.0) * 0.5;
            e = w * double(1.0f / 0.5f) + (1 - w) * 1.0;
        } else {
            const double w = (std::cos(2.0 * (1.0 - t) * 3.14159265) + 1.0) * 0.5;
            e = w * double(1.0f / 3.0f) + (1 - w) * 1.0;
        }
        EXPECT_EQ(master[size_t(i)], Expected(255.0 * std::pow(double(t), e))) << i;
    }
}

TEST(Lut, ValuePutsFollowTheirRules)
{
    auto lut = NewLut();
    auto sink = MakeCom<RecordingSink>();
    Advise(lut.Get(), sink.Get());
    // GammaLo is refused because a new object is not of the advanced type; after
    // put_Type(ltAdvanced) the same name is accepted.
    EXPECT_EQ(PutFloat(lut.Get(), 0, "GammaLo", 2.0f), E_INVALIDARG);
    // The points must fit the bit depth, so at 8 bits the range is 0 to 255.
    EXPECT_EQ(PutInt(lut.Get(), 0, "dMax", 256), E_INVALIDARG);
    EXPECT_EQ(PutInt(lut.Get(), 0, "dMin", -1), E_INVALIDARG);
    EXPECT_EQ(PutInt(lut.Get(), 4, "dMax", 1), E_INVALIDARG);
    EXPECT_EQ(PutInt(lut.Get(), 0, "Brightness", 1), E_INVALIDARG);
    // A text that is no number fails in the conversion, which has its own error code, apart from
    // the range and name errors.
    EXPECT_EQ(Put(lut.Get(), 0, "dMax", Variant(QStringLiteral("many"))), DISP_E_TYPEMISMATCH);
    // The low point is 0 already. Putting the current value succeeds but counts as no change, so
    // neither a notification nor the dirty flag may follow from it or from the refusals above.
    EXPECT_EQ(PutInt(lut.Get(), 0, "dMax", 0), S_OK);
    EXPECT_TRUE(sink->ids.empty());
    EXPECT_EQ(Dirty(lut.Get()), S_FALSE);
    // Names compare without regard to case; a text converts.
    EXPECT_EQ(Put(lut.Get(), 1, "DMAX", Variant(QStringLiteral("12"))), S_OK);
    EXPECT_EQ(Get(lut.Get(), 1, "dmax").lVal, 12);
    // A changed value is announced as 0, the value itself, and then as 6, the table that depends
    // on it.
    EXPECT_EQ((std::vector<DISPID>{0, 6}), sink->ids);
    EXPECT_EQ(Dirty(lut.Get()), S_OK);
    // A null value counts as empty: 0.
    BSTR name = SysAllocQString(QStringLiteral("dMax"));
    EXPECT_EQ(lut->putref_Value(chR, name, nullptr), S_OK);
    SysFreeString(name);
    EXPECT_EQ(Get(lut.Get(), 1, "dMax").lVal, 0);
    HRESULT hr = S_OK;
    Get(lut.Get(), 0, "Table", &hr);
    EXPECT_EQ(hr, E_INVALIDARG);
    // The missing result pointer is reported as E_POINTER even though the name is null too.
    EXPECT_EQ(lut->get_Value(chAll, nullptr, nullptr), E_POINTER);
}

TEST(Lut, PropertyPutsCheckTheirRangesAndNotify)
{
    auto lut = NewLut();
    auto sink = MakeCom<RecordingSink>();
    Advise(lut.Get(), sink.Get());
    EXPECT_EQ(lut->put_DeviceType(LUT_DEVICETYPE(0)), E_INVALIDARG);
    EXPECT_EQ(lut->put_ChannelSet(LUT_CHANNELSET(2)), E_INVALIDARG);
    EXPECT_EQ(lut->put_BitDepth(0), E_INVALIDARG);
    EXPECT_EQ(lut->put_BitDepth(32), E_INVALIDARG);
    EXPECT_EQ(lut->put_GammaStyle(LUT_GAMMASTYLE(0)), E_INVALIDARG);
    EXPECT_EQ(lut->put_Type(LUT_TYPE(3)), E_INVALIDARG);
    // 8 is the depth a new object has, so this put succeeds without a notification.
    EXPECT_EQ(lut->put_BitDepth(8), S_OK);
    EXPECT_TRUE(sink->ids.empty());
    EXPECT_EQ(lut->put_DeviceType(dtOutput), S_OK);
    EXPECT_EQ(lut->put_ChannelSet(csGreyscale), S_OK);
    EXPECT_EQ(lut->put_BitDepth(10), S_OK);
    EXPECT_EQ(lut->put_GammaStyle(gsUnder), S_OK);
    EXPECT_EQ(lut->put_Type(ltAdvanced), S_OK);
    // Each property announces its own id first and then 6, because changing it also changes the
    // computed table.
    EXPECT_EQ((std::vector<DISPID>{1, 6, 2, 6, 3, 6, 4, 6, 5, 6}), sink->ids);
    SHORT depth = 0;
    EXPECT_EQ(lut->get_BitDepth(&depth), S_OK);
    EXPECT_EQ(depth, 10);
    EXPECT_EQ(lut->get_BitDepth(nullptr), E_POINTER);
    EXPECT_EQ(lut->get_LUT(nullptr), E_POINTER);
}

TEST(Lut, GreyscaleHasOneChannelAndOneDimension)
{
    auto lut = NewLut();
    ASSERT_EQ(lut->put_ChannelSet(csGreyscale), S_OK);
    // The value 1 is within range, so the refusal can only come from the channel: a greyscale
    // object has slot 0 alone.
    for (LONG c : {1, 2, 3})
        EXPECT_EQ(PutInt(lut.Get(), c, "dMax", 1), E_INVALIDARG) << c;
    VARTYPE vt;
    UINT dims = 0;
    const auto columns = Table(lut.Get(), &vt, &dims);
    EXPECT_EQ(dims, 1u);
    ASSERT_EQ(columns.size(), 1u);
    // The first bound counts the entries and the second the columns. The same four-column shape is
    // filled for an RGB object, but here there is no second dimension to fill.
    SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    Variant two;
    two.vt = VT_ARRAY | VT_UI1;
    two.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    EXPECT_EQ(lut->GetTable(chAll, &two), E_INVALIDARG);
    Variant one = Vector(VT_UI1, 256);
    EXPECT_EQ(lut->GetTable(chR, &one), E_INVALIDARG);
    EXPECT_EQ(lut->GetTable(chGrey, &one), S_OK);
}

// GetTable fills an array that the caller has made, so its element type, dimensions and lower
// bound are checked first. The length need not match the bit depth: the curve is computed for the
// length that is given.
TEST(Lut, GetTableChecksTheArrayAndScalesToItsLength)
{
    auto lut = NewLut();
    ASSERT_EQ(lut->put_BitDepth(16), S_OK);
    // Byte elements are refused at a depth of 16, while the 8-bit object below fills a byte array
    // of the same length.
    Variant bytes = Vector(VT_UI1, 256);
    EXPECT_EQ(lut->GetTable(chAll, &bytes), E_INVALIDARG);
    Variant noArray(LONG(3));
    EXPECT_EQ(lut->GetTable(chAll, &noArray), E_INVALIDARG);
    Variant reals = Vector(VT_R4, 16);
    EXPECT_EQ(lut->GetTable(chAll, &reals), E_INVALIDARG);
    // An array that starts at index 2 is refused; the one further down that starts at 1 is filled.
    Variant fromTwo = Vector(VT_UI2, 16, 2);
    EXPECT_EQ(lut->GetTable(chAll, &fromTwo), E_INVALIDARG);

    auto eight = NewLut();
    Variant wide = Vector(VT_UI2, 1024);
    ASSERT_EQ(eight->GetTable(chAll, &wide), S_OK);
    const auto column = Columns(wide.parray)[0];
    // Levels scale with the array's length as well. An identity curve from an 8-bit object gives 0
    // to 1023 over 1024 entries and does not stop at 255.
    for (quint32 i = 0; i < 1024; ++i)
        ASSERT_EQ(column[i], i);
    // Through a reference, from index 1.
    Variant target = Vector(VT_UI1, 256, 1);
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
    // The reference only points at target's array. Target stays the owner, and the filled entries
    // are read back from it.
    ref.pparray = &target.parray;
    ASSERT_EQ(eight->GetTable(chB, &ref), S_OK);
    EXPECT_EQ(Columns(target.parray)[0][255], 255u);
}

// Three columns ask for the colours alone and may start at 0 or 1; four ask for the master
// followed by the colours and must start at 0. Entry 50 tells which column came first: the master,
// whose high point is 100, gives 255 * 50 / 100 = 127.5, so 128, while an untouched colour gives
// 50.
TEST(Lut, TwoDimensionalColumnsAreChosenByTheSecondBounds)
{
    auto lut = NewLut();
    PutInt(lut.Get(), 0, "dMin", 100); // the master is steeper than the colours
    const struct {
        const char* name;
        LONG lower;
        ULONG count;
        HRESULT result;
        quint32 firstColumnAt50;
    } cases[] = {{"colours from 0", 0, 3, S_OK, 50}, {"colours from 1", 1, 3, S_OK, 50},
                 {"all four", 0, 4, S_OK, 128}, {"two", 0, 2, E_INVALIDARG, 0}, {"four from 1", 1, 4, E_INVALIDARG, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SAFEARRAYBOUND bounds[2] = {{256, 0}, {c.count, c.lower}};
        Variant table;
        table.vt = VT_ARRAY | VT_UI1;
        table.parray = SafeArrayCreate(VT_UI1, 2, bounds);
        ASSERT_EQ(lut->GetTable(chAll, &table), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(Columns(table.parray)[0][50], c.firstColumnAt50);
        }
    }
    Variant table;
    SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    table.vt = VT_ARRAY | VT_UI1;
    table.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    // The array that is filled for chAll is refused for a single channel.
    EXPECT_EQ(lut->GetTable(chR, &table), E_INVALIDARG);
}

// The type is the one that holds the top level of the depth: 32767 at 15 bits still fits a signed
// 16-bit element, 65535 at 16 bits needs the unsigned one, and 131071 at 17 bits needs 32 bits.
TEST(Lut, TableElementTypeFollowsTheBitDepth)
{
    const struct {
        SHORT depth;
        VARTYPE vt;
    } cases[] = {{1, VT_UI1}, {8, VT_UI1}, {9, VT_I2}, {12, VT_I2}, {15, VT_I2}, {16, VT_UI2}, {17, VT_I4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        auto lut = NewLut();
        ASSERT_EQ(lut->put_BitDepth(c.depth), S_OK);
        // The points keep their values: the white point is now read against the new range.
        PutInt(lut.Get(), 0, "dMin", (LONG(1) << c.depth) - 1);
        VARTYPE vt = VT_EMPTY;
        const auto columns = Table(lut.Get(), &vt);
        EXPECT_EQ(vt, c.vt);
        ASSERT_EQ(columns[0].size(), size_t(1) << c.depth);
        EXPECT_EQ(columns[0].back(), (quint32(1) << c.depth) - 1);
        EXPECT_EQ(columns[1][0], 0u);
    }
}

// A gamma of zero makes the exponent 1/gamma infinite, with -0.0 giving negative infinity, and a
// negative gamma raises 0 to a negative power. No particular curve is expected, only that get_LUT
// succeeds, which Table checks for each combination of style and device.
TEST(Lut, DegenerateGammasStillGiveTables)
{
    for (float gamma : {0.0f, -1.0f, -0.0f}) {
        SCOPED_TRACE(gamma);
        auto lut = NewLut();
        // The type has to be set first, since GammaLo is refused for other types.
        lut->put_Type(ltAdvanced);
        PutFloat(lut.Get(), 0, "Gamma", gamma);
        PutFloat(lut.Get(), 0, "GammaLo", gamma);
        for (LUT_GAMMASTYLE style : {gsOver, gsUnder}) {
            lut->put_GammaStyle(style);
            for (LUT_DEVICETYPE device : {dtInput, dtOutput}) {
                lut->put_DeviceType(device);
                const auto columns = Table(lut.Get(), nullptr);
                for (quint32 v : columns[0])
                    ASSERT_LE(v, 255u);
            }
        }
    }
}

TEST(Lut, ManualTablesAreCopiedOrResampled)
{
    auto lut = NewLut();
    std::vector<unsigned char> falling(256);
    for (int i = 0; i < 256; ++i)
        falling[size_t(i)] = static_cast<unsigned char>(255 - i);
    // Tables can be put only into an object of the manual type, and once it has that type the
    // points can no longer be put.
    EXPECT_EQ(Put(lut.Get(), 1, "Table", ByteTable(falling)), E_INVALIDARG);
    ASSERT_EQ(lut->put_Type(ltManual), S_OK);
    EXPECT_EQ(PutInt(lut.Get(), 0, "dMax", 3), E_INVALIDARG);
    // No table in the master slot yet.
    Variant none;
    // Calls get_LUT directly because Table would record this expected failure as an error.
    EXPECT_EQ(lut->get_LUT(&none), E_FAIL);
    for (LONG c = 0; c < 4; ++c)
        ASSERT_EQ(Put(lut.Get(), c, "Table", ByteTable(falling)), S_OK);
    // With as many entries as the stored table the levels are copied unchanged.
    Variant same = Vector(VT_UI1, 256);
    ASSERT_EQ(lut->GetTable(chR, &same), S_OK);
    const auto copied = Columns(same.parray)[0];
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(copied[size_t(i)], quint32(255 - i));
    Variant wide = Vector(VT_UI2, 1024);
    ASSERT_EQ(lut->GetTable(chR, &wide), S_OK);
    const auto resampled = Columns(wide.parray)[0];
    EXPECT_EQ(resampled.front(), 1023u);
    EXPECT_EQ(resampled.back(), 0u);
    // Entry i lies at position i * 255 / 1023 of the falling source, and the levels are stretched
    // by 1023 / 255, so the result is 1023 - i. One level of rounding is allowed, but the column
    // may never rise.
    for (int i = 1; i < 1024; ++i) {
        ASSERT_LE(resampled[size_t(i)], resampled[size_t(i - 1)]) << i;
        ASSERT_NEAR(double(resampled[size_t(i)]), 1023.0 - i, 1.0) << i;
    }
    // The stored table is the object's own copy: the caller's array may go.
    Variant got = Get(lut.Get(), 1, "LUT");
    EXPECT_EQ(got.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(Columns(got.parray)[0][0], 255u);
}

TEST(Lut, ManualTablePutRules)
{
    auto lut = NewLut();
    lut->put_Type(ltManual);
    EXPECT_EQ(Put(lut.Get(), 0, "Table", Variant(LONG(1))), E_INVALIDARG);
    BSTR name = SysAllocQString(QStringLiteral("Table"));
    // A null value counts as 0 for a point, but there is no empty table for it to stand for here,
    // so it is refused.
    EXPECT_EQ(lut->putref_Value(chAll, name, nullptr), E_INVALIDARG);
    SysFreeString(name);
    SAFEARRAYBOUND bounds[2] = {{16, 0}, {2, 0}};
    Variant two;
    two.vt = VT_ARRAY | VT_UI1;
    two.parray = SafeArrayCreate(VT_UI1, 2, bounds);
    EXPECT_EQ(Put(lut.Get(), 0, "Table", two), E_INVALIDARG);
    // By reference: stored without the reference flag; the same table again is still a change.
    // Source entries are levels of the source's own length: 0 .. 2 here.
    Variant table = ByteTable({0, 1, 2});
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_ARRAY | VT_UI1 | VT_BYREF;
    ref.pparray = &table.parray;
    auto sink = MakeCom<RecordingSink>();
    Advise(lut.Get(), sink.Get());
    ASSERT_EQ(Put(lut.Get(), 0, "Table", ref), S_OK);
    ASSERT_EQ(Put(lut.Get(), 0, "Table", ref), S_OK);
    // Two puts with two notifications each. Unlike a point, a table is not compared with the one
    // already stored.
    EXPECT_EQ(sink->ids.size(), 4u);
    EXPECT_EQ(Get(lut.Get(), 0, "LUT").vt, VT_ARRAY | VT_UI1);
    // A three-entry table comes out interpolated over 256 entries.
    Variant out = Vector(VT_UI1, 256);
    ASSERT_EQ(lut->GetTable(chAll, &out), S_OK);
    const auto column = Columns(out.parray)[0];
    EXPECT_EQ(column[0], 0u);
    EXPECT_EQ(column[255], 255u);
    // The source position is 2 * 128 / 255 = 1.004 and so is the interpolated level. The top level
    // of a three-entry table is 2, so the level is scaled by 255 / 2, which gives 128.
    EXPECT_EQ(column[128], quint32(std::trunc(255.0 * (2.0 * 128 / 255) / 2 + 0.5)));
}

// The form takes 113 bytes: a form number and a length of four bytes each, five blocks of five
// 4-byte values (three of gammas, then the low and the high points), and five single bytes.
TEST(Lut, ParameterFormRoundTripsWithItsLayout)
{
    auto lut = NewLut();
    // The type comes before GammaLo and the depth before the point 4000, because both puts would
    // be refused on a new object.
    lut->put_Type(ltAdvanced);
    lut->put_DeviceType(dtOutput);
    lut->put_BitDepth(12);
    lut->put_GammaStyle(gsUnder);
    PutFloat(lut.Get(), 2, "Gamma", 1.25f);
    PutFloat(lut.Get(), 3, "GammaLo", 0.75f);
    PutFloat(lut.Get(), 1, "GammaHi", 2.5f);
    PutInt(lut.Get(), 0, "dMax", 4000);
    PutInt(lut.Get(), 3, "dMin", 17);
    ASSERT_EQ(Dirty(lut.Get()), S_OK);
    HRESULT hr = E_FAIL;
    const QByteArray bytes = Saved(lut.Get(), &hr);
    ASSERT_EQ(hr, S_OK);
    EXPECT_EQ(Dirty(lut.Get()), S_FALSE);
    ASSERT_EQ(bytes.size(), 113);
    EXPECT_EQ(U32(bytes, 0), 2451360u);
    EXPECT_EQ(U32(bytes, 4), 113u);
    EXPECT_EQ(U32(bytes, 68), 4000u);
    // Slot 3 of the high points: the block starts at 88 and each slot takes four bytes.
    EXPECT_EQ(U32(bytes, 88 + 12), 17u);
    // In order: output device, RGB, 12 bits, the second gamma style, advanced type.
    EXPECT_EQ(bytes.mid(108, 5), QByteArray("\x02\x01\x0C\x02\x01", 5));
    auto back = NewLut();
    ASSERT_EQ(LoadInto(back.Get(), bytes), S_OK);
    EXPECT_EQ(Dirty(back.Get()), S_FALSE);
    EXPECT_EQ(Saved(back.Get()), bytes);
    EXPECT_EQ(Get(back.Get(), 2, "Gamma").fltVal, 1.25f);
    EXPECT_EQ(Get(back.Get(), 3, "GammaLo").fltVal, 0.75f);
    EXPECT_EQ(Get(back.Get(), 1, "GammaHi").fltVal, 2.5f);
}

// This form is 20 bytes longer than the current one because of one more block of five floats at
// byte 48. If it were not skipped, GammaHi would read 9.0 and the points after it would come from
// the wrong blocks.
TEST(Lut, OlderParameterFormSkipsItsUnusedBlock)
{
    QByteArray bytes(133, '\0');
    PutLE(bytes, 0, 2451346);
    PutLE(bytes, 4, 133);
    for (int s = 0; s < 5; ++s) {
        PutFloatLE(bytes, 8 + 4 * s, 1.5f);
        PutFloatLE(bytes, 28 + 4 * s, 0.5f);
        PutFloatLE(bytes, 48 + 4 * s, 9.0f); // ignored
        PutFloatLE(bytes, 68 + 4 * s, 2.0f);
        PutLE(bytes, 88 + 4 * s, quint32(s));
        PutLE(bytes, 108 + 4 * s, 200);
    }
    // The same five bytes as in the current form, moved to 128. The 0 at 129 means greyscale and
    // the 1 at 132 advanced; both are read back below.
    bytes[128] = 1;
    bytes[129] = 0;
    bytes[130] = 8;
    bytes[131] = 1;
    bytes[132] = 1;
    auto lut = NewLut();
    ASSERT_EQ(LoadInto(lut.Get(), bytes), S_OK);
    EXPECT_EQ(Get(lut.Get(), 0, "GammaHi").fltVal, 2.0f);
    EXPECT_EQ(Get(lut.Get(), 0, "GammaLo").fltVal, 0.5f);
    EXPECT_EQ(Get(lut.Get(), 0, "dMin").lVal, 200);
    LUT_CHANNELSET set;
    lut->get_ChannelSet(&set);
    EXPECT_EQ(set, csGreyscale);
    LUT_TYPE type;
    lut->get_Type(&type);
    EXPECT_EQ(type, ltAdvanced);
}

// Two kinds of failure are kept apart: E_FAIL for a stream that can be read but holds a value that
// is not allowed, and STG_E_READFAULT for one that ends too early.
TEST(Lut, DamagedStreamsAreRefused)
{
    const QByteArray good = Saved(NewLut().Get());
    QByteArray manualType = good;
    // Byte 112 is the type. Manual tables have a form of their own, so this one accepts no 2 here.
    manualType[112] = 2;
    QByteArray badDevice = good;
    badDevice[108] = 3;
    QByteArray badLength = good;
    // The length field must equal the form's real length; one byte less is enough for a refusal.
    PutLE(badLength, 4, 112);
    QByteArray unknown = good;
    PutLE(unknown, 0, 1);
    // A 124-byte stream must not ask for tables of 2^31 entries: deeper than 16 bits is refused
    // before any table is made.
    QByteArray deepest = good;
    deepest[110] = 31;
    QByteArray deep = good;
    // The limit for streams is tighter than the one for the property: put_BitDepth accepts 17, but
    // Load does not.
    deep[110] = 17;
    QByteArray sixteen = good;
    sixteen[110] = 16;
    const struct {
        const char* name;
        QByteArray bytes;
        HRESULT result;
    } cases[] = {{"type byte 2", manualType, E_FAIL},   {"device type 3", badDevice, E_FAIL},
                 {"wrong length", badLength, E_FAIL},   {"unknown form", unknown, E_FAIL},
                 {"empty", QByteArray(), STG_E_READFAULT}, {"cut short", good.left(60), STG_E_READFAULT},
                 {"three bytes", good.left(3), STG_E_READFAULT}, {"bit depth 31", deepest, E_FAIL},
                 {"bit depth 17", deep, E_FAIL},       {"bit depth 16", sixteen, S_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadInto(NewLut().Get(), c.bytes), c.result);
    }
}

TEST(Lut, ManualFormNeedsRgbAndLoadsIntoAnyObject)
{
    auto grey = NewLut();
    grey->put_ChannelSet(csGreyscale);
    grey->put_Type(ltManual);
    HRESULT hr = S_OK;
    Saved(grey.Get(), &hr);
    // The manual form does not record a channel set, and loading it always gives an RGB object, so
    // a greyscale one cannot be saved.
    EXPECT_EQ(hr, E_FAIL);

    auto rgb = NewLut();
    rgb->put_Type(ltManual);
    rgb->put_BitDepth(10);
    rgb->put_DeviceType(dtOutput);
    std::vector<unsigned char> a{0, 10, 20, 255}, b{5, 6}, c(256, 7);
    Put(rgb.Get(), 0, "Table", ByteTable(a));
    Put(rgb.Get(), 1, "Table", ByteTable(b));
    Variant shorts = Vector(VT_UI2, 3);
    for (LONG i = 0; i < 3; ++i) {
        // SafeArrayPutElement copies as many bytes as one element has, so the variable must be 16
        // bits wide to match VT_UI2.
        USHORT v = USHORT(1000 + i);
        SafeArrayPutElement(shorts.parray, &i, &v);
    }
    Put(rgb.Get(), 2, "Table", shorts);
    // Slot 3 stays empty.
    const QByteArray bytes = Saved(rgb.Get(), &hr);
    ASSERT_EQ(hr, S_OK);
    // A 42-byte header is followed by the table data of the filled slots without gaps: four bytes,
    // two bytes and three 16-bit values. The length field counts the header only.
    ASSERT_EQ(bytes.size(), 42 + 4 + 2 + 6);
    EXPECT_EQ(U32(bytes, 0), 2451442u);
    EXPECT_EQ(U32(bytes, 4), 42u);
    // Each slot has an 8-byte record from byte 8 on: element type at +0, element size at +2 and
    // entry count at +4. Adding 16 selects slot 2 and adding 24 slot 3, whose count of 0 marks it
    // as empty.
    EXPECT_EQ(U16(bytes, 8 + 16), quint16(VT_UI2));
    EXPECT_EQ(U16(bytes, 10 + 16), 2u);
    EXPECT_EQ(U32(bytes, 12 + 16), 3u);
    EXPECT_EQ(U32(bytes, 12 + 24), 0u);
    EXPECT_EQ(quint8(bytes[40]), 2u);
    EXPECT_EQ(quint8(bytes[41]), 10u);

    auto loaded = NewLut();
    // Loading replaces the channel set and the type, so the object need not be RGB or manual
    // beforehand.
    loaded->put_ChannelSet(csGreyscale);
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    LUT_CHANNELSET set;
    loaded->get_ChannelSet(&set);
    EXPECT_EQ(set, csRGB);
    LUT_TYPE type;
    loaded->get_Type(&type);
    EXPECT_EQ(type, ltManual);
    EXPECT_EQ(Columns(Get(loaded.Get(), 0, "LUT").parray)[0], (std::vector<quint32>{0, 10, 20, 255}));
    EXPECT_EQ(Columns(Get(loaded.Get(), 1, "LUT").parray)[0], (std::vector<quint32>{5, 6}));
    EXPECT_EQ(Columns(Get(loaded.Get(), 2, "LUT").parray)[0], (std::vector<quint32>{1000, 1001, 1002}));
    EXPECT_EQ(Get(loaded.Get(), 3, "LUT").vt, VT_EMPTY);
    EXPECT_EQ(Saved(loaded.Get()), bytes);
}

TEST(Lut, ManualFormRefusesTablesItCannotHold)
{
    // A valid header with four empty slots. Each case below spoils only the record of slot 0.
    QByteArray bytes(42, '\0');
    PutLE(bytes, 0, 2451442);
    PutLE(bytes, 4, 42);
    bytes[40] = 1;
    bytes[41] = 8;
    QByteArray strings = bytes;
    // Strings are pointers, which cannot come from a stream. The size is a pointer's on a 64-bit
    // system, so the type alone is what must cause the refusal.
    strings[8] = char(VT_BSTR);
    strings[10] = 8;
    PutLE(strings, 12, 2);
    QByteArray wrongSize = bytes;
    wrongSize[8] = char(VT_UI1);
    // A byte type that claims two bytes per element: the stored size has to agree with the type.
    wrongSize[10] = 2;
    PutLE(wrongSize, 12, 2);
    QByteArray huge = bytes;
    huge[8] = char(VT_UI4);
    huge[10] = 4;
    // Four times this count does not fit in 32 bits, so a size computed there would wrap around.
    PutLE(huge, 12, 0xFFFFFFF0u);
    // Far more data than the stream holds, though a table could be that large.
    QByteArray beyondStream = bytes;
    beyondStream[8] = char(VT_UI4);
    beyondStream[10] = 4;
    // Here the size is 0x7FFFFFC0 bytes, which does fit in 32 bits. Only a comparison with what
    // the stream still holds can refuse it before a table is allocated.
    PutLE(beyondStream, 12, 0x1FFFFFF0u);
    QByteArray missingData = bytes;
    missingData[8] = char(VT_UI1);
    missingData[10] = 1;
    // Promises ten bytes of data, but the stream ends with the header.
    PutLE(missingData, 12, 10);
    const struct {
        const char* name;
        QByteArray bytes;
        HRESULT result;
    } cases[] = {{"strings", strings, E_FAIL},
                 {"element size", wrongSize, E_FAIL},
                 {"huge count", huge, STG_E_READFAULT},
                 {"count beyond the stream", beyondStream, STG_E_READFAULT},
                 {"missing data", missingData, STG_E_READFAULT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadInto(NewLut().Get(), c.bytes), c.result);
    }
    // The refused count made no table.
    auto lut = NewLut();
    ASSERT_EQ(LoadInto(lut.Get(), beyondStream), STG_E_READFAULT);
    EXPECT_EQ(Get(lut.Get(), 0, "LUT").vt, VT_EMPTY);
}

TEST(Lut, PersistenceAndDispatchInterfaces)
{
    auto lut = NewLut();
    ComPtr<IPersistStream> stream = ComPtr<ILut>(lut.Get()).As<IPersistStream>();
    ASSERT_TRUE(stream);
    ULARGE_INTEGER size{};
    EXPECT_EQ(stream->GetSizeMax(&size), S_OK);
    // 133 bytes is the length of the older parameter form, the longer of the two.
    EXPECT_EQ(size.QuadPart, 133u);
    CLSID clsid{};
    EXPECT_EQ(stream->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_LUT);
    EXPECT_TRUE(ComPtr<ILut>(lut.Get()).As<IPersist>());
    ComPtr<IDispatch> dispatch = ComPtr<ILut>(lut.Get()).As<IDispatch>();
    ASSERT_TRUE(dispatch);
    QString member = QStringLiteral("bitdepth");
    // The interface wants a non-const pointer. It points into member, which therefore has to
    // outlive the call.
    LPOLESTR names[1] = {reinterpret_cast<LPOLESTR>(const_cast<ushort*>(member.utf16()))};
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    Variant twelve{LONG(12)};
    // The value comes as a LONG and without the usual named argument for a property put; the
    // object accepts that and converts it to the SHORT it needs.
    DISPPARAMS put{&twelve, nullptr, 1, 0};
    ASSERT_EQ(dispatch->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    SHORT depth = 0;
    lut->get_BitDepth(&depth);
    EXPECT_EQ(depth, 12);
    Variant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(dispatch->Invoke(3, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 12);
    result.Clear();
    ASSERT_EQ(dispatch->Invoke(6, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    // The depth put through Invoke has taken effect: a 12-bit table has signed 16-bit elements.
    EXPECT_EQ(result.vt, VT_ARRAY | VT_I2);
    // GetTable's [in, out] table comes as a reference to the caller's variant.
    Variant table = Vector(VT_I2, 16);
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &table;
    Variant channel{LONG(chG)};
    // Invoke takes its arguments last one first, so the table comes before the channel.
    VARIANT args[2] = {reference, channel};
    DISPPARAMS call{args, nullptr, 2, 0};
    ASSERT_EQ(dispatch->Invoke(8, GUID_NULL, 0, DISPATCH_METHOD, &call, nullptr, nullptr, nullptr), S_OK);
    // The last of 16 entries is at the top level for that length, 15, whatever the object's bit
    // depth.
    EXPECT_EQ(Columns(table.parray)[0][15], 15u);
}
