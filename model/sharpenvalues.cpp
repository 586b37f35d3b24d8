// The sharpening record.
#include "model/sharpenvalues.h"

#include "core/archive.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"

using namespace recordio;

namespace {

const BYTE kMarker = 0x2A;

QString SectionOf(const QString& section)
{
    return QStringLiteral("Sharpen\\") + section;
}

} // namespace

void LoadSharpenValues(const QString& section, CSharpenValues& values)
{
    const QString name = SectionOf(section);
    values.on = GetProfileInt(name, QStringLiteral("On"), 0) != 0;
    const int kernel = int(GetProfileInt(name, QStringLiteral("Kernel"), 3));
    values.kernel = std::int16_t(kernel == 3 || kernel == 5 || kernel == 7 ? kernel : 3);
    values.strength = std::int16_t(int(GetProfileInt(name, QStringLiteral("Strength"), 50)));
}

bool HasSharpenValues(const QString& section)
{
    const RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + SectionOf(section));
    return key.isValid() &&
           (key.hasValue(QStringLiteral("On")) || key.hasValue(QStringLiteral("Kernel")) || key.hasValue(QStringLiteral("Strength")));
}

void SaveSharpenValues(const QString& section, const CSharpenValues& values)
{
    const QString name = SectionOf(section);
    WriteProfileInt(name, QStringLiteral("On"), values.on ? 1 : 0);
    WriteProfileInt(name, QStringLiteral("Kernel"), values.kernel);
    WriteProfileInt(name, QStringLiteral("Strength"), values.strength);
}

Archive& ReadArchiveSharpenValues(Archive& ar, CSharpenValues& values)
{
    if (ReadByte(ar) != kMarker)
        throw Archive::BadSchema("sharpenvalues", 56);
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("sharpenvalues", 59);
    values.on = ReadByte(ar) != 0;
    values.kernel = ReadInt16(ar);
    values.strength = ReadInt16(ar);
    return ar;
}

Archive& WriteArchiveSharpenValues(Archive& ar, const CSharpenValues& values)
{
    WriteByte(ar, kMarker);
    ar.WriteSchema(0x0100);
    WriteByte(ar, values.on ? 1 : 0);
    WriteInt16(ar, values.kernel);
    WriteInt16(ar, values.strength);
    return ar;
}
