// Delimited subject-data files: dialect and header detection over small files, record reading,
// and the table model.
#include "sql/csvmodel.h"
#include "sql/csvsniffer.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {

struct FileCase {
    const char* file;
    char delimiter;
    char quote;
    bool skipinitialspace;
    bool header;
    int rows;
    int columns;
    int row, column;
    const char* cell;
    const char* firstHeader;
};

TEST(CsvFiles, DialectHeaderAndRecords)
{
    const FileCase cases[] = {
        {"comma.csv", ',', 0, false, true, 4, 3, 2, 0, "Carla Diaz-Moreno", "Name"},
        {"semicolon.csv", ';', '"', false, true, 3, 3, 0, 0, "Smith, Anna", "Name"},
        {"tab.tsv", '\t', 0, false, true, 3, 4, 1, 2, "Strand", "Id"},
        {"quoted-multiline.csv", ',', '"', false, true, 3, 3, 0, 2, "likes \"blue\"\nand green", "Id"},
        {"quoted-multiline.csv", ',', '"', false, true, 3, 3, 1, 2, "two\nline\nnote", "Id"},
        {"bom.csv", ',', 0, false, true, 3, 3, 1, 1, "Bj\xc3\xb8rn", "Code"},
        {"noheader.csv", ',', 0, false, false, 4, 3, 3, 2, "2009", "Field 1"},
        {"spaced.csv", ',', 0, true, true, 3, 3, 1, 1, " Bergen", "Name"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(testenv::DataPath(QStringLiteral("csv/") + QLatin1String(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        CsvSniffer sniffer;
        const CsvDialect dialect = sniffer.sniff(stream, {});
        EXPECT_EQ(dialect.delimiter, QChar(c.delimiter));
        EXPECT_EQ(dialect.quotechar, QChar(c.quote));
        EXPECT_EQ(dialect.skipinitialspace, c.skipinitialspace);
        EXPECT_EQ(sniffer.hasHeader(stream, CsvDialect()), c.header);
        EXPECT_EQ(stream.pos(), 0);

        CsvModel model;
        ASSERT_TRUE(model.setStream(stream));
        EXPECT_EQ(model.hasHeader(), c.header);
        EXPECT_EQ(model.rowCount(), c.rows);
        EXPECT_EQ(model.columnCount(), c.columns);
        EXPECT_EQ(model.data(model.index(c.row, c.column)).toString(), QString::fromUtf8(c.cell));
        EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(c.firstHeader));
        EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    }
}

QList<QStringList> ReadAll(const QString& text, CsvDialect dialect = CsvDialect())
{
    QString copy = text;
    QTextStream stream(&copy, QIODevice::ReadOnly);
    CsvReader reader(stream, dialect);
    QList<QStringList> records;
    while (reader.hasNext())
        records.append(reader.next());
    return records;
}

TEST(CsvReader, FieldsAndRecords)
{
    CsvDialect comma;
    comma.delimiter = QLatin1Char(',');
    struct Case {
        const char* name;
        const char* text;
        QList<QStringList> records;
    } cases[] = {
        {"doubled quote", "\"a\"\"b\",c", {{"a\"b", "c"}}},
        {"lone quote", "\",x", {{"\"", "x"}}},
        {"empty line in the middle", "a,b\n\nc,d", {{"a", "b"}, {""}, {"c", "d"}}},
        {"line feeds inside quotes", "\"1\n2\",3\n4,5", {{"1\n2", "3"}, {"4", "5"}}},
        {"crlf", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"blanks stay", "a, b", {{"a", " b"}}},
        // A last field left empty keeps its place, with or without the file's last line end.
        {"empty last field", "a,b,\nc,d,\r\n", {{"a", "b", ""}, {"c", "d", ""}}},
        {"empty last field at the end", "a,b,\nc,d,", {{"a", "b", ""}, {"c", "d", ""}}},
        {"empty quoted last field at the end", "a,\"\"", {{"a", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(QString::fromUtf8(c.text), comma), c.records);
    }
    // A quoted field that never closes within the window is read as an unquoted one.
    const QString open = QStringLiteral("\"") + QString(20000, QLatin1Char('x')) + QStringLiteral("\nnext,1");
    const QList<QStringList> records = ReadAll(open, comma);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1], (QStringList{"next", "1"}));
}

// The records the reader gave before it scanned fields itself: one anchored regular expression a
// field over the stream's lines joined by line feeds (all of a text shorter than the reader's
// window), the same clean-up after. Each record with its malformed flag.
QList<QPair<QStringList, bool>> ReadWithThePattern(const QByteArray& bytes, QChar delimiter, QChar quote)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    QString text;
    while (!stream.atEnd()) {
        text += stream.readLine();
        if (!stream.atEnd())
            text += QLatin1Char('\n');
    }
    const QString d = QRegularExpression::escape(QString(delimiter));
    const QString q = QRegularExpression::escape(QString(quote));
    QRegularExpression pattern(QStringLiteral("(%2(?:[^%2]|%2%2)*%2|[^%1\\n]*)(?:(%1)|\\n|$)").arg(d, q));
    const QString doubled = QString(quote) + quote;
    QList<QPair<QStringList, bool>> records;
    int at = 0;
    while (at < text.size()) {
        QStringList record;
        bool malformed = false;
        bool afterDelimiter = false;
        for (;;) {
            if (at >= text.size()) {
                if (afterDelimiter)
                    record.append(QString());
                break;
            }
            const QRegularExpressionMatch m =
                pattern.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            if (!m.hasMatch() || m.capturedLength(0) == 0) {
                if (afterDelimiter)
                    record.append(QString());
                break;
            }
            afterDelimiter = m.capturedLength(2) != 0;
            QString field = m.captured(1);
            if (field.startsWith(quote)) {
                const bool closed = field.size() > 1 && field.endsWith(quote)
                    && !field.mid(1, field.size() - 2).remove(doubled).contains(quote);
                malformed = malformed || !closed;
            }
            if (field.size() > 1 && field.startsWith(quote) && field.endsWith(quote))
                field = field.mid(1, field.size() - 2);
            if (field.size() > 1)
                field.replace(doubled, QString(quote));
            record.append(field);
            at += m.capturedLength(0);
            if (m.capturedLength(2) == 0)
                break;
        }
        if (record.isEmpty())
            break;
        records.append({record, malformed});
    }
    return records;
}

QList<QPair<QStringList, bool>> ReadWithTheReader(const QByteArray& bytes, QChar delimiter, QChar quote)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    CsvDialect dialect;
    dialect.delimiter = delimiter;
    dialect.quotechar = quote;
    CsvReader reader(stream, dialect);
    QList<QPair<QStringList, bool>> records;
    while (reader.hasNext())
        records.append({reader.next(), reader.malformed()});
    return records;
}

// The reader's own scan of quotes and delimiters gives the fields and the malformed flags the
// regular expression gave, on awkward records written out and on random ones.
TEST(CsvReader, ScannedFieldsAreThoseThePatternGave)
{
    struct Case {
        const char* name;
        const char* bytes;
        char delimiter;
        QList<QStringList> records;
    } cases[] = {
        {"quotes and doubled quotes", "\"a\"\"b\",\"\"\"\",\"\"", ',', {{"a\"b", "\"", ""}}},
        {"delimiters inside quotes", "\"a,b\",\"c,,d\",e", ',', {{"a,b", "c,,d", "e"}}},
        {"tabs", "a\tb\t\"c\td\"\t", '\t', {{"a", "b", "c\td", ""}}},
        {"tabs kept in comma fields", "a\tb,c", ',', {{"a\tb", "c"}}},
        {"LF inside quotes", "\"a\nb\",c\nd,e", ',', {{"a\nb", "c"}, {"d", "e"}}},
        {"CRLF inside quotes", "\"a\r\nb\",c\r\nd,e\r\n", ',', {{"a\nb", "c"}, {"d", "e"}}},
        // A lone CR ends no line (as the stream reads lines); one ending the text is dropped.
        {"CR alone", "a,b\rc,d\r", ',', {{"a", "b\rc", "d"}}},
        {"letters outside Latin-1", "\xCE\xA9,\"\xF0\x9F\x99\x82,\xE2\x82\xAC\"\n\xE4\xB8\xAD", ',',
         {{"\xCE\xA9", "\xF0\x9F\x99\x82,\xE2\x82\xAC"}, {"\xE4\xB8\xAD"}}},
        {"empty fields", ",,\n,\n\n,", ',', {{"", "", ""}, {"", ""}, {""}, {"", ""}}},
        {"a byte order mark", "\xEF\xBB\xBF\"Id\",Name\n1,Ann", ',', {{"Id", "Name"}, {"1", "Ann"}}},
        {"text after the closing quote", "\"a\"b,c\n\"d\" ,e", ',', {{"\"a\"b", "c"}, {"\"d\" ", "e"}}},
        {"a quote never closed", "x,\"abc\ndef", ',', {{"x", "\"abc"}, {"def"}}},
        {"a doubled quote ending the text", "\"ab\"\"", ',', {{"ab\""}}},
        {"a closing quote ending the text", "a,\"b\"", ',', {{"a", "b"}}},
        {"a quote inside plain text", "5'10\" tall,x\"y\"\n", ',', {{"5'10\" tall", "x\"y\""}}},
        {"semicolons", "a;\"b;c\";\"d\"\"\"", ';', {{"a", "b;c", "d\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes(c.bytes);
        QList<QStringList> fields;
        for (const auto& record : ReadWithTheReader(bytes, QLatin1Char(c.delimiter), QLatin1Char('"')))
            fields.append(record.first);
        EXPECT_EQ(fields, c.records);
        EXPECT_EQ(ReadWithTheReader(bytes, QLatin1Char(c.delimiter), QLatin1Char('"')),
                  ReadWithThePattern(bytes, QLatin1Char(c.delimiter), QLatin1Char('"')));
    }
    // Random records of the awkward characters alone, with each delimiter and quote character.
    const char* pieces[] = {"\"", "\"\"", ",", ";", "\t", "\n", "\r\n", "\r", "a", " ", "\xC3\xA9", "\xCE\xA9", "'"};
    QRandomGenerator random(117);
    for (int n = 0; n < 4000; ++n) {
        QByteArray bytes;
        const int length = int(random.bounded(1, 24));
        for (int i = 0; i < length; ++i)
            bytes += pieces[random.bounded(int(sizeof pieces / sizeof *pieces))];
        const QChar delimiter = QLatin1Char(n % 3 == 0 ? ';' : n % 3 == 1 ? ',' : '\t');
        const QChar quote = QLatin1Char(n % 5 == 0 ? '\'' : '"');
        const auto scanned = ReadWithTheReader(bytes, delimiter, quote);
        const auto matched = ReadWithThePattern(bytes, delimiter, quote);
        if (scanned != matched) {
            ADD_FAILURE() << "differs on " << bytes.toHex().toStdString();
            break;
        }
    }
}

// A record of ten million characters (a long field, then empty fields) reads in one pass: the
// regular expression took minutes on such records.
TEST(CsvReader, AVeryLongRecordReadsWhole)
{
    const int empty = 5 * 1000 * 1000;
    QByteArray bytes = "\"" + QByteArray(65536, 'x') + "\"\"\"" + QByteArray(empty, ',') + "\nnext,1\n";
    bytes += QByteArray(65536, 'y') + QByteArray(empty, ',') + "\n";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QTextStream stream(&buffer);
    CsvDialect comma;
    comma.delimiter = QLatin1Char(',');
    CsvReader reader(stream, comma);
    ASSERT_TRUE(reader.hasNext());
    QStringList record = reader.next();
    ASSERT_EQ(record.size(), empty + 1);
    EXPECT_EQ(record[0], QString(65536, QLatin1Char('x')) + QLatin1Char('"'));
    EXPECT_FALSE(reader.malformed());
    EXPECT_TRUE(record.last().isEmpty());
    ASSERT_TRUE(reader.hasNext());
    EXPECT_EQ(reader.next(), (QStringList{QStringLiteral("next"), QStringLiteral("1")}));
    ASSERT_TRUE(reader.hasNext());
    record = reader.next();
    ASSERT_EQ(record.size(), empty + 1);
    EXPECT_EQ(record[0], QString(65536, QLatin1Char('y')));
    EXPECT_FALSE(reader.hasNext());
}

TEST(CsvReader, MalformedQuotedFieldsReadAsPlainTextAndAreReported)
{
    CsvDialect comma;
    comma.delimiter = QLatin1Char(',');
    struct Case {
        const char* name;
        const char* text;
        QStringList record;
        bool malformed;
    } cases[] = {
        {"text after the closing quote", "231,\"Broken\"x,Line", {"231", "\"Broken\"x", "Line"}, true},
        {"blank after the closing quote", "\"a\" ,b", {"\"a\" ", "b"}, true},
        {"lone quote inside quotes", "\"a\"b\",c", {"a\"b", "c"}, true},
        {"quote never closed", "\"abc,d", {"\"abc", "d"}, true},
        {"lone quote", "\",x", {"\"", "x"}, true},
        {"three quotes", "\"\"\",x", {"\"", "x"}, true},
        {"closed quoted field", "\"a,b\",c", {"a,b", "c"}, false},
        {"doubled quotes inside", "\"a\"\"b\"\"\",c", {"a\"b\"", "c"}, false},
        {"empty quoted field", "\"\",c", {"", "c"}, false},
        {"quote inside plain text", "5'10\" tall,x\"y\"", {"5'10\" tall", "x\"y\""}, false},
        {"plain fields", "a,b", {"a", "b"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QString::fromUtf8(c.text);
        QTextStream stream(&text);
        CsvReader reader(stream, comma);
        ASSERT_TRUE(reader.hasNext());
        EXPECT_EQ(reader.next(), c.record);
        EXPECT_EQ(reader.malformed(), c.malformed);
    }
    // The report is the record's own: a good record after a bad one is not malformed, and the
    // model keeps it per row, also when the first row changes sides.
    QString text = QStringLiteral("ID,First\n1,\"Bad\"x\n2,Good\n");
    QTextStream stream(&text);
    CsvReader reader(stream, comma);
    const QList<bool> expected{false, true, false};
    for (bool bad : expected) {
        ASSERT_TRUE(reader.hasNext());
        EXPECT_EQ(reader.malformed(), bad);
    }
    stream.seek(0);
    CsvModel model;
    model.setStream(stream);
    model.setHeaderRow(true);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.isMalformed(0));
    EXPECT_FALSE(model.isMalformed(1));
    model.setHeaderRow(false);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.isMalformed(0));
    EXPECT_TRUE(model.isMalformed(1));
    EXPECT_FALSE(model.isMalformed(2));
}

TEST(CsvSniffer, ReadsOnlyFromWhereTheStreamStands)
{
    // Text before the sniff start (a caller's preamble) must not count towards the dialect.
    struct Case {
        const char* name;
        const char* before;
        const char* text;
        bool doublequote;
    } cases[] = {
        {"doubled quotes only before the start", "\"a \"\"b\"\" c\";d\n", "\"x\";\"y\"\n\"zz\";\"w\"\n", false},
        {"doubled quotes only after the start", "\"x\";\"y\"\n", "\"a\"\"b\";\"c\"\n\"e\";\"f\"\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QString::fromUtf8(c.before) + QString::fromUtf8(c.text);
        QTextStream stream(&text, QIODevice::ReadOnly);
        const qint64 start = QString::fromUtf8(c.before).size();
        stream.seek(start);
        const CsvDialect dialect = CsvSniffer().sniff(stream, {});
        EXPECT_EQ(dialect.delimiter, QLatin1Char(';'));
        EXPECT_EQ(dialect.quotechar, QLatin1Char('"'));
        EXPECT_EQ(dialect.doublequote, c.doublequote);
        EXPECT_EQ(stream.pos(), start);
    }
}

TEST(CsvSniffer, EdgeCases)
{
    auto sniff = [](const char* text, QList<QChar> allowed = {}) {
        QString copy = QString::fromUtf8(text);
        QTextStream stream(&copy, QIODevice::ReadOnly);
        return CsvSniffer().sniff(stream, allowed);
    };
    auto header = [](const char* text) {
        QString copy = QString::fromUtf8(text);
        QTextStream stream(&copy, QIODevice::ReadOnly);
        return CsvSniffer().hasHeader(stream, CsvDialect());
    };
    EXPECT_FALSE(sniff("").hasDelimiter());
    EXPECT_EQ(sniff("ab,cd\nef,gh").delimiter, QLatin1Char(','));
    EXPECT_FALSE(header("ab,cd\nef,gh"));
    const CsvDialect quoted = sniff("\"x\";\"y\"\n\"zz\";\"w\"\n");
    EXPECT_EQ(quoted.delimiter, QLatin1Char(';'));
    EXPECT_EQ(quoted.quotechar, QLatin1Char('"'));
    EXPECT_TRUE(sniff("\"a \"\"b\"\" c\",d\n\"e\",f\n").doublequote);
    EXPECT_FALSE(sniff("a|b|c\nd|e|f", {QLatin1Char(',')}).hasDelimiter());
    EXPECT_TRUE(header("Name,Age\nAnna,12\nBo,9\nCarl,11"));
    // Every column drops out of the vote: the first record is a header.
    EXPECT_TRUE(header("a,b\n,1\n2,\n"));

    CsvModel empty;
    QString none;
    QTextStream stream(&none, QIODevice::ReadOnly);
    empty.setStream(stream);
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.columnCount(), 0);

    CsvModel ragged;
    QString text = QStringLiteral("1,2\n3,4,5,6\n7");
    QTextStream raggedStream(&text, QIODevice::ReadOnly);
    ragged.setStream(raggedStream);
    EXPECT_EQ(ragged.columnCount(), 4);
    EXPECT_EQ(ragged.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Field 4"));
    EXPECT_FALSE(ragged.data(ragged.index(0, 3)).isValid());
    EXPECT_EQ(ragged.data(ragged.index(1, 3)).toString(), QStringLiteral("6"));
}

} // namespace

// Where the lengths and types tie or speak for data, titles as long as their values still make a
// header: known titles, numbers below a word, values that repeat below a title that never does;
// a first row that the columns show as data stays data.
TEST(CsvSniffer, HeadersWhoseTitlesAreAsLongAsTheirValues)
{
    const QStringList known{QStringLiteral("First"), QStringLiteral("Last"), QStringLiteral("Grade")};
    const struct {
        const char* name;
        const char* text;
        bool header;
    } cases[] = {
        {"numbers and repeats below the titles", "Name,City,Year\nAnna,Oslo,2011\nOtto,Rome,2012\nInes,Oslo,2011\nHugo,Rome,2012\n",
         true},
        {"the same rows without titles", "Anna,Oslo,2011\nOtto,Rome,2012\nInes,Oslo,2011\nHugo,Rome,2012\n", false},
        {"repeated values below a title", "Name,City\nAnna,Oslo\nOtto,Oslo\nInes,Rome\nHugo,Rome\n", true},
        {"a first row that repeats below", "Anna,Oslo\nOtto,Oslo\nInes,Rome\nHugo,Rome\n", false},
        {"known titles", "First,Last\nKarin,Berg\nMaria,Holm\n", true},
        {"known titles in another case", "first,LAST\nKarin,Berg\nMaria,Holm\n", true},
        {"nothing sets the first row apart", "Name,City\nAnna,Oslo\nOtto,Rome\n", false},
        {"a known word among data", "Grade,Berg\nKarin,Holm\nMaria,Dahl\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString copy = QString::fromUtf8(c.text);
        QTextStream stream(&copy, QIODevice::ReadOnly);
        EXPECT_EQ(CsvSniffer().hasHeader(stream, CsvDialect(), known), c.header);
        EXPECT_EQ(stream.pos(), 0);
    }
}

// The file's table keeps every record as read, whatever its characters (Latin-1 ones a byte each,
// others as UTF-16), its length (past 255 and past 65,535 characters the field ends widen) and where it falls:
// across the store's blocks and, for a quoted field with line ends, across the reader's window.
TEST(CsvModel, RecordsAreKeptWholeAcrossBlocksWhateverTheirCharacters)
{
    const QString omega = QString(QChar(0x03A9));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x99\x82");
    auto quoted = [](const QString& field) {
        QString q = field;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QList<QStringList> expected;
    for (int r = 0; r < 60000; ++r) {
        QStringList record = {QString::number(r), QStringLiteral("Name %1").arg(r), QString()};
        switch (r % 7) {
        case 1:
            record[2] = QString::fromUtf8("Caf\xC3\xA9 \xC3\xBF");
            break;
        case 2:
            record[1] = omega + QString::number(r);
            break;
        case 3:
            record[2] = QStringLiteral("a, \"b\"\nc");
            break;
        case 4:
            record[1] = emoji;
            break;
        default:
            break;
        }
        if (r == 20000) // a quoted field with line ends longer than the reader's window
            record[2] = QStringLiteral("line of a long note\n").repeated(1200);
        if (r == 30001) // more characters than 16-bit field ends reach, Latin-1
            record[2] = QStringLiteral("x").repeated(70000) + QChar(0xE9);
        if (r == 30002) // the same, UTF-16
            record[2] = omega.repeated(70000);
        // Around the lengths where the field ends widen from a byte to 16 bits and from 16 to 32,
        // Latin-1 and UTF-16, each record's length odd or even (the next record's alignment).
        if (r >= 40000 && r < 40024) {
            const int total = (r % 4 < 2 ? 254 : 65534) + r % 2 + (r % 8 < 4 ? 0 : 1) + ((r - 40000) / 8) % 2;
            const int fill = std::max(0, total - record[0].size() - record[1].size());
            record[2] = ((r - 40000) / 4) % 2 ? omega.repeated(fill) : QStringLiteral("y").repeated(fill);
        }
        expected.append(record);
    }
    QString text = QStringLiteral("Id,Name,Note\n");
    for (const QStringList& record : expected)
        text += record[0] + QLatin1Char(',') + quoted(record[1]) + QLatin1Char(',') + quoted(record[2]) + QLatin1Char('\n');
    QTextStream stream(&text, QIODevice::ReadOnly);
    CsvModel model;
    ASSERT_TRUE(model.setStream(stream));
    model.setHeaderRow(true);
    ASSERT_EQ(model.rowCount(), expected.size());
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Note"));
    // More than one block: the text alone is more than the store's 2 MB block.
    EXPECT_GT(model.heldBytes(), 2 * 1024 * 1024);
    for (int r = 0; r < expected.size(); ++r) {
        ASSERT_EQ(model.record(r), expected[r]) << "row " << r;
        EXPECT_EQ(model.data(model.index(r, 2)).toString(), expected[r][2]) << "row " << r;
    }
    // The header row given back to the rows is kept as any record.
    model.setHeaderRow(false);
    ASSERT_EQ(model.rowCount(), expected.size() + 1);
    EXPECT_EQ(model.record(0), (QStringList{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Note")}));
    EXPECT_EQ(model.record(20001), expected[20000]);
}

// Rows let go as a reader passes them read as records of no fields and give their entries back,
// and their blocks once every row of a block is passed: a row after the one passed reads as read
// (also in a block shared with passed rows); a header row given back to the rows (first, but in the
// newest block) does not take that block with it. Records put first or last after a release keep
// their fields, the rows let go stay rows.
TEST(CsvRecordStore, RowsLetGoAsAReaderPassesThemGiveBackOnlyWholeBlocks)
{
    const QString omega = QString(QChar(0x03A9));
    QList<QStringList> records;
    for (int r = 0; r < 40000; ++r) {
        QStringList record = {QString::number(r), QStringLiteral("Name \"%1\", a\tb").arg(r), QString()};
        if (r % 5 == 1)
            record[2] = omega.repeated(r % 300) + QStringLiteral("\nline");
        if (r == 25000) // a record longer than a block: a block of its own
            record[2] = QStringLiteral("z").repeated(3 * 1024 * 1024);
        records.append(record);
    }
    for (const bool headerBack : {false, true}) {
        SCOPED_TRACE(headerBack ? "the header row given back first" : "records in their order");
        CsvRecordStore store;
        const QStringList header = {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Note")};
        if (!headerBack)
            store.append(header);
        for (const QStringList& record : records)
            store.append(record);
        if (headerBack)
            store.prepend(header);
        QList<QStringList> expected = records;
        expected.prepend(header);
        ASSERT_EQ(store.size(), expected.size());
        const qint64 whole = store.bytes();
        ASSERT_GT(whole, 8 * 1024 * 1024);
        qint64 before = whole;
        for (const int through : {0, 1, 999, 7000, 7001, 24999, 25000, 25001, 39000, 40000}) {
            SCOPED_TRACE(through);
            store.releaseThrough(through);
            EXPECT_LT(store.bytes(), before);
            before = store.bytes();
            ASSERT_EQ(store.size(), expected.size());
            for (int r = 0; r < store.size(); r += r <= through + 2 ? 1 : 97) {
                if (r > through) {
                    ASSERT_FALSE(store.isReleased(r)) << "row " << r;
                    ASSERT_EQ(store.fieldCount(r), expected[r].size()) << "row " << r;
                    ASSERT_EQ(store.record(r), expected[r]) << "row " << r;
                } else {
                    ASSERT_TRUE(store.isReleased(r)) << "row " << r;
                    ASSERT_EQ(store.fieldCount(r), 0) << "row " << r;
                    ASSERT_TRUE(store.record(r).isEmpty()) << "row " << r;
                }
            }
        }
        // Nothing is left but the last block's room being given back.
        EXPECT_EQ(store.bytes(), 0);
        store.append(records[3]);
        EXPECT_EQ(store.record(store.size() - 1), records[3]);
        EXPECT_FALSE(store.isReleased(store.size() - 1));
        store.prepend(records[4]);
        ASSERT_EQ(store.size(), expected.size() + 2);
        EXPECT_EQ(store.record(0), records[4]);
        EXPECT_TRUE(store.isReleased(1));
        EXPECT_EQ(store.fieldCount(40000), 0);
        EXPECT_EQ(store.record(store.size() - 1), records[3]);
        store.removeFirst();
        store.removeFirst();
        EXPECT_EQ(store.size(), expected.size());
        EXPECT_EQ(store.record(store.size() - 1), records[3]);
    }
}
