// The two job stores of the tests parameterised over both, with the case names and the printed
// values their suites have always had.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testenv {

// Cases named JobFile and Database, printed "job file" and "database".
enum class JobStore { JobFile, Database };

inline void PrintTo(JobStore store, std::ostream* os) { *os << (store == JobStore::JobFile ? "job file" : "database"); }

inline std::string JobStoreName(const ::testing::TestParamInfo<JobStore>& info)
{
    return info.param == JobStore::JobFile ? "JobFile" : "Database";
}

// Cases named, and printed, JobFile and DatabaseJob.
enum class JobKind { JobFile, Database };

inline const char* JobKindText(JobKind kind) { return kind == JobKind::Database ? "DatabaseJob" : "JobFile"; }

inline void PrintTo(JobKind kind, std::ostream* os) { *os << JobKindText(kind); }

inline std::string JobKindName(const ::testing::TestParamInfo<JobKind>& info) { return JobKindText(info.param); }

} // namespace testenv
