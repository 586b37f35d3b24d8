// The job's price list: the "@Packages" storage; a job without it starts from the default packages.
#pragma once

#include "document/packages.h"
#include "document/qwf/jobfiletopic.h"

class CPackagesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override { packages.Clear(); }

    CPackages packages;
};
