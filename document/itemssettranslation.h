// An items set of another job in this job's terms, through the merge's folder and subject tables.
#pragma once

#include "model/itemsset.h"

// Lists, sets and labels go through the folder or subject table; an id the table lacks becomes
// the empty id and is entered with an empty target. Labels of two ids that meet keep the later.
CItemsSet TranslateItemsSet(const CItemsSet& from, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects);
