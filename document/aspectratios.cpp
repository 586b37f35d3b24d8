// The aspect-ratio settings record, the program's default settings in the profile and the head
// guide's display style.
#include "document/aspectratios.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"

#include <algorithm>

using namespace recordio;

namespace {

// Reads and writes the aspect-ratio record and keeps one copy of the default settings in memory
// for the whole program. GetDefaultAspectRatios fills that copy through LoadAspectRatios on first
// use, SetDefaultAspectRatios replaces and stores it, and ResetDefaultAspectRatios clears it. The
// profile value passes through an in-memory archive in both directions; reader and writer must
// keep the same field order, because the record carries no field names. The head guide's style and
// the dialog runner are further statics, independent of the defaults.
const QString kSection = QStringLiteral("General");
const QString kEntry = QStringLiteral("AspectRatios");
const QString kHeadGuideSection = QStringLiteral("Head Guide");

// loaded means that the profile has been asked, not that it held a readable value.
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
    // One list serves all default-constructed settings, so m_list is not null from the start and
    // List() can dereference it without a test.
    static const QSharedPointer<const AspectRatioList> empty(new AspectRatioList);
    return empty;
}

AspectRatio DefaultEntry(const char* description, std::int32_t width, std::int32_t height, std::uint32_t color)
{
    AspectRatio entry;
    entry.description = QString::fromLatin1(description);
    entry.width = width;
    entry.height = height;
    entry.color = color;
    return entry;
}

AspectRatiosDialogRunner& DialogRunner()
{
    static AspectRatiosDialogRunner runner = nullptr;
    return runner;
}

} // namespace

AspectRatios::AspectRatios() : m_list(EmptyList()) {}

void AspectRatios::SetList(const AspectRatioList& list)
{
    // A new list is made instead of changing the old one, so other settings that share the old
    // list keep their entries.
    m_list = QSharedPointer<const AspectRatioList>(new AspectRatioList(list));
}

bool AspectRatios::operator==(const AspectRatios& o) const
{
    // Copies that still share a list are equal without comparing entries; otherwise the entries
    // are compared one by one.
    return (m_list == o.m_list || *m_list == *o.m_list) && trim == o.trim && headGuide == o.headGuide;
}

Archive& ReadArchiveAspectRatios(Archive& ar, AspectRatios& settings)
{
    // The schema is checked before settings is touched; the reset comes only after a known major.
    const WORD major = Major(ar.ReadSchema());
    if (major < 1 || major > 3)
        throw Archive::BadSchema("aspectratios", 222);
    // An older record leaves the trim and the head guide at their defaults.
    settings = AspectRatios();
    AspectRatioList list;
    try {
        // A zero or negative count reads as an empty list. A count of 1,000,000 with 180 bytes
        // left reserves min(1000000, 10, 1024) = 10 places.
        const std::int32_t count = ReadInt32(ar);
        // Room only for what the record can hold (each entry takes at least 18 bytes), so a damaged
        // count makes no large list; the entries are read until the record ends.
        if (count > 0)
            list.reserve(int(std::min<std::uint64_t>({std::uint64_t(count), ar.Remaining() / 18, 1024})));
        for (std::int32_t i = 0; i < count; ++i) {
            if (Major(ar.ReadSchema()) != 1)
                throw Archive::BadSchema("aspectratios", 56);
            AspectRatio entry;
            ReadArchiveObjectID(ar, entry.key);
            ar.ReadString(entry.description);
            entry.width = ReadInt32(ar);
            entry.height = ReadInt32(ar);
            entry.color = std::uint32_t(ReadInt32(ar));
            entry.on = ReadByte(ar) != 0;
            list.append(entry);
        }
        // The list is stored before the trim and the guide are read, so damage in those later
        // parts does not cost the entries.
        settings.SetList(list);
        // The parts build on each other: major 3 carries the trim as well as the guide.
        if (major >= 2) {
            if (Major(ar.ReadSchema()) != 1)
                throw Archive::BadSchema("aspectratios", 290);
            settings.trim.IsOn = ReadByte(ar) != 0;
            settings.trim.X = ReadInt32(ar);
            settings.trim.Y = ReadInt32(ar);
        }
        if (major >= 3) {
            if (Major(ar.ReadSchema()) != 1)
                throw Archive::BadSchema("aspectratios", 307);
            HeadGuide& guide = settings.headGuide;
            guide.IsOn = ReadByte(ar) != 0;
            guide.Center = ReadFloat(ar);
            guide.Top = ReadFloat(ar);
            guide.Bottom = ReadFloat(ar);
            guide.X = ReadInt32(ar);
            guide.Y = ReadInt32(ar);
        }
    } catch (...) {
        // The profile reader keeps what was read before the damage.
        settings.SetList(list);
        // Passed on so that LoadAspectRatios can answer false; the entry being read at the damage
        // was not appended yet.
        throw;
    }
    return ar;
}

Archive& WriteArchiveAspectRatios(Archive& ar, const AspectRatios& settings)
{
    // The guide is tested first because 0x0300 also writes the trim, even a default one. With the
    // trim on at 4:5 and an untouched guide the record is 0x0200.
    const WORD schema = !settings.GuidesAreDefault() ? 0x0300 : !settings.TrimIsDefault() ? 0x0200 : 0x0100;
    ar.WriteSchema(schema);
    const AspectRatioList& list = settings.List();
    WriteInt32(ar, std::int32_t(list.size()));
    for (const AspectRatio& entry : list) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, entry.key);
        ar.WriteString(entry.description);
        WriteInt32(ar, entry.width);
        WriteInt32(ar, entry.height);
        WriteInt32(ar, std::int32_t(entry.color));
        WriteByte(ar, entry.on ? 1 : 0);
    }
    if (schema >= 0x0200) {
        ar.WriteSchema(0x0100);
        WriteByte(ar, settings.trim.IsOn ? 1 : 0);
        WriteInt32(ar, settings.trim.X);
        WriteInt32(ar, settings.trim.Y);
    }
    if (schema >= 0x0300) {
        const HeadGuide& guide = settings.headGuide;
        ar.WriteSchema(0x0100);
        WriteByte(ar, guide.IsOn ? 1 : 0);
        WriteFloat(ar, guide.Center);
        WriteFloat(ar, guide.Top);
        WriteFloat(ar, guide.Bottom);
        WriteInt32(ar, guide.X);
        WriteInt32(ar, guide.Y);
    }
    return ar;
}

