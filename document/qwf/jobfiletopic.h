// One topic of a job file: its state and how it loads from, saves into and clears out of a job.
#pragma once

#include "document/qwf/streamarchive.h"
#include "platform/storage/storage.h"

#include <QString>

class Archive;
class CKeyLinksManyMany;
class CObjectLinksManyMany;
class CObjectLinksOneMany;
class CTheDocumentQWF;

class CJobFileTopic {
public:
    explicit CJobFileTopic(CTheDocumentQWF& document) : m_document(document) {}
    virtual ~CJobFileTopic() = default;
    CJobFileTopic(const CJobFileTopic&) = delete;
    CJobFileTopic& operator=(const CJobFileTopic&) = delete;

    // Reads the topic's storages and streams from the open file's root; what is missing is left as is.
    virtual void Load(IStorage* root) = 0;
    // Writes the topic into the root of a writable file; the back end commits afterwards.
    virtual void Save(IStorage* root) = 0;
    // Empties the topic as a closed job has it.
    virtual void Clear() = 0;

    // The topic holds what its streams in the file do not: the next save writes it. A save that
    // commits clears it; a topic that is not modified is left out of the save.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }

protected:
    // The storage routines, which know whether the file may be written.
    CTheDocumentQWF& Document() const { return m_document; }

    // Link streams: schema 0x0100 and the links. A missing stream leaves the links as they are;
    // empty links are written only over a stream that is already there.
    void ReadOneManyLinks(IStorage* storage, const QString& name, CObjectLinksOneMany& links) const;
    void ReadManyManyLinks(IStorage* storage, const QString& name, CObjectLinksManyMany& links) const;
    void WriteOneManyLinks(IStorage* storage, const QString& name, const CObjectLinksOneMany& links) const;
    void WriteManyManyLinks(IStorage* storage, const QString& name, const CKeyLinksManyMany& links) const;
    // Reads a schema word and refuses any major but 1.
    static void ExpectMajor1(Archive& ar);
    // The same, naming source and line in the Archive::BadSchema it throws.
    static void ExpectMajor1(Archive& ar, const char* source, int line);
    // Rewinds, lets write fill the stream and cuts it at the end of what was written; a stream that
    // already holds those bytes is not written (false), so a topic that did not change writes nothing.
    // The bytes go in chunks as they are made (the save's way: see ChunkedStreamOut).
    template <typename Write>
    static bool RewriteStream(IStream* stream, Write write)
    {
        ChunkedStreamOut ar(stream);
        write(ar);
        return ar.Commit();
    }

private:
    CTheDocumentQWF& m_document;
    bool m_modified = false;
};
