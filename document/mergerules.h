// How incoming details, texts and id sets join an existing object's under the details merge mode
// ("Different": 0 leave, 1 replace all, 2 fill blanks, 3 update from non-empty values).
#pragma once

#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/objectid.h"

#include <QString>

// Whether a details value counts as absent: empty, null or an empty text.
bool IsBlankDetailValue(const VARIANT& value);

// True when target changed.
bool MergeDetailsValues(int mode, const CDetailsFields& fields, CDetailsValues& target, const CDetailsValues& source);
bool MergeText(int mode, QString& target, const QString& source);
bool MergeIdSet(int mode, ObjectIDSet& target, const ObjectIDSet& source);
