// The job file's "@Details" storage: detail fields, job details and tags, folders, subjects,
// families and every link between them, with the detail-field operations of the job file.
#include "document/qwf/documentqwf.h"

#include "core/archivememory.h"
#include "document/qwf/streamarchive.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/detailsdefaults.h"
#include "document/documentevents.h"
#include "model/recordio.h"
#include "platform/ui/messagebox.h"

using recordio::Major;

namespace {

const QString kDetails = QStringLiteral("@Details");
const QString kAttributes = QStringLiteral("@Attributes");
const QString kFile = QStringLiteral("@File");
const QString kFolders = QStringLiteral("@Folders");
const QString kSubjects = QStringLiteral("@Subjects");
const QString kFamilies = QStringLiteral("@Families");
const QString kMatch = QStringLiteral("@Match");
const QString kList = QStringLiteral("@List");
const QString kListCopy = QStringLiteral("@List_copy");
const QString kList2 = QStringLiteral("@List_2");
const QString kSets = QStringLiteral("@Sets");
const QString kTable = QStringLiteral("@Table");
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
const QString kLinksFolders = QStringLiteral("@Links#Folders");
const QString kMemberAttributes = QStringLiteral("@Subjects#Atts");
// The folders' online flags, which the folder record does not hold.
const QString kFolderOnline = QStringLiteral("@Online");

void ExpectMajor1(Archive& ar)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
}

// Rewinds, lets write fill the stream and cuts it at the end of what was written.
template <typename Write>
void RewriteStream(IStream* stream, Write write)
{
    StreamOut ar(stream);
    write(ar);
    ar.Commit();
}

// A list with the same fields in the same order, each field without an id given a new one.
CDetailsFields NormaliseDetailFieldIds(const CDetailsFields& fields)
{
    bool missing = false;
    for (int i = 0; i < fields.GetCount() && !missing; ++i)
        missing = fields.GetAt(i).id.IsEmpty();
    if (!missing)
        return fields;
    CDetailsFields normalised;
    for (int i = 0; i < fields.GetCount(); ++i) {
        CDetailsField field = fields.GetAt(i);
        if (field.id.IsEmpty()) {
            GUID guid;
            const HRESULT hr = CoCreateGuid(&guid);
            if (FAILED(hr))
                throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
            field.id = CObjectID(QString::fromLatin1(GuidToKeyText(&guid)));
        }
        normalised.Add(field);
    }
    return normalised;
}

void NormaliseSetup(CDetailsSetup& setup)
{
    setup.fileFields = NormaliseDetailFieldIds(setup.fileFields);
    setup.folderFields = NormaliseDetailFieldIds(setup.folderFields);
    setup.itemFields = NormaliseDetailFieldIds(setup.itemFields);
    setup.familyFields = NormaliseDetailFieldIds(setup.familyFields);
    setup.imageFields = NormaliseDetailFieldIds(setup.imageFields);
}

} // namespace

CDetailsSetup CTheDocumentQWF::GetDefaultDetailsSetup()
{
    return ::GetDefaultDetailsSetup();
}

void CTheDocumentQWF::SetDefaultDetailsSetup(const CDetailsSetup& setup)
{
    ::SetDefaultDetailsSetup(setup);
}

