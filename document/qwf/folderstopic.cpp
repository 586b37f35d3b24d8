// The folders storage of a job file: the folders list, their online flags and the link streams.
#include "document/qwf/folderstopic.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/documentqwf.h"
#include "model/familieslist.h"
#include "model/itemslist.h"
#include "model/recordio.h"

using recordio::Major;

namespace {

const QString kList = QStringLiteral("@List");
const QString kLinks = QStringLiteral("@Links");
const QString kImagesFolder = QStringLiteral("@Links#ImagesFolder");
const QString kFolderImage = QStringLiteral("@Links#FolderImage");
const QString kLinksSubjects = QStringLiteral("@Links#Subjects");
const QString kSubjectsHome = QStringLiteral("@Links#SubjectsHome");
const QString kRelationships = QStringLiteral("@Links#SubjectsRelationships");
const QString kLinksFamilies = QStringLiteral("@Links#Families");
const QString kFamiliesHome = QStringLiteral("@Links#FamiliesHome");
const QString kGroups = QStringLiteral("@Links#Groups");
const QString kComposites = QStringLiteral("@Links#Composites");
// The folders' online flags, which the folder record does not hold.
const QString kFolderOnline = QStringLiteral("@Online");

} // namespace

void CFoldersTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, false);
    if (!details || !CTheDocumentQWF::StorageExists(details.Get(), CDetailsTopic::FoldersStorageName()))
        return;
    ComPtr<IStorage> folders = document.OpenSubStorage(details.Get(), CDetailsTopic::FoldersStorageName(), false);
    if (CTheDocumentQWF::StreamExists(folders.Get(), kList)) {
        StreamIn ar(document.OpenSubStream(folders.Get(), kList, false).Get());
        ExpectMajor1(ar);
        ReadArchiveFoldersList(ar, list);
    }
    if (CTheDocumentQWF::StreamExists(folders.Get(), kFolderOnline)) {
        StreamIn ar(document.OpenSubStream(folders.Get(), kFolderOnline, false).Get());
        ReadOnlineFlags(ar);
    }
    if (list.GetCount() > 0) {
        ReadOneManyLinks(folders.Get(), kLinks, tree);
        ReadOneManyLinks(folders.Get(), kImagesFolder, images);
        if (CTheDocumentQWF::StreamExists(folders.Get(), kFolderImage)) {
            StreamIn ar(document.OpenSubStream(folders.Get(), kFolderImage, false).Get());
            ExpectMajor1(ar);
            ReadArchiveObjectLinksOneOne(ar, folderImages);
        }
        ReadManyManyLinks(folders.Get(), kLinksSubjects, subjectMembership);
        ReadOneManyLinks(folders.Get(), kSubjectsHome, subjectHome);
        if (CTheDocumentQWF::StreamExists(folders.Get(), kRelationships)) {
            StreamIn ar(document.OpenSubStream(folders.Get(), kRelationships, false).Get());
            ExpectMajor1(ar);
            ReadArchiveItemRelationships(ar, relationships);
        }
        ReadManyManyLinks(folders.Get(), kLinksFamilies, familyMembership);
        ReadOneManyLinks(folders.Get(), kFamiliesHome, familyHome);
        ReadOneManyLinks(folders.Get(), kGroups, groups);
        ReadOneManyLinks(folders.Get(), kComposites, composites);
    }
    for (const CFolderRecord& folder : list.GetRecords()) {
        if (!tree.HasParent(folder.id))
            tree.Link(folder.id, CObjectID());
    }
    // Image links of folders that are gone go with them, and so do links of images that are
    // gone (the images load first).
    for (const CObjectID& folder : images.GetParents()) {
        if (!list.Contains(folder))
            images.UnlinkParent(folder);
    }
    for (const CObjectID& folder : images.GetParents())
        for (const CObjectID& image : images.GetChildren(folder))
            if (!document.ImageExists(image))
                images.UnlinkChild(image);
    for (const CObjectID& folder : subjectHome.GetParents()) {
        if (!list.Contains(folder))
            subjectHome.UnlinkParent(folder);
    }
    for (const CObjectID& folder : familyHome.GetParents()) {
        if (!list.Contains(folder))
            familyHome.UnlinkParent(folder);
    }
    // A job file keeps no GIDs: each follows from its folder's id, so the loaded folders get
    // theirs now and a merge that matches by GID finds them.
    for (const CObjectID& folder : document.GetFolders())
        document.GetFolderGIDString(folder);
}

void CFoldersTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, true);
    ComPtr<IStorage> folders = document.OpenSubStorage(details.Get(), CDetailsTopic::FoldersStorageName(), true);
    RewriteStream(document.OpenSubStream(folders.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFoldersList(ar, list);
    });
    if (HasOnlineFlags() || CTheDocumentQWF::StreamExists(folders.Get(), kFolderOnline))
        RewriteStream(document.OpenSubStream(folders.Get(), kFolderOnline, true).Get(), [&](Archive& ar) { WriteOnlineFlags(ar); });
    WriteOneManyLinks(folders.Get(), kLinks, tree);
    WriteOneManyLinks(folders.Get(), kImagesFolder, images);
    if (folderImages.GetCount() > 0 || CTheDocumentQWF::StreamExists(folders.Get(), kFolderImage)) {
        RewriteStream(document.OpenSubStream(folders.Get(), kFolderImage, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchiveObjectLinksOneMany(ar, folderImages);
        });
    }
    WriteManyManyLinks(folders.Get(), kLinksSubjects, subjectMembership);
    WriteOneManyLinks(folders.Get(), kSubjectsHome, subjectHome);
    if (!relationships.ByFolder().empty() || CTheDocumentQWF::StreamExists(folders.Get(), kRelationships)) {
        RewriteStream(document.OpenSubStream(folders.Get(), kRelationships, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchiveItemRelationships(ar, relationships);
        });
    }
    WriteManyManyLinks(folders.Get(), kLinksFamilies, familyMembership);
    WriteOneManyLinks(folders.Get(), kFamiliesHome, familyHome);
    WriteOneManyLinks(folders.Get(), kGroups, groups);
    WriteOneManyLinks(folders.Get(), kComposites, composites);
}

void CFoldersTopic::Clear()
{
    list.RemoveAll();
    tree.Clear();
    images.Clear();
    folderImages.Clear();
    subjectMembership.Clear();
    subjectHome.Clear();
    relationships.Clear();
    familyMembership.Clear();
    familyHome.Clear();
    groups.Clear();
    composites.Clear();
    madeGIDs.clear();
}

void CFoldersTopic::PurgeSubjectLinks(const CObjectIDList& subjects, const CItemsList& known)
{
    for (const CObjectID& subject : subjects) {
        if (known.Contains(subject))
            continue;
        // Links to a subject the file lacks go; the next save writes the folders without them.
        SetModified();
        for (const CObjectID& folder : subjectMembership.GetLinkedReverse(subject))
            subjectMembership.Unlink(subject, folder);
        subjectHome.UnlinkChild(subject);
        relationships.RemoveSubject(subject);
    }
}

void CFoldersTopic::PurgeFamilyLinks(const CObjectIDList& families, const CFamiliesList& known)
{
    for (const CObjectID& family : families) {
        if (known.Contains(family))
            continue;
        SetModified();
        familyMembership.UnlinkFirst(family);
        familyHome.UnlinkChild(family);
    }
}

// The online flags are not part of the folder record, so the folders storage keeps them in a
// stream of their own beside "@List": schema 0x0100, a 32-bit count, then per folder with a flag
// set its key record and the two flag words. Readers of older files find no stream and keep 0.
void CFoldersTopic::ReadOnlineFlags(Archive& ar)
{
    ExpectMajor1(ar);
    const std::int32_t count = std::int32_t(ar.ReadCount());
    // A count with its top bit set (or the wide-text mark) is no list's: refused as one past the
    // stream's end is, rather than read as an empty list.
    if (count < 0)
        throw Archive::EndOfFile(__FILE__, __LINE__);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        DWORD exclude = 0, present = 0;
        ar.ReadDword(exclude);
        ar.ReadDword(present);
        if (list.Contains(id)) {
            CFolderRecord& record = list.FindById(id);
            record.ExcludeOnline = exclude;
            record.PresentOnline = present;
        }
    }
}

bool CFoldersTopic::HasOnlineFlags() const
{
    for (const CFolderRecord& folder : list.GetRecords())
        if (folder.ExcludeOnline || folder.PresentOnline)
            return true;
    return false;
}

void CFoldersTopic::WriteOnlineFlags(Archive& ar) const
{
    ar.WriteSchema(0x0100);
    std::int32_t count = 0;
    for (const CFolderRecord& folder : list.GetRecords())
        if (folder.ExcludeOnline || folder.PresentOnline)
            ++count;
    ar.WriteCount(std::uint32_t(count));
    for (const CFolderRecord& folder : list.GetRecords()) {
        if (!folder.ExcludeOnline && !folder.PresentOnline)
            continue;
        WriteArchiveObjectID(ar, folder.id);
        ar.Write(&folder.ExcludeOnline, 4);
        ar.Write(&folder.PresentOnline, 4);
    }
}
