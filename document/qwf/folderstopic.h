// The job's folders and every link kept in the "@Folders" storage of "@Details": the folder
// tree, the folders' images, and which subjects, families, groups and composites they hold.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/folderslist.h"
#include "model/itemsrelationships.h"
#include "model/linktables.h"

#include <QByteArray>
#include <map>

class CItemsList;
class CFamiliesList;

class CFoldersTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    // Needs the images loaded: links of images that are gone are dropped.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    // Drops the links of those subjects (or families) that the list does not hold.
    void PurgeSubjectLinks(const CObjectIDList& subjects, const CItemsList& known);
    void PurgeFamilyLinks(const CObjectIDList& families, const CFamiliesList& known);

    CFoldersList list;
    CObjectLinksOneMany tree;
    CObjectLinksOneMany images;
    CObjectLinksOneOne folderImages;
    CObjectLinksManyMany subjectMembership;
    CObjectLinksOneMany subjectHome;
    CItemRelationships relationships;
    CObjectLinksManyMany familyMembership;
    CObjectLinksOneMany familyHome;
    CObjectLinksOneMany groups;
    CObjectLinksOneMany composites;
    // GIDs made after loading, beside the list's own index.
    std::multimap<QByteArray, CObjectID> madeGIDs;

private:
    void ReadOnlineFlags(Archive& ar);
    bool HasOnlineFlags() const;
    void WriteOnlineFlags(Archive& ar) const;
};
