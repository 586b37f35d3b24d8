// The Zeta driver end to end: the job-description writer created by class id from its registered
// library, the JDS file and page names, the order-end notch, backprints, the failure clean-up,
// the two classes, the settings in a bag and the "Setup" dialog.
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/zeta/zeta.h"
#include "platform/com/errorinfo.h"
#include "tests/drivers/jdspeer.h"
#include "tests/drivers/memorybag.h"
#include "tests/support/regsvr.h"
#include "tests/drivers/lasterror.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The model is given at construction and decides the class id and the default resolution: 200 dpi
// for one, 165 for the other.
ComPtr<ZetaDriver> MakeZeta(ZetaDriver::Model model)
{
    return MakeCom<ZetaDriver>(model);
}

// Repeats the driver's draw to predict the number in its file names. This holds as long as
// StartJob uses the first draw after seeding for the name and reduces it modulo 10000 in the same
// way; another draw before it would break the expected names.
int DrawnNumber(unsigned seed)
{
    DriverRandom r;
    r.Seed(seed);
    return r.Next() % 10000;
}

// Settings are collected in m_settings and reach the driver in Start, so a test can change them
// between two jobs. The image folder and the JDS folder are made here; a test that needs a missing
// folder points m_settings elsewhere.
class ZetaJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Registration is done once for the suite and must come before the first job, because the
        // driver creates the JDS writer by its class id. The library path is joined from two
        // string literals, so SERVERS_DIR has to be a literal too.
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, SERVERS_DIR "/quendel.so"));
    }
    ZetaJob()
    {
        m_driver = MakeZeta(ZetaDriver::Zeta);
        ZetaSettings s = m_driver->GetSettings();
        s.pathJds = m_dir.filePath(QStringLiteral("jds"));
        // The image folder ends in a slash, so an expected page path is this text followed by the
        // file name. The JDS folder has no slash at its end, and the driver joins its file name
        // with a backslash.
        s.pathImages = m_dir.filePath(QStringLiteral("img")) + QLatin1Char('/');
        QDir().mkpath(s.pathJds);
        QDir().mkpath(s.pathImages);
        m_settings = s;
    }
    // Seeding comes right before StartJob, so equal seeds give equal numbers. Two jobs with the
    // same names and seed therefore get the same file paths; a test that must tell their files
    // apart passes another document and seed.
    HRESULT Start(const char* application, const char* document, unsigned seed = 7)
    {
        m_driver->SetSettings(m_settings);
        m_driver->SeedRandom(seed);
        BStr a(QString::fromLatin1(application)), d(QString::fromLatin1(document));
        return m_driver->StartJob(a.Get(), d.Get());
    }
    // Plays the host for one page: asks the driver for a file name, then creates that file.
    // Without a real file the later checks that pages were kept or removed would mean nothing. The
    // returned string belongs to the caller and is freed once copied.
    QString Page(const char* description, const char* backprint, float height, int copies)
    {
        BStr desc(QString::fromLatin1(description)), back(QString::fromLatin1(backprint)), base;
        BSTR name = nullptr;
        EXPECT_EQ(m_driver->NewPage(desc.Get(), base.Get(), back.Get(), 8.0f, height, copies, &name), S_OK);
        const QString file = BstrToQString(name);
        SysFreeString(name);
        QFile f(file); // the host renders the page
        f.open(QIODevice::WriteOnly);
        f.write("page");
        return file;
    }
    QTemporaryDir m_dir;
    ComPtr<ZetaDriver> m_driver;
    ZetaSettings m_settings;
};

