/*
 * Adds its own defaults to the items-sort base and stores the settings as a plain items-sort
 * record, nothing more.
 */
#include "model/compositesettings.h"

CCompositeSettings::CCompositeSettings()
{
    keys[0].type = Subject;
    UnmatchedWhat = 1;
}

Archive& ReadArchiveCompositeSettings(Archive& ar, CCompositeSettings& settings)
{
    return ReadArchiveItemsSort(ar, settings);
}

Archive& WriteArchiveCompositeSettings(Archive& ar, const CCompositeSettings& settings)
{
    return WriteArchiveItemsSort(ar, settings);
}
