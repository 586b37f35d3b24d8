// The job's notes: the "@Notes" stream of the root, written only when the notes changed.
#pragma once

#include "document/qwf/jobfiletopic.h"

class CNotesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override
    {
        text.clear();
        changed = false;
    }

    QString text;
    bool changed = false;
};
