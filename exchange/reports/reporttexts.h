// The texts the report definitions share: folder labels, object names and their sort texts.
#pragma once

#include "model/objectid.h"

#include <QString>

class CTheDocument;

// Empty for the empty key, "[Unidentified]" for "?", else the folder's name (no field id) or its
// value of that detail field.
QString FormatFolderLabel(const CTheDocument& document, const CObjectID& folder, const QString& folderFieldId);
// The fallback for the unidentified reference (type 0, key "?"); "last, first" for a subject,
// the family's or folder's name; empty for anything else.
QString FormatObjectName(const CTheDocument& document, const CTypedObjectID& object, const QString& fallback);
// A subject's name key, a family's or folder's name; empty for anything else.
QString GetObjectSortName(const CTheDocument& document, const CTypedObjectID& object);
// "last, first": the separator stands also when a name is empty.
QString FormatSubjectName(const CTheDocument& document, const CObjectID& subject);

// The unidentified reference and the unidentified folder's key.
CTypedObjectID UnidentifiedObject();
extern const QString kUnidentifiedFolder;
