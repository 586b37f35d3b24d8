// The subjects storage of a job file.
#include "document/qwf/subjectstopic.h"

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
    StreamOut ar(document.OpenSubStream(subjects.Get(), kList, true).Get());
    ar.WriteSchema(0x0100);
    WriteArchiveItemsList(ar, list);
    ar.Commit();
    // Two backup copies of the subject list, written with every save that changes it and never
    // read: the first the list stream's bytes, the second the schema and the list once more,
    // which are the same bytes again.
    RewriteStream(document.OpenSubStream(subjects.Get(), kListCopy, true).Get(),
                  [&](Archive& copy) { copy.Write(ar.Buffer(), ar.Length()); });
    RewriteStream(document.OpenSubStream(subjects.Get(), kList2, true).Get(),
                  [&](Archive& second) { second.Write(ar.Buffer(), ar.Length()); });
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
