// Picture decoding within the pixel budget, encoding, EXIF tags and the stored form's header.
#include "zorimage/bitmapcodec.h"

#include "platform/com/bstr.h"
#include "platform/gdi/opaquepixels.h"
#include "platform/system/codepage.h"
#include "zorimage/bandwriters.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"
#include "zorimage/jpegrows.h"
#include "zorimage/tiffrows.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextCodec>
#include <QtEndian>

#include <libexif/exif-data.h>

#include <cstring>

namespace zorImage {
namespace codec {

namespace {

constexpr qint64 kMaxInputBytes = qint64(1) << 30;
constexpr ULONG kChunk = 65536;

// Walks the marker segments to the end-of-image marker: a JPEG cut short never reaches it,
// although the decoder would hand back a picture padded with grey.
bool JpegIsComplete(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const size_t n = static_cast<size_t>(bytes.size());
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF)
            return false;
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (i + 2 > n)
            return false;
        const size_t length = (size_t(p[i]) << 8) | p[i + 1];
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (marker == 0xDA) {
            while (i + 1 < n) {
                if (p[i] == 0xFF) {
                    const uchar next = p[i + 1];
                    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                        i += 2;
                        continue;
                    }
                    if (next != 0xFF)
                        break;
                }
                ++i;
            }
            if (i + 1 >= n)
                return false;
        }
    }
    return false;
}

LONG FormatCode(const QByteArray& qtFormat)
{
    if (qtFormat == "jpeg" || qtFormat == "jpg")
        return FormatJpeg;
    if (qtFormat == "png")
        return FormatPng;
    if (qtFormat == "bmp")
        return FormatBmp;
    if (qtFormat == "tiff" || qtFormat == "tif")
        return FormatTiff;
    return 0;
}

// EXIF orientation from the reader when the file carries no EXIF block libexif can read.
int OrientationOfTransformation(QImageIOHandler::Transformations t)
{
    switch (int(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 0;
    }
}

QString ExifText(ExifEntry* entry)
{
    if (!entry || !entry->data || entry->size == 0)
        return QString();
    const char* text = reinterpret_cast<const char*>(entry->data);
    return QString::fromLatin1(text, int(qstrnlen(text, entry->size)));
}

// The user comment starts with an eight-byte character code.
QString ExifComment(ExifEntry* entry, ExifByteOrder order)
{
    if (!entry || !entry->data || entry->size < 8)
        return QString();
    const char* data = reinterpret_cast<const char*>(entry->data);
    const int size = int(entry->size) - 8;
    if (std::memcmp(data, "UNICODE\0", 8) == 0) {
        QString text;
        for (int i = 0; i + 1 < size; i += 2) {
            const uchar a = uchar(data[8 + i]), b = uchar(data[9 + i]);
            const ushort unit = order == EXIF_BYTE_ORDER_MOTOROLA ? ushort((a << 8) | b) : ushort((b << 8) | a);
            if (unit == 0)
                break;
            text.append(QChar(unit));
        }
        return text;
    }
    return QString::fromLatin1(data + 8, int(qstrnlen(data + 8, size))).trimmed();
}

void ReadExif(const QByteArray& data, std::map<LONG, QVariant>* metadata)
{
    ExifData* exif = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(data.constData()),
                                             static_cast<unsigned int>(data.size()));
    if (!exif)
        return;
    const ExifByteOrder order = exif_data_get_byte_order(exif);
    if (ExifEntry* e = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION); e && e->size >= 2)
        (*metadata)[274] = int(exif_get_short(e->data, order));
    const QString description = ExifText(exif_data_get_entry(exif, EXIF_TAG_IMAGE_DESCRIPTION));
    if (!description.isEmpty())
        (*metadata)[270] = description;
    const QString comment = ExifComment(exif_data_get_entry(exif, EXIF_TAG_USER_COMMENT), order);
    if (!comment.isEmpty())
        (*metadata)[37510] = comment;
    exif_data_unref(exif);
}

