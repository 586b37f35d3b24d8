// The set-up of the tests that open jobs on the private database server and in job files: an empty
// program profile and the program-wide settings put back, the schema on the shared connection, the
// picture engine's classes, a temporary folder for job files and their pictures, and the job made
// by the fixture; parameterised over the two back ends.
#pragma once

#include "tests/sql/mysqltestenv.h"
#include "tests/support/testenv.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <ostream>

#include <string>

namespace testenv {

// A database test that may write job files too.
class DatabaseJobTest : public sqltest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetProfile();
        ASSERT_TRUE(ConnectShared());
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(m_dir.isValid());
        GetJobFileOptions().FilesPath = m_dir.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        ResetProfile();
        SchemaTest::TearDown();
    }
    // The program's profile emptied and every setting its test program registered put back (the
    // program's options among them where the program's library is linked).
    static void ResetProfile()
    {
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
        ResetGlobals();
    }
    // The one value a query of the test's database answers.
    qint64 Count(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToInt64(); }
    QString Text(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue().ToQString(); }
    // The test server's settings as the program's connection dialog gives them, on that database.
    sql::ConnectionSettings ServerConnection(const QString& database) const
    {
        sql::ConnectionSettings settings;
        settings.host = m_settings.host + QLatin1Char(':') + QString::number(m_settings.port);
        settings.userName = m_settings.user;
        settings.password = m_settings.password;
        settings.databaseName = database;
        return settings;
    }
    // A connection of its own on the test's database: another workstation's.
    std::shared_ptr<sql::Server> SecondConnection()
    {
        auto other = std::make_shared<sql::MySql>();
        // On a cluster the other workstation may use another of its servers.
        const unsigned port = qEnvironmentVariableIsSet("ORVANTA_TEST_MYSQL_OTHER_PORT")
            ? qEnvironmentVariable("ORVANTA_TEST_MYSQL_OTHER_PORT").toUInt()
            : m_settings.port;
        EXPECT_TRUE(other->Connect(m_settings.host, port, m_settings.user, m_settings.password, m_database));
        return other;
    }
    // Where a job of that name is made: a database job of that name, or a job file in the folder.
    QString JobPath(int backEnd, const QString& name) const
    {
        return backEnd == BackEndDatabase ? QStringLiteral("SQL:") + name : m_dir.filePath(name + QStringLiteral(".qwf"));
    }
    // A new document of that back end with a new job of that name (each failure a failed check).
    DocumentPtr NewJob(int backEnd, const QString& name, bool loadDesigns = false)
    {
        DocumentPtr document = MakeDocument(backEnd);
        EXPECT_TRUE(document);
        if (!document)
            return document;
        EXPECT_TRUE(document->NewDocument(JobPath(backEnd, name), 0, JobAttributes(), loadDesigns)) << name.toStdString();
        return document;
    }

    QTemporaryDir m_dir;
};

// One back end a case runs on, and the text gtest prints for it (the listed test names carry it).
struct BackEnd {
    BackEndType type;
    const char* printed;
    operator BackEndType() const { return type; }
};
inline void PrintTo(const BackEnd& backEnd, std::ostream* os) { *os << backEnd.printed; }

// The same test on a job file and on a database job:
//   INSTANTIATE_TEST_SUITE_P(Prefix, Fixture, BothBackEndsTest::BackEnds(), BothBackEndsTest::Name);
class BothBackEndsTest : public DatabaseJobTest, public ::testing::WithParamInterface<BackEnd> {
public:
    // How a case's back end is printed: by its name, in words, or by its number.
    enum class Printed { Names, Words, Numbers };
    static auto BackEnds(Printed printed = Printed::Names)
    {
        switch (printed) {
        case Printed::Words:
            return ::testing::Values(BackEnd{BackEndJobFile, "job file"}, BackEnd{BackEndDatabase, "database"});
        case Printed::Numbers:
            return ::testing::Values(BackEnd{BackEndJobFile, "2"}, BackEnd{BackEndDatabase, "1"});
        case Printed::Names:
            break;
        }
        return ::testing::Values(BackEnd{BackEndJobFile, "JobFile"}, BackEnd{BackEndDatabase, "Database"});
    }
    static const char* NameOf(BackEndType backEnd) { return backEnd == BackEndDatabase ? "Database" : "JobFile"; }
    static std::string Name(const ::testing::TestParamInfo<BackEnd>& info) { return NameOf(info.param.type); }

protected:
    // The fixture's job is closed after the test.
    void TearDown() override
    {
        CloseJob();
        DatabaseJobTest::TearDown();
    }
    void CloseJob()
    {
        if (m_document && m_document->IsOpen())
            m_document->CloseDocument();
        m_document = DocumentPtr();
    }
    using DatabaseJobTest::JobPath;
    using DatabaseJobTest::NewJob;
    bool Database() const { return GetParam().type == BackEndDatabase; }
    QString JobPath(const QString& name) const { return DatabaseJobTest::JobPath(GetParam(), name); }
    // The fixture's job, of this back end, in m_document (a new one when there is none).
    void NewJob(const QString& name, bool loadDesigns = false)
    {
        if (!m_document)
            m_document = MakeDocument(GetParam());
        ASSERT_TRUE(m_document);
        ASSERT_TRUE(m_document->NewDocument(JobPath(name), 0, JobAttributes(), loadDesigns));
    }
    // A job file is saved before it closes (a database job stores each change as it is made),
    // then the job opens again.
    void Reopen(OpenFlags mode = OpenToWork)
    {
        const QString path = m_document->GetPathName();
        if (!Database()) {
            ASSERT_TRUE(m_document->SaveDocument());
        }
        ASSERT_TRUE(m_document->CloseDocument());
        ASSERT_TRUE(m_document->OpenDocument(path, mode));
    }

    DocumentPtr m_document;
};

} // namespace testenv
