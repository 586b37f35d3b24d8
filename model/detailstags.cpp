// The tags setting's comparison and record.
#include "model/detailstags.h"

#include "core/archive.h"
#include "model/recordio.h"

bool CDetailsTags::operator==(const CDetailsTags& other) const
{
    for (int i = 0; i < EntryCount; ++i) {
        const Item& a = (*this)[i];
        const Item& b = other[i];
        if (a.useDefault != b.useDefault)
            return false;
        if (!a.useDefault && a.text != b.text)
            return false;
    }
    return true;
}

namespace {

void ReadItem(Archive& ar, CDetailsTags::Item& item)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const BYTE flag = recordio::ReadByte(ar);
    QString text;
    ar.ReadString(text);
    item.useDefault = flag != 0;
    item.text = text;
}

void WriteItem(Archive& ar, const CDetailsTags::Item& item)
{
    ar.WriteSchema(0x0100);
    recordio::WriteByte(ar, item.useDefault ? 1 : 0);
    ar.WriteString(item.text);
}

} // namespace

Archive& ReadArchiveDetailsTags(Archive& ar, CDetailsTags& tags)
{
    // Major 2 is what an earlier writer of ours stored with the friendly entry; it is still read.
    const WORD major = recordio::Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        ARCHIVE_THROW_BADSCHEMA();
    const int stored = major == 2 ? CDetailsTags::EntryCount : CDetailsTags::TagFriendly;
    for (int i = 0; i < stored; ++i)
        ReadItem(ar, tags[i]);
    return ar;
}

Archive& WriteArchiveDetailsTags(Archive& ar, const CDetailsTags& tags)
{
    // The record holds the first four entries only; the friendly entry is not stored here.
    ar.WriteSchema(0x0100);
    for (int i = 0; i < CDetailsTags::TagFriendly; ++i)
        WriteItem(ar, tags[i]);
    return ar;
}