// The text of a JPEG's first comment segment (COM), found by walking the segments before the
// picture data; null when there is none. Its code page is not recorded: UTF-8 when the whole of it
// reads as such, else the ANSI code page that Windows programs write it in.
QString ReadJpegComment(const QByteArray& data)
{
    const auto byte = [&data](int i) { return uchar(data.at(i)); };
    int i = 2;
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF)
            return QString();
        const uchar marker = byte(i + 1);
        if (marker == 0xFF) {
            ++i; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2; // no length follows
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return QString();
        const int length = (byte(i + 2) << 8) | byte(i + 3);
        if (length < 2 || i + 2 + length > data.size())
            return QString();
        if (marker == 0xFE) {
            QByteArray text = data.mid(i + 4, length - 2);
            const int nul = text.indexOf('\0');
            if (nul >= 0)
                text.truncate(nul);
            QTextCodec::ConverterState state;
            const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
            // A text that stops inside a UTF-8 sequence (a Windows name ending in an accented
            // letter) is no UTF-8 either.
            return state.invalidChars == 0 && state.remainingChars == 0 ? utf8 : AnsiToQString(text);
        }
        i += 2 + length;
    }
    return QString();
}

quint32 LittleEndian32(const QByteArray& data, int offset)
{
    return data.size() >= offset + 4 ? qFromLittleEndian<quint32>(data.constData() + offset) : 0;
}

quint16 LittleEndian16(const QByteArray& data, int offset)
{
    return data.size() >= offset + 2 ? qFromLittleEndian<quint16>(data.constData() + offset) : 0;
}

// Deflate codes a run of 258 bytes in no fewer than two bits.
constexpr qint64 kDeflateMostRatio = 1032;

// The fewest bytes of the file that can hold a picture of this size, by the format's own
// coding; 0 where the format can code a picture of any size in a few bytes (run-length
// escapes, frames smaller than their screen) or where its layout is not read here.
qint64 LeastBytesFor(const QByteArray& format, const QByteArray& data, const QSize& size)
{
    const qint64 width = size.width(), height = size.height();
    if (format == "bmp") {
        // The file header (14 bytes), then the info header: its size, then the picture's layout.
        const quint32 infoSize = LittleEndian32(data, 14);
        const quint32 pixelsAt = LittleEndian32(data, 10);
        quint32 bits = 0, compression = 0;
        if (infoSize == 12) {
            bits = LittleEndian16(data, 24);
        } else if (infoSize >= 40) {
            bits = LittleEndian16(data, 28);
            compression = LittleEndian32(data, 30);
        }
        // Plain rows and bit-field rows are stored whole, each padded to four bytes.
        if (bits == 0 || (compression != 0 && compression != 3 && compression != 6))
            return 0;
        const qint64 stride = (width * bits + 31) / 32 * 4;
        return qint64(std::min<quint32>(pixelsAt, quint32(data.size()))) + stride * height;
    }
    if (format == "png") {
        // IHDR is the first chunk: bit depth and colour type follow width and height.
        if (data.size() < 26)
            return 0;
        const int depth = uchar(data[24]);
        int channels = 0;
        switch (uchar(data[25])) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return 0;
        }
        // Filter bytes left out: the bound holds for interlaced pictures too.
        const qint64 row = (width * depth * channels + 7) / 8;
        return row * height / kDeflateMostRatio;
    }
    if (format == "jpeg" || format == "jpg") {
        // Huffman coding spends at least one bit on each 8 x 8 block of the densest component;
        // arithmetic coding (frame markers C9 to CF) can spend less, so it is left unbounded.
        for (int i = 2; i + 3 < data.size();) {
            if (uchar(data[i]) != 0xFF)
                return 0;
            const uchar marker = uchar(data[i + 1]);
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            if ((marker >= 0xC0 && marker <= 0xC3) || (marker >= 0xC5 && marker <= 0xC7))
                return ((width + 7) / 8) * ((height + 7) / 8) / 8;
            if (marker >= 0xC9 && marker <= 0xCF && marker != 0xCC)
                return 0;
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                i += 2;
                continue;
            }
            i += 2 + ((uchar(data[i + 2]) << 8) | uchar(data[i + 3]));
        }
        return 0;
    }
    return 0;
}

} // namespace

HRESULT Decode(const QByteArray& data, const QSize& maxSize, Decoded* out, QString* error)
{
    return DecodeSized(data, FitInside(maxSize), out, error);
}

SizeFor FitInside(const QSize& maxSize)
{
    return [maxSize](const QSize& size) {
        if (maxSize.isValid() && !maxSize.isEmpty() && (size.width() > maxSize.width() || size.height() > maxSize.height()))
            return size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        return size;
    };
}

bool IsDrawingFormat(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    return f == "svg" || f == "svgz";
}

