// Loading and saving the export options, and the run parameters' setters.
#include "exchange/export/exportoptions.h"

#include "document/detailsexport.h"
#include "platform/registry/profile.h"

// Keeps one process-wide set of export options in static members and copies it to and from a
// profile section, one key per plain value. Load and Save must agree on key names and conversions,
// or a saved value will not come back. The UTF-8 choice has no member here and is reached through
// global functions, while the school-field choices go through one table that Load, Save and Reset
// all walk. The CExport setters at the end are independent of these options and keep its two ways
// of naming a subject exclusive.
QString CExportOptions::Path;
int CExportOptions::TypeCategory = -1;
int CExportOptions::TypeIndex = -1;
bool CExportOptions::Greyscale = false;
bool CExportOptions::Larger = false;
// The one flag that starts on. Reset repeats these starting values by hand, so a changed default
// must be changed in both places.
bool CExportOptions::DOSFilenames = true;
int CExportOptions::WhatImages = 0;
QString CExportOptions::ImageView;
bool CExportOptions::TransparencyUse = false;
COLORREF CExportOptions::TransparencyColor = 0;
bool CExportOptions::UseDrafts = false;
QString CExportOptions::LabName, CExportOptions::LabLocation, CExportOptions::LabContactName,
    CExportOptions::LabContactEmail, CExportOptions::LabContactPhone, CExportOptions::LabComment;
CSchoolFieldOption CExportOptions::HomeRoomField, CExportOptions::PeriodField, CExportOptions::TeacherField,
    CExportOptions::TrackField, CExportOptions::DepartmentField, CExportOptions::TitleField;

namespace {

// Tests for null, not for empty: QString() selects "Export", while a non-null empty string is
// passed on as the section name.
QString ExportSection(const QString& section)
{
    return section.isNull() ? QStringLiteral("Export") : section;
}

// Flags are stored as integers, and any non-zero number reads back as true.
bool ReadFlag(const QString& section, const char* name, bool current)
{
    return GetProfileInt(section, QString::fromLatin1(name), current ? 1 : 0) != 0;
}

// The value serves as both default and destination, so a missing key leaves it as it was.
void ReadText(const QString& section, const char* name, QString& value)
{
    value = GetProfileString(section, QString::fromLatin1(name), value);
}

void WriteFlag(const QString& section, const char* name, bool value)
{
    WriteProfileInt(section, QString::fromLatin1(name), value ? 1 : 0);
}

void WriteText(const QString& section, const char* name, const QString& value)
{
    WriteProfileString(section, QString::fromLatin1(name), value);
}

struct SchoolOptionEntry {
    const char* key;
    CSchoolFieldOption* option;
};

// The loops stop at the null key, so new entries must go before the last row. The table is static,
// which keeps the returned pointer valid after the call.
const SchoolOptionEntry* SchoolOptionEntries()
{
    static const SchoolOptionEntry entries[] = {
        {"HomeRoomField", &CExportOptions::HomeRoomField},     {"PeriodField", &CExportOptions::PeriodField},
        {"TeacherField", &CExportOptions::TeacherField},       {"TrackField", &CExportOptions::TrackField},
        {"DepartmentField", &CExportOptions::DepartmentField}, {"TitleField", &CExportOptions::TitleField},
        {nullptr, nullptr},
    };
    return entries;
}

} // namespace

// The leading :: is essential: without it the name would resolve to this member, which would call
// itself without end.
void CExportOptions::SetUtf8TextFiles(bool on)
{
    ::SetUtf8TextFiles(on);
}

bool CExportOptions::Utf8TextFiles()
{
    return GetUtf8TextFiles();
}

