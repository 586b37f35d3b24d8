// The composite record's two job-file layouts and its fingerprint.
#include "model/compositerecord.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/base64.h"
#include "core/md5.h"
#include "model/recorddigest.h"
#include "core/randomkey.h"
#include "model/recordio.h"

#include <QSet>

namespace {

using namespace recordio;

// The highest schema of the single-version layout; anything above it belongs to the multi-version
// one.
constexpr WORD kSingleLast = 0x0600;

// A version as the multi-version layout stores it, after its key slot.
void ReadVersionEntry(Archive& ar, WORD schema, CCompositeVersion& v)
{
    // The fields carry no tags or lengths, so this order must match WriteVersionEntry exactly; one
    // field out of place shifts everything after it. Newer fields come after the older ones, which
    // leaves the common start the same for all three schemas.
    ar.ReadString(v.Code);
    ar.ReadString(v.Description);
    ar.ReadString(v.MainChoice.Pose);
    ar.ReadString(v.SecondChoice.Pose);
    v.ExcludeOnline = ReadByte(ar) != 0;
    ReadArchiveCompositeDesigns(ar, v.Designs);
    // The value is stored as a signed 16-bit number and the casts keep its bits: 0x8001 is written
    // as -32767 and comes back as 0x8001.
    v.RowOptions = WORD(ReadInt16(ar));
    v.OverlapX = ReadDouble(ar);
    v.OverlapY = ReadDouble(ar);
    ReadArchiveItemsSort(ar, v.Sort);
    // Fields the schema lacks are not assigned, so the caller passes a newly made version.
    if (schema >= 0x0800) {
        ar.ReadString(v.MainChoice.View);
        ar.ReadString(v.SecondChoice.View);
    }
    if (schema >= 0x0900) {
        ar.ReadString(v.TopRow.Pose);
        ar.ReadString(v.TopRow.View);
        ar.ReadString(v.TopRow.Group);
        ar.ReadString(v.BottomRow.Pose);
        ar.ReadString(v.BottomRow.View);
        ar.ReadString(v.BottomRow.Group);
    }
}

void WriteVersionEntry(Archive& ar, WORD schema, const CCompositeVersion& v)
{
    ar.WriteString(v.Code);
    ar.WriteString(v.Description);
    ar.WriteString(v.MainChoice.Pose);
    ar.WriteString(v.SecondChoice.Pose);
    WriteByte(ar, v.ExcludeOnline ? 1 : 0);
    WriteArchiveCompositeDesigns(ar, v.Designs);
    WriteInt16(ar, std::int16_t(v.RowOptions));
    WriteDouble(ar, v.OverlapX);
    WriteDouble(ar, v.OverlapY);
    WriteArchiveItemsSort(ar, v.Sort);
    // The schema is chosen once for the whole record. If one version has a view, the others write
    // empty strings here.
    if (schema >= 0x0800) {
        ar.WriteString(v.MainChoice.View);
        ar.WriteString(v.SecondChoice.View);
    }
    if (schema >= 0x0900) {
        ar.WriteString(v.TopRow.Pose);
        ar.WriteString(v.TopRow.View);
        ar.WriteString(v.TopRow.Group);
        ar.WriteString(v.BottomRow.Pose);
        ar.WriteString(v.BottomRow.View);
        ar.WriteString(v.BottomRow.Group);
    }
}

// The details values travel in the default entry's key slot as base64 of their record.
QString DetailsSlot(const CDetailsValues& values)
{
    if (values.IsEmpty())
        return QString();
    ArchiveMemory mem(4000);
    WriteArchiveDetailsValues(mem, values);
    const QByteArray bytes(reinterpret_cast<const char*>(mem.Buffer()), int(mem.Length()));
    // Base64 is pure ASCII, so the binary record passes through the string field and Latin-1
    // unchanged.
    return QString::fromLatin1(bytes.toBase64());
}

void ReadDetailsSlot(const QString& slot, CDetailsValues& values)
{
    if (slot.isEmpty())
        return;
    QByteArray bytes = QByteArray::fromBase64(slot.toLatin1());
    ArchiveMemory mem(bytes.data(), std::uint32_t(bytes.size()));
    // A slot that does not hold a whole details record is a damaged file, not a newer one.
    try {
        ReadArchiveDetailsValues(mem, values);
    } catch (const Archive::Exception&) {
        // All archive exceptions, a bad schema inside the slot included, are turned into
        // EndOfFile.
        throw Archive::EndOfFile("composite", 251);
    }
    // Bytes left over mean that the slot held more than one complete details record, which counts
    // as damage as well.
    if (mem.Remaining() != 0)
        throw Archive::EndOfFile("composite", 251);
}

bool HasViews(const CCompositeVersion& v)
{
    return !v.MainChoice.View.isEmpty() || !v.SecondChoice.View.isEmpty();
}

bool NeedsMultiLayout(const CCompositeRecord& r)
{
    // These are the values WriteSingle has no field for, so a single one that is set forces the
    // multi-version layout. Key and SubType are missing from the test because both layouts store
    // them. A new field that the single layout cannot hold has to be added here, or it is lost on
    // writing.
    const CCompositeVersion& d = r.Versions.Default();
    return r.Versions.GetCount() != 0 || HasViews(d) || d.TopRow.IsSet() || d.BottomRow.IsSet() || !d.Code.isEmpty()
        || !d.Description.isEmpty() || d.ExcludeOnline || r.OnlineOffer != 0;
}

void ReadSingle(Archive& ar, WORD schema, CCompositeRecord& r)
{
    r.Versions.Clear();
    CCompositeVersion& d = r.Versions.Default();
    ar.ReadString(r.Description);
    ReadArchiveCompositeItems(ar, r.Objects);
    ReadArchiveItemsSort(ar, d.Sort);
    ReadArchiveCompositeDesigns(ar, d.Designs);
    r.Number = ReadInt32(ar);
    d.RowOptions = WORD(ReadInt16(ar));
    ReadArchiveDetailsValues(ar, r.DetailsValues);
    // The fields a lower schema lacks are emptied first, so a record that is read into again does
    // not keep the previous contents. Schema 0x0300 reads the key and the main pose, and leaves
    // overlaps, second pose and subtype at zero or empty.
    r.Key.clear();
    if (schema >= 0x0200)
        ar.ReadString(r.Key);
    d.MainChoice.Pose.clear();
    if (schema >= 0x0300)
        ar.ReadString(d.MainChoice.Pose);
    d.OverlapX = d.OverlapY = 0;
    if (schema >= 0x0400) {
        d.OverlapX = ReadDouble(ar);
        d.OverlapY = ReadDouble(ar);
    }
    d.SecondChoice.Pose.clear();
    if (schema >= 0x0500)
        ar.ReadString(d.SecondChoice.Pose);
    r.SubType.clear();
    if (schema >= 0x0600)
        ar.ReadString(r.SubType);
    // WriteSingle is used only when the offer is 0, so 0 is the value that was saved.
    r.OnlineOffer = 0;
}

void WriteSingle(Archive& ar, const CCompositeRecord& r)
{
    const CCompositeVersion& d = r.Versions.Default();
    WORD schema = 0x0100;
    // The test runs from the newest field to the oldest, because a schema includes all fields of
    // the lower ones. A record with a subtype and no key gets 0x0600 and writes the empty key too;
    // testing the key first would give 0x0200 and lose the subtype.
    if (!r.SubType.isEmpty())
        schema = 0x0600;
    else if (!d.SecondChoice.Pose.isEmpty())
        schema = 0x0500;
    else if (d.RowOptions & CCompositeVersion::GroupType)
        schema = 0x0400;
    else if (!d.MainChoice.Pose.isEmpty())
        schema = 0x0300;
    else if (!r.Key.isEmpty())
        schema = 0x0200;
    // Overlaps live only from 0x0400; keep them when set without the group type.
    if (schema < 0x0400 && (d.OverlapX != 0 || d.OverlapY != 0))
        schema = 0x0400;
    ar.WriteSchema(schema);
    ar.WriteString(r.Description);
    WriteArchiveCompositeItems(ar, r.Objects);
    WriteArchiveItemsSort(ar, d.Sort);
    WriteArchiveCompositeDesigns(ar, d.Designs);
    WriteInt32(ar, r.Number);
    WriteInt16(ar, std::int16_t(d.RowOptions));
    WriteArchiveDetailsValues(ar, r.DetailsValues);
    if (schema >= 0x0200)
        ar.WriteString(r.Key);
    if (schema >= 0x0300)
        ar.WriteString(d.MainChoice.Pose);
    if (schema >= 0x0400) {
        WriteDouble(ar, d.OverlapX);
        WriteDouble(ar, d.OverlapY);
    }
    if (schema >= 0x0500)
        ar.WriteString(d.SecondChoice.Pose);
    if (schema >= 0x0600)
        ar.WriteString(r.SubType);
}

void ReadMulti(Archive& ar, WORD schema, CCompositeRecord& r)
{
    ar.ReadString(r.Key);
    r.Number = ReadInt32(ar);
    ar.ReadString(r.Description);
    ar.ReadString(r.SubType);
    // The count leaves out the default version, which is stored ahead of the others.
    const std::int32_t count = ReadInt32(ar);
    if (count < 0)
        throw Archive::BadSchema("composite", 251);
    r.Versions.Clear();
    QSet<QString> seen;
    // The <= takes in the default entry: a count of 2 means three entries, with entry 0 as the
    // default.
    for (std::int32_t i = 0; i <= count; ++i) {
        // In entry 0 this number is the online offer. In the others WriteMulti puts 0, and the
        // value read is dropped.
        const std::int32_t reserved = ReadInt32(ar);
        QString slot;
        ar.ReadString(slot);
        CCompositeVersion version;
        ReadVersionEntry(ar, schema, version);
        if (i == 0) {
            r.OnlineOffer = reserved;
            ReadDetailsSlot(slot, r.DetailsValues);
            r.Versions.Default() = version;
            continue;
        }
        QString key = slot;
        // An empty or repeated key gets a random one, drawn again until it is unused. Two entries
        // stored as "A" therefore both survive, where Set under the same key would have to serve
        // both.
        while (key.isEmpty() || seen.contains(key))
            key = MakeRandomKey();
        seen.insert(key);
        r.Versions.Set(key, version);
    }
    // The items follow the versions here, while the single layout has them right after the
    // description.
    ReadArchiveCompositeItems(ar, r.Objects);
}

void WriteMulti(Archive& ar, const CCompositeRecord& r)
{
    const CCompositeVersions& versions = r.Versions;
    WORD schema = 0x0700;
    // Row images need the highest schema, which stores the views as well, so views are looked for
    // only when no row image is set.
    if (versions.AnyRowImages(versions.Keys(), versions.Default().TopRow.IsSet() || versions.Default().BottomRow.IsSet())) {
        schema = 0x0900;
    } else {
        bool views = HasViews(versions.Default());
        // One version with a view is enough to raise the schema for all of them.
        for (const QString& key : versions.Keys())
            views = views || HasViews(versions.Get(key));
        if (views)
            schema = 0x0800;
    }
    ar.WriteSchema(schema);
    ar.WriteString(r.Key);
    WriteInt32(ar, r.Number);
    ar.WriteString(r.Description);
    ar.WriteString(r.SubType);
    WriteInt32(ar, versions.GetCount());
    // From here the default version is written in the same shape as the keyed ones: a number, a
    // string slot, then the version's fields. ReadMulti relies on this to read them all in one
    // loop.
    WriteInt32(ar, r.OnlineOffer);
    ar.WriteString(DetailsSlot(r.DetailsValues));
    WriteVersionEntry(ar, schema, versions.Default());
    for (const QString& key : versions.Keys()) {
        WriteInt32(ar, 0);
        ar.WriteString(key);
        WriteVersionEntry(ar, schema, versions.Get(key));
    }
    WriteArchiveCompositeItems(ar, r.Objects);
}

// The digest's pieces, with the composite's rows and versions.
struct Digest : RecordDigest {
    void Row(const CCompositeRowImages& row)
    {
        if (row.Pose.isEmpty() && row.View.isEmpty() && row.Group.isEmpty() && row.Use == 0) {
            // The marker keeps the two rows apart: a set top row with an unset bottom row gives a
            // different sequence from the reverse.
            Byte('-');
            return;
        }
        Byte('=');
        Text(row.Pose);
        Text(row.View);
        Text(row.Group);
    }
    // The order and form of the pieces are part of the result, so adding, dropping or moving one
    // changes the digest of composites that did not change themselves.
    void Version(const CCompositeVersion& v)
    {
        TextComma(v.Code);
        TextComma(v.Description);
        TextComma(v.MainChoice.Pose);
        TextComma(v.SecondChoice.Pose);
        TextComma(v.MainChoice.View);
        TextComma(v.SecondChoice.View);
        for (const CObjectsSort::Key& key : v.Sort.keys) {
            I32(key.type);
            I32(key.by);
            Text(key.field);
            Byte(key.ascending ? 1 : 0);
        }
        I32(v.Sort.UnmatchedWhat);
        Byte(v.Sort.UnmatchedGetCopy ? 1 : 0);
        I32(v.Designs.BoardPlace);
        TextComma(v.Designs.PageLayout.Text());
        TextComma(v.Designs.BlockLayout.Text());
        TextComma(v.Designs.MainBlockLayout.Text());
        TextComma(v.Designs.BoardLayout.Text());
        I32(std::int32_t(v.Designs.Flags));
        Text(v.Designs.PageReSize);
        I16(std::int16_t(v.RowOptions));
        // Overlaps count only with the group type. Without that flag a new OverlapX leaves the
        // digest the same.
        if (v.RowOptions & CCompositeVersion::GroupType) {
            Byte('=');
            F64(v.OverlapX);
            F64(v.OverlapY);
        } else {
            Byte('-');
        }
        Row(v.TopRow);
        Row(v.BottomRow);
    }
};

} // namespace