bool CTheDocumentQWF::EditDefaultDetailFields(QWidget* parent)
{
    CDetailsSetup edited = ::GetDefaultDetailsSetup();
    if (!RunDetailsFieldsDialog(edited, parent))
        return false;
    if (!::SetDefaultDetailsSetup(edited))
        AfxMessageBox(QStringLiteral("The default detail fields could not be saved."), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

void CTheDocumentQWF::SetDetailsSetup(const CDetailsSetup& setup)
{
    CDetailsSetup taken = setup;
    NormaliseSetup(taken);
    m_detailsSetup = taken;
}

void CTheDocumentQWF::ReadManyManyLinks(IStorage* storage, const QString& name, CObjectLinksManyMany& links)
{
    if (!StreamExists(storage, name))
        return;
    StreamIn ar(OpenSubStream(storage, name, false));
    ExpectMajor1(ar);
    ReadArchiveObjectLinksManyMany(ar, links);
}

void CTheDocumentQWF::ReadOneManyLinks(IStorage* storage, const QString& name, CObjectLinksOneMany& links)
{
    if (!StreamExists(storage, name))
        return;
    StreamIn ar(OpenSubStream(storage, name, false));
    ExpectMajor1(ar);
    ReadArchiveObjectLinksOneMany(ar, links);
}

void CTheDocumentQWF::WriteManyManyLinks(IStorage* storage, const QString& name, const CKeyLinksManyMany& links)
{
    if (links.IsEmpty() && !StreamExists(storage, name))
        return;
    RewriteStream(OpenSubStream(storage, name, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectLinksManyMany(ar, links);
    });
}

void CTheDocumentQWF::WriteOneManyLinks(IStorage* storage, const QString& name, const CObjectLinksOneMany& links)
{
    if (links.GetCount() == 0 && !StreamExists(storage, name))
        return;
    RewriteStream(OpenSubStream(storage, name, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectLinksOneMany(ar, links);
    });
}

void CTheDocumentQWF::LoadDetailsStorage()
{
    IStorage* root = m_root.Get();
    if (!StorageExists(root, kDetails))
        return;
    ComPtr<IStorage> details = OpenSubStorage(root, kDetails, false);

    if (StreamExists(details, kAttributes)) {
        StreamIn ar(OpenSubStream(details, kAttributes, false));
        const WORD major = Major(ar.ReadSchema());
        if (major < 1 || major > 3)
            ARCHIVE_THROW_BADSCHEMA();
        CDetailsSetup setup;
        ReadArchiveDetailsFields(ar, setup.fileFields);
        ReadArchiveDetailsFields(ar, setup.folderFields);
        ReadArchiveDetailsFields(ar, setup.itemFields);
        ReadArchiveDetailsFields(ar, setup.imageFields);
        ReadArchiveDetailsTags(ar, setup.folderTags);
        ReadArchiveDetailsTags(ar, setup.itemTags);
        if (major >= 2)
            ReadArchiveDetailsTags(ar, setup.imageTags);
        if (major >= 3) {
            ReadArchiveDetailsFields(ar, setup.familyFields);
            ReadArchiveDetailsTags(ar, setup.familyTags);
        }
        NormaliseSetup(setup);
        m_detailsSetup = setup;
    }

    if (StorageExists(details, kFolders)) {
        if (StreamExists(details, kFile)) {
            StreamIn ar(OpenSubStream(details, kFile, false));
            const WORD major = Major(ar.ReadSchema());
            if (major < 1 || major > 2)
                ARCHIVE_THROW_BADSCHEMA();
            CDetailsValues values;
            CObjectDetails extras;
            QString tags;
            ReadArchiveDetailsValues(ar, values);
            ReadArchiveObjectDetails(ar, extras);
            if (major == 2)
                ar.ReadString(tags);
            m_jobValues = values;
            m_jobExtras = extras;
            m_jobTags = tags;
        }
        ComPtr<IStorage> folders = OpenSubStorage(details, kFolders, false);
        if (StreamExists(folders, kList)) {
            StreamIn ar(OpenSubStream(folders, kList, false));
            ExpectMajor1(ar);
            ReadArchiveFoldersList(ar, m_folders);
        }
        if (StreamExists(folders, kFolderOnline)) {
            StreamIn ar(OpenSubStream(folders, kFolderOnline, false));
            ReadFolderOnlineFlags(ar);
        }
        if (m_folders.GetCount() > 0) {
            ReadOneManyLinks(folders, kLinks, m_folderTree);
            ReadOneManyLinks(folders, kImagesFolder, m_imagesOfFolders);
            if (StreamExists(folders, kFolderImage)) {
                StreamIn ar(OpenSubStream(folders, kFolderImage, false));
                ExpectMajor1(ar);
                ReadArchiveObjectLinksOneOne(ar, m_folderImages);
            }
            ReadManyManyLinks(folders, kLinksSubjects, m_subjectMembership);
            ReadOneManyLinks(folders, kSubjectsHome, m_subjectHome);
            if (StreamExists(folders, kRelationships)) {
                StreamIn ar(OpenSubStream(folders, kRelationships, false));
                ExpectMajor1(ar);
                ReadArchiveItemRelationships(ar, m_relationships);
            }
            ReadManyManyLinks(folders, kLinksFamilies, m_familyMembership);
            ReadOneManyLinks(folders, kFamiliesHome, m_familyHome);
            ReadOneManyLinks(folders, kGroups, m_groupsOfFolders);
            ReadOneManyLinks(folders, kComposites, m_compositesOfFolders);
        }
        for (const CFolderRecord& folder : m_folders.GetRecords()) {
            if (!m_folderTree.HasParent(folder.id))
                m_folderTree.Link(folder.id, CObjectID());
        }
        // Image links of folders that are gone go with them, and so do links of images that are
        // gone (the images load first).
        for (const CObjectID& folder : m_imagesOfFolders.GetParents()) {
            if (!m_folders.Contains(folder))
                m_imagesOfFolders.UnlinkParent(folder);
        }
        for (const CObjectID& folder : m_imagesOfFolders.GetParents())
            for (const CObjectID& image : m_imagesOfFolders.GetChildren(folder))
                if (!ImageExists(image))
                    m_imagesOfFolders.UnlinkChild(image);
        for (const CObjectID& folder : m_subjectHome.GetParents()) {
            if (!m_folders.Contains(folder))
                m_subjectHome.UnlinkParent(folder);
        }
        for (const CObjectID& folder : m_familyHome.GetParents()) {
            if (!m_folders.Contains(folder))
                m_familyHome.UnlinkParent(folder);
        }
    }

    if (StorageExists(details, kSubjects)) {
        ComPtr<IStorage> subjects = OpenSubStorage(details, kSubjects, false);
        if (StreamExists(subjects, kList)) {
            StreamIn ar(OpenSubStream(subjects, kList, false));
            ExpectMajor1(ar);
            ReadArchiveItemsList(ar, m_subjects);
        }
    }

    PurgeSubjectLinks(m_subjectMembership.GetAllFirsts());
    CObjectIDList homed;
    for (const auto& link : m_subjectHome.ChildToParent())
        homed.append(link.first);
    PurgeSubjectLinks(homed);
    CObjectIDList related;
    for (const auto& folder : m_relationships.ByFolder()) {
        for (const auto& subject : folder.second)
            related.append(subject.first);
    }
    PurgeSubjectLinks(related);

    if (StorageExists(details, kFamilies)) {
        ComPtr<IStorage> families = OpenSubStorage(details, kFamilies, false);
        if (StreamExists(families, kSets)) {
            StreamIn ar(OpenSubStream(families, kSets, false));
            ExpectMajor1(ar);
            ReadArchiveFamilySets(ar, m_familySets);
        }
        if (StreamExists(families, kList)) {
            StreamIn ar(OpenSubStream(families, kList, false));
            ExpectMajor1(ar);
            ReadArchiveFamiliesList(ar, m_families);
            if (m_families.GetCount() > 0) {
                ReadOneManyLinks(families, kLinksFolders, m_familyOfSet);
                ReadManyManyLinks(families, kLinksSubjects, m_familyMembers);
                for (const CFamilyRecord& family : m_families.GetRecords()) {
                    if (!m_familyOfSet.HasParent(family.id))
                        m_familyOfSet.Link(family.id, CObjectID());
                }
                if (StreamExists(families, kMemberAttributes)) {
                    StreamIn attributes(OpenSubStream(families, kMemberAttributes, false));
                    ExpectMajor1(attributes);
                    ReadArchiveFamilyMembers(attributes, m_memberAttributes);
                }
            }
        }
        for (const CFamilyRecord& family : m_families.GetRecords()) {
            for (const CObjectID& subject : m_familyMembers.GetLinked(family.id)) {
                if (!m_subjects.Contains(subject))
                    m_familyMembers.Unlink(subject, family.id);
            }
        }
    }

    PurgeFamilyLinks(m_familyMembership.GetAllFirsts());
    CObjectIDList familiesHomed;
    for (const auto& link : m_familyHome.ChildToParent())
        familiesHomed.append(link.first);
    PurgeFamilyLinks(familiesHomed);

    InvalidateSubjectCaches();

    bool hasTable = false;
    if (StorageExists(details, kMatch)) {
        ComPtr<IStorage> match = OpenSubStorage(details, kMatch, false);
        if (StreamExists(match, kTable)) {
            StreamIn ar(OpenSubStream(match, kTable, false));
            ExpectMajor1(ar);
            ReadArchiveMatchTable(ar, m_matchTable);
            hasTable = true;
        }
    }
    if (!hasTable)
        CreateMatchTable();
}

void CTheDocumentQWF::SaveDetailsStorage()
{
    ComPtr<IStorage> details = OpenSubStorage(m_root.Get(), kDetails, true);
    const CDetailsSetup& setup = m_detailsSetup;
    const CDetailsTags emptyTags;
    const WORD version = (!setup.familyFields.IsEmpty() || setup.familyTags != emptyTags) ? 0x0300
                         : setup.imageTags != emptyTags                                   ? 0x0200
                                                                                          : 0x0100;
    RewriteStream(OpenSubStream(details, kAttributes, true), [&](Archive& ar) {
        ar.WriteSchema(version);
        WriteArchiveDetailsFields(ar, setup.fileFields);
        WriteArchiveDetailsFields(ar, setup.folderFields);
        WriteArchiveDetailsFields(ar, setup.itemFields);
        WriteArchiveDetailsFields(ar, setup.imageFields);
        WriteArchiveDetailsTags(ar, setup.folderTags);
        WriteArchiveDetailsTags(ar, setup.itemTags);
        if (version >= 0x0200)
            WriteArchiveDetailsTags(ar, setup.imageTags);
        if (version >= 0x0300) {
            WriteArchiveDetailsFields(ar, setup.familyFields);
            WriteArchiveDetailsTags(ar, setup.familyTags);
        }
    });

    ComPtr<IStorage> folders = OpenSubStorage(details, kFolders, true);
    RewriteStream(OpenSubStream(details, kFile, true), [&](Archive& ar) {
        ar.WriteSchema(m_jobTags.isEmpty() ? 0x0100 : 0x0200);
        WriteArchiveDetailsValues(ar, m_jobValues);
        WriteArchiveObjectDetails(ar, m_jobExtras);
        if (!m_jobTags.isEmpty())
            ar.WriteString(m_jobTags);
    });
    RewriteStream(OpenSubStream(folders, kList, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFoldersList(ar, m_folders);
    });
    if (HasFolderOnlineFlags() || StreamExists(folders, kFolderOnline))
        RewriteStream(OpenSubStream(folders, kFolderOnline, true), [&](Archive& ar) { WriteFolderOnlineFlags(ar); });
    WriteOneManyLinks(folders, kLinks, m_folderTree);
    WriteOneManyLinks(folders, kImagesFolder, m_imagesOfFolders);
    if (m_folderImages.GetCount() > 0 || StreamExists(folders, kFolderImage)) {
        RewriteStream(OpenSubStream(folders, kFolderImage, true), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchiveObjectLinksOneMany(ar, m_folderImages);
        });
    }
    WriteManyManyLinks(folders, kLinksSubjects, m_subjectMembership);
    WriteOneManyLinks(folders, kSubjectsHome, m_subjectHome);
    if (!m_relationships.ByFolder().empty() || StreamExists(folders, kRelationships)) {
        RewriteStream(OpenSubStream(folders, kRelationships, true), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchiveItemRelationships(ar, m_relationships);
        });
    }
    WriteManyManyLinks(folders, kLinksFamilies, m_familyMembership);
    WriteOneManyLinks(folders, kFamiliesHome, m_familyHome);
    WriteOneManyLinks(folders, kGroups, m_groupsOfFolders);
    WriteOneManyLinks(folders, kComposites, m_compositesOfFolders);

    ComPtr<IStorage> subjects = OpenSubStorage(details, kSubjects, true);
    ComPtr<IStream> list = OpenSubStream(subjects, kList, true);
    RewriteStream(list, [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveItemsList(ar, m_subjects);
    });
    // Two backup copies of the subject list, written on every save and never read.
    DeleteStorageElement(subjects, kListCopy);
    {
        ComPtr<IStream> copy = OpenSubStream(subjects, kListCopy, true);
        LARGE_INTEGER start;
        start.QuadPart = 0;
        ULARGE_INTEGER all;
        all.QuadPart = ~0ULL;
        HRESULT hr = list->Seek(start, STREAM_SEEK_SET, nullptr);
        if (SUCCEEDED(hr))
            hr = list->CopyTo(copy, all, nullptr, nullptr);
        if (FAILED(hr)) {
            ULARGE_INTEGER zero;
            zero.QuadPart = 0;
            copy->Seek(start, STREAM_SEEK_SET, nullptr);
            copy->SetSize(zero);
        }
    }
    DeleteStorageElement(subjects, kList2);
    {
        ArchiveMemory memory(4000);
        WriteArchiveItemsList(memory, m_subjects);
        RewriteStream(OpenSubStream(subjects, kList2, true), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            ar.Write(memory.Buffer(), memory.Length());
        });
    }

    ComPtr<IStorage> families = OpenSubStorage(details, kFamilies, true);
    RewriteStream(OpenSubStream(families, kSets, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFamilySets(ar, m_familySets);
    });
    RewriteStream(OpenSubStream(families, kList, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFamiliesList(ar, m_families);
    });
    CObjectLinksOneMany inSets;
    for (const auto& link : m_familyOfSet.ChildToParent()) {
        if (!link.second.IsEmpty())
            inSets.Link(link.first, link.second);
    }
    WriteOneManyLinks(families, kLinksFolders, inSets);
    WriteManyManyLinks(families, kLinksSubjects, m_familyMembers);
    RewriteStream(OpenSubStream(families, kMemberAttributes, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveFamilyMembers(ar, m_memberAttributes);
    });

    ComPtr<IStorage> match = OpenSubStorage(details, kMatch, true);
    RewriteStream(OpenSubStream(match, kTable, true), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveMatchTable(ar, m_matchTable);
    });
}

