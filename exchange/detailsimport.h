// The details import from a text file: each line one subject, board, family, miscellaneous or
// group image, laid out as the program-wide SubjectImportOptions say; its line readers and the run.
#pragma once

#include "document/subjectimportoptions.h"
#include "model/details.h"
#include "model/detailsfields.h"

#include <QString>
#include <QStringList>

class CTheDocument;
class QWidget;

namespace DetailsImport {

// One line of the file: the texts of the option columns and the subject details found in it.
struct ImportRow {
    QString Image, Item, Folder, Folder2, Family, Label, Pose, Primary, Cropping, Corrections, Mask, Background,
        Chromakey, ChromaProtect, Order, QueueLayout, QueuePlate, QueuePose, QueueCopies, Retouch;
    CDetailsValues Values;
    // The fields whose text the field's type cannot hold; they get no value.
    QStringList Unread;
};

ImportRow ReadDelimitedImportRow(const QString& line, const SubjectImportOptions& options, const CDetailsFields& fields);
ImportRow ReadFixedImportRow(const QString& line, const SubjectImportOptions& options, const CDetailsFields& fields);

// The numbers of a text in turn: every character outside "+-0123456789" skipped, then the longest
// run of them read as an integer.
QList<int> ReadNumbers(const QString& text, int count);
// 1 "yes" (any case) or "1", 0 "no" (any case) or "0", -1 otherwise.
int ParseYesNo(const QString& text);

enum RowKind { SubjectRow, BoardRow, FamilyRow, MiscellaneousRow, GroupRow };
RowKind KindOfRow(const QString& kindText);

struct RunResult {
    bool opened = false;
    int lines = 0; // lines read, header and blank lines included
    // "line N: field F" for every value left out because its text does not suit its field.
    QStringList unread;
};

// Whether the settings read anything of a line: a column, a detail field, or images by line order.
bool HasAnyColumn(const SubjectImportOptions& options);

// Reads the file at path into the open job; preOrderSet empty is the default set. Everything goes
// through the document's operations, with one pair of begin and end events around the lines.
RunResult ImportDetailsTextFile(CTheDocument& document, const SubjectImportOptions& options, const QString& path,
                                const CObjectID& preOrderSet);

// The command "Import text file" of the Subjects menu: asks for the file and, when orders are
// taken over, for the pre-order set, then runs the import with the program's options.
void OnDetailsItemsImport(CTheDocument& document, QWidget* parent);

} // namespace DetailsImport
