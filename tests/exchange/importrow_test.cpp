// A row's details read from the file's own table and from any other model over the same cells.
#include "exchange/importcontext.h"
#include "exchange/importrow.h"
#include "model/linkindex.h"
#include "platform/com/guid.h"

#include "sql/csvmodel.h"
#include "tests/exchange/importtestutil.h"

#include <QHash>
#include <QStandardItemModel>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <vector>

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

// The digests' rows against a hash of the same entries: digests that share their home's bits (the
// 32 an entry keeps) or their other word, replaced rows, an all-zero digest, growth past the
// reserved room and from none. A row's digest is asked only where its kept bits meet the digest
// sought; with whole digests kept, never.
TEST(ImportDigestRows, AnswersAsAHashOfTheSameEntries)
{
    std::mt19937_64 random(5);
    for (const bool whole : {false, true})
    for (const int reserved : {0, 1, 1000, 50000}) {
        SCOPED_TRACE(reserved);
        SCOPED_TRACE(whole ? "whole digests" : "32 bits and the row");
        ImportDigestRows rows;
        rows.reserve(reserved, whole);
        EXPECT_EQ(rows.keepsWholeDigests(), whole);
        QHash<ImportDigest, int> reference;
        // Each row's digest, as the rows of a file have one each.
        std::vector<ImportDigest> digests;
        long asked = 0;
        long askedInAll = 0;
        const ImportDigestRows::RowDigest digestOfRow = [&](int row) {
            ++asked;
            ++askedInAll;
            return digests.at(std::size_t(row));
        };
        for (int i = 0; i < 30000; ++i) {
            ImportDigest d{random(), random()};
            const unsigned kind = unsigned(random() % 8);
            if (kind == 0 && !digests.empty()) {
                // The same low word (and so the same kept bits and home), another high word.
                d.low = digests[random() % digests.size()].low;
            } else if (kind == 1 && !digests.empty()) {
                // The same high word.
                d.high = digests[random() % digests.size()].high;
            } else if (kind == 2) {
                // Homes close together.
                d.low = (d.low & 0xFFFFull) | (quint64(i % 7) << 61);
            } else if (kind == 3 && !digests.empty()) {
                d = digests[random() % digests.size()];
            } else if (kind == 4 && !digests.empty()) {
                // The same kept bits, another low half and high word.
                d.low = (digests[random() % digests.size()].low & 0xFFFFFFFF00000000ull) | (d.low & 0xFFFFFFFFull);
            }
            if (i == 100)
                d = ImportDigest();
            digests.push_back(d);
            const int row = i;
            rows.insert(d, row, digestOfRow);
            reference.insert(d, row);
            ASSERT_EQ(rows.size(), reference.size());
        }
        for (const ImportDigest& d : digests)
            ASSERT_EQ(rows.find(d, digestOfRow), reference.value(d));
        asked = 0;
        for (int i = 0; i < 30000; ++i) {
            const ImportDigest absent{random(), random()};
            if (!reference.contains(absent)) {
                ASSERT_EQ(rows.find(absent, digestOfRow), -1);
            }
        }
        // Random digests meet an entry's 32 bits about once in a hundred thousand such searches.
        EXPECT_LT(asked, 10);
        rows.clear();
        EXPECT_EQ(rows.size(), 0);
        EXPECT_EQ(rows.find(digests.front(), digestOfRow), -1);
        rows.insert(digests.front(), 0, digestOfRow);
        EXPECT_EQ(rows.find(digests.front(), digestOfRow), 0);
        // Rows let go are never read again: the whole digests tell every meeting of 32 bits.
        if (whole) {
            EXPECT_EQ(askedInAll, 0);
        } else {
            EXPECT_GT(askedInAll, 0);
        }
        // Cleared, the table keeps the way it was asked to keep digests.
        EXPECT_EQ(rows.keepsWholeDigests(), whole);
    }
}

