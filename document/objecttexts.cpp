// Display texts of families and folders (identity, display name, caption, sort text), their
// caches, and the setters that drop an object's texts before they change it.
#include "document/thedocument.h"

#include "document/fieldtexts.h"
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"

// Drops one object's texts from the four caches. Removing the id from caption takes the captions
// of all contexts with it, as the object is the outer key there. The sort cache is nested the
// other way round, flag first and object second, so each inner map has to be visited.
void CTheDocument::TextCaches::Invalidate(const QString& id)
{
    identity.remove(id);
    displayName.remove(id);
    caption.remove(id);
    for (auto it = sort.begin(); it != sort.end(); ++it)
        it->remove(id);
}

void CTheDocument::TextCaches::Clear()
{
    identity = {};
    displayName = {};
    caption = {};
    sort = {};
}

// Enough for a change to one family. The texts also depend on job-wide settings such as the tags,
// the detail fields and the identity field; a change to those can affect every family and needs
// ClearFamilyCaches.
void CTheDocument::InvalidateFamilyCaches(const CObjectID& family)
{
    m_familyTexts.Invalidate(family);
}

void CTheDocument::InvalidateFolderCaches(const CObjectID& folder)
{
    m_folderTexts.Invalidate(folder);
}

void CTheDocument::ClearFamilyCaches()
{
    m_familyTexts.Clear();
}

void CTheDocument::ClearFolderCaches()
{
    m_folderTexts.Clear();
}

// Clears the subject texts only. Code that replaces the whole content of the job, as an undone
// merge does, has to call ClearFamilyCaches and ClearFolderCaches as well.
void CTheDocument::ResetCaches()
{
    m_subjectTexts.Clear();
}

namespace {
// A configured identity field wins; without one, the field FindIdField picks from the list is
// used. When neither gives a field, the value is an empty text.
QString IdentityValue(const CDetailsFields& fields, const CDetailsValues& values, const QString& identityField)
{
    CObjectID field = identityField.isEmpty() ? FindIdField(fields) : CObjectID(identityField);
    if (field.IsEmpty())
        return QString();
    return VariantToText(values.GetValue(field));
}
} // namespace

// The getters of cached family texts share this order: existence check, lookup, build, store. The
// check comes first so that an id without a family gets an empty result, even if an entry for it
// were still cached, and leaves no entry behind. An empty text that was built is cached like any
// other, since the lookup tests for the entry and not for its content.
IdentityTexts CTheDocument::GetFamilyIdentity(const CObjectID& family)
{
    if (!FamilyExists(family))
        return IdentityTexts();
    auto it = m_familyTexts.identity.constFind(family);
    if (it != m_familyTexts.identity.constEnd())
        return *it;
    IdentityTexts texts(GetFamilyIdentifier(family),
                        IdentityValue(GetFamilyDetailFields(), GetFamilyDetails(family), GetFamilyIdentityField()));
    m_familyTexts.identity.insert(family, texts);
    return texts;
}

// Works as GetFamilyIdentity does, with the folder's identifier, fields and identity field.
IdentityTexts CTheDocument::GetFolderIdentity(const CObjectID& folder)
{
    if (!FolderExists(folder))
        return IdentityTexts();
    auto it = m_folderTexts.identity.constFind(folder);
    if (it != m_folderTexts.identity.constEnd())
        return *it;
    IdentityTexts texts(GetFolderIdentifier(folder),
                        IdentityValue(GetFolderDetailFields(), GetFolderDetails(folder), GetFolderIdentityField()));
    m_folderTexts.identity.insert(folder, texts);
    return texts;
}

// A Code text in the family tags is expanded through an info source. Without one, the default
// details pattern is formatted from the family's details, name and key. Captions and sort texts
// build on this result, so a change here shows in them too.
QString CTheDocument::GetFamilyDisplayName(const CObjectID& family)
{
    if (!FamilyExists(family))
        return QString();
    auto it = m_familyTexts.displayName.constFind(family);
    if (it != m_familyTexts.displayName.constEnd())
        return *it;
    const CDetailsTags tags = GetFamilyAsTags();
    const QString& code = tags[CDetailsTags::TagUnique].text;
    QString text;
    if (!code.isEmpty()) {
        CFamilyInfoSource source(DocumentPtr(this), family);
        text = ExpandInfoSourceText(&source, code);
    } else {
        const QString name = GetFamilyName(family), key = GetFamilyKey(family);
        text = FormatDetailsText(DefaultDetailsPattern(), GetFamilyDetailFields(), GetFamilyDetails(family), &name, &key);
    }
    m_familyTexts.displayName.insert(family, text);
    return text;
}

