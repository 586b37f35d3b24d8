// TIFF files written strip by strip from a picture's rows: byte for byte what Qt's TIFF writer
// writes for the same picture, read back by tiffinfo.
#include "zorimage/tiffrows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Each channel follows its own formula, so swapped channels or shifted rows change the picture.
// The masks wrap values into a byte: at x 40, y 3 red is 283 & 0xFF = 27, green 120 and blue 9.
QImage TiffRowsPicture(int width, int height, QImage::Format format, int dotsPerMetre)
{
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) & 0xFF, (x * y) & 0xFF, (y * 3) & 0xFF));
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    return picture;
}

// Needs Qt's TIFF plugin. Without it the write fails and the bytes stay empty, which the caller
// checks before comparing.
QByteArray QtTiffRowsBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "TIFF");
    EXPECT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
    return bytes;
}

TEST(TiffRows, TheBytesOfQtsWriterForEveryOpaqueLayout)
{
    struct Case {
        const char* name;
        int width, height;
        QImage::Format format;
        // QImage aligns rows to 4 bytes: 301 pixels of 3 bytes are 903, stored as 904, while 400
        // pixels give 1200 and no padding. 11811 dots a metre stand for 300 an inch, and 11800 are
        // exactly 118 a centimetre.
        int dotsPerMetre;
    } cases[] = {
        {"32-bit, 300 dpi", 240, 300, QImage::Format_RGB32, 11811},
        {"24-bit BGR, padded rows, dots per centimetre", 301, 150, QImage::Format_BGR888, 11800},
        {"24-bit RGB, padded rows, two strips and a short one", 333, 9000, QImage::Format_RGB888, 11811},
        {"24-bit RGB, unpadded rows, several strips", 400, 8000, QImage::Format_RGB888, 3937},
        {"one pixel", 1, 1, QImage::Format_RGB32, 2835},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = TiffRowsPicture(c.width, c.height, c.format, c.dotsPerMetre);
        ASSERT_TRUE(zorImage::codec::TiffRowsFit(picture));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        ASSERT_TRUE(zorImage::codec::WriteTiffRows(picture, &buffer, &error)) << qPrintable(error);
        const QByteArray expected = QtTiffRowsBytes(picture);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(bytes.size(), expected.size());
        // Compared as a plain truth value, so a mismatch doesn't print megabytes of data. The size
        // check before it gives the first hint.
        EXPECT_TRUE(bytes == expected);
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes, "TIFF"));
        // The reader may choose another pixel format than the source, so both sides are converted
        // to a common one.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(TiffRows, AnotherReaderReadsTheSizeResolutionAndStrips)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("page.tif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(zorImage::codec::WriteTiffRows(TiffRowsPicture(2400, 3000, QImage::Format_BGR888, 11811), &file, &error));
    // Closing flushes the buffered data, which must be on disk before the other process opens the
    // file.
    file.close();
    QProcess info;
    info.start(QStringLiteral("tiffinfo"), {path});
    // Also false when tiffinfo can't be started, so the test needs that program on the search
    // path.
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromLocal8Bit(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Image Width: 2400 Image Length: 3000"))) << qPrintable(text);
    // 11811 dots a metre are 299.9994 an inch, which the file states as 300.
    EXPECT_TRUE(text.contains(QStringLiteral("Resolution: 300, 300 pixels/inch"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Compression Scheme: None"))) << qPrintable(text);
    // A row is 2400 * 3 = 7200 bytes, so a full strip holds 4,190,400. The 3000 rows make five
    // full strips and a last one of 90 rows.
    EXPECT_TRUE(text.contains(QStringLiteral("Rows/Strip: 582"))) << qPrintable(text);
}

TEST(TiffRows, PicturesWithAlphaAColourSpaceOrTextsAreLeftToQt)
{
    // Each picture has one property that rules it out; otherwise they are plain and small.
    QImage alpha(4, 4, QImage::Format_ARGB32), spaced(4, 4, QImage::Format_RGB32), texted(4, 4, QImage::Format_RGB32);
    spaced.setColorSpace(QColorSpace::SRgb);
    texted.setText(QStringLiteral("Description"), QStringLiteral("page"));
    EXPECT_FALSE(zorImage::codec::TiffRowsFit(alpha));
    EXPECT_FALSE(zorImage::codec::TiffRowsFit(spaced));
    EXPECT_FALSE(zorImage::codec::TiffRowsFit(texted));
    EXPECT_FALSE(zorImage::codec::TiffRowsFit(QImage()));
    // Same size but without such a property, so the size isn't what ruled out the others.
    EXPECT_TRUE(zorImage::codec::TiffRowsFit(QImage(4, 4, QImage::Format_BGR888)));
}

} // namespace
