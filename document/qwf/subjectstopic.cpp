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
            m_rooms.clear();
            if (lengths.size() == std::size_t(list.GetCount())) {
                m_rooms.reserve(lengths.size());
                std::size_t i = 0;
                for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
                    m_rooms.push_back({list.GetAt(p).key, lengths[i++]});
            }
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
    WriteList(ar);
    ar.Commit();
    // Two backup copies of the subject list, written with every save that changes it and never
    // read: the first the list stream's bytes, the second the schema and the list once more,
    // which are the same bytes again.
    RewriteStream(document.OpenSubStream(subjects.Get(), kListCopy, true).Get(),
                  [&](Archive& copy) { copy.Write(ar.Buffer(), ar.Length()); });
    RewriteStream(document.OpenSubStream(subjects.Get(), kList2, true).Get(),
                  [&](Archive& second) { second.Write(ar.Buffer(), ar.Length()); });
}

// The records go where they were: one that still fits its room is written there, the unused bytes
// in its reserved text; the room of a record that is gone goes to the one after it. A record that
// outgrows its room, or is new, gets a room with headroom, and only then do the records after it
// move; those that move anyway get headroom too.
void CSubjectsTopic::WriteList(Archive& ar)
{
    constexpr std::uint64_t kListHead = 8; // two schema words and the count
    ar.WriteSchema(0x0100);
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, list.GetCount());
    std::vector<Room> rooms;
    rooms.reserve(std::size_t(std::max(0, list.GetCount())));
    QSet<QString> placed;
    placed.reserve(list.GetCount());
    std::size_t next = 0;
    std::uint64_t at = kListHead, oldAt = kListHead;
    for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p)) {
        const CSubjectRecord& record = list.GetAt(p);
        const std::uint64_t spanStart = oldAt;
        std::uint64_t room = 0;
        while (next < m_rooms.size() && !(m_rooms[next].key == record.key)
               && (!list.Contains(m_rooms[next].key) || placed.contains(m_rooms[next].key.Text()))) {
            room += m_rooms[next].length;
            oldAt += m_rooms[next++].length;
        }
        if (next < m_rooms.size() && m_rooms[next].key == record.key) {
            room += m_rooms[next].length;
            oldAt += m_rooms[next++].length;
        }
        std::uint32_t plainLength = 0;
        auto roomWithHeadroom = [&] {
            if (!plainLength) {
                ArchiveMemory plain(256);
                WriteArchiveSubjectRecord(plain, record);
                plainLength = plain.Length();
            }
            return std::uint64_t(plainLength) + Headroom(plainLength);
        };
        if (room == 0 || at != spanStart)
            room = std::max(room, roomWithHeadroom());
        bool fitted = room <= 0xFFFFFFFFu && WriteArchiveSubjectRecordSized(ar, record, std::uint32_t(room));
        if (!fitted) {
            room = roomWithHeadroom();
            fitted = WriteArchiveSubjectRecordSized(ar, record, std::uint32_t(room));
        }
        if (!fitted) {
            const std::uint32_t start = ar.Seek(0, 1);
            WriteArchiveSubjectRecord(ar, record);
            room = ar.Seek(0, 1) - start;
        }
        at += room;
        rooms.push_back({record.key, std::uint32_t(room)});
        placed.insert(record.key.Text());
    }
    m_rooms = std::move(rooms);
}

void CSubjectsTopic::Clear()
{
    m_rooms.clear();
    list.Clear();
    InvalidateCaches();
}

void CSubjectsTopic::InvalidateCaches()
{
    nameKeys.clear();
    idIndex.clear();
    idIndexStale = true;
}
