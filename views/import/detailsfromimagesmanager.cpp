// Creating objects for unmatched images: the plan from the kind's settings, the three steps
// (matching with existing objects, creating by face groups, creating per image) and the per-kind
// callbacks through which they change the job.
#include "views/import/detailsfromimagesmanager.h"

#include "core/filenameparts.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "faces/facesaccess.h"
#include "platform/com/variant.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/common/qprogress.h"

#include <QProgressDialog>
#include <QSet>

namespace {

// The id of the kind's first field of that name (case ignored) when its use flag is set.
CObjectID FromImagesFieldId(const CDetailsFields& fields, bool use, const QString& name)
{
    // A text that is switched off gives the same empty id as a name that no field has. ValuesOf
    // takes an empty id as "store nothing", so a field that was renamed or removed since the setup
    // loses its text without stopping the run.
    if (!use)
        return CObjectID();
    for (int f = 0; f < fields.GetCount(); ++f)
        if (fields.GetAt(f).name.compare(name, Qt::CaseInsensitive) == 0)
            return fields.GetAt(f).id;
    return CObjectID();
}

// Subjects have no use for a name or for associated subjects: Create drops both arguments and
// Associate does nothing. The manager can therefore run the same steps for subjects as for
// families and folders.
class ItemDetailsFromImagesCB : public DetailsFromImagesManager::DetailsFromImagesCB {
public:
    ItemDetailsFromImagesCB(CTheDocument& doc, const CObjectID& folder) : m_doc(doc), m_folder(folder) {}
    CObjectID FindByKey(const QString& key) override { return m_doc.FindSubjectByKey(key); }
    CObjectID Create(const QString&, const CDetailsValues& values, const CObjectIDList&) override
    {
        // Subjects take no name from their image.
        return m_doc.CreateSubject(m_folder, QString(), values, QString());
    }
    void Update(const CObjectID& id, const QString&, const CDetailsValues& values) override
    {
        m_doc.SetSubjectDetails(id, values);
    }
    void MatchImages(const CObjectID& match, const CObjectID& id) override { m_doc.MatchImagesToSubject(match, id); }
    void Associate(const CObjectID&, const CObjectIDList&) override {}

private:
    CTheDocument& m_doc;
    CObjectID m_folder;
};

// New families go into the folder given at the start and take as members the subjects the manager
// found for the images. The settings are held as a copy, so a run keeps the choices it began with.
class FamilyDetailsFromImagesCB : public DetailsFromImagesManager::DetailsFromImagesCB {
public:
    FamilyDetailsFromImagesCB(CTheDocument& doc, const CObjectID& folder, const DetailsFromImagesSettings& settings)
        : m_doc(doc), m_folder(folder), m_settings(settings)
    {
    }
    CObjectID FindByKey(const QString& key) override { return m_doc.FindFamilyByKey(key); }
    CObjectID Create(const QString& name, const CDetailsValues& values, const CObjectIDList& subjects) override
    {
        const bool associate = m_settings.associateItems;
        // Subjects name the family only when both choices are on and at least one subject was
        // found; otherwise the passed name, the tag text of the images, is used. While face
        // matching is off the manager passes no subjects, so the tag names the family whatever the
        // naming choice says.
        const CObjectID id = associate && m_settings.nameFromAssociated && !subjects.isEmpty()
                                 ? m_doc.CreateFamilyFromSubjects(CObjectID(), m_folder, subjects, values)
                                 : m_doc.CreateFamily(CObjectID(), m_folder, name, values, QString());
        // Members are added after either way of creating. An empty id means there is no family to
        // add them to.
        if (associate && !id.IsEmpty())
            for (const CObjectID& subject : subjects)
                m_doc.AddFamilyMember(id, subject, QString());
        return id;
    }
    void Update(const CObjectID& id, const QString& name, const CDetailsValues& values) override
    {
        m_doc.SetFamilyName(id, name);
        m_doc.SetFamilyDetails(id, values);
    }
    void MatchImages(const CObjectID& match, const CObjectID& id) override { m_doc.MatchImagesToFamily(match, id); }
    void Associate(const CObjectID& id, const CObjectIDList& subjects) override
    {
        // Serves families that existed before the run: the manager calls Associate only from
        // MatchWithExisting, as Create adds the members of a new family itself.
        if (m_settings.associateItems)
            for (const CObjectID& subject : subjects)
                m_doc.AddFamilyMember(id, subject, QString());
    }

private:
    CTheDocument& m_doc;
    CObjectID m_folder;
    DetailsFromImagesSettings m_settings;
};

// New folders are made under the given folder. Unlike a family, a folder takes the passed name in
// every case; nameFromAssociated is not looked at.
class FolderDetailsFromImagesCB : public DetailsFromImagesManager::DetailsFromImagesCB {
public:
    FolderDetailsFromImagesCB(CTheDocument& doc, const CObjectID& folder, const DetailsFromImagesSettings& settings)
        : m_doc(doc), m_folder(folder), m_settings(settings)
    {
    }
    CObjectID FindByKey(const QString& key) override { return m_doc.FindFolderByKey(key); }
    CObjectID Create(const QString& name, const CDetailsValues& values, const CObjectIDList& subjects) override
    {
        const CObjectID id = m_doc.CreateFolder(m_folder, name, values, QString());
        // The subject comes first and the folder second, while AddFamilyMember takes the family
        // first. Both arguments are plain object ids, so the compiler does not notice a swap.
        if (m_settings.associateItems && !id.IsEmpty())
            for (const CObjectID& subject : subjects)
                m_doc.AddSubjectToFolder(subject, id);
        return id;
    }
    void Update(const CObjectID& id, const QString& name, const CDetailsValues& values) override
    {
        m_doc.SetFolderName(id, name);
        m_doc.SetFolderDetails(id, values);
    }
    void MatchImages(const CObjectID& match, const CObjectID& id) override { m_doc.MatchImagesToFolder(match, id); }
    void Associate(const CObjectID& id, const CObjectIDList& subjects) override
    {
        if (m_settings.associateItems)
            for (const CObjectID& subject : subjects)
                m_doc.AddSubjectToFolder(subject, id);
    }

private:
    CTheDocument& m_doc;
    CObjectID m_folder;
    DetailsFromImagesSettings m_settings;
};

// Pushes a status text for one step and pops it again, also when the step stops early.
class FromImagesProgressText {
public:
    FromImagesProgressText(Progress& progress, const char* text, int total) : m_progress(progress)
    {
        m_progress.PushText(ProgressText(text));
        m_progress.SetTotal(total);
    }
    ~FromImagesProgressText() { m_progress.PopText(); }

private:
    Progress& m_progress;
};

// A kind that is neither subject nor family is announced as a folder change. Each begin needs a
// FireFromImagesEnd with the same kind, because the end event is chosen by the same test.
void FireFromImagesBegin(CTheDocument& doc, int kind)
{
    if (kind == OT_SUBJECT) {
        ItemMultipleBeginEvent event;
        doc.FireEvent(event);
    } else if (kind == OT_FAMILY) {
        FamilyMultipleBeginEvent event;
        doc.FireEvent(event);
    } else {
        FolderMultipleBeginEvent event;
        doc.FireEvent(event);
    }
}

void FireFromImagesEnd(CTheDocument& doc, int kind)
{
    if (kind == OT_SUBJECT) {
        ItemMultipleEndEvent event;
        doc.FireEvent(event);
    } else if (kind == OT_FAMILY) {
        FamilyMultipleEndEvent event;
        doc.FireEvent(event);
    } else {
        FolderMultipleEndEvent event;
        doc.FireEvent(event);
    }
}

} // namespace

