// The plug-in print target and the host info source: the contract's calling order with a
// recording driver, the paper answers, copies as files and "#copy#", cut pieces with the cutter's
// strip, the info source's levels and formats, and the real driver libraries found through the
// category and printed through.
#include "drivers/contract/driverclasses.h"
#include "drivers/contract/rastrel.h"
#include "output/printing/cutter.h"
#include "output/printing/print.h"
#include "output/printing/rastrelplugininfo.h"
#include "output/printto/createprinttarget.h"
#include "output/printto/pagecache.h"
#include "output/printto/printcounts.h"
#include "output/printto/printtorastrel.h"
#include "output/printto/rastrelinfosource.h"
#include "platform/com/activation.h"
#include "platform/com/categories.h"
#include "platform/com/errorinfo.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "tests/output/printto/testpages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The fixture registers RecordingDriver under this id and points the print settings at it, so the
// target reaches the driver through activation, as it would reach an installed one. GetClassID
// returns the same id.
const CLSID kRecorder = MakeGuid("{5A0C3E1B-7D24-4B8E-9F61-2C3D4E5F6071}");

// The test and the driver share state through this struct. The driver is created by activation
// inside the target, so a test holds no pointer to it: it sets the answers here beforehand and
// reads the recorded calls from here afterwards.
struct Script {
    // One entry per recorded call, in the order the host made them. Tests compare whole lists, so
    // the exact text built in each driver method is part of the expectations.
    QStringList calls;
    QString folder;
    // File name pattern that NewPage hands back to the host; "%1" takes the driver's own page
    // number, so the default gives page1.jpg, page2.jpg and so on.
    QString name = QStringLiteral("page%1.jpg");
    // This flag, together with setInfo, second, dims and paper, decides which optional interfaces
    // QueryInterface admits to. By default only the info source one is offered, so a plain test
    // meets a driver of the simplest kind.
    bool paperPage = false;
    bool setInfo = true;
    // Makes only EndJob with a true argument fail; the EndJob with false that follows still
    // succeeds.
    bool failEndJob = false;
    // The fields are paper size, direction, the 180 degree flag and the 90 degree flag. Size 0
    // with psDontCare is the neutral answer that turns nothing.
    _PAPER_ORIENTATION answer{0, psDontCare, 0, 0};
    bool recordInfo = false;
    bool second = false;
    bool dims = false;
    bool paper = false;
    _PAPER_ORIENTATION paperAnswer{0, psDontCare, 0, 0};
    _PAPER_ORIENTATION_DIMS dimsAnswer{0, psDontCare, 0, 0, pdDontCare, 0};
};
// Global, so it outlives a single test; the fixture's SetUp puts it back to the defaults before
// each one.
Script g_script;