void CTheDocumentQWF::ClearDetailsStorage()
{
    m_detailsSetup = CDetailsSetup();
    m_jobValues = CDetailsValues();
    m_jobExtras = CObjectDetails();
    m_jobTags.clear();
    m_folders.RemoveAll();
    m_familySets.RemoveAll();
    m_families.RemoveAll();
    m_subjects.Clear();
    m_folderTree.Clear();
    m_imagesOfFolders.Clear();
    m_folderImages.Clear();
    m_subjectMembership.Clear();
    m_subjectHome.Clear();
    m_relationships.Clear();
    m_familyMembership.Clear();
    m_familyHome.Clear();
    m_groupsOfFolders.Clear();
    m_compositesOfFolders.Clear();
    m_familyOfSet.Clear();
    m_familyMembers.Clear();
    m_memberAttributes.RemoveAll();
    InvalidateSubjectCaches();
    m_matchTable.Clear();
}

void CTheDocumentQWF::PurgeSubjectLinks(const CObjectIDList& subjects)
{
    for (const CObjectID& subject : subjects) {
        if (m_subjects.Contains(subject))
            continue;
        for (const CObjectID& folder : m_subjectMembership.GetLinkedReverse(subject))
            m_subjectMembership.Unlink(subject, folder);
        m_subjectHome.UnlinkChild(subject);
        m_relationships.RemoveSubject(subject);
    }
}

