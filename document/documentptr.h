// How every part of the program refers to a document: a shared owner, or a plain pointer to a
// document owned elsewhere (the main window's), compared by the document it designates.
#pragma once

#include <QSharedPointer>
#include <QVariant>

class CTheDocument;

class DocumentPtr {
public:
    DocumentPtr() = default;
    // No ownership: the document is owned elsewhere.
    explicit DocumentPtr(CTheDocument* plain) : m_plain(plain) {}
    // A strong reference: the last one deletes the document.
    DocumentPtr(const QSharedPointer<CTheDocument>& shared) : m_shared(shared) {}

    CTheDocument* get() const { return m_shared ? m_shared.data() : m_plain; }
    CTheDocument* operator->() const { return get(); }
    CTheDocument& operator*() const { return *get(); }
    bool isNull() const { return get() == nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // Releases the shared reference (which may delete the document) and forgets the pointer.
    void reset()
    {
        m_shared.reset();
        m_plain = nullptr;
    }
    bool IsShared() const { return !m_shared.isNull(); }

    friend bool operator==(const DocumentPtr& a, const DocumentPtr& b) { return a.get() == b.get(); }
    friend bool operator!=(const DocumentPtr& a, const DocumentPtr& b) { return a.get() != b.get(); }
    // By address, null first.
    friend bool operator<(const DocumentPtr& a, const DocumentPtr& b)
    {
        return reinterpret_cast<quintptr>(a.get()) < reinterpret_cast<quintptr>(b.get());
    }

private:
    QSharedPointer<CTheDocument> m_shared;
    CTheDocument* m_plain = nullptr;
};

// The document of a job: document itself for a null id or its own job's id, else the document
// it keeps for that other job (opened on first use; empty when it cannot be opened).
DocumentPtr GetDocumentForJob(const DocumentPtr& document, const QVariant& jobId);