// What one run does, worked out once in Run and only read afterwards. An empty field id means that
// text is not stored. withExisting and associate are set only together with faces, so code that
// tests either of them can count on a face service having been obtained.
struct DetailsFromImagesManager::Plan {
    CObjectID numberField;
    CObjectID tagField;
    CObjectID fileNameField;
    bool faces = false;
    bool withExisting = false;
    bool associate = false;
};

DetailsFromImagesManager::DetailsFromImagesManager(const DocumentPtr& document, QWidget* owner)
    : m_document(document), m_owner(owner)
{
}

void DetailsFromImagesManager::CreateItemsFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_SUBJECT, folder, images);
}

void DetailsFromImagesManager::CreateFamiliesFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_FAMILY, folder, images);
}

void DetailsFromImagesManager::CreateFoldersFromImages(const CObjectID& folder, const CObjectIDList& images)
{
    Run(OT_FOLDER, folder, images);
}

QString DetailsFromImagesManager::ImageNumberText(int position, int count)
{
    // The width is the digit count of the total: place 7 of 120 gives "007", place 7 of 9 gives
    // "7". A count of zero or below still gives one digit, and a place longer than the width is
    // written in full, not cut.
    const int digits = QString::number(qMax(count, 0)).size();
    return QStringLiteral("%1").arg(position, digits, 10, QLatin1Char('0'));
}

