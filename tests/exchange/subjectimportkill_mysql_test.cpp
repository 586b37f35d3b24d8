// A subject import into a database job killed in flight, by the details import and by the import
// file run: the job is as it was, and the next import of the same file brings every row once.
// The import runs in a child process (this test program run again), which the test kills
// half-way through the file.
#include "tests/sql/mysqltestenv.h"

#include "core/events.h"
#include "core/qx/lazysettings.h"
#include "document/createdocument.h"
#include "document/subjectimportoptions.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "exchange/detailsimport.h"
#include "exchange/importfile.h"
#include "exchange/importfilemodel.h"
#include "sql/connection.h"
#include "tests/exchange/importtestutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kRows = 100;
constexpr int kKillAfter = 50;

// A header line, then one line per pupil.
QByteArray PupilsFile()
{
    QByteArray text = "ID,First,Last\r\n";
    for (int i = 1; i <= kRows; ++i)
        text += "P" + QByteArray::number(i) + ",First " + QByteArray::number(i) + ",\"Last, " + QByteArray::number(i) + "\"\r\n";
    return text;
}

} // namespace

// The child: imports the file it is given into the job it is given; told to stop, it says so
// once that many subjects are in and waits there to be killed.
TEST(SubjectImportChild, ImportsTheFileItIsGiven)
{
    const QString database = qEnvironmentVariable("ORVANTA_IMPORT_CHILD_DATABASE");
    if (database.isEmpty())
        GTEST_SKIP() << "run by Runs/SubjectImportKilled.LeavesTheJobAsItWasOrComplete";
    sqltest::ServerSettings settings;
    QString reason;
    ASSERT_TRUE(sqltest::ReadServerSettings(&settings, &reason)) << reason.toStdString();
    sql::DatabaseLibraryInit();
    sqltest::OneAnswerUi ui;
    ui.answer.host = settings.host + QLatin1Char(':') + QString::number(settings.port);
    ui.answer.userName = settings.user;
    ui.answer.password = settings.password;
    ui.answer.databaseName = database;
    sql::ConnectionSettings connection;
    ASSERT_TRUE(sql::ConnectDatabase(ui, connection));
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->OpenDocument(qEnvironmentVariable("ORVANTA_IMPORT_CHILD_JOB"), 0));

    const int stopAt = qEnvironmentVariableIntValue("ORVANTA_IMPORT_CHILD_STOP_AT");
    const int before = int(document->GetSubjects().size());
    // Stops the child once that many subjects are in: says so and waits to be killed.
    const auto check = [&] {
        if (stopAt > 0 && int(document->GetSubjects().size()) - before >= stopAt) {
            std::fputs("stopped in the import\n", stdout);
            std::fflush(stdout);
            for (;;)
                pause();
        }
    };
    const QString path = qEnvironmentVariable("ORVANTA_IMPORT_CHILD_FILE");
    if (qEnvironmentVariable("ORVANTA_IMPORT_CHILD_RUN") == QLatin1String("import file")) {
        // The run checks after every event the job raises.
        struct Watch : EventSink {
            std::function<void()> check;
            void OnEvent(EventSource*, Event*) override { check(); }
        } watch;
        watch.check = check;
        document->Advise(&watch);
        DatabaseManager manager(document);
        LazySettings lazy;
        ImportFile import(&lazy, &manager);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto model = importtest::ModelOf(QString::fromUtf8(file.readAll()));
        const CDetailsFields fields = document->GetItemDetailFields();
        int column = 0;
        for (const char* name : {"ID", "First", "Last"})
            importtest::ToField(*model, column++, ImportFileModel::AsSubjectData, fields.GetByName(QLatin1String(name)).id);
        model->setUniqueColumn(EntitySubject, 0);
        import.import(QString(), model, 1);
        document->Unadvise(&watch);
        EXPECT_EQ(int(document->GetSubjects().size()) - before, kRows);
        document->CloseDocument();
        return;
    }

    SubjectImportOptions& options = TheSubjectImportOptions();
    options = SubjectImportOptions();
    options.SkipFirstLine = true;
    options.FieldItem = ImportColumn{0, 0, 1};
    options.ItemUniqueField = QStringLiteral("ID");
    SetImportColumnForField(QStringLiteral("ID"), ImportColumn{0, 0, 1});
    SetImportColumnForField(QStringLiteral("First"), ImportColumn{0, 0, 2});
    SetImportColumnForField(QStringLiteral("Last"), ImportColumn{0, 0, 3});
    options.ImportOrder = 0;
    // The import lets events through after every line: there the child checks.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, check);
    watch.start();
    const DetailsImport::RunResult result = DetailsImport::ImportDetailsTextFile(*document, options, path, CObjectID());
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(int(document->GetSubjects().size()) - before, kRows);
    document->CloseDocument();
}

