// A row's details read from the file's own table and from any other model over the same cells.
#include "exchange/importrow.h"

#include "sql/csvmodel.h"
#include "tests/exchange/importtestutil.h"

#include <QStandardItemModel>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// The cells of delimited text in a plain item model as wide as the titles: a short record leaves
// its last cells absent.
QSharedPointer<ImportFileModel> ItemModelOf(const QString& text)
{
    QString copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    CsvModel csv;
    csv.setStream(stream);
    auto* items = new QStandardItemModel(csv.rowCount(), csv.columnCount());
    for (int r = 0; r < csv.rowCount(); ++r) {
        const QStringList record = csv.record(r);
        for (int c = 0; c < record.size() && c < csv.columnCount(); ++c)
            items->setItem(r, c, new QStandardItem(record[c]));
    }
    QSharedPointer<ImportFileModel> model(new ImportFileModel);
    model->adoptSourceModel(items);
    return model;
}

} // namespace

TEST(ImportRowDetails, TheFilesTableAndAnyModelGiveTheSameDetails)
{
    importtest::Job job;
    Fields& fields = *job.manager->subjectFields();
    const db_id_t count = fields.addField(QStringLiteral("Siblings"), DFT_INTEGER, DSR_NONE);
    const db_id_t height = fields.addField(QStringLiteral("Reach in metres"), DFT_REAL, DSR_NONE);
    const QMap<int, db_id_t> byColumn = {{0, job.first}, {1, count}, {2, height}, {3, job.born}, {5, job.last}};
    // Blank cells, numbers with blanks around them, a bad date, a short record, and a cell beyond
    // the titles in the column that no title names.
    const QString text = QStringLiteral("First,Count,Height,Born,Note\n"
                                        "Ann, 7 ,1.5 ,2001-02-03,x,beyond the titles\n"
                                        ",,,,\n"
                                        "Bo,x,y,31.31.2001,\n"
                                        "Cy,12\n");
    const QSharedPointer<ImportFileModel> file = importtest::ModelOf(text);
    const QSharedPointer<ImportFileModel> items = ItemModelOf(text);
    file->setDateOrder(ImportFileModel::DateOrderYMD);
    items->setDateOrder(ImportFileModel::DateOrderYMD);
    // The sniffer may take the first line for a record; the rows below are counted from the end.
    const int b = file->rowCount() - 4;
    ASSERT_GE(b, 0);
    ASSERT_EQ(items->rowCount(), file->rowCount());
    for (int r = 0; r < file->rowCount() + 1; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(readRowDetails(*file, r, byColumn, fields), readRowDetails(*items, r, byColumn, fields));
    }
    const QMap<db_id_t, QVariant> first = readRowDetails(*file, b, byColumn, fields);
    EXPECT_EQ(first.value(job.first), QVariant(QStringLiteral("Ann")));
    EXPECT_EQ(first.value(count), QVariant(7));
    EXPECT_EQ(first.value(height), QVariant(1.5));
    EXPECT_EQ(first.value(job.born), QVariant(QDate(2001, 2, 3)));
    // The cell beyond the titles is a detail only where the table is that wide.
    EXPECT_EQ(first.contains(job.last), file->columnCount() > 5);
    EXPECT_TRUE(readRowDetails(*file, b + 1, byColumn, fields).isEmpty());
    const QMap<db_id_t, QVariant> bad = readRowDetails(*file, b + 2, byColumn, fields);
    EXPECT_EQ(bad.value(count), QVariant(0));
    EXPECT_FALSE(bad.contains(job.born));
    EXPECT_EQ(readRowDetails(*file, b + 3, byColumn, fields).size(), 2);
}