TEST(ZetaDriverClasses, FormatsResolutionsAndClassIds)
{
    _FILE_FORMAT f{};
    ComPtr<ZetaDriver> zeta = MakeZeta(ZetaDriver::Zeta);
    ComPtr<ZetaDriver> plus = MakeZeta(ZetaDriver::ZetaPlus);
    ASSERT_EQ(zeta->get_FileFormat(&f), S_OK);
    EXPECT_EQ(f.type, 10);
    EXPECT_EQ(f.dpi, 200);
    EXPECT_EQ(f.quality, 2);
    ASSERT_EQ(plus->get_FileFormat(&f), S_OK);
    EXPECT_EQ(f.dpi, 165);
    ZetaSettings tiff = plus->GetSettings();
    // Image format 0 turns the reported file type from 10 into 3.
    tiff.imageFormat = 0;
    plus->SetSettings(tiff);
    plus->get_FileFormat(&f);
    EXPECT_EQ(f.type, 3);
    CLSID a{}, b{};
    zeta->GetClassID(&a);
    plus->GetClassID(&b);
    EXPECT_EQ(a, CLSID_RastrelZeta);
    EXPECT_EQ(b, CLSID_RastrelZetaPlus);
    BSTR description = nullptr;
    // The second model has a class id of its own but describes itself with the plain name "Zeta".
    plus->get_Description(&description);
    EXPECT_EQ(BstrToQString(description), QStringLiteral("Zeta"));
    SysFreeString(description);
    _PAPER_ORIENTATION o{};
    // The 12 inches are the default loaded paper size, the same value the settings dialog shows as
    // "12.0".
    ASSERT_EQ(zeta->get_Orientation(&o), S_OK);
    EXPECT_FLOAT_EQ(o.size, 12.0f);
    EXPECT_EQ(o.runs, psUpDown);
    // This driver has one orientation for the loaded paper and offers no interface for asking page
    // by page, so the query must fail.
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(zeta->QueryInterface(IID_IRastrelPaperPage, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              E_NOINTERFACE);
    EXPECT_EQ(zeta->InterfaceSupportsErrorInfo(IID_IRastrelPaper), S_OK);
}

TEST(ZetaDriverClasses, SettingsKeysInOrderWithThePaperSizeAsText)
{
    ComPtr<ZetaDriver> zeta = MakeZeta(ZetaDriver::ZetaPlus);
    ZetaSettings s = zeta->GetSettings();
    // A size with a fraction shows that the text form keeps the decimals: 10.5 is stored as "10.5"
    // and read back as the same number.
    s.paperSize = 10.5f;
    s.pathJds = QStringLiteral("J:\\jds");
    zeta->SetSettings(s);
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(zeta->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->order,
              (QStringList{"DPI", "Path JDS", "Path Images", "Image Format", "Image Quality", "Backprint On",
                           "Descriptive JDS Names", "Descriptive Image Names", "Loaded Paper Size", "ICMProfile",
                           "Sharpen On", "Sharpen Kernel", "Sharpen Strength"}));
    EXPECT_EQ(BstrToQString(bag->values[QStringLiteral("Loaded Paper Size")].bstrVal), QStringLiteral("10.5"));
    ComPtr<ZetaDriver> other = MakeZeta(ZetaDriver::ZetaPlus);
    ASSERT_EQ(other->Load(bag.Get(), nullptr), S_OK);
    EXPECT_FLOAT_EQ(other->GetSettings().paperSize, 10.5f);
    EXPECT_EQ(other->GetSettings().pathJds, QStringLiteral("J:\\jds"));
    EXPECT_EQ(other->GetSettings().dpi, 165);
}

TEST_F(ZetaJob, PlainNamesNotchesBackprintsAndTheJdsFileReadByThePeer)
{
    m_settings.descriptiveJdsNames = false;
    m_settings.descriptiveImageNames = false;
    m_settings.backprintOn = true;
    ASSERT_EQ(Start("Orvanta", "School"), S_OK);
    // The number is padded with zeros to four digits, so a draw of 42 would appear as "0042".
    const QString n = QStringLiteral("%1").arg(DrawnNumber(7), 4, 10, QLatin1Char('0'));
    EXPECT_EQ(m_driver->JdsPath(), m_settings.pathJds + QStringLiteral("\\job") + n + QStringLiteral(".jds"));
    BStr order(QStringLiteral("Order 1"));
    // The order is announced with three pages, and the notch belongs on its last one. The first
    // three records therefore carry 0, 0 and 1.
    ASSERT_EQ(m_driver->StartOrder(order.Get(), 3), S_OK);
    const QString first = Page("Smith, Anna", "a,b", 10.0f, 2);
    EXPECT_EQ(first, m_settings.pathImages + n + QStringLiteral("_1.jpg"));
    Page("Smith; Ben", "", 8.0f, 1);
    Page("Smith", "line\r\nend", 6.0f, 1);
    // This order has a single page, which is its first and last at once, so the fourth record
    // carries a notch too.
    ASSERT_EQ(m_driver->StartOrder(order.Get(), 1), S_OK);
    Page("Jones", "", 12.0f, 1);
    ASSERT_EQ(m_driver->EndJob(VARIANT_TRUE), S_OK);

    // The driver joins the path with a backslash, which has to become a slash before the file can
    // be opened here.
    const QString jds = QString(m_driver->JdsPath()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QJsonObject peer = PeerRead(jds);
    const QJsonArray records = peer[QStringLiteral("records")].toArray();
    ASSERT_EQ(records.size(), 4);
    const int notches[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject r = records[i].toObject();
        EXPECT_EQ(r["notch"].toInt(), notches[i]) << i;
        EXPECT_EQ(r["res"].toInt(), 200);
        EXPECT_EQ(r["cut"].toInt(), 0);
    }
    // Commas and semicolons in names and backprints are replaced by underscores, one for one, so
    // they cannot be taken for separators of the record. A CR LF pair counts as two characters and
    // gives two underscores.
    EXPECT_EQ(records[0].toObject()["job"].toString(), QStringLiteral("Smith_ Anna"));
    EXPECT_EQ(records[0].toObject()["back"].toString(), QStringLiteral("a_b"));
    EXPECT_EQ(records[0].toObject()["copies"].toInt(), 2);
    // The page height of 10 is written with two decimals.
    EXPECT_EQ(records[0].toObject()["gap"].toString(), QStringLiteral("10.00"));
    EXPECT_EQ(records[0].toObject()["file"].toString(), first);
    EXPECT_EQ(records[1].toObject()["job"].toString(), QStringLiteral("Smith_ Ben"));
    EXPECT_EQ(records[2].toObject()["back"].toString(), QStringLiteral("line__end"));
    EXPECT_TRUE(QFile::exists(first)) << "a successful job keeps its pages";
}

TEST_F(ZetaJob, DescriptiveNamesAndBackprintOff)
{
    // The settings stay at their defaults here: descriptive names on and backprint off. The colon
    // of "B:C" is replaced, as the text becomes part of a file name.
    ASSERT_EQ(Start("A", "B:C", 11), S_OK);
    const QString n = QStringLiteral("%1").arg(DrawnNumber(11), 4, 10, QLatin1Char('0'));
    EXPECT_EQ(m_driver->JdsPath(), m_settings.pathJds + QStringLiteral("\\A - B_C_") + n + QStringLiteral(".jds"));
    BStr order(QStringLiteral("O"));
    m_driver->StartOrder(order.Get(), 1);
    EXPECT_EQ(Page("P", "a,b", 10.0f, 1), m_settings.pathImages + QStringLiteral("A - B_C_") + n + QStringLiteral("_1.jpg"));
    ASSERT_EQ(m_driver->EndJob(VARIANT_TRUE), S_OK);
    const QJsonObject peer = PeerRead(QString(m_driver->JdsPath()).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The page was given the backprint "a,b", but with the setting off the record's field stays
    // empty.
    EXPECT_EQ(peer["records"].toArray()[0].toObject()["back"].toString(), QString());
}

TEST_F(ZetaJob, FailedAndEmptyJobsCleanUp)
{
    ASSERT_EQ(Start("A", "B"), S_OK);
    BStr order(QStringLiteral("O"));
    m_driver->StartOrder(order.Get(), 2);
    const QString one = Page("P", "", 10.0f, 1);
    const QString two = Page("Q", "", 10.0f, 1);
    // A job ended as failed answers S_FALSE and deletes the pages it handed out.
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(one));
    EXPECT_FALSE(QFile::exists(two));

    // The same names and seed may be used again because the failed job left nothing behind. Ending
    // this job as successful still fails, since it has no page to write, and no JDS file may be
    // left on disk.
    ASSERT_EQ(Start("A", "B"), S_OK);
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), HRESULT(0x80040200));
    EXPECT_EQ(LastErrorText(), QStringLiteral("JDS Error: There are no data to write to file."));
    EXPECT_FALSE(QFile::exists(QString(m_driver->JdsPath()).replace(QLatin1Char('\\'), QLatin1Char('/'))));

    // An unwritable JDS folder fails the end and removes the pages.
    m_settings.pathJds = m_dir.filePath(QStringLiteral("missing/deeper"));
    // The job starts although the JDS folder is missing; the error comes when the file is created
    // at the end. The page is already on disk by then and is deleted with the failed job.
    ASSERT_EQ(Start("A", "B"), S_OK);
    m_driver->StartOrder(order.Get(), 1);
    const QString three = Page("P", "", 10.0f, 1);
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), HRESULT(0x80040200));
    EXPECT_EQ(LastErrorText(), QStringLiteral("JDS Error: JDS file creation failure."));
    EXPECT_FALSE(QFile::exists(three));

    // A driver without a started job has no writer to pass the calls to and answers E_POINTER. The
    // name stays null, so there is nothing to free.
    ComPtr<ZetaDriver> fresh = MakeZeta(ZetaDriver::Zeta);
    BSTR name = nullptr;
    BStr text(QStringLiteral("x"));
    EXPECT_EQ(fresh->StartOrder(text.Get(), 1), E_POINTER);
    EXPECT_EQ(fresh->NewPage(text.Get(), text.Get(), text.Get(), 1, 1, 1, &name), E_POINTER);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(fresh->EndJob(VARIANT_TRUE), E_POINTER);
}

