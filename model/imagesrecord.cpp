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

bool CChromaKey::operator==(const CChromaKey& o) const
{
    return mode == o.mode && on == o.on && value == o.value && value1 == o.value1 && value2 == o.value2 && value3 == o.value3 &&
           tolerance1 == o.tolerance1 && tolerance2 == o.tolerance2 && profile == o.profile && opaque == o.opaque &&
           garbage == o.garbage;
}

bool CChromaKey::IsDefault() const
{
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
    const CropScale view = it == views.end() ? CropScale() : it->second;
    return CropScale::Combine(view, crop);
}

QByteArray GIDTextFromID(const QString& id)
{
    if (id.isEmpty())
        return QByteArray();
    if (id.size() == 22)
        return QStringToAnsi(id);
    const QByteArray digest = QCryptographicHash::hash(QStringToAnsi(id), QCryptographicHash::Md5);
    return GuidToKeyText(digest.constData());
}

const QByteArray& EnsureGIDText(CImageRecord& record)
{
    if (record.gid.isEmpty())
        record.gid = GIDTextFromID(record.id);
    return record.gid;
}


Archive& ReadArchiveColorCorrection(Archive& ar, ColorCorrection& correction)
{
    GeneralCorrection read;
    read.saturation = correction.saturation;
    ReadArchiveGeneralCorrection(ar, read);
    correction = {read.red, read.green, read.blue, read.intensity, read.contrast, read.saturation};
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