// Settles all that depends on the kind: the fields, the images of existing objects, the callbacks
// and the events. Algorithm and the steps below it then see just the plan and the callbacks, so a
// change for one kind belongs here or in its callback class.
void DetailsFromImagesManager::Run(int kind, const CObjectID& folder, const CObjectIDList& images)
{
    CTheDocument& doc = *m_document;
    const DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(kind);
    const CDetailsFields fields = kind == OT_SUBJECT  ? doc.GetItemDetailFields()
                                  : kind == OT_FAMILY ? doc.GetFamilyDetailFields()
                                                      : doc.GetFolderDetailFields();
    Plan plan;
    plan.numberField = FromImagesFieldId(fields, settings.useImageNo, settings.imageNoField);
    plan.tagField = FromImagesFieldId(fields, settings.useImageTag, settings.imageTagField);
    plan.fileNameField = FromImagesFieldId(fields, settings.useImageFilename, settings.imageFilenameField);
    plan.faces = settings.matchFaces;
    // The dependent choices count only with matchFaces on: matchFacesExisting stored as true with
    // matchFaces false gives false here. The setup can thus keep a dependent tick without it
    // taking effect.
    plan.withExisting = settings.matchFaces && settings.matchFacesExisting;
    plan.associate = settings.matchFaces && settings.associateItems;

    ObjectImagesMap existing;
    if (plan.withExisting) {
        const CObjectIDList objects = kind == OT_SUBJECT  ? doc.GetSubjects()
                                      : kind == OT_FAMILY ? doc.GetFamilies()
                                                          : doc.GetFolders();
        for (const CObjectID& id : objects) {
            const CObjectIDList own = kind == OT_SUBJECT  ? doc.GetSubjectImages(id)
                                      : kind == OT_FAMILY ? doc.GetFamilyImages(id)
                                                          : doc.GetFolderImages(id);
            // An object without images has no face to compare with, so it is left out of the map.
            if (own.isEmpty())
                continue;
            const QString key = kind == OT_SUBJECT  ? doc.GetSubjectKey(id)
                                : kind == OT_FAMILY ? doc.GetFamilyKey(id)
                                                    : doc.GetFolderKey(id);
            // Filed under the key text because that is what the matcher answers with; FindByKey of
            // the callbacks turns it back into an id.
            existing.insert(key, CreateJobImagesWithFaces(m_document, own));
        }
    }
    // TextsOf takes the places of individual images and the padding width from this list, so it
    // has to be filled before Algorithm starts. Being taken once, it keeps the numbers steady
    // through the run.
    m_individual = doc.GetImages(ImageTypeIndividual);

    std::unique_ptr<DetailsFromImagesCB> callbacks;
    if (kind == OT_SUBJECT)
        callbacks = std::make_unique<ItemDetailsFromImagesCB>(doc, folder);
    else if (kind == OT_FAMILY)
        callbacks = std::make_unique<FamilyDetailsFromImagesCB>(doc, folder, settings);
    else
        callbacks = std::make_unique<FolderDetailsFromImagesCB>(doc, folder, settings);

    FireFromImagesBegin(doc, kind);
    // The windows that got the begin hold their redrawing until the end: it goes out also when a
    // document operation fails, and the failure then passes on to the command.
    try {
        Algorithm(plan, existing, images, *callbacks);
    } catch (...) {
        FireFromImagesEnd(doc, kind);
        throw;
    }
    FireFromImagesEnd(doc, kind);
}

