// Reading and writing the picture import options.
#include "views/import/imagesimportsettings.h"

#include "document/imageimport.h"
#include "platform/registry/profile.h"

#include <QString>

namespace {
// Moves the picture import options between the profile and two program-wide objects. Most options
// live in the one ImagesImportSettings object, while the reverse and follow flags belong to the
// ImagesImportState shared with the options panel. Loading gives each missing entry a default, and
// saving writes the same entries back, so both functions must use the same names.
const QString kSection = QStringLiteral("Images Import");

bool ReadBool(const char* entry, bool fallback)
{
    // Flags are stored as numbers, and any value other than 0 reads as true.
    return GetProfileInt(kSection, QString::fromLatin1(entry), fallback ? 1 : 0) != 0;
}
int ReadInt(const char* entry, int fallback) { return int(GetProfileInt(kSection, QString::fromLatin1(entry), fallback)); }
void Write(const char* entry, int value) { WriteProfileInt(kSection, QString::fromLatin1(entry), value); }
} // namespace

ImagesImportSettings& GetImagesImportSettings()
{
    // Created on the first call and kept until the program ends, so callers may hold the
    // reference.
    static ImagesImportSettings settings;
    return settings;
}

void LoadImagesImportSettings(bool firstRun)
{
    ImagesImportSettings& s = GetImagesImportSettings();
    GetImagesImportState().reverse = ReadBool("Reverse", false);
    GetImagesImportState().followImages = ReadBool("FollowImages", false);
    // firstRun is only the fallback: a stored 0 keeps this off even on a first run.
    s.createSubject = ReadBool("CreateSubject", firstRun);
    s.matchNaming = ReadBool("MatchDunmerra", false);
    s.useExif = ReadBool("UseExif", true);
    s.useMasks = ReadBool("UseMasks", false);
    s.useBarcode = ReadBool("UseBarcode", false);
    s.barcodeMode = ReadInt("BarcodeMode", ImagesImportSettings::OnlyLeadImage);
    s.barcodeLeadImport = ReadInt("BarcodeLeadImport", 1);
    s.barcodeLeadImportOff = ReadInt("BarcodeLeadImportOff", 0);
}

void SaveImagesImportSettings()
{
    const ImagesImportSettings& s = GetImagesImportSettings();
    Write("Reverse", GetImagesImportState().reverse ? 1 : 0);
    Write("FollowImages", GetImagesImportState().followImages ? 1 : 0);
    Write("CreateSubject", s.createSubject ? 1 : 0);
    // The entry name differs from the field name; renaming it would lose the values already
    // stored.
    Write("MatchDunmerra", s.matchNaming ? 1 : 0);
    Write("UseExif", s.useExif ? 1 : 0);
    Write("UseMasks", s.useMasks ? 1 : 0);
    Write("UseBarcode", s.useBarcode ? 1 : 0);
    Write("BarcodeMode", s.barcodeMode);
    Write("BarcodeLeadImport", s.barcodeLeadImport);
    Write("BarcodeLeadImportOff", s.barcodeLeadImportOff);
}