Archive& ReadArchiveCompositeItems(Archive& ar, CItemsSet& objects)
{
    // The set sits behind a schema of its own, checked apart from the record's.
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("compositeitems", 41);
    return ReadArchiveItemsSet(ar, objects);
}

Archive& WriteArchiveCompositeItems(Archive& ar, const CItemsSet& objects)
{
    ar.WriteSchema(0x0100);
    return WriteArchiveItemsSet(ar, objects);
}

Archive& ReadArchiveCompositeRecord(Archive& ar, CCompositeRecord& record)
{
    const WORD schema = ar.ReadSchema();
    // The comparison is signed, so a schema from 0x8000 up is negative and goes to the second
    // branch, where the unsigned test refuses it. 0x0601 takes the first branch and is refused
    // there, since only three exact values pass.
    if (std::int16_t(schema) > std::int16_t(kSingleLast)) {
        if (schema != 0x0700 && schema != 0x0800 && schema != 0x0900)
            throw Archive::BadSchema("composite", 251);
        ReadMulti(ar, schema, record);
    } else {
        // The single layout accepts whole versions only: 0x0150 fails on its low byte.
        if ((schema & 0x00FF) != 0 || schema < 0x0100 || schema > kSingleLast)
            throw Archive::BadSchema("composite", 203);
        ReadSingle(ar, schema, record);
    }
    return ar;
}

Archive& WriteArchiveCompositeRecord(Archive& ar, const CCompositeRecord& record)
{
    if (NeedsMultiLayout(record))
        WriteMulti(ar, record);
    else
        WriteSingle(ar, record);
    return ar;
}

QString CCompositeRecord::GetDigest() const
{
    Digest d;
    d.TextComma(Key);
    d.TextComma(SubType);
    // Only the pieces added here count. A change to the record's Number, Description or
    // OnlineOffer, or to the name of a version's key that keeps the order, gives the same digest.
    d.I32(Versions.GetCount());
    d.Version(Versions.Default());
    for (const QString& key : Versions.Keys())
        d.Version(Versions.Get(key));
    d.Objects(Objects);
    return d.Result();
}
