// The link streams and schema check that several job-file topics share.
#include "document/qwf/jobfiletopic.h"

#include "document/qwf/documentqwf.h"
#include "model/linktables.h"
#include "model/recordio.h"

// Gives the job-file topics one way to check a schema word and to read and write link streams. A
// link stream is a schema word followed by the links: the readers pass the word through
// ExpectMajor1, which throws on a major other than 1, and the writers put 0x0100 in front.
void CJobFileTopic::ExpectMajor1(Archive& ar)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
}

void CJobFileTopic::ExpectMajor1(Archive& ar, const char* source, int line)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema(source, line);
}

void CJobFileTopic::ReadManyManyLinks(IStorage* storage, const QString& name, CObjectLinksManyMany& links) const
{
    if (!CTheDocumentQWF::StreamExists(storage, name))
        return;
    StreamIn ar(m_document.OpenSubStream(storage, name, false).Get());
    // The word has to be consumed before the links, or the link reader would take it for its own
    // data.
    ExpectMajor1(ar);
    ReadArchiveObjectLinksManyMany(ar, links);
}

void CJobFileTopic::ReadOneManyLinks(IStorage* storage, const QString& name, CObjectLinksOneMany& links) const
{
    if (!CTheDocumentQWF::StreamExists(storage, name))
        return;
    StreamIn ar(m_document.OpenSubStream(storage, name, false).Get());
    ExpectMajor1(ar);
    ReadArchiveObjectLinksOneMany(ar, links);
}

void CJobFileTopic::WriteManyManyLinks(IStorage* storage, const QString& name, const CKeyLinksManyMany& links) const
{
    // Empty links still overwrite a stream that exists; leaving it alone would bring the removed
    // links back at the next open.
    if (links.IsEmpty() && !CTheDocumentQWF::StreamExists(storage, name))
        return;
    RewriteStream(m_document.OpenSubStream(storage, name, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectLinksManyMany(ar, links);
    });
}

void CJobFileTopic::WriteOneManyLinks(IStorage* storage, const QString& name, const CObjectLinksOneMany& links) const
{
    // As above: 0 links and no stream write nothing, while 0 links and an old stream replace its
    // content.
    if (links.GetCount() == 0 && !CTheDocumentQWF::StreamExists(storage, name))
        return;
    RewriteStream(m_document.OpenSubStream(storage, name, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectLinksOneMany(ar, links);
    });
}
