// The details import settings and their profile form.
#include "document/subjectimportoptions.h"

#include "platform/registry/profile.h"

namespace {

// Keeps the import settings in one shared object and moves them between it and this profile
// section. Loading takes the object's present values as defaults and resets mode numbers that are
// out of range; saving writes the object back. Small helpers split a column into three values and
// a map into numbered entries with a count. The value names are all that ties loading to saving,
// so a renamed value has to change on both sides. The two field functions at the end touch only
// the shared object, so their changes reach the profile with the next SaveSubjectImportOptions.
const QString kSection = QStringLiteral("Details Import");

// The value passed in is the default, returned when the profile has no such entry.
int ReadInt(const QString& section, const char* name, int value)
{
    return int(GetProfileInt(section, QLatin1String(name), value));
}

// Any number other than 0 reads as true.
bool ReadBool(const char* name, bool value) { return ReadInt(kSection, name, value ? 1 : 0) != 0; }

void WritePart(const QString& section, const QString& name, std::int32_t value)
{
    // A part that is 0 is not kept: a missing value reads as 0.
    if (value == 0)
        WriteProfileString(section, name, QString());
    else
        WriteProfileInt(section, name, value);
}

// Each part falls back to the same part of value on its own. A column named "FieldKey" is read
// from FieldKey_From, FieldKey_To and FieldKey_No.
ImportColumn ReadColumn(const QString& section, const QString& name, const ImportColumn& value)
{
    ImportColumn c;
    c.From = std::int32_t(GetProfileInt(section, name + QStringLiteral("_From"), value.From));
    c.To = std::int32_t(GetProfileInt(section, name + QStringLiteral("_To"), value.To));
    c.No = std::int32_t(GetProfileInt(section, name + QStringLiteral("_No"), value.No));
    return c;
}

void WriteColumn(const QString& section, const QString& name, const ImportColumn& c)
{
    WritePart(section, name + QStringLiteral("_From"), c.From);
    WritePart(section, name + QStringLiteral("_To"), c.To);
    WritePart(section, name + QStringLiteral("_No"), c.No);
}

// Each map has a section of its own: "IDs" gives Details Import\FieldMapItem\IDs.
QString MapSection(const char* which) { return kSection + QStringLiteral("\\FieldMapItem\\") + QLatin1String(which); }

// Only adds to the map, so the caller empties it first. makeKey turns the stored text into the
// map's key type and form.
template <typename Map, typename MakeKey> void ReadMap(const char* which, Map& map, MakeKey makeKey)
{
    const QString section = MapSection(which);
    const int count = ReadInt(section, "Count", 0);
    // Entries are numbered from 1, as WriteMap writes them; a count of 0 or less reads nothing.
    for (int i = 1; i <= count; ++i) {
        const QString key = GetProfileString(section, QStringLiteral("Key%1").arg(i));
        // When two stored keys give the same map key, the later entry replaces the earlier.
        map[makeKey(key)] = ReadColumn(section, QStringLiteral("Field%1").arg(i), ImportColumn());
    }
}

template <typename Map> void WriteMap(const char* which, const Map& map)
{
    const QString section = MapSection(which);
    // The former count must be read before the new one overwrites it, as it tells how many old
    // entries may need blanking.
    const int old = ReadInt(section, "Count", 0);
    int i = 0;
    for (const auto& entry : map) {
        ++i;
        WriteProfileString(section, QStringLiteral("Key%1").arg(i), QString(entry.first));
        WriteColumn(section, QStringLiteral("Field%1").arg(i), entry.second);
    }
    WriteProfileInt(section, QStringLiteral("Count"), i);
    // Blanks what a longer map left behind. With 5 entries before and 3 now, entries 4 and 5 get
    // an empty key and a default column.
    for (int j = i + 1; j <= old; ++j) {
        WriteProfileString(section, QStringLiteral("Key%1").arg(j), QString());
        WriteColumn(section, QStringLiteral("Field%1").arg(j), ImportColumn());
    }
}

// Every column member with its value name, in the table's order.
template <typename F> void ForEachColumn(SubjectImportOptions& o, F f)
{
    f("FieldKey", o.FieldKey);
    f("FieldImage", o.FieldImage);
}

// The columns handled after the match settings. Loading and saving both walk this list, so a
// column added here is covered by both under one name.
template <typename F> void ForEachLaterColumn(SubjectImportOptions& o, F f)
{
    f("FieldItem", o.FieldItem);
    f("FieldFolder", o.FieldFolder);
    f("FieldFolder2", o.FieldFolder2);
    f("FieldFamily", o.FieldFamily);
    f("FieldLabel", o.FieldLabel);
}

} // namespace

