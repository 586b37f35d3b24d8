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
// The object's values (kind 1 folder, 2 subject, 4 family) under the target fields named as the
// source fields, walked in the source fields' order; a name the target lacks is skipped.
CDetailsValues TransferDetailsValues(const DocumentPtr& document, const CTypedObjectID& object,
                                     const CDetailsFields& sourceFields, const CDetailsFields& targetFields);
// The only folder of the job whose name equals name (trimmed) without regard to case; empty when the
// name is blank, when none matches or when more than one does.
QString FindFolderByName(const DocumentPtr& document, const QString& name);