void CTheDocumentQWF::PurgeFamilyLinks(const CObjectIDList& families)
{
    for (const CObjectID& family : families) {
        if (m_families.Contains(family))
            continue;
        m_familyMembership.UnlinkFirst(family);
        m_familyHome.UnlinkChild(family);
    }
}

void CTheDocumentQWF::InvalidateSubjectCaches()
{
    m_subjectNameKeys.clear();
    m_subjectIdIndex.clear();
    m_subjectIdIndexStale = true;
}

// Detail-field operations.

CDetailsSetup CTheDocumentQWF::GetDetailFields() const
{
    return m_detailsSetup;
}

bool CTheDocumentQWF::EditDetailFields(QWidget* parent)
{
    CDetailsSetup edited = m_detailsSetup;
    if (!RunDetailsFieldsDialog(edited, parent))
        return false;

    // Each setter gives new fields their ids and raises its own event.
    bool fieldsChanged = false;
    if (edited.fileFields != m_detailsSetup.fileFields) {
        SetFileDetailFields(edited.fileFields);
        fieldsChanged = true;
    }
    if (edited.folderFields != m_detailsSetup.folderFields) {
        SetFolderDetailFields(edited.folderFields);
        fieldsChanged = true;
    }
    if (edited.itemFields != m_detailsSetup.itemFields) {
        SetItemDetailFields(edited.itemFields);
        InvalidateSubjectCaches();
        fieldsChanged = true;
    }
    if (edited.familyFields != m_detailsSetup.familyFields) {
        SetFamilyDetailFields(edited.familyFields);
        InvalidateFamilyCaches();
        fieldsChanged = true;
    }
    if (edited.imageFields != m_detailsSetup.imageFields) {
        SetImageDetailFields(edited.imageFields);
        fieldsChanged = true;
    }

    bool tagsChanged = false;
    if (edited.folderTags != m_detailsSetup.folderTags) {
        m_detailsSetup.folderTags = edited.folderTags;
        DetailFoldersTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.itemTags != m_detailsSetup.itemTags) {
        m_detailsSetup.itemTags = edited.itemTags;
        InvalidateSubjectCaches();
        DetailItemsTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.familyTags != m_detailsSetup.familyTags) {
        m_detailsSetup.familyTags = edited.familyTags;
        InvalidateFamilyCaches();
        DetailFamiliesTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.imageTags != m_detailsSetup.imageTags) {
        m_detailsSetup.imageTags = edited.imageTags;
        DetailImagesTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }

    if (fieldsChanged) {
        DetailFieldsChangedEvent event;
        RaiseEvent(event);
    }
    if (tagsChanged) {
        DetailTagsChangedEvent event;
        RaiseEvent(event);
    }
    if (!fieldsChanged && !tagsChanged)
        return false;
    SetModifiedFlag();
    return true;
}

