// Subjects listed folder by folder: the groups and rows of the subject list reports.
#pragma once

#include "model/objectid.h"
#include "model/orderrecords.h"

#include <QString>
#include <functional>
#include <map>

class CTheDocument;

class ReportFolderSubjects {
public:
    // Files a subject under its home folder, in name-key order.
    void Add(const CTheDocument& document, const CObjectID& subject);
    // Makes the groups, by label: subjects without a home folder first (empty label), then each
    // folder the job lists that holds subjects; a home folder the job does not list is left out.
    void MakeGroups(const CTheDocument& document, const std::function<QString(const CObjectID&)>& label);

    bool HasGroup() const { return m_group != m_groups.end(); }
    // Starts the next group's rows and returns its folder.
    CObjectID StartGroup();
    bool HasRow() const { return m_subjects && m_subject != m_subjects->end(); }
    // The current row's subject; moves on to the next row.
    CObjectID TakeSubject();

private:
    using Subjects = std::multimap<QString, CObjectID, CaseLessText>;

    std::map<CObjectID, Subjects> m_folders;
    // Folder label (case-sensitive) -> folder key.
    std::multimap<QString, CObjectID> m_groups;
    std::multimap<QString, CObjectID>::const_iterator m_group = m_groups.end();
    const Subjects* m_subjects = nullptr;
    Subjects::const_iterator m_subject;
};
