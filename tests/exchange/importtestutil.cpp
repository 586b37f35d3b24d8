// Helpers of the import tests.
#include "tests/exchange/importtestutil.h"

#include "document/thedocument.h"
#include "document/documenttypes.h"
#include "sql/csvmodel.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace importtest {

Job::Job() : document(std::make_unique<CTheDocument>(2))
{
    jobfiletest::PrepareJobFileFolder();
    // EXPECT_TRUE records a failure but lets the constructor run on, whereas the ASSERT macros
    // return and so cannot be used in a constructor.
    EXPECT_TRUE(document->NewDocument(QString(), 0, JobAttributes(), false));
    manager = std::make_unique<DatabaseManager>(DocumentPtr(document.get()));
    // A new job's default fields may hold the roles already; those fields are taken then.
    auto field = [this](const char* name, int type, int role) {
        const db_id_t existing = manager->subjectFields()->fieldIdByRole(role);
        // Adds the field only when no field holds the role, so id, first and last may refer to
        // fields with other names than those given here.
        return existing.IsEmpty() ? manager->subjectFields()->addField(QString::fromLatin1(name), type, role) : existing;
    };
    id = field("ID", DFT_TEXT, DSR_UNIQUE);
    first = field("First", DFT_TEXT, DSR_FIRST_NAME);
    last = field("Last", DFT_TEXT, DSR_LAST_NAME);
    // With no role to look up, this field is added unconditionally.
    born = manager->subjectFields()->addField(QStringLiteral("Born"), DFT_DATE, DSR_NONE);
}

Job::~Job()
{
    // The manager was built on the document's raw pointer, so it goes before the document is
    // closed and freed.
    manager.reset();
    if (document && document->IsOpen())
        document->CloseDocument();
}

QString Job::Value(const db_id_t& subject, const db_id_t& field) const
{
    // A value that QVariant cannot turn into text comes back as an empty string, just like empty
    // text.
    return VariantToQVariant(document->GetSubjectDetail(subject, field)).toString();
}

QSharedPointer<ImportFileModel> ModelOf(const QString& text)
{
    // QTextStream needs a pointer to a non-const string, hence the copy.
    QString copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    auto* csv = new CsvModel;
    csv->setStream(stream);
    QSharedPointer<ImportFileModel> model(new ImportFileModel);
    model->adoptSourceModel(csv);
    return model;
}

void ToField(ImportFileModel& model, int column, int as, const QString& id)
{
    ImportFileModel::Process p(QString{});
    p.setAs(as);
    p.setToField(id);
    model.setProcess(column, p);
}

void AddField(ImportFileModel& model, int column, int as, const QString& name, int type)
{
    ImportFileModel::Process p(QString{});
    p.setAs(as);
    p.setAddField(name, type);
    model.setProcess(column, p);
}

void ToName(ImportFileModel& model, int column, int as)
{
    ImportFileModel::Process p(QString{});
    p.setAs(as);
    p.setMapName();
    model.setProcess(column, p);
}

// Takes any Process method without arguments or result, so one helper covers them all; unlike the
// other helpers it sets no "as" value.
void ToRole(ImportFileModel& model, int column, void (ImportFileModel::Process::*role)())
{
    ImportFileModel::Process p(QString{});
    (p.*role)();
    model.setProcess(column, p);
}

QString WriteFile(const QString& name, const QByteArray& bytes)
{
    // The name serves twice: "a.csv" gives a file a.csv in the folder made for "a.csv".
    const QString path = testenv::NewFolder(name) + QLatin1Char('/') + name;
    QFile file(path);
    // Without the Text flag the bytes reach the disk unchanged, line endings included.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The QFile destructor flushes and closes on return, so the caller can open the path at once.
    return path;
}

} // namespace importtest
