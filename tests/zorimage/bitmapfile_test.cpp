// The bitmap object's files and streams: round trips, scaled decoding, EXIF and hostile input.
#include "tests/support/exifblock.h"
#include "tests/zorimage/bitmaptestutil.h"

#include "zorimage/bitmapcodec.h"
#include "zorimage/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <libexif/exif-data.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

using namespace zitest;

namespace {

// The static makes the folder once, on the first call, and the tests here share it. A test that
// reuses a file name overwrites the earlier file, so it has to write before it loads.
QString Folder()
{
    static const QString folder = testenv::NewFolder("zorimage");
    return folder;
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    // The QFile is closed by its destructor on return, so the bytes are flushed before the caller
    // opens the path. WriteOnly also truncates, so nothing of a longer earlier file of that name
    // stays behind.
    const QString path = Folder() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A quality of -1 leaves the choice to Qt's writer. EXPECT is used here and not ASSERT, because
// gtest's ASSERT macros return without a value and so need a void function.
QByteArray Encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

ComPtr<IStream> NewStream(const QByteArray& bytes = QByteArray())
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf()), S_OK);
    return stream;
}

// A stream has one position for reading and writing, and after a save it stands behind the record.
// Without this step the next load would start at the end of the data.
void Rewind(IStream* stream)
{
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

// The temporary BStr lives until the call has returned, so the string handed to LoadFile stays
// valid throughout it.
HRESULT Load(IBitmap* bitmap, const QString& path, LONG bits = 0) { return bitmap->LoadFile(BStr(path).Get(), bits); }

// A PNG chunk with its CRC.
QByteArray Chunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, '\0');
    // The length field counts the data alone, while the CRC covers the type and the data but not
    // the length. For IHDR that is a length of 13 and a CRC over 17 bytes.
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    QByteArray body = QByteArray(type, 4) + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + crc;
}

// 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count. The chunks carry correct
// CRCs, so the declared size is what a loader has to object to.
QByteArray GiantPng()
{
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(100000, ihdr.data());
    qToBigEndian<quint32>(100000, ihdr.data() + 4);
    ihdr[8] = 8; // bit depth
    ihdr[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))
        + Chunk("IEND", QByteArray());
}

// A BMP of the given size with an uncompressed 24-bit layout and only pixelBytes of rows.
QByteArray ShortBmp(qint32 width, qint32 height, int pixelBytes)
{
    char p[54] = {};
    p[0] = 'B';
    p[1] = 'M';
    // The file size field agrees with the bytes really present. The shortage shows only when the
    // rows are worked out from width and height: each takes width * 3 bytes, rounded up to a
    // multiple of 4, so 30 pixels need 92 bytes and not 90.
    qToLittleEndian<quint32>(quint32(54 + pixelBytes), p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    return QByteArray(p, sizeof p) + QByteArray(pixelBytes, '\x40');
}

// A PNG whose header claims width x height RGB pixels and whose data is one empty deflate block.
QByteArray ShortPng(quint32 width, quint32 height)
{
    // Colour type 2 at 8 bits takes 3 bytes a pixel plus one filter byte a row. For 3000 x 3000
    // the header therefore promises 3000 * 9001 = 27,003,000 inflated bytes, against an IDAT that
    // holds none.
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(width, ihdr.data());
    qToBigEndian<quint32>(height, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))
        + Chunk("IEND", QByteArray());
}

// A complete JPEG whose frame header is changed to claim width x height pixels.
QByteArray JpegClaiming(const QByteArray& jpeg, quint16 width, quint16 height)
{
    QByteArray bytes = jpeg;
    // Walks the JPEG segments from behind the two-byte start marker. The bound i + 9 keeps both
    // two-byte writes below inside the array.
    for (int i = 2; i + 9 < bytes.size();) {
        const uchar marker = uchar(bytes[i + 1]);
        // 0xC0 starts a baseline frame and 0xC2 a progressive one. Behind the marker come two
        // bytes of length and one of precision, then the height at i + 5 and the width at i + 7,
        // in that order.
        if (marker == 0xC0 || marker == 0xC2) {
            qToBigEndian<quint16>(height, bytes.data() + i + 5);
            qToBigEndian<quint16>(width, bytes.data() + i + 7);
            return bytes;
        }
        // A segment's length includes its own two bytes but not the two of the marker, hence the
        // extra 2.
        i += 2 + ((uchar(bytes[i + 2]) << 8) | uchar(bytes[i + 3]));
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

ExifEntry* AddEntry(ExifContent* ifd, ExifTag tag, ExifFormat format, const QByteArray& data)
{
    ExifEntry* entry = exif_entry_new();
    entry->tag = tag;
    entry->format = format;
    // A SHORT is one component of two bytes; the other formats used here have one component per
    // byte, so their count equals the size.
    entry->components = format == EXIF_FORMAT_SHORT ? 1 : data.size();
    entry->size = data.size();
    // libexif frees an entry's data with its own allocator, which is plain free by default, so the
    // buffer must come from malloc and not from new or a QByteArray.
    entry->data = static_cast<unsigned char*>(std::malloc(data.size()));
    std::memcpy(entry->data, data.constData(), data.size());
    exif_content_add_entry(ifd, entry);
    // The directory took its own reference when the entry was added, so this drops the one from
    // exif_entry_new. The pointer returned is borrowed and lives as long as the directory holds
    // the entry.
    exif_entry_unref(entry);
    return entry;
}

// A JPEG with an EXIF block (orientation, description, user comment) put in after its start.
QByteArray JpegWithExif(const QImage& image, int orientation)
{
    ExifData* exif = exif_data_new();
    // The byte order is fixed before entries go in and must match the order the orientation is
    // written with. Read the other way round, a 6 would become 0x0600, which is 1536.
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    QByteArray shortValue(2, '\0');
    exif_set_short(reinterpret_cast<unsigned char*>(shortValue.data()), EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
    AddEntry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT, shortValue);
    // The 13 bytes are the 12 characters and their closing zero, which EXIF counts in ASCII
    // values. The user comment has no closing zero: its 14 bytes are an 8-byte character code,
    // "ASCII" padded with zeros, and the 6 characters of text.
    AddEntry(exif->ifd[EXIF_IFD_0], EXIF_TAG_IMAGE_DESCRIPTION, EXIF_FORMAT_ASCII, QByteArray("Auxiliary 17", 13));
    AddEntry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_USER_COMMENT, EXIF_FORMAT_UNDEFINED, QByteArray("ASCII\0\0\0S-1234", 14));
    return testenv::WithExifBlock(Encoded(image, "JPEG", 90), exif);
}

} // namespace

