// The parts of a queued pack page's record the pack pages ask for by their own names.
#include "document/thedocument.h"

CTypedKeyList CTheDocument::GetPackPageMembers(const CObjectID& page) const { return GetPackPageObjects(page); }