// Callers share this one object by reference, so a change made through it is seen by all of them
// at once.
SubjectImportOptions& TheSubjectImportOptions()
{
    static SubjectImportOptions options;
    return options;
}

void LoadSubjectImportOptions()
{
    SubjectImportOptions& o = TheSubjectImportOptions();
    // The present path is the default, so a profile without the value leaves it as it is; the
    // settings below work the same way.
    o.Path = GetProfileString(kSection, QStringLiteral("Path"), o.Path);
    o.FileType = ReadInt(kSection, "FileType", o.FileType);
    // A stored number may be anything, so one outside 0 to 1 falls back to 0: both 2 and -1 become
    // 0.
    if (o.FileType < 0 || o.FileType > 1)
        o.FileType = 0;
    o.FieldDelimitedTab = ReadBool("FieldDelimitedTab", o.FieldDelimitedTab);
    // The character is stored as its UTF-16 code number, a comma as 44, so that a tab or other
    // control character survives as well.
    o.FieldDelimiter = QChar(ushort(ReadInt(kSection, "FieldDelimiter", o.FieldDelimiter.unicode())));
    o.FieldLineBreak = QChar(ushort(ReadInt(kSection, "FieldLineBreak", o.FieldLineBreak.unicode())));
    o.SkipFirstLine = ReadBool("SkipFirstLine", o.SkipFirstLine);
    // Passes the column as its own default and stores the result back into it.
    auto column = [](const char* name, ImportColumn& c) { c = ReadColumn(kSection, QLatin1String(name), c); };
    ForEachColumn(o, column);
    // Without the clearing, fields mapped in memory but absent from the profile would outlive a
    // reload.
    o.FieldMapIDs.clear();
    o.FieldMapNames.clear();
    ReadMap("IDs", o.FieldMapIDs, [](const QString& key) { return CObjectID(key); });
    // Names are keyed in upper case, the form in which GetImportColumnForField and
    // SetImportColumnForField look them up.
    ReadMap("Names", o.FieldMapNames, [](const QString& key) { return key.toUpper(); });
    o.MatchBy = ReadInt(kSection, "MatchBy", o.MatchBy);
    if (o.MatchBy < 0 || o.MatchBy > 1)
        o.MatchBy = 0;
    o.MatchImage = ReadInt(kSection, "MatchImage", o.MatchImage);
    if (o.MatchImage < 0 || o.MatchImage > 3)
        o.MatchImage = 0;
    o.Different = ReadInt(kSection, "Different", o.Different);
    if (o.Different < 0 || o.Different > 3)
        o.Different = 0;
    ForEachLaterColumn(o, column);
    o.ImportPose = ReadBool("ImportPose", o.ImportPose);
    column("FieldPose", o.FieldPose);
    o.ImportPrimary = ReadBool("ImportPrimary", o.ImportPrimary);
    column("FieldPrimary", o.FieldPrimary);
    o.ImportCropping = ReadBool("ImportCropping", o.ImportCropping);
    column("FieldCropping", o.FieldCropping);
    o.ImportCorrections = ReadBool("ImportCorrections", o.ImportCorrections);
    column("FieldCorrections", o.FieldCorrections);
    o.ImportMask = ReadBool("ImportMask", o.ImportMask);
    column("FieldMask", o.FieldMask);
    o.ImportBackground = ReadBool("ImportBackground", o.ImportBackground);
    column("FieldBackground", o.FieldBackground);
    o.ImportChromakey = ReadBool("ImportChromakey", o.ImportChromakey);
    column("FieldChromakey", o.FieldChromakey);
    o.ImportChromaProtect = ReadBool("ImportChromaProtect", o.ImportChromaProtect);
    column("FieldChromaProtect", o.FieldChromaProtect);
    // Read as a number, not a flag: ReadBool would turn a stored 2 into true.
    o.ImportOrder = ReadInt(kSection, "ImportOrder", o.ImportOrder);
    column("FieldOrder", o.FieldOrder);
    column("FieldQueueLayout", o.FieldQueueLayout);
    column("FieldQueuePlate", o.FieldQueuePlate);
    column("FieldQueuePose", o.FieldQueuePose);
    column("FieldQueueCopies", o.FieldQueueCopies);
    o.ImportRetouch = ReadBool("ImportRetouch", o.ImportRetouch);
    column("FieldRetouch", o.FieldRetouch);
    o.ItemMatchImage = ReadBool("ItemMatchImage", o.ItemMatchImage);
    o.ItemUniqueField = GetProfileString(kSection, QStringLiteral("ItemUniqueField"), o.ItemUniqueField);
}