// The steps build on each other. Subject faces go in first because SubjectsForImages answers from
// them, then the faces of existing objects because MatchWithExisting compares with them, and only
// images left over reach the creating steps. An early return keeps what was already changed in the
// document, and Run still sends the end event.
void DetailsFromImagesManager::Algorithm(const Plan& plan, const ObjectImagesMap& existing,
                                         const CObjectIDList& images, DetailsFromImagesCB& callbacks)
{
    CTheDocument& doc = *m_document;
    FacesPtr service;
    // With faces off the service stays null. A matcher is made all the same, but the plan's other
    // face flags are then off too, so none of its methods is called.
    if (plan.faces) {
        // Without a service the command ends: GetFacesService has told the user why.
        service = FacesAccess::GetFacesService();
        if (!service)
            return;
    }
    QWidget* owner = m_owner ? m_owner->window() : nullptr;
    QProgressDialog dialog(owner);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setWindowModality(Qt::WindowModal);
    // A QProgressDialog by default resets and hides once its maximum is reached. Several steps
    // with totals of their own share this dialog, so without these two calls it would vanish after
    // the first one.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    if (owner)
        dialog.move(owner->geometry().center() - dialog.rect().center());
    // Declared after the dialog it reports to and before the matcher that is handed it in calls.
    // Locals are destroyed in reverse order, so the dialog outlives both.
    QProgress progress(&dialog);
    std::unique_ptr<DetailsFacesMatcher> matcher = CreateDetailsFacesMatcher(service);

    if (plan.associate) {
        ObjectImagesMap subjects;
        for (const CObjectID& subject : doc.GetSubjects()) {
            const CObjectIDList own = doc.GetSubjectImages(subject);
            if (!own.isEmpty())
                subjects.insert(doc.GetSubjectKey(subject), CreateJobImagesWithFaces(m_document, own));
        }
        // A cancel here leaves the later steps no images.
        if (!matcher->AddSubjectsFaces(subjects, &progress))
            return;
    }
    if (plan.withExisting && !matcher->AddExistingFaces(existing, &progress))
        return;

    // Collected in the caller's order. The matcher answers with positions in the list it is given,
    // so a step must look them up in the very list it passed on.
    CObjectIDList candidates;
    for (const CObjectID& image : images)
        if (!doc.IsImageOff(image) && doc.IsInMatchTable(image) && !doc.IsMatched(doc.GetMatchTableKey(image)))
            candidates << image;
    // After a cancel this comes back empty, which also keeps the creating steps below from making
    // anything.
    if (plan.withExisting)
        candidates = MatchWithExisting(plan, candidates, callbacks, *matcher, progress);
    // With faces on, the grouping decides alone: an image in no group stays unmatched. Clearing
    // the list keeps CreatePerImage from making an object for it after all.
    if (plan.faces) {
        CreateByFaceGroups(plan, candidates, callbacks, *matcher, progress);
        candidates.clear();
    }
    CreatePerImage(plan, candidates, callbacks, matcher.get(), progress);
}

