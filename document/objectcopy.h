// Carrying an object over into another job: its details values onto the other job's fields and
// its folder found there by name.
#pragma once

#include "document/documentptr.h"
#include "model/details.h"
#include "model/objectid.h"

#include <QString>

// Fills target with the object's values in the source job (kind 1 folder, 2 subject, 4 family),
// each under the target field of the same name (compared as the field lists compare names);
// fields without a counterpart and empty values are left out.
void TranslateDetailsValues(CDetailsValues& target, const DocumentPtr& source, const DocumentPtr& targetDocument,
                            const CDetailsFields& targetFields, const CDetailsFields& sourceFields, int kind,
                            const CObjectID& object);
// The only folder of the job whose name equals name without regard to case; empty when the name is
// empty, when none matches or when more than one does.
QString FindFolderByName(const DocumentPtr& document, const QString& name);
