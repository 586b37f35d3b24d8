// Subscribing document users to their document's events.
#include "document/documentuser.h"

#include "document/thedocument.h"

CTheDocumentUser::CTheDocumentUser(DocumentPtr document)
    : m_document(std::move(document))
{
    if (m_document)
        m_document->Advise(this);
}

CTheDocumentUser::~CTheDocumentUser()
{
    if (m_document)
        m_document->Unadvise(this);
    m_document.reset();
}
