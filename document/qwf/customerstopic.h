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
    }

    CCustomersList list;

private:
    // The room each customer record takes in the list stream, as last read or written.
    CRecordRooms m_rooms;
};
