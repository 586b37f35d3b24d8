// Database job paths and the folder templates of the database back end, without a server.
#include "document/sql/databasepath.h"
#include "document/scopefilter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>

namespace {

// Runs tables of inputs through the path parser and the template expander and compares the exact
// results. One test takes database job paths apart and joins them again; the other expands folder
// templates with field values that look like paths themselves, then checks the cleaned result
// against the template's root as well as against the expected text. Rows run under a trace naming
// the row, and the EXPECT checks let the remaining rows run after a failure.
TEST(DatabasePaths, SplitBackIntoNameAndKey)
{
    struct Case {
        const char* path;
        const char* name;
        const char* key;
    } cases[] = {
        {"SQL:Smith School:AB12CD34", "Smith School", "AB12CD34"},
        // Only the ":" nine characters from the end separates them.
        {"SQL:Term 2: Seniors:AB12CD34", "Term 2: Seniors", "AB12CD34"},
        // Exactly eight characters after the prefix: all name, the key is left as it was.
        {"SQL:ABCDEFGH", "ABCDEFGH", "kept"},
        {"SQL:Short", "Short", "kept"},
        // Only the prefix is a field: quotes belong to the name.
        {"SQL:\"Quoted:Name\":AB12CD34", "\"Quoted:Name\"", "AB12CD34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The preset key shows whether the parser wrote to it. In "SQL:ABCDEFGH" the character
        // nine from the end is the prefix's own colon, which must not count as the separator, so
        // the key stays "kept".
        QString name, key = QStringLiteral("kept");
        ParseDatabasePath(QString::fromUtf8(c.path), &name, &key);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(key, QString::fromUtf8(c.key));
    }
    // An empty key adds no trailing colon. A colon inside the name is not escaped, because the
    // parser finds the separator by its position.
    EXPECT_EQ(MakeDatabasePath(QStringLiteral("Smith"), QString()), QStringLiteral("SQL:Smith"));
    EXPECT_EQ(MakeDatabasePath(QStringLiteral("A:B"), QStringLiteral("AB12CD34")), QStringLiteral("SQL:A:B:AB12CD34"));
    EXPECT_TRUE(IsDatabasePath(QStringLiteral("SQL:x")));
    EXPECT_FALSE(IsDatabasePath(QStringLiteral("sql:x")));
    EXPECT_FALSE(IsDatabasePath(QStringLiteral("/jobs/x.qwf")));
}

TEST(DatabasePaths, FolderTemplatesStayInsideTheirRoot)
{
    const QMap<QString, QString> fields{
        {QStringLiteral("Season"), QStringLiteral("Spring 26")},
        {QStringLiteral("Up"), QStringLiteral("..")},
        {QStringLiteral("Dots"), QStringLiteral(". .")},
        {QStringLiteral("Climb"), QStringLiteral("../../etc")},
        {QStringLiteral("Absolute"), QStringLiteral("/etc/passwd")},
        {QStringLiteral("Drive"), QStringLiteral("C:\\Windows")},
        {QStringLiteral("Unc"), QStringLiteral("\\\\server\\share")},
    };
    // A name that is not in the map gives an empty string, so <Nothing> reaches the expander as a
    // field without a value.
    auto field = [&](const QString& name) { return fields.value(name); };
    struct Case {
        const char* name;
        const char* pathTemplate;
        const char* jobName;
        bool complete;
        const char* text;
    } cases[] = {
        {"job name and a field", "/srv/jobs/@<Season>/@+", "Smith: Grade 5?", true, "/srv/jobs/Spring 26/Smith_ Grade 5_"},
        {"jobname placeholder in any case", "/srv/@<JobName>", "A/B", true, "/srv/A_B"},
        {"a missing field", "/srv/@<Nothing>/x", "Job", false, "/srv//x"},
        {"an unclosed placeholder cuts", "/srv/@+/@<Season", "Job", true, "/srv/Job/"},
        {"dot dot", "/srv/@<Up>/x", "Job", false, "/srv//x"},
        {"dots and blanks", "/srv/@<Dots>", "Job", false, "/srv/"},
        {"climbing", "/srv/@<Climb>", "Job", true, "/srv/.._.._etc"},
        {"absolute", "/srv/@<Absolute>", "Job", true, "/srv/_etc_passwd"},
        {"drive", "/srv/@<Drive>", "Job", true, "/srv/C__Windows"},
        {"share", "\\\\host\\images\\@<Unc>", "Job", true, "\\\\host\\images\\__server_share"},
        {"a job called dot dot", "/srv/@+/x", "..", false, "/srv//x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpandedPath out = ExpandPathTemplate(QString::fromUtf8(c.pathTemplate), QString::fromUtf8(c.jobName), field);
        EXPECT_EQ(out.complete, c.complete);
        EXPECT_EQ(out.text, QString::fromUtf8(c.text));
        // Whatever the values, the folder is below the template's own folder.
        QString normal = out.text;
        // With one kind of slash a share can be compared like a local path. The root goes through
        // cleanPath too, so both sides treat a leading double slash alike.
        normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
        normal = QDir::cleanPath(normal);
        const QString root = QDir::cleanPath(QString::fromUtf8(c.pathTemplate).startsWith(QLatin1String("\\\\"))
                                                 ? QStringLiteral("//host/images")
                                                 : QStringLiteral("/srv"));
        // cleanPath resolves "..", so "/srv/../x" would become "/x" and fail here. The added slash
        // keeps a sibling such as "/srv2" from passing as "/srv".
        EXPECT_TRUE(normal == root || normal.startsWith(root + QLatin1Char('/'))) << normal.toStdString();
    }
    EXPECT_EQ(SafeFileName(QStringLiteral("a\"b\\c/d:e|f>g<h?i*j k")), QStringLiteral("a_b_c_d_e_f_g_h_i_j k"));
}

} // namespace
