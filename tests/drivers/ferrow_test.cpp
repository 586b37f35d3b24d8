// The d-lab driver against a fake connection kit the tests build: the libraries loaded from the
// kit folder, the call sequence of a job, the error texts, and no batch left open after a failure.
#include "drivers/ferrow/ferrow.h"
#include "lasterror.h"
#include "memorybag.h"
#include "platform/com/errorinfo.h"
#include "platform/system/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// The fake kit's own controls, reached through the same loaded library as the driver's.
struct FakeKit {
    // Resets the kit at once, so each test starts with an empty log and no failure left from the
    // test before.
    FakeKit()
    {
        handle = dlopen(FAKEKIT_DIR "/ConnectionKit.dll", RTLD_NOW | RTLD_LOCAL);
        log = reinterpret_cast<const char* (*)()>(dlsym(handle, "FakeKitLog"));
        reset = reinterpret_cast<void (*)()>(dlsym(handle, "FakeKitReset"));
        fail = reinterpret_cast<void (*)(const char*, int)>(dlsym(handle, "FakeKitFail"));
        reset();
    }
    ~FakeKit() { dlclose(handle); }
    // The log has one line per call. Skipping empty parts makes an empty log an empty list instead
    // of a list with one empty string.
    QStringList Calls() { return QString::fromLatin1(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    void* handle;
    const char* (*log)();
    // Clears the log and any failure set with fail. The tests rely on both: a start that was made
    // to fail succeeds after it.
    void (*reset)();
    void (*fail)(const char*, int);
};

// Each test gets a fresh driver pointed at the fake kit with valid settings. Tests drive it
// through Start, Page and EndJob, then compare the kit's log and the driver's last error text with
// what they expect.
class FerrowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(kit.handle, nullptr) << dlerror();
        IRastrel* made = nullptr;
        ASSERT_EQ(CreateDriverObject<Ferrow>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
        // The object was created as a Ferrow, so the downcast from the interface is valid. Attach
        // takes over the reference that creation returned, leaving the smart pointer to release
        // it.
        driver = ComPtr<Ferrow>::Attach(static_cast<Ferrow*>(made));
        driver->SetKitFolder(QStringLiteral(FAKEKIT_DIR));
        FerrowSettings s;
        s.host = QStringLiteral("pdm1");
        s.dealer = QStringLiteral("D42");
        s.paperSurface = 4;
        driver->SetSettings(s);
    }
    HRESULT Start(const QString& document = QStringLiteral("Order 7"))
    {
        BStr app(QStringLiteral("Orvanta"));
        BStr doc(document);
        return driver->StartJob(app.Get(), doc.Get());
    }
    // Takes a page through both steps, NewPage for the name and FinishedPage for the result; ok
    // set to false reports the page as failed. It uses EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value.
    QString Page(const QString& backprint, float w, float h, int copies, bool ok = true)
    {
        BStr bp(backprint);
        BStr name;
        EXPECT_EQ(driver->NewPage(nullptr, nullptr, bp.Get(), w, h, copies, &name), S_OK);
        EXPECT_EQ(driver->FinishedPage(name.Get(), ok ? VARIANT_TRUE : VARIANT_FALSE), S_OK) << LastErrorText().toStdString();
        return name.ToQString();
    }

    // Declared before driver and therefore destroyed after it, so this handle still keeps the
    // library loaded while the driver's end calls into the kit.
    FakeKit kit;
    ComPtr<Ferrow> driver;
};

TEST_F(FerrowTest, AJobCallsTheKitInOrder)
{
    ASSERT_EQ(Start(), S_OK) << LastErrorText().toStdString();
    const QString work = driver->Kit().WorkFolder();
    EXPECT_TRUE(QFileInfo(work).fileName().startsWith(QStringLiteral("DB~")));
    // The work folder must not be readable by the group or by others.
    EXPECT_EQ(QFile(work).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The backprint is 100 characters long on purpose: the log below shows that only 85 of them
    // reach attribute 91.
    const QString page = Page(QString(100, QLatin1Char('b')), 4, 6, 2);
    EXPECT_TRUE(page.startsWith(work + QStringLiteral("/Pict/")));
    EXPECT_TRUE(page.endsWith(QStringLiteral(".BMP")));
    Page(QString(), 8, 10, 1);
    // A page finished as failed adds nothing to the kit's log, which is why the total below is 18:
    // 13 calls up to the first page's send, 4 for the second page and 1 for the batch.
    const QString failed = Page(QStringLiteral("x"), 8, 10, 1, false);
    BStr again(failed);
    EXPECT_EQ(driver->FinishedPage(again.Get(), VARIANT_TRUE), E_UNEXPECTED) << "the page was finished already";
    EXPECT_TRUE(QFileInfo::exists(failed)) << "a failed page stays until the folder goes";
    ASSERT_EQ(driver->EndJob(VARIANT_TRUE), S_OK) << LastErrorText().toStdString();
    QStringList paths;
    for (const char* f : KitBinding::kSubfolders)
        paths << work + QLatin1Char('/') + QLatin1String(f);
    // The connection is checked once before the options are set and again after StartCK, and the
    // batch is created only then. Page sizes arrive as whole millimetres: 4 by 6 becomes 102 and
    // 152 (101.6 and 152.4 rounded). The 4 in AddImageJob is the paper surface from SetUp.
    const QStringList expected{
        QStringLiteral("CheckConnection(pdm1,5001,3)"),
        QStringLiteral("SetPathOptions(") + paths.join(QLatin1Char(',')) + QLatin1Char(')'),
        QStringLiteral("SetConnectionOptions(pdm1,5001,10,10)"),
        QStringLiteral("SetClientOptions(200,122,n/a,0,,D42,Orvanta,1)"),
        QStringLiteral("StartCK()"),
        QStringLiteral("CheckConnection(pdm1,5001,3)"),
        QStringLiteral("CreateBatch(0,3,0)"),
        QStringLiteral("SetOrderAtty(341,Order 7)"),
        QStringLiteral("AddImage(") + page + QStringLiteral(",null,null,PDM://,4,0)"),
        QStringLiteral("AddImageJob(1,4,102,2)"),
        QStringLiteral("SetJobAtty(40,152)"),
        QStringLiteral("SetJobAtty(91,") + QString(85, QLatin1Char('b')) + QLatin1Char(')'),
        QStringLiteral("SendImage()"),
    };
    const QStringList calls = kit.Calls();
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(calls.size(), 18) << calls.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(calls[i], expected[i]) << i;
    // Only the start is compared, since the second page's name was not kept.
    EXPECT_TRUE(calls[13].startsWith(QStringLiteral("AddImage(")));
    EXPECT_EQ(calls[14], QStringLiteral("AddImageJob(1,4,203,1)"));
    EXPECT_EQ(calls[15], QStringLiteral("SetJobAtty(40,254)")); // no backprint, no attribute 91
    EXPECT_EQ(calls[16], QStringLiteral("SendImage()"));
    EXPECT_EQ(calls[17], QStringLiteral("SendBatch(batch)"));
    const QStringList written = QDir(work + QStringLiteral("/Version")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"RefuseAtty.ini", "atty_4_05.txt", "atty_4_2.txt", "attybits_4_05.txt",
                                    "attybits_4_2.txt", "completion_4_05.txt", "completion_4_2.txt",
                                    "content_4_05.txt", "content_4_2.txt"}));
    // The object's end stops the kit and removes its folder.
    kit.reset();
    driver.Release();
    EXPECT_EQ(kit.Calls(), QStringList{QStringLiteral("StopCK()")});
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(FerrowTest, FailuresAndTheirTexts)
{
    // The wording depends on which call failed. A failed connection check names the host and port
    // and gives the code in brackets, while the others name the kit function and its code.
    struct Case {
        const char* function;
        int code;
        QString text;
    } cases[] = {
        {"CheckConnection", 7, QStringLiteral("Unable to communicate with d-workflow on `pdm1:5001' (7)")},
        {"StartCK", 2, QStringLiteral("Internal Agfa connection kit error (StartCK returned error 2)")},
        {"CreateBatch", 11, QStringLiteral("Failed to connect to the PDM (CreateBatch returned error 11)")},
        {"SetClientOptions", 9, QStringLiteral("Agfa connection kit driver error (SetClientOptions returned error 9)")},
        {"SetOrderAtty", 5, QStringLiteral("SetOrderAtty(341) failed with error 5")},
    };
    // The cases share one driver, so each also shows that a failed start does not block the next
    // one. The StartCK case needs that function to be called again by a driver that has already
    // run a job.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        kit.reset();
        kit.fail(c.function, c.code);
        EXPECT_EQ(Start(), RASTREL_E_DRIVER);
        EXPECT_EQ(LastErrorText(), c.text);
        EXPECT_FALSE(driver->Kit().BatchOpen()) << "no batch is left open";
        kit.reset();
        ASSERT_EQ(Start(), S_OK) << LastErrorText().toStdString();
        // Ending as failed destroys the batch just opened, so the next case starts without one.
        ASSERT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
        EXPECT_EQ(kit.Calls().last(), QStringLiteral("DestroyBatch(batch)"));
    }
}

