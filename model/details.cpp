// The object details pair: merging and its record.
#include "model/details.h"

#include "core/archive.h"
#include "model/recordio.h"

void CObjectDetails::Merge(const CObjectDetails& other)
{
    fields.Merge(other.fields);
    values.Merge(other.values);
}

Archive& ReadArchiveObjectDetails(Archive& ar, CObjectDetails& details)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    // The fields come first, as the writer puts them. Each part is filled directly in details, so
    // if reading the values throws, the fields have already been replaced.
    ReadArchiveDetailsFields(ar, details.fields);
    ReadArchiveDetailsValues(ar, details.values);
    return ar;
}

Archive& WriteArchiveObjectDetails(Archive& ar, const CObjectDetails& details)
{
    ar.WriteSchema(0x0100);
    WriteArchiveDetailsFields(ar, details.fields);
    return WriteArchiveDetailsValues(ar, details.values);
}
