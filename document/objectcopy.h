// Carrying an object over into another job: its details values onto the other job's fields and
// its folder found there by name.
#pragma once

#include "document/documentptr.h"
#include "model/details.h"
#include "model/objectid.h"

#include <QString>

// The object's values (kind 1 folder, 2 subject, 4 family) under the target fields named as the
// source fields, walked in the source fields' order; a name the target lacks is skipped.
CDetailsValues TransferDetailsValues(const DocumentPtr& document, const CTypedObjectID& object,
                                     const CDetailsFields& sourceFields, const CDetailsFields& targetFields);
// The only folder of the job whose name equals name (trimmed) without regard to case; empty when the
// name is blank, when none matches or when more than one does.
QString FindFolderByName(const DocumentPtr& document, const QString& name);