TEST_F(FerrowTest, ReproModeAsksForNoEnhancement)
{
    FerrowSettings s = driver->GetSettings();
    s.reproMode = true;
    driver->SetSettings(s);
    ASSERT_EQ(Start(), S_OK) << LastErrorText().toStdString();
    // Attribute 11015 is the last thing set in a successful start, after the batch exists. That is
    // why a failure there has a batch to discard.
    EXPECT_EQ(kit.Calls().last(), QStringLiteral("SetOrderAtty(11015,1)"));
    ASSERT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
    kit.reset();
    // The number after the colon limits the failure to that attribute, so the document name set
    // earlier as 341 still goes through.
    kit.fail("SetOrderAtty:11015", 6);
    EXPECT_EQ(Start(), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("SetOrderAtty(11031) failed with error 6"));
    EXPECT_FALSE(driver->Kit().BatchOpen());
}

TEST_F(FerrowTest, AFailedSendDiscardsTheBatch)
{
    ASSERT_EQ(Start(), S_OK);
    // Set after Start, so the job opens normally and only the page's send fails.
    kit.fail("SendImage", 3);
    BStr name;
    ASSERT_EQ(driver->NewPage(nullptr, nullptr, nullptr, 4, 6, 1, &name), S_OK);
    EXPECT_EQ(driver->FinishedPage(name.Get(), VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("Agfa connection kit driver error (SendImage returned error 3)"));
    EXPECT_TRUE(driver->Kit().BatchOpen()) << "a failed page keeps the batch";
    // Lifts the SendImage failure and empties the log, so the list checked after EndJob shows just
    // its own calls.
    kit.reset();
    kit.fail("SendBatch", 4);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("Agfa connection kit driver error (SendBatch returned error 4)"));
    // A batch the kit refuses to send is destroyed straight away, even though the job was ended as
    // good. Otherwise the next start would find it still open.
    EXPECT_EQ(kit.Calls(), (QStringList{"SendBatch(batch)", "DestroyBatch(batch)"}));
    EXPECT_FALSE(driver->Kit().BatchOpen());
    kit.reset();
    EXPECT_EQ(Start(), S_OK) << "the next job opens its own batch";
}

