// Named tone curves over the real tone-curve library: their archive records, the lists in the
// profile, the device type that follows the entry's kind and the application of a table.
#include "model/clut.h"

#include "core/archivememory.h"
#include "document/imagebitmaps.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "zorimage/engine.h"
#include "tests/support/regsvr.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const ArchiveMemory& archive)
{
    return QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
}

CLUT Entry(const char* id, const char* name, bool withCurve, SHORT depth = 8)
{
    CLUT entry;
    entry.id = QString::fromLatin1(id);
    entry.name = QString::fromLatin1(name);
    if (withCurve) {
        EXPECT_TRUE(entry.GetLUT());
        EXPECT_EQ(entry.lut->put_BitDepth(depth), S_OK);
    }
    return entry;
}

SHORT Depth(const CLUT& entry)
{
    SHORT depth = 0;
    EXPECT_EQ(entry.lut->get_BitDepth(&depth), S_OK);
    return depth;
}

class Tones : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    }
    void SetUp() override { RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey()); }
    void TearDown() override { RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey()); }
};

} // namespace

TEST_F(Tones, AnEntryWithoutACurveIsWrittenWithALengthOfZeroAndReadsBackWithoutOne)
{
    ArchiveMemory archive(4000);
    WriteArchiveLUT(archive, Entry("K1", "Warm", false));
    const QByteArray bytes = Bytes(archive);
    ASSERT_GE(bytes.size(), 5);
    EXPECT_EQ(bytes.right(5), QByteArray("*\0\0\0\0", 5)) << "the mark, then four zero bytes";

    CLUT read = Entry("old", "old", true);
    ArchiveMemory source(const_cast<char*>(bytes.constData()), std::uint32_t(bytes.size()));
    ReadArchiveLUT(source, read);
    EXPECT_EQ(read.id, QStringLiteral("K1"));
    EXPECT_EQ(read.name, QStringLiteral("Warm"));
    EXPECT_FALSE(read.lut) << "the curve it had is let go";

    // A wrong mark is refused.
    QByteArray damaged = bytes;
    damaged[damaged.size() - 5] = '#';
    ArchiveMemory bad(damaged.data(), std::uint32_t(damaged.size()));
    CLUT refused;
    EXPECT_THROW(ReadArchiveLUT(bad, refused), Archive::BadSchema);
}