TEST(BitmapFiles, FileToBitmapToStreamToBitmapKeepsLosslessPicturesExactly)
{
    // The stream format is a request, and two rows ask for JPEG although the pixels must come back
    // unchanged: the picture with alpha, which JPEG cannot hold, and the grey one. A change that
    // honours the request literally breaks these rows.
    struct Case {
        const char* name;
        QImage image;
        const char* fileFormat;
        LONG streamFormat;
    } cases[] = {
        {"png colour as JPEG stream: kept lossless only for alpha", Pattern(9, 7, QImage::Format_ARGB32), "PNG", FormatJpeg},
        {"png colour", Pattern(9, 7), "PNG", FormatPng},
        {"png grey", Pattern(9, 7).convertToFormat(QImage::Format_Grayscale8), "PNG", FormatJpeg},
        {"bmp", Pattern(6, 5), "BMP", FormatStored},
        {"tiff", Pattern(6, 5), "TIFF", FormatPng},
        {"mask", Pattern(8, 8).convertToFormat(QImage::Format_Mono), "PNG", FormatDraft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("lossless.%1").arg(c.fileFormat), Encoded(c.image, c.fileFormat));
        ComPtr<IBitmap4> bitmap = NewBitmap();
        ASSERT_EQ(Load(bitmap.Get(), path), S_OK);
        // Checked before the stream is involved, so a failure here points at file loading and a
        // later one at the stored form.
        ASSERT_TRUE(SamePixels(PixelsOf(bitmap.Get()), c.image));
        ComPtr<IStream> stream = NewStream();
        ASSERT_EQ(bitmap->SaveToStream(stream.Get(), c.streamFormat, 0, 2), S_OK);
        Rewind(stream.Get());
        ComPtr<IBitmap4> back = NewBitmap();
        ASSERT_EQ(back->LoadFromStream(stream.Get(), 0), S_OK);
        EXPECT_TRUE(SamePixels(PixelsOf(back.Get()), c.image));
        LONG a = 0, b = 0;
        bitmap->get_BitsPerPixel(&a);
        back->get_BitsPerPixel(&b);
        // The depth is compared on its own, so a one-bit mask that came back as a colour picture
        // fails even if it looks the same.
        EXPECT_EQ(a, b);
    }
}

TEST(BitmapFiles, JpegRoundTripStaysWithinTolerance)
{
    // The gradient stays within a byte, at most 63 * 4 = 252 in red and 47 * 5 = 235 in green. It
    // has no wrap-around edge, which JPEG would blur far beyond the tolerance.
    QImage smooth(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            smooth.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    const QString path = WriteFile("smooth.jpg", Encoded(smooth, "JPEG", 95));
    ComPtr<IBitmap4> bitmap = NewBitmap();
    ASSERT_EQ(Load(bitmap.Get(), path), S_OK);
    LONG format = 0;
    bitmap->get_FileFormat(&format);
    EXPECT_EQ(format, FormatJpeg);
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(bitmap->SaveToStream(stream.Get(), FormatJpeg, 0, 2), S_OK);
    Rewind(stream.Get());
    ComPtr<IBitmap4> back = NewBitmap();
    ASSERT_EQ(back->LoadFromStream(stream.Get(), 0), S_OK);
    ASSERT_EQ(PixelsOf(back.Get()).size(), smooth.size());
    // Measured against the gradient itself and not the loaded bitmap, so the loss of the file and
    // that of the stream count together.
    EXPECT_LE(MaxChannelDifference(PixelsOf(back.Get()), smooth), 12);
}

TEST(BitmapFiles, MaskColourModeAndResolutionTravelInTheStoredForm)
{
    ComPtr<IBitmap4> bitmap = BitmapOf(Pattern(5, 4));
    // The key colour is taken from the picture, so the mask has at least one matching pixel.
    // COLORREF and QRgb order their channels differently, so the value is passed on channel by
    // channel.
    const QRgb key = PixelsOf(bitmap.Get()).pixel(1, 1);
    ASSERT_EQ(bitmap->MaskByColor(RGB(BYTE(qRed(key)), BYTE(qGreen(key)), BYTE(qBlue(key)))), S_OK);
    bitmap->put_Mode(7);
    // Two different numbers, so that x and y swapped on the way would show.
    bitmap.As<IBitmapResolution>()->put_Resolution(300, 150);
    ComPtr<IStream> stream = NewStream();
    // Two records back to back: each load stops at the end of its own.
    ASSERT_EQ(bitmap->SaveToStream(stream.Get(), FormatJpeg, 0, 2), S_OK);
    ASSERT_EQ(bitmap->SaveToStream(stream.Get(), FormatPng, 0, -1), S_OK);
    Rewind(stream.Get());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IBitmap4> back = NewBitmap();
        ASSERT_EQ(back->LoadFromStream(stream.Get(), 0), S_OK);
        // Asked of the JPEG record as well as the PNG one: a masked bitmap must keep its exact
        // pixels whichever format the caller names.
        EXPECT_TRUE(SamePixels(PixelsOf(back.Get()), PixelsOf(bitmap.Get())));
        EXPECT_TRUE(SamePixels(Impl(back.Get()).MaskPixels(), Impl(bitmap.Get()).MaskPixels()));
        // The two start out unequal, so getters that wrote nothing could not pass the comparison.
        COLORREF a = 0, b = 1;
        bitmap->get_MaskColor(&a);
        back->get_MaskColor(&b);
        EXPECT_EQ(a, b);
        LONG mode = 0, x = 0, y = 0;
        back->get_Mode(&mode);
        back.As<IBitmapResolution>()->get_Resolution(&x, &y);
        EXPECT_EQ(mode, 7);
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 150);
    }
}

