// The hot-source import's settings and their profile form.
#include "views/import/imagesfromhotsettings.h"

#include "platform/registry/profile.h"

namespace {

// Holds one settings object for the whole program and moves it to and from the profile.
// GetImagesFromHotSettings returns a reference to it, so the import window and its setup change it
// in place, and nothing reaches the profile until Save runs. Load and Save must use the same keys.
const QString kHotSection = QStringLiteral("Images From Hot");
const QString kHotEntry = QStringLiteral("ImportFromHot");

bool ReadHotFlag(const char* key, bool value)
{
    return GetProfileInt(kHotSection, QLatin1String(key), value ? 1 : 0) != 0;
}

void WriteHotFlag(const char* key, bool value) { WriteProfileInt(kHotSection, QLatin1String(key), value ? 1 : 0); }

} // namespace

ImagesFromHotSettings& GetImagesFromHotSettings()
{
    static ImagesFromHotSettings settings;
    return settings;
}

void ImagesFromHotSettings::Load()
{
    // Each current value is passed as the default, so an entry missing from the profile leaves the
    // member as it was.
    clipboardOn = ReadHotFlag("OnClipboard", clipboardOn);
    deviceOn = ReadHotFlag("OnVestrel", deviceOn);
    // The profile hands back an unsigned number: a stored negative is out of range as well.
    const auto stored = GetProfileInt(kHotSection, QStringLiteral("Rotate"), rotation);
    // A stored 3 is kept, while 4 becomes 0; the setup dialog uses this value as an array index.
    rotation = stored <= 3 ? std::int32_t(stored) : 0;
    flipVertical = ReadHotFlag("FlipVertical", flipVertical);
    flipHorizontal = ReadHotFlag("FlipHorizontal", flipHorizontal);
    lutName = GetProfileString(kHotSection, QStringLiteral("LUT"), lutName);
    LoadLUTs(kHotEntry, luts);
    LoadSharpenValues(kHotEntry, sharpen);
}

void ImagesFromHotSettings::Save() const
{
    WriteHotFlag("OnClipboard", clipboardOn);
    WriteHotFlag("OnVestrel", deviceOn);
    WriteProfileInt(kHotSection, QStringLiteral("Rotate"), rotation);
    WriteHotFlag("FlipVertical", flipVertical);
    WriteHotFlag("FlipHorizontal", flipHorizontal);
    WriteProfileString(kHotSection, QStringLiteral("LUT"), lutName);
    SaveLUTs(kHotEntry, luts);
    SaveSharpenValues(kHotEntry, sharpen);
}
