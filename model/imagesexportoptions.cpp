// The images export settings in the profile.
#include "model/imagesexportoptions.h"

#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

#include <iterator>

namespace {

// Holds the images export settings in one shared object and moves them between its members and the
// profile. Load reads each entry with a fallback for a missing one, and replaces a folder mode,
// file type or bit depth it does not know. Save writes the members back under the same keys.
// Settings kept per object kind live in maps keyed by the kind, and their profile keys get a
// suffix from the kind table. The constructor does not read the profile, so Load has to run before
// the values reflect it and before Save.
const QString kSection = QStringLiteral("Image Export");
// The export's own tone-curve list (entry of "LUTs") and sharpening ("Sharpen\ImageExport").
// Earlier versions kept both under the hot source's "ImportFromHot", where the export, saved
// last at exit, left its own values: a profile without the export's entries is read from there.
const QString kExportEntry = QStringLiteral("ImageExport");
const QString kEarlierEntry = QStringLiteral("ImportFromHot");

// The profile and fileType hold the code, not the position in this table. The first entry also
// serves GetExportFileType as its fallback, so moving it changes what a bad index returns.
const ExportFileType kFileTypes[] = {
    {"JPEG (JPG)", 10, "jpg"},   {"PNG (PNG)", 75, "png"},           {"TIFF (TIF)", 3, "tif"}, {"TARGA (TGA)", 4, "tga"},
    {"Windows bitmap (BMP)", 6, "bmp"}, {"PCX (PCX)", 1, "pcx"}, {"MacPict (PCT)", 56, "pct"},
};

// The kinds the per-kind settings hold, with the suffix of their profile keys.
const std::pair<int, const char*> kKinds[] = {{OT_SUBJECT, ""}, {OT_FAMILY, "Family"}, {OT_FOLDER, "Folder"}};

// "Field" with "Family" gives "FieldFamily"; the subject's empty suffix leaves the plain "Field".
QString Key(const char* base, const char* suffix)
{
    return QString::fromLatin1(base) + QString::fromLatin1(suffix);
}

// The member's present value is handed over as the default. On a first Load that is the initial
// value from the class; on a later one it is whatever the member holds by then.
int ReadInt(const char* key, int current)
{
    return int(GetProfileInt(kSection, QString::fromLatin1(key), current));
}

bool ReadBool(const char* key, bool current)
{
    return ReadInt(key, current ? 1 : 0) != 0;
}

// A text kept as a value even when empty (the profile's own writer removes empty values).
void WriteText(const QString& key, const QString& value)
{
    if (!value.isEmpty()) {
        WriteProfileString(kSection, key, value);
        return;
    }
    // Writes the empty value straight to the registry key of the section, since removing it would
    // bring back a default such as "@imagefilename" at the next Load. If the key cannot be opened,
    // nothing is written and no error is reported.
    RegistryKey section(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + kSection, RegistryKey::Mode::Create);
    if (section.isValid())
        section.writeString(key, QString());
}

} // namespace

CImagesExportOptions& CImagesExportOptions::Get()
{
    static CImagesExportOptions options;
    return options;
}

// Takes a table position, not a code: 3 gives TARGA, although 3 is the code of TIFF. Positions
// outside the table, such as -1 or 7, give the JPEG entry.
const ExportFileType& CImagesExportOptions::GetExportFileType(int index)
{
    return kFileTypes[index >= 0 && index < FileTypeCount() ? index : 0];
}

int CImagesExportOptions::FileTypeCount()
{
    return int(std::size(kFileTypes));
}

// Gives each kind an entry of 0, which Load then passes on as the default. The text maps stay
// empty until Load fills them.
CImagesExportOptions::CImagesExportOptions()
{
    for (const auto& kind : kKinds)
        originalFileName[kind.first] = 0;
}

