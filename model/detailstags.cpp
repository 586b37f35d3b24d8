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
    const CDetailsTags::Item& friendly = tags[CDetailsTags::TagFriendly];
    // The older record has no place for the friendly entry: use it only when nothing is lost.
    const bool needsFifth = friendly.useDefault || !friendly.text.isEmpty();
    ar.WriteSchema(needsFifth ? 0x0200 : 0x0100);
    const int stored = needsFifth ? CDetailsTags::EntryCount : CDetailsTags::TagFriendly;
    for (int i = 0; i < stored; ++i)
        WriteItem(ar, tags[i]);
    return ar;
}