// Gives images to existing objects and returns those still without one, in their old order. For
// candidates a, b, c and keys "", "K", "" it matches b and returns a and c. The existing object
// keeps its name and details; only its matches and associated subjects change.
CObjectIDList DetailsFromImagesManager::MatchWithExisting(const Plan& plan, const CObjectIDList& candidates,
                                                          DetailsFromImagesCB& callbacks, DetailsFacesMatcher& matcher,
                                                          Progress& progress)
{
    CTheDocument& doc = *m_document;
    if (candidates.isEmpty())
        return CObjectIDList();
    QStringList keys;
    // A cancel or failure returns nothing rather than all candidates. Otherwise the next step
    // would make new objects for images that may belong to existing ones.
    if (!matcher.MatchWithExisting(CreateJobImagesWithFaces(m_document, candidates), &keys, &progress))
        return CObjectIDList();
    FromImagesProgressText text(progress, "matching with existing", int(candidates.size()));
    CObjectIDList kept;
    for (int i = 0; i < candidates.size(); ++i) {
        // Matches made before the cancel stay. The images kept so far are dropped, so no objects
        // are created for them.
        if (progress.IsCancelled())
            return CObjectIDList();
        progress.SetPosition(i + 1);
        const CObjectID& image = candidates[i];
        // A key list shorter than the image list reads as "no match" for the remaining images.
        const QString key = i < keys.size() ? keys[i] : QString();
        if (key.isEmpty()) {
            kept << image;
            continue;
        }
        const CObjectID match = doc.GetMatchTableKey(image);
        // The candidates were unmatched when they were collected, but when two images share a
        // match key, the match made for the first covers the second. That one is neither matched
        // again nor kept for creating.
        if (doc.IsMatched(match))
            continue;
        const CObjectID id = callbacks.FindByKey(key);
        const CObjectIDList subjects = AssociatedSubjects(plan, {image}, &matcher);
        callbacks.MatchImages(match, id);
        callbacks.Associate(id, subjects);
    }
    return kept;
}

// Makes one object for a group and matches the group's images to it. For candidates a, b, c and
// the groups {0, 2} and {1}, one object takes a and c and another takes b.
void DetailsFromImagesManager::CreateByFaceGroups(const Plan& plan, const CObjectIDList& candidates,
                                                  DetailsFromImagesCB& callbacks, DetailsFacesMatcher& matcher,
                                                  Progress& progress)
{
    CTheDocument& doc = *m_document;
    if (candidates.isEmpty())
        return;
    QList<QList<int>> groups;
    if (!matcher.GroupBySameFaces(CreateJobImagesWithFaces(m_document, candidates), &groups, &progress))
        return;
    FromImagesProgressText text(progress, "creating and matching", int(groups.size()));
    for (int g = 0; g < groups.size(); ++g) {
        if (progress.IsCancelled())
            return;
        progress.SetPosition(g + 1);
        CObjectIDList members;
        // Positions outside the candidates are dropped, and a group left with no image makes no
        // object.
        for (int position : groups[g])
            if (position >= 0 && position < candidates.size())
                members << candidates[position];
        if (members.isEmpty())
            continue;
        // A lone image may have been matched since the candidates were collected, through a match
        // key shared with another image; an object made for it would stay without images. In
        // larger groups the test is made for each image after creating.
        if (members.size() == 1 && doc.IsMatched(doc.GetMatchTableKey(members.first())))
            continue;
        const Texts texts = TextsOf(members);
        const CObjectIDList subjects = AssociatedSubjects(plan, members, &matcher);
        const CObjectID id = callbacks.Create(texts.tag, ValuesOf(plan, texts), subjects);
        // The test is repeated for each member because matching one can settle the next: two
        // members with the same match key lead to a single MatchImages call.
        for (const CObjectID& image : members) {
            const CObjectID match = doc.GetMatchTableKey(image);
            if (!doc.IsMatched(match))
                callbacks.MatchImages(match, id);
        }
    }
}

