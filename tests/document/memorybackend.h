// The tests' in-memory job: a few subjects, families, folders and images with their details,
// behind the storage interface. Operations it does not keep are recorded as RecordingBackEnd does.
#pragma once

#include "core/myexception.h"
#include "tests/document/recordingbackend.h"

#include <QMap>

// Keeps a small job in public members that a test fills directly, and answers the storage
// interface from them. The maps are keyed by object id, and setters write into the same records
// the getters read, so a change shows in the next call. Most record access goes through F, Fa, S
// and I, which throw on an unknown id. Existence checks, searches and filtered lists instead
// answer false, an empty id or an empty list. What is not overridden here stays with
// RecordingBackEnd.
class MemoryBackEnd : public RecordingBackEnd {
public:
    using RecordingBackEnd::RecordingBackEnd;

    // The folder's id is its map key and is not repeated inside. The key and identifier members
    // are separate texts, each with its own search, and nothing here keeps them unique.
    struct Folder {
        QString name, key, identifier;
        CObjectID parent;
        CDetailsValues values;
        CObjectID primaryImage;
        TextSet tags;
        CreationInfo creation;
    };
    // The set is held only as an id; its name lives in familySetNames, so a test that needs the
    // name has to fill both.
    struct Family {
        QString name, key, identifier, label;
        CObjectID folder, set;
        CDetailsValues values;
        CObjectID primaryImage;
        CreationInfo creation;
    };
    // The labels text is what GetSubjectName answers. First and last names have no member of their
    // own: they are read from the values through the subject fields in setup.
    struct Subject {
        QString key, identifier, labels, height;
        CObjectID homeFolder, family;
        CDetailsValues values;
        CObjectID primaryImage;
        CreationInfo creation;
        bool retouch = false;
    };
    // The index is whatever the test puts here; it is not derived from the image's place in the
    // map.
    struct Image {
        int index = 0;
        QString key, file;
        QStringList paths;
        CObjectID folder;
        TextSet poses;
        CObjectDetails extras;
        CDetailsValues values;
        ColorCorrection correction;
    };

    // Also steers the name lookups: without a first or last name field among the item fields,
    // those names come back empty even if the values hold them.
    CDetailsSetup setup;
    CDetailsValues jobValues;
    QString jobKey = QStringLiteral("JOBKEY12");
    QString path = QStringLiteral("/jobs/Smith School.qwf");
    TextSet jobTags;
    QMap<QString, Folder> folders;
    QMap<QString, Family> families;
    QMap<QString, Subject> subjects;
    QMap<QString, Image> images;
    // Maps a set's id to its name. A set that is not listed has an empty name rather than failing.
    QMap<QString, QString> familySetNames;
    // Overrides the reported number of images when it is not 0. With two images in the map, 0
    // reports 2 and 500 reports 500, so a large job can be imitated without filling it.
    int imageCount = 0;

    bool IsOpen() const override { return true; }
    CDetailsSetup GetDetailFields() const override { return setup; }
    // Like the four setters after it, replaces one field list of setup as a whole and leaves
    // values already stored in the records untouched.
    void SetFileDetailFields(const CDetailsFields& f) override { setup.fileFields = f; }
    void SetFolderDetailFields(const CDetailsFields& f) override { setup.folderFields = f; }
    void SetItemDetailFields(const CDetailsFields& f) override { setup.itemFields = f; }
    void SetFamilyDetailFields(const CDetailsFields& f) override { setup.familyFields = f; }
    void SetImageDetailFields(const CDetailsFields& f) override { setup.imageFields = f; }
    CDetailsValues GetJobDetails() const override { return jobValues; }
    void SetJobDetails(const CDetailsValues& values) override { jobValues = values; }
    QString GetJobKey() const override { return jobKey; }
    TextSet GetJobTags() const override { return jobTags; }
    void SetJobTags(const TextSet& tags) override { jobTags = tags; }
    QString GetPathName() const override { return path; }
    // Fixed text that does not follow a change of path.
    QString GetTitle() const override { return QStringLiteral("Smith School"); }
    bool IsRetouchPending(const CTypedObjectID& object) const override
    {
        // The type is tested first, so an image or folder sharing a subject's id is not pending.
        // An unknown subject yields a default record, whose flag is false, instead of an
        // exception.
        return object.type == OT_SUBJECT && subjects.value(object.key).retouch;
    }
    bool HasPreOrder(const CTypedObjectID&, const CObjectID&) const override { return false; }

