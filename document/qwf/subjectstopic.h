// The job's subjects: the "@Subjects" storage of "@Details", with the caches kept beside the list.
#pragma once

#include "document/documenttypes.h"
#include "document/qwf/jobfiletopic.h"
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
    QHash<QString, QString> nameKeys;
    std::multimap<QString, CObjectID, TextLessNoCase> idIndex;
    bool idIndexStale = true;

    // Room a record written at a new place gets beyond what it needs, so a key or label that
    // grows a little later still fits.
    static std::uint32_t Headroom(std::uint32_t length) { return std::max<std::uint32_t>(24, length / 8); }

private:
    // The room each record takes in the subject streams, in list order, as they were last read or
    // written: a record that changes is written into its own room, so the later ones stay put.
    struct Room {
        CObjectID key;
        std::uint32_t length = 0;
    };

    void WriteList(Archive& ar);

    CFoldersTopic& m_folders;
    std::vector<Room> m_rooms;
};