TEST(BitmapFiles, PlainPicturesLoadFromStreams)
{
    const QImage image = Pattern(7, 3);
    // The stream holds bare PNG bytes without the engine's own header, so LoadFromStream has to
    // accept ordinary picture files beside its stored records.
    ComPtr<IStream> stream = NewStream(Encoded(image, "PNG"));
    ComPtr<IBitmap4> bitmap = NewBitmap();
    ASSERT_EQ(bitmap->LoadFromStream(stream.Get(), 0), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), image));
}

// Format 4 writes uncompressed 24-bit TARGA, which Qt reads (by name: its header alone looks like
// a cursor's to Qt's sniffing) but does not write.
TEST(BitmapFiles, SaveFileWritesTarga)
{
    const QImage image = Pattern(12, 9);
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    const QString path = Folder() + "/saved.tga";
    ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), 4, 0, 0), S_OK);
    QImageReader reader(path, "tga");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    EXPECT_TRUE(SamePixels(read, image));
}

TEST(BitmapFiles, SaveFileByTypeNumber)
{
    const QImage image = Pattern(12, 9);
    // JPEG is lossy, so for it just the size is compared. The stored form is the engine's own and
    // has no Qt format name; a null there skips the sniffing, and loading it back is the check.
    struct Case {
        const char* name;
        LONG format;
        const char* expected;
        bool exact;
    } cases[] = {{"jpeg", FormatJpeg, "jpeg", false}, {"png", FormatPng, "png", true}, {"bmp", FormatBmp, "bmp", true},
                 {"tiff", FormatTiff, "tiff", true}, {"stored", FormatStored, nullptr, true}};
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Folder() + "/saved." + c.name;
        ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), c.format, 24, 2), S_OK);
        if (c.expected) {
            EXPECT_EQ(QImageReader(path).format(), QByteArray(c.expected));
        }
        ComPtr<IBitmap4> back = NewBitmap();
        ASSERT_EQ(Load(back.Get(), path), S_OK);
        if (c.exact) {
            EXPECT_TRUE(SamePixels(PixelsOf(back.Get()), image));
        } else {
            EXPECT_EQ(PixelsOf(back.Get()).size(), image.size());
        }
    }
    // An unknown type number and an empty bitmap are told apart: the first is a bad argument, the
    // second has its own code even though the format is valid.
    EXPECT_EQ(bitmap->SaveFile(BStr(Folder() + "/x.bin").Get(), 99, 0, 0), E_INVALIDARG);
    ComPtr<IBitmap4> empty = NewBitmap();
    EXPECT_EQ(empty->SaveFile(BStr(Folder() + "/empty.png").Get(), FormatPng, 0, 0), ZI_E_EMPTY);
}

