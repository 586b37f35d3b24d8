// The job's group pages: the "#Group" storage, and the conversion of jobs that stored several
// groups per folder.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/groupslist.h"

class CFoldersTopic;

class CGroupsTopic final : public CJobFileTopic {
public:
    CGroupsTopic(CTheDocumentQWF& document, CFoldersTopic& folders) : CJobFileTopic(document), m_folders(folders) {}

    // Without "#Group" nothing is read or emptied. Needs the folders loaded: a job of the older
    // layout gives each extra group a folder of its own. A list of an unknown layout refuses the open.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override
    {
        list.RemoveAll();
        listUnread = false;
    }

    CGroupsList list;
    // The "@List" was of another major version: passed over at the open, and kept as it is while
    // the job adds no group.
    bool listUnread = false;

private:
    void ConvertOlderLayout();

    CFoldersTopic& m_folders;
};
