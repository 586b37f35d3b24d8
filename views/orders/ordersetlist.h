// The order-set list of the set dialogs: "[default]" (the empty id) first, then the job's sets;
// each entry's item data is its id's index in the list of ids.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

class QComboBox;

void FillOrderSetList(QComboBox* list, const DocumentPtr& document, CObjectIDList& ids);
// The id behind the selected entry; empty (the default set) when none is selected.
CObjectID ChosenOrderSet(const QComboBox* list, const CObjectIDList& ids);
