// Reading and writing the options of the import from disk.
#include "views/import/imagesfromdisksettings.h"

#include "platform/registry/profile.h"

namespace {
const QString kSection = QStringLiteral("Image From Disk");
// The entry name of the import's sharpen values and of its LUT list.
const QString kSharpenName = QStringLiteral("ImportFromDisk");

// Load and Save meet only through the entry names, so a name changed in one must be changed in the
// other, or the option comes back as its fallback.
QString Text(const char* entry) { return GetProfileString(kSection, QString::fromLatin1(entry)); }
int Int(const char* entry, int fallback) { return int(GetProfileInt(kSection, QString::fromLatin1(entry), fallback)); }
void Put(const char* entry, const QString& value) { WriteProfileString(kSection, QString::fromLatin1(entry), value); }
void Put(const char* entry, int value) { WriteProfileInt(kSection, QString::fromLatin1(entry), value); }
} // namespace

CImagesFromDiskSettings& GetImagesFromDiskSettings()
{
    // Made on the first call and shared by the setup dialog and the loader; it holds the header's
    // initial values until Load is called.
    static CImagesFromDiskSettings settings;
    return settings;
}

// The fallbacks repeat the initial values in the header, so a first run without stored entries
// behaves like a fresh object; change both together.
void CImagesFromDiskSettings::Load()
{
    Path = Text("Path");
    FilenamePre = Text("FilenamePre");
    FilenameWidth = Int("FilenameWidth", 1);
    FilenamePost = Text("FilenamePost");
    FilenameExt = Text("FilenameExt");
    Rotate = Int("Rotate", 0);
    // The value is used as an index into four rotations, so a stored 7 or -1 becomes 0.
    if (Rotate < 0 || Rotate > 3)
        Rotate = 0;
    FlipHorizontal = Int("FlipHorizontal", 0) != 0;
    FlipVertical = Int("FlipVertical", 0) != 0;
    LUT = Text("LUT");
    // Emptied first, so that the curves of an earlier Load are gone before the stored list is
    // read.
    luts.Clear();
    LoadLUTs(kSharpenName, luts);
    LoadSharpenValues(kSharpenName, sharpen);
    Reference = Int("Reference", 1) != 0;
    KeepPath = Int("KeepPath", 1) != 0;
    Order = Int("Order", Numeric);
}

void CImagesFromDiskSettings::Save() const
{
    // An empty text would remove the entry; that reads back empty as well.
    Put("Path", Path);
    Put("FilenamePre", FilenamePre);
    Put("FilenameWidth", FilenameWidth);
    Put("FilenamePost", FilenamePost);
    Put("FilenameExt", FilenameExt);
    Put("Rotate", Rotate);
    // The switches are written as 1 or 0; Load takes any value other than 0 as on.
    Put("FlipHorizontal", FlipHorizontal ? 1 : 0);
    Put("FlipVertical", FlipVertical ? 1 : 0);
    Put("LUT", LUT);
    SaveLUTs(kSharpenName, luts);
    SaveSharpenValues(kSharpenName, sharpen);
    Put("Reference", Reference ? 1 : 0);
    Put("KeepPath", KeepPath ? 1 : 0);
    Put("Order", Order);
}
