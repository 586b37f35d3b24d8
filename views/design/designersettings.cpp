// The designer settings in the profile section "Designer Settings".
#include "views/design/designersettings.h"

#include "platform/registry/profile.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>

namespace {

// Keeps one program-wide set of designer settings and moves it between memory and a profile
// section. GetDesignerSettings owns the set, LoadDesignerSettings reads the keys into it and
// SaveDesignerSettings writes them all back, so saving without a load first replaces the stored
// values with the defaults. Switches, unit codes and subdivisions are stored as integers, spacings
// and nudge steps as text with one decimal. Stored grid unit codes are one above the enum values,
// which leaves 0 for a value outside the enum.
const QString kDesignerSection = QStringLiteral("Designer Settings");

// The decimal number at the start of the text, 0 when there is none; the profile keeps a
// point whatever the user's locale.
double LeadingDecimal(const QString& text)
{
    // The bytes need a local of their own, because end points into them after the conversion.
    const QByteArray bytes = text.trimmed().toLatin1();
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // An end still at the start means that no number was found. Text after a number is ignored, so
    // "3 cm" gives 3.
    return end == bytes.constData() ? 0.0 : value;
}

bool ReadFlag(const char* key, bool current)
{
    // Any stored number other than 0 counts as set.
    return GetProfileInt(kDesignerSection, QLatin1String(key), current ? 1 : 0) != 0;
}

double ReadNumber(const char* key, const char* fallback)
{
    return LeadingDecimal(GetProfileString(kDesignerSection, QLatin1String(key), QLatin1String(fallback)));
}

void WriteNumber(const char* key, double value)
{
    // Only one decimal survives: 0.04 is written as 0.0 and comes back as 0.
    WriteProfileString(kDesignerSection, QLatin1String(key), QString::asprintf("%.1f", value));
}

} // namespace

DesignerSettings& GetDesignerSettings()
{
    // Built on the first call with the defaults of the struct and kept until the program ends, so
    // references to it stay valid.
    static DesignerSettings settings;
    return settings;
}

void LoadDesignerSettings()
{
    DesignerSettings& s = GetDesignerSettings();
    s.showRulers = ReadFlag("ShowRulers", s.showRulers);
    s.showCutMarks = ReadFlag("ShowCutMarks", s.showCutMarks);
    s.showGrid = ReadFlag("ShowGrid", s.showGrid);
    s.snapToGrid = ReadFlag("SnapToGrid", s.snapToGrid);
    s.itemGridAuto = ReadFlag("GridAbstractAuto", s.itemGridAuto);
    // The current unit is turned into its stored code to serve as the default for a missing key.
    // Only a stored 1 means units; any other number, 0 included, reads as percent.
    const int itemStored = s.itemGridUnits == DesignerSettings::ItemUnits ? 1 : 2;
    s.itemGridUnits = GetProfileInt(kDesignerSection, QStringLiteral("GridAbstractUnits"), itemStored) == 1
                          ? DesignerSettings::ItemUnits
                          : DesignerSettings::ItemPercent;
    // For the decimal settings a missing key gives the literal passed here, not the value in
    // memory.
    s.itemGridSpacing = float(ReadNumber("GridAbstractSpacing", "1"));
    s.itemGridSubdivisions = GetProfileInt(kDesignerSection, QStringLiteral("GridAbstractSubdivisions"), int(s.itemGridSubdivisions));
    s.layoutGridAuto = ReadFlag("GridAbsoluteAuto", s.layoutGridAuto);
    const int layoutStored = s.layoutGridUnits + 1;
    // Stored codes are the enum value plus one: centimetres, 1 in memory, are stored as 2. Inches
    // take 1 and every unknown code, so the field is always a valid enum value after a load.
    switch (GetProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteUnits"), layoutStored)) {
    case 2:
        s.layoutGridUnits = DesignerSettings::LayoutCm;
        break;
    case 3:
        s.layoutGridUnits = DesignerSettings::LayoutPercent;
        break;
    default:
        s.layoutGridUnits = DesignerSettings::LayoutInches;
        break;
    }
    s.layoutGridSpacing = float(ReadNumber("GridAbsoluteSpacing", "1"));
    s.layoutGridSubdivisions = GetProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteSubdivisions"), int(s.layoutGridSubdivisions));
    s.itemNudgeX = ReadNumber("NudgeAbstractX", "0.1");
    s.itemNudgeY = ReadNumber("NudgeAbstractY", "0.1");
    // A missing key clears this flag whatever it held before.
    s.nudgeInUnits = GetProfileInt(kDesignerSection, QStringLiteral("NudgeAbsoluteUnits"), 0) != 0;
    s.layoutNudgeX = ReadNumber("NudgeAbsoluteX", "0.1");
    s.layoutNudgeY = ReadNumber("NudgeAbsoluteY", "0.1");
}

void SaveDesignerSettings()
{
    const DesignerSettings& s = GetDesignerSettings();
    WriteProfileInt(kDesignerSection, QStringLiteral("ShowRulers"), s.showRulers ? 1 : 0);
    WriteProfileInt(kDesignerSection, QStringLiteral("ShowCutMarks"), s.showCutMarks ? 1 : 0);
    WriteProfileInt(kDesignerSection, QStringLiteral("ShowGrid"), s.showGrid ? 1 : 0);
    WriteProfileInt(kDesignerSection, QStringLiteral("SnapToGrid"), s.snapToGrid ? 1 : 0);
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbstractAuto"), s.itemGridAuto ? 1 : 0);
    // A value outside the enum is stored as 0, which the next load reads as percent.
    const int item = s.itemGridUnits == DesignerSettings::ItemUnits ? 1 : s.itemGridUnits == DesignerSettings::ItemPercent ? 2 : 0;
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbstractUnits"), item);
    WriteNumber("GridAbstractSpacing", s.itemGridSpacing);
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbstractSubdivisions"), int(s.itemGridSubdivisions));
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteAuto"), s.layoutGridAuto ? 1 : 0);
    // The range test keeps a stray value from being stored as a code; it becomes 0 and loads as
    // inches.
    const int layout = s.layoutGridUnits >= 0 && s.layoutGridUnits <= 2 ? s.layoutGridUnits + 1 : 0;
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteUnits"), layout);
    WriteNumber("GridAbsoluteSpacing", s.layoutGridSpacing);
    WriteProfileInt(kDesignerSection, QStringLiteral("GridAbsoluteSubdivisions"), int(s.layoutGridSubdivisions));
    WriteNumber("NudgeAbstractX", s.itemNudgeX);
    WriteNumber("NudgeAbstractY", s.itemNudgeY);
    WriteProfileInt(kDesignerSection, QStringLiteral("NudgeAbsoluteUnits"), s.nudgeInUnits ? 1 : 0);
    WriteNumber("NudgeAbsoluteX", s.layoutNudgeX);
    WriteNumber("NudgeAbsoluteY", s.layoutNudgeY);
}
