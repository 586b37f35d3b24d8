// The job's list of backgrounds as the job file stores it.
#include "model/backgrounds.h"

#include "core/archive.h"
#include "core/myexception.h"

void CBackgrounds::ThrowInvalidArg() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CBackgrounds::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

void CBackgrounds::ThrowBadSchema() const
{
    ARCHIVE_THROW_BADSCHEMA();
}

Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list)
{
    return list.ReadList(ar);
}

Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list)
{
    return list.WriteList(ar);
}