// A driver that writes down every call of the host.
class RecordingDriver final : public ComObject<IRastrel2, IRastrelSettings, IPersistPropertyBag, IRastrelPaperPage,
                                               IRastrelPaperPageDims, IRastrelSetInfoSource, IRastrelPaper> {
public:
    // Hides the interfaces that the script has switched off, so one class can stand for drivers of
    // different ability. The host learns what a driver can do by asking for interfaces, which
    // makes a refusal here equal to a driver without that feature.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Each pair joins an interface id with its switch. The out pointer is cleared before the
        // refusal, because COM requires null there when an interface is not supplied.
        if ((iid == IID_IRastrelPaperPage && !g_script.paperPage) || (iid == IID_IRastrelSetInfoSource && !g_script.setInfo) ||
            (iid == IID_IRastrel2 && !g_script.second) || (iid == IID_IRastrelPaperPageDims && !g_script.dims) ||
            (iid == IID_IRastrelPaper && !g_script.paper)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // The base list names IRastrel2 only, so the id of its base IRastrel is answered by hand.
        // It is answered even when the script hides IRastrel2, since every driver needs the basic
        // contract.
        if (iid == IID_IRastrel) {
            *object = static_cast<IRastrel*>(this);
            // A pointer handed out by QueryInterface carries its own reference, which the caller
            // releases. Without this the object would be destroyed too early.
            AddRef();
            return S_OK;
        }
        // The remaining ids go to the general lookup over the listed interfaces.
        return ComObject::QueryInterface(iid, object);
    }
    // The four-argument overload belongs to IRastrel2. It is logged as "StartOrder2" so that a
    // test can tell which of the two overloads the host chose.
    HRESULT StartOrder(BSTR d, int pages, BSTR backprint, int copies) override
    {
        g_script.calls << QStringLiteral("StartOrder2 %1 %2 [%3] %4").arg(BstrToQString(d)).arg(pages).arg(BstrToQString(backprint)).arg(copies);
        return S_OK;
    }
    HRESULT get_Orientation(_PAPER_ORIENTATION* po) override
    {
        // Logged under a name that differs from the per-page question, because a test counts exact
        // matches of "Orientation" to prove that it is asked once.
        g_script.calls << "Orientation";
        *po = g_script.paperAnswer;
        return S_OK;
    }
    HRESULT get_PageOrientationDims(float w, float h, _PAPER_ORIENTATION_DIMS* pod) override
    {
        g_script.calls << QStringLiteral("PageOrientationDims %1x%2").arg(double(w)).arg(double(h));
        *pod = g_script.dimsAnswer;
        return S_OK;
    }
    HRESULT get_Description(BSTR* d) override
    {
        *d = SysAllocQString(QStringLiteral("Recorder"));
        return S_OK;
    }
    HRESULT get_FileFormat(_FILE_FORMAT* f) override
    {
        // The middle number is the resolution the tests rely on: at 20 dpi a page of 0.5 x 0.4
        // inch becomes a file of 10 x 8 pixels.
        g_script.calls << "FileFormat";
        *f = {10, 20, 80};
        return S_OK;
    }
    HRESULT StartJob(BSTR, BSTR document) override
    {
        // Only the document name is recorded. With an empty name the entry is "StartJob " with its
        // trailing blank, and the expected lists spell it that way.
        g_script.calls << "StartJob " + BstrToQString(document);
        return S_OK;
    }
    HRESULT StartOrder(BSTR d, int pages) override
    {
        g_script.calls << QStringLiteral("StartOrder %1 %2").arg(BstrToQString(d)).arg(pages);
        return S_OK;
    }
    // Records the page and answers with the path the host has to write to. The string is allocated
    // here and passes to the caller, as the COM rule for out strings demands.
    HRESULT NewPage(BSTR d, BSTR, BSTR, float w, float h, int copies, BSTR* name) override
    {
        // Counted before the name is built, so numbering starts at 1. The count belongs to the
        // driver object, so a new target with a new driver starts again at page1.
        ++m_pages;
        // Reads the info source while the page is being announced, which is the moment a real
        // driver would need the values. The source is null if the host did not call Set, hence the
        // second condition.
        if (g_script.recordInfo && m_source) {
            BStr key, code, format;
            // The result code is kept as well as the text, because S_OK with an empty text and
            // S_FALSE for a missing value would otherwise look the same in the log.
            const HRESULT hasKey = m_source->get_Value(infoSubjectKey, &key);
            m_source->get_Value(infoProductCode, &code);
            // get_Value takes either a numbered field or a format text. This text has to match the
            // one given to Require in Set, as a format that was not required yields S_FALSE.
            BStr asked(QStringLiteral("@product:code"));
            m_source->get_Value(asked.Get(), &format);
            g_script.calls << QStringLiteral("Info %1 %2 %3 %4").arg(key.ToQString(), code.ToQString(), format.ToQString())
                                  .arg(hasKey == S_OK ? "ok" : "none");
        }
        // The sizes arrive as float. Widened to double, 0.4 is slightly off, but the default six
        // significant digits of arg print it as "0.4", so the expected texts can use the plain
        // numbers.
        g_script.calls << QStringLiteral("NewPage %1 %2x%3 %4").arg(BstrToQString(d)).arg(double(w)).arg(double(h)).arg(copies);
        *name = SysAllocQString(g_script.folder + QLatin1Char('/') + g_script.name.arg(m_pages));
        return S_OK;
    }
    HRESULT FinishedPage(BSTR name, VARIANT_BOOL ok) override
    {
        // Only the file name is logged, since the folder belongs to the test run. The flag is
        // mapped to 1 or 0 because a true VARIANT_BOOL is -1.
        g_script.calls << QStringLiteral("FinishedPage %1 %2").arg(QFileInfo(BstrToQString(name)).fileName()).arg(ok ? 1 : 0);
        return S_OK;
    }
    HRESULT EndOrder(VARIANT_BOOL ok) override
    {
        g_script.calls << QStringLiteral("EndOrder %1").arg(ok ? 1 : 0);
        return S_OK;
    }
    HRESULT EndJob(VARIANT_BOOL ok) override
    {
        // Logged before the failure branch, so a failing end still shows up in the list of calls.
        g_script.calls << QStringLiteral("EndJob %1").arg(ok ? 1 : 0);
        if (ok && g_script.failEndJob) {
            // Error texts travel beside the HRESULT in COM: the description is set through
            // ICreateErrorInfo, but SetErrorInfo takes IErrorInfo, so the object is asked for its
            // other interface first. The thread's slot then holds its own reference after the
            // local pointers are gone.
            ComPtr<ICreateErrorInfo> info;
            CreateErrorInfo(info.ReleaseAndGetAddressOf());
            info->SetDescription(u"The order folder is full.");
            ComPtr<IErrorInfo> error;
            info->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(error.ReleaseAndGetAddressOf()));
            SetErrorInfo(0, error.Get());
            return RASTREL_E_DRIVER;
        }
        return S_OK;
    }
    // S_FALSE is a success code, so the host does not take this answer, or the same one from
    // get_LUT and get_Sharpen, for a driver failure.
    HRESULT DoSettingsDialog(unsigned long) override { return S_FALSE; }
    HRESULT get_ICMProfile(BSTR* p) override
    {
        *p = SysAllocQString(QString());
        return S_OK;
    }
    HRESULT put_ICMProfile(BSTR) override { return S_OK; }
    HRESULT get_LUT(VARIANT*) override { return S_FALSE; }
    HRESULT get_Sharpen(_SHARPEN* s) override
    {
        *s = {0, 3, 50};
        return S_FALSE;
    }
    HRESULT GetClassID(CLSID* c) override
    {
        *c = kRecorder;
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
    HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }
    HRESULT get_PageOrientation(float w, float h, _PAPER_ORIENTATION* po) override
    {
        // The size asked about is logged with the question, so a test can check both the order of
        // the calls and the measurements passed.
        g_script.calls << QStringLiteral("PageOrientation %1x%2").arg(double(w)).arg(double(h));
        *po = g_script.answer;
        return S_OK;
    }
    // Keeps the source for later questions and registers the one format that NewPage asks for.
    // Requiring it here, before the job starts, is what lets the host fill the format for each
    // page.
    HRESULT Set(IRastrelInfoSource* source) override
    {
        g_script.calls << "Set";
        // The host passes the older interface, while Require and the text lookup are called on the
        // second one, so it is queried for and its reference is kept in m_source.
        source->QueryInterface(IID_IRastrelInfoSource2, reinterpret_cast<void**>(m_source.ReleaseAndGetAddressOf()));
        BStr format(QStringLiteral("@product:code"));
        m_source->Require(format.Get());
        return S_OK;
    }

private:
    int m_pages = 0;
    // A counted reference that keeps the host's info source alive as long as the driver exists.
    ComPtr<IRastrelInfoSource2> m_source;
};

// Runs each test against the recording driver. Tests change g_script or the print settings first
// and then create a target, because the driver is looked up and questioned when the target starts.
class PluginTarget : public PrintTargetTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since its output folder is copied into the script below.
        PrintTargetTest::SetUp();
        g_script = Script();
        g_script.folder = folder;
        // Two registrations are needed: this one lets activation create the object, and the next
        // one lists the class among the print plug-ins.
        ASSERT_EQ(CoRegisterBuiltinClass(kRecorder, BuiltinCreatorOf<RecordingDriver>()), S_OK);
        ASSERT_EQ(RegisterClassInCategory(kRecorder, CATID_RastrelPlugins), S_OK);
        GetPrintSettings().ToScript = PrintToPlugin;
        GetPrintSettings().SetPluginInfo(RastrelPluginInfo(kRecorder));
    }
    // Undoes the registrations in reverse order and leaves the base fixture for last. The test
    // framework calls this even after a failed ASSERT in SetUp or in the test, so later tests do
    // not find the recorder still listed.
    void TearDown() override
    {
        UnregisterClassFromCategory(kRecorder, CATID_RastrelPlugins);
        CoRevokeBuiltinClass(kRecorder);
        PrintTargetTest::TearDown();
    }
};

