// The details setup's lookups.
#include "document/jobdetailssetup.h"

#include "core/myexception.h"

// The reference points into this setup, so it must not outlive it. A number outside the five
// throws instead of falling back to some list.
const CDetailsFields& CDetailsSetup::FieldsOfSet(int set) const
{
    switch (set) {
    case DFS_JOB:
        return fileFields;
    case DFS_FOLDERS:
        return folderFields;
    case DFS_SUBJECTS:
        return itemFields;
    case DFS_IMAGES:
        return imageFields;
    case DFS_FAMILIES:
        return familyFields;
    default:
        throw CMyException(E_INVALIDARG, QStringLiteral("Invalid details field set %1").arg(set));
    }
}