namespace {

// Every check of the bytes that a decode makes before it reads a pixel; the picture's size and the
// size to decode at in *size and *target.
HRESULT CheckBeforeDecoding(const QByteArray& data, QImageReader& reader, const SizeFor& sizeFor, QSize* fullSize,
                            QSize* targetSize, QString* error)
{
    const QByteArray format = reader.format();
    // Drawings belong to the graphic object: Qt's plugin would rasterise them at their nominal size.
    if (format.isEmpty() || IsDrawingFormat(format) || !reader.canRead()) {
        *error = QStringLiteral("not a picture the engine reads");
        return ZI_E_UNKNOWNFORMAT;
    }
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        *error = QStringLiteral("the size of the %1 picture cannot be read").arg(QString::fromLatin1(format));
        return ZI_E_CORRUPT;
    }
    // Never larger than the picture, and never 0 pixels in a side.
    QSize target = sizeFor(size).boundedTo(size);
    if (!target.isValid() || target.isEmpty())
        target = size;
    const qint64 fullPixels = qint64(size.width()) * size.height();
    const qint64 targetPixels = qint64(target.width()) * target.height();
    // Only the JPEG decoder scales while decoding; the others decode the whole picture first.
    const bool scalesWhileDecoding = FormatCode(format) == FormatJpeg;
    if (targetPixels > PixelBudget() || (!scalesWhileDecoding && fullPixels > PixelBudget())) {
        *error = QStringLiteral("the picture of %1 x %2 pixels is beyond the engine's budget of %3 pixels")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(PixelBudget());
        return ZI_E_TOOLARGE;
    }
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        *error = QStringLiteral("the picture of %1 x %2 pixels has a side longer than the engine's %3 pixels")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(kMaxPictureSide);
        return ZI_E_TOOLARGE;
    }
    // Decoders allocate the declared size before they read a pixel: a short file must not
    // cost the memory of the picture it claims.
    const qint64 least = LeastBytesFor(format, data, size);
    if (data.size() < least) {
        *error = QStringLiteral("the %1 picture of %2 x %3 pixels needs at least %4 bytes; the file holds %5")
                     .arg(QString::fromLatin1(format))
                     .arg(size.width())
                     .arg(size.height())
                     .arg(least)
                     .arg(data.size());
        return ZI_E_CORRUPT;
    }
    if (FormatCode(format) == FormatJpeg && !JpegIsComplete(data)) {
        *error = QStringLiteral("the JPEG data ends before the end of its picture");
        return ZI_E_CORRUPT;
    }
    *fullSize = size;
    *targetSize = target;
    return S_OK;
}

} // namespace

HRESULT CheckJpegDecodes(const QByteArray& data, QSize* size, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (FormatCode(reader.format()) != FormatJpeg) {
        *error = QStringLiteral("not a JPEG picture");
        return ZI_E_UNKNOWNFORMAT;
    }
    QSize target;
    return CheckBeforeDecoding(data, reader, [](const QSize& whole) { return whole; }, size, &target, error);
}

HRESULT DecodeSized(const QByteArray& data, const SizeFor& sizeFor, Decoded* out, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    QSize size, target;
    const HRESULT hr = CheckBeforeDecoding(data, reader, sizeFor, &size, &target, error);
    if (FAILED(hr))
        return hr;
    if (target != size)
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull()) {
        *error = QStringLiteral("the %1 picture cannot be decoded: %2").arg(QString::fromLatin1(format), reader.errorString());
        return ZI_E_CORRUPT;
    }
    out->image = image;
    out->format = FormatCode(format);
    out->metadata = ReadMetadata(data);
    return S_OK;
}

std::map<LONG, QVariant> ReadMetadata(const QByteArray& data)
{
    std::map<LONG, QVariant> metadata;
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (FormatCode(reader.format()) == FormatJpeg) {
        ReadExif(data, &metadata);
        const QString comment = ReadJpegComment(data).trimmed();
        if (!comment.isEmpty())
            metadata[kJpegCommentTag] = comment;
    }
    if (!metadata.count(274)) {
        const int orientation = OrientationOfTransformation(reader.transformation());
        if (orientation)
            metadata[274] = orientation;
    }
    return metadata;
}

HRESULT MetadataProperty(const std::map<LONG, QVariant>& metadata, LONG tag, VARIANT* value)
{
    VariantClear(value);
    const auto it = metadata.find(tag);
    if (it == metadata.end())
        return S_FALSE;
    if (it->second.type() == QVariant::String) {
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocQString(it->second.toString());
    } else {
        value->vt = VT_I2;
        value->iVal = SHORT(it->second.toInt());
    }
    return S_OK;
}

HRESULT ReadFileBytes(const QString& path, QByteArray* data, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        *error = QStringLiteral("the file %1 does not exist").arg(path);
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the file %1 cannot be opened: %2").arg(path, file.errorString());
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    }
    if (file.size() > kMaxInputBytes) {
        *error = QStringLiteral("the file %1 is larger than the engine reads").arg(path);
        return ZI_E_TOOLARGE;
    }
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("the file %1 cannot be read: %2").arg(path, file.errorString());
        return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
    }
    return S_OK;
}