TEST_F(PluginTarget, TheContractIsCalledInItsOrder)
{
    // Goes through the factory instead of naming the class, so the test also covers the choice
    // made from ToScript.
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
    ASSERT_NE(dynamic_cast<CPrintToRastrel*>(target.get()), nullptr);
    // Prepare and NewJob are called separately here, while most other tests use Start.
    ASSERT_TRUE(target->Prepare(nullptr, 2));
    ASSERT_TRUE(target->NewJob());
    TestPage page(0.5, 0.4, qRgb(10, 200, 10), QStringLiteral("Smith"));
    CPrintItemCountsInfoSouce counts;
    // The call with the counts object leaves no entry in the log: Print is called three times, yet
    // the expected list holds only two orders.
    ASSERT_TRUE(target->Print(page, &counts, true, 1, -1));
    ASSERT_TRUE(target->Print(page, 1, -1));
    ASSERT_TRUE(target->Print(page, 1, -1));
    ASSERT_TRUE(target->Finish(true));
    // Each printed page is an order of its own, closed by EndOrder before the next one opens. The
    // info source is set before StartJob, so a driver can already use it when the job begins.
    EXPECT_EQ(g_script.calls, (QStringList{"FileFormat", "Set", "StartJob ", "StartOrder Smith 1", "NewPage Smith 0.5x0.4 1",
                                           "FinishedPage page1.jpg 1", "EndOrder 1", "StartOrder Smith 1",
                                           "NewPage Smith 0.5x0.4 1", "FinishedPage page2.jpg 1", "EndOrder 1", "EndJob 1"}));
    EXPECT_TRUE(QFile::exists(folder + "/page1.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/page2.jpg"));
    EXPECT_EQ(static_cast<CPrintToRastrel*>(target.get())->RenderCount(), 1) << "a page printed twice is rendered once";
    // Checks the written file itself: 0.5 x 20 = 10 and 0.4 x 20 = 8 pixels.
    EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), folder + "/page1.jpg"}),
              QStringLiteral("10 8")) << "rendered at the plug-in's 20 dpi";
}

TEST_F(PluginTarget, AFailedEndIsShownAndFollowedByAFailedEnd)
{
    g_script.failEndJob = true;
    QStringList shown;
    // Catches the message box and answers it at once, so the test does not wait for a user and can
    // compare the text that would have been shown.
    ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
        shown << text;
        return IDOK;
    });
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    EXPECT_FALSE(target.Finish(true));
    // Only the last two entries matter here: the end that the driver refused, and the false end
    // with which the host closes the job in spite of it.
    EXPECT_EQ(g_script.calls.mid(g_script.calls.size() - 2), (QStringList{"EndJob 1", "EndJob 0"}));
    EXPECT_EQ(shown, QStringList{QStringLiteral("The order folder is full.")});
    EXPECT_TRUE(target.IsErrorShown()) << "the closing report stays silent";
}

// A plug-in failure without error info shows the system's text, and a text with an insert that
// the code alone cannot fill reads as its sentence without it.
TEST_F(PluginTarget, ADriverErrorWithoutInfoShowsTheSystemsSentence)
{
    // The first three codes have a text in the system. The last one has none, so the expected
    // result falls back to the number in hexadecimal.
    const struct {
        HRESULT hr;
        const char* text;
    } cases[] = {
        {STG_E_FILENOTFOUND, "The file or element could not be found."},
        {STG_E_PATHNOTFOUND, "The path could not be found."},
        {E_ACCESSDENIED, "Access is denied."},
        {ORVANTA_HR(0x80040210), "Error 0x80040210"},
    };
    // The target is not started: turning a code into a message needs no driver.
    CPrintToRastrel target{DocumentPtr()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList shown;
        ScopedMessageBoxResponder answer([&](const QString&, const QString& text, UINT) {
            shown << text;
            return IDOK;
        });
        // The error info slot belongs to the thread and may hold a description from an earlier
        // call. It is emptied so that the text can only come from the code itself.
        SetErrorInfo(0, nullptr);
        target.ShowDriverError(c.hr);
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.text)});
    }
}

TEST_F(PluginTarget, AFailedJobEndsTwiceWithFalse)
{
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage page(0.2, 0.2, qRgb(1, 1, 1), QStringLiteral("p"));
    ASSERT_TRUE(target.Print(page, 1, -1));
    // Drops the calls of the start and the page, leaving just what Finish causes. No EndOrder is
    // expected, because the order was already closed when the page was printed.
    g_script.calls.clear();
    target.Finish(false);
    EXPECT_EQ(g_script.calls, (QStringList{"EndJob 0", "EndJob 0"}));
}

// With setInfo off, QueryInterface refuses IRastrelSetInfoSource. The host must then do without
// the source altogether, and still print.
TEST_F(PluginTarget, WithoutTheInfoSourceInterfaceTheDriverNeverSeesIt)
{
    g_script.setInfo = false;
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage page(0.2, 0.2, qRgb(1, 1, 1), QStringLiteral("p"));
    ASSERT_TRUE(target.Print(page, 1, -1));
    ASSERT_TRUE(target.Finish(true));
    EXPECT_FALSE(g_script.calls.contains(QStringLiteral("Set")));
    EXPECT_EQ(target.InfoSource(), nullptr) << "no per-page values are kept";
}

TEST_F(PluginTarget, APluginThatCannotBeCreatedIsReportedOnce)
{
    // An id that is listed in the category but has no class registered behind it, so activation
    // fails although the plug-in appears to be installed.
    const CLSID missing = MakeGuid("{5A0C3E1B-7D24-4B8E-9F61-2C3D4E5F6072}");
    ASSERT_EQ(RegisterClassInCategory(missing, CATID_RastrelPlugins), S_OK);
    GetPrintSettings().SetPluginInfo(RastrelPluginInfo(missing));
    CPrintToRastrel target{DocumentPtr()};
    EXPECT_FALSE(target.Start(nullptr, 1));
    // Removed right after the attempt, because TearDown only takes out the recorder's id and this
    // entry would otherwise stay in the category for later tests.
    UnregisterClassFromCategory(missing, CATID_RastrelPlugins);
    // The error is stored but not yet shown. That is the reverse of a failed EndJob, where the
    // target shows the driver's text itself and marks it as shown.
    EXPECT_TRUE(target.HasError());
    EXPECT_FALSE(target.IsErrorShown()) << "the closing report shows it";
    EXPECT_TRUE(FAILED(target.GetErrorCode()));
    EXPECT_TRUE(target.GetErrorText().contains(QStringLiteral("cannot be started"))) << target.GetErrorText().toStdString();
    EXPECT_TRUE(g_script.calls.isEmpty());
}

