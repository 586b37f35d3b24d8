// The detail-field operations of the job file: the field lists, the "as tags" settings and the
// job's own details.
#include "document/qwf/documentqwf.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/subjectstopic.h"
#include "core/myexception.h"
#include "document/detailsdefaults.h"
#include "document/documentevents.h"
#include "platform/ui/messagebox.h"

CDetailsSetup CTheDocumentQWF::GetDefaultDetailsSetup()
{
    // The leading :: picks the free function; without it the method would call itself.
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
    // The edit was confirmed in the dialog, so true is returned even when the defaults cannot be
    // saved; the message box tells the user.
    if (!::SetDefaultDetailsSetup(edited))
        AfxMessageBox(QStringLiteral("The default detail fields could not be saved."), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

// Replaces the whole setup at once with a normalised copy. Unlike EditDetailFields, it raises no
// event and does not mark the job modified.
void CTheDocumentQWF::SetDetailsSetup(const CDetailsSetup& setup)
{
    CDetailsSetup taken = setup;
    CDetailsTopic::NormaliseSetup(taken);
    m_details->setup = taken;
}

// Detail-field operations.

CDetailsSetup CTheDocumentQWF::GetDetailFields() const
{
    return m_details->setup;
}

// The dialog edits a copy, and each list is then compared with the stored one, so only real
// differences are stored and announced. False means that the dialog was cancelled or that nothing
// differed.
bool CTheDocumentQWF::EditDetailFields(QWidget* parent)
{
    CDetailsSetup edited = m_details->setup;
    if (!RunDetailsFieldsDialog(edited, parent))
        return false;

    // Each setter gives new fields their ids and raises its own event.
    bool fieldsChanged = false;
    if (edited.fileFields != m_details->setup.fileFields) {
        SetFileDetailFields(edited.fileFields);
        fieldsChanged = true;
    }
    if (edited.folderFields != m_details->setup.folderFields) {
        SetFolderDetailFields(edited.folderFields);
        fieldsChanged = true;
    }
    if (edited.itemFields != m_details->setup.itemFields) {
        SetItemDetailFields(edited.itemFields);
        m_subjects->InvalidateCaches();
        fieldsChanged = true;
    }
    if (edited.familyFields != m_details->setup.familyFields) {
        SetFamilyDetailFields(edited.familyFields);
        // The family id index is built from the family fields as well as the details, so a new
        // field list makes it out of date.
        InvalidateFamilyCaches();
        fieldsChanged = true;
    }
    if (edited.imageFields != m_details->setup.imageFields) {
        SetImageDetailFields(edited.imageFields);
        fieldsChanged = true;
    }

    bool tagsChanged = false;
    if (edited.folderTags != m_details->setup.folderTags) {
        // Written directly, because SetFolderAsTags raises no event. The tag branches do not mark
        // the job themselves; SetModifiedFlag at the end does it for them.
        m_details->setup.folderTags = edited.folderTags;
        DetailFoldersTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.itemTags != m_details->setup.itemTags) {
        m_details->setup.itemTags = edited.itemTags;
        // Cleared before the event, so a listener that reads subjects does not get answers cached
        // under the old tags.
        m_subjects->InvalidateCaches();
        DetailItemsTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.familyTags != m_details->setup.familyTags) {
        m_details->setup.familyTags = edited.familyTags;
        InvalidateFamilyCaches();
        DetailFamiliesTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }
    if (edited.imageTags != m_details->setup.imageTags) {
        m_details->setup.imageTags = edited.imageTags;
        DetailImagesTagsChangedEvent event;
        RaiseEvent(event);
        tagsChanged = true;
    }

    // One closing event is raised however many field lists changed. New file fields and new image
    // fields give two specific events, then a single DetailFieldsChangedEvent.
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

// The list is stored as NormaliseFieldIds returns it, so it can differ from the one passed in. A
// caller that needs the ids reads them back through GetDetailFields.
void CTheDocumentQWF::SetFileDetailFields(const CDetailsFields& fields)
{
    m_details->setup.fileFields = CDetailsTopic::NormaliseFieldIds(fields);
    SetDirty();
    DetailFileFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetFolderDetailFields(const CDetailsFields& fields)
{
    m_details->setup.folderFields = CDetailsTopic::NormaliseFieldIds(fields);
    SetDirty();
    DetailFoldersFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetItemDetailFields(const CDetailsFields& fields)
{
    m_details->setup.itemFields = CDetailsTopic::NormaliseFieldIds(fields);
    SetDirty();
    DetailItemsFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetFamilyDetailFields(const CDetailsFields& fields)
{
    m_details->setup.familyFields = CDetailsTopic::NormaliseFieldIds(fields);
    SetDirty();
    DetailFamiliesFieldsChangedEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetImageDetailFields(const CDetailsFields& fields)
{
    m_details->setup.imageFields = CDetailsTopic::NormaliseFieldIds(fields);
    SetDirty();
    DetailImagesFieldsChangedEvent event;
    RaiseEvent(event);
}

// This and the other three AsTags setters mark the job modified only on a real difference, and
// they raise no event.
void CTheDocumentQWF::SetFolderAsTags(const CDetailsTags& tags)
{
    if (m_details->setup.folderTags != tags) {
        m_details->setup.folderTags = tags;
        SetDirty();
    }
}

void CTheDocumentQWF::SetItemAsTags(const CDetailsTags& tags)
{
    if (m_details->setup.itemTags != tags) {
        m_details->setup.itemTags = tags;
        SetDirty();
    }
    // Stands outside the comparison, so cached subject data is dropped even when the tags were
    // already the same.
    m_subjects->InvalidateCaches();
}

void CTheDocumentQWF::SetFamilyAsTags(const CDetailsTags& tags)
{
    if (m_details->setup.familyTags != tags) {
        m_details->setup.familyTags = tags;
        SetDirty();
    }
}

void CTheDocumentQWF::SetImageAsTags(const CDetailsTags& tags)
{
    if (m_details->setup.imageTags != tags) {
        m_details->setup.imageTags = tags;
        SetDirty();
    }
}

CDetailsValues CTheDocumentQWF::GetJobDetails() const
{
    return m_details->jobValues;
}

// Takes the whole set of values without comparing it, so each call marks the job modified and
// raises the event.
void CTheDocumentQWF::SetJobDetails(const CDetailsValues& values)
{
    m_details->jobValues = values;
    SetDirty();
    ChangeFileEvent event;
    RaiseEvent(event);
}

void CTheDocumentQWF::SetJobDetail(const CObjectID& field, const VARIANT& value)
{
    // Writing a value that is already there leaves the job unmodified.
    if (VariantEqual(m_details->jobValues.GetValue(field), value))
        return;
    m_details->jobValues.SetValue(field, value);
    SetDirty();
}

TextSet CTheDocumentQWF::GetJobTags() const
{
    TextSet tags;
    // Splitting an empty text gives one empty piece, so without this check a job without tags
    // would report one empty tag.
    if (m_details->jobTags.isEmpty())
        return tags;
    for (const QString& tag : m_details->jobTags.split(QLatin1Char('\t')))
        tags.insert(tag);
    return tags;
}

// The tags are kept as one text: "A" and "B" become A, a tab and B. A tag must not hold a tab
// itself, or GetJobTags would return it as two. An empty set gives an empty text, which GetJobTags
// reads as no tags.
void CTheDocumentQWF::SetJobTags(const TextSet& tags)
{
    QStringList texts;
    for (const QString& tag : tags)
        texts.append(tag);
    const QString joined = texts.join(QLatin1Char('\t'));
    if (joined != m_details->jobTags) {
        m_details->jobTags = joined;
        SetDirty();
    }
}