bool LoadAspectRatios(AspectRatios& settings)
{
    QByteArray data;
    if (!GetProfileBinary(kSection, kEntry, &data) || data.isEmpty()) {
        // The entries are added behind those settings already holds, in a copy, so the shared
        // empty list stays empty. Trim and head guide are not changed here.
        AspectRatioList list = settings.List();
        list << DefaultEntry("4:5", 4, 5, 0x000000FF) << DefaultEntry("5:7", 5, 7, 0x0000FFFF)
             << DefaultEntry("2:3", 2, 3, 0x0040FF00);
        settings.SetList(list);
        return true;
    }
    try {
        ArchiveMemory ar(data.data(), std::uint32_t(data.size()));
        ReadArchiveAspectRatios(ar, settings);
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveAspectRatios(const AspectRatios& settings)
{
    QByteArray bytes;
    try {
        ArchiveMemory ar(4000);
        WriteArchiveAspectRatios(ar, settings);
        // The byte array takes its own copy, since the archive's buffer is gone once the block
        // ends.
        bytes = QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
    } catch (...) {
        // A value not written completely must not replace the stored one.
        return false;
    }
    return WriteProfileBinary(kSection, kEntry, bytes);
}

const AspectRatios& GetDefaultAspectRatios()
{
    DefaultSettings& defaults = Defaults();
    if (!defaults.loaded) {
        // Loaded into a local first: a damaged record leaves its partial entries there, and they
        // do not become the defaults.
        AspectRatios loaded;
        if (LoadAspectRatios(loaded))
            defaults.settings = loaded;
        // Set after a failed load too, so a damaged value is not read again at each call.
        defaults.loaded = true;
    }
    // The reference is to the shared copy, so a later set or reset changes what the caller sees
    // through it.
    return defaults.settings;
}

bool SetDefaultAspectRatios(const AspectRatios& settings)
{
    DefaultSettings& defaults = Defaults();
    // The copy in memory changes even when the write below fails, so the program goes on with the
    // new settings. Marking it loaded keeps the next get from replacing it with the stored value.
    defaults.settings = settings;
    defaults.loaded = true;
    return SaveAspectRatios(settings);
}

void ResetDefaultAspectRatios()
{
    Defaults() = DefaultSettings();
}

QSize FindMostElongatedAspectRatio(const AspectRatios& settings, const QSize& size, bool enabledOnly)
{
    bool found = false;
    std::int32_t longSide = 0;
    std::int32_t shortSide = 0;
    for (const AspectRatio& entry : settings.List()) {
        if (enabledOnly && !entry.on)
            continue;
        const std::int32_t l = std::max(entry.width, entry.height);
        const std::int32_t s = std::min(entry.width, entry.height);
        // The first entry is taken without a division, as both sides are still 0. For 4:5, 5:7 and
        // 2:3 the ratios are 1.25, 1.4 and 1.5, so 2:3 wins: a 600 x 400 size gives 3 x 2, a
        // square one 2 x 3.
        if (!found || double(l) / double(s) > double(longSide) / double(shortSide)) {
            found = true;
            longSide = l;
            shortSide = s;
        }
    }
    if (!found)
        return size;
    return size.width() > size.height() ? QSize(longSide, shortSide) : QSize(shortSide, longSide);
}

void SetAspectRatiosDialogRunner(AspectRatiosDialogRunner runner)
{
    DialogRunner() = runner;
}

bool RunAspectRatiosDialog(AspectRatios& settings, QWidget* parent)
{
    AspectRatiosDialogRunner runner = DialogRunner();
    return runner && runner(settings, parent);
}

HeadGuideStyle& GetHeadGuideStyle()
{
    // Callers edit this one object through the reference; the profile sees an edit only at
    // SaveHeadGuideSettings.
    static HeadGuideStyle style;
    return style;
}

void LoadHeadGuideSettings()
{
    HeadGuideStyle& s = GetHeadGuideStyle();
    s.LineType = int(GetProfileInt(kHeadGuideSection, QStringLiteral("LineType"), s.LineType));
    s.LineColor = GetProfileInt(kHeadGuideSection, QStringLiteral("LineColor"), int(s.LineColor));
    s.FadeOn = GetProfileInt(kHeadGuideSection, QStringLiteral("FadeOn"), s.FadeOn ? 1 : 0) != 0;
    s.FadeAmount = int(GetProfileInt(kHeadGuideSection, QStringLiteral("FadeAmount"), s.FadeAmount));
}

void SaveHeadGuideSettings()
{
    const HeadGuideStyle& s = GetHeadGuideStyle();
    WriteProfileInt(kHeadGuideSection, QStringLiteral("LineType"), s.LineType);
    WriteProfileInt(kHeadGuideSection, QStringLiteral("LineColor"), int(s.LineColor));
    WriteProfileInt(kHeadGuideSection, QStringLiteral("FadeOn"), s.FadeOn ? 1 : 0);
    WriteProfileInt(kHeadGuideSection, QStringLiteral("FadeAmount"), s.FadeAmount);
}