TEST_F(FerrowTest, StateAndSettingsChecks)
{
    // No job was ever started, so there is nothing to end and the answer is S_FALSE, not an error.
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    BStr unnamed;
    EXPECT_EQ(driver->NewPage(nullptr, nullptr, nullptr, 4, 6, 1, &unnamed), E_UNEXPECTED) << "no working folder yet";
    EXPECT_EQ(unnamed.Get(), nullptr);
    BStr none;
    EXPECT_EQ(driver->FinishedPage(none.Get(), VARIANT_TRUE), E_UNEXPECTED);
    FerrowSettings s = driver->GetSettings();
    s.dealer.clear();
    driver->SetSettings(s);
    EXPECT_EQ(Start(), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("d-workflow dealer number has not been set"));
    // Both the port and the dealer number are missing now, and the text about the host shows that
    // host and port are checked first.
    s.port = 0;
    driver->SetSettings(s);
    EXPECT_EQ(Start(), RASTREL_E_DRIVER);
    EXPECT_EQ(LastErrorText(), QStringLiteral("d-workflow host name/port has not been set"));
    driver->SetKitFolder(QStringLiteral("/nonexistent/kit"));
    // A second object is used because it has never loaded the kit libraries, so its start has to
    // look for them in the folder that does not exist.
    IRastrel* made = nullptr;
    ASSERT_EQ(CreateDriverObject<Ferrow>(IID_IRastrel, reinterpret_cast<void**>(&made)), S_OK);
    auto other = ComPtr<Ferrow>::Attach(static_cast<Ferrow*>(made));
    other->SetKitFolder(QStringLiteral("/nonexistent/kit"));
    BStr app, doc;
    // 126 is the Win32 code for a module that was not found. Such a start leaves no job, hence the
    // S_FALSE from EndJob.
    EXPECT_EQ(other->StartJob(app.Get(), doc.Get()), HRESULT_FROM_WIN32(126));
    EXPECT_EQ(other->EndJob(VARIANT_TRUE), S_FALSE);
    // A start that failed in the kit leaves no batch to send.
    driver->SetKitFolder(QStringLiteral(FAKEKIT_DIR));
    s = driver->GetSettings();
    s.port = 5001;
    s.dealer = QStringLiteral("D42");
    driver->SetSettings(s);
    // Here the kit is loaded and the start fails later. Ending as good is then E_UNEXPECTED,
    // because there is no batch to send, while ending as failed is accepted.
    kit.fail("CreateBatch", 11);
    EXPECT_EQ(Start(), RASTREL_E_DRIVER);
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), E_UNEXPECTED);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST_F(FerrowTest, TheEndOfTheObjectDestroysAnOpenBatch)
{
    ASSERT_EQ(Start(), S_OK) << LastErrorText().toStdString();
    const QString work = driver->Kit().WorkFolder();
    kit.reset();
    driver.Release();
    // The open batch has to go before the kit is stopped.
    EXPECT_EQ(kit.Calls(), (QStringList{"DestroyBatch(batch)", "StopCK()"}));
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST_F(FerrowTest, APageNameTakenAlreadyWaitsForTheNextTick)
{
    ASSERT_EQ(Start(), S_OK) << LastErrorText().toStdString();
    const QString pict = driver->Kit().PictFolder();
    // The names of the next 400 ticks are taken, as by pages made in the same tick.
    const DWORD now = GetTickCount();
    QStringList taken;
    // Compared with != because the tick count wraps at 2^32; a < test would end the loop at once
    // if now + 400 wrapped past zero.
    for (DWORD t = now; t != now + 400; ++t) {
        // The expected name is the tick as eight upper-case hex digits, so tick 0x1A2B3C gives
        // 001A2B3C.BMP.
        taken << QStringLiteral("%1/%2.BMP").arg(pict).arg(QStringLiteral("%1").arg(t, 8, 16, QLatin1Char('0')).toUpper());
        QFile f(taken.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("taken");
    }
    BStr name;
    ASSERT_EQ(driver->NewPage(nullptr, nullptr, nullptr, 4, 6, 1, &name), S_OK);
    const QFileInfo made(name.ToQString());
    EXPECT_FALSE(taken.contains(made.filePath()));
    bool ok = false;
    const DWORD tick = made.baseName().toUInt(&ok, 16);
    ASSERT_TRUE(ok) << made.fileName().toStdString();
    // Unsigned subtraction gives the right distance even if the counter wrapped in between.
    EXPECT_GE(tick - now, 400u);
    EXPECT_EQ(made.size(), 0);
    // The files already there must keep their content, which shows that the driver did not open
    // one of them for writing while it looked for a free name.
    for (const QString& path : taken) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("taken"));
    }
    EXPECT_EQ(driver->FinishedPage(name.Get(), VARIANT_FALSE), S_OK);
    EXPECT_EQ(driver->EndJob(VARIANT_FALSE), S_OK);
}

