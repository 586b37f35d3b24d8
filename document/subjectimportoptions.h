// SubjectImportOptions: the program-wide settings of the details import from a text file (profile
// section "Details Import"): the file's layout, where each value stands in a line, how subjects
// are found and merged, and which image settings and orders are taken over.
#pragma once

#include "model/objectid.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <map>

// Where one value stands in a line; all three 0: the value is not in the file.
struct ImportColumn {
    std::int32_t From = 0; // first character position in a fixed-column file (from 1)
    std::int32_t To = 0;   // last character position in a fixed-column file
    std::int32_t No = 0;   // column number in a delimited file (from 1)

    bool IsZero() const { return From == 0 && To == 0 && No == 0; }
    bool Any() const { return !IsZero(); }
    friend bool operator==(const ImportColumn& a, const ImportColumn& b)
    {
        return a.From == b.From && a.To == b.To && a.No == b.No;
    }
};

struct SubjectImportOptions {
    QString Path;
    int FileType = 1; // 0 fixed columns, 1 delimited
    bool FieldDelimitedTab = false;
    QChar FieldDelimiter = QLatin1Char(',');
    QChar FieldLineBreak; // read only, never written
    bool SkipFirstLine = false;
    ImportColumn FieldKey;
    ImportColumn FieldImage;
    // Upper-case field name to column; field id to column (only carried from load to save).
    std::map<QString, ImportColumn> FieldMapNames;
    ObjectIDMap<ImportColumn> FieldMapIDs;
    int MatchBy = 0;    // 0 by the order of the lines, 1 by the image-id column
    int MatchImage = 0; // 0 number, 1 tag, 2 sequence code, 3 file name
    int Different = 2;  // 0 leave, 1 replace all, 2 replace blank fields, 3 update
    ImportColumn FieldItem;
    ImportColumn FieldFolder;
    ImportColumn FieldFolder2;
    ImportColumn FieldFamily;
    ImportColumn FieldLabel;
    bool ImportPose = false;
    ImportColumn FieldPose;
    bool ImportPrimary = false;
    ImportColumn FieldPrimary;
    bool ImportCropping = false;
    ImportColumn FieldCropping;
    bool ImportCorrections = false;
    ImportColumn FieldCorrections;
    bool ImportMask = false;
    ImportColumn FieldMask;
    bool ImportBackground = false;
    ImportColumn FieldBackground;
    bool ImportChromakey = false;
    ImportColumn FieldChromakey;
    bool ImportChromaProtect = false;
    ImportColumn FieldChromaProtect;
    int ImportOrder = 1; // 0 none, 1 order codes (a blank field deletes), 2 queue format
    ImportColumn FieldOrder;
    ImportColumn FieldQueueLayout;
    ImportColumn FieldQueuePlate;
    ImportColumn FieldQueuePose;
    ImportColumn FieldQueueCopies;
    bool ImportRetouch = false;
    ImportColumn FieldRetouch;
    bool ItemMatchImage = false;
    QString ItemUniqueField;
};

// The record in memory for the whole run.
SubjectImportOptions& TheSubjectImportOptions();
// Every value from the profile, with the value in memory as default.
void LoadSubjectImportOptions();
// Every value but FieldLineBreak; stale field map entries beyond the new count are removed.
void SaveSubjectImportOptions();
// The column stored for the upper-cased name, or the zero column.
ImportColumn GetImportColumnForField(const QString& name);
// A zero column removes the name.
void SetImportColumnForField(const QString& name, const ImportColumn& column);