TEST_F(Tones, AListKeepsItsCurvesInTheProfileAndSkipsADamagedEntry)
{
    CLUTs list;
    for (int i = 1; i <= 5; ++i)
        list.Add(Entry(QStringLiteral("K%1").arg(i).toLatin1().constData(), "tone", true, SHORT(8 + i)));
    SaveLUTs(QStringLiteral("ImportFromDisk"), list);
    QByteArray stored;
    ASSERT_TRUE(GetProfileBinary(QStringLiteral("LUTs"), QStringLiteral("ImportFromDisk"), &stored));
    ASSERT_EQ(stored.left(2), QByteArray("\x00\x01", 2)) << "schema 0x0100";

    CLUTs back;
    LoadLUTs(QStringLiteral("ImportFromDisk"), back);
    ASSERT_EQ(back.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(back.At(i).lut) << i;
        EXPECT_EQ(Depth(back.At(i)), 9 + i);
        EXPECT_FALSE(back.At(i).output) << "the kind is the owner's to set";
    }

    // The third entry's stream damaged inside: it is left out, the others are read.
    ArchiveMemory one(4000);
    WriteArchiveLUT(one, list.At(0));
    const int entrySize = Bytes(one).size();
    QByteArray damaged = stored;
    const int third = 6 + 2 * entrySize;
    for (int i = entrySize - 8; i < entrySize; ++i)
        damaged[third + i] = char(0xEE);
    WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("Damaged"), damaged);
    CLUTs four;
    LoadLUTs(QStringLiteral("Damaged"), four);
    ASSERT_EQ(four.GetCount(), 4);
    EXPECT_EQ(four.At(2).id, QStringLiteral("K4"));

    // An empty value leaves a list as it was.
    WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("Empty"), QByteArray());
    LoadLUTs(QStringLiteral("Empty"), four);
    EXPECT_EQ(four.GetCount(), 4);

    // Ids are matched exactly.
    EXPECT_EQ(back.Find(QStringLiteral("K2")).id, QStringLiteral("K2"));
    EXPECT_TRUE(back.Find(QStringLiteral("k2")).id.isEmpty());
    EXPECT_FALSE(back.Find(QStringLiteral("k2")).lut);

    ReleaseAllLUTs();
    EXPECT_EQ(back.GetCount(), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(Tones, TheDeviceTypeFollowsTheKindAndATableReachesABitmap)
{
    const auto type = [](const CLUT& entry) {
        LUT_DEVICETYPE t{};
        EXPECT_EQ(entry.lut->get_DeviceType(&t), S_OK);
        return t;
    };
    CLUT input = Entry("IN", "in", true);
    EXPECT_EQ(type(input), dtInput);
    input.SetOutput(true);
    EXPECT_EQ(type(input), dtOutput);
    CLUT later;
    later.SetOutput(true);
    EXPECT_FALSE(later.lut) << "only the flag";
    ASSERT_TRUE(later.GetLUT());
    EXPECT_EQ(type(later), dtOutput);

    Variant none;
    EXPECT_TRUE(IsLUTEmpty(none));
    EXPECT_TRUE(ApplyLUT(none, nullptr)) << "nothing to apply";
    Variant table;
    input.GetTable(&table);
    ASSERT_FALSE(IsLUTEmpty(table));
    EXPECT_FALSE(ApplyLUT(table, nullptr));
    Variant nothing;
    CLUT().GetTable(&nothing);
    EXPECT_TRUE(IsLUTEmpty(nothing));

    // A white point of 220, inverted, lifts black.
    BSTR point = SysAllocQString(QStringLiteral("dMin"));
    Variant white(LONG(220));
    ASSERT_EQ(input.lut->putref_Value(chAll, point, &white), S_OK);
    SysFreeString(point);
    ASSERT_EQ(input.lut->Invert(), S_OK);
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(black);
    input.ApplyTo(bitmap.Get());
    const QRgb lifted = BitmapToQImage(bitmap.Get()).pixel(1, 1);
    EXPECT_GT(qRed(lifted), 0);
    EXPECT_EQ(qRed(lifted), qGreen(lifted));
    EXPECT_EQ(qRed(lifted), qBlue(lifted));
    bitmap = BitmapFromQImage(black);
    // The table handed out is the caller's: it is cleared before the variant takes another.
    VariantClear(&table);
    input.GetTable(&table);
    EXPECT_TRUE(ApplyLUT(table, bitmap.Get()));
    EXPECT_EQ(BitmapToQImage(bitmap.Get()).pixel(2, 2), lifted) << "the table the entry hands out";
}

// Stored curves are made only as curves: an entry whose stream names another class, one the
// curve library knows (its control) or one nobody registered, is left out of the list like a damaged one.
TEST_F(Tones, AnEntryWhoseStreamNamesAForeignClassIsLeftOut)
{
    CLUTs list;
    for (int i = 1; i <= 5; ++i)
        list.Add(Entry(QStringLiteral("F%1").arg(i).toLatin1().constData(), "tone", true, SHORT(8 + i)));
    ArchiveMemory whole(4000);
    list.Write(whole);
    QByteArray bytes = Bytes(whole);

    // Each entry: its header (as written without a curve), then the class id and the curve.
    ArchiveMemory header(4000);
    WriteArchiveLUT(header, Entry("F1", "tone", false));
    const int headerSize = Bytes(header).size();
    ArchiveMemory one(4000);
    WriteArchiveLUT(one, list.At(0));
    const int entrySize = Bytes(one).size();

    // The class id of the curve library's own control, as a saved stream carries it.
    const QByteArray controlClass = [] {
        QByteArray out(16, 0);
        for (int i = 0; i < 4; ++i)
            out[i] = char(CLSID_LutCtl.Data1 >> (8 * i));
        for (int i = 0; i < 2; ++i) {
            out[4 + i] = char(CLSID_LutCtl.Data2 >> (8 * i));
            out[6 + i] = char(CLSID_LutCtl.Data3 >> (8 * i));
        }
        for (int i = 0; i < 8; ++i)
            out[8 + i] = char(CLSID_LutCtl.Data4[i]);
        return out;
    }();
    const QByteArray curveClass = bytes.mid(6 + headerSize, 16);
    ASSERT_NE(controlClass, curveClass);
    const QByteArray unknownClass("\x11\x76\xBC\x72\x4E\x6E\x4A\x1B\x8E\x3F\x12\x70\x93\x74\x93\xD9", 16);
    bytes.replace(6 + entrySize + headerSize, 16, controlClass);
    bytes.replace(6 + 3 * entrySize + headerSize, 16, unknownClass);
    WriteProfileBinary(QStringLiteral("LUTs"), QStringLiteral("Foreign"), bytes);

    CLUTs back;
    LoadLUTs(QStringLiteral("Foreign"), back);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.At(0).id, QStringLiteral("F1"));
    EXPECT_EQ(back.At(1).id, QStringLiteral("F3"));
    EXPECT_EQ(back.At(2).id, QStringLiteral("F5"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(back.At(i).lut) << i;
    EXPECT_EQ(Depth(back.At(1)), 11);
    EXPECT_EQ(Depth(back.At(2)), 13) << "the entries after a foreign one are read in place";

    // Read alone, a foreign entry raises to the archive's reader.
    ArchiveMemory single(bytes.data() + 6 + entrySize, std::uint32_t(entrySize));
    CLUT foreign;
    EXPECT_ANY_THROW(ReadArchiveLUT(single, foreign));
}
