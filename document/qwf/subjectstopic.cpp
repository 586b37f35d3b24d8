// The subjects storage of a job file.
#include "document/qwf/subjectstopic.h"

#include "core/archivememory.h"
#include "document/qwf/detailstopic.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/folderstopic.h"

namespace {

const QString kSubjects = QStringLiteral("@Subjects");
const QString kList = QStringLiteral("@List");
const QString kListCopy = QStringLiteral("@List_copy");
const QString kList2 = QStringLiteral("@List_2");

} // namespace

void CSubjectsTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, false);
    if (!details)
        return;
    if (CTheDocumentQWF::StorageExists(details.Get(), kSubjects)) {
        ComPtr<IStorage> subjects = document.OpenSubStorage(details.Get(), kSubjects, false);
        if (CTheDocumentQWF::StreamExists(subjects.Get(), kList)) {
            StreamIn ar(document.OpenSubStream(subjects.Get(), kList, false).Get());
            ExpectMajor1(ar);
            ReadArchiveItemsList(ar, list);
        }
    }

    m_folders.PurgeSubjectLinks(m_folders.subjectMembership.GetAllFirsts(), list);
    CObjectIDList homed;
    for (const auto& link : m_folders.subjectHome.ChildToParent())
        homed.append(link.first);
    m_folders.PurgeSubjectLinks(homed, list);
    CObjectIDList related;
    for (const auto& folder : m_folders.relationships.ByFolder()) {
        for (const auto& subject : folder.second)
            related.append(subject.first);
    }
    m_folders.PurgeSubjectLinks(related, list);
    InvalidateCaches();

    // A job file keeps no GIDs: each follows from its subject's id, so the loaded subjects get
    // theirs now and a merge that matches by GID finds them.
    for (const CObjectID& subject : document.GetSubjects())
        document.GetSubjectGIDString(subject);
}

void CSubjectsTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, true);
    ComPtr<IStorage> subjects = document.OpenSubStorage(details.Get(), kSubjects, true);
    ComPtr<IStream> stream = document.OpenSubStream(subjects.Get(), kList, true);
    RewriteStream(stream.Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveItemsList(ar, list);
    });
    // Two backup copies of the subject list, written on every save and never read.
    CTheDocumentQWF::DeleteStorageElement(subjects.Get(), kListCopy);
    {
        ComPtr<IStream> copy = document.OpenSubStream(subjects.Get(), kListCopy, true);
        LARGE_INTEGER start;
        start.QuadPart = 0;
        ULARGE_INTEGER all;
        all.QuadPart = ~0ULL;
        HRESULT hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = stream->CopyTo(copy.Get(), all, nullptr, nullptr);
        if (FAILED(hr)) {
            ULARGE_INTEGER zero;
            zero.QuadPart = 0;
            copy->Seek(start, STREAM_SEEK_SET, nullptr);
            copy->SetSize(zero);
        }
    }
    CTheDocumentQWF::DeleteStorageElement(subjects.Get(), kList2);
    ArchiveMemory memory(4000);
    WriteArchiveItemsList(memory, list);
    RewriteStream(document.OpenSubStream(subjects.Get(), kList2, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        ar.Write(memory.Buffer(), memory.Length());
    });
}

void CSubjectsTopic::Clear()
{
    list.Clear();
    InvalidateCaches();
}

void CSubjectsTopic::InvalidateCaches()
{
    nameKeys.clear();
    idIndex.clear();
    idIndexStale = true;
}
