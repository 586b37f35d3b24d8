// The job's family sets, families and their members: the "@Families" storage of "@Details".
#pragma once

#include "document/documenttypes.h"
#include "document/qwf/jobfiletopic.h"
#include "model/familieslist.h"
#include "model/linktables.h"

#include <QByteArray>
#include <map>

class CFoldersTopic;
class CSubjectsTopic;

class CFamiliesTopic final : public CJobFileTopic {
public:
    CFamiliesTopic(CTheDocumentQWF& document, CFoldersTopic& folders, const CSubjectsTopic& subjects)
        : CJobFileTopic(document), m_folders(folders), m_subjects(subjects)
    {
    }

    // After the folders and subjects: links to subjects or families that are gone are dropped.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    CFamilySets sets;
    CFamiliesList list;
    // Family (child) to its set (parent); a family in no set has an empty parent.
    CObjectLinksOneMany setOf;
    CObjectLinksManyMany members;
    CFamilyMembers memberAttributes;
    std::multimap<QString, CObjectID, TextLessNoCase> idIndex;
    bool idIndexStale = true;
    // GIDs made after loading, beside the list's own index.
    std::multimap<QByteArray, CObjectID> madeGIDs;

private:
    CFoldersTopic& m_folders;
    const CSubjectsTopic& m_subjects;
};
