// The details-from-images settings in memory and in the profile.
#include "views/import/detailsfromimagessettings.h"

#include "document/detailssectionname.h"
#include "model/objectid.h"
#include "platform/registry/profile.h"

#include <map>

namespace {

// Keeps one settings record per object kind in a map that lives as long as the program. Loading
// fills the map from the profile for subjects, families and folders, the setup dialog replaces
// single records, and saving writes back whatever the map holds. Readers get copies, so a change
// takes effect only through the setter. Loading has to come before the first change, because it
// overwrites the records of all three kinds.
std::map<int, DetailsFromImagesSettings>& SettingsMap()
{
    static std::map<int, DetailsFromImagesSettings> settings;
    return settings;
}

// What a kind starts from before anything is stored for it.
DetailsFromImagesSettings KindDefaults(int kind)
{
    // The struct itself starts with both association choices on, so they are set here for each
    // kind: subjects get neither, folders only the association, families both.
    DetailsFromImagesSettings settings;
    settings.associateItems = kind == OT_FAMILY || kind == OT_FOLDER;
    settings.nameFromAssociated = kind == OT_FAMILY;
    return settings;
}

} // namespace

DetailsFromImagesSettings GetDetailsFromImagesSettings(int kind)
{
    const auto it = SettingsMap().find(kind);
    // A kind not in the map gets the plain struct defaults, not those of KindDefaults: for
    // subjects associateItems then reads true, while after loading from an empty profile it reads
    // false.
    return it == SettingsMap().end() ? DetailsFromImagesSettings() : it->second;
}

void SetDetailsFromImagesSettings(int kind, const DetailsFromImagesSettings& settings)
{
    SettingsMap()[kind] = settings;
}

QString DetailsFromImagesSectionName(int kind) { return DetailsSectionName(QStringLiteral("Details Populate"), kind); }

void LoadDetailsFromImagesSettings()
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
        const QString section = DetailsFromImagesSectionName(kind);
        const DetailsFromImagesSettings d = KindDefaults(kind);
        // Flags are stored as numbers, and any value but 0 reads as on. The fallback applies when
        // the profile has no such value.
        const auto flag = [&](const char* name, bool fallback) {
            return GetProfileInt(section, QString::fromLatin1(name), fallback ? 1 : 0) != 0;
        };
        DetailsFromImagesSettings s;
        s.useImageNo = flag("UseImageNo", d.useImageNo);
        s.imageNoField = GetProfileString(section, QStringLiteral("ImageNoField"), d.imageNoField);
        s.useImageTag = flag("UseImageTag", d.useImageTag);
        s.imageTagField = GetProfileString(section, QStringLiteral("ImageTagField"), d.imageTagField);
        s.useImageFilename = flag("UseImageFilename", d.useImageFilename);
        s.imageFilenameField = GetProfileString(section, QStringLiteral("ImageFilenameField"), d.imageFilenameField);
        s.matchFaces = flag("MatchFaces", d.matchFaces);
        s.matchFacesExisting = flag("MatchFacesExisting", d.matchFacesExisting);
        s.associateItems = flag("AssociateItems", d.associateItems);
        s.nameFromAssociated = flag("NameFromAssociated", d.nameFromAssociated);
        SetDetailsFromImagesSettings(kind, s);
    }
}

void SaveDetailsFromImagesSettings()
{
    // Covers only kinds that were loaded or set; for any other kind the profile is left as it is.
    for (const auto& entry : SettingsMap()) {
        const QString section = DetailsFromImagesSectionName(entry.first);
        // Without a section name there is no place to write to, so such a kind is passed over.
        if (section.isEmpty())
            continue;
        const DetailsFromImagesSettings& s = entry.second;
        WriteProfileInt(section, QStringLiteral("UseImageNo"), s.useImageNo ? 1 : 0);
        WriteProfileString(section, QStringLiteral("ImageNoField"), s.imageNoField);
        WriteProfileInt(section, QStringLiteral("UseImageTag"), s.useImageTag ? 1 : 0);
        WriteProfileString(section, QStringLiteral("ImageTagField"), s.imageTagField);
        WriteProfileInt(section, QStringLiteral("UseImageFilename"), s.useImageFilename ? 1 : 0);
        WriteProfileString(section, QStringLiteral("ImageFilenameField"), s.imageFilenameField);
        WriteProfileInt(section, QStringLiteral("MatchFaces"), s.matchFaces ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("MatchFacesExisting"), s.matchFacesExisting ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("AssociateItems"), s.associateItems ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("NameFromAssociated"), s.nameFromAssociated ? 1 : 0);
    }
}