HRESULT ReadStreamRest(IStream* stream, QByteArray* data, QString* error)
{
    char chunk[kChunk];
    for (;;) {
        ULONG got = 0;
        const HRESULT hr = stream->Read(chunk, kChunk, &got);
        if (FAILED(hr)) {
            *error = QStringLiteral("the stream cannot be read");
            return hr;
        }
        if (got == 0)
            return S_OK;
        if (data->size() + qint64(got) > kMaxInputBytes) {
            *error = QStringLiteral("the stream holds more than the engine reads");
            return ZI_E_TOOLARGE;
        }
        data->append(chunk, int(got));
    }
}

HRESULT ReadStreamExactly(IStream* stream, ULONG size, QByteArray* data, QString* error)
{
    data->clear();
    char chunk[kChunk];
    while (ULONG(data->size()) < size) {
        const ULONG want = std::min<ULONG>(kChunk, size - ULONG(data->size()));
        ULONG got = 0;
        const HRESULT hr = stream->Read(chunk, want, &got);
        if (FAILED(hr)) {
            *error = QStringLiteral("the stream cannot be read");
            return hr;
        }
        if (got == 0) {
            *error = QStringLiteral("the stream ends after %1 of %2 bytes").arg(data->size()).arg(size);
            return ZI_E_BADSTREAM;
        }
        data->append(chunk, int(got));
    }
    return S_OK;
}

HRESULT WriteStream(IStream* stream, const QByteArray& data, QString* error)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ULONG want = ULONG(std::min<qint64>(kChunk, data.size() - done));
        ULONG written = 0;
        const HRESULT hr = stream->Write(data.constData() + done, want, &written);
        if (FAILED(hr) || written == 0) {
            *error = QStringLiteral("the stream cannot be written");
            return FAILED(hr) ? hr : ZI_E_WRITE;
        }
        done += written;
    }
    return S_OK;
}