// Makes one object for each image that is still unmatched. Algorithm hands it images only when
// faces are off, and then associate is off as well, so the subject list is empty. With faces on it
// runs over an empty list.
void DetailsFromImagesManager::CreatePerImage(const Plan& plan, const CObjectIDList& images,
                                              DetailsFromImagesCB& callbacks, DetailsFacesMatcher* matcher,
                                              Progress& progress)
{
    CTheDocument& doc = *m_document;
    FromImagesProgressText text(progress, "creating and matching", int(images.size()));
    for (int i = 0; i < images.size(); ++i) {
        if (progress.IsCancelled())
            return;
        progress.SetPosition(i + 1);
        const CObjectID match = doc.GetMatchTableKey(images[i]);
        // Tested here again, as an object made earlier in this loop may have taken the image's
        // match key.
        if (doc.IsMatched(match))
            continue;
        const Texts texts = TextsOf({images[i]});
        const CObjectIDList subjects = AssociatedSubjects(plan, {images[i]}, matcher);
        const CObjectID id = callbacks.Create(texts.tag, ValuesOf(plan, texts), subjects);
        callbacks.MatchImages(match, id);
    }
}

DetailsFromImagesManager::Texts DetailsFromImagesManager::TextsOf(const CObjectIDList& images) const
{
    CTheDocument& doc = *m_document;
    QStringList numbers, tags, fileNames;
    for (const CObjectID& image : images) {
        const int type = doc.GetImageType(image);
        // The place is counted within the image's own type, while the width comes from the
        // individual images: the third image of another type beside 120 individual ones gives
        // "003". An image missing from its list gives place 0, since indexOf then returns -1.
        const CObjectIDList& ofType = type == ImageTypeIndividual ? m_individual : doc.GetImages(type);
        numbers << ImageNumberText(int(ofType.indexOf(image)) + 1, int(m_individual.size()));
        tags << doc.GetImagePath(image, 0, 0);
        fileNames << GetFileNamePart(doc.GetImagePath(image, 0, 1));
    }
    Texts texts;
    // A single image keeps its texts whole, however long; the cut to 255 characters applies only
    // to joined texts.
    if (images.size() == 1) {
        texts = {numbers.first(), tags.first(), fileNames.first()};
        return texts;
    }
    // Images 3 and 7 of 120 give "003 007". The cut counts characters, not entries: 64 three-digit
    // numbers with their blanks fill the 255 exactly, while a path or file name can be cut in the
    // middle.
    texts.number = numbers.join(QLatin1Char(' ')).left(255);
    texts.tag = tags.join(QLatin1Char(';')).left(255);
    texts.fileName = fileNames.join(QLatin1Char(',')).left(255);
    return texts;
}

CDetailsValues DetailsFromImagesManager::ValuesOf(const Plan& plan, const Texts& texts) const
{
    CDetailsValues values;
    // A text without a target field is left out altogether, not stored as an empty value.
    if (!plan.numberField.IsEmpty())
        values.SetValue(plan.numberField, Variant(texts.number));
    if (!plan.tagField.IsEmpty())
        values.SetValue(plan.tagField, Variant(texts.tag));
    if (!plan.fileNameField.IsEmpty())
        values.SetValue(plan.fileNameField, Variant(texts.fileName));
    return values;
}

// Finds the subjects whose faces the images show, in the matcher's order. The answer is empty when
// the plan does not associate, which is also the case in which Algorithm never gave the matcher
// any subject faces.
CObjectIDList DetailsFromImagesManager::AssociatedSubjects(const Plan& plan, const CObjectIDList& images,
                                                           DetailsFacesMatcher* matcher) const
{
    CObjectIDList subjects;
    if (!plan.associate || !matcher)
        return subjects;
    for (const QString& key : matcher->SubjectsForImages(CreateJobImagesWithFaces(m_document, images))) {
        // Keys are looked up in the document anew: one that leads to no subject is dropped, and
        // two that lead to the same subject count once.
        const CObjectID id = m_document->FindSubjectByKey(key);
        if (!id.IsEmpty() && !subjects.contains(id))
            subjects << id;
    }
    return subjects;
}
