// JPEG files encoded straight from a picture's rows: byte for byte what Qt's JPEG writer writes
// for the same picture, read back by Pillow; and the band writer of saves beside them.
#include "zorimage/bandwriters.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/jpegrows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Checks two JPEG encoders, WriteJpegRows and WriteJpegBands, against generated pictures whose
// pixels and resolutions are fixed by the arguments, so that two encodings can be compared byte by
// byte. The row encoder is measured against QImageWriter and then read by a separate Python
// process; the band encoder is measured against the row encoder, past the header that holds the
// density. The remaining tests cover refusals: a device opened only for reading, pictures that
// JpegRowsFit turns down, and a callback that stops the write. Helpers that return bytes use
// EXPECT, since ASSERT needs a void function, so a failed write still returns what it has.
QImage JpegRowsPicture(int width, int height, QImage::Format format, int xDotsPerMetre, int yDotsPerMetre)
{
    // QImage leaves new pixels uninitialised, so the loops must set every one for two runs to give
    // the same bytes. Masking wraps each channel: at (40, 10) red is 290 & 255 = 34, green 400 &
    // 255 = 144, blue 30 + 8 = 38.
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x * y) & 0xFF, (y * 3 + x / 5) & 0xFF));
    // The resolution ends up in the JPEG header, so it is part of the byte comparison: 11811 dots
    // per metre times 0.0254 is 299.9994, written as 300 dpi.
    picture.setDotsPerMeterX(xDotsPerMetre);
    picture.setDotsPerMeterY(yDotsPerMetre);
    return picture;
}

// Gives the reference bytes. A quality of -1 is passed on as it is, which leaves the choice to
// Qt's JPEG writer.
QByteArray QtJpegBytes(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
    return bytes;
}

TEST(JpegRows, TheBytesOfQtsWriterForEveryOpaqueLayout)
{
    // QImage aligns rows to 4 bytes, so a 24-bit width that is no multiple of 4 leaves padding the
    // encoder must skip: 301 pixels take 903 bytes in a row of 904, and 333 take 999 in a row of
    // 1000.
    struct Case {
        const char* name;
        int width, height;
        QImage::Format format;
        int xDotsPerMetre, yDotsPerMetre;
        int quality;
    } cases[] = {
        {"24-bit BGR, 300 dpi, quality 90", 240, 300, QImage::Format_BGR888, 11811, 11811, 90},
        {"24-bit BGR, padded rows, dots per centimetre", 301, 150, QImage::Format_BGR888, 11800, 11800, 95},
        {"24-bit RGB, padded rows, more rows than a band", 333, 77, QImage::Format_RGB888, 11811, 3937, 75},
        {"32-bit, two resolutions, quality 50", 129, 64, QImage::Format_RGB32, 2835, 5906, 50},
        {"32-bit, the default quality", 40, 40, QImage::Format_RGB32, 3780, 3780, -1},
        {"24-bit BGR, a page in several output pieces", 1200, 1500, QImage::Format_BGR888, 11811, 11811, 100},
        {"one pixel", 1, 1, QImage::Format_RGB888, 2835, 2835, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = JpegRowsPicture(c.width, c.height, c.format, c.xDotsPerMetre, c.yDotsPerMetre);
        ASSERT_TRUE(zorImage::codec::JpegRowsFit(picture));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(zorImage::codec::WriteJpegRows(picture, c.quality, &buffer, &error)) << qPrintable(error);
        const QByteArray expected = QtJpegBytes(picture, c.quality);
        // Without this, a failed reference write could match an equally empty result.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(bytes.size(), expected.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print both files; the size check
        // before it gives the numbers.
        EXPECT_TRUE(bytes == expected);
        // The codec's own encoding takes the same road.
        QByteArray encoded;
        ASSERT_TRUE(zorImage::codec::Encode(picture, "JPEG", c.quality, &encoded, &error)) << qPrintable(error);
        EXPECT_TRUE(encoded == expected);
        // A reader of the bands sees every row once, in order, before it is encoded; the bytes stay.
        QByteArray banded;
        QBuffer bandedBuffer(&banded);
        bandedBuffer.open(QIODevice::WriteOnly);
        // The first row not reported yet: each report must start here and moves it on by its
        // count, so a gap, a repeat or a swap clears inOrder.
        int next = 0;
        bool inOrder = true;
        ASSERT_TRUE(zorImage::codec::WriteJpegRows(picture, c.quality, &bandedBuffer, &error, [&](int first, int count) {
            // The size condition shows that a band is reported while output is still to come, not
            // after the file is complete.
            inOrder = inOrder && first == next && count > 0 && bandedBuffer.size() < expected.size();
            next = first + count;
        })) << qPrintable(error);
        EXPECT_TRUE(inOrder);
        // Order alone would pass if the last rows were never reported; ending at the height rules
        // that out.
        EXPECT_EQ(next, c.height);
        EXPECT_TRUE(banded == expected);
    }
}

TEST(JpegRows, AnotherReaderReadsTheSizeAndResolution)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(zorImage::codec::WriteJpegRows(JpegRowsPicture(2400, 3000, QImage::Format_BGR888, 11811, 11811), 90, &file,
                                               &error))
        << qPrintable(error);
    // Closing flushes QFile's buffer, so the other process finds the whole file.
    file.close();
    QProcess pillow;
    // With -c, the path after the script is sys.argv[1]. im.load() decodes the pixels, where
    // opening alone reads only the header.
    pillow.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
                                 "print(im.format, im.mode, im.size[0], im.size[1], im.info.get('dpi'), im.info.get('jfif_unit'))"),
                  path});
    // False if Python cannot be started as well as after 60 seconds.
    ASSERT_TRUE(pillow.waitForFinished(60000));
    const QString text = QString::fromLocal8Bit(pillow.readAllStandardOutput()).trimmed();
    EXPECT_EQ(text, QStringLiteral("JPEG RGB 2400 3000 (300, 300) 1")) << qPrintable(pillow.readAllStandardError());
}

