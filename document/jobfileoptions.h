// The program options the job-file back end and its dialogs read: the application copies them
// from its options object at start and back at exit, so the back end needs no application code.
#pragma once

#include <QString>

struct JobFileOptions {
    // New asks for the path at once and saves; Close saves a modified job without asking.
    bool FileOnNew = false;
    // Folder of the last job file chosen in a job-file dialog, with its final separator.
    QString FilesPath;
    // Stored size of draft bitmaps of a new job, in bytes.
    int DefaultDraftSize = 524288;
    bool PrimaryIsFirst = false;
    bool MonitorMismatched = false;
    bool ExportToQWFIncludeImages = true;
    bool ExportToQWFIncludeOrders = true;
    bool ExportToQWFIncludeOffer = false;
    bool JobIndependentFromFrom = false;
};

// The one set of options, read and changed in place.
JobFileOptions& GetJobFileOptions();
