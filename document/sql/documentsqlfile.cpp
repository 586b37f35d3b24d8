// The database back end's job lifecycle: what it answers about the job it holds.
#include "document/sql/documentsql.h"

#include "document/sql/jobtopic.h"

bool CTheDocumentSQL::IsOpen() const
{
    return m_job->IsOpen();
}

// Nothing the database back end does forbids saving, exporting or merging.
bool CTheDocumentSQL::IsBusy() const
{
    return false;
}

// Every change is stored as it is made: nothing waits for a save.
bool CTheDocumentSQL::SaveModified()
{
    return true;
}
