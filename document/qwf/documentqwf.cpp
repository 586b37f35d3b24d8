// The job-file back end's construction and the options it reads; its topics live in their own files.
#include "document/qwf/documentqwf.h"

#include "document/colormanagement.h"
#include "document/qwf/jobfileoptions.h"
#include "platform/system/fileops.h"

JobFileOptions& GetJobFileOptions()
{
    static JobFileOptions options;
    return options;
}

ColorManagementSettings& ColorManagement()
{
    static ColorManagementSettings settings;
    return settings;
}

CTheDocumentQWF::CTheDocumentQWF(CTheDocument* document) : CTheDocumentImpl(document)
{
    const JobFileOptions& options = GetJobFileOptions();
    m_primaryImageFirst = options.PrimaryIsFirst;
    m_monitorMismatched = options.MonitorMismatched;
    m_draftSize = options.DefaultDraftSize;
}

CTheDocumentQWF::~CTheDocumentQWF()
{
    // The temporary file of an untitled job goes with the back end, its tables with the members.
    ResetColorProfiles();
    ReleaseRoot();
    if (!m_tempPath.isEmpty())
        DeleteFilePath(m_tempPath);
}
