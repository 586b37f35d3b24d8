// The generic driver's page file names: folders, template, names, repeats and copies, and the
// files deleted after a failed job, and the empty folders left by pages never written.
#include "drivers/generic/generic.h"
#include "tests/drivers/fakeinfosource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests ask a fresh driver for page names and compare the text. The driver only names pages,
// so where files or folders matter a test creates them itself, as the host would, and then looks
// at what EndJob leaves.
class GenericDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        IRastrel* made = nullptr;
        ASSERT_EQ(CreateDriverObject<Generic>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
        driver = ComPtr<Generic>::Attach(static_cast<Generic*>(made));
    }
    // A failed ASSERT in here returns from this helper only; the calling test carries on with the
    // failure recorded.
    void Start(const QString& job = QStringLiteral("Smith"))
    {
        BStr application(QStringLiteral("Orvanta"));
        BStr document(job);
        ASSERT_EQ(driver->StartJob(application.Get(), document.Get()), S_OK);
    }
    // Only asks for a name. No file is written and the page is never reported as finished.
    QString Page(const QString& description, float w, float h, int copies)
    {
        BStr d(description);
        BStr name;
        EXPECT_EQ(driver->NewPage(d.Get(), nullptr, nullptr, w, h, copies, &name), S_OK);
        return name.ToQString();
    }
    ComPtr<Generic> driver;
};

TEST_F(GenericDriver, NamesFollowTheSettings)
{
    Start();
    // The default settings give a folder of five digits, a folder named after the job, and the
    // description followed by the copies in brackets.
    const QString first = Page(QStringLiteral("8x10 Portrait"), 8, 10, 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5}\\\\Smith\\\\8x10 Portrait\\(1\\)\\.jpg$")).match(first).hasMatch())
        << first.toStdString();
    // The same description again in one job gets #2 and then #3 before the copies, so no two pages
    // share a file.
    EXPECT_TRUE(Page(QStringLiteral("8x10 Portrait"), 8, 10, 1).endsWith(QStringLiteral("\\8x10 Portrait#2(1).jpg")));
    EXPECT_TRUE(Page(QStringLiteral("8x10 Portrait"), 8, 10, 1).endsWith(QStringLiteral("#3(1).jpg")));
    EXPECT_EQ(first.section(QLatin1Char('\\'), 0, 0), Page(QStringLiteral("x"), 1, 1, 1).section(QLatin1Char('\\'), 0, 0))
        << "one random folder for the whole job";

    struct Case {
        const char* name;
        int folder1;
        int fileName;
        bool omit;
        bool perCopy;
        int copies;
        float w, h;
        const char* description;
        const char* expected;
    };
    // A folder1 of 0 gives no leading folder, 3 the order's name and 4 the page size, written with
    // up to six significant digits (3.333333 becomes 3.33333). The job folder comes from folder2,
    // which keeps its default. Each description is new to the job, so no #2 appears.
    const Case cases[] = {
        {"omitted single copy", 0, 1, true, false, 1, 8, 10, "A", "Smith\\A.jpg"},
        {"omitted, two copies in the name", 0, 1, true, false, 2, 8, 10, "B", "Smith\\B(2).jpg"},
        {"a file per copy", 0, 1, false, true, 3, 8, 10, "C", "Smith\\C(3)[#copy#].jpg"},
        {"page size folder", 4, 1, true, false, 1, 8.5f, 11, "D", "8.5_11\\Smith\\D.jpg"},
        {"page size of thirds", 4, 1, true, false, 1, 3.333333f, 5, "E", "3.33333_5\\Smith\\E.jpg"},
        {"order name folder", 3, -1, false, false, 1, 1, 1, "", "Order 7\\Smith\\(1).jpg"},
        {"slash and colon in the description", 0, 1, true, false, 1, 1, 1, "a/b:c", "Smith\\a_b_c.jpg"},
        {"a description of two dots", 0, 1, true, false, 1, 1, 1, "..", "Smith\\...jpg"},
    };
    for (const Case& c : cases) {
        GenericSettings s;
        s.folder1 = c.folder1;
        s.fileName = c.fileName;
        s.omitCopies = c.omit;
        s.fileCopies = c.perCopy;
        // Settings changed in the middle of a job apply from the next page on. The job is still
        // the one started at the top, which is why Smith appears in each expected name.
        driver->SetSettings(s);
        BStr order(QStringLiteral("Order 7"));
        driver->StartOrder(order.Get(), 1);
        EXPECT_EQ(Page(QString::fromUtf8(c.description), c.w, c.h, c.copies), QString::fromUtf8(c.expected)) << c.name;
    }
    // With a file per copy, the name handed out keeps the #copy# marker for the host to replace.
    // NamedFiles lists the real files instead, one for each copy, so that a failed job can delete
    // them.
    const QStringList named = driver->NamedFiles();
    EXPECT_TRUE(named.contains(QStringLiteral("Smith\\C(3)[1].jpg")));
    EXPECT_TRUE(named.contains(QStringLiteral("Smith\\C(3)[3].jpg")));
    EXPECT_FALSE(named.contains(QStringLiteral("Smith\\C(3)[#copy#].jpg")));
}

