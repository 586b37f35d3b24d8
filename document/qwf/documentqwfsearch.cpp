// Subject search and selection in the job file: by identifier value, by a typed lookup text and
// by a selection of folders and subjects.
#include "document/qwf/documentqwf.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/folderstopic.h"
#include "document/qwf/subjectstopic.h"
#include "document/fieldtexts.h"
#include "document/lookupsubjectquery.h"
#include "document/subjectselection.h"

#include <array>

// Finds subjects in the job's list in two ways. An exact identifier value is looked up in idIndex,
// which is rebuilt from the subjects' details when it has been marked stale and then answers until
// the next change. A typed text is compared with every subject in list order, each match gets one
// kind, and the kinds decide the order of the result. A selection by folders and subjects is
// handed on to SubjectSelectionOf.
CObjectIDList CTheDocumentQWF::FindSubjectsByIdValue(const QString& value) const
{
    if (m_subjects->idIndexStale) {
        // Subjects without an identifier stay out of the index, so an empty value finds none.
        // Several subjects may share a value, and all of them are returned.
        m_subjects->idIndex.clear();
        for (auto pos = m_subjects->list.GetStartPosition(CItemsList::ListOrder); pos.IsValid(); pos = m_subjects->list.GetNext(pos)) {
            const CSubjectRecord& subject = m_subjects->list.GetAt(pos);
            const QString id = GetIdValue(m_details->setup.itemFields, subject.details);
            if (!id.isEmpty())
                m_subjects->idIndex.emplace(id, subject.key);
        }
        // Cleared only after the loop, so a rebuild broken off by an exception is done again at
        // the next call.
        m_subjects->idIndexStale = false;
    }
    CObjectIDList ids;
    const auto range = m_subjects->idIndex.equal_range(value);
    for (auto it = range.first; it != range.second; ++it)
        ids.append(it->second);
    return ids;
}

void CTheDocumentQWF::QuerySubjects(const LookupSubjectQuery& query, CObjectIDList& subjects) const
{
    const CDetailsFields& fields = m_details->setup.itemFields;
    const bool hasId = !FindIdField(fields).IsEmpty();
    const bool hasLast = !FindLastNameField(fields).IsEmpty();
    const bool hasFirst = !FindFirstNameField(fields).IsEmpty();
    const QString text = query.GetText();
    // One list for each kind, with the kind as index; kinds run from 1 to 7 and entry 0 stays
    // empty.
    std::array<QList<LookupSubjectRow>, 8> byKind;
    // A text of fewer than two characters searches nothing, but the query still gets its result,
    // with no rows.
    if (text.size() > 1) {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const auto starts = [](const QString& value, const QString& prefix) {
            return value.startsWith(prefix, Qt::CaseInsensitive);
        };
        for (auto pos = m_subjects->list.GetStartPosition(CItemsList::ListOrder); pos.IsValid(); pos = m_subjects->list.GetNext(pos)) {
            const CSubjectRecord& subject = m_subjects->list.GetAt(pos);
            const CObjectID home = m_folders->subjectHome.GetParent(subject.key);
            // A subject without a home folder, or whose home is not in the folder list, gets an
            // empty name and cannot match by folder.
            const QString folderName = !home.IsEmpty() && m_folders->list.Contains(home) ? m_folders->list.FindById(home).Name : QString();
            const QString last = GetLastNameValue(fields, subject.details);
            const QString first = GetFirstNameValue(fields, subject.details);
            const QString id = GetIdValue(fields, subject.details);
            // The first test that fits decides, so a subject appears once. With last name Smith
            // and first name Anna, "sm an" gives kind 5 and "an sm" gives kind 6. Two words that
            // fit neither way go on to the tests with the whole text, so "de vr" still finds the
            // last name "de Vries" as kind 3.
            int kind = 0;
            if (starts(subject.keyText, text))
                kind = 1;
            else if (words.size() == 2 && hasLast && hasFirst) {
                if (starts(last, words[0]) && starts(first, words[1]))
                    kind = 5;
                else if (starts(first, words[0]) && starts(last, words[1]))
                    kind = 6;
            }
            if (kind == 0 && hasId && starts(id, text))
                kind = 2;
            if (kind == 0) {
                if (hasLast && starts(last, text))
                    kind = 3;
                else if (hasFirst && starts(first, text))
                    kind = 4;
            }
            if (kind == 0 && !folderName.isEmpty() && starts(folderName, text))
                kind = 7;
            if (kind == 0)
                continue;
            LookupSubjectRow row;
            row.kind = kind;
            row.subject = subject.key;
            row.key = subject.keyText;
            if (hasId)
                row.idValue = id;
            if (hasLast)
                row.lastName = last;
            if (hasFirst)
                row.firstName = first;
            row.folderName = folderName;
            byKind[size_t(kind)].append(row);
        }
    }
    // Joined by rising kind, and within a kind in list order. Key matches therefore come first and
    // folder matches last, and subjects gets the same order as the rows.
    QList<LookupSubjectRow> rows;
    for (const auto& kind : byKind)
        rows.append(kind);
    query.SetResult(hasId, hasLast, hasFirst, rows);
    subjects.clear();
    for (const LookupSubjectRow& row : rows)
        subjects.append(row.subject);
}

SubjectSelection CTheDocumentQWF::ResolveSubjectSelection(const CObjectIDList& includeFolders,
                                                          const CObjectIDList& excludeFolders,
                                                          const CObjectIDList& includeSubjects,
                                                          const CObjectIDList& excludeSubjects) const
{
    return SubjectSelectionOf(*this, includeFolders, excludeFolders, includeSubjects, excludeSubjects);
}
