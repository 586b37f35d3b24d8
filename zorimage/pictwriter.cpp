#include "zorimage/pictwriter.h"

#include <QIODevice>
#include <QImage>

#include <cmath>

namespace zorImage {
namespace codec {

namespace {

// Opcodes of version 2 pictures.
constexpr quint16 kOpVersion = 0x0011;
constexpr quint16 kOpHeader = 0x0C00;
constexpr quint16 kOpClip = 0x0001;
constexpr quint16 kOpDirectBitsRect = 0x009A;
constexpr quint16 kOpEnd = 0x00FF;
constexpr int kFileHeaderBytes = 512;

class BigEndian {
public:
    void Word(quint16 v)
    {
        m_bytes.append(char(v >> 8));
        m_bytes.append(char(v & 0xFF));
    }
    void Long(quint32 v)
    {
        Word(quint16(v >> 16));
        Word(quint16(v & 0xFFFF));
    }
    // top, left, bottom, right
    void Rect(int width, int height)
    {
        Word(0);
        Word(0);
        Word(quint16(height));
        Word(quint16(width));
    }
    void Fixed(double v) { Long(quint32(std::lround(v * 65536.0))); }
    QByteArray& Bytes() { return m_bytes; }

private:
    QByteArray m_bytes;
};

bool Put(QIODevice* out, const QByteArray& bytes) { return out->write(bytes) == bytes.size(); }

} // namespace

QByteArray PackBits(const uchar* data, int size)
{
    QByteArray packed;
    packed.reserve(size + size / 128 + 1);
    int i = 0;
    while (i < size) {
        int run = 1;
        while (i + run < size && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            packed.append(char(1 - run));
            packed.append(char(data[i]));
            i += run;
            continue;
        }
        // A literal group ends where a run of two or more equal bytes begins.
        int n = 1;
        while (i + n < size && n < 128 && !(i + n + 1 < size && data[i + n] == data[i + n + 1]))
            ++n;
        packed.append(char(n - 1));
        packed.append(reinterpret_cast<const char*>(data + i), n);
        i += n;
    }
    return packed;
}

bool WritePict(const QImage& source, QIODevice* out, QString* error, const std::function<bool(int, int)>& rowDone)
{
    if (source.isNull()) {
        *error = QStringLiteral("there is no picture to write");
        return false;
    }
    const int width = source.width(), height = source.height();
    if (width > kPictMaxSide || height > kPictMaxSide) {
        *error = QStringLiteral("a PICT file holds at most %1 x %1 pixels; the picture has %2 x %3")
                     .arg(kPictMaxSide).arg(width).arg(height);
        return false;
    }
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    // Whole dots per inch, as the resolution was set (dots per metre do not hold them exactly).
    const double xDpi = picture.dotsPerMeterX() > 0 ? picture.logicalDpiX() : 72.0;
    const double yDpi = picture.dotsPerMeterY() > 0 ? picture.logicalDpiY() : 72.0;
    const qint64 start = out->pos();
    if (!Put(out, QByteArray(kFileHeaderBytes, '\0'))) {
        *error = out->errorString();
        return false;
    }
    BigEndian head;
    head.Word(0); // the size's low word, filled in at the end
    head.Rect(width, height);
    head.Word(kOpVersion);
    head.Word(0x02FF);
    // The extended version 2 header: the resolution and the source rectangle at it.
    head.Word(kOpHeader);
    head.Word(0xFFFE);
    head.Word(0);
    head.Fixed(xDpi);
    head.Fixed(yDpi);
    head.Rect(width, height);
    head.Long(0);
    head.Word(kOpClip);
    head.Word(10);
    head.Rect(width, height);
    head.Word(kOpDirectBitsRect);
    head.Long(0x000000FF); // the base address of direct pixels
    const int rowBytes = width * 4;
    head.Word(quint16(0x8000 | rowBytes));
    head.Rect(width, height);
    head.Word(0);          // pixmap version
    const bool packed = rowBytes >= 8;
    head.Word(packed ? 4 : 1); // by component, or rows as they are for narrow pictures
    head.Long(0);          // packed size
    head.Fixed(72.0);
    head.Fixed(72.0);
    head.Word(16);         // RGB direct
    head.Word(32);         // bits a pixel
    head.Word(3);          // components
    head.Word(8);          // bits a component
    head.Long(0);          // plane bytes
    head.Long(0);          // colour table
    head.Long(0);          // reserved
    head.Rect(width, height);
    head.Rect(width, height);
    head.Word(0);          // source copy
    if (!Put(out, head.Bytes())) {
        *error = out->errorString();
        return false;
    }
    qint64 pixelBytes = 0;
    QByteArray planes(width * 3, '\0');
    for (int y = 0; y < height; ++y) {
        const uchar* row = picture.constScanLine(y);
        QByteArray bytes;
        if (packed) {
            uchar* p = reinterpret_cast<uchar*>(planes.data());
            for (int x = 0; x < width; ++x) {
                p[x] = row[3 * x];
                p[width + x] = row[3 * x + 1];
                p[2 * width + x] = row[3 * x + 2];
            }
            // Each component's plane packs on its own, so no run crosses from one into the next.
            const QByteArray data = PackBits(p, width) + PackBits(p + width, width) + PackBits(p + 2 * width, width);
            if (data.size() > 0xFFFF) {
                *error = QStringLiteral("row %1 packs into more bytes than a PICT row can hold").arg(y);
                return false;
            }
            BigEndian count;
            if (rowBytes > 250)
                count.Word(quint16(data.size()));
            else
                count.Bytes().append(char(data.size()));
            bytes = count.Bytes() + data;
        } else {
            for (int x = 0; x < width; ++x) {
                bytes.append('\0');
                bytes.append(reinterpret_cast<const char*>(row + 3 * x), 3);
            }
        }
        if (!Put(out, bytes)) {
            *error = out->errorString();
            return false;
        }
        pixelBytes += bytes.size();
        if (rowDone && !rowDone(y + 1, height)) {
            *error = QStringLiteral("the write was stopped");
            return false;
        }
    }
    BigEndian tail;
    if (pixelBytes % 2)
        tail.Bytes().append('\0'); // opcodes start on even bytes
    tail.Word(kOpEnd);
    if (!Put(out, tail.Bytes())) {
        *error = out->errorString();
        return false;
    }
    const qint64 end = out->pos();
    BigEndian size;
    size.Word(quint16((end - start - kFileHeaderBytes) & 0xFFFF));
    if (!out->seek(start + kFileHeaderBytes) || !Put(out, size.Bytes()) || !out->seek(end)) {
        *error = out->errorString();
        return false;
    }
    return true;
}

} // namespace codec
} // namespace zorImage