bool Encode(const QImage& image, const char* qtFormat, int quality, QIODevice* out, QString* error,
            const std::function<bool(int, int)>& rowsDone)
{
    const bool jpeg = qstrcmp(qtFormat, "JPEG") == 0;
    if (rowsDone) {
        if (jpeg)
            return WriteJpegBands(image, quality, out, error, rowsDone);
        if (qstrcmp(qtFormat, "PNG") == 0)
            return WritePngBands(image, out, error, rowsDone);
        if (qstrcmp(qtFormat, "BMP") == 0)
            return WriteBmpBands(image, out, error, rowsDone);
        if (qstrcmp(qtFormat, "TIFF") == 0)
            return WriteTiffBands(image, out, error, rowsDone);
    }
    QImage picture = image;
    if (jpeg && picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        flat.setDotsPerMeterX(picture.dotsPerMeterX());
        flat.setDotsPerMeterY(picture.dotsPerMeterY());
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    // The TIFF rows are converted strip by strip as they are written, the JPEG rows are taken as
    // they lie: the bytes Qt's writers give.
    if (qstrcmp(qtFormat, "TIFF") == 0 && TiffRowsFit(picture))
        return WriteTiffRows(picture, out, error);
    if (jpeg && JpegRowsFit(picture))
        return WriteJpegRows(picture, quality, out, error);
    // Both writers take RGB888 rows as they stand; from RGB32 the TIFF writer would copy and
    // convert the picture in chunks, the JPEG writer convert it pixel by pixel. The same bytes.
    if ((jpeg || qstrcmp(qtFormat, "TIFF") == 0) && picture.format() == QImage::Format_RGB32)
        if (QImage rows = ConvertOpaquePicture(picture, QImage::Format_RGB888); !rows.isNull())
            picture = rows;
    QImageWriter writer(out, qtFormat);
    if (jpeg)
        writer.setQuality(quality);
    if (!writer.write(picture)) {
        *error = QStringLiteral("the picture cannot be encoded as %1: %2").arg(QString::fromLatin1(qtFormat), writer.errorString());
        return false;
    }
    return true;
}

bool Encode(const QImage& image, const char* qtFormat, int quality, QByteArray* out, QString* error,
            const std::function<bool(int, int)>& rowsDone)
{
    out->clear();
    QBuffer buffer(out);
    buffer.open(QIODevice::WriteOnly);
    return Encode(image, qtFormat, quality, &buffer, error, rowsDone);
}

int JpegQuality(LONG option)
{
    switch (option) {
    case 1: return 95;
    case 2: return 90;
    case 3: return 75;
    case 4: return 50;
    default: break;
    }
    if (option >= 5)
        return option > 100 ? 100 : int(option);
    return 90;
}

namespace {
void PutWord(char* p, WORD v) { qToLittleEndian(v, p); }
void PutDword(char* p, DWORD v) { qToLittleEndian(v, p); }
WORD GetWord(const char* p) { return qFromLittleEndian<WORD>(p); }
DWORD GetDword(const char* p) { return qFromLittleEndian<DWORD>(p); }
} // namespace

QByteArray StoredHeader::Write() const
{
    char p[kSize] = {};
    std::memcpy(p, kMagic, 4);
    PutWord(p + 4, version);
    PutWord(p + 6, flags);
    PutDword(p + 8, width);
    PutDword(p + 12, height);
    PutWord(p + 16, bits);
    PutWord(p + 18, payload);
    PutDword(p + 20, xDotsPerMetre);
    PutDword(p + 24, yDotsPerMetre);
    PutDword(p + 28, DWORD(mode));
    PutDword(p + 32, maskColour);
    PutDword(p + 36, pictureBytes);
    PutDword(p + 40, maskBytes);
    return QByteArray(p, kSize);
}

bool StoredHeader::IsStored(const QByteArray& head)
{
    return head.size() >= 4 && std::memcmp(head.constData(), kMagic, 4) == 0;
}

HRESULT StoredHeader::Read(const QByteArray& head, StoredHeader* header, QString* error)
{
    if (head.size() < kSize || !IsStored(head)) {
        *error = QStringLiteral("the stream does not start with the engine's stored form");
        return ZI_E_BADSTREAM;
    }
    const char* p = head.constData();
    StoredHeader h;
    h.version = GetWord(p + 4);
    h.flags = GetWord(p + 6);
    h.width = GetDword(p + 8);
    h.height = GetDword(p + 12);
    h.bits = GetWord(p + 16);
    h.payload = GetWord(p + 18);
    h.xDotsPerMetre = GetDword(p + 20);
    h.yDotsPerMetre = GetDword(p + 24);
    h.mode = LONG(GetDword(p + 28));
    h.maskColour = GetDword(p + 32);
    h.pictureBytes = GetDword(p + 36);
    h.maskBytes = GetDword(p + 40);
    if (h.version != kVersion) {
        *error = QStringLiteral("the stored form has version %1; this engine reads version %2").arg(h.version).arg(kVersion);
        return ZI_E_BADSTREAM;
    }
    if ((h.bits != 1 && h.bits != 8 && h.bits != 24 && h.bits != 32) || (h.payload != Png && h.payload != Jpeg)
        || (h.flags & ~WORD(HasMask | HasMaskColour)) != 0) {
        *error = QStringLiteral("the stored form's header holds bits %1, payload %2, flags %3, which the engine does not know")
                     .arg(h.bits)
                     .arg(h.payload)
                     .arg(h.flags);
        return ZI_E_BADSTREAM;
    }
    if (h.width == 0 || h.height == 0 || h.pictureBytes == 0 || (h.flags & HasMask) != (h.maskBytes != 0 ? HasMask : 0)) {
        *error = QStringLiteral("the stored form's header gives %1 x %2 pixels in %3 bytes with %4 mask bytes")
                     .arg(h.width)
                     .arg(h.height)
                     .arg(h.pictureBytes)
                     .arg(h.maskBytes);
        return ZI_E_BADSTREAM;
    }
    // Both sides may be up to 2^32 - 1: their product fits only an unsigned 64-bit number.
    if (quint64(h.width) * h.height > quint64(PixelBudget())) {
        *error = QStringLiteral("the stored picture of %1 x %2 pixels is beyond the engine's budget").arg(h.width).arg(h.height);
        return ZI_E_TOOLARGE;
    }
    if (h.width > kMaxPictureSide || h.height > kMaxPictureSide) {
        *error = QStringLiteral("the stored form's header gives %1 x %2 pixels, a side longer than the stored form holds")
                     .arg(h.width)
                     .arg(h.height);
        return ZI_E_BADSTREAM;
    }
    if (qint64(h.pictureBytes) + h.maskBytes > kMaxInputBytes) {
        *error = QStringLiteral("the stored form claims more bytes than the engine reads");
        return ZI_E_BADSTREAM;
    }
    *header = h;
    return S_OK;
}

} // namespace codec
} // namespace zorImage
