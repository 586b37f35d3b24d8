// JobDocument: what the application shell asks of the one job document of the process: making,
// opening and closing jobs, the unsaved-changes question, its busy state and its name.
#pragma once

#include "platform/com/types.h"

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

class JobDocument {
public:
    virtual ~JobDocument();

    // 1 the database, 2 job files.
    virtual int BackEndType() const = 0;
    // False when the job could not be opened (the user has been told); may throw.
    virtual bool OpenDocument(const QString& path, DWORD flags) = 0;
    // A new job in this back end; false when none was made.
    virtual bool NewDocument() = 0;
    // False when the back end refused to close the job.
    virtual bool CloseDocument() = 0;
    // Asks to save unsaved changes and saves on Yes; false when the user cancelled or saving failed.
    virtual bool SaveModified() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsBusy() const = 0;
    virtual bool IsModified() const = 0;
    // The job file's name with extension, "<untitled>" for a job file without a path, the job
    // name for a database job.
    virtual QString GetFileName() const = 0;
    // A character typed outside an edit control, for the queue views.
    virtual void FireQueueKey(QChar character, bool shift) = 0;
};

using JobDocumentPtr = std::shared_ptr<JobDocument>;
using JobDocumentFactory = std::function<JobDocumentPtr(int backEndType)>;

// The factory start-up makes the document with; returns the previous one.
JobDocumentFactory SetJobDocumentFactory(JobDocumentFactory factory);
// A document of the back-end type from the installed factory (the shell's own empty job when
// none is installed).
JobDocumentPtr CreateJobDocument(int backEndType);
