// PICT files from the engine: PackBits runs and literals, the opcodes of a tiny picture byte for
// byte, and pictures QuickDraw coordinates cannot hold refused without a file left behind.
#include "tests/zorimage/bitmaptestutil.h"
#include "zorimage/pictwriter.h"

#include "platform/com/bstr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace zitest;

// Reverses the packing so the round trip can be checked without the writer's help. A flag from 0
// to 127 copies that many bytes plus one; a negative flag repeats the next byte 1 - flag times, so
// 0xFC, which is -4, gives five copies.
QByteArray Unpacked(const QByteArray& packed)
{
    QByteArray out;
    for (int i = 0; i < packed.size();) {
        const int flag = qint8(packed[i++]);
        // The cast to a signed byte matters because plain char may be unsigned on some platforms;
        // there 0x81 would read as 129 literals instead of a run of 128.
        if (flag >= 0) {
            out += packed.mid(i, flag + 1);
            i += flag + 1;
        } else {
            out += QByteArray(1 - flag, packed[i++]);
        }
    }
    return out;
}

TEST(PictWriter, PackBitsGroupsRunsAndLiteralsInPiecesOf128)
{
    struct Case {
        const char* name;
        QByteArray data;
        QByteArray packed; // empty: only the round trip and the size are checked
        int size;
    };
    QByteArray mixed = QByteArray(3, 'a') + "xyz" + QByteArray(2, 'b') + "q";
    QByteArray literal129;
    // Neighbouring bytes differ by two, so no run can form. The data splits into 128 literals and
    // one more, each piece with its flag byte: 129 + 2 = 131.
    for (int i = 0; i < 129; ++i)
        literal129.append(char(i * 2));
    // The expected bytes carry explicit lengths because a zero flag would end a plain string. A
    // run of 130 becomes 0x81 (128 copies) and 0xFF (two copies).
    const Case cases[] = {
        {"empty", QByteArray(), QByteArray(), 0},
        {"one byte", QByteArray("k"), QByteArray("\x00k", 2), 2},
        {"a run", QByteArray(5, 'r'), QByteArray("\xFCr", 2), 2},
        {"runs and literals", mixed, QByteArray("\xFE" "a" "\x02" "xyz" "\xFF" "b" "\x00" "q", 10), 10},
        {"a run of 130", QByteArray(130, 'z'), QByteArray("\x81z\xFFz", 4), 4},
        {"129 different bytes", literal129, QByteArray(), 131},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray packed = codec::PackBits(reinterpret_cast<const uchar*>(c.data.constData()), c.data.size());
        if (!c.packed.isEmpty()) {
            EXPECT_EQ(packed.toHex().toStdString(), c.packed.toHex().toStdString());
        }
        EXPECT_EQ(packed.size(), c.size);
        EXPECT_EQ(Unpacked(packed), c.data);
    }
}

TEST(PictWriter, ATinyPictureHasItsOpcodesInOrder)
{
    QImage picture(2, 1, QImage::Format_RGB888);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    picture.setPixel(1, 0, qRgb(1, 2, 3));
    // 11811 dots per metre is 299.9994 dpi, yet the expected resolution is exactly 300 (0x012c0000
    // in 16.16 fixed point), so the writer has to round.
    picture.setDotsPerMeterX(11811); // 300 dpi
    picture.setDotsPerMeterY(11811);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiny.pct"));
    ASSERT_EQ(BitmapOf(picture)->SaveFile(BStr(path).Get(), FormatPict, 0, 0), S_OK);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 512);
    EXPECT_EQ(bytes.left(512), QByteArray(512, '\0'));
    // The row's three pairs make six packed bytes. With their count byte that is seven, an odd
    // length, hence the zero before the closing 00ff.
    const QByteArray expected = QByteArray::fromHex(
        "0000" "0000000000010002"          // size (below) and frame
        "0011" "02ff"                      // version 2
        "0c00" "fffe" "0000" "012c0000" "012c0000" "0000000000010002" "00000000"
        "0001" "000a" "0000000000010002"   // clip region
        "009a" "000000ff" "8008" "0000000000010002" "0000" "0004" "00000000" "00480000" "00480000"
        "0010" "0020" "0003" "0008" "00000000" "00000000" "00000000"
        "0000000000010002" "0000000000010002" "0000"
        "06" "ff01" "ff02" "ff03"          // one row: each component's plane a run of two
        "00"                               // to an even offset
        "00ff");
    // The picture's size excludes the 512 zero bytes in front. It is filled in from the expected
    // data's own length, high byte first.
    QByteArray want = expected;
    want[0] = char((expected.size() >> 8) & 0xFF);
    want[1] = char(expected.size() & 0xFF);
    EXPECT_EQ(bytes.mid(512).toHex().toStdString(), want.toHex().toStdString());

    QByteArray encoded;
    ASSERT_EQ(const_cast<Bitmap&>(Impl(BitmapOf(picture).Get())).EncodeFileBytes(FormatPict, 0, 0, &encoded), S_OK);
    EXPECT_EQ(encoded, bytes) << "the bytes in memory are the file's";
}

TEST(PictWriter, APictureWiderThanQuickDrawCoordinatesIsRefusedWithoutAFile)
{
    QImage picture(codec::kPictMaxSide + 1, 1, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.pct"));
    EXPECT_EQ(BitmapOf(picture)->SaveFile(BStr(path).Get(), FormatPict, 0, 0), ZI_E_WRITE);
    EXPECT_TRUE(LastErrorDescription().contains(QStringLiteral("32767"))) << LastErrorDescription().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // Hidden entries are counted too, so a partly written file under a temporary dotted name would
    // also fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

} // namespace
