// The cached record of one image, shared by both storage back ends, and its stored parts.
#include "model/imagesrecord.h"

#include "model/generalcorrection.h"

#include "core/archive.h"
#include "core/base64.h"
#include "model/recordio.h"
#include "platform/system/codepage.h"

#include <QCryptographicHash>
#include <cmath>

using namespace recordio;

// Supplies the value logic behind an image record: comparing chroma keys, finding the crop that
// applies in a view set, deriving the GID text from the id, and reading and writing the correction
// and chroma key. The current correction functions convert to and from GeneralCorrection and leave
// the byte layout to it, while the two Earlier readers parse their fields here. These readers fill
// a local value and assign it to the caller's at the end, so an exception midway leaves the
// caller's value as it was.
bool CChromaKey::operator==(const CChromaKey& o) const
{
    return mode == o.mode && on == o.on && value == o.value && value1 == o.value1 && value2 == o.value2 && value3 == o.value3 &&
           tolerance1 == o.tolerance1 && tolerance2 == o.tolerance2 && profile == o.profile && opaque == o.opaque &&
           garbage == o.garbage;
}

bool CChromaKey::IsDefault() const
{
    // A mode 1 key without profile text counts as default although a new key has mode 0; its
    // numbers and samples are not looked at.
    if (mode == 1)
        return profile.isEmpty();
    const CChromaKey d;
    return mode == d.mode && on == d.on && opaque == d.opaque && garbage == d.garbage && value == d.value && value1 == d.value1 &&
           value2 == d.value2 && value3 == d.value3 && tolerance1 == d.tolerance1 && tolerance2 == d.tolerance2;
}

CropScale CImageRecord::GetViewCrop(const CObjectID& viewSet) const
{
    if (viewSet.IsEmpty())
        return crop;
    auto it = views.find(viewSet);
    // A view set without an entry is combined as a default CropScale; find, unlike operator[],
    // adds nothing to views.
    const CropScale view = it == views.end() ? CropScale() : it->second;
    return CropScale::Combine(view, crop);
}

QByteArray GIDTextFromID(const QString& id)
{
    if (id.isEmpty())
        return QByteArray();
    // Length is the only test: any 22 characters pass through unhashed, while a 36-character GUID
    // text goes on to the digest.
    if (id.size() == 22)
        return QStringToAnsi(id);
    const QByteArray digest = QCryptographicHash::hash(QStringToAnsi(id), QCryptographicHash::Md5);
    return GuidToKeyText(digest.constData());
}

const QByteArray& EnsureGIDText(CImageRecord& record)
{
    // An empty id leaves gid empty, so the next call tries again. Once filled, gid no longer
    // follows changes to the id.
    if (record.gid.isEmpty())
        record.gid = GIDTextFromID(record.id);
    return record.gid;
}


Archive& ReadArchiveColorCorrection(Archive& ar, ColorCorrection& correction)
{
    GeneralCorrection read;
    // The caller's saturation goes in first, so it survives if the read leaves that field alone.
    read.saturation = correction.saturation;
    ReadArchiveGeneralCorrection(ar, read);
    correction = {read.red, read.green, read.blue, read.intensity, read.contrast, read.saturation};
    return ar;
}

Archive& ReadArchiveColorCorrectionEarlier(Archive& ar, ColorCorrection& correction)
{
    const WORD major = Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        ARCHIVE_THROW_BADSCHEMA();
    float values[6] = {};
    // Major 1 holds five floats (20 bytes), major 2 six (24 bytes). For major 1 values[5] keeps
    // its zero, so saturation comes out as 0.
    ar.ReadFixed(values, major == 2 ? 6 * sizeof(float) : 5 * sizeof(float));
    // Stored values are whole numbers; anything else is rounded, and damage is bounded.
    auto toInt = [](float v) { return std::isfinite(v) ? std::int32_t(std::lround(qBound(-1e6f, v, 1e6f))) : 0; };
    ColorCorrection read;
    read.red = toInt(values[0]);
    read.green = toInt(values[1]);
    read.blue = toInt(values[2]);
    read.intensity = toInt(values[3]);
    read.contrast = toInt(values[4]);
    read.saturation = toInt(values[5]);
    correction = read;
    return ar;
}

namespace {
void ReadEarlierKeySamples(Archive& ar, QList<ChromaKeySample>& samples)
{
    samples.clear();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        ChromaKeySample sample;
        for (auto& v : sample.values)
            v = ReadInt32(ar);
        samples.append(sample);
    }
}
} // namespace

Archive& ReadArchiveChromaKeyEarlier(Archive& ar, CChromaKey& key)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    CChromaKey read;
    // The reads follow the stored order; moving or dropping one would shift every field after it.
    read.mode = decltype(read.mode)(ReadInt32(ar));
    read.on = ReadByte(ar);
    read.value = decltype(read.value)(ReadInt32(ar));
    read.value1 = decltype(read.value1)(ReadInt16(ar));
    read.value2 = decltype(read.value2)(ReadInt16(ar));
    read.value3 = decltype(read.value3)(ReadInt16(ar));
    read.tolerance1 = ReadFloat(ar);
    read.tolerance2 = ReadFloat(ar);
    ar.ReadStringA(read.profile);
    ReadEarlierKeySamples(ar, read.opaque);
    ReadEarlierKeySamples(ar, read.garbage);
    key = std::move(read);
    return ar;
}

Archive& WriteArchiveColorCorrection(Archive& ar, const ColorCorrection& c)
{
    GeneralCorrection values;
    values.red = c.red;
    values.green = c.green;
    values.blue = c.blue;
    values.intensity = c.intensity;
    values.contrast = c.contrast;
    values.saturation = c.saturation;
    return WriteArchiveGeneralCorrection(ar, values);
}