namespace {

class SubjectImportKilled : public sqltest::SchemaTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Runs the child; with stopAt it is killed once it says it stopped. The child's output.
    QByteArray RunChild(int stopAt)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANTA_IMPORT_CHILD_DATABASE"), m_database);
        environment.insert(QStringLiteral("ORVANTA_IMPORT_CHILD_JOB"), m_job);
        environment.insert(QStringLiteral("ORVANTA_IMPORT_CHILD_FILE"), m_file);
        environment.insert(QStringLiteral("ORVANTA_IMPORT_CHILD_STOP_AT"), QString::number(stopAt));
        environment.insert(QStringLiteral("ORVANTA_IMPORT_CHILD_RUN"), QString::fromLatin1(GetParam()));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SubjectImportChild.ImportsTheFileItIsGiven")});
        EXPECT_TRUE(child.waitForStarted(60000));
        QByteArray output;
        if (stopAt > 0) {
            while (!output.contains("stopped in the import") && child.state() == QProcess::Running)
                if (child.waitForReadyRead(120000))
                    output += child.readAll();
            EXPECT_TRUE(output.contains("stopped in the import")) << output.toStdString();
            child.kill();
        }
        EXPECT_TRUE(child.waitForFinished(120000));
        output += child.readAll();
        if (stopAt > 0)
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed";
        else
            EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        return output;
    }
    // The job's subjects and their ID values, read afresh from the database.
    QStringList SubjectIds()
    {
        DocumentPtr document = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(document->OpenDocument(m_job, 0));
        const db_id_t id = document->GetItemDetailFields().GetByName(QStringLiteral("ID")).id;
        QStringList ids;
        for (const CObjectID& subject : document->GetSubjects())
            ids << VariantToQVariant(document->GetSubjectDetail(subject, id)).toString();
        document->CloseDocument();
        ids.sort();
        return ids;
    }
    QString m_job;
    QString m_file;
};

} // namespace

TEST_P(SubjectImportKilled, LeavesTheJobAsItWasOrComplete)
{
    ASSERT_TRUE(ConnectShared());
    {
        DocumentPtr document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Killed import"), 0, {}, false));
        DatabaseManager manager(document);
        manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
        manager.subjectFields()->addField(QStringLiteral("First"), DFT_TEXT, DSR_FIRST_NAME);
        manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
        document->CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("BEFORE"));
        m_job = document->GetPathName();
        document->CloseDocument();
    }
    m_file = importtest::WriteFile(QStringLiteral("pupils.txt"), PupilsFile());
    ASSERT_EQ(SubjectIds().size(), 1);

    RunChild(kKillAfter);
    const QStringList left = SubjectIds();
    EXPECT_EQ(left.size(), 1) << "the killed import left part of the file in the job: "
                              << left.join(QLatin1Char(' ')).toStdString();

    // The next import of the file, not killed, brings every row once.
    RunChild(0);
    const QStringList ids = SubjectIds();
    ASSERT_EQ(ids.size(), kRows + 1);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), kRows + 1);
    EXPECT_TRUE(ids.contains(QStringLiteral("P1")) && ids.contains(QStringLiteral("P100")));
}

INSTANTIATE_TEST_SUITE_P(Runs, SubjectImportKilled, ::testing::Values("details import", "import file"),
                         [](const ::testing::TestParamInfo<const char*>& run) {
                             return run.param[0] == 'd' ? std::string("DetailsImport") : std::string("ImportFile");
                         });