// A file is encoded into itself as it is written: its bytes are those of the encoder's buffer, and
// a folder that is not there fails the save with the file's name.
TEST(BitmapFiles, SavedFilesHoldTheEncodersBytes)
{
    const QImage image = Pattern(300, 200);
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    // The quality here is the encoder's scale, while SaveFile takes a small step number: step 2
    // has to come out as JPEG quality 90. A change to that mapping changes the bytes and fails
    // this test.
    struct Case {
        const char* name;
        LONG format;
        const char* qtFormat;
        int quality;
    } cases[] = {{"jpeg", FormatJpeg, "JPEG", 90}, {"png", FormatPng, "PNG", 0}, {"bmp", FormatBmp, "BMP", 0},
                 {"tiff", FormatTiff, "TIFF", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Folder() + "/bytes." + c.name;
        ASSERT_EQ(bitmap->SaveFile(BStr(path).Get(), c.format, 24, c.quality ? 2 : 0), S_OK);
        QByteArray expected;
        QString error;
        ASSERT_TRUE(codec::Encode(PixelsOf(bitmap.Get()).convertToFormat(QImage::Format_RGB32), c.qtFormat, c.quality,
                                  &expected, &error));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps gtest from printing two whole files when they differ.
        EXPECT_TRUE(file.readAll() == expected);
    }
    const QString missing = Folder() + "/no such folder/x.tif";
    // A folder that does not exist is reported as a write fault, not as a path that was not found;
    // callers that test the code depend on this.
    EXPECT_EQ(bitmap->SaveFile(BStr(missing).Get(), FormatTiff, 0, 0), HRESULT_FROM_WIN32(ERROR_WRITE_FAULT));
}

// The encoder is handed 24-bit pictures as RGB888 rows: the files hold the bytes Qt's writers make of
// the RGB32 picture itself, for a small picture with padded rows and a page-sized one.
TEST(BitmapFiles, TwentyFourBitPicturesEncodeToTheWritersOwnBytes)
{
    // A quality of 0 means that the reference writer gets no setQuality call at all, so the
    // encoder must read 0 as the writer's default and not as the lowest quality.
    struct Case {
        const char* format;
        int quality;
    } cases[] = {{"TIFF", 0}, {"JPEG", 95}, {"JPEG", 50}};
    // 37 pixels take 111 bytes in RGB888, padded to 112, so code that treated the rows as
    // contiguous would drift by a byte a row. 2400 pixels take 7200 bytes and need no padding.
    for (const QSize size : {QSize(37, 23), QSize(2400, 1800)}) {
        QImage picture = Pattern(size.width(), size.height(), QImage::Format_RGB32);
        // About 300 by 150 dots per inch. The writers put the resolution into the file, so an
        // encoder that converts the picture first has to carry both values over or the bytes
        // differ.
        picture.setDotsPerMeterX(11811);
        picture.setDotsPerMeterY(5906);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.quality) + " " + std::to_string(size.width()));
            QByteArray expected;
            {
                // The scope ends the writer and its buffer before the expected bytes are compared.
                QBuffer buffer(&expected);
                buffer.open(QIODevice::WriteOnly);
                QImageWriter writer(&buffer, c.format);
                if (c.quality)
                    writer.setQuality(c.quality);
                ASSERT_TRUE(writer.write(picture));
            }
            QByteArray encoded;
            QString error;
            ASSERT_TRUE(codec::Encode(picture, c.format, c.quality, &encoded, &error)) << error.toStdString();
            EXPECT_TRUE(encoded == expected);
        }
    }
}