TEST(JpegRows, ADeviceThatTakesNoBytesFailsTheWrite)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A QBuffer opened only for reading refuses writes, which stands in for a failing device.
    buffer.open(QIODevice::ReadOnly);
    QString error;
    EXPECT_FALSE(zorImage::codec::WriteJpegRows(JpegRowsPicture(600, 600, QImage::Format_BGR888, 11811, 11811), 90, &buffer,
                                                &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(JpegRows, PicturesWithAlphaAColourSpaceOrTextsAreLeftToQt)
{
    // The pixels stay unset because only format and metadata decide here; spaced and texted each
    // differ from a plain RGB32 picture in one thing.
    QImage alpha(4, 4, QImage::Format_ARGB32), spaced(4, 4, QImage::Format_RGB32), texted(4, 4, QImage::Format_RGB32);
    spaced.setColorSpace(QColorSpace::SRgb);
    texted.setText(QStringLiteral("Description"), QStringLiteral("page"));
    EXPECT_FALSE(zorImage::codec::JpegRowsFit(alpha));
    EXPECT_FALSE(zorImage::codec::JpegRowsFit(spaced));
    EXPECT_FALSE(zorImage::codec::JpegRowsFit(texted));
    EXPECT_FALSE(zorImage::codec::JpegRowsFit(QImage()));
    EXPECT_TRUE(zorImage::codec::JpegRowsFit(QImage(4, 4, QImage::Format_BGR888)));
    QString error;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer is writable, so this refusal comes from the picture: WriteJpegRows does not rely
    // on its caller having asked JpegRowsFit.
    EXPECT_FALSE(zorImage::codec::WriteJpegRows(spaced, 90, &buffer, &error));
    EXPECT_FALSE(error.isEmpty());
}

QByteArray RowsBytes(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_TRUE(zorImage::codec::WriteJpegRows(picture, quality, &buffer, &error)) << qPrintable(error);
    return bytes;
}

// The callback's result tells the writer whether to go on; counting before comparing makes it true
// from the first report.
QByteArray BandsBytes(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    int reports = 0;
    EXPECT_TRUE(zorImage::codec::WriteJpegBands(picture, quality, &buffer, &error, [&](int, int) { return ++reports > 0; }))
        << qPrintable(error);
    // Rounds up, as a last partial band is reported too: were a band 16 rows, 45 rows would give
    // 60 / 16 = 3 reports.
    EXPECT_EQ(reports, (picture.height() + zorImage::codec::kBandRows - 1) / zorImage::codec::kBandRows);
    return bytes;
}

// The JFIF header's density unit (1 dots per inch, 2 per centimetre) and densities.
struct JfifDensity {
    int unit, x, y;
    bool operator==(const JfifDensity& o) const { return unit == o.unit && x == o.x && y == o.y; }
};

// Returns -1 in all three fields for bytes with no JFIF header, which equals no expected density.
// The length check keeps index 17 readable.
JfifDensity DensityOf(const QByteArray& jpeg)
{
    // SOI, then APP0: FF E0, length, "JFIF\0", version (2 bytes), unit, X and Y density.
    if (jpeg.size() < 18 || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {-1, -1, -1};
    // char may be signed: the low byte of 150 is 0x96, which would read as -106 without the cast.
    // 300 is stored as 1 and 44, so 1 * 256 + 44.
    const auto at = [&](int i) { return int(std::uint8_t(jpeg[i])); };
    return {at(13), at(14) * 256 + at(15), at(16) * 256 + at(17)};
}

// The bytes past the JFIF header, which holds the density.
QByteArray PastDensity(const QByteArray& jpeg) { return jpeg.mid(18); }

TEST(JpegRows, BothEncodersWriteTheSameImageWithTheirOwnDensityAndQuality)
{
    struct Case {
        const char* name;
        int xDotsPerMetre, yDotsPerMetre;
        int quality;
        // The two differ for 11800 dots per metre: the row writer keeps 118 per centimetre, the
        // band writer gives inches, 11800 * 0.0254 = 299.72, rounded to 300.
        JfifDensity rows, bands;  // as each writes it
        // For -1 the row writer encodes at 75 and the band writer at 1; 0 and 150 become 1 and 100
        // in both.
        int rowsQuality, bandsQuality; // the quality each encodes at
    } cases[] = {
        {"300 dpi", 11811, 11811, 90, {1, 300, 300}, {1, 300, 300}, 90, 90},
        {"118 dots per centimetre", 11800, 11800, 90, {2, 118, 118}, {1, 300, 300}, 90, 90},
        {"two resolutions", 2835, 5906, 50, {1, 72, 150}, {1, 72, 150}, 50, 50},
        {"dots per centimetre across, per inch down", 11800, 5906, 80, {2, 118, 59}, {1, 300, 150}, 80, 80},
        {"the default quality", 11811, 11811, -1, {1, 300, 300}, {1, 300, 300}, 75, 1},
        {"quality 0", 11811, 11811, 0, {1, 300, 300}, {1, 300, 300}, 1, 1},
        {"quality past 100", 11811, 11811, 150, {1, 300, 300}, {1, 300, 300}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither side is a multiple of 8, so both encoders must fill partial blocks at the right
        // and bottom edges in the same way.
        const QImage picture = JpegRowsPicture(70, 45, QImage::Format_RGB888, c.xDotsPerMetre, c.yDotsPerMetre);
        const QByteArray rows = RowsBytes(picture, c.quality);
        const QByteArray bands = BandsBytes(picture, c.quality);
        EXPECT_EQ(DensityOf(rows), c.rows);
        EXPECT_EQ(DensityOf(bands), c.bands);
        EXPECT_TRUE(PastDensity(rows) == PastDensity(RowsBytes(picture, c.rowsQuality)));
        EXPECT_TRUE(PastDensity(bands) == PastDensity(RowsBytes(picture, c.bandsQuality)))
            << "the band writer encodes the same image at its quality";
        // Whole files, header included, can match only where density and quality agree, as in the
        // plain 300 dpi case.
        if (c.rows == c.bands && c.rowsQuality == c.bandsQuality) {
            EXPECT_TRUE(rows == bands);
        }
    }
}

TEST(JpegRows, BothEncodersFailOnADeviceThatTakesNoBytesAndSaySo)
{
    const QImage picture = JpegRowsPicture(600, 600, QImage::Format_RGB888, 11811, 11811);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString rowsError, bandsError;
    EXPECT_FALSE(zorImage::codec::WriteJpegRows(picture, 90, &buffer, &rowsError));
    EXPECT_FALSE(zorImage::codec::WriteJpegBands(picture, 90, &buffer, &bandsError, {}));
    // Only the start is fixed, shared by both encoders; what follows the colon is left open.
    EXPECT_TRUE(rowsError.startsWith(QStringLiteral("the JPEG bytes cannot be written: "))) << qPrintable(rowsError);
    EXPECT_TRUE(bandsError.startsWith(QStringLiteral("the JPEG bytes cannot be written: "))) << qPrintable(bandsError);
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(JpegRows, ABandWriteStoppedBetweenBandsEndsWithoutAnError)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    int reports = 0;
    // The first report returns true (1 < 2) and the second false, so the picture must span at
    // least two bands and no third report may follow.
    EXPECT_FALSE(zorImage::codec::WriteJpegBands(JpegRowsPicture(40, 100, QImage::Format_RGB888, 11811, 11811), 90, &buffer,
                                                 &error, [&](int, int) { return ++reports < 2; }));
    EXPECT_EQ(reports, 2);
    // A stop also returns false and fills the error text, so this wording is what tells it from a
    // failed device.
    EXPECT_EQ(error, QStringLiteral("the write was stopped"));
}

} // namespace
