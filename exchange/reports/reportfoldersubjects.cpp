// The subject list reports' folder groups.
#include "exchange/reports/reportfoldersubjects.h"

#include "document/thedocument.h"

// Sorts subjects into folders through Add, then has MakeGroups order those folders by label for
// two forward-only cursors: StartGroup opens a folder and TakeSubject walks it. A folder first
// added after MakeGroups gets no group.
void ReportFolderSubjects::Add(const CTheDocument& document, const CObjectID& subject)
{
    m_folders[document.GetSubjectHomeFolder(subject)].emplace(document.GetSubjectNameKey(subject), subject);
}

void ReportFolderSubjects::MakeGroups(const CTheDocument& document,
                                      const std::function<QString(const CObjectID&)>& label)
{
    if (m_folders.count(CObjectID()))
        m_groups.emplace(QString(), CObjectID());
    for (const CObjectID& folder : document.GetFolders()) {
        if (m_folders.count(folder))
            m_groups.emplace(label(folder), folder);
    }
    m_group = m_groups.begin();
}

CObjectID ReportFolderSubjects::StartGroup()
{
    // Needs HasGroup to be true, as the cursor is read unchecked; TakeSubject relies on HasRow
    // likewise.
    const CObjectID folder = m_group->second;
    m_subjects = &m_folders[folder];
    m_subject = m_subjects->begin();
    ++m_group;
    return folder;
}

CObjectID ReportFolderSubjects::TakeSubject()
{
    const CObjectID subject = m_subject->second;
    ++m_subject;
    return subject;
}
