// A window's or model's link to its job: holds the document and receives its events for as long
// as it lives.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"

class CTheDocumentUser : public EventSink {
public:
    CTheDocumentUser() = default;
    explicit CTheDocumentUser(const DocumentPtr& document) { SetDocument(document); }
    ~CTheDocumentUser() override;

    // Leaves the previous document's event source and subscribes to the new one's.
    void SetDocument(const DocumentPtr& document);
    const DocumentPtr& GetDocumentPtr() const { return m_document; }
    // A copy of the kept pointer; empty for a user without a document.
    DocumentPtr GetDocument() const { return m_document; }

private:
    DocumentPtr m_document;
};
