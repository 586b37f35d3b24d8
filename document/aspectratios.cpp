// The aspect-ratio settings record and the program's default settings in the profile.
#include "document/aspectratios.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"

#include <memory>

using namespace recordio;

namespace {

const QString kSection = QStringLiteral("General");
const QString kEntry = QStringLiteral("AspectRatios");

struct DefaultSettings {
    bool loaded = false;
    AspectRatios settings;
};

DefaultSettings& Defaults()
{
    static DefaultSettings defaults;
    return defaults;
}

const QSharedPointer<const AspectRatioList>& EmptyList()
{
    static const QSharedPointer<const AspectRatioList> empty(new AspectRatioList);
    return empty;
}

} // namespace

AspectRatios::AspectRatios() : m_list(EmptyList()) {}

void AspectRatios::SetList(const AspectRatioList& list)
{
    m_list = QSharedPointer<const AspectRatioList>(new AspectRatioList(list));
}

bool AspectRatios::TrimIsDefault() const
{
    return !trimOn && trimX == 1 && trimY == 1;
}

bool AspectRatios::GuidesAreDefault() const
{
    const AspectRatios fresh;
    return !guidesOn && guideCenter == fresh.guideCenter && guideTop == fresh.guideTop &&
           guideBottom == fresh.guideBottom && guidesX == fresh.guidesX && guidesY == fresh.guidesY;
}

bool AspectRatios::operator==(const AspectRatios& o) const
{
    return (m_list == o.m_list || *m_list == *o.m_list) && trimOn == o.trimOn && trimX == o.trimX &&
           trimY == o.trimY && guidesOn == o.guidesOn && guideCenter == o.guideCenter && guideTop == o.guideTop &&
           guideBottom == o.guideBottom && guidesX == o.guidesX && guidesY == o.guidesY;
}

Archive& ReadArchiveAspectRatios(Archive& ar, AspectRatios& settings)
{
    const WORD major = Major(ar.ReadSchema());
    if (major < 1 || major > 3)
        ARCHIVE_THROW_BADSCHEMA();
    AspectRatios read;
    const std::int32_t count = ReadInt32(ar);
    // Each entry takes at least 18 bytes, so a damaged count cannot make the list allocate.
    if (count < 0 || std::uint64_t(count) * 18 > ar.Remaining())
        throw Archive::EndOfFile(__FILE__, __LINE__);
    AspectRatioList list;
    list.reserve(count);
    for (std::int32_t i = 0; i < count; ++i) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        AspectRatio entry;
        ReadArchiveObjectID(ar, entry.id);
        ar.ReadString(entry.description);
        entry.x = ReadInt32(ar);
        entry.y = ReadInt32(ar);
        entry.color = ReadInt32(ar);
        entry.on = ReadByte(ar);
        list.append(entry);
    }
    read.SetList(list);
    if (major >= 2) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        read.trimOn = ReadByte(ar) != 0;
        read.trimX = ReadInt32(ar);
        read.trimY = ReadInt32(ar);
    }
    if (major >= 3) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        read.guidesOn = ReadByte(ar) != 0;
        read.guideCenter = ReadFloat(ar);
        read.guideTop = ReadFloat(ar);
        read.guideBottom = ReadFloat(ar);
        read.guidesX = ReadInt32(ar);
        read.guidesY = ReadInt32(ar);
    }
    settings = read;
    return ar;
}

Archive& WriteArchiveAspectRatios(Archive& ar, const AspectRatios& settings)
{
    const WORD schema = !settings.GuidesAreDefault() ? 0x0300 : !settings.TrimIsDefault() ? 0x0200 : 0x0100;
    ar.WriteSchema(schema);
    const AspectRatioList& list = settings.List();
    WriteInt32(ar, std::int32_t(list.size()));
    for (const AspectRatio& entry : list) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, entry.id);
        ar.WriteString(entry.description);
        WriteInt32(ar, entry.x);
        WriteInt32(ar, entry.y);
        WriteInt32(ar, entry.color);
        WriteByte(ar, entry.on ? 1 : 0);
    }
    if (schema >= 0x0200) {
        ar.WriteSchema(0x0100);
        WriteByte(ar, settings.trimOn ? 1 : 0);
        WriteInt32(ar, settings.trimX);
        WriteInt32(ar, settings.trimY);
    }
    if (schema >= 0x0300) {
        ar.WriteSchema(0x0100);
        WriteByte(ar, settings.guidesOn ? 1 : 0);
        WriteFloat(ar, settings.guideCenter);
        WriteFloat(ar, settings.guideTop);
        WriteFloat(ar, settings.guideBottom);
        WriteInt32(ar, settings.guidesX);
        WriteInt32(ar, settings.guidesY);
    }
    return ar;
}

bool LoadAspectRatios(AspectRatios& settings)
{
    QByteArray data;
    if (!GetProfileBinary(kSection, kEntry, &data) || data.isEmpty())
        return false;
    try {
        ArchiveMemory ar(data.data(), std::uint32_t(data.size()));
        ReadArchiveAspectRatios(ar, settings);
        return true;
    } catch (const Archive::Exception&) {
        return false;
    }
}

bool SaveAspectRatios(const AspectRatios& settings)
{
    ArchiveMemory ar(4000);
    WriteArchiveAspectRatios(ar, settings);
    return WriteProfileBinary(kSection, kEntry,
                              QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())));
}

const AspectRatios& GetDefaultAspectRatios()
{
    DefaultSettings& defaults = Defaults();
    if (!defaults.loaded) {
        AspectRatios loaded;
        if (LoadAspectRatios(loaded))
            defaults.settings = loaded;
        defaults.loaded = true;
    }
    return defaults.settings;
}

bool SetDefaultAspectRatios(const AspectRatios& settings)
{
    DefaultSettings& defaults = Defaults();
    defaults.settings = settings;
    defaults.loaded = true;
    return SaveAspectRatios(settings);
}

void ResetDefaultAspectRatios()
{
    Defaults() = DefaultSettings();
}
