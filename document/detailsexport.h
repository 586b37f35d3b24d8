// The text-file export of the details of subjects, families or folders: the per-kind options
// (file type, delimiter, columns, image lines), the writer that knows the file format, and the
// document's export operations that bind it to a kind.
#pragma once

#include "model/detailsfields.h"
#include "model/objectid.h"

#include <QDateTime>
#include <QList>
#include <QString>

class CTheDocument;

struct DetailsExportColumn {
    // A special column's token ("{name}", "{image:no}", ...), or empty.
    QString id;
    // A detail field's name, or empty; both empty: a filler column.
    QString name;
    int length = 0;
    bool operator==(const DetailsExportColumn& o) const { return id == o.id && name == o.name && length == o.length; }
};

struct DetailsExportOptions {
    QString path;
    // 0 fixed columns, 1 delimited.
    int fileType = 1;
    bool byTab = false;
    ushort delimiter = ',';
    QList<DetailsExportColumn> columns;
    // A subject matched to several images: 0 a line for the main image, 1 a line for each.
    int how = 0;
    bool includeUnmatched = true;
    QString sortField;
    int imageCorrectionsFormat = 0;
    int imageCroppingFormat = 4;
};

// Per object kind (1 folders, 2 subjects, 4 families) for the whole run; a kind never set reads
// as the defaults.
DetailsExportOptions GetDetailsExportOptions(int kind);
void SetDetailsExportOptions(int kind, const DetailsExportOptions& options);
QString DetailsExportSectionName(int kind);
void LoadDetailsExportOptions();
void SaveDetailsExportOptions();

// Whether the exports write their text files in UTF-8 with a signature instead of the 8-bit
// code page; program-wide, off until set.
bool GetUtf8TextFiles();
void SetUtf8TextFiles(bool on);
// The value "Utf8TextFiles" of the exports' profile section "Export", read at start-up and
// written at exit.
void LoadUtf8TextFiles();
void SaveUtf8TextFiles();

// The special columns in their choice order: token and string id of the text shown for it.
struct DetailsExportSpecial {
    const char* token;
    unsigned textId;
};
const QList<DetailsExportSpecial>& DetailsExportSpecials();

// The texts of an object the writer does not read as details values.
class DetailsExportCB {
public:
    virtual ~DetailsExportCB() = default;
    virtual QString& GetName(QString& out, const CObjectID& id) = 0;
    virtual QString& GetNameKey(QString& out, const CObjectID& id) = 0;
    virtual QString& GetLabel(QString& out, const CObjectID& id) = 0;
    virtual QDateTime& GetCreatedAt(QDateTime& out, const CObjectID& id) = 0;
    virtual QString& GetCreatedBy(QString& out, const CObjectID& id) = 0;
    virtual QString& GetHeight(QString& out, const CObjectID& id) = 0;
    virtual QString& GetFamilyId(QString& out, const CObjectID& id) = 0;
};

// One line per object (or per object image) in the ids' order; false when the file cannot be
// opened for writing. A kind other than 1, 2 or 4 throws.
bool WriteDetailsExportFile(CTheDocument& doc, int kind, const QList<CObjectID>& ids, const DetailsExportOptions& options,
                            const QString& path, const CDetailsFields& fields, DetailsExportCB& callbacks);

// The kind's fields, options and callbacks given to the writer.
bool ExportFamilies(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids);
bool ExportFolders(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids);
bool ExportItems(CTheDocument& doc, const QString& path, const QList<CObjectID>& ids);