QString CTheDocument::GetFolderDisplayName(const CObjectID& folder)
{
    if (!FolderExists(folder))
        return QString();
    auto it = m_folderTexts.displayName.constFind(folder);
    if (it != m_folderTexts.displayName.constEnd())
        return *it;
    const CDetailsTags tags = GetFolderAsTags();
    const QString& code = tags[CDetailsTags::TagUnique].text;
    // A folder's Code text is a details pattern (a family's is an info-source text).
    const QString name = GetFolderName(folder), key = GetFolderKey(folder);
    // Without a Code text a folder shows its plain name, whereas a family falls back to the
    // default details pattern.
    QString text = code.isEmpty() ? name : FormatDetailsText(code, GetFolderDetailFields(), GetFolderDetails(folder), &name, &key);
    m_folderTexts.displayName.insert(folder, text);
    return text;
}

// The context is handed to the info source and can change the expansion, so captions are cached
// per family and context. One family asked for in contexts "a" and "b" gets two entries, even when
// the Matching text is empty and both hold the display name.
QString CTheDocument::GetFamilyCaption(const CObjectID& family, const QString& context)
{
    if (!FamilyExists(family))
        return QString();
    auto it = m_familyTexts.caption.constFind(family);
    if (it != m_familyTexts.caption.constEnd()) {
        auto jt = it->constFind(context);
        if (jt != it->constEnd())
            return *jt;
    }
    const QString matching = GetFamilyAsTags()[CDetailsTags::TagMatching].text;
    QString text;
    if (!matching.isEmpty()) {
        CFamilyInfoSource source(DocumentPtr(this), family, context);
        text = ExpandInfoSourceText(&source, matching);
    } else {
        text = GetFamilyDisplayName(family);
    }
    // The index operator creates the family's inner map on first use. The lookup above uses
    // constFind, so a miss there adds nothing.
    m_familyTexts.caption[family].insert(context, text);
    return text;
}

// Same two-level cache as the family caption, falling back to the folder's display name.
QString CTheDocument::GetFolderCaption(const CObjectID& folder, const QString& context)
{
    if (!FolderExists(folder))
        return QString();
    auto it = m_folderTexts.caption.constFind(folder);
    if (it != m_folderTexts.caption.constEnd()) {
        auto jt = it->constFind(context);
        if (jt != it->constEnd())
            return *jt;
    }
    const QString matching = GetFolderAsTags()[CDetailsTags::TagMatching].text;
    QString text;
    if (!matching.isEmpty()) {
        CFolderInfoSource source(DocumentPtr(this), folder, context);
        text = ExpandInfoSourceText(&source, matching);
    } else {
        text = GetFolderDisplayName(folder);
    }
    m_folderTexts.caption[folder].insert(context, text);
    return text;
}

// The text is built from a primary part, the display name and the key. The two variants are cached
// apart under flag 1 (with key) and flag 0 (without), because they differ for the same family;
// sharing one entry would give a caller the variant that was asked for first.
QString CTheDocument::GetFamilySortText(const CObjectID& family, bool withKey)
{
    if (!FamilyExists(family))
        return QString();
    const int flag = withKey ? 1 : 0;
    auto it = m_familyTexts.sort.constFind(flag);
    if (it != m_familyTexts.sort.constEnd()) {
        auto jt = it->constFind(family);
        if (jt != it->constEnd())
            return *jt;
    }
    const QString sorting = GetFamilyAsTags()[CDetailsTags::TagSorting].text;
    QString primary;
    if (!sorting.isEmpty()) {
        CFamilyInfoSource source(DocumentPtr(this), family);
        primary = ExpandInfoSourceText(&source, sorting);
    } else {
        // Without a Sorting text the primary part comes from the sort field of the details. It
        // stays empty when there is no such field or the field has no text.
        CObjectID field = FindSortField(GetFamilyDetailFields());
        if (!field.IsEmpty())
            primary = VariantToText(GetFamilyDetails(family).GetValue(field));
    }
    const QString name = GetFamilyDisplayName(family);
    // With the key, the three parts are passed on even if primary is empty. Without it, a single
    // part is used: primary "07" and name "Smith" give a key from "07" alone, and an empty primary
    // gives one from "Smith".
    QString text = withKey ? MakeSortKey(primary, name, GetFamilyKey(family))
                           : MakeSortKey(primary.isEmpty() ? name : primary, QString(), QString());
    m_familyTexts.sort[flag].insert(family, text);
    return text;
}

