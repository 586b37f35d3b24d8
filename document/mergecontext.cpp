/*
 * Translates typed object ids through a merge's tables and keeps the program's one set of merge
 * settings. The settings pass through small helpers that share one profile section; Load and Save
 * must use the same entry names, or a saved value is not found again.
 */
#include "document/mergecontext.h"

#include "platform/registry/profile.h"

#include <stdexcept>

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be local to this source.
const QString kMergeSettingsSection = QStringLiteral("File Merge");

CTypedObjectID MergeContext::mapped(const CTypedObjectID& object)
{
    ObjectIDMap<CObjectID>* map = nullptr;
    switch (object.type) {
    case 1: map = &folderMap; break;
    case 2: map = &subjectMap; break;
    case 4: map = &familyMap; break;
    case 5: map = &kind5Map; break;
    case 6: map = &imageMap; break;
    case 7: map = &customerMap; break;
    case 9: map = &preOrderSetMap; break;
    default: throw std::invalid_argument("Invalid object type in merge data::mapped()");
    }
    // The type is kept and only the key translated, so an object no topic copied comes back with
    // its type and an empty key.
    return CTypedObjectID(object.type, (*map)[object.key]);
}

namespace {

// The current value stands in only for a missing entry. With current 2 and last 3, a stored 7
// gives 0, not 2.
int ReadMergeChoice(const char* entry, int current, int last)
{
    // The profile hands back an unsigned number; a negative stored value is out of range too.
    const int value = static_cast<int>(GetProfileInt(kMergeSettingsSection, QLatin1String(entry), current));
    return value >= 0 && value <= last ? value : 0;
}

bool ReadMergeFlag(const char* entry, bool current)
{
    // Any non-zero stored number reads as true.
    return GetProfileInt(kMergeSettingsSection, QLatin1String(entry), current ? 1 : 0) != 0;
}

QString ReadMergeText(const char* entry, const QString& current)
{
    return GetProfileString(kMergeSettingsSection, QLatin1String(entry), current);
}

void WriteMergeInt(const char* entry, int value) { WriteProfileInt(kMergeSettingsSection, QLatin1String(entry), value); }

void WriteMergeText(const char* entry, const QString& value)
{
    WriteProfileString(kMergeSettingsSection, QLatin1String(entry), value);
}

} // namespace

FileMergeSettings& GetFileMergeSettings()
{
    // Created at the first call with the header's defaults, which hold until Load runs; every
    // caller changes the same object.
    static FileMergeSettings settings;
    return settings;
}

void FileMergeSettings::Load()
{
    // The last argument is the highest valid choice, so it must grow when a mode gains a value, or
    // the new choice is saved but read back as 0.
    primaryImageMode = ReadMergeChoice("PrimaryImage", primaryImageMode, 2);
    detailsMode = ReadMergeChoice("Different", detailsMode, 3);
    ordersMode = ReadMergeChoice("Order", ordersMode, 3);
    useOrderSet = ReadMergeFlag("UseOrderSet", useOrderSet);
    importOffer = ReadMergeFlag("ImportOffer", importOffer);
    importOfferSeason = ReadMergeText("ImportOfferSeason", importOfferSeason);
    importOfferWorkspace = ReadMergeText("ImportOfferWorkspace", importOfferWorkspace);
    importOfferAccount = ReadMergeText("ImportOfferAccount", importOfferAccount);
    importAspectRatios = ReadMergeFlag("ImportAspectRatios", importAspectRatios);
    matchImageKeys = ReadMergeFlag("MatchImageKeys", matchImageKeys);
    // A run starts without a set name of its own.
    orderSetName.clear();
}

void FileMergeSettings::Save() const
{
    WriteMergeInt("PrimaryImage", primaryImageMode);
    WriteMergeInt("Different", detailsMode);
    WriteMergeInt("Order", ordersMode);
    // Flags are stored as 1 or 0, the form ReadMergeFlag turns back into a bool.
    WriteMergeInt("UseOrderSet", useOrderSet ? 1 : 0);
    WriteMergeInt("ImportOffer", importOffer ? 1 : 0);
    WriteMergeText("ImportOfferSeason", importOfferSeason);
    WriteMergeText("ImportOfferWorkspace", importOfferWorkspace);
    WriteMergeText("ImportOfferAccount", importOfferAccount);
    WriteMergeInt("ImportAspectRatios", importAspectRatios ? 1 : 0);
    WriteMergeInt("MatchImageKeys", matchImageKeys ? 1 : 0);
}