// Three copies can reach the disk in two ways. Either the host asks for a new name per copy and
// reports one copy each time, or the driver gets the full count and returns one name holding
// "#copy#", which the host expands to x1[1].jpg, x1[2].jpg and x1[3].jpg.
TEST_F(PluginTarget, CopiesBecomeFiles)
{
    struct Case {
        const char* name;
        bool toFileCopies;
        const char* pattern;
        QStringList calls;
        QStringList files;
    };
    const Case cases[] = {
        {"a file per copy", true, "page%1.jpg",
         {"NewPage p 0.2x0.2 1", "FinishedPage page1.jpg 1", "NewPage p 0.2x0.2 1", "FinishedPage page2.jpg 1",
          "NewPage p 0.2x0.2 1", "FinishedPage page3.jpg 1"},
         {"page1.jpg", "page2.jpg", "page3.jpg"}},
        {"#copy# in the name", false, "x%1[#copy#].jpg",
         {"NewPage p 0.2x0.2 3", "FinishedPage x1[#copy#].jpg 1"}, {"x1[1].jpg", "x1[2].jpg", "x1[3].jpg"}},
    };
    for (const Case& c : cases) {
        // The folder is emptied for each case because the whole list of output files is compared.
        // It has to be created again, since the driver only returns names inside it.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        g_script.calls.clear();
        g_script.name = QString::fromLatin1(c.pattern);
        GetPrintSettings().ToFileCopies = c.toFileCopies;
        CPrintToRastrel target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        TestPage page(0.2, 0.2, qRgb(1, 2, 3), QStringLiteral("p"));
        ASSERT_TRUE(target.Print(page, 3, -1)) << c.name;
        ASSERT_TRUE(target.Finish(true));
        // The order and job calls are filtered out; the cases differ only in how pages are
        // announced and finished.
        const QStringList calls = g_script.calls.filter(QRegularExpression(QStringLiteral("^(NewPage|FinishedPage)")));
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(OutputFiles(), c.files) << c.name;
        // Both ways draw the page once; the other two files are copies of the first.
        EXPECT_EQ(target.RenderCount(), 1) << c.name;
    }
}

TEST_F(PluginTarget, TheSecondInterfacesAreAskedForWhenTheDriverHasThem)
{
    g_script.second = true;
    g_script.dims = true;
    // The plain page question is offered as well, so that the check on the second call shows which
    // one the host prefers when a driver has both.
    g_script.paperPage = true;
    // The paper 0.5 inch across and 0.3 along: a page of 0.6 x 0.4, wider than the paper, is turned
    // and set to the paper.
    g_script.dimsAnswer = {0.5f, psUpDown, 0, 0, pdBothAdjust, 0.3f};
    GetPrintSettings().BackprintText = QStringLiteral("back");
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage page(0.6, 0.4, qRgb(50, 60, 70), QStringLiteral("p"));
    // Cleared after Start, so that index 0 is the first call caused by the page.
    g_script.calls.clear();
    ASSERT_TRUE(target.Print(page, 2, -1));
    ASSERT_TRUE(target.Finish(true));
    // Stops the test if calls are missing, before the fixed indexes below are used.
    ASSERT_GE(g_script.calls.size(), 3);
    // The second interface receives the back print text and the number of copies at the start of
    // the order, which the two-argument StartOrder has no room for.
    EXPECT_EQ(g_script.calls[0], QStringLiteral("StartOrder2 p 1 [back] 2"));
    EXPECT_EQ(g_script.calls[1], QStringLiteral("PageOrientationDims 0.6x0.4")) << "the dims question wins over the page question";
    EXPECT_EQ(g_script.calls[2], QStringLiteral("NewPage p 0.5x0.6 2")) << "turned: the adjusted side, then the page's own width";
    // The file has the size of the paper and not of the page: 0.5 x 20 = 10 and 0.3 x 20 = 6
    // pixels.
    EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), folder + "/page1.jpg"}),
              QStringLiteral("10 6")) << "the paper's length by its width at 20 dpi, given three quarter turns";
}

// Walks through the turning rule and the number of quarter turns. A turned page gets 3 turns, or 1
// with the 90 degree flag, and the 180 degree flag adds 2 modulo 4: 3 + 2 gives 1, 1 + 2 gives 3,
// and an unturned page goes from 0 to 2.
TEST_F(PluginTarget, ThePaperAnswerTurnsThePage)
{
    g_script.paperPage = true;
    struct Case {
        const char* name;
        _PAPER_ORIENTATION answer;
        double w, h;
        bool turned;
        int turns;
    };
    // For paper 5 and a page of 6 x 4 the width does not fit but the height does, so the page is
    // turned; at 4 x 6 the width already fits and it stays. Paper 3 is too narrow for both sides,
    // and 4 across is closer than 6, so it stays too.
    const Case cases[] = {
        {"no size: never turned", {0, psUpDown, 0, 0}, 4, 6, false, 0},
        {"no direction: never turned", {5, psDontCare, 0, 0}, 4, 6, false, 0},
        {"paper wider than both sides turns a tall page", {8, psUpDown, 0, 0}, 4, 6, true, 3},
        {"paper narrower than the width only", {5, psUpDown, 0, 0}, 6, 4, true, 3},
        {"paper narrower than the height only", {5, psUpDown, 0, 0}, 4, 6, false, 0},
        {"narrower than both, the better fit", {3, psUpDown, 0, 0}, 4, 6, false, 0},
        {"left-right mirrors the test", {5, psLeftRight, 0, 0}, 4, 6, true, 3},
        {"turned with rotate90", {8, psUpDown, 0, 1}, 4, 6, true, 1},
        {"turned with both flags", {8, psUpDown, 1, 1}, 4, 6, true, 3},
        {"turned with rotate180 only", {8, psUpDown, 1, 0}, 4, 6, true, 1},
        {"not turned with rotate180", {5, psUpDown, 1, 0}, 4, 6, false, 2},
    };
    for (const Case& c : cases) {
        g_script.answer = c.answer;
        CPrintToRastrel target{DocumentPtr()};
        ASSERT_TRUE(target.Start(nullptr, 1));
        // The printed page is a twentieth of the case's size, which makes a tiny file of 4 x 6
        // pixels at 20 dpi. The rule itself is checked below by calling IsTurned with the unscaled
        // numbers, in the same unit as the paper size.
        TestPage page(c.w / 20, c.h / 20, qRgb(9, 9, 9), QStringLiteral("p"));
        g_script.calls.clear();
        ASSERT_TRUE(target.Print(page, 1, -1)) << c.name;
        EXPECT_EQ(target.IsTurned(c.w, c.h), c.turned) << c.name;
        EXPECT_EQ(target.GetRotation(c.turned), c.turns) << c.name;
        // The order is opened before the paper question is asked, so the question is the second
        // call.
        EXPECT_EQ(g_script.calls.first(), QStringLiteral("StartOrder p 1")) << c.name;
        EXPECT_TRUE(g_script.calls[1].startsWith(QStringLiteral("PageOrientation"))) << c.name;
        target.Finish(true);
    }
}