// A 24-bit picture handed over in either byte order is kept as Qt's RGB32 conversion of it.
TEST(BitmapFiles, TwentyFourBitPicturesHandedOverKeepQtsConversion)
{
    for (const QImage::Format format : {QImage::Format_BGR888, QImage::Format_RGB888}) {
        for (const QSize size : {QSize(37, 23), QSize(2400, 1800)}) {
            SCOPED_TRACE(std::to_string(int(format)) + " " + std::to_string(size.width()));
            QImage picture = Pattern(size.width(), size.height(), format);
            picture.setDotsPerMeterX(11811);
            picture.setDotsPerMeterY(5906);
            // The reference conversion is made from the same picture that is handed over. Trying
            // both byte orders catches a swap of red and blue that would go unnoticed with one of
            // them.
            const QImage expected = picture.convertToFormat(QImage::Format_RGB32);
            ComPtr<IBitmap4> bitmap = BitmapOf(picture);
            const QImage kept = PixelsOf(bitmap.Get());
            ASSERT_EQ(kept.format(), QImage::Format_RGB32);
            ASSERT_EQ(kept.size(), expected.size());
            EXPECT_EQ(kept.dotsPerMeterX(), 11811);
            EXPECT_EQ(kept.dotsPerMeterY(), 5906);
            // Counts the rows that differ, so a broken conversion gives one failure and not up to
            // 1800. The four bytes compared per pixel include the unused one, which must match
            // Qt's as well.
            int differing = 0;
            for (int y = 0; y < kept.height(); ++y)
                differing += std::memcmp(kept.constScanLine(y), expected.constScanLine(y), size_t(kept.width()) * 4) != 0;
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(BitmapFiles, LoadingAtTwentyFourBitsKeepsTheFilesAlphaAsItsTransparency)
{
    const QString path = WriteFile("alpha.png", Encoded(Pattern(6, 4, QImage::Format_ARGB32), "PNG"));
    ComPtr<IBitmap4> bitmap = NewBitmap();
    // 24 bits leave no room for alpha, so the file's alpha has to move into the separate mask that
    // GetFileTransparency answers.
    ASSERT_EQ(Load(bitmap.Get(), path, 24), S_OK);
    LONG bits = 0, kind = 0;
    bitmap->get_BitsPerPixel(&bits);
    EXPECT_EQ(bits, 24);
    COLORREF colour = 0;
    ComPtr<IBitmap> mask;
    ASSERT_EQ(bitmap->GetFileTransparency(&kind, &colour, mask.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(kind, TransparencyMask);
    ASSERT_TRUE(mask);
    // The mask has one byte per pixel: byte 2 of row 1 is the alpha of the source pixel at x = 2,
    // y = 1. Pattern gives the same picture for the same arguments, so it can be made again here.
    EXPECT_EQ(PixelsOf(mask.Get()).constScanLine(1)[2], qAlpha(Pattern(6, 4, QImage::Format_ARGB32).pixel(2, 1)));
}

TEST(BitmapFiles, ExifOrientationIsReportedNotApplied)
{
    const QImage image = Pattern(8, 4);
    const QString path = WriteFile("turned.jpg", JpegWithExif(image, 6));
    ComPtr<IBitmap4> bitmap = NewBitmap();
    ASSERT_EQ(Load(bitmap.Get(), path), S_OK);
    // Orientation 6 asks for a quarter turn, which would make the picture 4 x 8. The size staying
    // 8 x 4 shows that the loader left the turning to its callers.
    EXPECT_EQ(PixelsOf(bitmap.Get()).size(), QSize(8, 4));
    ComPtr<IImageMetadata> metadata = bitmap.As<IImageMetadata>();
    Variant value;
    // 274, and 270 and 37510 below, are the EXIF numbers of the orientation, description and user
    // comment tags that JpegWithExif writes.
    ASSERT_EQ(metadata->GetProperty(274, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I2);
    EXPECT_EQ(value.iVal, 6);
    struct Text {
        LONG tag;
        // The user comment is expected without its 8-byte character code, and the description
        // without its closing zero.
        const char* expected;
    } texts[] = {{270, "Auxiliary 17"}, {37510, "S-1234"}};
    for (const Text& t : texts) {
        SCOPED_TRACE(t.tag);
        Variant text;
        ASSERT_EQ(metadata->GetProperty(t.tag, &text), S_OK);
        ASSERT_EQ(text.vt, VT_BSTR);
        EXPECT_EQ(BstrToQString(text.bstrVal), QString(t.expected));
    }
    Variant absent;
    // S_FALSE passes SUCCEEDED, so a caller has to test for S_OK or look at the type to learn that
    // the tag is not there.
    EXPECT_EQ(metadata->GetProperty(33432, &absent), S_FALSE);
    EXPECT_EQ(absent.vt, VT_EMPTY);
    // A copy carries the tags along.
    ComPtr<IBitmap4> copy = NewBitmap();
    copy->Copy(bitmap.Get());
    Variant copied;
    EXPECT_EQ(copy.As<IImageMetadata>()->GetProperty(274, &copied), S_OK);
}

// A JPEG's comment segment is answered under its marker, 0xFFFE, beside the EXIF tags: before or
// after the EXIF block, in UTF-8 or the ANSI code page (also when it ends in a letter whose byte
// starts a UTF-8 sequence); a segment whose length runs past the file answers nothing, and neither
// does a PNG.
TEST(BitmapFiles, JpegCommentSegmentsAreAnsweredUnderTheirMarker)
{
    const QImage image = Pattern(8, 4);
    // Puts a comment segment in at the given offset; 2 is directly behind the start marker. The
    // big-endian length counts its own two bytes, so "S-77" is stored with 00 06.
    const auto withComment = [](const QByteArray& jpeg, const QByteArray& text, int at) {
        QByteArray segment("\xFF\xFE", 2);
        segment.append(char((text.size() + 2) >> 8)).append(char((text.size() + 2) & 0xFF)).append(text);
        return jpeg.left(at) + segment + jpeg.mid(at);
    };
    const QByteArray plain = Encoded(image, "jpg", 90);
    const QByteArray exif = JpegWithExif(image, 6);
    // The EXIF segment's length, to put the comment behind it.
    const int afterExif = 4 + ((uchar(exif.at(4)) << 8) | uchar(exif.at(5)));
    QByteArray cut = withComment(plain, "S-77", 2);
    // Byte 4 is the high byte of the comment's length, after two bytes of start marker and two of
    // comment marker. It turns 0x0006 into 0x7F06, or 32518, more than this small file holds.
    cut[4] = char(0x7F); // a length far past the end
    // The texts also pin the clean-up: spaces at both ends are trimmed, and text ends at a zero
    // byte, so "junk" is dropped. A lone 0xFC or 0x92 is not valid UTF-8, and a final 0xE9 opens a
    // sequence that never completes; these fall back to the ANSI code page.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT answer;
        QString text;
    } cases[] = {
        {"latin1.jpg", withComment(plain, "  M\xFCller 1004 ", 2), S_OK, QStringLiteral("M\u00FCller 1004")},
        {"ansi-end.jpg", withComment(plain, "1004 Ren\xE9", 2), S_OK, QStringLiteral("1004 Ren\u00E9")},
        {"ansi-quote.jpg", withComment(plain, "O\x92Neil 1004", 2), S_OK, QStringLiteral("O\u2019Neil 1004")},
        {"utf8.jpg", withComment(plain, QByteArray("M\xC3\xBCller 1004\0junk", 17), 2), S_OK, QStringLiteral("M\u00FCller 1004")},
        {"behind-exif.jpg", withComment(exif, "1005", afterExif), S_OK, QStringLiteral("1005")},
        {"none.jpg", plain, S_FALSE, QString()},
        {"cut.jpg", cut, S_FALSE, QString()},
        {"picture.png", Encoded(image, "png"), S_FALSE, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        const QString path = WriteFile(QString::fromLatin1(c.name), c.bytes);
        if (QByteArray(c.name) == "cut.jpg") {
            // The picture itself may not decode; the comment must not be read past the bytes.
            Load(bitmap.Get(), path);
        } else {
            ASSERT_EQ(Load(bitmap.Get(), path), S_OK);
        }
        Variant value;
        ASSERT_EQ(bitmap.As<IImageMetadata>()->GetProperty(0xFFFE, &value), c.answer);
        if (c.answer == S_OK) {
            ASSERT_EQ(value.vt, VT_BSTR);
            EXPECT_EQ(BstrToQString(value.bstrVal), c.text);
        }
    }
}

// The file object answers a camera picture's tags as the bitmap does, and keeps the stored size and
// pixels: callers turn the picture upright by the orientation, and the PDF writer embeds the
// file's bytes with the width and height the object answers.
TEST(BitmapFiles, FileObjectReportsTheExifTagsAndKeepsTheStoredSize)
{
    const QImage image = Pattern(8, 4);
    // Orientation 3 is a half turn and keeps 8 x 4 even when applied, so of the two turned
    // pictures it is the one with 6 that proves the size is the stored one.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT orientationAnswer;
        SHORT orientation;
    } cases[] = {
        {"turned.jpg", JpegWithExif(image, 6), S_OK, 6},
        {"upside-down.jpg", JpegWithExif(image, 3), S_OK, 3},
        {"plain.jpg", Encoded(image, "jpg", 90), S_FALSE, 0},
        {"plain.png", Encoded(image, "png"), S_FALSE, 0},
    };
    // The class has to be registered before CoCreateInstance can find it.
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(CoCreateInstance(CLSID_BitmapFile, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
                  S_OK);
        ASSERT_EQ(OleRun(unknown.Get()), S_OK);
        ComPtr<IBitmapFile> file = unknown.As<IBitmapFile>();
        ComPtr<IImageMetadata> metadata = unknown.As<IImageMetadata>();
        ASSERT_TRUE(file && metadata);
        Variant early;
        // Before Open the answer is an error, not the S_FALSE of a tag that is not there, so a
        // caller can tell "no file" from "no tag".
        EXPECT_EQ(metadata->GetProperty(274, &early), E_UNEXPECTED) << "no file is open yet";
        BStr path(WriteFile(QString::fromLatin1(c.name), c.bytes));
        ASSERT_EQ(file->Open(path.Get()), S_OK);
        Variant value;
        ASSERT_EQ(metadata->GetProperty(274, &value), c.orientationAnswer);
        if (c.orientationAnswer == S_OK) {
            EXPECT_EQ(value.vt, VT_I2);
            EXPECT_EQ(value.iVal, c.orientation);
            Variant comment;
            ASSERT_EQ(metadata->GetProperty(37510, &comment), S_OK);
            EXPECT_EQ(BstrToQString(comment.bstrVal), QStringLiteral("S-1234"));
        } else {
            EXPECT_EQ(value.vt, VT_EMPTY);
        }
        LONG w = 0, h = 0;
        file->get_Width(&w);
        file->get_Height(&h);
        EXPECT_EQ(QSize(w, h), QSize(8, 4));
        ComPtr<IBitmap4> bitmap = NewBitmap();
        ASSERT_EQ(file->LoadImage(0, bitmap.Get()), S_OK);
        EXPECT_EQ(PixelsOf(bitmap.Get()).size(), QSize(8, 4));
        Variant loaded;
        // The tags must travel through LoadImage too, or a caller that keeps just the bitmap could
        // not turn the picture upright.
        EXPECT_EQ(bitmap.As<IImageMetadata>()->GetProperty(274, &loaded), c.orientationAnswer)
            << "the loaded bitmap answers the same tag";
    }
}

TEST(BitmapFiles, ScaledJpegDecodingGivesTheAskedSizeWithinASmallBudget)
{
    QImage large(4000, 3000, QImage::Format_RGB888);
    for (int y = 0; y < 3000; ++y) {
        uchar* line = large.scanLine(y);
        for (int x = 0; x < 4000; ++x) {
            line[3 * x] = uchar(x);
            line[3 * x + 1] = uchar(y);
            line[3 * x + 2] = uchar(x ^ y);
        }
    }
    const QString path = WriteFile("large.jpg", Encoded(large, "JPEG", 85));
    // The picture has 12,000,000 pixels, six times this budget, so decoding it whole must fail.
    // The scaled loads below pass under the same budget because it applies to the decoded size.
    SetPixelBudget(2'000'000);
    ComPtr<IBitmap4> full = NewBitmap();
    EXPECT_EQ(Load(full.Get(), path), ZI_E_TOOLARGE);
    EXPECT_TRUE(LastErrorDescription().contains("large.jpg"));
    // The asked size is a box that the picture is fitted into with its proportions kept: 4000 x
    // 3000 in 500 x 500 gives 500 x 375, and in 1000 x 2000 it gives 1000 x 750.
    struct Case {
        LONG width, height;
        QSize expected;
    } cases[] = {{500, 500, {500, 375}}, {1000, 2000, {1000, 750}}, {4000, 3000, {4000, 3000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The full-size case needs all 12,000,000 pixels, so it runs with 0, the value the test
        // also uses at its end to undo its setting.
        SetPixelBudget(c.expected.width() * c.expected.height() == 12'000'000 ? 0 : 2'000'000);
        ComPtr<IBitmap4> scaled = NewBitmap();
        ASSERT_EQ(scaled->LoadFileScaled(BStr(path).Get(), c.width, c.height, 24), S_OK);
        EXPECT_EQ(PixelsOf(scaled.Get()).size(), c.expected);
    }
    // The budget outlives the bitmaps, so without this later tests would run under the small one.
    SetPixelBudget(0);
}

TEST(BitmapFiles, SizedDecodingGivesExactlyTheSizeAnsweredForThePicturesOwn)
{
    const QString jpeg = WriteFile("sized.jpg", Encoded(Pattern(1600, 1200), "JPEG", 90));
    const QString png = WriteFile("sized.png", Encoded(Pattern(300, 200), "PNG"));
    ComPtr<IBitmap4> stored = BitmapOf(Pattern(90, 60));
    const QString storedPath = Folder() + "/sized.zorb";
    ASSERT_EQ(stored->SaveFile(BStr(storedPath).Get(), FormatStored, 0, 0), S_OK);
    // Unlike LoadFileScaled, the answered size is taken as it is: 401 x 299 is not 4:3 and still
    // comes out exactly. Two answers leave the picture at its own size, one larger than the
    // picture and one empty.
    struct Case {
        const char* name;
        QString path;
        QSize own;      // what the size function is told
        QSize answered; // what it answers
        QSize expected;
    } cases[] = {
        {"jpeg off its proportions", jpeg, {1600, 1200}, {401, 299}, {401, 299}},
        {"jpeg at an eighth", jpeg, {1600, 1200}, {200, 150}, {200, 150}},
        {"png", png, {300, 200}, {150, 101}, {150, 101}},
        {"larger than the picture", jpeg, {1600, 1200}, {5000, 5000}, {1600, 1200}},
        {"no size", png, {300, 200}, {}, {300, 200}},
        {"the stored form comes whole", storedPath, {}, {30, 20}, {90, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        Bitmap* impl = nullptr;
        ASSERT_EQ(bitmap->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl)), S_OK);
        // The extra reference is given back at once; impl stays usable because the ComPtr still
        // holds the object.
        impl->Release();
        // Stays an invalid QSize unless the size function is called. The stored-form row expects
        // just that, so its answer of 30 x 20 is not even asked for.
        QSize told;
        ASSERT_EQ(impl->LoadFileSized(BStr(c.path).Get(),
                                      [&](const QSize& own) {
                                          told = own;
                                          return c.answered;
                                      },
                                      24),
                  S_OK);
        EXPECT_EQ(told, c.own);
        EXPECT_EQ(PixelsOf(bitmap.Get()).size(), c.expected);
    }
    ComPtr<IBitmap4> missing = NewBitmap();
    Bitmap* impl = nullptr;
    ASSERT_EQ(missing->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl)), S_OK);
    impl->Release();
    // With no file to read, the load fails and the error text names the file.
    EXPECT_FALSE(SUCCEEDED(impl->LoadFileSized(BStr(Folder() + "/absent.jpg").Get(), [](const QSize& own) { return own / 2; }, 24)));
    EXPECT_TRUE(LastErrorDescription().contains("absent.jpg"));
}

TEST(BitmapHostile, BrokenFilesFailWithoutAPicture)
{
    const QByteArray jpeg = Encoded(Pattern(64, 64), "JPEG", 90);
    const QByteArray png = Encoded(Pattern(64, 64), "PNG");
    // Cutting off just the last two bytes, the JPEG end marker, already counts as corrupt,
    // although a lenient decoder could still give a picture. Bytes of no known format, and no
    // bytes, are a different answer from a known format that is damaged.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT hr;
    } cases[] = {
        {"truncated jpeg", jpeg.left(jpeg.size() / 2), ZI_E_CORRUPT},
        {"jpeg without its end", jpeg.left(jpeg.size() - 2), ZI_E_CORRUPT},
        {"truncated png", png.left(png.size() / 2), ZI_E_CORRUPT},
        {"giant png header", GiantPng(), ZI_E_TOOLARGE},
        {"garbage", QByteArray(300, '\x5A'), ZI_E_UNKNOWNFORMAT},
        {"empty", QByteArray(), ZI_E_UNKNOWNFORMAT},
        {"stored form of another version", QByteArray("ZORB\x09\x00", 6) + QByteArray(60, '\0'), ZI_E_BADSTREAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("hostile-%1").arg(&c - cases), c.bytes);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        EXPECT_EQ(Load(bitmap.Get(), path), c.hr);
        EXPECT_FALSE(LastErrorDescription().isEmpty());
        // Starts as false, so a getter that wrote nothing would fail the check. A failed load has
        // to leave the bitmap empty, with no partly decoded picture.
        VARIANT_BOOL empty = VARIANT_FALSE;
        bitmap->get_IsEmpty(&empty);
        EXPECT_EQ(empty, VARIANT_TRUE);
    }
    ComPtr<IBitmap4> bitmap = NewBitmap();
    EXPECT_EQ(Load(bitmap.Get(), Folder() + "/missing.jpg"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(BitmapHostile, SidesTheStoredFormCannotHoldAreRefused)
{
    // Within the pixel budget, but wider than the stored form's payloads can hold.
    const QString path = WriteFile("wide.bmp", ShortBmp(3'014'666, 6, 1));
    ComPtr<IBitmap4> loaded = NewBitmap();
    // 3,014,666 x 6 is about 18 million pixels. The file also lacks nearly all of its rows, yet
    // the answer is "too large" and not "corrupt", so the side is judged before the data.
    EXPECT_EQ(Load(loaded.Get(), path), ZI_E_TOOLARGE);
    EXPECT_TRUE(LastErrorDescription().contains("side")) << LastErrorDescription().toStdString();

    // The limit is 65,500 inclusive and holds for width and height separately; one more pixel on
    // either side is refused even if the other side is 1.
    struct Case {
        LONG width, height;
        HRESULT hr;
    } cases[] = {{65'501, 1, ZI_E_TOOLARGE}, {1, 65'501, ZI_E_TOOLARGE}, {65'500, 2, S_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ComPtr<IBitmap4> made = NewBitmap();
        EXPECT_EQ(made->Create(c.width, c.height, 24, 0), c.hr);
        // A refused bitmap has nothing to save, so the stream part is for the accepted size.
        if (FAILED(c.hr))
            continue;
        // What the engine makes, its stored form keeps, with either payload.
        for (LONG format : {FormatPng, FormatDraft}) {
            ComPtr<IStream> stream = NewStream();
            EXPECT_EQ(made->SaveToStream(stream.Get(), format, 0, 0), S_OK) << format;
            Rewind(stream.Get());
            ComPtr<IBitmap4> back = NewBitmap();
            EXPECT_EQ(back->LoadFromStream(stream.Get(), 0), S_OK) << format;
        }
    }
}

TEST(BitmapHostile, DeclaredSizesTheBytesCannotHoldAreRefusedBeforeDecoding)
{
    const QByteArray jpeg = Encoded(Pattern(64, 64), "JPEG", 90);
    // 2000 x 2000 at 24 bits needs 12,000,000 bytes of rows and has 16. For 30 x 20, 20 * 92 =
    // 1840 bytes are just enough and 19 * 92 = 1748 are not. The two rows that expect S_OK guard
    // against a check that refuses sound files.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT hr;
    } cases[] = {
        {"bmp header with 16 bytes of rows", ShortBmp(2000, 2000, 16), ZI_E_CORRUPT},
        {"bmp one row short", ShortBmp(30, 20, 19 * 92), ZI_E_CORRUPT},
        {"bmp with every row", ShortBmp(30, 20, 20 * 92), S_OK},
        {"png with one empty block", ShortPng(3000, 3000), ZI_E_CORRUPT},
        {"jpeg whose frame claims more blocks than its bits", JpegClaiming(jpeg, 3000, 3000), ZI_E_CORRUPT},
        {"jpeg as written", jpeg, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("short-%1").arg(&c - cases), c.bytes);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        EXPECT_EQ(Load(bitmap.Get(), path), c.hr);
        if (FAILED(c.hr)) {
            // The wording belongs to the size check, so finding it shows that this check refused
            // the file and not the decoder later on.
            EXPECT_TRUE(LastErrorDescription().contains("needs at least")) << LastErrorDescription().toStdString();
        }
    }
}

TEST(BitmapHostile, StoredHeaderSidesBeyond32BitsDoNotWrapPastTheBudget)
{
    ComPtr<IBitmap4> good = BitmapOf(Pattern(4, 4));
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(good->SaveToStream(stream.Get(), FormatPng, 0, 0), S_OK);
    const QByteArray stored = MemoryStreamBytes(stream.Get());
    // Both giant products exceed a signed 64-bit number: 0x80000001 * 0xFFFFFFFF is 2^63 + 2^31 -
    // 1, which would turn negative and slip under the budget. In 32 bits, 0xFFFFFFFF squared would
    // even wrap to 1. 70,000 x 4 is just 280,000 pixels, so it passes the budget and is refused as
    // a bad stream.
    struct Case {
        quint32 width, height;
        HRESULT hr;
    } cases[] = {{0xFFFFFFFFu, 0xFFFFFFFFu, ZI_E_TOOLARGE}, {0x80000001u, 0xFFFFFFFFu, ZI_E_TOOLARGE}, {70'000, 4, ZI_E_BADSTREAM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QByteArray bytes = stored;
        // The stored header keeps the width at byte 8 and the height at byte 12, both
        // little-endian; a change to that layout has to be followed here.
        qToLittleEndian<quint32>(c.width, bytes.data() + 8);
        qToLittleEndian<quint32>(c.height, bytes.data() + 12);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        EXPECT_EQ(bitmap->LoadFromStream(NewStream(bytes).Get(), 0), c.hr);
    }
}

TEST(BitmapHostile, StreamsWithAWrongHeaderFail)
{
    ComPtr<IBitmap4> good = BitmapOf(Pattern(4, 4));
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(good->SaveToStream(stream.Get(), FormatPng, 0, 0), S_OK);
    const QByteArray stored = MemoryStreamBytes(stream.Get());
    // Each call starts from a fresh copy of the good record and changes one 32-bit field: the
    // version at 4, the width at 8 or the picture's length at 36. The rest stays valid, so the
    // patched field is what causes the failure.
    auto patched = [&](int offset, quint32 value) {
        QByteArray bytes = stored;
        qToLittleEndian<quint32>(value, bytes.data() + offset);
        return bytes;
    };
    // A width of 5 is plausible by itself and can be caught only by comparing it with the 4 x 4
    // picture inside. An empty stream is a bad stream, whereas an empty file is an unknown format.
    struct Case {
        const char* name;
        QByteArray bytes;
        HRESULT hr;
    } cases[] = {
        {"cut in the header", stored.left(20), ZI_E_BADSTREAM},
        {"cut in the picture", stored.left(stored.size() - 10), ZI_E_BADSTREAM},
        {"picture length beyond the stream", patched(36, 0x7FFFFFF0), ZI_E_BADSTREAM},
        {"width far beyond the picture", patched(8, 100000), ZI_E_BADSTREAM},
        {"width that does not match the picture", patched(8, 5), ZI_E_BADSTREAM},
        {"unknown version", patched(4, 0x00000002), ZI_E_BADSTREAM},
        {"no picture at all", QByteArray("not a picture"), ZI_E_UNKNOWNFORMAT},
        {"empty", QByteArray(), ZI_E_BADSTREAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        ComPtr<IStream> input = NewStream(c.bytes);
        const HRESULT hr = bitmap->LoadFromStream(input.Get(), 0);
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(hr, c.hr);
        VARIANT_BOOL empty = VARIANT_FALSE;
        bitmap->get_IsEmpty(&empty);
        EXPECT_EQ(empty, VARIANT_TRUE);
    }
    // The giant size is refused by the budget before anything is read.
    ComPtr<IBitmap4> bitmap = NewBitmap();
    // The same mismatch with the real 4 x 4 picture as in the patched cases, but at 10,000,000,000
    // pixels the budget has to answer first, so the code is "too large" and not "bad stream".
    QByteArray giant = stored;
    qToLittleEndian<quint32>(100000, giant.data() + 8);
    qToLittleEndian<quint32>(100000, giant.data() + 12);
    EXPECT_EQ(bitmap->LoadFromStream(NewStream(giant).Get(), 0), ZI_E_TOOLARGE);
}
