// A window's link to its job: holds the document and receives its events for as long as it
// lives. The document is fixed for the user's life.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"

class CTheDocumentUser : public EventSink {
public:
    // Subscribes to the document's events when the pointer is set; an empty one never connects.
    explicit CTheDocumentUser(DocumentPtr document);
    ~CTheDocumentUser() override;

    // A copy of the kept pointer; empty for a user without a document.
    DocumentPtr GetDocument() const { return m_document; }

private:
    DocumentPtr m_document;
};