// The rows' keys answer as a vector of texts would, across their chunks of 4,096 rows: set,
// grown, let go a whole chunk at a time once its last row is passed (a row after it keeps its
// key), and the distinct texts counted, repeated ones once; held as keys or as the links'
// registry's numbers.
TEST(ImportRowKeys, AnswerAsAVectorOfTextsAndLetGoWholeChunks)
{
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        ImportRowKeys keys;
        keys.shareWithLinks(shared);
        ASSERT_EQ(keys.sharesWithLinks(), shared);
        std::vector<QString> reference(10000);
        keys.resize(10000);
        EXPECT_EQ(keys.size(), 10000);
        for (int r = 0; r < 10000; r += 3) {
            reference[std::size_t(r)] = QStringLiteral("key %1").arg(r % 977);
            keys.set(r, reference[std::size_t(r)]);
        }
        keys.set(10500, QStringLiteral("past the end"));
        reference.resize(10501);
        reference[10500] = QStringLiteral("past the end");
        ASSERT_EQ(keys.size(), 10501);
        QSet<QString> distinct;
        for (int r = 0; r < keys.size(); ++r) {
            ASSERT_EQ(keys.value(r), reference[std::size_t(r)]) << r;
            ASSERT_EQ(keys.isEmpty(r), reference[std::size_t(r)].isEmpty()) << r;
            if (!reference[std::size_t(r)].isEmpty())
                distinct.insert(reference[std::size_t(r)]);
        }
        EXPECT_EQ(keys.distinct(), distinct.size());
        EXPECT_TRUE(keys.value(-1).isEmpty());
        EXPECT_TRUE(keys.value(10501).isEmpty());
        for (const int through : {0, 4094, 4095, 4096, 8190, 8191, 10499}) {
            SCOPED_TRACE(through);
            keys.releaseThrough(through);
            const int kept = (through + 1) / 4096 * 4096;
            for (int r = 0; r < keys.size(); ++r) {
                if (r < kept) {
                    ASSERT_TRUE(keys.value(r).isEmpty()) << r;
                    ASSERT_TRUE(keys.isEmpty(r)) << r;
                } else {
                    ASSERT_EQ(keys.value(r), reference[std::size_t(r)]) << r;
                }
            }
        }
        keys.releaseThrough(10500);
        EXPECT_EQ(keys.distinct(), 0);
        EXPECT_EQ(keys.size(), 10501);
        keys.set(3, QStringLiteral("again"));
        EXPECT_EQ(keys.value(3), QStringLiteral("again"));
        EXPECT_EQ(keys.distinct(), 1);
    }
}

// New subjects' ids (GUIDs' keys held as their bits) are kept as they are, with no text made for
// them (which took 80 bytes a row), and answer and count as their texts.
TEST(ImportRowKeys, KeepAGuidsKeyAsItsBitsAndAnswerItsText)
{
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared);
        ImportRowKeys keys;
        keys.shareWithLinks(shared);
        keys.resize(5000);
        std::vector<QString> texts;
        for (int r = 0; r < 5000; ++r) {
            GUID guid;
            ASSERT_EQ(CoCreateGuid(&guid), S_OK);
            const CObjectID id = CObjectID::FromGuid(&guid);
            ASSERT_TRUE(id.IsGuidBits());
            texts.push_back(CObjectID(id).Text());
            keys.set(r, r % 2 ? id : CObjectID(texts.back()));
        }
        // The second half again by the other form: counted once.
        for (int r = 0; r < 2500; ++r)
            keys.set(5000 + r, r % 2 ? CObjectID(texts[std::size_t(r)]) : CObjectID::HeldAsGuid(texts[std::size_t(r)]));
        for (int r = 0; r < 5000; ++r) {
            const CObjectID held = keys.key(r);
            ASSERT_EQ(held.IsGuidBits() && (held.Identity() & 1u) != 0, r % 2 == 1) << r;
            ASSERT_EQ(keys.value(r), texts[std::size_t(r)]) << r;
            ASSERT_FALSE(keys.isEmpty(r));
        }
        for (int r = 1; r < 5000; r += 2)
            ASSERT_TRUE((keys.key(r).Identity() & 1u) != 0) << "a text was made for row " << r;
        EXPECT_EQ(keys.distinct(), 5000);
    }
}

