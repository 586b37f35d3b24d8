// Opening a job by path in place of the open one, the way every open of the program does it: the
// open job stays until the next one is known to open.
#pragma once

#include "document/documentptr.h"

#include <QString>
#include <QStringList>

class QWidget;

// Whether path names a database job ("SQL:", written exactly so).
bool IsDatabaseJobPath(const QString& path);

// Opens path as the document's job to work in. A job file is read once before the open job is
// closed, so one that cannot be opened leaves the open job as it was (its failure is thrown); a
// database job that cannot be opened is reported and changes nothing; a job file opened with
// damaged pictures is reported once it is open. False when the job did not open.
bool ReplaceOpenJob(const DocumentPtr& document, const QString& path);

// The notes of a job just opened, read-only, when the job was converted from the older layout
// while it was read and has notes: what changed is usually written there.
void ShowNotesOfConvertedJob(const DocumentPtr& document, QWidget* parent);

// What the user is told of a job file opened with damaged parts (image names, or element paths
// outside the images): the list, cut after twenty lines, and what the next save does.
QString DamagedJobPartsText(const QString& fileName, const QStringList& parts, bool readOnly);

// The caption text of the document's job: its file name, marked while it has unsaved changes and
// when it is read-only. A closed job file gives the name of an untitled one; a database back end
// without a job, or no back end, gives none.
QString JobCaptionText(const DocumentPtr& document);
