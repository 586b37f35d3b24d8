// The subjects storage of a job file.
#include "document/qwf/subjectstopic.h"

#include "core/archivememory.h"
#include "document/qwf/detailstopic.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/folderstopic.h"
#include "model/recordio.h"

#include <QSet>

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
            std::vector<std::uint32_t> lengths;
            ReadArchiveItemsList(ar, list, &lengths);
            // A list that dropped a record (an id twice) has no rooms to keep: it is laid out anew.
            std::vector<CObjectID> keys;
            if (lengths.size() == std::size_t(list.GetCount())) {
                keys.reserve(lengths.size());
                for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
                    keys.push_back(list.GetAt(p).key);
            }
            m_rooms.Assign(keys, lengths);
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
    // The list and its two backup copies (written with every save that changes it and never
    // read: the first the list stream's bytes, the second the schema and the list once more, the
    // same bytes again) take each chunk as it is made: a million subjects' list is some 400 MB,
    // and held whole beside the job it took nearly as much again as the job.
    ChunkedStreamOut ar({document.OpenSubStream(subjects.Get(), kList, true).Get(),
                         document.OpenSubStream(subjects.Get(), kListCopy, true).Get(),
                         document.OpenSubStream(subjects.Get(), kList2, true).Get()});
    WriteList(ar);
    ar.Commit();
}

void CSubjectsTopic::WriteList(Archive& ar)
{
    constexpr std::uint64_t kListHead = 8; // two schema words and the count
    ar.WriteSchema(0x0100);
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, list.GetCount());
    std::vector<const CSubjectRecord*> records;
    records.reserve(std::size_t(std::max(0, list.GetCount())));
    for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
        records.push_back(&list.GetAt(p));
    m_rooms.Write(ar, kListHead,
                  CRoomedRecordsOf<CSubjectRecord>(
                      std::move(records), [](const CSubjectRecord& record) { return record.key; },
                      WriteArchiveSubjectRecord, WriteArchiveSubjectRecordSized));
}

void CSubjectsTopic::Clear()
{
    m_rooms.Clear();
    list.Clear();
    InvalidateCaches();
}

void CSubjectsTopic::InvalidateCaches()
{
    nameKeys.clear();
    idIndex.clear();
    idIndexStale = true;
}
