#include "document/sharpenblob.h"

#include "core/archivememory.h"
#include "document/imagesource.h"
#include "model/imageprocessing.h"
#include "model/sharpenvalues.h"

// The sharpen record; none while it is off, so an image without sharpening has no processing
// beyond its orientation.
QByteArray SharpenBlob(bool on, std::int16_t kernel, std::int16_t strength)
{
    if (!on)
        return QByteArray();
    return SharpenSettingsBlob(true, kernel, strength);
}

QByteArray SharpenSettingsBlob(bool on, std::int16_t kernel, std::int16_t strength)
{
    CSharpenValues values;
    values.on = on;
    values.kernel = kernel;
    values.strength = strength;
    return SharpenValuesBlob(values);
}

SharpenValues ReadSharpenBlob(const QByteArray& blob)
{
    SharpenValues values;
    CSharpenValues read;
    if (blob.size() == 6) {
        read = SharpenValuesFromWords(blob);
    } else if (!blob.isEmpty()) {
        QByteArray bytes = blob;
        ArchiveMemory archive(bytes.data(), std::uint32_t(bytes.size()));
        ReadArchiveSharpenValues(archive, read);
    }
    values.on = read.on;
    values.kernel = read.kernel;
    values.strength = read.strength;
    return values;
}
