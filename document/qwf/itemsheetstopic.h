// The job's item sheets: the "@List" stream of the "#Sheet" storage.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/sheetslist.h"

class CItemSheetsTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    // Without "#Sheet" or its "@List" nothing is read and the topic stays marked, so that the next
    // save makes them; a stream of another major is passed over and kept as it is.
    void Load(IStorage* root) override;
    // Makes the storage and the stream when absent and cuts the stream after the list.
    void Save(IStorage* root) override;
    void Clear() override
    {
        list.Clear();
        keepStored = false;
    }
    // Every change of the list: marks the topic, and a stream passed over at loading is written over.
    void Changed();

    CSheetsList list;
    // The stream holds a list of a layout this program does not read, or a damaged one: it is not
    // written over until the list changes.
    bool keepStored = false;
};