void CTheDocumentQWF::SetFileDetailFields(const CDetailsFields& fields)
{
    m_detailsSetup.fileFields = NormaliseDetailFieldIds(fields);
    SetDirty();
    DetailFileFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetFolderDetailFields(const CDetailsFields& fields)
{
    m_detailsSetup.folderFields = NormaliseDetailFieldIds(fields);
    SetDirty();
    DetailFoldersFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetItemDetailFields(const CDetailsFields& fields)
{
    m_detailsSetup.itemFields = NormaliseDetailFieldIds(fields);
    SetDirty();
    DetailItemsFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetFamilyDetailFields(const CDetailsFields& fields)
{
    m_detailsSetup.familyFields = NormaliseDetailFieldIds(fields);
    SetDirty();
    DetailFamiliesFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetImageDetailFields(const CDetailsFields& fields)
{
    m_detailsSetup.imageFields = NormaliseDetailFieldIds(fields);
    SetDirty();
    DetailImagesFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetFolderAsTags(const CDetailsTags& tags)
{
    if (m_detailsSetup.folderTags != tags) {
        m_detailsSetup.folderTags = tags;
        SetDirty();
    }
}

void CTheDocumentQWF::SetItemAsTags(const CDetailsTags& tags)
{
    if (m_detailsSetup.itemTags != tags) {
        m_detailsSetup.itemTags = tags;
        SetDirty();
    }
    InvalidateSubjectCaches();
}

void CTheDocumentQWF::SetFamilyAsTags(const CDetailsTags& tags)
{
    if (m_detailsSetup.familyTags != tags) {
        m_detailsSetup.familyTags = tags;
        SetDirty();
    }
}

void CTheDocumentQWF::SetImageAsTags(const CDetailsTags& tags)
{
    if (m_detailsSetup.imageTags != tags) {
        m_detailsSetup.imageTags = tags;
        SetDirty();
    }
}

CDetailsValues CTheDocumentQWF::GetJobDetails() const
{
    return m_jobValues;
}

void CTheDocumentQWF::SetJobDetails(const CDetailsValues& values)
{
    m_jobValues = values;
    SetDirty();
    ChangeFileEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetJobDetail(const CObjectID& field, const VARIANT& value)
{
    if (VariantEqual(m_jobValues.GetValue(field), value))
        return;
    m_jobValues.SetValue(field, value);
    SetDirty();
}

TextSet CTheDocumentQWF::GetJobTags() const
{
    TextSet tags;
    if (m_jobTags.isEmpty())
        return tags;
    for (const QString& tag : m_jobTags.split(QLatin1Char('\t')))
        tags.insert(tag);
    return tags;
}

void CTheDocumentQWF::SetJobTags(const TextSet& tags)
{
    QStringList texts;
    for (const QString& tag : tags)
        texts.append(tag);
    const QString joined = texts.join(QLatin1Char('\t'));
    if (joined != m_jobTags) {
        m_jobTags = joined;
        SetDirty();
    }
}
