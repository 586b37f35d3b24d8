// The sharpen record of an image's processing, as both back ends and the imports keep it.
#pragma once

#include <QByteArray>

#include <cstdint>

// The sharpening of an image's processing as the rows keep it; the blob is empty while it is off.
struct SharpenValues {
    bool on = false;
    std::int16_t kernel = 3;
    std::int16_t strength = 100;
};
QByteArray SharpenBlob(bool on, std::int16_t kernel, std::int16_t strength);
// The same record, written also while sharpening is off (an import records its settings).
QByteArray SharpenSettingsBlob(bool on, std::int16_t kernel, std::int16_t strength);
SharpenValues ReadSharpenBlob(const QByteArray& blob);
