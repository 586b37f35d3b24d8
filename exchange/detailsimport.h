// The details import from a text file: each line one subject, board, family, miscellaneous or
// group image, laid out as the program-wide SubjectImportOptions say; its line readers and the run.
#pragma once

#include "document/subjectimportoptions.h"
#include "model/details.h"
#include "model/detailsfields.h"
#include "model/imagesrecord.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CBusyApp;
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

// Where an image file named in a data file was found: the full path, or the name as given.
struct FoundImageFile {
    bool found = false;
    QString path;
};

// Looks for name beside the data file (folder), beside the job, in the job's "#images" folder and
// through the job's graphic lookup. A name that climbs out of the folder it is looked for in (by
// "..", a link or an absolute path elsewhere) is not found there: outside input picks no file
// outside the job's folders.
FoundImageFile FindImageFile(const CTheDocument& document, const QString& folder, const QString& name);

enum ImportImageOutcome {
    ImportImageLoaded = 1,
    ImportImageSkip = 2,
    ImportImageStop = 3,
    ImportImageSkipAll = 5,
};

struct ImportImageResult {
    int outcome = ImportImageStop;
    QString path;
    ComPtr<zorImage::IBitmap> bitmap;
};

// Finds and loads an image file named in a data file. A missing or unreadable file is asked about
// (Abort, Retry, Ignore; Ignore with Shift held is ImportImageSkipAll), after the busy indicator
// is ended; with quiet nothing is asked and the outcome is ImportImageLoaded, with no bitmap when
// the file did not load.
ImportImageResult LoadImportImage(const CTheDocument& document, const QString& folder, const QString& name,
                                  std::unique_ptr<CBusyApp>& busy, bool quiet);

// Records of five integers parted by blanks, tabs and line ends; a record whose first number is
// above 1 ends the list, a last one missing only its fifth number gets 0, a shorter one is left out.
QList<ChromaKeySample> ParseFiveIntegerRecords(const QByteArray& text);

// Whether the settings read anything of a line: a column, a detail field, or images by line order.
bool HasAnyColumn(const SubjectImportOptions& options);

// Reads the file at path into the open job; preOrderSet empty is the default set. Everything goes
// through the document's operations, with one pair of begin and end events around the lines.
// A question about an image file ends the caller's busy indicator, when one is given.
RunResult ImportDetailsTextFile(CTheDocument& document, const SubjectImportOptions& options, const QString& path,
                                const CObjectID& preOrderSet, std::unique_ptr<CBusyApp>* busy = nullptr);

// The command "Import text file" of the Subjects menu: asks for the file and, when orders are
// taken over, for the pre-order set, then runs the import with the program's options.
void OnDetailsItemsImport(CTheDocument& document, QWidget* parent);

} // namespace DetailsImport
