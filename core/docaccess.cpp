// The exception box, shot information of image files and the pairing of photographs with masks.
#include "core/docaccess.h"

#include "platform/ui/messagebox.h"

#include <QImage>
#include <QFile>
#include <QImageReader>
#include <cmath>
#include <cstdlib>
#include <libexif/exif-data.h>

// Shows an exception's text in a box, reads when an image was taken and how colourful it is, and
// sorts queued images into photograph and mask pairs or singles. Each added image becomes a
// candidate, and TakeNext judges the oldest two or three by time and colour. Ids are copied into
// the queue and handed over to the caller when taken out.
void ShowExceptionMessage(const std::exception& exception, QWidget*)
{
    AfxMessageBox(QString::fromLocal8Bit(exception.what()), MB_OK | MB_ICONERROR, QStringLiteral("Error"));
}

namespace {
QDateTime ExifTaken(const QString& path)
{
    ExifData* data = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!data)
        return QDateTime();
    QDateTime taken;
    if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME_ORIGINAL)) {
        char text[64] = {};
        exif_entry_get_value(entry, text, sizeof text);
        // Text that does not match the pattern gives an invalid date, the same result as a missing
        // entry.
        taken = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy:MM:dd hh:mm:ss"));
    }
    // The entry belongs to the data, so this release comes after its last use.
    exif_data_unref(data);
    return taken;
}

// The mean squared distance of the pixels from their own grey. The weights sum to 32, so a grey
// pixel scores 0, while pure red (255, 0, 0) has grey 87 and distance 114 and scores about 0.198.
double Colourfulness(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return -1.0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = line[3 * x], g = line[3 * x + 1], b = line[3 * x + 2];
            const int grey = (11 * r + 16 * g + 5 * b) / 32;
            const int d = (11 * std::abs(r - grey) + 16 * std::abs(g - grey) + 5 * std::abs(b - grey)) / 32;
            sum += double(d) * double(d) / 65536.0;
        }
    }
    return sum / (double(rgb.width()) * double(rgb.height()));
}
} // namespace

ImageShotInfo ReadImageShotInfo(const QString& path)
{
    ImageShotInfo info;
    try {
        QImageReader reader(path);
        // A drawing (whatever its name) is no picture here: Qt's plug-in would open what it names.
        const QByteArray format = reader.format().toLower();
        if (format == "svg" || format == "svgz")
            return info;
        const QSize size = reader.size();
        // Read at a quarter of the size, which leaves far fewer pixels to measure. The minimum of
        // 1 keeps a side of 1 pixel from rounding to 0.
        if (size.isValid())
            reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() / 4.0))), std::max(1, int(std::lround(size.height() / 4.0)))));
        info.colourfulness = Colourfulness(reader.read());
        info.taken = ExifTaken(path);
    } catch (...) {
        // Drops a half-filled result, such as a colourfulness whose date reading threw.
        info = ImageShotInfo();
    }
    return info;
}

void MaskPairQueue::Add(const QString& path, const VARIANT& id)
{
    const ImageShotInfo info = ReadImageShotInfo(path);
    Add(id, info.taken, info.colourfulness);
}

void MaskPairQueue::Add(const VARIANT& id, const QDateTime& taken, double colourfulness)
{
    MaskPairCandidate candidate;
    // A failed copy throws the HRESULT before the append, leaving the queue unchanged.
    HRESULT hr = VariantCopy(&candidate.id, &id);
    if (FAILED(hr))
        throw hr;
    candidate.taken = taken;
    candidate.colourfulness = colourfulness;
    m_candidates.append(candidate);
}

namespace {
bool Greyer(const MaskPairCandidate& a, const MaskPairCandidate& b)
{
    // Less than half as colourful: 0.04 against 0.1 passes, 0.06 does not. An undecodable image
    // (-1) counts as greyer than any decoded one.
    return a.colourfulness < b.colourfulness * 0.5;
}

qint64 Distance(const MaskPairCandidate& a, const MaskPairCandidate& b)
{
    // An unknown time counts as no distance, so colour alone then decides.
    if (!a.taken.isValid() || !b.taken.isValid())
        return 0;
    return std::llabs(a.taken.secsTo(b.taken));
}

void Give(Variant& from, VARIANT* to)
{
    // Releases what the caller's variant held before it takes over the detached value.
    VariantClear(to);
    *to = from.Detach();
}
} // namespace

MaskPairQueue::Step MaskPairQueue::TakeNext(bool morePending, VARIANT* image, VARIANT* mask, VARIANT* single)
{
    Step step;
    const int n = m_candidates.size();
    auto pair = [&](int photo, int shot) {
        Give(m_candidates[photo].id, image);
        Give(m_candidates[shot].id, mask);
        // The higher index goes first, as removing the lower one would shift it.
        m_candidates.removeAt(std::max(photo, shot));
        m_candidates.removeAt(std::min(photo, shot));
        step.found = true;
    };
    auto giveSingle = [&] {
        Give(m_candidates[0].id, single);
        m_candidates.removeAt(0);
        step.found = true;
    };
    // A third candidate is needed to tell whether the second belongs to the first or to its
    // successor.
    if (n < 3 && morePending) {
        step.wantMore = true;
        return step;
    }
    if (n == 0)
        return step;
    if (n == 1) {
        giveSingle();
        return step;
    }
    const MaskPairCandidate &a = m_candidates[0], &b = m_candidates[1];
    if (n == 2) {
        const bool near = Distance(a, b) <= 1;
        if (near && Greyer(b, a))
            pair(0, 1);
        else if (near && Greyer(a, b))
            pair(1, 0);
        else
            giveSingle();
        return step;
    }
    const MaskPairCandidate& c = m_candidates[2];
    const qint64 ab = Distance(a, b), bc = Distance(b, c);
    // The second image must be within a second of the first and no nearer to the third. Gaps of 1
    // and 0 seconds fail, so the first leaves as a single and the other two can still pair.
    const bool close = ab <= 1 && ab <= bc;
    // The middle image must contrast with both neighbours: photograph, mask, photograph here, and
    // mask, photograph, mask in the next branch.
    if (Greyer(b, a) && Greyer(b, c) && close)
        pair(0, 1);
    else if (Greyer(a, b) && Greyer(c, b) && close)
        pair(1, 0);
    else
        giveSingle();
    step.wantMore = true;
    return step;
}