TEST_F(GenericDriver, PageNumbersCountAcrossOrders)
{
    GenericSettings s;
    s.folder1 = 0;
    s.folder2 = 0;
    // Names pages by a six-digit counter that StartOrder does not reset, so the second order's
    // first page is 000002.
    s.fileName = 2;
    s.path = QStringLiteral("/lab/out");
    s.imageFormat = 1;
    driver->SetSettings(s);
    Start();
    EXPECT_EQ(Page(QStringLiteral("a"), 1, 1, 1), QStringLiteral("/lab/out\\000001(1).tif"));
    BStr order(QStringLiteral("next"));
    driver->StartOrder(order.Get(), 1);
    EXPECT_EQ(Page(QStringLiteral("a"), 1, 1, 1), QStringLiteral("/lab/out\\000002(1).tif"));
    _FILE_FORMAT ff{};
    driver->get_FileFormat(&ff);
    EXPECT_EQ(ff.type, 3);
    EXPECT_EQ(ff.quality, 0);
}

TEST_F(GenericDriver, TheTemplateMakesFoldersOnlyWhereTheUserWroteSlashes)
{
    GenericSettings s;
    s.folder1 = 0;
    s.folder2 = 0;
    s.fileName = 1;
    s.omitCopies = true;
    s.path = QStringLiteral("/base");
    s.format = QStringLiteral("@lastname/");
    driver->SetSettings(s);
    auto source = MakeCom<FakeInfoSource>();
    ASSERT_EQ(driver->Set(source.Get()), S_OK);
    // The template's slash becomes a marker before the fields are looked up. When the text comes
    // back, only that marker turns into a folder separator, and a slash inside a customer's value
    // can be told apart and replaced.
    EXPECT_EQ(source->required, (QStringList{QStringLiteral("@lastname#b-slash#"), QStringLiteral("@lastname")}))
        << "the template, and its part before the slash";
    struct Case {
        const char* name;
        const char* value;
        const char* expected;
    };
    // A slash and a marker typed into a value both end up as an underscore: AC/DC gives AC_DC, and
    // x#f-slash#y gives x_y. Neither can open a folder of its own.
    const Case cases[] = {
        {"a plain value", "Smith", "/base\\Smith/p0.jpg"},
        {"a slash in the value", "AC/DC", "/base\\AC_DC/p1.jpg"},
        {"a marker in the value", "x#f-slash#y", "/base\\x_y/p2.jpg"},
    };
    for (const Case& c : cases) {
        Start();
        source->fields[QStringLiteral("@lastname")] = QString::fromUtf8(c.value);
        // The row's index goes into the description, giving p0, p1 and p2, so each expected name
        // shows which row made it.
        EXPECT_EQ(Page(QStringLiteral("p%1").arg(&c - cases), 1, 1, 1), QString::fromUtf8(c.expected)) << c.name;
    }
    source->fields[QStringLiteral("@lastname")] = QStringLiteral("..");
    BStr d(QStringLiteral("p"));
    BStr name;
    // Calls NewPage directly because the Page helper expects success. With ".." the template would
    // yield a folder step upwards out of /base.
    EXPECT_EQ(driver->NewPage(d.Get(), nullptr, nullptr, 1, 1, 1, &name), RASTREL_E_DRIVER)
        << "a value that climbs out of the base folder is refused";
    GenericSettings root = s;
    root.format = QStringLiteral("/@lastname");
    driver->SetSettings(root);
    // The source is set again because the fields to ask for come from the template, which has just
    // changed.
    ASSERT_EQ(driver->Set(source.Get()), S_OK);
    source->fields[QStringLiteral("@lastname")] = QStringLiteral("x");
    // The template's leading slash is dropped, so the value and the description join directly
    // under the base as xq.
    EXPECT_EQ(Page(QStringLiteral("q"), 1, 1, 1), QStringLiteral("/base\\xq.jpg")) << "no root of the template's own";
}