TEST_F(FerrowTest, AKitWithoutItsEntryPointsIsNotTaken)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every library name is filled with a copy of the same file, so all of them are found and
    // loading fails on a missing function instead. 127 is the Win32 code for a procedure that was
    // not found, as against 126 for the module.
    for (const char* name : KitBinding::kLibraries)
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKEKIT_DIR "/GenOsse.dll"), dir.filePath(QLatin1String(name))));
    driver->SetKitFolder(dir.path());
    EXPECT_EQ(Start(), HRESULT_FROM_WIN32(127));
    EXPECT_FALSE(driver->Kit().KitLoaded());
    EXPECT_EQ(driver->EndJob(VARIANT_TRUE), S_FALSE);
    driver->SetKitFolder(QStringLiteral("relative/kit"));
    EXPECT_EQ(Start(), HRESULT_FROM_WIN32(126)) << "only an absolute folder is taken";
}

TEST_F(FerrowTest, PageAndFileAnswers)
{
    _FILE_FORMAT f{};
    ASSERT_EQ(driver->get_FileFormat(&f), S_OK);
    EXPECT_EQ(f.type, 6);
    EXPECT_EQ(f.dpi, 400);
    FerrowSettings s = driver->GetSettings();
    s.imageFormat = 1;
    // The comma, the semicolon and the x all separate widths, so "10x12" means two widths, 10 and
    // 12, and not a print size.
    s.paperWidths = ParsePaperWidths(QStringLiteral("5,8;10x12"));
    EXPECT_EQ(s.paperWidths, (std::vector<float>{5, 8, 10, 12}));
    driver->SetSettings(s);
    ASSERT_EQ(driver->get_FileFormat(&f), S_OK);
    EXPECT_EQ(f.type, 10);
    EXPECT_EQ(f.quality, 2);
    _PAPER_ORIENTATION po{};
    EXPECT_EQ(driver->get_PageOrientation(8, 10, &po), S_OK);
    EXPECT_FLOAT_EQ(po.size, 8);
    // Neither 6 nor 9 is among the widths 5, 8, 10 and 12. The answer falls back to the widest
    // paper, and S_FALSE tells the caller that nothing matched exactly.
    EXPECT_EQ(driver->get_PageOrientation(6, 9, &po), S_FALSE);
    EXPECT_FLOAT_EQ(po.size, 12);
    EXPECT_EQ(po.runs, psUpDown);
    EXPECT_EQ(driver->get_Orientation(&po), S_OK);
    EXPECT_FLOAT_EQ(po.size, 12);

    auto bag = ComPtr<MemoryBag>::Attach(new MemoryBag);
    ASSERT_EQ(driver->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->Text(QStringLiteral("Paper Widths")), QStringLiteral("5 8 10 12"));
    // The single width is saved beside the list and holds the widest entry.
    EXPECT_EQ(bag->Text(QStringLiteral("Paper Width")), QStringLiteral("12"));
    EXPECT_EQ(bag->order, (QStringList{"PDM Host", "PDM Port", "PDM MachineId", "PDM MachineType", "PDM DealerNo",
                                       "Image Format", "Paper Width", "Paper Widths", "Paper Surface", "Repro Mode",
                                       "EndJob Delay", "ICMProfile", "Sharpen On", "Sharpen Kernel",
                                       "Sharpen Strength"}));
    EXPECT_EQ(bag->Int(QStringLiteral("EndJob Delay")), 5);
    EXPECT_EQ(bag->Int(QStringLiteral("PDM MachineType")), 122);
    // Comes before Load so that the values checked afterwards are those read from the bag.
    ASSERT_EQ(driver->InitNew(), S_OK);
    ASSERT_EQ(driver->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(driver->GetSettings().paperWidths, (std::vector<float>{5, 8, 10, 12}));
    EXPECT_EQ(driver->GetSettings().dealer, QStringLiteral("D42"));
}

} // namespace