// Most keys default to the current member value, so loading over earlier settings merges with
// them. Call Reset first when absent keys should give the program-start values.
void CExportOptions::Load(const QString& sectionName)
{
    const QString s = ExportSection(sectionName);
    ReadText(s, "Path", Path);
    TypeCategory = int(GetProfileInt(s, QStringLiteral("TypeCategory"), TypeCategory));
    TypeIndex = int(GetProfileInt(s, QStringLiteral("TypeIndex"), TypeIndex));
    Greyscale = ReadFlag(s, "Greyscale", Greyscale);
    Larger = ReadFlag(s, "Larger", Larger);
    DOSFilenames = ReadFlag(s, "DOSFilenames", DOSFilenames);
    // An earlier form kept only whether posed images were wanted.
    const int poses = int(GetProfileInt(s, QStringLiteral("Poses"), 0));
    // A stored WhatImages wins over the older key. With only Poses = 3 stored the result is 1;
    // with neither key it is 0, whatever the member held before.
    WhatImages = int(GetProfileInt(s, QStringLiteral("WhatImages"), poses != 0 ? 1 : 0));
    ReadText(s, "ImageView", ImageView);
    TransparencyUse = ReadFlag(s, "TransparencyUse", TransparencyUse);
    TransparencyColor = COLORREF(GetProfileInt(s, QStringLiteral("TransparencyColor"), int(TransparencyColor)));
    UseDrafts = ReadFlag(s, "UseDrafts", UseDrafts);
    ::SetUtf8TextFiles(ReadFlag(s, "Utf8TextFiles", GetUtf8TextFiles()));
    ReadText(s, "LabName", LabName);
    ReadText(s, "LabLocation", LabLocation);
    ReadText(s, "LabContactName", LabContactName);
    ReadText(s, "LabContactEmail", LabContactEmail);
    ReadText(s, "LabContactPhone", LabContactPhone);
    ReadText(s, "LabComment", LabComment);
    // Each table key is a prefix for two entries: "HomeRoomField" is read from "HomeRoomField_On"
    // and "HomeRoomField_Name".
    for (const SchoolOptionEntry* e = SchoolOptionEntries(); e->key; ++e) {
        const QString key = QString::fromLatin1(e->key);
        e->option->On = GetProfileInt(s, key + QStringLiteral("_On"), e->option->On ? 1 : 0) != 0;
        e->option->Name = GetProfileString(s, key + QStringLiteral("_Name"), e->option->Name);
    }
}

void CExportOptions::Save(const QString& sectionName)
{
    const QString s = ExportSection(sectionName);
    WriteText(s, "Path", Path);
    WriteProfileInt(s, QStringLiteral("TypeCategory"), TypeCategory);
    WriteProfileInt(s, QStringLiteral("TypeIndex"), TypeIndex);
    WriteFlag(s, "Greyscale", Greyscale);
    WriteFlag(s, "Larger", Larger);
    WriteFlag(s, "DOSFilenames", DOSFilenames);
    // Blanks the older key. WhatImages is written next and takes precedence in Load, so no choice
    // is lost.
    WriteProfileString(s, QStringLiteral("Poses"), QString());
    WriteProfileInt(s, QStringLiteral("WhatImages"), WhatImages);
    WriteText(s, "ImageView", ImageView);
    WriteFlag(s, "TransparencyUse", TransparencyUse);
    // The cast to int is reversed in Load, and the round trip keeps the colour's bits.
    WriteProfileInt(s, QStringLiteral("TransparencyColor"), int(TransparencyColor));
    WriteFlag(s, "UseDrafts", UseDrafts);
    WriteFlag(s, "Utf8TextFiles", GetUtf8TextFiles());
    WriteText(s, "LabName", LabName);
    WriteText(s, "LabLocation", LabLocation);
    WriteText(s, "LabContactName", LabContactName);
    WriteText(s, "LabContactEmail", LabContactEmail);
    WriteText(s, "LabContactPhone", LabContactPhone);
    WriteText(s, "LabComment", LabComment);
    for (const SchoolOptionEntry* e = SchoolOptionEntries(); e->key; ++e) {
        const QString key = QString::fromLatin1(e->key);
        WriteProfileInt(s, key + QStringLiteral("_On"), e->option->On ? 1 : 0);
        WriteProfileString(s, key + QStringLiteral("_Name"), e->option->Name);
    }
}

// Changes memory only; what the profile holds stays until the next Save. Turning UTF-8 off here
// also reaches the other users of that shared setting.
void CExportOptions::Reset()
{
    Path.clear();
    TypeCategory = TypeIndex = -1;
    Greyscale = Larger = false;
    DOSFilenames = true;
    WhatImages = 0;
    ImageView.clear();
    TransparencyUse = false;
    TransparencyColor = 0;
    UseDrafts = false;
    ::SetUtf8TextFiles(false);
    LabName.clear();
    LabLocation.clear();
    LabContactName.clear();
    LabContactEmail.clear();
    LabContactPhone.clear();
    LabComment.clear();
    for (const SchoolOptionEntry* e = SchoolOptionEntries(); e->key; ++e)
        *e->option = CSchoolFieldOption();
}

// NameMode stays -1 until one of the two name setters runs.
CExport::CExport(const DocumentPtr& document) : Document(document) {}

CExport::~CExport() = default;

// Selects mode 0 and drops any whole-name field, so the last name setter called decides.
void CExport::SetNameFields(const QString& last, const QString& first)
{
    LastNameField = last;
    FirstNameField = first;
    WholeNameField.clear();
    NameMode = 0;
}

// The counterpart, mode 1: after SetNameFields("L", "F") and then this call with "W", only "W"
// remains.
void CExport::SetWholeNameField(const QString& field)
{
    WholeNameField = field;
    LastNameField.clear();
    FirstNameField.clear();
    NameMode = 1;
}
