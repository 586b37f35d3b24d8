#include "document/mergecontext.h"

#include "platform/registry/profile.h"

#include <stdexcept>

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
    return CTypedObjectID(object.type, (*map)[object.key]);
}

namespace {

int ReadChoice(const QString& entry, int defaultValue, int last)
{
    // The profile hands back an unsigned number; a negative stored value is out of range too.
    const int value = static_cast<int>(GetProfileInt(kMergeSettingsSection, entry, defaultValue));
    return value >= 0 && value <= last ? value : 0;
}

bool ReadFlag(const QString& entry) { return GetProfileInt(kMergeSettingsSection, entry, 0) != 0; }

} // namespace

MergeSettings MergeSettings::Read()
{
    MergeSettings s;
    s.different = ReadChoice(QStringLiteral("Different"), 2, 3);
    s.primaryImage = ReadChoice(QStringLiteral("PrimaryImage"), 0, 2);
    s.order = ReadChoice(QStringLiteral("Order"), 0, 3);
    s.useOrderSet = ReadFlag(QStringLiteral("UseOrderSet"));
    s.importOffer = ReadFlag(QStringLiteral("ImportOffer"));
    s.importAspectRatios = ReadFlag(QStringLiteral("ImportAspectRatios"));
    s.matchImageKeys = ReadFlag(QStringLiteral("MatchImageKeys"));
    s.importOfferSeason = GetProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferSeason"));
    s.importOfferWorkspace = GetProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferWorkspace"));
    s.importOfferAccount = GetProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferAccount"));
    return s;
}

void MergeSettings::Write() const
{
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("Different"), different);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("PrimaryImage"), primaryImage);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("Order"), order);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("UseOrderSet"), useOrderSet ? 1 : 0);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("ImportOffer"), importOffer ? 1 : 0);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("ImportAspectRatios"), importAspectRatios ? 1 : 0);
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("MatchImageKeys"), matchImageKeys ? 1 : 0);
    WriteProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferSeason"), importOfferSeason);
    WriteProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferWorkspace"), importOfferWorkspace);
    WriteProfileString(kMergeSettingsSection, QStringLiteral("ImportOfferAccount"), importOfferAccount);
}