void SaveSubjectImportOptions()
{
    SubjectImportOptions& o = TheSubjectImportOptions();
    // These three helpers write what ReadBool, ReadInt and ReadColumn read back, a flag as 1 or 0.
    auto flag = [](const char* name, bool value) { WriteProfileInt(kSection, QLatin1String(name), value ? 1 : 0); };
    auto number = [](const char* name, int value) { WriteProfileInt(kSection, QLatin1String(name), value); };
    auto column = [](const char* name, ImportColumn& c) { WriteColumn(kSection, QLatin1String(name), c); };
    WriteProfileString(kSection, QStringLiteral("Path"), o.Path);
    number("FileType", o.FileType);
    flag("FieldDelimitedTab", o.FieldDelimitedTab);
    number("FieldDelimiter", o.FieldDelimiter.unicode());
    flag("SkipFirstLine", o.SkipFirstLine);
    ForEachColumn(o, column);
    // Shrinking maps are handled inside WriteMap, so the sections need no clearing beforehand.
    WriteMap("IDs", o.FieldMapIDs);
    WriteMap("Names", o.FieldMapNames);
    number("MatchBy", o.MatchBy);
    number("MatchImage", o.MatchImage);
    number("Different", o.Different);
    ForEachLaterColumn(o, column);
    flag("ImportPose", o.ImportPose);
    column("FieldPose", o.FieldPose);
    flag("ImportPrimary", o.ImportPrimary);
    column("FieldPrimary", o.FieldPrimary);
    flag("ImportCropping", o.ImportCropping);
    column("FieldCropping", o.FieldCropping);
    flag("ImportCorrections", o.ImportCorrections);
    column("FieldCorrections", o.FieldCorrections);
    flag("ImportMask", o.ImportMask);
    column("FieldMask", o.FieldMask);
    flag("ImportBackground", o.ImportBackground);
    column("FieldBackground", o.FieldBackground);
    flag("ImportChromakey", o.ImportChromakey);
    column("FieldChromakey", o.FieldChromakey);
    flag("ImportChromaProtect", o.ImportChromaProtect);
    column("FieldChromaProtect", o.FieldChromaProtect);
    // Keeps the whole number, matching the ReadInt on loading.
    number("ImportOrder", o.ImportOrder);
    column("FieldOrder", o.FieldOrder);
    column("FieldQueueLayout", o.FieldQueueLayout);
    column("FieldQueuePlate", o.FieldQueuePlate);
    column("FieldQueuePose", o.FieldQueuePose);
    column("FieldQueueCopies", o.FieldQueueCopies);
    flag("ImportRetouch", o.ImportRetouch);
    column("FieldRetouch", o.FieldRetouch);
    flag("ItemMatchImage", o.ItemMatchImage);
    WriteProfileString(kSection, QStringLiteral("ItemUniqueField"), o.ItemUniqueField);
}

// Letter case does not matter, and a field without a mapping gives a default column. The result is
// a copy, so changing it does not change the mapping.
ImportColumn GetImportColumnForField(const QString& name)
{
    const auto& map = TheSubjectImportOptions().FieldMapNames;
    const auto it = map.find(name.toUpper());
    return it == map.end() ? ImportColumn() : it->second;
}

void SetImportColumnForField(const QString& name, const ImportColumn& column)
{
    // A zero column means no mapping, so it removes the entry instead of being stored; erasing a
    // name that has none does nothing.
    auto& map = TheSubjectImportOptions().FieldMapNames;
    if (column.IsZero())
        map.erase(name.toUpper());
    else
        map[name.toUpper()] = column;
}
