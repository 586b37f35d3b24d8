// The copies record of a group page.
#include "model/group.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

Archive& ReadArchiveGroupCopies(Archive& ar, CGroupCopies& copies)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    CGroupCopies read;
    read.CopiesFrom = ReadInt32(ar);
    read.ExplicitCopies = ReadInt16(ar);
    read.ExtraCopies = ReadInt16(ar);
    read.further = ReadInt32(ar);
    copies = read;
    return ar;
}

Archive& WriteArchiveGroupCopies(Archive& ar, const CGroupCopies& copies)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, copies.CopiesFrom);
    WriteInt16(ar, copies.ExplicitCopies);
    WriteInt16(ar, copies.ExtraCopies);
    WriteInt32(ar, copies.further);
    return ar;
}
