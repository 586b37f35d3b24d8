// The subject lookup: a typed search text and the rows it finds, each with how it matched.
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QString>
#include <cstdint>

// Match kinds: 1 key, 2 identifier value, 3 last name, 4 first name, 5 last and first name,
// 6 first and last name, 7 home-folder name; 0 no more rows.
struct LookupSubjectRow {
    std::int32_t kind = 0;
    CObjectID subject;
    // The subject's job and home folder as the database gives them; empty in a job file.
    QString jobId;
    QString folderId;
    QString key;
    QString idValue;
    QString lastName;
    QString firstName;
    QString folderName;
};

// What QuerySubjects searches for; after the search it holds the rows, grouped by kind in
// ascending order and in subject-list order within a kind.
class LookupSubjectQuery {
public:
    explicit LookupSubjectQuery(const QString& text = QString()) : m_text(text) {}
    const QString& GetText() const { return m_text; }

    bool HasIdValue() const { return m_hasId; }
    bool HasLastName() const { return m_hasLast; }
    bool HasFirstName() const { return m_hasFirst; }
    // The next row; after the last one every call gives a row of kind 0.
    LookupSubjectRow Next() const
    {
        if (m_cursor + 1 < m_rows.size())
            return m_rows[++m_cursor];
        m_cursor = m_rows.size();
        return LookupSubjectRow();
    }

    // Filled by the back end's search.
    void SetResult(bool hasId, bool hasLast, bool hasFirst, const QList<LookupSubjectRow>& rows) const
    {
        m_hasId = hasId;
        m_hasLast = hasLast;
        m_hasFirst = hasFirst;
        m_rows = rows;
        m_cursor = -1;
    }

private:
    QString m_text;
    mutable bool m_hasId = false;
    mutable bool m_hasLast = false;
    mutable bool m_hasFirst = false;
    mutable QList<LookupSubjectRow> m_rows;
    mutable int m_cursor = -1;
};