TEST_F(ZetaJob, AFailedJobAfterAGoodOneLeavesTheGoodOnesFiles)
{
    ASSERT_EQ(Start("A", "B"), S_OK);
    BStr order(QStringLiteral("O"));
    m_driver->StartOrder(order.Get(), 1);
    const QString page = Page("P", "", 10.0f, 1);
    ASSERT_EQ(m_driver->EndJob(VARIANT_TRUE), S_OK);
    // The path is copied now because the next start may change what JdsPath returns.
    const QString jds = QString(m_driver->JdsPath()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    ASSERT_TRUE(QFile::exists(jds));

    // The next job fails to start, and the host ends it as failed.
    m_settings.pathImages = QStringLiteral("C:\\images,old");
    // A failed start must not leave the earlier job's file list in place, or the host's closing
    // call with "failed" would delete the files of the job that succeeded.
    EXPECT_EQ(Start("A", "C"), HRESULT(0x80040200));
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_TRUE(QFile::exists(jds));
    EXPECT_TRUE(QFile::exists(page));

    // A job that started and failed removes its own page only.
    m_settings.pathImages = m_dir.filePath(QStringLiteral("img")) + QLatin1Char('/');
    // Another document and seed give this page a path of its own, so deleting it cannot be
    // confused with deleting the first job's page.
    ASSERT_EQ(Start("A", "D", 9), S_OK);
    m_driver->StartOrder(order.Get(), 1);
    const QString other = Page("P", "", 10.0f, 1);
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_TRUE(QFile::exists(jds));
}

TEST_F(ZetaJob, AnImagesFolderWithASeparatorIsRefused)
{
    // Names and backprints can have their separators replaced, but a folder path has to stay as it
    // is on disk, so a comma in it is refused at the start and the message names the folder.
    m_settings.pathImages = QStringLiteral("C:\\images,old");
    EXPECT_EQ(Start("A", "B"), HRESULT(0x80040200));
    EXPECT_TRUE(LastErrorText().contains(QStringLiteral("C:\\images,old")));
}

TEST(ZetaDriverDialog, ResolutionRadiosFollowTheModel)
{
    ComPtr<ZetaDriver> zeta = MakeZeta(ZetaDriver::Zeta);
    // DoSettingsDialog blocks until the dialog is closed, so the checks are queued first and run
    // inside the dialog's own event loop. A failed ASSERT leaves the lambda alone, not the test.
    // The click on "id1" accepts the dialog and lets the call return.
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QRadioButton*>(QStringLiteral("id205"))->text(), QStringLiteral("200 dpi"));
        EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("id205"))->isChecked());
        EXPECT_TRUE(d->findChild<QRadioButton*>(QStringLiteral("id209"))->isChecked());
        QComboBox* paper = d->findChild<QComboBox*>(QStringLiteral("id207"));
        EXPECT_EQ(paper->currentText(), QStringLiteral("12.0"));
        EXPECT_EQ(paper->count(), 3);
        // The paper box takes free text besides its three entries; the number at the front is used
        // and the unit after it is dropped, giving 8.5.
        paper->setEditText(QStringLiteral("8.5 inch"));
        d->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    ASSERT_EQ(zeta->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(zeta->GetSettings().dpi, 200);
    EXPECT_FLOAT_EQ(zeta->GetSettings().paperSize, 8.5f);
    // The second dialog opens on the settings the first one left. Choosing "id206" gives 400 dpi
    // and "id208" image format 0, the two choices that were off before.
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findChild<QRadioButton*>(QStringLiteral("id206"))->text(), QStringLiteral("400 dpi"));
        d->findChild<QRadioButton*>(QStringLiteral("id206"))->setChecked(true);
        d->findChild<QRadioButton*>(QStringLiteral("id208"))->setChecked(true);
        d->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    ASSERT_EQ(zeta->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(zeta->GetSettings().dpi, 400);
    EXPECT_EQ(zeta->GetSettings().imageFormat, 0);
}

} // namespace
