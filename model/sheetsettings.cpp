// The item sheet settings record and the sheet defaults.
#include "model/sheetsettings.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"

#include <QByteArray>

using namespace recordio;

namespace {

const QString kSection = QStringLiteral("Sheet Defaults");

// The two-bit fields of the schema's low byte; 3 is no value.
std::int32_t TwoBits(WORD schema, int shift)
{
    const std::int32_t value = (schema >> shift) & 3;
    return value == 3 ? 0 : value;
}

// Reads one value of the section into the live record. A short or unknown record ends the read
// with what it got; any other failure puts the built-in value back.
template <typename Read, typename Reset> void LoadValue(const QString& entry, Read read, Reset reset)
{
    QByteArray data;
    if (!GetProfileBinary(kSection, entry, &data) || data.isEmpty())
        return;
    try {
        ArchiveMemory ar(data.data(), std::uint32_t(data.size()));
        read(ar);
    } catch (const Archive::BadSchema&) {
    } catch (const Archive::EndOfFile&) {
    } catch (...) {
        reset();
    }
}

template <typename Write> void SaveValue(const QString& entry, Write write)
{
    ArchiveMemory ar(4000);
    try {
        write(ar);
    } catch (...) {
        // What was written so far is stored; its reader stops where it ends.
    }
    WriteProfileBinary(kSection, entry, QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())));
}

} // namespace

CSheetSettings::CSheetSettings()
{
    keys[0].type = Subject;
}

Archive& ReadArchiveSheetSettings(Archive& ar, CSheetSettings& s)
{
    const WORD schema = ar.ReadSchema();
    const WORD major = Major(schema);
    if (major != 1 && major != 2)
        throw Archive::BadSchema("sheetsettings", 30);
    s.WhatImages = TwoBits(schema, 0);
    s.PageBreak = TwoBits(schema, 4);
    s.FilterOrdered = (schema & 0x80) != 0;
    s.FilterOrderedValue = (schema & 0x08) != 0;
    if (major == 1)
        s.FilterOrder.clear();
    ReadArchiveObjectsSort(ar, s);
    s.UnmatchedWhat = ReadInt32(ar);
    s.UnmatchedGetCopy = ReadByte(ar) != 0;
    if (major == 2)
        ar.ReadString(s.FilterOrder);
    return ar;
}

Archive& WriteArchiveSheetSettings(Archive& ar, const CSheetSettings& s)
{
    WORD schema = s.FilterOrder.isEmpty() ? 0x0100 : 0x0200;
    schema |= WORD(s.WhatImages & 3) | WORD((s.PageBreak & 3) << 4);
    if (s.FilterOrdered)
        schema |= s.FilterOrderedValue ? 0x88 : 0x80;
    ar.WriteSchema(schema);
    WriteArchiveObjectsSort(ar, s);
    WriteInt32(ar, s.UnmatchedWhat);
    WriteByte(ar, s.UnmatchedGetCopy ? 1 : 0);
    if (!s.FilterOrder.isEmpty())
        ar.WriteString(s.FilterOrder);
    return ar;
}

CSheetDefaults& GetSheetDefaults()
{
    static CSheetDefaults defaults;
    return defaults;
}

void LoadSheetDefaults()
{
    CSheetDefaults& d = GetSheetDefaults();
    LoadValue(
        QStringLiteral("Settings"), [&d](Archive& ar) { ReadArchiveSheetSettings(ar, d.Settings); },
        [&d] { d.Settings = CSheetSettings(); });
    LoadValue(
        QStringLiteral("Designs"), [&d](Archive& ar) { ReadArchiveSheetDesign(ar, d.Design); },
        [&d] { d.Design = CSheetDesign(); });
    LoadValue(
        QStringLiteral("Arrange"),
        [&d](Archive& ar) {
            const std::int32_t count = ReadListCount(ar);
            for (std::int32_t i = 0; i < count; ++i) {
                CObjectID item;
                ReadArchiveObjectID(ar, item);
                CSheetArrangement arrangement;
                ReadArchiveSheetArrangement(ar, arrangement);
                // A name met again replaces the arrangement read before.
                d.Arrangements[item] = arrangement;
            }
        },
        [&d] { d.Arrangements.clear(); });
}

void SaveSheetDefaults()
{
    const CSheetDefaults& d = GetSheetDefaults();
    SaveValue(QStringLiteral("Settings"), [&d](Archive& ar) { WriteArchiveSheetSettings(ar, d.Settings); });
    SaveValue(QStringLiteral("Designs"), [&d](Archive& ar) { WriteArchiveSheetDesign(ar, d.Design); });
    SaveValue(QStringLiteral("Arrange"), [&d](Archive& ar) {
        WriteInt32(ar, std::int32_t(d.Arrangements.size()));
        for (const auto& entry : d.Arrangements) {
            WriteArchiveObjectID(ar, entry.first);
            WriteArchiveSheetArrangement(ar, entry.second);
        }
    });
}
