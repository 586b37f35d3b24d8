// The job's customers: the "@List" stream of the "@Customers2" storage.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "document/qwf/recordrooms.h"
#include "model/customers.h"

class CCustomersTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override
    {
        list.Clear();
        m_rooms.Clear();
        m_clearInFile = false;
    }
    // The file as opened holds a customer password in clear (an older build wrote it); false once
    // a save has written the list hashed. The bytes that held it may still be in the file then.
    bool ClearInFile() const { return m_clearInFile; }
    void SetClearInFile(bool clear) { m_clearInFile = clear; }

    CCustomersList list;

private:
    bool m_clearInFile = false;
    // The room each customer record takes in the list stream, as last read or written.
    CRecordRooms m_rooms;
};