// Rows sharing their keys with a job's links hold each key's number once a row, no key of their
// own: awkward keys (tabs, quotes, line ends, letters past Latin-1, a GUID's bits, a number, a
// very long text) answer as given, the links' keys gain no number, a key no link holds is
// registered, and every count goes back as the rows are let go and the keys freed.
TEST(ImportRowKeys, SharedWithLinksHoldEachKeyOnceARowAndGiveItBackWhenLetGo)
{
    GUID guid;
    ASSERT_EQ(CoCreateGuid(&guid), S_OK);
    const std::vector<CObjectID> linked = {
        CObjectID(QStringLiteral("tab\there")), CObjectID(QStringLiteral("O'Brien \"Junior\"")),
        CObjectID(QStringLiteral("line\r\nend")), CObjectID(QString::fromUtf8("\xe5\xb1\xb1\xe7\x94\xb0 \xf0\x9f\x98\x80")),
        CObjectID::FromGuid(&guid), CObjectID::FromNumber(4242), CObjectID(QString(5000, QChar(0xE9)))};
    const CObjectID folder(QStringLiteral("folder"));
    CLinkIndex links;
    for (const CObjectID& key : linked)
        links.insert(key, folder);
    auto numberOf = [&](const CObjectID& key) { return links.find(key)->first.Number(); };
    auto references = [&](const CObjectID& key) { return CLinkKeyNumbers::References(numberOf(key)); };
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    std::vector<CObjectID> reference(9000);
    {
        ImportRowKeys keys;
        keys.shareWithLinks(true);
        keys.resize(9000);
        for (int r = 0; r < 9000; ++r)
            if (r % 5 != 4) {
                reference[std::size_t(r)] = linked[std::size_t(r) % linked.size()];
                keys.set(r, reference[std::size_t(r)]);
            }
        // A key set again over itself holds one count still.
        keys.set(0, linked[0]);
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
        std::map<std::size_t, std::uint32_t> rowsOf;
        for (std::size_t r = 0; r < reference.size(); ++r)
            if (!reference[r].IsEmpty())
                ++rowsOf[r % linked.size()];
        for (std::size_t k = 0; k < linked.size(); ++k)
            EXPECT_EQ(references(linked[k]), 1 + rowsOf[k]) << k;
        for (int r = 0; r < 9000; ++r) {
            ASSERT_EQ(keys.isEmpty(r), reference[std::size_t(r)].IsEmpty()) << r;
            ASSERT_EQ(keys.value(r), reference[std::size_t(r)].Text()) << r;
            ASSERT_TRUE(keys.key(r) == reference[std::size_t(r)]) << r;
        }
        EXPECT_TRUE(keys.key(11).IsGuidBits());
        EXPECT_EQ(keys.distinct(), int(linked.size()));
        // A key no link holds is registered for its rows, and given back with the last of them.
        keys.set(8999, CObjectID(QStringLiteral("no link \t holds it")));
        keys.set(8998, CObjectID(QStringLiteral("no link \t holds it")));
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore + 1);
        EXPECT_EQ(keys.value(8998), QStringLiteral("no link \t holds it"));
        keys.set(8999, CObjectID());
        keys.set(8998, linked[1]);
        EXPECT_TRUE(keys.isEmpty(8999));
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
        // The first two chunks let go: their rows' counts go back.
        keys.releaseThrough(8191);
        rowsOf.clear();
        for (std::size_t r = 8192; r < 8998; ++r)
            if (!reference[r].IsEmpty())
                ++rowsOf[r % linked.size()];
        ++rowsOf[1];
        for (std::size_t k = 0; k < linked.size(); ++k)
            EXPECT_EQ(references(linked[k]), 1 + rowsOf[k]) << k;
        EXPECT_TRUE(keys.isEmpty(100));
        EXPECT_EQ(keys.value(8500), reference[8500].Text());
    }
    for (const CObjectID& key : linked)
        EXPECT_EQ(references(key), 1u);
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}
