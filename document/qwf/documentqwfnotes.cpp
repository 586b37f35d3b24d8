// The job's notes: one text the job file keeps in "@Notes".
#include "document/qwf/documentqwf.h"

#include "document/qwf/notestopic.h"

QString CTheDocumentQWF::GetJobNotes() const
{
    return m_notes->text;
}

void CTheDocumentQWF::SetJobNotes(const QString& notes)
{
    m_notes->text = notes;
    m_notes->changed = true;
    SetModifiedFlag();
}