    // Folders.
    bool FolderExists(const CObjectID& id) const override { return folders.contains(id); }
    QString GetFolderName(const CObjectID& id) const override { return F(id).name; }
    QString GetFolderKey(const CObjectID& id) const override { return F(id).key; }
    // Returns the stored key even when it is empty; no key is generated, so a test that depends on
    // one must supply it.
    QString EnsureFolderKey(const CObjectID& id) override { return F(id).key; }
    CObjectID GetFolderParent(const CObjectID& id) const override { return F(id).parent; }
    CDetailsValues GetFolderDetails(const CObjectID& id) const override { return F(id).values; }
    // Replaces the whole set of values rather than merging. The folder must already exist, since
    // no setter here creates a record.
    void SetFolderDetails(const CObjectID& id, const CDetailsValues& v) override { F(id).values = v; }
    void SetFolderName(const CObjectID& id, const QString& name) override { F(id).name = name; }
    CObjectID GetFolderPrimaryImage(const CObjectID& id) const override { return F(id).primaryImage; }
    QString GetFolderIdentifier(const CObjectID& id) const override { return F(id).identifier; }
    TextSet GetFolderTags(const CObjectID& id) const override { return F(id).tags; }
    void SetFolderTags(const CObjectID& id, const TextSet& tags) override { F(id).tags = tags; }
    // Fills only the id, creation data and name; the other members keep what the record's
    // constructor gives them.
    CFolderRecord GetFolder(const CObjectID& id) const override
    {
        CFolderRecord r;
        r.id = id;
        r.creation = F(id).creation;
        r.Name = F(id).name;
        return r;
    }
    CObjectID FindFolderByIdentifier(const QString& identifier) const override
    {
        // The map is walked in text order of the ids, so of two folders sharing an identifier,
        // with ids 10 and 9, the answer is 10. An empty identifier finds the first folder that has
        // none.
        for (auto it = folders.begin(); it != folders.end(); ++it)
            if (it->identifier == identifier)
                return it.key();
        return CObjectID();
    }
    CObjectID FindFolderByKey(const QString& key) const override
    {
        for (auto it = folders.begin(); it != folders.end(); ++it)
            if (it->key == key)
                return it.key();
        return CObjectID();
    }
    // Compares ids only, so an unknown folder gives an empty list instead of an exception.
    CObjectIDList GetFolderSubjects(const CObjectID& id) const override { return SubjectsWhere([&](const Subject& s) { return s.homeFolder == id; }); }
    // Home folder and membership are one thing here: a subject is in no folder besides its home
    // folder.
    CObjectIDList GetSubjectsInFolder(const CObjectID& id) const override { return GetFolderSubjects(id); }
    // An empty id selects the families that belong to no set, because their set member is empty
    // too.
    CObjectIDList GetFamiliesInSet(const CObjectID& set) const override { return FamiliesWhere([&](const Family& f) { return f.set == set; }); }
    CObjectIDList GetFamiliesInFolder(const CObjectID& id) const override { return FamiliesWhere([&](const Family& f) { return f.folder == id; }); }

