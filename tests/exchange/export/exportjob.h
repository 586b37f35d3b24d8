// A job to export, made the same way on a job file and on a database job: subject fields for the
// names, the ID and a grade, two class folders and a subject without one, each subject with one
// picture; and the readers the export tests check written files with.
#pragma once

#include "document/thedocument.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ScopedUserInterface;

namespace exportjob {

struct ExportSubject {
    const char* last;
    const char* first;
    const char* id;
    const char* grade;
    int folder; // 0 none, 1 "4th Grade", 2 "5th Grade"
    const char* key = nullptr; // K1, K2, ... when none
};

struct ExportJobIds {
    QString lastField, firstField, idField, gradeField;
    CObjectID fourth, fifth;
    QList<CObjectID> subjects;
};

// The subject fields, folders, subjects and one picture per subject (pictures written into the
// folder); field ids are read back from the job.
ExportJobIds FillExportJob(CTheDocument& doc, const QString& pictures, const QList<ExportSubject>& subjects);
QByteArray ReadAll(const QString& path);
// The lines of a text file without their CR LF (a trailing empty line is dropped).
QStringList CrLfLines(const QByteArray& bytes);
// The rows of a delimited text file as Python's csv module reads them, decoded from the encoding
// ("utf-8-sig", "cp1252"), with quoting honoured or not; "error" holds what went wrong.
QList<QStringList> CsvRows(const QString& path, const char* encoding, QChar delimiter, bool quoted, QString* error);
// Width, height, x dpi and format as Pillow reads them ("640 800 300 JPEG").
QString PillowFacts(const QString& path);
// The same for several files in one run of the reader, one line per file in their order.
QStringList PillowFacts(const QStringList& paths);

// A version 2 PICT file read opcode by opcode (version, header, clip region, one DirectBitsRect
// with packed or plain rows, end): its pixels at the header's resolution, or a null picture with what was wrong in error.
QImage ReadPict(const QString& path, QString* error);
// What tiffinfo says of a file.
QString TiffInfo(const QString& path);
// The CMYK samples of a pixel as Pillow reads them ("c m y k"), or its error.
QString PillowCmykPixel(const QString& path, int x, int y);

// Message boxes answered with a given answer (default button when none), their texts kept.
class ExportBoxes {
public:
    ExportBoxes();
    ~ExportBoxes();
    QStringList texts;
    int answer = 0;

private:
    class Ui;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<ScopedUserInterface> m_scope;
};

} // namespace exportjob
