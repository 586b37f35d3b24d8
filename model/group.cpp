// One group page of a job: key, texts, images, versions, row names, copies and details values.
#include "model/group.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

std::int32_t CGroupRecord::AddVersion(const CGroupVersion& version)
{
    const std::int32_t n = lastVersion + 1;
    versions[n] = version;
    versionOrder.append(n);
    lastVersion = n;
    return n;
}

CGroupVersion CGroupRecord::GetVersion(std::int32_t n) const
{
    if (n == 0)
        return defaultVersion;
    auto it = versions.find(n);
    return it == versions.end() ? CGroupVersion() : it->second;
}

CGroupVersion CGroupRecord::GetVersionAt(int position) const
{
    if (position < 0 || position >= versionOrder.size())
        return CGroupVersion();
    auto it = versions.find(versionOrder[position]);
    return it == versions.end() ? CGroupVersion() : it->second;
}

std::int32_t CGroupRecord::FindVersionByCode(const QString& code) const
{
    if (code.isEmpty())
        return 0;
    for (std::int32_t n : versionOrder) {
        auto it = versions.find(n);
        if (it != versions.end() && QString::compare(it->second.Code, code, Qt::CaseInsensitive) == 0)
            return n;
    }
    return 0;
}

CGroupVersion CGroupRecord::GetVersionByCode(const QString& code) const
{
    return GetVersion(FindVersionByCode(code));
}

void CGroupRecord::RemoveVersions()
{
    versions.clear();
    versionOrder.clear();
}

CGroupImage CGroupRecord::GetFirstImage() const
{
    return images.isEmpty() ? CGroupImage() : images.first();
}

WORD GroupRecordSchema(const CGroupRecord& record)
{
    bool imageView = !record.defaultVersion.ImageView.isEmpty();
    for (const auto& entry : record.versions)
        imageView = imageView || !entry.second.ImageView.isEmpty();
    if (imageView)
        return 0x0700;
    if (record.OnlineOffer != 0)
        return 0x0600;
    if (!record.Description.isEmpty() || !record.SubType.isEmpty())
        return 0x0500;
    if (!record.versionOrder.isEmpty() || record.defaultVersion.ExcludeOnline)
        return 0x0400;
    if (!record.GroupPageKey.isEmpty())
        return 0x0300;
    if (!record.copies.IsEmpty())
        return 0x0200;
    return 0x0100;
}

namespace {
void ReadVersionTail(Archive& ar, WORD schema, CGroupVersion& version)
{
    ar.ReadString(version.NameFormat);
    ReadArchiveObjectID(ar, version.PageLayout);
    version.ExcludeOnline = (DWORD(ReadInt32(ar)) & 1) != 0;
    if (schema >= 0x0700)
        ar.ReadString(version.ImageView);
}

void WriteVersionTail(Archive& ar, WORD schema, const CGroupVersion& version)
{
    ar.WriteString(version.NameFormat);
    WriteArchiveObjectID(ar, version.PageLayout);
    WriteInt32(ar, version.ExcludeOnline ? 1 : 0);
    if (schema >= 0x0700)
        ar.WriteString(version.ImageView);
}
} // namespace

Archive& ReadArchiveGroupRecord(Archive& ar, CGroupRecord& record)
{
    const WORD schema = ar.ReadSchema();
    if ((schema & 0xFF) != 0 || schema < 0x0100 || schema > 0x0700)
        ARCHIVE_THROW_BADSCHEMA();
    if (schema >= 0x0500) {
        ar.ReadString(record.Description);
        ar.ReadString(record.SubType);
    } else {
        record.Description.clear();
        record.SubType.clear();
    }
    if (schema >= 0x0600) {
        const std::int16_t offer = ReadInt16(ar);
        record.OnlineOffer = offer < -1 || offer > 1 ? 0 : offer;
    } else {
        record.OnlineOffer = 0;
    }
    if (schema < 0x0400) {
        ar.ReadString(record.defaultVersion.NameFormat);
        ReadArchiveGroupImages(ar, record.images);
        ReadArchiveGroupNames(ar, record.names);
        ReadArchiveObjectID(ar, record.defaultVersion.PageLayout);
        record.number = ReadInt32(ar);
        ReadArchiveDetailsValues(ar, record.details);
        record.defaultVersion.ImageView.clear();
        record.defaultVersion.ExcludeOnline = false;
    } else {
        ReadArchiveGroupImages(ar, record.images);
        ReadArchiveGroupNames(ar, record.names);
        record.number = ReadInt32(ar);
        ReadArchiveDetailsValues(ar, record.details);
        record.defaultVersion.ImageView.clear();
        ReadVersionTail(ar, schema, record.defaultVersion);
        record.defaultVersion.Code.clear();
        record.defaultVersion.Description.clear();
        record.RemoveVersions();
        const std::int32_t count = ReadListCount(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            CGroupVersion version;
            ar.ReadString(version.Code);
            ar.ReadString(version.Description);
            ReadVersionTail(ar, schema, version);
            record.AddVersion(version);
        }
    }
    if (schema >= 0x0200)
        ReadArchiveGroupCopies(ar, record.copies);
    else
        record.copies = CGroupCopies();
    if (schema >= 0x0300)
        ar.ReadString(record.GroupPageKey);
    else
        record.GroupPageKey.clear();
    return ar;
}

Archive& WriteArchiveGroupRecord(Archive& ar, const CGroupRecord& record)
{
    const WORD schema = GroupRecordSchema(record);
    ar.WriteSchema(schema);
    if (schema >= 0x0500) {
        ar.WriteString(record.Description);
        ar.WriteString(record.SubType);
    }
    if (schema >= 0x0600)
        WriteInt16(ar, std::int16_t(record.OnlineOffer));
    if (schema < 0x0400) {
        ar.WriteString(record.defaultVersion.NameFormat);
        WriteArchiveGroupImages(ar, record.images);
        WriteArchiveGroupNames(ar, record.names);
        WriteArchiveObjectID(ar, record.defaultVersion.PageLayout);
        WriteInt32(ar, record.number);
        WriteArchiveDetailsValues(ar, record.details);
    } else {
        WriteArchiveGroupImages(ar, record.images);
        WriteArchiveGroupNames(ar, record.names);
        WriteInt32(ar, record.number);
        WriteArchiveDetailsValues(ar, record.details);
        WriteVersionTail(ar, schema, record.defaultVersion);
        // Only numbers with a stored version are written, so the count matches what follows.
        std::int32_t count = 0;
        for (std::int32_t n : record.versionOrder)
            count += record.versions.count(n) ? 1 : 0;
        WriteInt32(ar, count);
        for (std::int32_t n : record.versionOrder) {
            auto it = record.versions.find(n);
            if (it == record.versions.end())
                continue;
            ar.WriteString(it->second.Code);
            ar.WriteString(it->second.Description);
            WriteVersionTail(ar, schema, it->second);
        }
    }
    if (schema >= 0x0200)
        WriteArchiveGroupCopies(ar, record.copies);
    if (schema >= 0x0300)
        ar.WriteString(record.GroupPageKey);
    return ar;
}