// A rendered page is kept for reuse, but its pixels already include the rotation. If the driver's
// answer changes between two prints, the stored file would come out the wrong way round, so the
// rotation has to take part in the decision to reuse it.
TEST_F(PluginTarget, AFileTurnedAnotherWayIsNotReused)
{
    g_script.paperPage = true;
    g_script.answer = {0.5f, psUpDown, 0, 0};
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    TestPage tall(0.2, 0.3, qRgb(1, 1, 1), QStringLiteral("p"));
    ASSERT_TRUE(target.Print(tall, 1, -1));
    ASSERT_TRUE(target.Print(tall, 1, -1));
    EXPECT_EQ(target.RenderCount(), 1) << "the same answer: a copy";
    // Same paper with the 180 degree flag added: the page is still turned, but by 1 quarter turn
    // instead of 3.
    g_script.answer = {0.5f, psUpDown, 1, 0};
    ASSERT_TRUE(target.Print(tall, 1, -1));
    EXPECT_EQ(target.RenderCount(), 2) << "turned the other way: rendered again";
    ASSERT_TRUE(target.Finish(true));
    // The size is 6 x 4 after 1 as well as after 3 quarter turns, so it proves only that the page
    // was turned. The render count above is what shows the second drawing.
    EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), folder + "/page3.jpg"}),
              QStringLiteral("6 4"));
}

TEST_F(PluginTarget, ThePapersOneAnswerStandsForEveryPage)
{
    // Offers IRastrelPaper, whose answer holds for the whole job, while the per-page questions
    // stay switched off.
    g_script.paper = true;
    g_script.paperAnswer = {0.5f, psUpDown, 0, 0};
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    EXPECT_EQ(g_script.calls.mid(0, 3), (QStringList{"FileFormat", "Orientation", "Set"})) << "asked once, before the job";
    EXPECT_EQ(target.GetCutterWidth(), 0.5f);
    TestPage tall(0.2, 0.3, qRgb(1, 1, 1), QStringLiteral("p"));
    ASSERT_TRUE(target.Print(tall, 1, -1));
    ASSERT_TRUE(target.Finish(true));
    // The count compares whole entries, so only the exact question is counted and not one that
    // merely contains the word.
    EXPECT_EQ(g_script.calls.count(QStringLiteral("Orientation")), 1);
    // Paper of 0.5 is wider than both sides of the 0.2 x 0.3 page, so the long side is laid across
    // it and the driver is told 0.3 x 0.2.
    EXPECT_TRUE(g_script.calls.contains(QStringLiteral("NewPage p 0.3x0.2 1"))) << "a tall page on wider paper is turned";
    EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), folder + "/page1.jpg"}),
              QStringLiteral("6 4"));
}

TEST_F(PluginTarget, CutPiecesAreAnOrderOfPagesAndGrowByTheCutterStrip)
{
    // A cutter that does nothing but write down what the host asks of it. It supplies no header
    // page, so the page list holds the cut pieces alone.
    class StripCutter : public CPrint::CCutter {
    public:
        QString GetName() override { return QStringLiteral("strip"); }
        // Added to the piece's width when the cutter is in use: 0.5 + 0.1 gives the 0.6 expected
        // below.
        float GetMargin() override { return 0.1f; }
        bool IsOtherSide() override { return false; }
        CPage* CreateHeaderPage(float) override { return nullptr; }
        void DrawMarks(HDC, const RECT&, double, double, int position) override { positions << position; }
        bool WritePage(const QString& text, double length, int copies) override
        {
            lines << QStringLiteral("%1 %2 %3").arg(text).arg(length, 0, 'f', 2).arg(copies);
            return true;
        }
        QList<int> positions;
        QStringList lines;
    };
    // Static, so that the maker below can reach it without a capture. It only borrows the cutter:
    // ownership goes to the host, so the pointer may be read only while the target that holds the
    // cutter exists.
    static StripCutter* made = nullptr;
    CPrint::SetCutterMaker([]() -> std::unique_ptr<CPrint::CCutter> {
        auto cutter = std::make_unique<StripCutter>();
        made = cutter.get();
        return cutter;
    });
    // One mark in the middle of a sheet 1.0 wide gives two pieces of 0.5 x 0.5, named with the
    // suffixes ^1 and ^2.
    TestPage page(1.0, 0.5, qRgb(100, 0, 0), QStringLiteral("sheet"));
    page.cutMarks.direction = true;
    page.cutMarks.units = zorImage::Inches;
    page.cutMarks.marks = {CutMark{0.5, true, false}};
    {
        // First the same page without the cutter. Both pieces share one order of two pages, and
        // each is announced once with 2 copies.
        CPrintToRastrel plain{DocumentPtr()};
        ASSERT_TRUE(plain.Start(nullptr, 1));
        g_script.calls.clear();
        ASSERT_TRUE(plain.Print(page, 2, -1));
        EXPECT_EQ(g_script.calls.filter(QRegularExpression(QStringLiteral("^(StartOrder|NewPage|EndOrder)"))),
                  (QStringList{"StartOrder sheet 2", "NewPage sheet ^1 0.5x0.5 2", "NewPage sheet ^2 0.5x0.5 2", "EndOrder 1"}))
            << "one pass of every copy without the cutter";
        plain.Finish(true);
    }
    GetPrintSettings().PrintCutter = true;
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Start(nullptr, 1));
    // Start has created the cutter through the maker; the checks below read from it.
    ASSERT_NE(made, nullptr);
    g_script.calls.clear();
    ASSERT_TRUE(target.Print(page, 2, -1));
    target.Finish(true);
    const QStringList pages = g_script.calls.filter(QRegularExpression(QStringLiteral("^NewPage")));
    // Two pieces times two copies makes four pages, each announced with a single copy, so that
    // complete sheets leave the printer one after another and the cutter lines match them.
    ASSERT_EQ(pages.size(), 4) << "one pass per copy with the cutter";
    EXPECT_EQ(pages.first(), QStringLiteral("NewPage sheet ^1 0.6x0.5 1")) << "the piece grows by the strip";
    EXPECT_EQ(made->lines.size(), 4);
    // Two entries for four pages: the pieces are drawn in the first pass only, and the second pass
    // copies files in which the marks are already contained.
    EXPECT_EQ(made->positions, (QList<int>{9, 9})) << "marks are drawn where a piece is rendered; the second pass copies";
    // The settings and the cutter maker are shared by the whole program, so both are put back here
    // to keep later tests from printing with this cutter.
    GetPrintSettings() = CPrint();
    CPrint::SetCutterMaker(nullptr);
}

