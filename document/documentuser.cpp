// Subscribing document users to their document's events.
#include "document/documentuser.h"

#include "document/thedocument.h"

CTheDocumentUser::~CTheDocumentUser()
{
    if (m_document)
        m_document->Unadvise(this);
}

void CTheDocumentUser::SetDocument(const DocumentPtr& document)
{
    if (document == m_document)
        return;
    if (m_document)
        m_document->Unadvise(this);
    m_document = document;
    if (m_document)
        m_document->Advise(this);
}