    // Families.
    bool FamilyExists(const CObjectID& id) const override { return families.contains(id); }
    QString GetFamilyName(const CObjectID& id) const override { return Fa(id).name; }
    QString GetFamilyKey(const CObjectID& id) const override { return Fa(id).key; }
    // As with folders, an empty key stays empty.
    QString EnsureFamilyKey(const CObjectID& id) override { return Fa(id).key; }
    CDetailsValues GetFamilyDetails(const CObjectID& id) const override { return Fa(id).values; }
    void SetFamilyDetails(const CObjectID& id, const CDetailsValues& v) override { Fa(id).values = v; }
    void SetFamilyName(const CObjectID& id, const QString& name) override { Fa(id).name = name; }
    CObjectID GetFamilyFolder(const CObjectID& id) const override { return Fa(id).folder; }
    CObjectID GetFamilySetOfFamily(const CObjectID& id) const override { return Fa(id).set; }
    QString GetFamilySetName(const CObjectID& set) const override { return familySetNames.value(set); }
    CObjectID GetFamilyPrimaryImage(const CObjectID& id) const override { return Fa(id).primaryImage; }
    QString GetFamilyIdentifier(const CObjectID& id) const override { return Fa(id).identifier; }
    QString GetFamilyLabel(const CObjectID& id) const override { return Fa(id).label; }
    void SetFamilyLabels(const CObjectID& id, const QString& labels) override { Fa(id).label = labels; }
    // Carries no folder, set or label; those are answered by their own getters.
    CFamilyRecord GetFamily(const CObjectID& id) const override
    {
        CFamilyRecord r;
        r.id = id;
        r.creation = Fa(id).creation;
        r.Name = Fa(id).name;
        return r;
    }
    CObjectID FindFamilyByIdentifier(const QString& identifier) const override
    {
        // The first match in id order wins, and no match ends in an empty id.
        for (auto it = families.begin(); it != families.end(); ++it)
            if (it->identifier == identifier)
                return it.key();
        return CObjectID();
    }
    CObjectID FindFamilyByKey(const QString& key) const override
    {
        for (auto it = families.begin(); it != families.end(); ++it)
            if (it->key == key)
                return it.key();
        return CObjectID();
    }

    // Subjects.
    bool SubjectExists(const CObjectID& id) const override { return subjects.contains(id); }
    // A predicate that accepts everything gives all subjects, in text order of their ids and not
    // in the order they were added.
    CObjectIDList GetSubjects() const override { return SubjectsWhere([](const Subject&) { return true; }); }
    CObjectID GetSubjectHomeFolder(const CObjectID& id) const override { return S(id).homeFolder; }
    CObjectID GetSubjectFamily(const CObjectID& id) const override { return S(id).family; }
    CDetailsValues GetSubjectDetails(const CObjectID& id) const override { return S(id).values; }
    void SetSubjectDetails(const CObjectID& id, const CDetailsValues& v) override { S(id).values = v; }
    Variant GetSubjectDetail(const CObjectID& id, const CObjectID& field) const override { return Variant(S(id).values.GetValue(field)); }
    QString GetSubjectKey(const CObjectID& id) const override { return S(id).key; }
    QString GetSubjectHeight(const CObjectID& id) const override { return S(id).height; }
    QString GetSubjectName(const CObjectID& id) const override { return S(id).labels; }
    void SetSubjectLabels(const CObjectID& id, const QString& labels) override { S(id).labels = labels; }
    CObjectID GetSubjectPrimaryImage(const CObjectID& id) const override { return S(id).primaryImage; }
    QString GetSubjectFirstName(const CObjectID& id) const override { return Named(id, DSR_FIRST_NAME); }
    QString GetSubjectLastName(const CObjectID& id) const override { return Named(id, DSR_LAST_NAME); }
    // The record's key member receives the subject's id, not the key text of Subject, which
    // GetSubjectKey answers.
    CSubjectRecord GetSubject(const CObjectID& id) const override
    {
        CSubjectRecord r;
        r.key = id;
        r.creation = S(id).creation;
        return r;
    }
    QString GetSubjectIdentifier(const CObjectID& id) const override { return S(id).identifier; }
    CObjectID FindSubjectByIdentifier(const QString& identifier) const override
    {
        for (auto it = subjects.begin(); it != subjects.end(); ++it)
            if (it->identifier == identifier)
                return it.key();
        return CObjectID();
    }
    CObjectID FindSubjectByKey(const QString& key) const override
    {
        // Searches the key text inside the records, not the map's keys, which are ids.
        for (auto it = subjects.begin(); it != subjects.end(); ++it)
            if (it->key == key)
                return it.key();
        return CObjectID();
    }

