// The job's subjects: the "@Subjects" storage of "@Details", with the caches kept beside the list.
#pragma once

#include "document/documenttypes.h"
#include "document/qwf/jobfiletopic.h"
#include "document/qwf/recordrooms.h"
#include "model/familieslist.h"
#include "model/itemslist.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

class CFoldersTopic;

class CSubjectsTopic final : public CJobFileTopic {
public:
    CSubjectsTopic(CTheDocumentQWF& document, CFoldersTopic& folders) : CJobFileTopic(document), m_folders(folders) {}

    // After the folders: their links of subjects that are gone are dropped.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    // Forgets the name keys and the id-value index.
    void InvalidateCaches();

    CItemsList list;
    // By subject key: a GUID's key held as its bits is looked up without a text made.
    QHash<CObjectID, QString> nameKeys;
    std::multimap<QString, CObjectID, TextLessNoCase> idIndex;
    bool idIndexStale = true;

private:
    void WriteList(Archive& ar);

    CFoldersTopic& m_folders;
    // The room each record takes in the subject streams, as last read or written: a record that
    // changes is written into its own room, so the later ones stay put.
    CRecordRooms m_rooms;
};