TEST_F(GenericDriver, AFailedJobDeletesEveryFileItNamed)
{
    QTemporaryDir folder;
    GenericSettings s;
    s.folder1 = 0;
    s.folder2 = 0;
    s.path = folder.path();
    s.fileCopies = true;
    driver->SetSettings(s);
    QStringList written;
    // The same job is started twice without an end between, and the names of both runs are kept.
    // Each run names one file for the first page and two for the second, hence six in all.
    for (int run = 0; run < 2; ++run) {
        Start();
        Page(QStringLiteral("one"), 1, 1, 1);
        Page(QStringLiteral("two"), 1, 1, 2);
    }
    for (const QString& path : driver->NamedFiles()) {
        // The driver joins names with backslashes, which are ordinary characters in a file name
        // here, so they are turned into slashes before the file is opened.
        QFile file(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        written << file.fileName();
    }
    EXPECT_EQ(written.size(), 6);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(QFile::exists(written.first()));
    // The names survive a successful end, so a failed end that follows still finds and deletes the
    // files.
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
    for (const QString& file : written)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK) << "a repeated failed end is harmless";
}

// The host makes a page's folders before it writes the page: a page never written, and the files
// a failed job removes, leave no empty folders below the base; the base and folders with files stay.
TEST_F(GenericDriver, EndingAJobRemovesTheEmptyFoldersItsPagesAskedFor)
{
    QTemporaryDir base;
    GenericSettings s;
    s.folder1 = 4;
    s.path = base.path();
    driver->SetSettings(s);
    const auto local = [](const QString& path) { return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')); };
    // Does the host's part by making the folders of every page named so far. It runs after the
    // names are handed out, so the driver meets the folders as missing when it names the pages.
    const auto makeFolders = [&] {
        for (const QString& path : driver->NamedFiles())
            ASSERT_TRUE(QDir().mkpath(QFileInfo(local(path)).absolutePath())) << path.toStdString();
    };
    Start();
    const QString kept = local(Page(QStringLiteral("kept"), 8, 10, 1));
    const QString never = local(Page(QStringLiteral("never written"), 4, 6, 1));
    // An ASSERT inside the lambda leaves only the lambda, so this check is what stops the test
    // itself.
    ASSERT_NO_FATAL_FAILURE(makeFolders());
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // If both pages shared a folder, the kept file would hold it in place and the removal checks
    // below would mean nothing.
    ASSERT_NE(QFileInfo(kept).absolutePath(), QFileInfo(never).absolutePath());
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(never).absolutePath())) << "the unwritten page's folder goes";
    // Folders go from the inside out: once the job folder is removed, 4_6 is empty and follows it.
    EXPECT_FALSE(QFileInfo::exists(base.path() + QStringLiteral("/4_6"))) << "and its parent, emptied by it";

    // A failed job takes its files and then their folders; the base stays.
    Start(QStringLiteral("Jones"));
    const QString failed = local(Page(QStringLiteral("failed"), 5, 7, 1));
    ASSERT_NO_FATAL_FAILURE(makeFolders());
    {
        QFile file(failed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
    EXPECT_FALSE(QFile::exists(failed));
    EXPECT_FALSE(QFileInfo::exists(base.path() + QStringLiteral("/5_7")));
    EXPECT_TRUE(QFileInfo(base.path()).isDir());
}

// Only folders the job's pages needed and that did not exist before go: a folder the lab made
// beforehand stays, and a driver without a base folder of its own takes no folder away.
TEST_F(GenericDriver, FoldersThatStoodBeforeTheJobOrOutsideABaseStay)
{
    const auto local = [](const QString& path) { return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')); };
    QTemporaryDir base;
    GenericSettings s;
    s.folder1 = 4;
    s.path = base.path();
    driver->SetSettings(s);
    // Made before the job starts, so the driver finds this folder already there when it names the
    // page. Only the job folder inside it is new.
    ASSERT_TRUE(QDir().mkpath(base.path() + QStringLiteral("/8_10")));
    Start();
    const QString page = local(Page(QStringLiteral("never written"), 8, 10, 1));
    // Confirms that the page has a folder of its own below 8_10; without one there would be
    // nothing for the end of the job to remove.
    ASSERT_TRUE(QFileInfo(page).absolutePath().startsWith(base.path() + QStringLiteral("/8_10/")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).absolutePath()));
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_OK);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(page).absolutePath())) << "made for the job, and empty";
    EXPECT_TRUE(QFileInfo(base.path() + QStringLiteral("/8_10")).isDir()) << "it was there before the job";

    // No base: the names are relative to the working folder, which the driver never climbs.
    QTemporaryDir work;
    const QString previous = QDir::currentPath();
    // The names will be relative, so the process's working folder is moved to an empty temporary
    // one where nothing else can be touched.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    // An empty folder that no page asked for, placed where a driver that removed too much would
    // take it.
    ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/empty")));
    s.path.clear();
    driver->SetSettings(s);
    Start(QStringLiteral("Jones"));
    const QString relative = local(Page(QStringLiteral("relative"), 5, 7, 1));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(relative).absolutePath()));
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(QFileInfo(work.path() + QStringLiteral("/empty")).isDir());
    EXPECT_TRUE(QFileInfo(work.path()).isDir());
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is deleted and other tests run.
    ASSERT_TRUE(QDir::setCurrent(previous));
}

} // namespace
