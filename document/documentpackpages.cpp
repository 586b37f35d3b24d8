// The parts of a queued pack page's record the pack pages ask for on their own.
#include "document/thedocument.h"

CTypedKeyList CTheDocument::GetPackPageMembers(const CObjectID& page) const
{
    CPackPageRecord record;
    GetPackPage(page, record);
    return record.Members;
}

PackPageSheetSettings CTheDocument::GetPackPageLayout(const CObjectID& page) const
{
    CPackPageRecord record;
    GetPackPage(page, record);
    return record.PackPageSheets;
}
