// The job file's "@Header" and "@Usage" streams: the job's identity, its open count and who
// created and last saved it.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "document/usage.h"
#include "platform/com/guid.h"

#include <cstdint>

class CHeaderTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    // A missing header, a wrong magic or a newer header version refuse the file.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    // The identity stays: New and Open set it.
    void Clear() override {}

    // The two refusals of a file: it is not a job file, or a newer program wrote it.
    [[noreturn]] static void ThrowInvalid();
    [[noreturn]] static void ThrowNewer();

    GUID jobGuid = GUID_NULL;
    QString jobKey;
    UsageRecord created;
    UsageRecord lastSaved;
    std::int32_t openCount = 0;
};