void CImagesExportOptions::Load()
{
    path = GetProfileString(kSection, QStringLiteral("Path"));
    // The path must be read first, as it is the fallback here. Save removes this entry when both
    // are equal.
    editedPath = GetProfileString(kSection, QStringLiteral("PathEdit"), path);
    folderMode = ReadInt("Folder", folderMode);
    if (folderMode < 0 || folderMode > 3)
        folderMode = 0;
    fileNameWidth = ReadInt("FilenameWidth", fileNameWidth);
    // For a family the kind is 4 and the suffix "Family", so fileNameTemplate[4] comes from
    // "FilenameTextFamily".
    for (const auto& kind : kKinds) {
        const int k = kind.first;
        field[k] = GetProfileString(kSection, Key("Field", kind.second));
        originalFileName[k] = int(GetProfileInt(kSection, Key("OriginalFilename", kind.second), originalFileName[k]));
        fileNamePrefix[k] = GetProfileString(kSection, Key("FilenamePre", kind.second));
        fileNameSuffix[k] = GetProfileString(kSection, Key("FilenamePost", kind.second));
        fileNameTemplate[k] = GetProfileString(kSection, Key("FilenameText", kind.second), QStringLiteral("@imagefilename"));
        legacyFileNameTemplate[k] =
            GetProfileString(kSection, Key("LegacyFilenameText", kind.second), QStringLiteral("@historicalindex @name"));
        legacyFolderTemplate[k] = GetProfileString(kSection, Key("LegacyFolderText", kind.second));
    }
    // Read independently of the type below: nothing here makes the extension agree with the one in
    // kFileTypes.
    fileExtension = GetProfileString(kSection, QStringLiteral("FilenameExt"), QStringLiteral("jpg"));
    fileType = ReadInt("Type", fileType);
    // A code that is not in the table, such as 2, becomes 10, the JPEG entry.
    bool known = false;
    for (const ExportFileType& type : kFileTypes)
        known = known || type.code == fileType;
    if (!known)
        fileType = 10;
    bits = ReadInt("Bits", bits);
    if (bits != 8 && bits != 24)
        bits = 24;
    sameSize = ReadBool("SameSize", sameSize);
    width = ReadInt("SizeX", width);
    height = ReadInt("SizeY", height);
    resolution = ReadInt("DPI", resolution);
    // This id is not checked against the list loaded next, so it may name a curve that the list
    // does not hold.
    lutName = GetProfileString(kSection, QStringLiteral("LUT"));
    // Load can run more than once on the shared object; clearing keeps curves of an earlier run
    // out of the list.
    luts.Clear();
    QByteArray stored;
    // The bytes read into stored are not used; only the result counts, as it tells whether the
    // export has its own entry.
    LoadLUTs(GetProfileBinary(QStringLiteral("LUTs"), kExportEntry, &stored) ? kExportEntry : kEarlierEntry, luts);
    // Decided separately from the curves, so one of the two may come from the earlier entry and
    // the other from the export's own.
    LoadSharpenValues(HasSharpenValues(kExportEntry) ? kExportEntry : kEarlierEntry, sharpen);
    doSelected = ReadBool("DoSelected", doSelected);
    doFiltered = ReadBool("DoFiltered", doFiltered);
    doOff = ReadBool("DoOff", doOff);
    useTransparency = ReadBool("TransparencyUse", useTransparency);
    transparencyColour = ReadInt("TransparencyColor", transparencyColour);
    copyOriginals = ReadBool("CopyOriginals", copyOriginals);
    useDrafts = ReadBool("UseDrafts", useDrafts);
    withMask = ReadBool("WithMask", withMask);
    withBackground = ReadBool("WithBackground", withBackground);
    folderFilter = ReadInt("FolderFilter", folderFilter);
    folderPoses = GetProfileString(kSection, QStringLiteral("FolderPoses"));
    legacyImages = ReadBool("LegacyImages", legacyImages);
    legacyImagesOneOnly = ReadBool("LegacyImagesOneOnly", legacyImagesOneOnly);
}

void CImagesExportOptions::Save() const
{
    const auto writeInt = [](const char* key, int value) { WriteProfileInt(kSection, QString::fromLatin1(key), value); };
    const auto writeText = &WriteText;
    writeText(QStringLiteral("Path"), path);
    // Equal to the path: removed, so that the next load falls back to the path.
    WriteProfileString(kSection, QStringLiteral("PathEdit"), editedPath == path ? QString() : editedPath);
    writeInt("Folder", folderMode);
    writeInt("FilenameWidth", fileNameWidth);
    for (const auto& kind : kKinds) {
        const int k = kind.first;
        const auto text = [&](const std::map<int, QString>& map) {
            // Looks the kind up without inserting, as the maps are const here. A kind without an
            // entry is written as an empty text, which Load then reads back as empty instead of
            // using its default.
            const auto found = map.find(k);
            return found == map.end() ? QString() : found->second;
        };
        writeText(Key("Field", kind.second), text(field));
        const auto original = originalFileName.find(k);
        WriteProfileInt(kSection, Key("OriginalFilename", kind.second), original == originalFileName.end() ? 0 : original->second);
        writeText(Key("FilenamePre", kind.second), text(fileNamePrefix));
        writeText(Key("FilenamePost", kind.second), text(fileNameSuffix));
        writeText(Key("FilenameText", kind.second), text(fileNameTemplate));
        writeText(Key("LegacyFilenameText", kind.second), text(legacyFileNameTemplate));
        writeText(Key("LegacyFolderText", kind.second), text(legacyFolderTemplate));
    }
    // Each key has to be spelled as in Load, or the setting falls back to its default there.
    writeText(QStringLiteral("FilenameExt"), fileExtension);
    // Type and depth are written as they are; Load is the place that replaces unknown values.
    writeInt("Type", fileType);
    writeInt("Bits", bits);
    writeInt("SameSize", sameSize ? 1 : 0);
    writeInt("SizeX", width);
    writeInt("SizeY", height);
    writeInt("DPI", resolution);
    writeText(QStringLiteral("LUT"), lutName);
    // Curves and sharpening go under the export's own entry; the earlier one is only read, by
    // Load.
    SaveLUTs(kExportEntry, luts);
    SaveSharpenValues(kExportEntry, sharpen);
    writeInt("DoSelected", doSelected ? 1 : 0);
    writeInt("DoFiltered", doFiltered ? 1 : 0);
    writeInt("DoOff", doOff ? 1 : 0);
    writeInt("TransparencyUse", useTransparency ? 1 : 0);
    writeInt("TransparencyColor", transparencyColour);
    writeInt("CopyOriginals", copyOriginals ? 1 : 0);
    writeInt("UseDrafts", useDrafts ? 1 : 0);
    writeInt("WithMask", withMask ? 1 : 0);
    writeInt("WithBackground", withBackground ? 1 : 0);
    writeInt("FolderFilter", folderFilter);
    writeText(QStringLiteral("FolderPoses"), folderPoses);
    writeInt("LegacyImages", legacyImages ? 1 : 0);
    writeInt("LegacyImagesOneOnly", legacyImagesOneOnly ? 1 : 0);
}