// A source that knows a few fields, some of them empty.
class FieldSourcePrinttorastrel : public CInfoSource {
public:
    explicit FieldSourcePrinttorastrel(std::map<QString, QString> fields) : m_fields(std::move(fields)) {}
    // Finds a field by its plain name, or by "category:name" when a category is given, so "key"
    // and "order:key" are separate entries. A field that exists with an empty text is reported as
    // found, unlike an absent one; the level tests depend on that difference.
    bool FindField(const QString* category, const QString& name, int, VARIANT* value, int) override
    {
        const QString key = (category ? *category + QLatin1Char(':') : QString()) + name;
        const auto found = m_fields.find(key);
        if (found == m_fields.end())
            return false;
        SetVariantText(value, found->second);
        return true;
    }

private:
    std::map<QString, QString> m_fields;
};

TEST(HostInfoSource, LevelsAndFormats)
{
    // The object counts its references and starts with one, held by this pointer. It must not be
    // deleted directly; the Release at the end destroys it.
    CRastrelInfoSource* source = new CRastrelInfoSource();
    // The three sources stand for the three levels. Their gaps and empty texts are chosen so that
    // each case below has to look past at least one of them or stop at the right one.
    FieldSourcePrinttorastrel job({{"key", "J1"}, {"order:key", ""}});
    FieldSourcePrinttorastrel entry({{"key", "S7"}, {"order:key", "O5"}, {"lastname", "Smith"}});
    FieldSourcePrinttorastrel page({{"lastname", ""}, {"product:code", "8x10"}});
    source->SetLevel(CRastrelInfoSource::LevelJob);
    source->SetSource(&job);
    BStr format(QStringLiteral("@lastname @product:code"));
    BStr value;
    // Asking for a format before it was required gives S_FALSE, even though the job source is
    // already set.
    EXPECT_EQ(source->get_Value(format.Get(), &value), S_FALSE) << "a format never required";
    EXPECT_EQ(source->Require(format.Get()), S_OK);
    EXPECT_EQ(source->get_Value(format.Get(), &value), S_OK);
    // Requiring a format does not evaluate it against the current source. The text is computed
    // when SetSource is called next, so until then it is known but empty.
    EXPECT_EQ(value.ToQString(), QString()) << "empty until the next source";
    // Loads one source into one level. The level comes first, because SetValue stores into the
    // current one, and SetSource comes last, because it recomputes the required formats from the
    // new source.
    const auto fill = [&](CInfoSource& from, int level) {
        source->SetLevel(level);
        for (const auto& field : {std::make_pair("key", infoSubjectKey), std::make_pair("lastname", infoSubjectLastname)}) {
            Variant v;
            // The variant holds a text only when the field was found, so bstrVal is read only in
            // that case. The found flag is passed on separately from the text.
            const bool found = from.FindField(nullptr, QString::fromLatin1(field.first), 16, &v, 0);
            source->SetValue(field.second, found, found ? BstrToQString(v.bstrVal) : QString());
        }
        const QString order = QStringLiteral("order");
        Variant v;
        const bool found = from.FindField(&order, QStringLiteral("key"), 16, &v, 0);
        source->SetValue(infoOrderKey, found, found ? BstrToQString(v.bstrVal) : QString());
        source->SetSource(&from);
    };
    fill(job, CRastrelInfoSource::LevelJob);
    // Has to stand between the two fills: the current level is still the job's, so the value
    // survives when an entry or a page is replaced.
    source->SetValue(infoJobKey, true, QStringLiteral("job"));
    fill(entry, CRastrelInfoSource::LevelEntry);
    fill(page, CRastrelInfoSource::LevelPage);
    struct Case {
        const char* name;
        int index;
        HRESULT hr;
        const char* text;
    };
    // For the last name, the page has an empty text, so the search goes on to the entry's "Smith".
    // For the order key, the page has none, the entry has "O5", and the job's empty text does not
    // matter.
    const Case cases[] = {
        {"the most specific level wins", infoSubjectKey, S_OK, "S7"},
        {"an empty value does not hide a lower level's", infoSubjectLastname, S_OK, "Smith"},
        {"an empty job value is passed over", infoOrderKey, S_OK, "O5"},
        {"the job's own key", infoJobKey, S_OK, "job"},
        {"never set", infoReference3, S_FALSE, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source->get_Value(c.index, &value), c.hr) << c.name;
        EXPECT_EQ(value.ToQString(), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(source->get_Value(format.Get(), &value), S_OK);
    // The page's last name is empty, so only the blank and the product code remain. Unlike the
    // numbered fields, a format does not fall back to the entry's "Smith".
    EXPECT_EQ(value.ToQString(), QStringLiteral(" 8x10")) << "formats follow the newest source only";
    // Choosing a level clears that level and the more specific ones. With the entry's S7 gone, the
    // search ends at the job's J1.
    source->SetLevel(CRastrelInfoSource::LevelEntry);
    EXPECT_EQ(source->get_Value(infoSubjectKey, &value), S_OK);
    EXPECT_EQ(value.ToQString(), QStringLiteral("J1")) << "a new entry drops the entry's and the page's values";
    // Reset drops the values of all levels, the job's included, but keeps the list of required
    // formats, so a driver does not have to register again for the next job.
    source->Reset();
    EXPECT_EQ(source->get_Value(format.Get(), &value), S_OK) << "the format stays registered";
    EXPECT_EQ(value.ToQString(), QString());
    EXPECT_EQ(source->get_Value(infoJobKey, &value), S_FALSE);
    ComPtr<IUnknown> other;
    EXPECT_EQ(source->QueryInterface(IID_IRastrelSettings, reinterpret_cast<void**>(other.ReleaseAndGetAddressOf())), E_NOINTERFACE);
    // A result of 0 shows that nothing above kept a reference; the refused QueryInterface just
    // before must not have added one either.
    EXPECT_EQ(source->Release(), 0u);
}

// Follows values from the job and page sources through the host to a driver that reads them inside
// NewPage.
TEST_F(PluginTarget, TheDriverAsksTheJobsAndThePagesValues)
{
    g_script.recordInfo = true;
    FieldSourcePrinttorastrel job({{"key", "J1"}, {"lastname", "Smith"}});
    CPrintToRastrel target{DocumentPtr()};
    ASSERT_TRUE(target.Prepare(nullptr, 2));
    ASSERT_TRUE(target.NewJob(&job));
    TestPage page(0.2, 0.2, qRgb(5, 5, 5), QStringLiteral("p"));
    // Only the first page has a product code. The second one shows whether the value of the page
    // before it is dropped.
    page.AddInfoSource(std::make_shared<FieldSourcePrinttorastrel>(std::map<QString, QString>{{"product:code", "8x10"}}));
    TestPage plain(0.2, 0.2, qRgb(6, 6, 6), QStringLiteral("q"));
    ASSERT_TRUE(target.Print(page, 1, -1));
    ASSERT_TRUE(target.Print(plain, 1, -1));
    ASSERT_TRUE(target.Finish(true));
    // In the second entry the code and the format are both empty, which leaves three blanks
    // between "J1" and "ok". The key still comes from the job, since neither page source has one.
    EXPECT_EQ(g_script.calls.filter(QStringLiteral("Info")), (QStringList{"Info J1 8x10 8x10 ok", "Info J1   ok"}))
        << "the job's key at every page, the product code of each page, the format from the page being written";
    ASSERT_NE(target.InfoSource(), nullptr);
    BStr format(QStringLiteral("@product:code"));
    BStr value;
    EXPECT_EQ(target.InfoSource()->get_Value(format.Get(), &value), S_OK) << "the format stays registered after the job";
    EXPECT_EQ(value.ToQString(), QString());
    // Once the job is finished its values are gone, so a later question cannot return a field of
    // the previous job.
    EXPECT_EQ(target.InfoSource()->get_Value(infoSubjectKey, &value), S_FALSE);
}

// Registers a driver library, or removes it with "-u", in a separate process. Gives -1 if the tool
// does not start or does not finish within 60 seconds, and its exit code otherwise, where 0 is
// success.
int RegsvrPrinttorastrel(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(REGSVR_PATH), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitCode();
}

TEST_F(PluginTarget, TheRealDriversAreFoundAndPrintedThrough)
{
    // Registration must come before the search, which finds plug-ins through their category
    // entries.
    ASSERT_EQ(RegsvrPrinttorastrel({QStringLiteral(SERVERS_DIR "/generic.so"), QStringLiteral(SERVERS_DIR "/bristan.so")}), 0);
    const std::vector<RastrelPluginInfo> plugins = DiscoverRastrelPlugins(RastrelPluginInfo());
    QStringList names;
    for (const RastrelPluginInfo& plugin : plugins)
        names << plugin.Name() + QLatin1Char('=') + plugin.ProgId();
    EXPECT_TRUE(names.contains(QStringLiteral("Generic Bitmap=Quorbis.Rastrel.Generic"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Kodak Bristan=Quorbis.Rastrel.Bristan"))) << names.join(',').toStdString();

    // The generic driver's stored settings, as the print set-up keeps them.
    const QString key = ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(CLSID_RastrelGeneric);
    // Each driver reads its settings from a key named after its class id. They have to be written
    // before the target starts, and the path keeps all output inside the test's folder.
    RegistryKey bag(HKEY_CURRENT_USER, key, RegistryKey::Mode::Create);
    bag.writeString(QStringLiteral("Path"), folder);
    bag.writeDword(QStringLiteral("Folder Name 0"), 0);
    bag.writeDword(QStringLiteral("Folder Name 1"), 0);
    // Gives the expected width below: 0.5 inch x 30 = 15 pixels.
    bag.writeDword(QStringLiteral("DPI"), 30);
    bag.writeDword(QStringLiteral("Omit Filename 1 Copy"), 1);
    GetPrintSettings().SetPluginInfo(RastrelPluginInfo(CLSID_RastrelGeneric));
    TestPage page(0.5, 0.5, qRgb(0, 0, 200), QStringLiteral("Smith Anna"));
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
        ASSERT_TRUE(target->Start(nullptr, 1));
        ASSERT_TRUE(target->Print(page, 1, -1));
        ASSERT_TRUE(target->Finish(true));
    }
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("Smith Anna.jpg")});
    EXPECT_EQ(RunTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w"), folder + "/Smith Anna.jpg"}),
              QStringLiteral("15"));
    {
        std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
        ASSERT_TRUE(target->Start(nullptr, 1));
        TestPage other(0.5, 0.5, qRgb(0, 200, 0), QStringLiteral("Jones"));
        ASSERT_TRUE(target->Print(other, 1, -1));
        // The page was already printed at this point, so the driver has to take back a file that
        // exists. The file of the earlier, successful job must stay.
        target->Finish(false);
    }
    EXPECT_EQ(OutputFiles(), QStringList{QStringLiteral("Smith Anna.jpg")}) << "a failed job deletes what it named";
    RegsvrPrinttorastrel({QStringLiteral("-u"), QStringLiteral(SERVERS_DIR "/generic.so"), QStringLiteral(SERVERS_DIR "/bristan.so")});
}

TEST_F(PluginTarget, EachDeviceDriverWritesItsFilesBesideThePageBitmaps)
{
    struct Case {
        const char* name;
        const char* library;
        CLSID clsid;
        const char* deviceFile; // a wildcard in the order folder
        const char* content;
        const char* pageFile;   // a wildcard in the images folder
    };
    // Two rows use the same library with different class ids, which shows that each class in it
    // writes its own dialect. The folders are named after the library, so these two rows share
    // them.
    const Case cases[] = {
        {"Kodak script", "bristan", CLSID_RastrelBristan, "*.TXT", "CreateOrderItemAndJob(", "*_Smith Anna_1.jpg"},
        {"XML order file", "olvane", CLSID_RastrelOlvane, "*.hof", "<ImagePath>", "*_Print 0.jpg"},
        {"Lambda marker file", "lambda", CLSID_RastrelLambda, "autospool*.mrk", "[JOB]", "*_1.jpg"},
        {"Theta marker file", "lambda", CLSID_RastrelTheta, "autospool*.mrk", "DPT PAP=A", "*_1.jpg"},
    };
    for (const Case& c : cases) {
        const QString library = QStringLiteral(SERVERS_DIR "/%1.so").arg(QLatin1String(c.library));
        ASSERT_EQ(RegsvrPrinttorastrel({library}), 0) << c.name;
        const QString orders = folder + QStringLiteral("/") + QLatin1String(c.library) + QStringLiteral("-orders");
        const QString images = folder + QStringLiteral("/") + QLatin1String(c.library) + QStringLiteral("-images");
        // Both folders are emptied because a row with the same library may have run before. Its
        // leftover marker file would match the same wildcard and break the check for exactly one
        // file.
        QDir(orders).removeRecursively();
        QDir(images).removeRecursively();
        // Only the orders folder is made in advance; the images folder is expected to exist once
        // the page has been written.
        ASSERT_TRUE(QDir().mkpath(orders));
        const QString key = ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(c.clsid);
        RegistryKey bag(HKEY_CURRENT_USER, key, RegistryKey::Mode::Create);
        // Every row writes the same three values, each under the key of its own class id.
        bag.writeString(QStringLiteral("Path Batch"), orders);
        bag.writeString(QStringLiteral("Path Images"), images);
        bag.writeString(QStringLiteral("Default Layout"), QStringLiteral("smart"));
        GetPrintSettings().SetPluginInfo(RastrelPluginInfo(c.clsid));
        {
            std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
            ASSERT_TRUE(target->Start(nullptr, 1)) << c.name << " " << target->GetErrorText().toStdString();
            TestPage page(0.5, 0.5, qRgb(0, 0, 200), QStringLiteral("Smith Anna"));
            ASSERT_TRUE(target->Print(page, 1, -1)) << c.name;
            ASSERT_TRUE(target->Finish(true)) << c.name;
        }
        const QStringList device = QDir(orders).entryList({QString::fromLatin1(c.deviceFile)}, QDir::Files);
        // One job must give exactly one device file. On a mismatch the message lists what the
        // folder really holds.
        ASSERT_EQ(device.size(), 1) << c.name << ": " << QDir(orders).entryList(QDir::Files).join(',').toStdString();
        QFile file(orders + QLatin1Char('/') + device.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(c.content)) << c.name;
        const QStringList pages = QDir(images).entryList({QString::fromLatin1(c.pageFile)}, QDir::Files);
        EXPECT_EQ(pages.size(), 1) << c.name << ": " << QDir(images).entryList(QDir::Files).join(',').toStdString();
        RegsvrPrinttorastrel({QStringLiteral("-u"), library});
    }
}

// The file-writing devices with their own folder layouts: each file found anywhere below the
// job's folder once the job is complete.
TEST_F(PluginTarget, TheOrderFolderDriversWriteTheirLayouts)
{
    struct Setting {
        const char* key;
        const char* value; // "%o" the orders folder, "%i" the images folder
    };
    struct Case {
        const char* name;
        const char* library;
        CLSID clsid;
        // The names of the folder settings differ between these drivers, so each case brings its
        // own list instead of the fixed set used above.
        std::vector<Setting> settings;
        const char* deviceFile; // a path pattern below the job's folder
        const char* content;
        const char* pageFile;
    };
    const Case cases[] = {
        {"Zeta JDS", "zeta", CLSID_RastrelZeta, {{"Path JDS", "%o"}, {"Path Images", "%i"}}, "*/orders/*.jds",
         "||>>>> * End * Of * JDS * File * <<<<||", "*/images/*_1.jpg"},
        {"Lindet order file", "lindet", CLSID_RastrelLindet,
         {{"Path Batch", "%o"}, {"Path Images", "%i"}, {"Sizes", "S, 0 1 1"}}, "*/orders/*.TXT", "Size=S",
         "*/images/*_1.jpg"},
        {"Parvo order folder", "parvo", CLSID_RastrelParvo, {{"Path", "%o"}, {"Sizes", "S, 0 1 1"}},
         "*/orders/*/end.txt", "", "*/orders/*/1.jpg"},
        {"Noritsu hot folder", "wessit", CLSID_RastrelWessit, {{"Path", "%o"}, {"Paper Widths", "13"}},
         "*/orders/*.r/command.wessit", "PaperWidth=13", "*/orders/*.r/0001.jpg"},
        {"Noritsu net order", "caspel", CLSID_RastrelCaspel,
         {{"Path Batch", "%o"}, {"Path Images", "%i"}, {"Channels", "7 0 1 1"}}, "*/orders/*.caspel", "CH=07",
         "*/images/*_1.jpg"},
    };
    // Registered once for all cases and removed after the loop, while each case's own library is
    // registered and removed inside it.
    ASSERT_EQ(RegsvrPrinttorastrel({QStringLiteral(SERVERS_DIR "/quendel.so")}), 0);
    for (const Case& c : cases) {
        const QString library = QStringLiteral(SERVERS_DIR "/%1.so").arg(QLatin1String(c.library));
        ASSERT_EQ(RegsvrPrinttorastrel({library}), 0) << c.name;
        const QString root = folder + QStringLiteral("/") + QLatin1String(c.library);
        QDir(root).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/orders")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/images")));
        const QString key = ProfileRootKey() + QStringLiteral("\\Print\\Rastrel\\") + GuidToString(c.clsid);
        RegistryKey bag(HKEY_CURRENT_USER, key, RegistryKey::Mode::Create);
        // Replaces the placeholders by the real folders of this case; values without a placeholder
        // are stored as they stand.
        for (const Setting& s : c.settings)
            bag.writeString(QString::fromLatin1(s.key), QString::fromLatin1(s.value)
                                                            .replace(QStringLiteral("%o"), root + QStringLiteral("/orders"))
                                                            .replace(QStringLiteral("%i"), root + QStringLiteral("/images")));
        GetPrintSettings().SetPluginInfo(RastrelPluginInfo(c.clsid));
        {
            std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr());
            ASSERT_TRUE(target->Start(nullptr, 1)) << c.name << " " << target->GetErrorText().toStdString();
            TestPage page(0.5, 0.5, qRgb(0, 0, 200), QStringLiteral("Smith Anna"));
            ASSERT_TRUE(target->Print(page, 1, -1)) << c.name << " " << target->GetErrorText().toStdString();
            ASSERT_TRUE(target->Finish(true)) << c.name << " " << target->GetErrorText().toStdString();
        }
        QStringList all;
        // Collects the files at every depth, because some of these drivers create a folder per
        // order and its name is not known beforehand.
        for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            all << it.next();
        // Compares each file with a pattern that covers the whole path from the job's folder down.
        const auto matching = [&](const char* pattern) {
            // "*" stands for any run of characters within one path part.
            const QString re = QRegularExpression::escape(QString::fromLatin1(pattern)).replace(QStringLiteral("\\*"), QStringLiteral("[^/]*"));
            const QRegularExpression whole(QStringLiteral("^") + re + QStringLiteral("$"));
            QStringList found;
            for (const QString& f : all)
                if (whole.match(f.mid(root.size() - QLatin1String(c.library).size())).hasMatch())
                    found << f;
            return found;
        };
        const QStringList device = matching(c.deviceFile);
        // Exactly one device file is required; the message lists everything found below the job's
        // folder, which shows where a misplaced file went.
        ASSERT_EQ(device.size(), 1) << c.name << ": " << all.join(',').toStdString();
        QFile file(device.first());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(c.content)) << c.name;
        EXPECT_EQ(matching(c.pageFile).size(), 1) << c.name << ": " << all.join(',').toStdString();
        RegsvrPrinttorastrel({QStringLiteral("-u"), library});
    }
    RegsvrPrinttorastrel({QStringLiteral("-u"), QStringLiteral(SERVERS_DIR "/quendel.so")});
}

} // namespace