    // Images.
    bool ImageExists(const CObjectID& id) const override { return images.contains(id); }
    // Reads a default record for an unknown id and so answers 0, the same as for an image whose
    // index was never set. The other image getters below throw in that case.
    int GetImageIndex(const CObjectID& id) const override { return images.value(id).index; }
    int GetImageCount(int) const override { return imageCount ? imageCount : images.size(); }
    // The second argument is ignored: the same paths are returned whatever is asked for.
    QStringList GetImagePaths(const CObjectID& id, int) const override { return I(id).paths; }
    QString GetImageFile(const CObjectID& id) const override { return I(id).file; }
    TextSet GetImagePose(const CObjectID& id) const override { return I(id).poses; }
    CObjectID GetImageFolder(const CObjectID& id) const override { return I(id).folder; }
    CObjectDetails GetImageExtras(const CObjectID& id) const override { return I(id).extras; }
    CDetailsValues GetImageDetails(const CObjectID& id) const override { return I(id).values; }
    void SetImageDetails(const CObjectID& id, const CDetailsValues& v) override { I(id).values = v; }
    QString GetImageKey(const CObjectID& id) const override { return I(id).key; }
    ColorCorrection GetImageColorCorrection(const CObjectID& id) const override { return I(id).correction; }
    CObjectID FindImageByKey(const QString& key) const override
    {
        for (auto it = images.begin(); it != images.end(); ++it)
            if (it->key == key)
                return it.key();
        return CObjectID();
    }

private:
    // Unknown ids fail as the job-file back end fails them.
    template <typename M> static auto& Get(M& map, const CObjectID& id)
    {
        // Uses find, since operator[] on a map that may be changed would insert an empty record
        // for an unknown id, and that id would exist from then on.
        auto it = map.find(id);
        if (it == map.end())
            throw CMyException(E_INVALIDARG, QStringLiteral("unknown id %1").arg(id.Text()));
        // A reference to the stored record itself, which is what lets the setters assign through
        // it. It must not be kept past the record's removal from the map.
        return *it;
    }
    // Const getters and changing setters share this lookup, so the map's const is cast away here.
    // A getter must therefore take care not to write through the result. The three helpers below
    // work the same way.
    Folder& F(const CObjectID& id) const { return Get(const_cast<QMap<QString, Folder>&>(folders), id); }
    Family& Fa(const CObjectID& id) const { return Get(const_cast<QMap<QString, Family>&>(families), id); }
    Subject& S(const CObjectID& id) const { return Get(const_cast<QMap<QString, Subject>&>(subjects), id); }
    Image& I(const CObjectID& id) const { return Get(const_cast<QMap<QString, Image>&>(images), id); }
    QString Named(const CObjectID& id, int role) const
    {
        // Tested before the subject is looked up, so without a field of this role even an unknown
        // subject gives an empty name; with one, it throws.
        if (!setup.itemFields.ContainsSpecial(role))
            return QString();
        const VARIANT& v = S(id).values.GetValue(setup.itemFields.GetBySpecial(role).id);
        // Only a string value counts as a name; an unset value or a number gives an empty text.
        return v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QString();
    }
    // The predicate sees the record and not its id; the id is taken from the map key once the
    // record is accepted. The result follows the map's order, which keeps comparisons of whole
    // lists repeatable.
    template <typename P> CObjectIDList SubjectsWhere(P p) const
    {
        CObjectIDList ids;
        for (auto it = subjects.begin(); it != subjects.end(); ++it)
            if (p(*it))
                ids << CObjectID(it.key());
        return ids;
    }
    template <typename P> CObjectIDList FamiliesWhere(P p) const
    {
        CObjectIDList ids;
        for (auto it = families.begin(); it != families.end(); ++it)
            if (p(*it))
                ids << CObjectID(it.key());
        return ids;
    }
};