// Follows GetFamilySortText step by step; a change to the rule in one belongs in the other if
// families and folders are to sort alike.
QString CTheDocument::GetFolderSortText(const CObjectID& folder, bool withKey)
{
    if (!FolderExists(folder))
        return QString();
    const int flag = withKey ? 1 : 0;
    auto it = m_folderTexts.sort.constFind(flag);
    if (it != m_folderTexts.sort.constEnd()) {
        auto jt = it->constFind(folder);
        if (jt != it->constEnd())
            return *jt;
    }
    const QString sorting = GetFolderAsTags()[CDetailsTags::TagSorting].text;
    QString primary;
    if (!sorting.isEmpty()) {
        CFolderInfoSource source(DocumentPtr(this), folder);
        primary = ExpandInfoSourceText(&source, sorting);
    } else {
        CObjectID field = FindSortField(GetFolderDetailFields());
        if (!field.IsEmpty())
            primary = VariantToText(GetFolderDetails(folder).GetValue(field));
    }
    const QString name = GetFolderDisplayName(folder);
    QString text = withKey ? MakeSortKey(primary, name, GetFolderKey(folder))
                           : MakeSortKey(primary.isEmpty() ? name : primary, QString(), QString());
    m_folderTexts.sort[flag].insert(folder, text);
    return text;
}

// Read afresh on each call, past the text caches, and without the existence check of the cached
// getters.
QString CTheDocument::GetFamilyIdValue(const CObjectID& family) const
{
    return GetIdValue(GetFamilyDetailFields(), GetFamilyDetails(family));
}

QString CTheDocument::GetFolderIdValue(const CObjectID& folder) const
{
    return GetIdValue(GetFolderDetailFields(), GetFolderDetails(folder));
}

bool CTheDocument::HasFolderIdField() const
{
    return !FindIdField(GetFolderDetailFields()).IsEmpty();
}

// Setters that drop the object's texts first.

void CTheDocument::SetFamilyName(const CObjectID& family, const QString& name)
{
    // Each setter below drops the cached texts and then forwards to the Impl. If the Impl call
    // throws, the only cost is that the texts are built again on the next request. A change made
    // directly on the Impl skips this step and leaves old texts cached.
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyName(family, name);
}

void CTheDocument::SetFamilyLabel(const CObjectID& family, const QString& label)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyLabel(family, label);
}

void CTheDocument::SetFamilyLabels(const CObjectID& family, const QString& labels)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyLabels(family, labels);
}

void CTheDocument::SetFamilyDetails(const CObjectID& family, const CDetailsValues& values)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyDetails(family, values);
}

void CTheDocument::SetFamilyDetail(const CObjectID& family, const CObjectID& field, const VARIANT& value)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyDetail(family, field, value);
}

// The caller passes no key; the text returned is the one the Impl gives back.
QString CTheDocument::SetFamilyKey(const CObjectID& family)
{
    InvalidateFamilyCaches(family);
    return Impl()->SetFamilyKey(family);
}

void CTheDocument::SetFamilyKeyText(const CObjectID& family, const QString& key)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyKeyText(family, key);
}

void CTheDocument::SetFamilyIdentifier(const CObjectID& family, const QString& identifier)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyIdentifier(family, identifier);
}

void CTheDocument::SetFamilyTags(const CObjectID& family, const TextSet& tags)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyTags(family, tags);
}

// Only the family's texts are dropped here; the cached texts of the subject are not touched.
void CTheDocument::SetFamilyMemberOrder(const CObjectID& family, const CObjectID& subject, const CFamilyMember& entry)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyMemberOrder(family, subject, entry);
}

void CTheDocument::SetFamilyFolder(const CObjectID& family, const CObjectID& folder)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilyFolder(family, folder);
}

void CTheDocument::SetFamilySet(const CObjectID& family, const CObjectID& set)
{
    InvalidateFamilyCaches(family);
    Impl()->SetFamilySet(family, set);
}

// The entries go with the family, so the caches do not keep texts for ids that no longer exist.
void CTheDocument::DeleteFamily(const CObjectID& family)
{
    InvalidateFamilyCaches(family);
    Impl()->DeleteFamily(family);
}

void CTheDocument::SetFolderName(const CObjectID& folder, const QString& name)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderName(folder, name);
}

void CTheDocument::SetFolderLabel(const CObjectID& folder, const QString& label)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderLabel(folder, label);
}

void CTheDocument::SetFolderDetails(const CObjectID& folder, const CDetailsValues& values)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderDetails(folder, values);
}

void CTheDocument::SetFolderDetail(const CObjectID& folder, const CObjectID& field, const VARIANT& value)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderDetail(folder, field, value);
}

void CTheDocument::SetFolderKey(const CObjectID& folder, const QString& key)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderKey(folder, key);
}

void CTheDocument::SetFolderIdentifier(const CObjectID& folder, const QString& identifier)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderIdentifier(folder, identifier);
}

// Drops the moved folder's own texts; those of its old and new parent stay cached.
void CTheDocument::SetFolderParent(const CObjectID& folder, const CObjectID& parent)
{
    InvalidateFolderCaches(folder);
    Impl()->SetFolderParent(folder, parent);
}

void CTheDocument::DeleteFolder(const CObjectID& folder)
{
    InvalidateFolderCaches(folder);
    Impl()->DeleteFolder(folder);
}
