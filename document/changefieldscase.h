// Change field case: one text field of many subjects, families or folders rewritten in upper,
// lower or name case, with the options the change case dialog stores per object kind.
#pragma once

#include "model/objectid.h"
#include "platform/com/variant.h"

#include <QHash>
#include <QList>
#include <QString>

class CTheDocument;

struct ChangeCaseOptions {
    // The upper-cased field name, or "{name}" for the object's own name.
    QString field;
    // 0 all upper case, 1 all lower case, 2 name case.
    int caseMode = 0;
    bool folderOnly = false;
    bool selectedOnly = false;
};

// Per object kind (1 folders, 2 subjects, 4 families) for the whole run; a kind never set reads
// as the defaults.
ChangeCaseOptions GetChangeCaseOptions(int kind);
void SetChangeCaseOptions(int kind, const ChangeCaseOptions& options);
QString ChangeCaseSectionName(int kind);
void LoadChangeCaseOptions();
void SaveChangeCaseOptions();

// The new texts of the ids, in the kind's case mode, from their old values.
QHash<CObjectID, Variant> ConvertFieldsCase(const ChangeCaseOptions& options, const QList<CObjectID>& ids,
                                            const QHash<CObjectID, Variant>& old);

// Each reads the kind's options and writes only the values whose text changes, between the kind's
// multiple begin and end events. A field the kind lacks or that is not text changes nothing.
void ChangeFamilyFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids);
void ChangeFolderFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids);
void ChangeItemFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids);
