// The families storage of a job file.
#include "document/qwf/familiestopic.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/subjectstopic.h"

namespace {

// Loads and saves the families, their sets, set links, member links and member attributes as
// streams of one sub-storage. Load reads the list before the tables keyed by family, then drops
// links to subjects or families it can't find, both here and in the folders topic. It therefore
// needs the folders and subjects in memory beforehand. Save writes the same streams, leaving out
// the empty set links that Load fills in.
const QString kFamilies = QStringLiteral("@Families");
const QString kSets = QStringLiteral("@Sets");
const QString kList = QStringLiteral("@List");
const QString kLinksFolders = QStringLiteral("@Links#Folders");
const QString kLinksSubjects = QStringLiteral("@Links#Subjects");
const QString kMemberAttributes = QStringLiteral("@Subjects#Atts");

} // namespace

void CFamiliesTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, false);
    if (!details)
        return;
    if (CTheDocumentQWF::StorageExists(details.Get(), kFamilies)) {
        ComPtr<IStorage> families = document.OpenSubStorage(details.Get(), kFamilies, false);
        if (CTheDocumentQWF::StreamExists(families.Get(), kSets)) {
            StreamIn ar(document.OpenSubStream(families.Get(), kSets, false).Get());
            ExpectMajor1(ar);
            ReadArchiveFamilySets(ar, sets);
        }
        if (CTheDocumentQWF::StreamExists(families.Get(), kList)) {
            StreamIn ar(document.OpenSubStream(families.Get(), kList, false).Get());
            ExpectMajor1(ar);
            ReadArchiveFamiliesList(ar, list);
            // With no families in the list, the link and attribute streams stay unread, so no
            // links to unknown families come in from them.
            if (list.GetCount() > 0) {
                ReadOneManyLinks(families.Get(), kLinksFolders, setOf);
                ReadManyManyLinks(families.Get(), kLinksSubjects, members);
                // Gives each family an entry in setOf, with or without a set. If the file links A
                // to set S and says nothing of B, setOf ends up with A under S and B under the
                // empty id; Save then writes only A.
                for (const CFamilyRecord& family : list.GetRecords()) {
                    if (!setOf.HasParent(family.id))
                        setOf.Link(family.id, CObjectID());
                }
                if (CTheDocumentQWF::StreamExists(families.Get(), kMemberAttributes)) {
                    StreamIn attributes(document.OpenSubStream(families.Get(), kMemberAttributes, false).Get());
                    ExpectMajor1(attributes);
                    ReadArchiveFamilyMembers(attributes, memberAttributes);
                }
            }
        }
        for (const CFamilyRecord& family : list.GetRecords()) {
            for (const CObjectID& subject : members.GetLinked(family.id)) {
                if (!m_subjects.list.Contains(subject))
                    members.Unlink(subject, family.id);
            }
        }
    }

    // Runs even when the job has no families storage. The list is then empty, so each family link
    // in the folders counts as gone, and dropping one marks the folders topic modified.
    m_folders.PurgeFamilyLinks(m_folders.familyMembership.GetAllFirsts(), list);
    // The ids are copied out first because PurgeFamilyLinks unlinks from familyHome as it goes,
    // and the table must not change while it is being walked.
    CObjectIDList homed;
    for (const auto& link : m_folders.familyHome.ChildToParent())
        homed.append(link.first);
    m_folders.PurgeFamilyLinks(homed, list);

    // A job file keeps no GIDs: each follows from its family's id, so the loaded families get
    // theirs now and a merge that matches by GID finds them.
    for (const CObjectID& family : document.GetFamilies())
        document.GetFamilyGIDString(family);
}

void CFamiliesTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, true);
    ComPtr<IStorage> families = document.OpenSubStorage(details.Get(), kFamilies, true);
    RewriteStream(document.OpenSubStream(families.Get(), kSets, true).Get(), [&](Archive& ar) {
        // The major part has to stay 1, since Load checks it with ExpectMajor1 before reading any
        // of these three streams.
        ar.WriteSchema(0x0100);
        WriteArchiveFamilySets(ar, sets);
    });
    RewriteStream(document.OpenSubStream(families.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFamiliesList(ar, list);
    });
    // Families in no set are not written.
    CObjectLinksOneMany inSets;
    for (const auto& link : setOf.ChildToParent()) {
        if (!link.second.IsEmpty())
            inSets.Link(link.first, link.second);
    }
    WriteOneManyLinks(families.Get(), kLinksFolders, inSets);
    WriteManyManyLinks(families.Get(), kLinksSubjects, members);
    RewriteStream(document.OpenSubStream(families.Get(), kMemberAttributes, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFamilyMembers(ar, memberAttributes);
    });
}

void CFamiliesTopic::Clear()
{
    sets.RemoveAll();
    list.RemoveAll();
    setOf.Clear();
    members.Clear();
    memberAttributes.RemoveAll();
    idIndex.clear();
    // Back to the initial state: an emptied index counts as stale until it is built again.
    idIndexStale = true;
    madeGIDs.clear();
}
