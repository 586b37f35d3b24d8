// Pairs pictures with their masks by how colourful each is and by when each was taken.
#include "core/imagemaskpairer.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cstdlib>
#include <libexif/exif-data.h>

namespace {

// Gives an invalid time when the file has no EXIF data, lacks the original-date tag or holds text
// that does not parse; SecondsApart relies on that.
QDateTime ReadTaken(const QString& path)
{
    ExifData* data = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!data)
        return QDateTime();
    QDateTime taken;
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME_ORIGINAL); entry && entry->size > 0) {
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(entry->data), int(entry->size)).trimmed();
        // The format is 19 characters long, so the cut drops whatever follows the seconds, such as
        // the terminating zero counted in the entry's size.
        taken = QDateTime::fromString(text.left(19), QStringLiteral("yyyy:MM:dd hh:mm:ss"));
    }
    exif_data_unref(data);
    return taken;
}

// 1 when the first is clearly more colourful than the second, 2 for the other way, else 0.
int Colourful(double first, double second)
{
    // Strictly more than double is needed: 0.02 against 0.005 gives 1, while 0.02 against 0.01
    // gives 0.
    if (0.5 * first > second)
        return 1;
    if (0.5 * second > first)
        return 2;
    return 0;
}

// An unknown time counts as no distance, so undated neighbours can still be paired by colour
// alone.
qint64 SecondsApart(const ImageMaskPairer::Entry& a, const ImageMaskPairer::Entry& b)
{
    if (!a.measures.taken.isValid() || !b.measures.taken.isValid())
        return 0;
    return std::llabs(a.measures.taken.secsTo(b.measures.taken));
}

} // namespace

ImageFileMeasures MeasureImageFile(const QString& path)
{
    ImageFileMeasures measures;
    QImageReader reader(path);
    // A drawing (whatever its name) is no picture here: Qt's plug-in would open what it names.
    const QByteArray format = reader.format().toLower();
    if (format == "svg" || format == "svgz")
        return measures;
    const QSize size = reader.size();
    if (!size.isValid())
        return measures;
    // Set before read() so that the picture arrives already reduced. Adding 2 rounds to the
    // nearest quarter (6 gives 2, 5 gives 1), and the lower bound keeps a side of 1 from becoming
    // 0.
    reader.setScaledSize(QSize(std::max(1, (size.width() + 2) / 4), std::max(1, (size.height() + 2) / 4)));
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return measures;
    measures.taken = ReadTaken(path);
    const qint64 pixels = qint64(picture.width()) * picture.height();
    if (pixels == 0)
        return measures;
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // The weights add up to 32, so a pixel with equal channels gets exactly its own value
            // as grey and a deviation of 0. Pure red (255, 0, 0) has grey 87 and d 114, adding
            // about 0.198.
            const int grey = (16 * g + 5 * b + 11 * r) / 32;
            const int d = (11 * std::abs(r - grey) + 5 * std::abs(b - grey) + 16 * std::abs(g - grey)) / 32;
            sum += double(d) * d / 65536.0;
        }
    }
    // The mean per pixel lets pictures of different sizes be compared.
    measures.colour = sum / double(pixels);
    return measures;
}

void ImageMaskPairer::Add(const QString& path, int index) { Add(Entry{path, index, MeasureImageFile(path)}); }

void ImageMaskPairer::Add(Entry entry) { m_queue.push_back(std::move(entry)); }

// Decides about the front of the queue, looking at up to three neighbours, so files must be added
// in import order.
ImageMaskPairer::Next ImageMaskPairer::TakeNext(bool moreFiles)
{
    Next next;
    // Both entries are copied before the pops, since the arguments are queue positions. They are 0
    // and 1 in either order, so two pops remove exactly this pair.
    const auto pair = [this, &next](int image, int mask) {
        next.answer = Answer::Pair;
        next.image = m_queue[size_t(image)];
        next.mask = m_queue[size_t(mask)];
        m_queue.pop_front();
        m_queue.pop_front();
        return next;
    };
    const auto unpaired = [this, &next] {
        next.answer = Answer::Unpaired;
        next.image = m_queue.front();
        m_queue.pop_front();
        return next;
    };
    // While files remain, the first two wait for a third, which may be the better partner of the
    // second.
    if (moreFiles && m_queue.size() < 3) {
        next.answer = Answer::NeedMore;
        return next;
    }
    if (m_queue.size() >= 3) {
        const int e = Colourful(m_queue[0].measures.colour, m_queue[1].measures.colour);
        const int g = Colourful(m_queue[1].measures.colour, m_queue[2].measures.colour);
        const qint64 u = SecondsApart(m_queue[0], m_queue[1]);
        const qint64 w = SecondsApart(m_queue[1], m_queue[2]);
        // Image, mask, image: the middle one must be at least as near in time to the first as to
        // the third, and within a second of the first. Colours 0.02, 0.001, 0.03 give e = 1 and g
        // = 2.
        if (e == 1 && g == 2 && u <= w && u <= 1)
            return pair(0, 1);
        if (e == 2 && g == 1 && u <= w && u <= 1)
            return pair(1, 0);
        // Just the front leaves, so the second entry can still pair with the third on the next
        // call.
        return unpaired();
    }
    if (m_queue.size() == 2) {
        const int e = Colourful(m_queue[0].measures.colour, m_queue[1].measures.colour);
        const qint64 u = SecondsApart(m_queue[0], m_queue[1]);
        if (e == 1 && u <= 1)
            return pair(0, 1);
        if (e == 2 && u <= 1)
            return pair(1, 0);
        return unpaired();
    }
    if (m_queue.size() == 1)
        return unpaired();
    next.answer = Answer::End;
    return next;
}
