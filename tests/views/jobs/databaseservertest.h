// The job dialogs' database tests: the shared database fixture with the program's database server.
#pragma once

#include "sql/server.h"
#include "tests/support/bothbackendstest.h"

#include <memory>

class DatabaseServerTest : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_server = sql::GetDatabaseServer();
        ASSERT_TRUE(m_server);
    }
    void TearDown() override
    {
        m_server.reset();
        DatabaseJobTest::TearDown();
    }

    std::shared_ptr<sql::Server> m_server;
};
